/*
 * Constructing a batch makes it the slot's active one and keeps the previous; destroying it
 * restores that one, then sorts each queued item once, in the order first queued.
 */
#include "collection/model/foldersortbatch.h"

CFolderSortBatch::CFolderSortBatch(CFolderSortBatch*& active) : m_active(active), m_pPrevious(active)
{
    m_active = this;
}

CFolderSortBatch::~CFolderSortBatch()
{
    m_active = m_pPrevious;
    for (const CTreeItemRef& item : std::as_const(m_items))
        item.SortFolderChildren();
}

void CFolderSortBatch::SortFolderChildren(CFolderSortBatch* active, const CTreeItemRef& item)
{
    if (!active) {
        item.SortFolderChildren();
        return;
    }
    const QPair<ITreeControl*, ITreeControl::Handle> key(item.GetTreeCtrl(), item.GetHandle());
    // Keyed by tree control and handle, so a repeat request for a queued item adds nothing.
    if (!active->m_queued.contains(key)) {
        active->m_queued.insert(key);
        active->m_items.append(item);
    }
}
