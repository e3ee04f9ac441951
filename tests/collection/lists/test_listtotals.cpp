// The sums of a list and its status bar's figures, driven without a list: a
// list in memory hands them its statement, its rows and selection, and says
// whether its keys are all in.
#include "collection/lists/listtotals.h"
#include "collection/lists/noteselection.h"
#include "data/records/collectionitemsset.h"
#include "tests/collection/model/test_nodes_fixture.h"

#include <QList>
#include <gtest/gtest.h>
#include <optional>

namespace {

// Collection 1's notes in id order (notes 1, 2, 5, 6), opened on a statement
// built from clauses or on a saved query's own text. Until the wait lets them
// in, only the first keysBefore rows are known.
class ListInMemory : public IListRowsToSum
{
public:
    ListInMemory(CDaoDatabase* pDatabase, bool savedStatement) : set(theSession().Context(), pDatabase)
    {
        const QString where = QStringLiteral(" WHERE [My Collection].[CollectionId] = 1");
        const QString order = QStringLiteral(" ORDER BY [My Collection].[ID]");
        if (savedStatement) {
            query = NotesQuery::FromStatement(set.GetSelectSQL() + where + order);
        } else {
            query = NotesQuery(set);
            query.AddCondition(QStringLiteral("[My Collection].[CollectionId] = 1"))
                .SetOrderBy(QStringLiteral("[My Collection].[ID]"));
        }
        query.Open(set, dbOpenDynaset);
    }
    NoteSelection Notes() override
    {
        NoteSelection selection;
        if (!notes)
            return selection;
        selection.query = query;
        selection.itemCount = ItemCount();
        selection.rows = selected;
        selection.pRows = &set;
        return selection;
    }
    int ItemCount() const override { return allIn ? rows : keysBefore; }
    bool HasAllRows() const override { return allIn; }
    bool WaitForAllRows(const QString& title) override
    {
        waits << title;
        if (!cancel)
            allIn = true;
        return !cancel;
    }

    CCollectionItemsSet set;
    NotesQuery query;
    QList<int> selected;
    bool notes = true;
    bool allIn = true;
    int rows = 4;
    int keysBefore = 0;
    bool cancel = false;
    QStringList waits;
};

class ListTotalsTest : public nodetest::NodeDb
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(NodeDb::SetUp());
        // 6 pieces; cost 10.00 + 1.25; value 20.00 x 3 + 5.00 x 1; sold 7.00.
        for (const char* sql :
             {"UPDATE [My Collection] SET [Quantity] = 3, [Amount Paid] = 10, [Current Value] = 20, "
              "[Sold For] = 7 WHERE [ID] = 1",
              "UPDATE [My Collection] SET [Quantity] = 2, [Amount Paid] = 1.25, [Current Value] = Null, "
              "[Sold For] = Null WHERE [ID] = 2",
              "UPDATE [My Collection] SET [Quantity] = 1, [Amount Paid] = Null, [Current Value] = 5, "
              "[Sold For] = Null WHERE [ID] = 5",
              "UPDATE [My Collection] SET [Quantity] = 0, [Amount Paid] = Null, [Current Value] = Null, "
              "[Sold For] = Null WHERE [ID] = 6"})
            Db()->Execute(QString::fromLatin1(sql));
    }
};

COleCurrency Null()
{
    COleCurrency none;
    none.SetStatus(COleCurrency::null);
    return none;
}

// Store puts every row's count, cost and value into the figures: by the
// statement's sums, or row by row once the keys still coming are in (waited
// for under "Totals"). A Cancel of that wait keeps the figures; an empty list
// shows no amounts, but a list whose keys are still coming is not empty; a
// list of anything but notes sums to zero.
TEST_F(ListTotalsTest, StoreShowsTheCountCostAndValueOfEveryRow)
{
    const COleCurrency cost(11, 2500);
    const COleCurrency value(65, 0);
    struct Case
    {
        const char* what;
        bool saved;
        bool allIn;
        int rows;
        int keysBefore;
        bool cancel;
        bool notes;
        bool stored;
        qint32 quantity;
        COleCurrency cost;
        COleCurrency value;
        int waits;
    } cases[] = {
        {"statement", false, true, 4, 0, false, true, true, 6, cost, value, 0},
        {"statement, keys coming", false, false, 4, 0, false, true, true, 6, cost, value, 0},
        {"saved query, keys coming", true, false, 4, 2, false, true, true, 6, cost, value, 1},
        {"saved query, cancelled", true, false, 4, 2, true, true, false, -7, Null(), Null(), 1},
        {"saved query, all in", true, true, 4, 0, false, true, true, 6, cost, value, 0},
        {"empty", false, true, 0, 0, false, true, true, 0, Null(), Null(), 0},
        {"not notes", false, false, 4, 1, false, false, true, 0, COleCurrency(0, 0), COleCurrency(0, 0), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ListInMemory list(Db(), c.saved);
        list.allIn = c.allIn;
        list.rows = c.rows;
        list.keysBefore = c.keysBefore;
        list.cancel = c.cancel;
        list.notes = c.notes;
        CListTotals totals(theSession().Context(), list);
        totals.ShowCount(-7);
        EXPECT_EQ(totals.Store(), c.stored);
        EXPECT_EQ(totals.Quantity(), c.quantity);
        EXPECT_EQ(totals.Cost(), c.cost);
        EXPECT_EQ(totals.Value(), c.value);
        EXPECT_EQ(list.waits, QStringList(c.waits, QStringLiteral("Totals")));
    }
}

// The selected rows' sums, as the list's rows stand (notes 1, 2, 5, 6 in
// order), and every row's; a list of anything but notes sums to nothing.
TEST_F(ListTotalsTest, TheSelectedRowsSumApartFromEveryRow)
{
    struct Case
    {
        QList<int> selected;
        bool notes;
        qint64 quantity;
        COleCurrency cost;
        COleCurrency value;
        COleCurrency sales;
    } cases[] = {
        {{0, 2}, true, 4, COleCurrency(10, 0), COleCurrency(65, 0), COleCurrency(7, 0)},
        {{1, 3}, true, 2, COleCurrency(1, 2500), COleCurrency(0, 0), COleCurrency(0, 0)},
        {{}, true, 0, COleCurrency(0, 0), COleCurrency(0, 0), COleCurrency(0, 0)},
        {{0, 2}, false, 0, COleCurrency(0, 0), COleCurrency(0, 0), COleCurrency(0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.selected.size() << (c.notes ? " notes" : " other"));
        ListInMemory list(Db(), false);
        list.selected = c.selected;
        list.notes = c.notes;
        CListTotals totals(theSession().Context(), list);
        const NoteTotals selected = totals.Reported(true);
        EXPECT_EQ(selected.quantity, c.quantity);
        EXPECT_EQ(selected.cost, c.cost);
        EXPECT_EQ(selected.value, c.value);
        EXPECT_EQ(selected.sales, c.sales);
        const NoteTotals every = totals.Reported(false);
        EXPECT_EQ(every.quantity, c.notes ? 6 : 0);
        EXPECT_EQ(every.sales, c.notes ? COleCurrency(7, 0) : COleCurrency(0, 0));
    }
}

} // namespace
