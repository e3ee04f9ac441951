/*
 * Walks a CTreeCtrlEx depth first through its handle calls, applying one visit to each item. The
 * four walks fix unset denomination sort type ids, expand items whose node is marked expanded,
 * record each item's expansion on its node, or find an item by exact text. A walk starts at the
 * given item, or at the first root item when given 0, and covers that item's following siblings
 * and all their descendants.
 */
#include "collection/trees/treewalks.h"

#include "collection/model/catalognodes.h"
#include "collection/model/coincollobject.h"

namespace treewalk {

namespace {

// Visits items depth first from first on; the first item visit answers true
// for ends the walk and is the result.
template <class Visit> Handle Walk(const CTreeCtrlEx& tree, Handle first, const Visit& visit)
{
    // Siblings in order, each visited before its children.
    for (Handle item = first; item; item = tree.GetNextSiblingItem(item)) {
        if (visit(item))
            return item;
        // Visiting may have filled the item (an expanded branch).
        if (!tree.ItemHasChildren(item))
            continue;
        // ItemHasChildren can be true from the indicator alone; GetChildItem then gives 0 and the
        // walk moves on.
        if (const Handle child = tree.GetChildItem(item)) {
            if (const Handle found = Walk(tree, child, visit))
                return found;
        }
    }
    return 0;
}

Handle Start(const CTreeCtrlEx& tree, Handle first)
{
    return first ? first : tree.GetRootItem();
}

} // namespace

void SetDenominationTypeIds(CTreeCtrlEx& tree, Handle first)
{
    Walk(tree, Start(tree, first), [&](Handle item) {
        auto* pDenomination = dynamic_cast<CDenomination*>(tree.GetItemData(item));
        if (pDenomination && pDenomination->GetSortTypeID() == 0)
            pDenomination->SetSortTypeID(pDenomination->GetFirstTypeID());
        return false;
    });
}

void ExpandMarkedItems(CTreeCtrlEx& tree, Handle first)
{
    Walk(tree, Start(tree, first), [&](Handle item) {
        const CCoinCollObject* pNode = tree.GetItemData(item);
        if (pNode && pNode->IsExpanded())
            tree.Expand(item);
        return false;
    });
}

void MarkExpandedItems(CTreeCtrlEx& tree, Handle first)
{
    Walk(tree, Start(tree, first), [&](Handle item) {
        if (CCoinCollObject* pNode = tree.GetItemData(item))
            pNode->SetExpanded(tree.IsExpanded(item));
        return false;
    });
}

Handle FindTreeItemByText(const CTreeCtrlEx& tree, Handle first, const QString& text)
{
    // Exact, case-sensitive match; the first in depth-first order wins, and the answer is 0 when
    // none matches.
    return Walk(tree, Start(tree, first), [&](Handle item) { return tree.GetItemText(item) == text; });
}

} // namespace treewalk
