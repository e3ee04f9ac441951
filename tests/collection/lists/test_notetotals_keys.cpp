// The totals of a scattered selection summed from its notes' keys in one
// pass over the list's rows equal the hand sums of those notes.
#include "collection/lists/noteselection.h"
#include "collection/lists/notetotals.h"
#include "tests/collection/lists/test_listview_fixture.h"

#include <QItemSelection>
#include <QItemSelectionModel>

using namespace listtest;

TEST_F(ListFixture, TotalsOfAScatteredSelectionFromItsKeysAreTheHandSums)
{
    // Bulk note id: paid id cents, worth (id mod 7) quarters a piece, sold
    // for a dollar when its id ends in 0, nothing known of note 104's quantity.
    Exec(QStringLiteral(
        "UPDATE [My Collection] SET [Amount Paid] = [ID] / 100, [Current Value] = ([ID] Mod 7) "
        "* 0.25 WHERE [CollectionId] = 3"));
    Exec(QStringLiteral(
        "UPDATE [My Collection] SET [Sold For] = 1 WHERE [CollectionId] = 3 AND ([ID] Mod 10) = 0"));
    Exec(QStringLiteral("UPDATE [My Collection] SET [Quantity] = Null WHERE [ID] = 104"));
    BuildHeader();
    ShowCollection(kBulkCollection, QStringLiteral("[My Collection].[Quantity], [My Collection].[ID]"));
    // Every other row of the quantity order: the notes scattered over the ids.
    QItemSelection half;
    for (int row = 0; row < kBulkCount; row += 2)
        half.select(view->GetListModel()->index(row, 0), view->GetListModel()->index(row, 0));
    view->selectionModel()->select(half, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    const NoteSelection selection = NoteSelection::FromList(*view);
    ASSERT_EQ(selection.rows.size(), kBulkCount / 2);
    const std::vector<qint64> keys = notetotals::SelectedKeys(selection);
    ASSERT_EQ(int(keys.size()), kBulkCount / 2);
    ASSERT_TRUE(std::is_sorted(keys.begin(), keys.end()));

    qint64 quantity = 0;
    qint64 paidCents = 0;
    qint64 valueQuarters = 0;
    qint64 soldDollars = 0;
    for (const qint64 id : keys) {
        paidCents += id;
        soldDollars += id % 10 == 0 ? 1 : 0;
        if (id == 104)
            continue;
        quantity += BulkQuantity(int(id));
        valueQuarters += (id % 7) * BulkQuantity(int(id));
    }
    const NoteTotals totals = notetotals::SumKeys(*Db(), selection.query, keys);
    EXPECT_EQ(totals.rows, kBulkCount / 2);
    EXPECT_EQ(totals.quantity, quantity);
    EXPECT_EQ(totals.cost, COleCurrency(paidCents / 100, (paidCents % 100) * 100));
    EXPECT_EQ(totals.value, COleCurrency(valueQuarters / 4, (valueQuarters % 4) * 2500));
    EXPECT_EQ(totals.sales, COleCurrency(soldDollars, 0));
    // The rows read one by one give the same.
    EXPECT_EQ(totals, notetotals::SumRows(*selection.pRows, selection.rows));
    // No key: nothing summed.
    EXPECT_EQ(notetotals::SumKeys(*Db(), selection.query, {}), NoteTotals());

    // Every row of the same pass: the folder's hand sums, as the statement's.
    qint64 allQuantity = 0;
    qint64 allPaidCents = 0;
    qint64 allValueQuarters = 0;
    qint64 allSoldDollars = 0;
    for (int id = kBulkFirst; id < kBulkFirst + kBulkCount; ++id) {
        allPaidCents += id;
        allSoldDollars += id % 10 == 0 ? 1 : 0;
        if (id == 104)
            continue;
        allQuantity += BulkQuantity(id);
        allValueQuarters += (id % 7) * BulkQuantity(id);
    }
    for (const bool withKeys : {true, false}) {
        SCOPED_TRACE(withKeys ? "with the keys" : "no key");
        NoteTotals every;
        every.rows = -1;
        const NoteTotals chosen =
            notetotals::SumKeys(*Db(), selection.query, withKeys ? keys : std::vector<qint64>(), &every);
        EXPECT_EQ(chosen, withKeys ? totals : NoteTotals());
        EXPECT_EQ(every.rows, kBulkCount);
        EXPECT_EQ(every.quantity, allQuantity);
        EXPECT_EQ(every.cost, COleCurrency(allPaidCents / 100, (allPaidCents % 100) * 100));
        EXPECT_EQ(every.value, COleCurrency(allValueQuarters / 4, (allValueQuarters % 4) * 2500));
        EXPECT_EQ(every.sales, COleCurrency(allSoldDollars, 0));
        NoteTotals bySql;
        ASSERT_TRUE(notetotals::SumStatement(*Db(), selection.query, bySql));
        EXPECT_EQ(every, bySql);
    }
}

// Most rows selected, then a note added to the folder behind the list (the
// list not read again): the selected pieces are the selected rows' own,
// never the statement's sums (which now count the new note) less the rows
// left out.
TEST_F(ListFixture, MostRowsSelectedAfterANoteAddedBehindSumOnlyTheirOwnRows)
{
    BuildHeader();
    ShowCollection(kBulkCollection);
    ASSERT_EQ(view->GetItemCount(), kBulkCount);
    // Every row but the first two: notes 102 .. 399.
    QItemSelection most;
    most.select(view->GetListModel()->index(2, 0), view->GetListModel()->index(kBulkCount - 1, 0));
    view->selectionModel()->select(most, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    ASSERT_EQ(view->GetSelectedCount(), kBulkCount - 2);
    qint64 quantity = 0;
    for (int id = kBulkFirst + 2; id < kBulkFirst + kBulkCount; ++id)
        quantity += BulkQuantity(id);
    EXPECT_EQ(view->Totals().Reported(true).quantity, quantity);

    Exec(QStringLiteral(
        "INSERT INTO [My Collection] ([ID], [TypeID], [VarietyID], [CollectionId], [Quantity]) "
        "VALUES (5000, 1, 10, 3, 1000)"));
    ASSERT_EQ(view->GetItemCount(), kBulkCount);
    ASSERT_EQ(view->GetSelectedCount(), kBulkCount - 2);
    EXPECT_EQ(view->Totals().Reported(true).quantity, quantity);
}
