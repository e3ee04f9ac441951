/*
 * Implements the shared folder-tree base, in which every item carries the node it shows and
 * commands act on a context node. A right-click stores the item and node through SetContextItem;
 * commands read them through GetContextObject, which falls back to the selection, and most
 * commands clear them when they finish. OnDeleteItem also clears them, so neither can outlive its
 * item. Collection branches are read on demand, so every finder fills the branches it needs before
 * walking. Sorting keeps the trash can last and does nothing while m_bFilled is false. Check marks
 * live in the item's state-image index and are carried up to the ancestors.
 */
#include "collection/trees/foldertree.h"

#include "collection/lists/coinlistview.h"
#include "collection/lists/mdlistview.h"
#include "collection/model/catalognodes.h"
#include "collection/model/collection.h"
#include "collection/model/collectionmgr.h"
#include "collection/model/collectionmodels.h"
#include "collection/model/folderdocument.h"
#include "collection/model/foldernotes.h"
#include "collection/model/folderroutines.h"
#include "collection/trees/treewalks.h"
#include "data/context/appcontext.h"
#include "data/file/collectionfile.h"
#include "data/session/appinterfaces.h"
#include "data/session/document.h"
#include "data/session/guarded.h"
#include "data/statements/catalogstatements.h"
#include "platform/dao/daoexception.h"
#include "platform/ui/waitcursor.h"
#include "res/commands.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <exception>

namespace {

bool IsTrashCan(const CCoinCollObject* pNode)
{
    // A null node or a node that is not a collection yields a null cast here, so neither counts as
    // the trash can.
    const auto* pCollection = dynamic_cast<const CCollection*>(pNode);
    return pCollection && pCollection->IsTrashCan();
}

} // namespace

COVFolderTree::COVFolderTree(CAppContext& context, QWidget* parent) : CTreeCtrlEx(parent), m_context(context)
{
}

COVFolderTree::~COVFolderTree() = default;

bool COVFolderTree::HasNoteSheet() const
{
    return CCollectionModels::Of(m_context).NoteSheet() != nullptr;
}

bool COVFolderTree::OpenNoteSheet(CCoinCollObject* pNode)
{
    IFolderNoteSheet* pSheet = CCollectionModels::Of(m_context).NoteSheet();
    if (!pSheet)
        return false;
    return ReportFailures(m_context.File(), false, [&] { return pSheet->OpenForNewNotes(pNode, this); });
}

void COVFolderTree::AddNotes()
{
    // Passes the stored context node as it stands, not the selected node that GetContextObject
    // falls back to, so this can be null when nothing was right-clicked.
    OpenNoteSheet(m_pContextNode);
}

bool COVFolderTree::OnCommand(unsigned id)
{
    if (id == cmd::ID_ADD_NOTES_TO_FOLDER) {
        AddNotes();
        return true;
    }
    return false;
}

// ---- context node

CCoinCollObject* COVFolderTree::GetContextObject(Handle* pOutItem) const
{
    // The stored context node counts only while its item is still live; a stale handle falls
    // through to the selection instead.
    if (m_pContextNode && IsLiveItem(m_hContextItem)) {
        if (pOutItem)
            *pOutItem = m_hContextItem;
        return m_pContextNode;
    }
    const Handle selected = GetSelectedItem();
    CCoinCollObject* pNode = selected ? GetItemData(selected) : nullptr;
    // A selected item that carries no node is reported as item 0, so callers never get a handle
    // paired with a null node.
    if (pOutItem)
        *pOutItem = pNode ? selected : 0;
    return pNode;
}

void COVFolderTree::SetContextItem(Handle item)
{
    // Both members are cleared together when the item is dead or carries no node, so they are
    // either both set or both empty.
    m_hContextItem = IsLiveItem(item) ? item : 0;
    m_pContextNode = m_hContextItem ? GetItemData(m_hContextItem) : nullptr;
    if (!m_pContextNode)
        m_hContextItem = 0;
}

void COVFolderTree::ResetContextItem()
{
    m_pContextNode = nullptr;
    m_hContextItem = 0;
}

