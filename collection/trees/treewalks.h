// Walks over a folder tree's items. Each starts at the given item (0: the
// first item of the tree), visits it and its following siblings in order,
// and goes down into an item's children before its next sibling.
#pragma once

#include "collection/trees/qtreecontrol.h"

#include <QString>

namespace treewalk {

using Handle = CTreeCtrlEx::Handle;

// Every denomination whose sort key is still 0 takes the id of its first
// type as its key.
void SetDenominationTypeIds(CTreeCtrlEx& tree, Handle first = 0);
// Expands every item whose node is marked expanded.
void ExpandMarkedItems(CTreeCtrlEx& tree, Handle first = 0);
// Marks in every item's node whether the item is expanded.
void MarkExpandedItems(CTreeCtrlEx& tree, Handle first = 0);
// The first item whose whole text equals the text, case included; 0 when
// none does.
Handle FindTreeItemByText(const CTreeCtrlEx& tree, Handle first, const QString& text);

} // namespace treewalk
