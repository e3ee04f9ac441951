// The value list shows what it stores: a price typed into a cell shows in
// the cell at once, and applied values make the list read its rows again.
#include "data/session/document.h"
#include "data/session/view.h"
#include "valuelist_fixture.h"

#include <QCoreApplication>

using namespace catalogtest;

namespace {

constexpr int kVF = 47;
constexpr int kUNC = 50;

class ValueListRefresh : public ValueList
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ValueList::SetUp());
        theSession().Settings().SetShowThumbnails(false);
        Show(Dealer(), CCoinCollObject::kKindValueCountry, 0);
        ASSERT_GE(list->GetItemCount(), 3);
    }
    // The text the list shows in a cell (as it paints it).
    QString Shown(int row, int code) const
    {
        return list->GetListModel()->index(row, ColumnOfCode(code)).data().toString();
    }
    qint32 VarietyOf(int row)
    {
        list->GetCellText(row, 23);
        return list->GetRecordSet()->GetVarietyID();
    }
};

} // namespace

TEST_F(ValueListRefresh, ATypedPriceShowsInItsCellAtOnce)
{
    const int last = list->GetItemCount() - 1;
    struct Case
    {
        int row;
        int code;
        const char* typed;
        const char* shown; // a part of the shown text
    };
    const Case cases[] = {
        {0, kVF, "12.5", "12.50"}, {last, kVF, "3", "3.00"}, {1, kUNC, "8.25", "8.25"},
        {1, kUNC, "", "----"},     {0, kVF, "abc", "12.50"}, {0, kVF, "0.75", "0.75"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.row << " " << c.code << " '" << c.typed << "'");
        // The row was painted before the edit.
        Shown(c.row, c.code);
        list->SetCellEditText(c.row, ColumnOfCode(c.code), QString::fromLatin1(c.typed));
        EXPECT_TRUE(Shown(c.row, c.code).contains(QString::fromLatin1(c.shown)))
            << Shown(c.row, c.code).toStdString();
        EXPECT_EQ(Shown(c.row, c.code), list->GetCellEditText(c.row, ColumnOfCode(c.code)));
    }
}

TEST_F(ValueListRefresh, AppliedValuesReadTheRowsAgainAndKeepTheSelection)
{
    const qint32 variety = VarietyOf(1);
    const QString before = Shown(1, kVF);
    list->SelectRow(1);
    Exec(QStringLiteral("UPDATE [%1] SET [VF] = 77 WHERE [VarietyID] = %2").arg(kDealerStorage).arg(variety));
    EXPECT_EQ(Shown(1, kVF), before) << "nothing told the list yet";
    list->OnUpdate(nullptr, kHintValuesApplied, CHintObject());
    EXPECT_TRUE(Shown(1, kVF).contains(QStringLiteral("77.00"))) << Shown(1, kVF).toStdString();
    EXPECT_EQ(list->GetSelectedRows(), QList<int>{1});
    EXPECT_EQ(VarietyOf(1), variety);
}

// A price typed into the selected row's cell: the details of the row (its
// selection record, which the details and picture panes show) read the new
// price, and the panes are told to show the row again.
TEST_F(ValueListRefresh, ATypedPriceShowsInTheSelectedRowsDetails)
{
    class Recorder : public CView
    {
    public:
        void OnUpdate(CView*, int lHint, const CHintObject&) override { hints.append(lHint); }
        QList<int> hints;
    };
    class Document : public CDocument
    {
    public:
        void RegisterNotesList(CView*) override {}
        CView* GetActiveListView() const override { return nullptr; }
    };
    Document doc;
    Recorder panes;
    doc.AddView(list.get());
    doc.AddView(&panes);
    list->show();
    list->SelectRow(1);
    list->SyncSelRecordSet();
    ASSERT_NE(list->GetSelRecordSet(), nullptr);
    ASSERT_FALSE(list->GetSelRecordSet()->GetFieldText(kVF).contains(QStringLiteral("41.25")));
    panes.hints.clear();

    // The cell's edit ends with the typed price (as the cell editor ends it).
    list->SetCellEditText(1, ColumnOfCode(kVF), QStringLiteral("41.25"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(Shown(1, kVF).contains(QStringLiteral("41.25"))) << Shown(1, kVF).toStdString();
    EXPECT_TRUE(list->GetSelRecordSet()->GetFieldText(kVF).contains(QStringLiteral("41.25")))
        << list->GetSelRecordSet()->GetFieldText(kVF).toStdString();
    EXPECT_TRUE(panes.hints.contains(kHintShowRecord));
    doc.RemoveView(&panes);
    doc.RemoveView(list.get());
}