void COVFolderTree::OutputReport(CCoinCollObject* pNode)
{
    CCollectionModels::Of(m_context).OutputReportUsing(pNode);
    // Forgetting the context here makes the next command act on the selection again.
    ResetContextItem();
}

void COVFolderTree::PrintLabels(CCoinCollObject* pNode)
{
    CCollectionModels::Of(m_context).PrintLabelsUsing(pNode);
    ResetContextItem();
}

void COVFolderTree::OutputFileCards(CCoinCollObject* pNode)
{
    CCollectionModels::Of(m_context).OutputFileCardsUsing(pNode);
    ResetContextItem();
}

bool COVFolderTree::IsContextType() const
{
    return dynamic_cast<CType*>(GetContextObject()) != nullptr;
}

bool COVFolderTree::IsContextValueTable() const
{
    const CCoinCollObject* pNode = GetContextObject();
    return pNode && pNode->IsValueTable();
}

void COVFolderTree::OnDeleteItem(Handle item)
{
    // Keeps the context item and the select reference from pointing at an item that is being
    // deleted.
    if (item == m_hContextItem)
        ResetContextItem();
    if (m_pSelectItemRef && m_pSelectItemRef->GetTreeCtrl() == this && m_pSelectItemRef->GetHandle() == item)
        m_pSelectItemRef = nullptr;
}

// ---- deleting

bool COVFolderTree::DeleteContextItem()
{
    CWaitCursor wait;
    Handle item = 0;
    CCoinCollObject* pNode = GetContextObject(&item);
    // The trash can is refused before the user is even asked to confirm.
    if (!pNode || IsTrashCan(pNode))
        return false;
    if (!m_context.ReferenceLists().ConfirmDelete(pNode->GetCaption()))
        return false;

    IFolderDocument* pFolders = CCollectionModels::Of(m_context).FolderDocument();
    CCoinCollObject* pShown = pFolders ? pFolders->GetCurrentObject() : nullptr;
    // Records whether the node being deleted is the one the folder document is showing, which
    // decides whether the notes list may move its notes.
    const bool bShown = pShown == pNode;
    CDocument* pDoc = m_context.Document();
    auto* pList = pDoc ? dynamic_cast<CMDListView*>(pDoc->GetActiveListView()) : nullptr;
    // The folder's notes go first, beside the window: cancelled or failed,
    // the node, its notes and the list showing them stay as they were. The
    // notes list moves those of the collection or type it shows.
    auto* pNotesList = bShown ? dynamic_cast<CCoinListView*>(pList) : nullptr;
    // Country and denomination notes are trashed through foldernotes whether or not they are
    // shown. Collections and types move notes only when the notes list shows them.
    const bool bCatalogFolder = dynamic_cast<CCountry*>(pNode) || dynamic_cast<CDenomination*>(pNode);
    // Starts true, so a collection or type that no list shows goes straight to removal without
    // moving any notes first.
    bool bNotesGone = true;
    if (bCatalogFolder)
        bNotesGone = foldernotes::TrashFolderNotes(m_context, *pNode) == writeworker::Ending::Done;
    else if (pNotesList)
        bNotesGone = pNotesList->TrashNodeItems(pNode);
    if (!bNotesGone) {
        ResetContextItem();
        return false;
    }
    // The folder document drops its current object when that object is the deleted node or lies
    // below it.
    if (pShown && (bShown || pShown->IsDescendantOf(pNode)))
        pFolders->SetCurrentObject(nullptr);

    // The manager and the application must not keep a node that goes now.
    if (CCollectionMgr* pMgr = CCollectionModels::Of(m_context).Manager()) {
        CCoinCollObject* pCurrent = pMgr->GetCurrentNode();
        if (pCurrent && (pCurrent == pNode || pCurrent->IsDescendantOf(pNode)))
            pMgr->SetCurrentNode(nullptr);
    }
    CCoinCollObject* pAppNode = CCollectionModels::Of(m_context).CurrentNode();
    if (pAppNode && (pAppNode == pNode || pAppNode->IsDescendantOf(pNode)))
        CCollectionModels::Of(m_context).SetCurrentNode(nullptr);

    // The notes moved above are not looked for again.
    RemoveNodeItem(item, bCatalogFolder || (pNotesList && dynamic_cast<CType*>(pNode)));

    // The list is repainted because its rows may have moved to the trash.
    if (pList)
        pList->viewport()->repaint();
    viewport()->repaint();
    ResetContextItem();
    return true;
}

