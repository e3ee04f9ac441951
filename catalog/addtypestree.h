// CAddDlgTypesTree: the catalogue tree in which a note type is picked -
// countries, their denominations and the denominations' types (the
// varieties are not in it). Its owner fills it through the collection
// model; expanding a country or denomination sorts its children.
#pragma once

#include "collection/trees/foldertree.h"

class CAddDlgTypesTree : public COVFolderTree
{
public:
    explicit CAddDlgTypesTree(QWidget* parent = nullptr);

    // A type item is selected.
    bool IsTypeSelected() const;
    // The item of the type's node, 0 when the tree shows none.
    Handle FindTypeItem(qint32 typeId) const;
    // Expands the first item labelled first and, when second is not empty,
    // the first item labelled second from there on.
    void ExpandPath(const QString& first, const QString& second);

private:
    void OnItemExpanded(Handle item);
};
