// The printed rows of the saved-queries list read beside the window: its
// rows are positions in the file's order of the queries, read on a
// connection of their own a page at a time, the cells the texts the list
// shows for them.
#pragma once

#include "collection/lists/listprintbeside.h"
#include "collection/lists/listprintpages.h"

#include <QList>
#include <memory>

class CCollectionFile;
class CQueryDisplaySet;

namespace listprint {

// The cell texts (codes in the printed columns' order, cut to cellSize - 1)
// of the queries at positions rows, in print order; null when no
// connection of its own can be opened. list: the list's holder, on the
// caller's thread.
std::unique_ptr<IRowTexts> OpenQueryRowTexts(CCollectionFile& file, CQueryDisplaySet& list, QList<int> rows,
                                             QList<int> codes, int cellSize);

// The same queries, a holder standing on each, for the record layouts.
std::unique_ptr<IRecordRows> OpenQueryRecordRows(CCollectionFile& file, CQueryDisplaySet& list,
                                                 QList<int> rows);

} // namespace listprint