void COVFolderTree::RemoveNodeItem(Handle item, bool notesGone)
{
    if (!IsLiveItem(item))
        return;
    CCoinCollObject* pNode = GetItemData(item);
    if (!pNode)
        return;
    if (IFolderDocument* pFolders = CCollectionModels::Of(m_context).FolderDocument())
        pFolders->ForgetObject(pNode);

    if (dynamic_cast<CType*>(pNode) || dynamic_cast<CDenomination*>(pNode)) {
        // Whether the item is alone must be read before DeleteItem, because after deletion the
        // siblings can no longer be checked.
        const bool bAlone = GetNextSiblingItem(item) == 0 && GetPrevSiblingItem(item) == 0;
        const Handle parent = GetParentItem(item);
        // The node goes with its record; a denomination takes its own item.
        SetItemData(item, nullptr);
        if (auto* pDenomination = dynamic_cast<CDenomination*>(pNode); pDenomination && notesGone)
            pDenomination->RemoveNode();
        else
            pNode->DeleteNode();
        DeleteItem(item);
        // A type's or denomination's notes that went were all its emptied
        // parent's.
        if (bAlone)
            RemoveNodeItem(parent, notesGone);
        return;
    }
    if (dynamic_cast<CCountry*>(pNode) || pNode->IsValueTable()) {
        // Unlike a type or denomination, the country's item goes before its node.
        DeleteItem(item);
        if (auto* pCountry = dynamic_cast<CCountry*>(pNode); pCountry && notesGone)
            pCountry->RemoveNode();
        else
            pNode->DeleteNode();
        return;
    }
    if (auto* pCollection = dynamic_cast<CCollection*>(pNode)) {
        // The trash can's item is never removed here.
        if (pCollection->IsTrashCan())
            return;
        // The row goes first: when the database refuses, the item stays.
        if (pCollection->DeleteNode())
            DeleteItem(item);
    }
}

// ---- selected node

CCoinCollObject* COVFolderTree::GetSelectedType() const
{
    CCoinCollObject* pNode = GetItemData(GetSelectedItem());
    return dynamic_cast<CType*>(pNode) ? pNode : nullptr;
}

void COVFolderTree::GetSelectedTypeOrCountry(qint32* pTypeId, QString* pCountry) const
{
    // The type id is zeroed up front, while the country string is left untouched unless a country
    // is selected.
    if (pTypeId)
        *pTypeId = 0;
    CCoinCollObject* pNode = GetItemData(GetSelectedItem());
    if (dynamic_cast<CType*>(pNode)) {
        if (pTypeId)
            *pTypeId = pNode->GetID();
    } else if (dynamic_cast<CCountry*>(pNode)) {
        if (pCountry)
            *pCountry = pNode->GetCaption();
    }
}

// ---- branches read on demand

void COVFolderTree::EnsureBranchFilled(Handle item) const
{
    auto* pCollection = dynamic_cast<CCollection*>(GetItemData(item));
    // Skips items that are not collections, branches already read, and collections whose own tree
    // item belongs to another control.
    if (!pCollection || pCollection->IsBranchFilled() || pCollection->GetTreeItem().GetTreeCtrl() != this)
        return;
    CWaitCursor wait;
    pCollection->EnsureBranchFilled();
    // An imported file brings denominations that have no sort key yet.
    if (m_context.ImportResult() == 1) {
        if (const Handle first = GetChildItem(item))
            treewalk::SetDenominationTypeIds(*const_cast<COVFolderTree*>(this), first);
    }
    // The countries come in the order they were read; whichever road reads
    // the branch (the user's expander, a search, the program going to a
    // note), it shows them sorted.
    const_cast<COVFolderTree*>(this)->SortFolderChildren(item);
}

void COVFolderTree::EnsureAllBranchesFilled() const
{
    for (Handle h = GetRootItem(); h; h = GetNextSiblingItem(h))
        EnsureBranchFilled(h);
}

