/*
 * Opens a notes list on a query and selects every other row of it, for the benchmarks on a
 * scattered selection. ShowNotes opens a display recordset ordered by ID and a selection recordset
 * that shares its keyset, hands both to the list and shows it. The selection helpers then select
 * rows 0, 2, 4 and so on.
 */
#include "bench/support/scatteredhalf.h"

#include "collection/lists/listheader.h"
#include "collection/lists/mdlistview.h"
#include "collection/lists/rowranges.h"
#include "collection/lists/rowselectionmodel.h"
#include "collection/model/coincollobject.h"
#include "collection/model/collectionmodels.h"
#include "data/records/collectionitemsset.h"

#include <QItemSelection>
#include <algorithm>
#include <memory>
#include <vector>

namespace bench {

NotesQuery ShowNotes(CMDListView& list, CAppContext& context, CDaoDatabase& db, const QString& condition,
                     int displayOptions)
{
    auto display = std::make_unique<CCollectionItemsSet>(context, &db);
    auto sel = std::make_unique<CCollectionItemsSet>(context, &db);
    NotesQuery query(*display);
    if (!condition.isEmpty())
        query.AddCondition(condition);
    query.SetOrderBy(QStringLiteral("[My Collection].[ID]"));
    query.Open(*display, dbOpenDynaset, displayOptions);
    // Moving to the last record first makes the count cover every row; the set then goes back to
    // the first record.
    display->MoveLast();
    const int count = display->GetRecordCount();
    display->MoveFirst();
    // The selection set takes the display's keyset when it opens instead of building its own.
    sel->ShareKeysetOnNextOpen(display.get());
    query.Open(*sel, dbOpenDynaset);
    // The list takes ownership of both sets.
    list.SetRecordSets(display.release(), sel.release(), query);
    list.SetItemCount(count);
    list.resize(1200, 800);
    list.show();
    CListHeaders(*CCollectionModels::Of(context).Columns())
        .BuildNotesHeader(list.GetListModel(), CCoinCollObject::kKindCollection, true, true);
    return query;
}

void SelectScatteredHalf(CMDListView& list)
{
    QItemSelection half;
    const int lastColumn = std::max(0, list.GetListModel()->columnCount() - 1);
    // With 5 rows this selects rows 0, 2 and 4, each across all columns.
    for (int row = 0; row < list.GetItemCount(); row += 2)
        half.select(list.GetListModel()->index(row, 0), list.GetListModel()->index(row, lastColumn));
    list.selectionModel()->select(half, QItemSelectionModel::ClearAndSelect);
}

void SelectScatteredHalfAsKept(CMDListView& list)
{
    // A CRowSelectionModel takes the rows directly as ranges; any other model is selected through
    // a QItemSelection.
    auto* rows = dynamic_cast<CRowSelectionModel*>(list.selectionModel());
    if (!rows) {
        SelectScatteredHalf(list);
        return;
    }
    std::vector<RowRanges::Range> half;
    half.reserve(size_t(list.GetItemCount() / 2 + 1));
    for (int row = 0; row < list.GetItemCount(); row += 2)
        half.push_back({row, row});
    rows->SetRows(RowRanges::FromRanges(std::move(half)));
}

} // namespace bench
