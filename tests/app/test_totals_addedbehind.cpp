// Show Totals (Ctrl+T) with most of the list's rows selected, after a note
// was added to the table behind the list and the list not read again: the
// selection's totals are the selected rows' own sums, never the list's
// statement (which now finds the new note too) less the rows left out.
#include "collection/lists/mdlistview.h"
#include "data/records/collectionitemsset.h"
#include "notes/totalsdlg.h"
#include "platform/ui/scriptedprompts.h"
#include "res/commands.h"
#include "test_mainframe_fixture.h"

#include <QTimer>

namespace frametest {
namespace {

// The list's row of a note.
int RowOf(CMDListView& list, qint32 noteId)
{
    auto* notes = dynamic_cast<CCollectionItemsSet*>(list.GetRecordSet());
    if (!notes)
        return -1;
    for (int row = 0; row < list.GetItemCount(); ++row) {
        notes->SetAbsolutePosition(row);
        if (notes->m_ID == noteId)
            return row;
    }
    return -1;
}

class TotalsAddedBehind : public FrameTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(FrameTest::SetUp());
        UseDefaultColumns();
        m_previous = QLocale();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    void TearDown() override
    {
        FrameTest::TearDown();
        QLocale::setDefault(m_previous);
    }
    // Show Totals; the selection's count, cost, value and sales, "|"-joined.
    QString SelectedTotals()
    {
        QString selected;
        int dialogs = 0;
        QTimer look;
        look.setInterval(0);
        QObject::connect(&look, &QTimer::timeout, [&] {
            if (auto* totals = dynamic_cast<CTotalsDlg*>(QApplication::activeModalWidget())) {
                ++dialogs;
                QStringList texts;
                for (int id : {158, 160, 159, 161})
                    texts << totals->GetText(id);
                selected = texts.join(QLatin1Char('|'));
                totals->close();
            }
        });
        look.start();
        EXPECT_TRUE(frame->OnCommand(cmd::ID_SHOW_TOTALS));
        look.stop();
        EXPECT_EQ(dialogs, 1);
        return selected;
    }

    QLocale m_previous;
};

} // namespace

TEST_F(TotalsAddedBehind, MostRowsSelectedSumOnlyTheSelectedRows)
{
    ASSERT_NO_FATAL_FAILURE(MakeFrame());
    ASSERT_NO_FATAL_FAILURE(ListCollection(kMine));
    CMDListView* list = frame->GetActiveListView();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetItemCount(), 3);
    const int first = RowOf(*list, 1);
    const int second = RowOf(*list, 2);
    ASSERT_GE(first, 0);
    ASSERT_GE(second, 0);
    list->DeselectAll();
    list->SelectRow(first);
    list->SelectRow(second);
    ASSERT_EQ(list->GetSelectedCount(), 2);

    ScopedScriptedPrompts prompts;
    prompts.SetFailureHandler([](const QString& message) { ADD_FAILURE() << qPrintable(message); });
    // Notes 1 and 2: quantities 2 + 3, paid 10.50 + 4.25, worth 5.00 x 2 +
    // 1.50 x 3, nothing sold.
    const std::string own = "5|$14.75|$14.50|$0.00";
    EXPECT_EQ(SelectedTotals().toStdString(), own);

    // Another window adds a note to the collection; this list is not read
    // again, and its selection stays.
    ASSERT_NO_FATAL_FAILURE(
        Exec(QStringLiteral("INSERT INTO [My Collection] ([ID], [TypeID], [VarietyID], [CollectionId], "
                            "[Quantity], [Amount Paid], [Current Value]) VALUES (9, 1, 11, 1, 4, 100, 50)")));
    ASSERT_EQ(list->GetItemCount(), 3);
    ASSERT_EQ(list->GetSelectedCount(), 2);
    EXPECT_EQ(SelectedTotals().toStdString(), own);
}

} // namespace frametest