// ---- finding items

ITreeControl::Handle COVFolderTree::FindTypeItem(qint32 collectionId, qint32 typeId) const
{
    // Only the matching collection's branch is read. The second walk then searches the whole tree
    // in preorder.
    for (Handle h = GetRootItem(); h; h = GetNextSiblingItem(h)) {
        const auto* pCollection = dynamic_cast<const CCollection*>(GetItemData(h));
        if (pCollection && pCollection->GetID() == collectionId)
            EnsureBranchFilled(h);
    }
    for (Handle h = GetRootItem(); h; h = GetNextItemPreorder(h)) {
        CCoinCollObject* pNode = GetItemData(h);
        if (!dynamic_cast<CType*>(pNode) || pNode->GetID() != typeId)
            continue;
        // The same type id can appear under several collections, so a match also needs the owning
        // collection's id.
        CCoinCollObject* pTop = pNode->GetCollection();
        if (dynamic_cast<CCollection*>(pTop) && pTop->GetID() == collectionId)
            return h;
    }
    return 0;
}

ITreeControl::Handle COVFolderTree::FindTypeItemById(qint32 typeId, bool bLoadTables)
{
    CWaitCursor wait;
    if (bLoadTables)
        EnsureAllBranchesFilled();
    setUpdatesEnabled(false);
    // While m_bFilled is false, any SortFolderChildren call returns at once; it is restored before
    // any sorting here.
    m_bFilled = false;
    Handle found = 0;
    for (Handle h = GetRootItem(); h && !found; h = GetNextItemPreorder(h)) {
        CCoinCollObject* pNode = GetItemData(h);
        if (dynamic_cast<CType*>(pNode) && pNode->GetID() == typeId)
            found = h;
    }
    m_bFilled = true;
    if (!found) {
        // With no match, only the root items are sorted before the view is repainted.
        SortFolderChildren(0);
        viewport()->repaint();
    }
    setUpdatesEnabled(true);
    return found;
}

ITreeControl::Handle COVFolderTree::FindItemByIdFrom(qint32 id, Handle start) const
{
    EnsureAllBranchesFilled();
    // A start of 0 means the first root. The walk runs past the start item's subtree to the end of
    // the tree.
    for (Handle h = start ? start : GetRootItem(); h; h = GetNextItemPreorder(h)) {
        const CCoinCollObject* pNode = GetItemData(h);
        if (pNode && pNode->GetID() == id)
            return h;
    }
    return 0;
}

ITreeControl::Handle COVFolderTree::FindItemByText(const QString& text, Handle start) const
{
    EnsureAllBranchesFilled();
    return treewalk::FindTreeItemByText(*this, start, text);
}

ITreeControl::Handle COVFolderTree::FindChildByName(Handle item, const QString& text) const
{
    EnsureBranchFilled(item);
    for (Handle h = GetChildItem(item); h; h = GetNextItemPreorder(h)) {
        const CCoinCollObject* pNode = GetItemData(h);
        if (pNode && QString::compare(pNode->GetLabel(), text, Qt::CaseInsensitive) == 0)
            return h;
    }
    return 0;
}

// ---- navigation

ITreeControl::Handle COVFolderTree::GetNextItemPreorder(Handle item) const
{
    // A dead handle ends the walk by returning 0.
    if (!IsLiveItem(item))
        return 0;
    // An unread branch shows its expander without child items.
    if (const Handle child = GetChildItem(item))
        return child;
    // Climbs until some ancestor has a next sibling. Example: the last child of the last child of
    // a root leads to the next root.
    for (Handle h = item; h; h = GetParentItem(h)) {
        if (const Handle next = GetNextSiblingItem(h))
            return next;
    }
    return 0;
}

int COVFolderTree::GetItemDepth(Handle item) const
{
    // Root items have depth 0; each parent above an item adds one.
    int depth = 0;
    for (Handle h = GetParentItem(item); h; h = GetParentItem(h))
        ++depth;
    return depth;
}

void COVFolderTree::DeleteChildren(Handle item)
{
    if (!IsLiveItem(item))
        return;
    // The first child is read again after each deletion, because removing an item shifts its
    // siblings forward.
    while (const Handle child = GetChildItem(item))
        DeleteItem(child);
}

