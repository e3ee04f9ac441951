// The variety list and the removal of varieties: loading by type, sorting
// that keeps the selection, finding by catalogue number, the selection after
// a delete, cell edits that write the edited row's variety, and removals
// that take notes, value rows and attachments with them or nothing at all.
#include "catalog/picturepages.h"
#include "catalog/typesset.h"
#include "catalog/varietiesset.h"
#include "catalog/varietystatements.h"
#include "catalog/yearslistctrl.h"
#include "tests/catalog/catalog_fixture.h"

#include <QHeaderView>

using namespace catalogtest;

namespace {

constexpr int kFRCode = 23;
constexpr int kSeriesCode = 3;

// What hangs off the catalogue, as one text to compare before and after.
QString Snapshot()
{
    QStringList parts;
    for (const char* sql : {"SELECT [VarietyID] FROM [Varieties] ORDER BY [VarietyID]",
                            "SELECT [ID] FROM [My Collection] ORDER BY [ID]",
                            "SELECT [ItemID] FROM [NotebookItems] ORDER BY [ItemID]",
                            "SELECT [ItemID] FROM [Attachments] ORDER BY [ItemID]",
                            "SELECT [VarietyID] FROM [MDVal~1] ORDER BY [VarietyID]"}) {
        QStringList ids;
        for (qint32 id : testsupport::IntColumn(*theApp().GetDatabase(), QString::fromLatin1(sql)))
            ids.append(QString::number(id));
        parts.append(ids.join(u','));
    }
    return parts.join(u'|');
}

} // namespace

class VarietyListTest : public CatalogDb
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(CatalogDb::SetUp());
        list = std::make_unique<CYearsListCtrl>();
        list->resize(700, 300);
    }
    void TearDown() override
    {
        list.reset();
        CatalogDb::TearDown();
    }

    // The list on a type with FR# and Series columns.
    void ShowType(qint32 typeId)
    {
        list->LoadType(typeId);
        list->GetListModel()->SetItemCount(list->GetItemCount());
        IListHeader* header = list->GetHeader();
        while (header->GetColumnCount() > 0)
            header->DeleteColumn(0);
        header->InsertColumn(0, QStringLiteral("FR#"), 80, kFRCode, Qt::AlignLeft);
        header->InsertColumn(1, QStringLiteral("Series"), 80, kSeriesCode, Qt::AlignLeft);
    }
    qint32 SelectedId() { return list->GetSelectedVarietyID(); }
    QList<qint32> RowIds()
    {
        QList<qint32> ids;
        for (int row = 0; row < list->GetItemCount(); ++row) {
            const auto variety = list->GetVarietyAt(row);
            ids.append(variety ? variety->m_VarietyID : -1);
        }
        return ids;
    }

    std::unique_ptr<CYearsListCtrl> list;
};

