/*
 * Fills the catalogue tree a country at a time: ShowCountries inserts bare country items that
 * carry a pending mark and a forced expand button, and FillCountry later inserts a country's
 * denominations and types once and clears the mark. Expanding an item, ExpandPath,
 * FillAllCountries and FindTypeItem are the routes that trigger filling. FindTypeItem first
 * searches only what is inserted, so a lookup fills at most the one country found to hold the
 * type. The pending mark is item data on column 0, so only items made by ShowCountries ever carry
 * it.
 */
#include "catalog/addtypestree.h"

#include "collection/model/catalognodes.h"
#include "collection/trees/collfoldertree.h"
#include "data/context/appcontext.h"
#include "platform/ui/waitcursor.h"

namespace {

// Set on a country item while its denominations and types are not inserted.
constexpr int kPendingRole = CTreeCtrlEx::kStateImageRole + 16;

// The catalogue's own images of a country item (normal, selected).
constexpr int kCountryImage = 2;
constexpr int kCountrySelectedImage = 3;

// The folder images, made once: each sheet's tree draws from the same icons
// instead of loading and rendering the theme's pictures again.
const QList<QIcon>& FolderImages()
{
    // A function-local static, built on the first call and then handed to every tree of this kind.
    static const QList<QIcon> images = CCollFolderTree::MakeFolderImages();
    return images;
}

// Asks the model rather than the tree, so a pending country can be checked without inserting its
// items.
bool CountryHoldsType(const CCountry& country, qint32 typeId)
{
    for (const CDenomination* pDenomination : country.GetDenominations()) {
        if (pDenomination->FindType(typeId))
            return true;
    }
    return false;
}

} // namespace

CAddDlgTypesTree::CAddDlgTypesTree(CAppContext& context, QWidget* parent) : COVFolderTree(context, parent)
{
    setObjectName(QStringLiteral("CatalogTree"));
    setHeaderHidden(true);
    setDragDropMode(QAbstractItemView::NoDragDrop);
    setRootIsDecorated(true);
    SetImageList(FolderImages());
    // Every expansion goes through OnItemExpanded, which fills a pending country before its
    // children are shown.
    connect(this, &QTreeWidget::itemExpanded, this,
            [this](QTreeWidgetItem* item) { OnItemExpanded(HandleOf(item)); });
}

bool CAddDlgTypesTree::IsTypeSelected() const
{
    const Handle item = GetSelectedItem();
    // A handle of 0 means no selection; any other node (country, denomination) is not a type.
    return item != 0 && dynamic_cast<CType*>(GetItemData(item)) != nullptr;
}

// Depth-first from pBranch itself; the first match in child order is returned, 0 when the branch
// holds none.
CAddDlgTypesTree::Handle CAddDlgTypesTree::FindTypeItemUnder(QTreeWidgetItem* pBranch, qint32 typeId) const
{
    const Handle item = HandleOf(pBranch);
    const auto* pType = dynamic_cast<const CType*>(GetItemData(item));
    if (pType && pType->GetID() == typeId)
        return item;
    for (int i = 0; i < pBranch->childCount(); ++i) {
        if (const Handle found = FindTypeItemUnder(pBranch->child(i), typeId))
            return found;
    }
    return 0;
}

CAddDlgTypesTree::Handle CAddDlgTypesTree::FindTypeItem(qint32 typeId)
{
    for (int i = 0; i < topLevelItemCount(); ++i) {
        if (const Handle item = FindTypeItemUnder(topLevelItem(i), typeId))
            return item;
    }
    // Not among the items there are: a country not filled yet may hold it.
    for (int i = 0; i < topLevelItemCount(); ++i) {
        const Handle country = HandleOf(topLevelItem(i));
        if (!IsCountryPending(country))
            continue;
        const auto* pCountry = dynamic_cast<const CCountry*>(GetItemData(country));
        if (!pCountry || !CountryHoldsType(*pCountry, typeId))
            continue;
        FillCountry(country);
        // The branch is searched again after filling, since the type's item exists only now.
        return FindTypeItemUnder(topLevelItem(i), typeId);
    }
    return 0;
}

void CAddDlgTypesTree::ExpandPath(const QString& first, const QString& second)
{
    // Only the first top-level match is used; it is filled before expanding so the expansion has
    // children to show.
    const Handle found = FindItemByText(first, 0);
    if (!found)
        return;
    FillCountry(found);
    Expand(found);
    if (second.isEmpty())
        return;
    // second is searched only beneath the item found for first.
    if (const Handle next = FindItemByText(second, found))
        Expand(next);
}

void CAddDlgTypesTree::ShowCountries(const QList<CCountry*>& countries)
{
    for (CCountry* pCountry : countries) {
        // Countries are appended at the top level in list order; the country keeps a reference to
        // its item.
        const CTreeItemRef item = CTreeItemRef(this, 0).InsertChildLast(pCountry->GetCountryName());
        item.SetData(pCountry);
        item.SetImage(kCountryImage, kCountrySelectedImage);
        pCountry->SetTreeItem(item);
        const Handle handle = item.GetHandle();
        // A country without denominations gets no pending mark and no expand button, so
        // FillCountry never touches it.
        if (pCountry->GetDenominations().isEmpty())
            continue;
        // The mark plus SetItemHasChildren gives the item an expand button although it has no
        // children yet.
        ItemOf(handle)->setData(0, kPendingRole, true);
        SetItemHasChildren(handle, true);
        if (pCountry->IsExpanded()) {
            FillCountry(handle);
            Expand(handle);
        }
    }
}

bool CAddDlgTypesTree::IsCountryPending(Handle item) const
{
    // IsLiveItem is checked first so a stale handle is never turned into an item.
    return IsLiveItem(item) && ItemOf(item)->data(0, kPendingRole).toBool();
}

void CAddDlgTypesTree::FillCountry(Handle item)
{
    if (!IsCountryPending(item))
        return;
    // The mark is cleared before anything else, so even when the item holds no country a second
    // call returns at once.
    ItemOf(item)->setData(0, kPendingRole, QVariant());
    // The forced button is dropped; the inserted children now give the item its button.
    SetItemHasChildren(item, false);
    auto* pCountry = dynamic_cast<CCountry*>(GetItemData(item));
    if (!pCountry)
        return;
    for (CDenomination* pDenomination : pCountry->GetDenominations())
        pDenomination->AddSubtreeToTree(this, item, true);
    // Children are sorted once after every denomination's subtree is in.
    SortFolderChildren(item);
}

void CAddDlgTypesTree::FillAllCountries()
{
    // Countries already filled return at once from FillCountry, so a repeated call costs only the
    // walk.
    CWaitCursor wait;
    for (int i = 0; i < topLevelItemCount(); ++i)
        FillCountry(HandleOf(topLevelItem(i)));
}

void CAddDlgTypesTree::OnItemExpanded(Handle item)
{
    const CCoinCollObject* pNode = GetItemData(item);
    // Only countries, denominations and collection nodes react; FillCountry does nothing for
    // non-pending items, so a denomination is just sorted.
    if (dynamic_cast<const CDenomination*>(pNode) || dynamic_cast<const CCountry*>(pNode) ||
        (pNode && pNode->IsCollection())) {
        CWaitCursor wait;
        FillCountry(item);
        SortFolderChildren(item);
    }
}