void COVFolderTree::CollapseChildren(Handle item)
{
    for (Handle h = GetChildItem(item); h; h = GetNextSiblingItem(h))
        Collapse(h);
}

// ---- sorting

int COVFolderTree::CompareFolderItems(const CCoinCollObject* pNode1, const CCoinCollObject* pNode2, qintptr)
{
    // The trash can sorts after everything, and two trash cans compare equal.
    if (IsTrashCan(pNode1))
        return IsTrashCan(pNode2) ? 0 : 1;
    if (IsTrashCan(pNode2))
        return -1;
    // Among the other items, nodeless items sort after items with nodes. Example: [trash, null, A]
    // orders as A, null, trash.
    if (!pNode1 || !pNode2)
        return pNode1 ? -1 : (pNode2 ? 1 : 0);
    return int(pNode1->CompareTo(pNode2));
}

void COVFolderTree::SortFolderChildren(Handle item)
{
    // Sorting is held off while m_bFilled is false.
    if (!m_bFilled)
        return;
    SortChildrenBy(
        item, [this](Handle a, Handle b) { return CompareFolderItems(GetItemData(a), GetItemData(b), 0); });
}

// ---- expanded types

void COVFolderTree::GetExpandedTypes(QList<quint32>& typeIds, QList<quint32>& collectionIds) const
{
    CCollectionMgr* pMgr = CCollectionModels::Of(m_context).Manager();
    // Nothing is gathered unless the manager exists and has a current collection.
    if (!pMgr || !pMgr->GetCurrentCollection())
        return;
    for (Handle h = GetRootItem(); h; h = GetNextItemPreorder(h)) {
        CCoinCollObject* pNode = GetItemData(h);
        if (!dynamic_cast<CType*>(pNode))
            continue;
        bool bOpen = true;
        // A type is listed only when every ancestor is expanded; whether the type item itself is
        // expanded does not matter.
        for (Handle p = GetParentItem(h); p && bOpen; p = GetParentItem(p))
            bOpen = IsExpanded(p);
        if (!bOpen)
            continue;
        CCoinCollObject* pTop = pNode->GetCollection();
        typeIds.append(quint32(pNode->GetID()));
        // A type without a collection records 0 as its collection id.
        collectionIds.append(pTop ? quint32(pTop->GetID()) : 0u);
    }
}

void COVFolderTree::SaveExpandedTypes()
{
    QList<quint32> typeIds;
    QList<quint32> collectionIds;
    GetExpandedTypes(typeIds, collectionIds);
    // Nothing is saved without an open database.
    if (m_context.Database())
        m_context.Statements().SaveTypesToExpand(typeIds, collectionIds);
}

void COVFolderTree::RestoreExpandedTypes(const QList<quint32>& typeIds, const QList<quint32>& collectionIds)
{
    // The lists are paired by index, and entries beyond the shorter list are ignored.
    const qsizetype count = std::min(typeIds.size(), collectionIds.size());
    for (qsizetype i = 0; i < count; ++i) {
        // FindTypeItem reads the collection's branch first, so unread branches are filled here.
        const Handle item = FindTypeItem(qint32(collectionIds[i]), qint32(typeIds[i]));
        if (!item)
            continue;
        // Only the ancestors are expanded, which leaves the type item visible but closed.
        for (Handle p = GetParentItem(item); p; p = GetParentItem(p))
            Expand(p);
    }
}

void COVFolderTree::MarkExpandedItems()
{
    treewalk::MarkExpandedItems(*this);
}

void COVFolderTree::ExpandMarkedItems()
{
    treewalk::ExpandMarkedItems(*this);
}

// ---- check marks

namespace {

bool IsMarked(int state)
{
    // Both checked states and kUncheckedWithChecked count as marked; kNoMark and kUnchecked do
    // not.
    return state != COVFolderTree::kNoMark && state != COVFolderTree::kUnchecked;
}

} // namespace

