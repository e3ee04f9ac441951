#include "collection/model/foldersortbatch.h"

namespace {

CFolderSortBatch* g_pActive = nullptr;

} // namespace

CFolderSortBatch::CFolderSortBatch() : m_pPrevious(g_pActive)
{
    g_pActive = this;
}

CFolderSortBatch::~CFolderSortBatch()
{
    g_pActive = m_pPrevious;
    for (const CTreeItemRef& item : std::as_const(m_items))
        item.SortFolderChildren();
}

void CFolderSortBatch::SortFolderChildren(const CTreeItemRef& item)
{
    if (!g_pActive) {
        item.SortFolderChildren();
        return;
    }
    const QPair<ITreeControl*, ITreeControl::Handle> key(item.GetTreeCtrl(), item.GetHandle());
    if (!g_pActive->m_queued.contains(key)) {
        g_pActive->m_queued.insert(key);
        g_pActive->m_items.append(item);
    }
}
