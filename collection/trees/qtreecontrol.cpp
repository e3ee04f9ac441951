/*
 * Puts the tree control on a QTreeWidget, where each ITreeControl handle is the address of an
 * item. A set of live handles makes any operation on a deleted or never-issued handle do nothing
 * and answer 0, null, -1 or an empty string. NewItem makes items with their node pointer, image
 * indexes and state image in data roles, and ApplyImage turns each image pair into a shared icon
 * cached by key. Deletion goes through ForgetItem, which reports each descendant before its
 * ancestor to OnDeleteItem. Sorting installs the comparison in a per-tree table that the item
 * class's operator< reads while sortChildren runs.
 */
#include "collection/trees/qtreecontrol.h"

#include "collection/model/coincollobject.h"

#include <QHeaderView>
#include <QPalette>
#include <QSignalBlocker>

namespace {

// Items order themselves through the comparison their tree is sorting with;
// QTreeWidgetItem::sortChildren keeps expanded branches and the current item.
class CTreeItem : public QTreeWidgetItem
{
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    bool operator<(const QTreeWidgetItem& other) const override;
};

} // namespace

// The comparison of the sort in progress, per tree (one sort at a time).
static QHash<const QTreeWidget*, const std::function<int(ITreeControl::Handle, ITreeControl::Handle)>*>&
ActiveSorts()
{
    // A function-local static: one table for all trees, keyed by the widget, so trees sorting at
    // once each read their own comparison; the stored pointer points at the caller's std::function
    // and is valid only during SortChildrenBy.
    static QHash<const QTreeWidget*, const std::function<int(ITreeControl::Handle, ITreeControl::Handle)>*>
        sorts;
    return sorts;
}

// With no comparison installed for this item's tree, as in a sort not started by SortChildrenBy,
// Qt's own text order applies; with one, this item is less when the comparison answers a negative
// number.
bool CTreeItem::operator<(const QTreeWidgetItem& other) const
{
    const auto* compare = ActiveSorts().value(treeWidget(), nullptr);
    if (compare)
        return (*compare)(CTreeCtrlEx::HandleOf(this), CTreeCtrlEx::HandleOf(&other)) < 0;
    return QTreeWidgetItem::operator<(other);
}