bool COVFolderTree::SetCheck(Handle item, int mode)
{
    if (!IsLiveItem(item))
        return false;
    const int s = GetItemStateImage(item);
    int next = s;
    switch (mode) {
    case kCheck:
        if (s == kChecked || s == kCheckedWithChecked)
            return true;
        // Checking keeps the "with checked" part. kUncheckedWithChecked becomes
        // kCheckedWithChecked, and kNoMark stays unchanged.
        next = s == kUnchecked ? kChecked : s == kUncheckedWithChecked ? kCheckedWithChecked : s;
        break;
    case kUncheck:
        if (s == kUnchecked || s == kUncheckedWithChecked)
            return true;
        next = s == kChecked ? kUnchecked : s == kCheckedWithChecked ? kUncheckedWithChecked : s;
        break;
    case kToggle:
        next = s == kUnchecked              ? kChecked
               : s == kChecked              ? kUnchecked
               : s == kUncheckedWithChecked ? kCheckedWithChecked
               : s == kCheckedWithChecked   ? kUncheckedWithChecked
                                            : s;
        break;
    case kRecompute: {
        bool bChildMarked = false;
        // Recompute looks only at direct children and changes only the "with checked" part of the
        // item's own state.
        for (Handle c = GetChildItem(item); c && !bChildMarked; c = GetNextSiblingItem(c))
            bChildMarked = IsMarked(GetItemStateImage(c));
        if (bChildMarked)
            next = s == kChecked ? kCheckedWithChecked : s == kUnchecked ? kUncheckedWithChecked : s;
        else
            next = s == kCheckedWithChecked ? kChecked : s == kUncheckedWithChecked ? kUnchecked : s;
        break;
    }
    default:
        break;
    }
    // The state is written even when it is unchanged, for example for a kNoMark item.
    SetItemStateImage(item, next);

    // Every plain ancestor gains the "with checked" part. Example: checking a type under an
    // unchecked denomination and an unchecked country turns both into kUncheckedWithChecked.
    if (next == kChecked || next == kUncheckedWithChecked || next == kCheckedWithChecked) {
        for (Handle p = GetParentItem(item); p; p = GetParentItem(p)) {
            const int ps = GetItemStateImage(p);
            if (ps == kUnchecked)
                SetItemStateImage(p, kUncheckedWithChecked);
            else if (ps == kChecked)
                SetItemStateImage(p, kCheckedWithChecked);
        }
    } else if (next == kUnchecked) {
        // Climbs until some ancestor still has a marked child. That ancestor stays marked, so
        // everything above it is left alone.
        for (Handle p = GetParentItem(item); p; p = GetParentItem(p)) {
            bool bStillMarked = false;
            for (Handle c = GetChildItem(p); c && !bStillMarked; c = GetNextSiblingItem(c))
                bStillMarked = IsMarked(GetItemStateImage(c));
            if (bStillMarked)
                break;
            const int ps = GetItemStateImage(p);
            if (ps == kUncheckedWithChecked)
                SetItemStateImage(p, kUnchecked);
            else if (ps == kCheckedWithChecked)
                SetItemStateImage(p, kChecked);
        }
    }
    return true;
}

void COVFolderTree::mousePressEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    const Handle item = HitTest(pos);
    // Only a left click on the state icon toggles the mark; every other click goes to the base
    // control.
    if (event->button() == Qt::LeftButton && item && HitTestStateIcon(item, pos)) {
        SetCheck(item, kToggle);
        event->accept();
        return;
    }
    CTreeCtrlEx::mousePressEvent(event);
}

void COVFolderTree::keyPressEvent(QKeyEvent* event)
{
    // The space key toggles the mark of the selected item.
    if (event->key() == Qt::Key_Space && GetSelectedItem()) {
        SetCheck(GetSelectedItem(), kToggle);
        event->accept();
        return;
    }
    CTreeCtrlEx::keyPressEvent(event);
}

void COVFolderTree::OnTypeItemInserted(qint32 typeId, Handle item)
{
    // An m_nSelectData of -1 means nothing is awaited. A match points m_pSelectItemRef at the
    // member m_SelectItem, which holds the inserted item.
    if (m_nSelectData >= 0 && typeId == m_nSelectData) {
        m_SelectItem = CTreeItemRef(this, item);
        m_pSelectItemRef = &m_SelectItem;
    }
}
