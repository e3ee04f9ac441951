#pragma once

#include "collection/model/treeitem.h"

#include <QList>
#include <QPair>
#include <QSet>

// Folder sorts of tree items gathered while a batch is in scope and run once
// per item when it ends. A collection's folders are built type by type;
// sorting a denomination's children after every inserted type grows with
// the square of its types. The sorts are stable, so one sort at the end
// gives the order the sorts after every insert gave.
class CFolderSortBatch
{
public:
    CFolderSortBatch();
    ~CFolderSortBatch();
    CFolderSortBatch(const CFolderSortBatch&) = delete;
    CFolderSortBatch& operator=(const CFolderSortBatch&) = delete;

    // Sorts the item's folder children now, or once when the innermost
    // batch in scope ends.
    static void SortFolderChildren(const CTreeItemRef& item);

private:
    QList<CTreeItemRef> m_items;
    QSet<QPair<ITreeControl*, ITreeControl::Handle>> m_queued;
    CFolderSortBatch* m_pPrevious = nullptr;
};
