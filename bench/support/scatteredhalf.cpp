#include "bench/support/scatteredhalf.h"

#include "collection/lists/mdlistview.h"

#include <QItemSelection>
#include <algorithm>

namespace bench {

void SelectScatteredHalf(CMDListView& list)
{
    QItemSelection half;
    const int lastColumn = std::max(0, list.GetListModel()->columnCount() - 1);
    for (int row = 0; row < list.GetItemCount(); row += 2)
        half.select(list.GetListModel()->index(row, 0), list.GetListModel()->index(row, lastColumn));
    list.selectionModel()->select(half, QItemSelectionModel::ClearAndSelect);
}

} // namespace bench
