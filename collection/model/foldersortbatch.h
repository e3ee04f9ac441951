#pragma once

#include "collection/model/treeitem.h"

#include <QList>
#include <QPair>
#include <QSet>

// Folder sorts of tree items gathered while a batch is in scope and run once
// per item when it ends. A collection's folders are built type by type;
// sorting a denomination's children after every inserted type grows with
// the square of its types. The sorts are stable, so one sort at the end
// gives the order the sorts after every insert gave. The batch in scope is
// kept in a slot of the collection whose folders are built (CCollection).
class CFolderSortBatch
{
public:
    // Becomes the slot's batch until it ends; the slot must outlive it.
    explicit CFolderSortBatch(CFolderSortBatch*& active);
    ~CFolderSortBatch();
    CFolderSortBatch(const CFolderSortBatch&) = delete;
    CFolderSortBatch& operator=(const CFolderSortBatch&) = delete;

    // Sorts the item's folder children now when no batch is active (null),
    // or once when the active batch ends.
    static void SortFolderChildren(CFolderSortBatch* active, const CTreeItemRef& item);

private:
    CFolderSortBatch*& m_active;
    QList<CTreeItemRef> m_items;
    QSet<QPair<ITreeControl*, ITreeControl::Handle>> m_queued;
    CFolderSortBatch* m_pPrevious = nullptr;
};
