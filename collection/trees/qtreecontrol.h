// The tree control every folder tree is built on: a QTreeWidget that speaks
// ITreeControl, so the node model inserts and walks items through handles the
// same way with or without a window. A handle is the QTreeWidgetItem pointer;
// 0 is "no item" and, as a parent, the invisible root.
#pragma once

#include "collection/model/treeitem.h"

#include <QHash>
#include <QIcon>
#include <QList>
#include <QSet>
#include <QTreeWidget>
#include <functional>

class CTreeCtrlEx : public QTreeWidget, public ITreeControl
{
public:
    // Item data roles beside the text.
    enum Role : int {
        kNodeRole = Qt::UserRole + 1,      // CCoinCollObject* as quintptr
        kImageRole = Qt::UserRole + 2,     // normal image index (-1 none)
        kSelImageRole = Qt::UserRole + 3,  // selected image index (-1 none)
        kStateImageRole = Qt::UserRole + 4 // check-mark state index (0-4)
    };

    explicit CTreeCtrlEx(QWidget* parent = nullptr);
    ~CTreeCtrlEx() override;

    static QTreeWidgetItem* ItemOf(Handle item) { return reinterpret_cast<QTreeWidgetItem*>(item); }
    static Handle HandleOf(const QTreeWidgetItem* item) { return reinterpret_cast<Handle>(item); }

    // ---- ITreeControl
    Handle InsertItem(Handle parent, Handle insertAfter, const QString& text, int image) override;
    // Builds the whole batch off the tree, then adds it under parent in one
    // insertion: the model reports one row insert, and no item changes.
    QList<Handle> InsertItems(Handle parent, const QList<TreeItemSpec>& items) override;
    void DeleteItem(Handle item) override;
    void SetItemData(Handle item, CCoinCollObject* node) override;
    CCoinCollObject* GetItemData(Handle item) const override;
    void SetItemImage(Handle item, int image, int selectedImage) override;
    void SetItemText(Handle item, const QString& text) override;
    QString GetItemText(Handle item) const override;
    bool HasStateImages() const override;
    void SetItemStateImage(Handle item, int stateImage) override;
    void SetItemHasChildren(Handle item, bool hasChildren) override;
    Handle GetChildItem(Handle item) const override;
    Handle GetNextSiblingItem(Handle item) const override;
    Handle GetParentItem(Handle item) const override;
    void SelectItem(Handle item) override;
    void Expand(Handle item) override;
    bool EnsureVisible(Handle item) override;
    void SortChildren(Handle item) override;
    void SortFolderChildren(Handle item) override;

    // ---- the rest of the tree control the folder trees use
    Handle GetRootItem() const;
    Handle GetPrevSiblingItem(Handle item) const;
    Handle GetSelectedItem() const;
    // Whether the item is marked as having children (child items, or the
    // children button shown before they exist).
    bool ItemHasChildren(Handle item) const;
    bool IsExpanded(Handle item) const;
    void Collapse(Handle item);
    void DeleteAllItems();
    int GetItemStateImage(Handle item) const;
    int GetItemImage(Handle item) const;
    int GetItemSelectedImage(Handle item) const;
    int GetCount() const;

    // The item at a point of the viewport; 0 when the point is on no item.
    Handle HitTest(const QPoint& viewportPos) const;
    // Whether the point lies on the item's check-mark area (left of its icon).
    bool HitTestStateIcon(Handle item, const QPoint& viewportPos) const;

    // The drop-target highlight: one item at a time, drawn as a highlight
    // distinct from the selection. 0 removes it.
    void SelectDropTarget(Handle item);
    Handle GetDropHilightItem() const { return m_hDropHilite; }

    // The images items refer to by index.
    void SetImageList(const QList<QIcon>& images);
    const QList<QIcon>& GetImageList() const { return m_Images; }
    // State images (check marks); empty means the control shows none.
    void SetStateImageList(const QList<QIcon>& images) { m_StateImages = images; }

    // Sorts the item's children (0: the root items) by a comparison of their
    // items; stable, and expanded branches stay expanded.
    void SortChildrenBy(Handle item, const std::function<int(Handle, Handle)>& compare);

protected:
    // Called just before an item is deleted (with all its descendants first).
    virtual void OnDeleteItem(Handle item) {}

    // Whether the handle is an item of this control that still exists.
    bool IsLiveItem(Handle item) const;

private:
    QTreeWidgetItem* ParentOrRoot(Handle parent) const;
    int RowOf(QTreeWidgetItem* item) const;
    // An item not yet in the tree with its text and images set.
    QTreeWidgetItem* NewItem(const QString& text, int image, int selectedImage) const;
    void ApplyStateImage(QTreeWidgetItem* item, int stateImage) const;
    void ApplyImage(QTreeWidgetItem* item) const;
    void ForgetItem(QTreeWidgetItem* item);

    QList<QIcon> m_Images;
    // Icons made from m_Images, keyed by (image << 16 | selected image): items share them.
    mutable QHash<quint32, QIcon> m_ComposedIcons;
    QList<QIcon> m_StateImages;
    // Every handle given out and not deleted: a node may keep the handle of
    // an item that is gone, and such a handle must do nothing.
    QSet<Handle> m_LiveItems;
    Handle m_hDropHilite = 0;
};