// One column with no header, one selected row at a time, no in-place editing and Qt's own sorting
// off, so children are ordered only by the explicit sorts below.
CTreeCtrlEx::CTreeCtrlEx(QWidget* parent) : QTreeWidget(parent)
{
    setColumnCount(1);
    setHeaderHidden(true);
    setRootIsDecorated(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSortingEnabled(false);
    setAllColumnsShowFocus(true);
    header()->setStretchLastSection(true);
    setIconSize(QSize(16, 16));
}

CTreeCtrlEx::~CTreeCtrlEx() = default;

bool CTreeCtrlEx::IsLiveItem(Handle item) const
{
    // Handle 0 is never live, so a null handle fails before the set is searched.
    return item != 0 && m_LiveItems.contains(item);
}

QTreeWidgetItem* CTreeCtrlEx::ParentOrRoot(Handle parent) const
{
    // Parent 0 stands for the invisible root; a dead handle gives null, and the inserters then
    // return without inserting.
    if (parent == 0)
        return invisibleRootItem();
    return IsLiveItem(parent) ? ItemOf(parent) : nullptr;
}

ITreeControl::Handle CTreeCtrlEx::InsertItem(Handle parent, Handle insertAfter, const QString& text,
                                             int image)
{
    QTreeWidgetItem* parentItem = ParentOrRoot(parent);
    if (!parentItem)
        return 0;
    // The default appends at the end and kFirst puts the item at index 0. A live insertAfter that
    // is a child of this parent puts it right after that child: after the child at index 2 it goes
    // at 3. A live insertAfter under another parent gives -1 from indexOfChild and keeps the
    // append.
    int index = parentItem->childCount();
    if (insertAfter == kFirst) {
        index = 0;
    } else if (insertAfter != kLast && IsLiveItem(insertAfter)) {
        const int at = parentItem->indexOfChild(ItemOf(insertAfter));
        if (at >= 0)
            index = at + 1;
    }
    QTreeWidgetItem* item = NewItem(text, image, image);
    parentItem->insertChild(index, item);
    const Handle handle = HandleOf(item);
    // The handle becomes live only after insertion, and stays valid until DeleteItem removes it.
    m_LiveItems.insert(handle);
    return handle;
}

QTreeWidgetItem* CTreeCtrlEx::NewItem(const QString& text, int image, int selectedImage) const
{
    auto* item = new CTreeItem(QStringList{text});
    // Items can be selected and take drops but cannot be edited or checked by the user; the child
    // indicator shows only once children exist, unless SetItemHasChildren asks for it.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDropEnabled);
    item->setData(0, kImageRole, image);
    item->setData(0, kSelImageRole, selectedImage);
    item->setData(0, kStateImageRole, 0);
    item->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
    // Iconned before it joins the tree: no change is reported for an item not yet shown.
    ApplyImage(item);
    return item;
}

QList<ITreeControl::Handle> CTreeCtrlEx::InsertItems(Handle parent, const QList<TreeItemSpec>& items)
{
    // The answer has one handle per spec, in spec order; a skipped spec keeps 0 there.
    QList<Handle> handles(items.size(), 0);
    QTreeWidgetItem* parentItem = ParentOrRoot(parent);
    if (!parentItem)
        return handles;
    QList<QTreeWidgetItem*> made(items.size(), nullptr);
    QList<QTreeWidgetItem*> topItems;
    for (qsizetype i = 0; i < items.size(); ++i) {
        const TreeItemSpec& spec = items[i];
        QTreeWidgetItem* owner = nullptr;
        // A spec with parentIndex >= 0 hangs under an earlier spec's item. A parent index pointing
        // at itself, at a later spec or at a skipped spec leaves owner null, so the spec is
        // skipped, and so are specs under it. For example, specs 0 (top), 1 (parentIndex 0) and 2
        // (parentIndex 5) give {h0, h1, 0}.
        if (spec.parentIndex >= 0) {
            owner = spec.parentIndex < i ? made[spec.parentIndex] : nullptr;
            if (!owner)
                continue;
        }
        QTreeWidgetItem* item = NewItem(spec.text, spec.image, spec.selectedImage);
        // The node pointer is stored in integer form in kNodeRole, and GetItemData reads it back
        // from there.
        item->setData(0, kNodeRole, QVariant::fromValue(reinterpret_cast<quintptr>(spec.node)));
        if (spec.stateImage != 0)
            ApplyStateImage(item, spec.stateImage);
        // Off the tree an item's children join it without any report.
        if (owner)
            owner->addChild(item);
        else
            topItems.append(item);
        made[i] = item;
        handles[i] = HandleOf(item);
    }
    // The top items join after the parent's existing children in one insertion; only then do all
    // made handles, nested ones included, become live.
    parentItem->insertChildren(parentItem->childCount(), topItems);
    for (Handle handle : std::as_const(handles)) {
        if (handle != 0)
            m_LiveItems.insert(handle);
    }
    return handles;
}

// Children are handled last to first, each recursively, before the item itself, so OnDeleteItem
// sees descendants before their ancestor. A forgotten item that held the drop highlight clears it.
// No memory is freed here: the single delete in DeleteItem frees the whole subtree.
void CTreeCtrlEx::ForgetItem(QTreeWidgetItem* item)
{
    for (int i = item->childCount() - 1; i >= 0; --i)
        ForgetItem(item->child(i));
    const Handle handle = HandleOf(item);
    OnDeleteItem(handle);
    if (m_hDropHilite == handle)
        m_hDropHilite = 0;
    m_LiveItems.remove(handle);
}

void CTreeCtrlEx::DeleteItem(Handle item)
{
    if (!IsLiveItem(item))
        return;
    QTreeWidgetItem* p = ItemOf(item);
    ForgetItem(p);
    // Deleting the item takes it out of its parent and frees its children; their handles left the
    // live set just before.
    delete p;
}

void CTreeCtrlEx::DeleteAllItems()
{
    // The nodes behind the items may already be gone (a reload rebuilds
    // them): no selection change may be reported while the items go.
    const QSignalBlocker blocker(this);
    setCurrentItem(nullptr);
    // Top items are deleted from the last back, so each deletion leaves the indexes of the
    // remaining ones unchanged.
    while (topLevelItemCount() > 0)
        DeleteItem(HandleOf(topLevelItem(topLevelItemCount() - 1)));
}

void CTreeCtrlEx::SetItemData(Handle item, CCoinCollObject* node)
{
    if (IsLiveItem(item))
        ItemOf(item)->setData(0, kNodeRole, QVariant::fromValue(reinterpret_cast<quintptr>(node)));
}

CCoinCollObject* CTreeCtrlEx::GetItemData(Handle item) const
{
    if (!IsLiveItem(item))
        return nullptr;
    // The pointer comes back from its integer form; an item whose role holds nothing gives 0, so
    // null.
    return reinterpret_cast<CCoinCollObject*>(ItemOf(item)->data(0, kNodeRole).value<quintptr>());
}

void CTreeCtrlEx::SetItemImage(Handle item, int image, int selectedImage)
{
    if (!IsLiveItem(item))
        return;
    ItemOf(item)->setData(0, kImageRole, image);
    ItemOf(item)->setData(0, kSelImageRole, selectedImage);
    ApplyImage(ItemOf(item));
}

int CTreeCtrlEx::GetItemImage(Handle item) const
{
    return IsLiveItem(item) ? ItemOf(item)->data(0, kImageRole).toInt() : -1;
}

int CTreeCtrlEx::GetItemSelectedImage(Handle item) const
{
    return IsLiveItem(item) ? ItemOf(item)->data(0, kSelImageRole).toInt() : -1;
}

void CTreeCtrlEx::ApplyImage(QTreeWidgetItem* item) const
{
    const int image = item->data(0, kImageRole).toInt();
    const int selected = item->data(0, kSelImageRole).toInt();
    // Both indexes are packed into one key, the low 16 bits of each: image 3 with selected image 5
    // gives 0x00030005, and -1 fills its half with 0xFFFF.
    const quint32 key = (quint32(image) & 0xFFFFu) << 16 | (quint32(selected) & 0xFFFFu);
    auto it = m_ComposedIcons.constFind(key);
    if (it == m_ComposedIcons.constEnd()) {
        QIcon icon;
        // A scalable (SVG) icon lists no sizes: it is drawn at the tree's size.
        const auto addFrom = [&](const QIcon& from, QIcon::Mode mode) {
            QList<QSize> sizes = from.availableSizes();
            if (sizes.isEmpty())
                sizes = {iconSize(), iconSize() * 2};
            for (const QSize& size : sizes)
                icon.addPixmap(from.pixmap(size), mode);
        };
        // An out-of-range image leaves the icon empty, and the selected image is added only when
        // the normal one exists; the empty icon is cached under its key like any other.
        if (image >= 0 && image < m_Images.size()) {
            addFrom(m_Images[image], QIcon::Normal);
            if (selected >= 0 && selected < m_Images.size())
                addFrom(m_Images[selected], QIcon::Selected);
        }
        it = m_ComposedIcons.insert(key, icon);
    }
    // Items with the same pair of indexes share one cached QIcon.
    item->setIcon(0, *it);
}

void CTreeCtrlEx::SetImageList(const QList<QIcon>& images)
{
    m_Images = images;
    m_ComposedIcons.clear();
    // The cache built from the old images was cleared, so every live item gets its icon again from
    // its stored indexes.
    for (Handle h : m_LiveItems)
        ApplyImage(ItemOf(h));
}

void CTreeCtrlEx::SetItemText(Handle item, const QString& text)
{
    if (IsLiveItem(item))
        ItemOf(item)->setText(0, text);
}

QString CTreeCtrlEx::GetItemText(Handle item) const
{
    return IsLiveItem(item) ? ItemOf(item)->text(0) : QString();
}

bool CTreeCtrlEx::HasStateImages() const
{
    return !m_StateImages.isEmpty();
}

void CTreeCtrlEx::SetItemStateImage(Handle item, int stateImage)
{
    if (!IsLiveItem(item))
        return;
    ApplyStateImage(ItemOf(item), stateImage);
}

void CTreeCtrlEx::ApplyStateImage(QTreeWidgetItem* item, int stateImage) const
{
    // The index is stored even when the control has no state images, so GetItemStateImage answers
    // it later. Indexes 2 and 4 show checked, 3 partially checked and any other positive index
    // unchecked.
    item->setData(0, kStateImageRole, stateImage);
    // Drawn as the item's check box; index 0 shows none.
    if (stateImage <= 0 || m_StateImages.isEmpty())
        item->setData(0, Qt::CheckStateRole, QVariant());
    else
        item->setData(0, Qt::CheckStateRole,
                      stateImage == 2 || stateImage == 4 ? Qt::Checked
                      : stateImage == 3                  ? Qt::PartiallyChecked
                                                         : Qt::Unchecked);
}

int CTreeCtrlEx::GetItemStateImage(Handle item) const
{
    return IsLiveItem(item) ? ItemOf(item)->data(0, kStateImageRole).toInt() : 0;
}

void CTreeCtrlEx::SetItemHasChildren(Handle item, bool hasChildren)
{
    if (IsLiveItem(item))
        ItemOf(item)->setChildIndicatorPolicy(hasChildren ? QTreeWidgetItem::ShowIndicator
                                                          : QTreeWidgetItem::DontShowIndicatorWhenChildless);
}

bool CTreeCtrlEx::ItemHasChildren(Handle item) const
{
    if (!IsLiveItem(item))
        return false;
    const QTreeWidgetItem* p = ItemOf(item);
    // A branch whose children are not made yet still counts, through the indicator that
    // SetItemHasChildren set.
    return p->childCount() > 0 || p->childIndicatorPolicy() == QTreeWidgetItem::ShowIndicator;
}

ITreeControl::Handle CTreeCtrlEx::GetChildItem(Handle item) const
{
    // Item 0 gives the first root item, through ParentOrRoot; a dead handle gives 0.
    const QTreeWidgetItem* p = ParentOrRoot(item);
    return p && p->childCount() > 0 ? HandleOf(p->child(0)) : 0;
}

// The model remembers where it last found an item, so a walk by siblings
// does not search the whole parent at each step as indexOfChild does.
int CTreeCtrlEx::RowOf(QTreeWidgetItem* item) const
{
    return indexFromItem(item).row();
}

ITreeControl::Handle CTreeCtrlEx::GetNextSiblingItem(Handle item) const
{
    if (!IsLiveItem(item))
        return 0;
    QTreeWidgetItem* p = ItemOf(item);
    // A root item has no parent, so its siblings are found under the invisible root.
    const QTreeWidgetItem* parentItem = p->parent() ? p->parent() : invisibleRootItem();
    const int index = RowOf(p);
    // The last child answers 0.
    return index + 1 < parentItem->childCount() ? HandleOf(parentItem->child(index + 1)) : 0;
}

ITreeControl::Handle CTreeCtrlEx::GetPrevSiblingItem(Handle item) const
{
    if (!IsLiveItem(item))
        return 0;
    QTreeWidgetItem* p = ItemOf(item);
    const QTreeWidgetItem* parentItem = p->parent() ? p->parent() : invisibleRootItem();
    const int index = RowOf(p);
    return index > 0 ? HandleOf(parentItem->child(index - 1)) : 0;
}

ITreeControl::Handle CTreeCtrlEx::GetParentItem(Handle item) const
{
    // A root item's parent() is null, so its parent handle is 0.
    return IsLiveItem(item) ? HandleOf(ItemOf(item)->parent()) : 0;
}

ITreeControl::Handle CTreeCtrlEx::GetRootItem() const
{
    return topLevelItemCount() > 0 ? HandleOf(topLevelItem(0)) : 0;
}

ITreeControl::Handle CTreeCtrlEx::GetSelectedItem() const
{
    QTreeWidgetItem* current = currentItem();
    // A current item that is not live answers 0, the same as no current item.
    return current && IsLiveItem(HandleOf(current)) ? HandleOf(current) : 0;
}

void CTreeCtrlEx::SelectItem(Handle item)
{
    // Handle 0 clears the current item; a dead handle leaves the selection as it is.
    if (item == 0) {
        setCurrentItem(nullptr);
        return;
    }
    if (IsLiveItem(item))
        setCurrentItem(ItemOf(item));
}

void CTreeCtrlEx::Expand(Handle item)
{
    if (IsLiveItem(item))
        ItemOf(item)->setExpanded(true);
}

void CTreeCtrlEx::Collapse(Handle item)
{
    if (IsLiveItem(item))
        ItemOf(item)->setExpanded(false);
}

bool CTreeCtrlEx::IsExpanded(Handle item) const
{
    return IsLiveItem(item) && ItemOf(item)->isExpanded();
}

bool CTreeCtrlEx::EnsureVisible(Handle item)
{
    if (!IsLiveItem(item))
        return false;
    // Each ancestor is expanded so the item has a row before it is scrolled to; the answer is true
    // for any live item.
    for (QTreeWidgetItem* p = ItemOf(item)->parent(); p; p = p->parent())
        p->setExpanded(true);
    scrollToItem(ItemOf(item));
    return true;
}

int CTreeCtrlEx::GetCount() const
{
    // Counts live handles at every depth, not only root items.
    return int(m_LiveItems.size());
}

void CTreeCtrlEx::SortChildrenBy(Handle item, const std::function<int(Handle, Handle)>& compare)
{
    QTreeWidgetItem* parentItem = ParentOrRoot(item);
    // With fewer than two children there is nothing to order, and no comparison is installed.
    if (!parentItem || parentItem->childCount() < 2)
        return;
    auto& sorts = ActiveSorts();
    const auto* previous = sorts.value(this, nullptr);
    // The comparison is stored by address and lives only for this call. The previous one is put
    // back afterwards, so a sort started from inside a comparison leaves the outer one in place.
    sorts.insert(this, &compare);
    parentItem->sortChildren(0, Qt::AscendingOrder);
    if (previous)
        sorts.insert(this, previous);
    else
        sorts.remove(this);
}

void CTreeCtrlEx::SortChildren(Handle item)
{
    SortChildrenBy(item, [this](Handle a, Handle b) {
        // Text only, in the locale's collation.
        return QString::localeAwareCompare(GetItemText(a), GetItemText(b));
    });
}

void CTreeCtrlEx::SortFolderChildren(Handle item)
{
    SortChildrenBy(item, [this](Handle a, Handle b) {
        const CCoinCollObject* n1 = GetItemData(a);
        const CCoinCollObject* n2 = GetItemData(b);
        // When both items have nodes, the node's CompareTo decides; when either has none, the text
        // decides in the locale's collation.
        if (n1 && n2)
            return int(n1->CompareTo(n2));
        return QString::localeAwareCompare(GetItemText(a), GetItemText(b));
    });
}

ITreeControl::Handle CTreeCtrlEx::HitTest(const QPoint& viewportPos) const
{
    QTreeWidgetItem* item = itemAt(viewportPos);
    return item && IsLiveItem(HandleOf(item)) ? HandleOf(item) : 0;
}

bool CTreeCtrlEx::HitTestStateIcon(Handle item, const QPoint& viewportPos) const
{
    // Never a hit when the control has no state images or the item's state index is 0.
    if (!IsLiveItem(item) || !HasStateImages() || GetItemStateImage(item) == 0)
        return false;
    // The hit area is the left part of the item's row, up to one icon width plus 4 pixels from its
    // left edge: with 16-pixel icons, x below left + 20.
    const QRect rect = visualItemRect(ItemOf(item));
    // The check box is drawn first, before the icon.
    return rect.contains(viewportPos) && viewportPos.x() < rect.left() + iconSize().width() + 4;
}

void CTreeCtrlEx::SelectDropTarget(Handle item)
{
    // The old highlight's background is cleared only while its item lives; ForgetItem has already
    // reset a deleted one to 0.
    if (IsLiveItem(m_hDropHilite))
        ItemOf(m_hDropHilite)->setData(0, Qt::BackgroundRole, QVariant());
    m_hDropHilite = 0;
    if (!IsLiveItem(item))
        return;
    m_hDropHilite = item;
    // The palette's highlight colour at alpha 90 of 255 becomes the item's background, distinct
    // from how the selection is drawn.
    QColor colour = palette().color(QPalette::Highlight);
    colour.setAlpha(90);
    ItemOf(item)->setData(0, Qt::BackgroundRole, QBrush(colour));
}
