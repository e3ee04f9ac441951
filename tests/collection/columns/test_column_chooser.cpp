// The operations the column chooser, the print dialogs and the HTML export
// call on the column model, driven through real list widgets.
#include "collection/columns/headermgr.h"
#include "support/listedcolumns.h"

#include <QListWidget>
#include <QTableWidget>
#include <gtest/gtest.h>

namespace {

// An empty slot of a set appears as -1, so sets with gaps still compare by position.
QList<int> Codes(const CColumnArray* set)
{
    QList<int> codes;
    for (const CColumnInfo* c : *set)
        codes.append(c ? int(c->GetCode()) : -1);
    return codes;
}

// Reads the column pointer stored in the row's item data. In a table, it is read from column 0.
CColumnInfo* RowColumn(const QListWidget& list, int row)
{
    return CColumnInfo::FromItemData(list.item(row)->data(CColumnInfo::kItemDataRole));
}

CColumnInfo* RowColumn(const QTableWidget& table, int row)
{
    return CColumnInfo::FromItemData(table.item(row, 0)->data(CColumnInfo::kItemDataRole));
}

struct Chooser : ::testing::Test
{
    CHeaderMgr mgr;
    QStringList messages;
    QListWidget list;
    QTableWidget table;
    // Routes the manager's messages into the list the tests check, and resets to defaults so each
    // test starts from the same sets.
    void SetUp() override
    {
        mgr.SetMessageSink([this](const QString& t) { messages.append(t); });
        mgr.ResetToDefaults();
    }
    // A null column gives a row with no item data, which the pending-choice code passes over.
    void AddRow(CColumnInfo* column)
    {
        auto* item = new QListWidgetItem(column ? column->GetTitle() : QString(), &list);
        if (column)
            item->setData(CColumnInfo::kItemDataRole, CColumnInfo::ItemData(column));
    }
};

TEST_F(Chooser, AvailableListsOfferTheTableColumnsThemselves)
{
    const struct
    {
        int selector;
        int rows;
        int firstCode;
        const char* firstTitle;
    } cases[] = {{10, testsupport::ListedNoteColumns(), 0, "Country"},
                 {26, 13, 56, "Street Address"},
                 {11, 0, -1, ""},
                 {0, 0, -1, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.selector);
        // A leftover row is added before each fill. The exact row count then shows that the fill
        // clears the list first.
        list.addItem(QStringLiteral("stale row"));
        mgr.FillAvailableColumnsList(c.selector, &list);
        ASSERT_EQ(list.count(), c.rows);
        if (c.rows == 0)
            continue;
        EXPECT_EQ(list.item(0)->text(), QString::fromLatin1(c.firstTitle));
        EXPECT_EQ(RowColumn(list, 0), mgr.FindColumn(c.firstCode));
        // Rows of the available list come in strictly rising code order.
        for (int r = 1; r < list.count(); ++r)
            EXPECT_LT(RowColumn(list, r - 1)->GetCode(), RowColumn(list, r)->GetCode());
    }
}

TEST_F(Chooser, SelectedListShowsTheKindsColumnsForServedKindsOnly)
{
    mgr.FillSelectedColumnsList(4, &list);
    ASSERT_EQ(list.count(), 19);
    EXPECT_EQ(list.item(1)->text(), QStringLiteral("Denomination"));
    EXPECT_EQ(RowColumn(list, 1), mgr.GetColumnAt(4, 1));
    // The purchases grouping (18) and list mode 14 (28) are not served; the
    // empty slot of a set never becomes a row.
    for (qint32 kind : {18, 28, 6, 7}) {
        mgr.FillSelectedColumnsList(kind, &list);
        EXPECT_EQ(list.count(), 0) << kind;
    }
    // The null slot in the set produces no row, so three slots give two rows.
    mgr.SetPrintColumns(31, {mgr.FindColumn(68), nullptr, mgr.FindColumn(22)});
    mgr.FillSelectedColumnsList(31, &list);
    EXPECT_EQ(list.count(), 2);
}

TEST_F(Chooser, PendingChoiceTakesEffectOnlyWhenApplied)
{
    const CColumnArray before = *mgr.GetColumnArray(4);
    mgr.FillSelectedColumnsList(4, &list);
    // takeItem hands ownership to the caller, hence the delete.
    delete list.takeItem(0);    // remove "ID"
    AddRow(mgr.FindColumn(22)); // add "Comments" from the available list
    AddRow(nullptr);            // a row without a column is passed over
    // 19 rows, less ID, plus Comments, with the null row skipped, leaves 19 pending columns.
    ASSERT_TRUE(mgr.SetPendingColumnsFromListBox(4, &list));

    // Cancelling the page: the country lists keep their columns.
    EXPECT_EQ(*mgr.GetColumnArray(4), before);
    ASSERT_EQ(mgr.GetPendingColumns(4)->size(), 19);
    EXPECT_EQ(mgr.GetPendingColumns(4)->last(), mgr.FindColumn(22));

    ASSERT_TRUE(mgr.ApplyPendingColumns());
    // Expected is the old kind-4 codes without the first and with 22 appended.
    QList<int> expected = Codes(&before);
    expected.removeFirst();
    expected.append(22);
    EXPECT_EQ(Codes(mgr.GetColumnArray(4)), expected);
    // New copies, not the pending objects.
    EXPECT_NE(mgr.GetColumnAt(4, 0), before.at(1));
    EXPECT_NE(mgr.GetColumnArray(4)->last(), mgr.FindColumn(22));
    // Other kinds untouched; the pending set stays for the next apply.
    EXPECT_EQ(Codes(mgr.GetColumnArray(5)).size(), 18);
    EXPECT_EQ(mgr.GetPendingColumns(4)->size(), 19);
    EXPECT_TRUE(mgr.ApplyPendingColumns());
}

TEST_F(Chooser, NothingPendingMeansNothingApplied)
{
    // A freshly reset manager has no pending set, so applying reports false.
    EXPECT_FALSE(mgr.ApplyPendingColumns());
}

TEST_F(Chooser, EmptyChosenListKeepsThePreviousColumns)
{
    AddRow(mgr.FindColumn(0));
    ASSERT_TRUE(mgr.SetPendingColumnsFromListBox(5, &list));
    list.clear();
    // An empty list is refused and leaves the earlier pending set {0} in place. A kind with no
    // pending set stays empty.
    EXPECT_FALSE(mgr.SetPendingColumnsFromListBox(5, &list));
    EXPECT_EQ(Codes(mgr.GetPendingColumns(5)), (QList<int>{0}));
    EXPECT_FALSE(mgr.SetPendingColumnsFromListBox(12, &list));
    EXPECT_TRUE(mgr.GetPendingColumns(12)->isEmpty());
}

TEST_F(Chooser, WhichKindsStoreAChoice)
{
    mgr.FillAvailableColumnsList(CHeaderMgr::kContactSelector, &list);
    const QList<int> twenty = Codes(mgr.GetColumnArray(22));
    // Customers (22) are offered but keep nothing: no pending set for them.
    EXPECT_TRUE(mgr.SetPendingColumnsFromListBox(22, &list));
    EXPECT_EQ(mgr.GetPendingColumns(22), nullptr);
    EXPECT_FALSE(mgr.ApplyPendingColumns());
    EXPECT_EQ(Codes(mgr.GetColumnArray(22)), twenty);

    // Kind 11 (the notes print set) is written directly.
    list.clear();
    AddRow(mgr.FindColumn(5));
    AddRow(mgr.FindColumn(0));
    EXPECT_TRUE(mgr.SetPendingColumnsFromListBox(11, &list));
    EXPECT_EQ(Codes(mgr.GetColumnArray(11)), (QList<int>{5, 0}));
    // Here the set holds the very object FindColumn returns, unlike the copies made by
    // ApplyPendingColumns.
    EXPECT_EQ(mgr.GetColumnAt(11, 0), mgr.FindColumn(5));
}

TEST_F(Chooser, AppliedTableColumnIsNotTheListsSortColumn)
{
    // The notebook list shares the table column and may have marked it.
    mgr.FindColumn(86)->SetSortDirection(2);
    mgr.GetColumnAt(1, 4)->SetSortDirection(1); // the collection list sorts on "Type"
    mgr.FillSelectedColumnsList(1, &list);
    // Inserting at row 0 moves the collection list's sort column from index 4 to 5, and the sort
    // index must follow it.
    list.insertItem(0, new QListWidgetItem(QStringLiteral("Date")));
    list.item(0)->setData(CColumnInfo::kItemDataRole, CColumnInfo::ItemData(mgr.FindColumn(86)));
    ASSERT_TRUE(mgr.SetPendingColumnsFromListBox(1, &list));
    ASSERT_TRUE(mgr.ApplyPendingColumns());
    EXPECT_EQ(mgr.GetColumnAt(1, 0)->GetCode(), 86);
    EXPECT_EQ(mgr.GetSortColumnIndex(1), 5);
    EXPECT_EQ(mgr.GetOrderBy(1), QStringLiteral(" ORDER BY Description"));
}

TEST_F(Chooser, PrintDialogRoundTripSharesTheTableColumn)
{
    table.resize(300, 200);
    ASSERT_TRUE(mgr.FillWidthHeadingList(30, &table));
    ASSERT_EQ(table.columnCount(), 2);
    EXPECT_EQ(table.horizontalHeaderItem(0)->text(), QStringLiteral("Width"));
    EXPECT_EQ(table.horizontalHeaderItem(1)->text(), QStringLiteral("Heading"));
    ASSERT_EQ(table.rowCount(), 13);
    EXPECT_EQ(table.item(0, 0)->text(), QStringLiteral("105"));
    EXPECT_EQ(table.item(0, 1)->text(), QStringLiteral("Name"));

    // Choose "Web Site" from the available list at the top, widen it, OK.
    CColumnInfo* web = mgr.FindColumn(60);
    // Inserts at row 0 and returns that row, giving the table 14 rows.
    EXPECT_EQ(web->AddWidthHeadingRow(0, &table), 0);
    EXPECT_EQ(table.item(0, 1)->text(), QStringLiteral("Web Site"));
    RowColumn(table, 0)->AddToWidth(20);
    // Row 13 is the last of the 14 rows.
    table.removeRow(13); // drop the last ("Country")
    mgr.SetPrintColumnsFromList(30, &table);

    const CColumnArray* set = mgr.GetColumnArray(30);
    ASSERT_EQ(set->size(), 13);
    EXPECT_EQ(set->at(0), web);
    // The width is 125 after adding 20, so the shared column started at 105, and the set holds the
    // column object itself.
    EXPECT_EQ(web->GetWidth(), 125);
    EXPECT_EQ(set->at(1)->GetCode(), 68);
    EXPECT_EQ(set->last()->GetCode(), 66);
}

TEST_F(Chooser, PrintSetsOnlyForPrintKinds)
{
    table.setColumnCount(2);
    mgr.FindColumn(0)->AddWidthHeadingRow(-1, &table);
    mgr.FindColumn(1)->AddWidthHeadingRow(-1, &table);
    // Two rows are appended with -1 and one is inserted at row 1, giving codes 0, 2, 1 in table
    // order.
    mgr.FindColumn(2)->AddWidthHeadingRow(1, &table);
    for (qint32 kind : {1, 2, 20, 6, 99}) {
        const CColumnArray* before = mgr.GetColumnArray(kind);
        const QList<int> codes = before ? Codes(before) : QList<int>();
        mgr.SetPrintColumnsFromList(kind, &table);
        const CColumnArray* after = mgr.GetColumnArray(kind);
        // For these kinds the set, or its absence, must be exactly as before.
        EXPECT_EQ(after ? Codes(after) : QList<int>(), codes) << kind;
    }
    for (qint32 kind : {11, 24, 35}) {
        mgr.SetPrintColumnsFromList(kind, &table);
        EXPECT_EQ(Codes(mgr.GetColumnArray(kind)), (QList<int>{0, 2, 1})) << kind;
    }
}

TEST_F(Chooser, WidthHeadingListKinds)
{
    ASSERT_TRUE(mgr.FillWidthHeadingList(28, &table));
    EXPECT_EQ(table.rowCount(), 1);
    ASSERT_TRUE(mgr.FillWidthHeadingList(18, &table));
    EXPECT_EQ(table.rowCount(), 0);
    // Even with no rows, the table gets its two columns.
    EXPECT_EQ(table.columnCount(), 2);
}

TEST_F(Chooser, ExportFieldList)
{
    // -1 is refused. Kind 7 is accepted but yields no fields.
    EXPECT_FALSE(mgr.FillExportFieldList(-1, &list));
    EXPECT_TRUE(mgr.FillExportFieldList(7, &list));
    EXPECT_EQ(list.count(), 0);

    ASSERT_TRUE(mgr.FillExportFieldList(12, &list));
    ASSERT_EQ(list.count(), 13);
    for (int r = 0; r < list.count(); ++r) {
        EXPECT_EQ(list.item(r)->checkState(), Qt::Checked);
        EXPECT_EQ(RowColumn(list, r), mgr.GetColumnAt(12, r));
    }
    EXPECT_EQ(list.item(2)->text(), QStringLiteral("FR#"));
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(Chooser, ExportFieldListReportsAnUnknownTitle)
{
    CColumnInfo odd(9999, 50, 0, QStringLiteral("Country"), QString(), false);
    mgr.SetPrintColumns(11, {&odd, mgr.FindColumn(1)});
    ASSERT_TRUE(mgr.FillExportFieldList(11, &list));
    ASSERT_EQ(list.count(), 2);
    // The title given to the constructor is not shown. The row text comes out empty, and one
    // message names the failed lookup for code 9999.
    EXPECT_EQ(list.item(0)->text(), QString());
    EXPECT_EQ(RowColumn(list, 0), &odd);
    EXPECT_EQ(list.item(1)->text(), QStringLiteral("Denomination"));
    EXPECT_EQ(messages, QStringList{QStringLiteral("LoadString(9999) failed")});
    // Empties kind 11 so the manager holds no pointer to the local column after the test ends.
    mgr.SetPrintColumns(11, {});
}

TEST_F(Chooser, ResetAfterAChoiceLeavesPendingColumnsUsable)
{
    mgr.FillSelectedColumnsList(3, &list);
    ASSERT_TRUE(mgr.SetPendingColumnsFromListBox(3, &list));
    // The list rows still point at the columns from before the reset. Applying the pending set
    // rebuilds kind 3 from them with 15 columns.
    mgr.ResetToDefaults();
    // The rows still point at the old columns; they must remain readable and
    // applying them rebuilds kind 3 from them.
    EXPECT_EQ(RowColumn(list, 1)->GetCode(), 5);
    ASSERT_TRUE(mgr.ApplyPendingColumns());
    EXPECT_EQ(Codes(mgr.GetColumnArray(3)).size(), 15);
}

} // namespace