TEST_F(VarietyListTest, LoadTypeTakesOneTypeOrEveryVariety)
{
    const struct
    {
        qint32 type;
        int rows;
    } cases[] = {{0, 7}, {-1, 7}, {kIvoryType, 5}, {kDollarType, 2}, {kFiveType, 0}, {4242, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(list->LoadType(c.type), 0);
        EXPECT_EQ(list->GetItemCount(), c.rows) << c.type;
        EXPECT_EQ(list->GetCurrentType(), c.type);
        EXPECT_EQ(list->GetSQL().contains(QStringLiteral("WHERE [Varieties].[TypeID] = ")),
                  c.type != 0 && c.type != -1);
    }
}

TEST_F(VarietyListTest, FindQuotesTheNumberAndSelectsNothingWithoutAMatch)
{
    ASSERT_NO_FATAL_FAILURE(ShowType(kIvoryType));
    const struct
    {
        int (CYearsListCtrl::*find)(const QString&, bool);
        QString text;
        qint32 found;
    } cases[] = {
        {&CYearsListCtrl::FindPickNum, QStringLiteral("O'Neil"), kApostrophe},
        {&CYearsListCtrl::FindFRNum, QStringLiteral("1234*"), kStar},
        {&CYearsListCtrl::FindFRNum, QStringLiteral("A/B"), kSlash},
        {&CYearsListCtrl::FindFRNum, QStringLiteral(".."), kDots},
        {&CYearsListCtrl::FindFRNum, QStringLiteral("12345"), -1},
        {&CYearsListCtrl::FindFRNum, QStringLiteral("' OR ''='"), -1},
        {&CYearsListCtrl::FindKLNum, QStringLiteral("O'Neil"), -1},
    };
    for (const auto& c : cases) {
        list->SelectRow(0);
        EXPECT_EQ((list.get()->*c.find)(c.text, false), 0);
        EXPECT_EQ(SelectedId(), c.found) << qPrintable(c.text);
    }
    // Type-ahead answers the row, or -1 with nothing found.
    EXPECT_EQ(list->FindByFRNum(QStringLiteral("nothing"), true), -1);
    const int row = list->FindByFRNum(QStringLiteral("A/B"), true);
    ASSERT_GE(row, 0);
    EXPECT_EQ(SelectedId(), kSlash);
}

TEST_F(VarietyListTest, SortingTurnsAndKeepsTheSelectedVariety)
{
    ASSERT_NO_FATAL_FAILURE(ShowType(kIvoryType));
    list->SelectVariety(kSlash);
    ASSERT_EQ(SelectedId(), kSlash);
    ASSERT_TRUE(list->SortByColumn(1));
    const QList<qint32> first = RowIds();
    EXPECT_EQ(SelectedId(), kSlash);
    ASSERT_TRUE(list->SortByColumn(1));
    QList<qint32> second = RowIds();
    EXPECT_EQ(SelectedId(), kSlash);
    ASSERT_EQ(first.size(), 5);
    std::reverse(second.begin(), second.end());
    EXPECT_EQ(first, second) << "a second click turns the order";
}

TEST_F(VarietyListTest, ACellEditAfterASortWritesTheEditedRowsVariety)
{
    ASSERT_NO_FATAL_FAILURE(ShowType(kIvoryType));
    ASSERT_TRUE(list->SortByColumn(1));
    ASSERT_TRUE(list->SortByColumn(1));
    // Leave the set's cursor elsewhere, as painting does.
    list->GetCellText(4, kFRCode);
    const auto target = list->GetVarietyAt(1);
    ASSERT_TRUE(target);
    list->GetCellText(3, kFRCode);
    ASSERT_TRUE(list->WriteCellText(1, 0, QStringLiteral("77'7")));
    EXPECT_EQ(Text(QStringLiteral("SELECT [FRNum] FROM [Varieties] WHERE [VarietyID] = %1")
                       .arg(target->m_VarietyID)),
              QStringLiteral("77'7"));
    EXPECT_EQ(Column(QStringLiteral("SELECT [VarietyID] FROM [Varieties] WHERE [FRNum] = '77''7'")),
              QList<qint32>{target->m_VarietyID});
    // A column the set does not write changes nothing.
    list->GetHeader()->InsertColumn(2, QStringLiteral("Owned"), 40, 9999, Qt::AlignLeft);
    EXPECT_FALSE(list->WriteCellText(1, 2, QStringLiteral("x")));
}

TEST_F(VarietyListTest, DeletingKeepsARowSelectedNearTheDeletedOnes)
{
    ASSERT_NO_FATAL_FAILURE(ShowType(kIvoryType));
    const QList<qint32> ids = RowIds();
    ASSERT_EQ(ids.size(), 5);
    // A middle row: the row after it takes its place.
    list->SelectRow(1);
    ASSERT_TRUE(list->DeleteSelectedVarieties());
    EXPECT_EQ(list->GetItemCount(), 4);
    EXPECT_EQ(SelectedId(), ids.at(2));
    // The last row: the new last row.
    list->SelectRow(3);
    ASSERT_TRUE(list->DeleteSelectedVarieties());
    EXPECT_EQ(list->GetItemCount(), 3);
    EXPECT_EQ(SelectedId(), ids.at(3));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Count(*) FROM [Varieties] WHERE [TypeID] = 100")), 3);
}

class RemoveVarietiesTest : public CatalogDb
{
};

TEST_F(RemoveVarietiesTest, NotesValueRowsAndAttachmentsGoWithTheVarieties)
{
    EXPECT_EQ(varietystatements::CountNotes({kStar, kSlash}), 2);
    EXPECT_EQ(varietystatements::CountNotes({kDots}), 0);
    ASSERT_TRUE(varietystatements::DeleteVarieties({kStar, kSlash}));
    EXPECT_EQ(Column(QStringLiteral("SELECT [VarietyID] FROM [Varieties] ORDER BY [VarietyID]")),
              (QList<qint32>{kDots, kApostrophe, kNumberless, kDollar1, kDollar2}));
    EXPECT_EQ(Column(QStringLiteral("SELECT [ID] FROM [My Collection]")), QList<qint32>{3});
    EXPECT_EQ(Column(QStringLiteral("SELECT [ItemID] FROM [NotebookItems]")), QList<qint32>{2});
    EXPECT_EQ(Column(QStringLiteral("SELECT [ItemID] FROM [Attachments] ORDER BY [ItemID]")),
              (QList<qint32>{3, 4, 5}));
    EXPECT_EQ(Column(QStringLiteral("SELECT [VarietyID] FROM [MDVal~1]")), QList<qint32>{kDollar1});
}

TEST_F(RemoveVarietiesTest, AFailureMidwayLeavesTheFileUnchanged)
{
    // A listed value table without a [VarietyID] column fails after the
    // notes have gone.
    ASSERT_NO_FATAL_FAILURE(Exec(QStringLiteral("CREATE TABLE [MDVal~2] ([TypeID] LONG, [VF] CURRENCY)")));
    ASSERT_NO_FATAL_FAILURE(
        Exec(QStringLiteral("INSERT INTO [ValueTables] ([TableID], [Name], [TableName]) VALUES (2, 'Old', "
                            "'MDVal~2')")));
    const QString before = Snapshot();
    EXPECT_FALSE(varietystatements::DeleteVarieties({kStar, kDollar1}));
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(RemoveVarietiesTest, ThePageAsksNamingVarietiesAndNotesFirst)
{
    CTypesSet type(Db());
    ASSERT_TRUE(type.OpenType(kIvoryType, false));
    CAddCoinPage page;
    page.SetTypeSet(&type);
    CYearsListCtrl* list = page.GetList();
    ASSERT_EQ(list->GetItemCount(), 5);
    list->SelectVariety(kStar);
    const QString before = Snapshot();
    prompts.AnswerMessage(IDNO, QStringLiteral("1234*"));
    page.OnRemove();
    EXPECT_EQ(Snapshot(), before) << "No removes nothing";
    ASSERT_EQ(prompts.Questions().size(), 1);
    EXPECT_TRUE(prompts.Questions().first().text.contains(QStringLiteral("1 note(s)")));

    prompts.AnswerMessage(IDYES, QStringLiteral("1234*"));
    page.OnRemove();
    EXPECT_EQ(list->GetItemCount(), 4);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Count(*) FROM [Varieties] WHERE [VarietyID] = 1000")), 0);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Count(*) FROM [My Collection] WHERE [VarietyID] = 1000")), 0);
    EXPECT_TRUE(list->HasSelection());
}
