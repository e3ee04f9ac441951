// What a node needs from the tree control that shows it. The folder trees
// implement ITreeControl; nodes hold a CTreeItemRef (tree + item handle) and
// build their items through it, so the node model runs without a window.
#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

class CCoinCollObject;

// One item of a batch insert: what it shows and carries, and its parent.
struct TreeItemSpec
{
    QString text;
    CCoinCollObject* node = nullptr;
    int image = -1;
    int selectedImage = -1;
    int stateImage = 0;
    // An earlier entry of the same batch, or -1 for the batch's parent.
    int parentIndex = -1;
};

class ITreeControl
{
public:
    // An item of the control; 0 is "no item" (and, as a parent, the root).
    using Handle = quintptr;
    // Insert positions besides a sibling handle.
    static constexpr Handle kFirst = ~Handle(0);
    static constexpr Handle kLast = ~Handle(0) - 1;

    virtual ~ITreeControl() = default;

    // Inserts a child of parent (0: a root item) at insertAfter (kFirst,
    // kLast or a sibling). image -1 leaves the images unset; otherwise it is
    // both the normal and the selected image. Answers the new item.
    virtual Handle InsertItem(Handle parent, Handle insertAfter, const QString& text, int image) = 0;
    virtual void DeleteItem(Handle item) = 0;
    // Inserts the items, in order, after the existing children of their
    // parents, each with its text, node and images (a state image only when
    // not 0). Answers their handles in the same order; 0 for an item whose
    // parent was not inserted. A control may insert a batch in one step.
    virtual QList<Handle> InsertItems(Handle parent, const QList<TreeItemSpec>& items)
    {
        QList<Handle> handles(items.size(), 0);
        for (qsizetype i = 0; i < items.size(); ++i) {
            const TreeItemSpec& spec = items[i];
            const bool bOwnParent = spec.parentIndex >= 0 && spec.parentIndex < i;
            if (spec.parentIndex >= 0 && (!bOwnParent || handles[spec.parentIndex] == 0))
                continue;
            const Handle hParent = bOwnParent ? handles[spec.parentIndex] : parent;
            const Handle item = InsertItem(hParent, kLast, spec.text, spec.image);
            if (item == 0)
                continue;
            SetItemData(item, spec.node);
            SetItemImage(item, spec.image, spec.selectedImage);
            if (spec.stateImage != 0)
                SetItemStateImage(item, spec.stateImage);
            handles[i] = item;
        }
        return handles;
    }

    virtual void SetItemData(Handle item, CCoinCollObject* node) = 0;
    virtual CCoinCollObject* GetItemData(Handle item) const = 0;
    virtual void SetItemImage(Handle item, int image, int selectedImage) = 0;
    virtual void SetItemText(Handle item, const QString& text) = 0;
    virtual QString GetItemText(Handle item) const = 0;
    // Whether the control shows check boxes (has a state image list).
    virtual bool HasStateImages() const = 0;
    virtual void SetItemStateImage(Handle item, int stateImage) = 0;
    // Whether the item shows the children button before its children exist.
    virtual void SetItemHasChildren(Handle item, bool hasChildren) = 0;

    virtual Handle GetChildItem(Handle item) const = 0;
    virtual Handle GetNextSiblingItem(Handle item) const = 0;
    virtual Handle GetParentItem(Handle item) const = 0;

    virtual void SelectItem(Handle item) = 0;
    virtual void Expand(Handle item) = 0;
    virtual bool EnsureVisible(Handle item) = 0;
    // The control's own sort: the children by their text.
    virtual void SortChildren(Handle item) = 0;
    // The folder tree's sort: siblings ordered by their nodes' CompareTo
    // (0: the root items).
    virtual void SortFolderChildren(Handle item) = 0;

    // Called for every type item a catalogue node inserts; a tree that was
    // told to look for that type id remembers the item (the type pickers).
    virtual void OnTypeItemInserted(qint32 typeId, Handle item) {}
};

// A light handle on one item of a tree control: the control and the item.
class CTreeItemRef
{
public:
    using Handle = ITreeControl::Handle;

    CTreeItemRef() = default;
    CTreeItemRef(ITreeControl* pTree, Handle hItem) : m_pTree(pTree), m_hItem(hItem) {}

    bool Set(ITreeControl* pTree, Handle hItem)
    {
        m_pTree = pTree;
        m_hItem = hItem;
        return true;
    }
    ITreeControl* GetTreeCtrl() const { return m_pTree; }
    Handle GetHandle() const { return m_hItem; }
    // No control, or no item: a ref with a control and handle 0 stands for
    // the control's root (its children are the root items).
    bool IsNull() const { return m_pTree == nullptr || m_hItem == 0; }
    bool HasTree() const { return m_pTree != nullptr; }

    CTreeItemRef InsertChild(const QString& text, int image, Handle insertAfter) const
    {
        if (!m_pTree)
            return {};
        return {m_pTree, m_pTree->InsertItem(m_hItem, insertAfter, text, image)};
    }
    CTreeItemRef InsertChildFirst(const QString& text, int image = -1) const
    {
        return InsertChild(text, image, ITreeControl::kFirst);
    }
    CTreeItemRef InsertChildLast(const QString& text, int image = -1) const
    {
        return InsertChild(text, image, ITreeControl::kLast);
    }
    CTreeItemRef InsertChildAfter(const QString& text, Handle after, int image = -1) const
    {
        return InsertChild(text, image, after);
    }

    // The operations below do nothing on a null ref.
    void SetData(CCoinCollObject* pNode) const
    {
        if (!IsNull())
            m_pTree->SetItemData(m_hItem, pNode);
    }
    CCoinCollObject* GetData() const { return IsNull() ? nullptr : m_pTree->GetItemData(m_hItem); }
    void SetImage(int image, int selectedImage) const
    {
        if (!IsNull())
            m_pTree->SetItemImage(m_hItem, image, selectedImage);
    }
    void SetStateImage(int stateImage) const
    {
        if (!IsNull())
            m_pTree->SetItemStateImage(m_hItem, stateImage);
    }
    void SetText(const QString& text) const
    {
        if (!IsNull())
            m_pTree->SetItemText(m_hItem, text);
    }
    QString GetText() const { return IsNull() ? QString() : m_pTree->GetItemText(m_hItem); }
    void SetHasChildren(bool hasChildren) const
    {
        if (!IsNull())
            m_pTree->SetItemHasChildren(m_hItem, hasChildren);
    }
    bool HasChildren() const { return m_pTree != nullptr && m_pTree->GetChildItem(m_hItem) != 0; }
    void Select() const
    {
        if (!IsNull())
            m_pTree->SelectItem(m_hItem);
    }
    void Expand() const
    {
        if (!IsNull())
            m_pTree->Expand(m_hItem);
    }
    void Delete() const
    {
        if (!IsNull())
            m_pTree->DeleteItem(m_hItem);
    }
    bool EnsureVisible() const { return !IsNull() && m_pTree->EnsureVisible(m_hItem); }
    // Sorts the children by their text (a root ref sorts the root items).
    void SortChildren() const
    {
        if (m_pTree)
            m_pTree->SortChildren(m_hItem);
    }
    void SortFolderChildren() const
    {
        if (m_pTree)
            m_pTree->SortFolderChildren(m_hItem);
    }

    bool operator==(const CTreeItemRef& other) const = default;

private:
    ITreeControl* m_pTree = nullptr;
    Handle m_hItem = 0;
};
