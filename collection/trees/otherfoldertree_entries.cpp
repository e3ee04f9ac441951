// The View By tree's reference-list children made a batch at a time: the
// entries a branch's read sorted wait in a compact list until the view nears
// the last child made, or until a finder or a listed node needs one of them.
#include "collection/model/coincollobject.h"
#include "collection/trees/otherfoldertree.h"
#include "collection/trees/viewbyfillers.h"

#include <QTimer>
#include <algorithm>

qsizetype COtherFolderTree::EntriesToCome(Branch branch) const
{
    if (branch < 0 || branch >= kBranchCount || !m_pending[branch].entries)
        return 0;
    return m_pending[branch].entries->Size() - m_pending[branch].next;
}

ITreeControl::Handle COtherFolderTree::AppendEntries(Branch branch, qsizetype through)
{
    PendingEntries& pending = m_pending[branch];
    if (!pending.entries || through < pending.next)
        return 0;
    // Kept alive should a node's making reach back into the tree.
    const std::shared_ptr<const viewby::EntryList> entries = pending.entries;
    const qsizetype from = pending.next;
    const qsizetype to = std::min(through + 1, entries->Size());
    pending.next = to;
    const Handle last = viewby::AppendEntries(m_context, branch, CTreeItemRef(this, GetBranchItem(branch)),
                                              *entries, from, to);
    if (m_pending[branch].entries == entries && m_pending[branch].next >= entries->Size())
        m_pending[branch] = {};
    return last;
}

ITreeControl::Handle COtherFolderTree::EntryItem(Branch branch, qint32 id)
{
    // By index: a walk by siblings searches for each one's place.
    const QTreeWidgetItem* pRoot = ItemOf(GetBranchItem(branch));
    for (int i = 0; pRoot && i < pRoot->childCount(); ++i) {
        const Handle child = HandleOf(pRoot->child(i));
        const CCoinCollObject* pNode = GetItemData(child);
        if (pNode && pNode->GetID() == id)
            return child;
    }
    const PendingEntries& pending = m_pending[branch];
    if (!pending.entries)
        return 0;
    // TODO: an entry deep in a list of millions has every child before it
    // made at once (a stall and their items' memory); placing a child alone
    // needs a model of the branch's own rather than the tree's items.
    const qsizetype at = pending.entries->Find(id, pending.next);
    return at < 0 ? 0 : AppendEntries(branch, at);
}

void COtherFolderTree::ScheduleMoreEntries()
{
    if (m_bMoreScheduled)
        return;
    m_bMoreScheduled = true;
    // After the view's own layout, with the loop turning between batches.
    QTimer::singleShot(0, this, [this] {
        m_bMoreScheduled = false;
        AppendNearEntries();
    });
}

void COtherFolderTree::AppendNearEntries()
{
    if (m_bReading)
        return;
    bool appended = false;
    for (int i = 0; i < kBranchCount; ++i) {
        const auto branch = static_cast<Branch>(i);
        const Handle root = GetBranchItem(branch);
        if (!m_pending[i].entries || !IsExpanded(root))
            continue;
        // The last child made: once it is within two pages of the view's
        // bottom, the next batch.
        QTreeWidgetItem* pRoot = ItemOf(root);
        if (pRoot->childCount() == 0)
            continue;
        const QRect last = visualItemRect(pRoot->child(pRoot->childCount() - 1));
        if (!isVisible() || !last.isValid() || last.top() > 3 * viewport()->height())
            continue;
        AppendEntries(branch, m_pending[i].next + m_nEntryBatch - 1);
        appended = true;
    }
    if (appended)
        ScheduleMoreEntries();
}

void COtherFolderTree::showEvent(QShowEvent* event)
{
    COVFolderTree::showEvent(event);
    // A page shown again may show more than the children made.
    ScheduleMoreEntries();
}
