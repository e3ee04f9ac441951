#include "catalog/addtypestree.h"

#include "collection/model/catalognodes.h"
#include "collection/trees/collfoldertree.h"
#include "platform/ui/waitcursor.h"

#include <QTreeWidgetItemIterator>

CAddDlgTypesTree::CAddDlgTypesTree(QWidget* parent) : COVFolderTree(parent)
{
    setObjectName(QStringLiteral("CatalogTree"));
    setHeaderHidden(true);
    setDragDropMode(QAbstractItemView::NoDragDrop);
    setRootIsDecorated(true);
    SetImageList(CCollFolderTree::MakeFolderImages());
    connect(this, &QTreeWidget::itemExpanded, this,
            [this](QTreeWidgetItem* item) { OnItemExpanded(HandleOf(item)); });
}

bool CAddDlgTypesTree::IsTypeSelected() const
{
    const Handle item = GetSelectedItem();
    return item != 0 && dynamic_cast<CType*>(GetItemData(item)) != nullptr;
}

CAddDlgTypesTree::Handle CAddDlgTypesTree::FindTypeItem(qint32 typeId) const
{
    for (QTreeWidgetItemIterator it(const_cast<CAddDlgTypesTree*>(this)); *it; ++it) {
        const Handle item = HandleOf(*it);
        const auto* pType = dynamic_cast<const CType*>(GetItemData(item));
        if (pType && pType->GetID() == typeId)
            return item;
    }
    return 0;
}

void CAddDlgTypesTree::ExpandPath(const QString& first, const QString& second)
{
    const Handle found = FindItemByText(first, 0);
    if (!found)
        return;
    Expand(found);
    if (second.isEmpty())
        return;
    if (const Handle next = FindItemByText(second, found))
        Expand(next);
}

void CAddDlgTypesTree::OnItemExpanded(Handle item)
{
    const CCoinCollObject* pNode = GetItemData(item);
    if (dynamic_cast<const CDenomination*>(pNode) || dynamic_cast<const CCountry*>(pNode) ||
        (pNode && pNode->IsCollection())) {
        CWaitCursor wait;
        SortFolderChildren(item);
    }
}
