/*
 * Drives the collections tree. FillTree has the collection manager build the top items, expand the
 * marked ones and select the last collection; the branches below collections and denominations are
 * read when they expand. Selecting an item makes its node current in the manager and shows it in
 * the folder document. Keyboard, menu and update queries all pass through OnTreeCommand, which
 * acts on the context node and then resets it. Document hints relabel types, remove types, empty
 * the trash can or read branches again. Notes dragged from the active list drop on a collection as
 * a move, or as a copy with Ctrl.
 */
#include "collection/trees/collfoldertree.h"

#include "collection/lists/coinlistview.h"
#include "collection/lists/reportmenu.h"
#include "collection/model/catalognodes.h"
#include "collection/model/collection.h"
#include "collection/model/collectionmgr.h"
#include "collection/model/collectionmodels.h"
#include "collection/model/folderdocument.h"
#include "collection/model/folderroutines.h"
#include "collection/trees/collectiondlgs.h"
#include "data/context/appcontext.h"
#include "data/session/appinterfaces.h"
#include "data/session/document.h"
#include "data/session/guarded.h"
#include "data/statements/typestatements.h"
#include "platform/dao/daoexception.h"
#include "platform/ui/icons.h"
#include "platform/ui/waitcursor.h"
#include "res/commands.h"
#include "res/stringids.h"
#include "res/strings.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHash>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPointer>
#include <QSignalBlocker>
#include <QStyle>
#include <exception>
#include <optional>
#include <utility>

namespace {

constexpr int kNewCollectionCaption = str::kNewCollection;

bool IsOffered(const QMimeData* pData)
{
    // A null mime data, or a drag that lacks the notes format, is never offered.
    return pData && pData->hasFormat(QString::fromLatin1(kNotesDragMimeType));
}

} // namespace

CCollFolderTree::CCollFolderTree(CAppContext& context, QWidget* parent) : COVFolderTree(context, parent)
{
    setObjectName(QStringLiteral("CollectionsTree"));
    setAcceptDrops(true);
    // The drop events reach the view through its viewport, so the viewport must accept drops too;
    // DropOnly stops items from being dragged out of the tree.
    viewport()->setAcceptDrops(true);
    setDropIndicatorShown(false);
    setDragDropMode(QAbstractItemView::DropOnly);
    setContextMenuPolicy(Qt::DefaultContextMenu);
    SetImageList(MakeFolderImages());
    connect(this, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current, QTreeWidgetItem*) { OnCurrentItemChanged(current); });
    connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) { OnItemExpanded(item); });
    AttachToDocument();
}

CCollFolderTree::~CCollFolderTree() = default;

void CCollFolderTree::AttachToDocument()
{
    CDocument* pDoc = m_context.Document();
    // The tree is added only when a document exists and is not already the tree's document, so the
    // repeated calls from the constructor and from each selection never register it twice.
    if (pDoc && GetDocument() != pDoc)
        pDoc->AddView(this);
}

QList<QIcon> CCollFolderTree::MakeFolderImages()
{
    const QIcon closed = ThemeIcon("folder");
    const QIcon open = ThemeIcon("folder-open");
    const QIcon country = ThemeIcon("flag");
    const QIcon denomination = ThemeIcon("view-bank");
    const QIcon type = ThemeIcon("x-office-document");
    const QIcon trash = ThemeIcon("user-trash");
    const QIcon want = ThemeIcon("folder-bookmark");
    // 0/1 collection, 2/3 country, 4/5 denomination, 6/7 type, 8/9 trash
    // can, 10/11 want list.
    return {closed, open, country, country, denomination, denomination, type, type, trash, trash, want, want};
}

// ---- filling

bool CCollFolderTree::FillTree(int nIgnored, bool bWithTrash)
{
    CWaitCursor wait;
    // The old items go and the context item is reset before refilling, so no handle from the
    // earlier fill stays as the context item.
    DeleteAllItems();
    ResetContextItem();
    CCollectionMgr* pMgr = CCollectionModels::Of(m_context).Manager();
    // Without a manager the tree stays empty, and the call still reports success.
    if (!pMgr)
        return true;
    // "New Collection" asks with the collection-name dialog, over this window.
    QPointer<QWidget> owner(this);
    // The manager keeps this lambda beyond the call. The QPointer lets it see that the tree is
    // gone, and in that case the dialog gets no parent window.
    pMgr->SetNewCollectionDialog([owner, pMgr](QString& name, QString& description, quint16& type) {
        // A name in use is refused in the dialog, which keeps what was typed.
        CCollectionnameDlg dialog(kNewCollectionCaption, nullptr, owner ? owner->window() : nullptr);
        dialog.SetNameInUse([pMgr](const QString& typed) { return pMgr->IsNameInUse(typed); });
        if (dialog.exec() != QDialog::Accepted)
            return false;
        name = dialog.GetName();
        description = dialog.GetDescription();
        type = dialog.GetType();
        return true;
    });
    // FillTree returns true whatever happens inside this block.
    RunReported(DaoReport::Numbered, [&] {
        // Each collection's branch is read when it is opened or searched;
        // expanding the marked items reads the branches they are in.
        pMgr->AddCollectionsToTree(this, nIgnored, bWithTrash);
        ExpandMarkedItems();
        pMgr->RestoreLastCollection();
        // Show the collection the user had last: the tree starts on it.
        if (CCollection* pCurrent = pMgr->GetCurrentCollection()) {
            const CTreeItemRef& item = pCurrent->GetTreeItem();
            // The collection's item is selected only when it lies in this tree control and is
            // still live, since the manager may have placed it in another tree.
            if (item.GetTreeCtrl() == this && IsLiveItem(item.GetHandle()))
                SelectItem(item.GetHandle());
        }
    });
    return true;
}

void CCollFolderTree::Refresh()
{
    // The drop highlight is cleared before its item is deleted with the rest; FillTree deletes the
    // items again, which then finds the tree empty.
    ClearDropHighlight();
    ResetContextItem();
    DeleteAllItems();
    FillTree(0, true);
}

// ---- selection

void CCollFolderTree::OnCurrentItemChanged(QTreeWidgetItem* current)
{
    // A null current item, as when the tree is emptied, becomes handle 0. OnSelectItem finds no
    // node for it and only resets the context item and the highlight.
    OnSelectItem(current ? HandleOf(current) : 0);
}

void CCollFolderTree::OnSelectItem(Handle item)
{
    CCoinCollObject* pNode = GetItemData(item);
    if (pNode) {
        // Marking the selected item as drop target makes the highlight follow the selection.
        SelectDropTarget(item);
        if (CCollectionMgr* pMgr = CCollectionModels::Of(m_context).Manager()) {
            // The dynamic_cast yields null when the node's collection is not a CCollection; the
            // manager then holds no current collection.
            pMgr->SetCurrentCollection(dynamic_cast<CCollection*>(pNode->GetCollection()));
            pMgr->SetCurrentNode(pNode);
        }
        // Attaching again on each selection picks up a document that appeared after the tree was
        // built.
        AttachToDocument();
        if (IFolderDocument* pFolders = CCollectionModels::Of(m_context).FolderDocument())
            RunReported(DaoReport::Numbered, [&] { pFolders->ShowCollectionObject(pNode, true); });
    }
    ResetContextItem();
    ClearDropHighlight();
}

void CCollFolderTree::OnItemExpanded(QTreeWidgetItem* item)
{
    const Handle handle = HandleOf(item);
    CCoinCollObject* pNode = GetItemData(handle);
    // Only denominations and collections read their branch on expanding; other items expand as
    // they are.
    if (dynamic_cast<CDenomination*>(pNode) || dynamic_cast<CCollection*>(pNode)) {
        CWaitCursor wait;
        EnsureBranchFilled(handle);
        // Sorting comes after filling so the children just read appear in order.
        SortFolderChildren(handle);
    }
}

// ---- commands

bool CCollFolderTree::IsContextCollection() const
{
    return dynamic_cast<CCollection*>(GetContextObject()) != nullptr;
}

bool CCollFolderTree::IsContextReportable() const
{
    CCoinCollObject* pNode = GetContextObject();
    if (!pNode)
        return false;
    // Every node that is not a collection is reportable; among collections only the trash can is
    // not.
    if (auto* pCollection = dynamic_cast<CCollection*>(pNode))
        return !pCollection->IsTrashCan();
    return true;
}

// With pCmdUI the call only sets the command's enabled state and returns; with null it runs the
// command. For Delete, Properties and the reports, the same test that enables the command also
// guards running it.
void CCollFolderTree::OnTreeCommand(unsigned id, CCmdUI* pCmdUI)
{
    CCoinCollObject* pNode = GetContextObject();
    auto* pCollection = dynamic_cast<CCollection*>(pNode);
    const bool bType = dynamic_cast<CType*>(pNode) != nullptr;

    switch (id) {
    case cmd::ID_DELETE: {
        // The trash can and the want list stay whichever road asks.
        const bool bEnabled = pCollection ? !pCollection->IsTrashCan() && !pCollection->IsWantList()
                                          : GetSelectedItem() != 0 || m_pContextNode != nullptr;
        if (pCmdUI) {
            pCmdUI->Enable(bEnabled);
            return;
        }
        // A folder's notes go to the trash can: what shows the collection's
        // notes reads them again (a collection that goes was let go above).
        const CCollection* pOwner = pCollection ? nullptr : CollectionOf(pNode);
        // ownerId is 0 when the node is itself a collection or has no owning collection, and then
        // no notes-changed hint is sent.
        const qint32 ownerId = pOwner ? pOwner->GetID() : 0;
        // The View By branches may list what went with the node.
        if (pNode && bEnabled &&
            ReportFailures(DaoReport::Numbered, false, [&] { return DeleteContextItem(); })) {
            CCollectionModels::Of(m_context).ResetOtherTree();
            CNotesChange change(ownerId, {});
            if (CDocument* pDoc = m_context.Document(); pDoc && ownerId != 0)
                pDoc->UpdateAllViews(this, kHintNotesChanged, CHintObject(&change));
        }
        ResetContextItem();
        return;
    }
    case cmd::ID_PROPERTIES: {
        // Properties is on for a collection other than the trash can, or for a type when a type
        // sheet exists; every other node has it off.
        const bool bEnabled = pCollection ? !pCollection->IsTrashCan()
                                          : bType && CCollectionModels::Of(m_context).TypeSheet() != nullptr;
        if (pCmdUI) {
            pCmdUI->Enable(bEnabled);
            return;
        }
        if (bEnabled && pCollection) {
            ShowCollectionProperties(pCollection);
        } else if (bEnabled && bType) {
            // bSaved stays false unless OpenForType returns true, so the type-changed hint goes
            // out only after a save.
            bool bSaved = false;
            RunReported(DaoReport::Numbered, [&] {
                bSaved = CCollectionModels::Of(m_context).TypeSheet()->OpenForType(pNode, this);
            });
            if (bSaved) {
                if (CDocument* pDoc = m_context.Document())
                    pDoc->UpdateAllViews(nullptr, kHintTypeChanged);
            }
        }
        ClearDropHighlight();
        ResetContextItem();
        return;
    }
    case cmd::ID_ADD_NOTES_TO_FOLDER:
        if (pCmdUI) {
            // Adding notes needs a note sheet and is refused inside the trash can; running the
            // command below does not test these again.
            pCmdUI->Enable(HasNoteSheet() && !(pCollection && pCollection->IsTrashCan()));
            return;
        }
        AddNotes();
        return;
    case cmd::ID_OUTPUT_REPORT_USING:
    case cmd::ID_PRINT_LABELS_USING:
    case cmd::ID_PRINT_FILE_CARDS: {
        const bool bEnabled = IsContextReportable();
        if (pCmdUI) {
            pCmdUI->Enable(bEnabled);
            return;
        }
        // A report command that is disabled only resets the context item.
        if (!bEnabled)
            ResetContextItem();
        else if (id == cmd::ID_OUTPUT_REPORT_USING)
            OutputReport(pNode);
        else if (id == cmd::ID_PRINT_LABELS_USING)
            PrintLabels(pNode);
        else
            OutputFileCards(pNode);
        return;
    }
    default:
        // Other ids are list-report commands run on the node when one exists; any id that is not
        // one of these is shown disabled and does nothing.
        if (CListCommands::IsListReportCommand(int(id))) {
            if (pCmdUI) {
                pCmdUI->Enable(pNode != nullptr);
                return;
            }
            if (pNode)
                CCollectionModels::Of(m_context).RunTreeReportCommand(qint32(id), pNode);
            ResetContextItem();
            return;
        }
        if (pCmdUI)
            pCmdUI->Enable(false);
        return;
    }
}

bool CCollFolderTree::ShowCollectionProperties(CCollection* pCollection)
{
    // The dialog writes the row itself on OK. The folder document hears of the rename only after
    // acceptance, so Cancel leaves its caption as it was.
    CCollectionnameDlg dlg(str::kCollectionProperties, pCollection, this);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    if (IFolderDocument* pDoc = CCollectionModels::Of(m_context).FolderDocument())
        pDoc->OnObjectRenamed(pCollection);
    return true;
}

void CCollFolderTree::AddNotes()
{
    // A collection gives no default category for new notes.
    CCoinCollObject* pNode = m_pContextNode;
    // Adding from a collection passes null, so the note sheet opens with no category.
    if (dynamic_cast<CCollection*>(pNode))
        pNode = nullptr;
    OpenNoteSheet(pNode);
    ResetContextItem();
}

bool CCollFolderTree::OnCommand(unsigned id)
{
    // Each id handled here returns true even when nothing happened, as with no manager. Delete and
    // Properties keep OnTreeCommand's enabled checks; Add Notes skips them.
    switch (id) {
    case cmd::ID_FILE_NEW_COLLECTION:
        if (CCollectionMgr* pMgr = CCollectionModels::Of(m_context).Manager())
            RunReported(DaoReport::Numbered, [&] { pMgr->OnNewCollection(); });
        return true;
    case cmd::ID_DELETE:
    case cmd::ID_PROPERTIES:
        OnTreeCommand(id, nullptr);
        return true;
    case cmd::ID_ADD_NOTES_TO_FOLDER:
        AddNotes();
        return true;
    default:
        return false;
    }
}

void CCollFolderTree::OnTypeRemoved(qint32 typeId)
{
    // Only a type item found in the tree is removed; a type not found changes nothing.
    if (const Handle item = FindTypeItemById(typeId, false))
        RemoveNodeItem(item);
}

void CCollFolderTree::OnUpdate(CView* pSender, int lHint, const CHintObject& hint)
{
    // Notes-changed and type-changed hints that carry a command-update object are ignored, and a
    // removed-type hint must carry a number.
    if (lHint == kHintTypeRemoved && hint.GetKind() == CHintObject::Number)
        OnTypeRemoved(hint.GetNumber());
    else if (lHint == kHintTrashEmptied)
        ClearTrashCanItems();
    else if (lHint == kHintNotesChanged && !hint.GetCmdUI())
        ReadBranchesAgain(dynamic_cast<const CNotesChange*>(hint.GetObject()));
    else if (lHint == kHintTypeChanged && !hint.GetCmdUI())
        RelabelTypes(hint.GetNumber());
}

void CCollFolderTree::RelabelTypes(qint32 typeId)
{
    CCollectionMgr* pMgr = CCollectionModels::Of(m_context).Manager();
    CDaoDatabase* pDatabase = m_context.Database();
    if (!pMgr || !pDatabase)
        return;
    QHash<qint32, QString> labels;
    // All labels are read before any node changes, so a failed read leaves every label as it was.
    const bool read = ReportFailures(m_context.File(), false, [&] {
        const auto take = [&labels](const typestatements::TreeRow& row) {
            labels.insert(row.typeId, CType::MakeLabel(row.description, row.yearsPrinted));
        };
        // typeId 0 reads every type's row; otherwise only that type is read, and a missing row
        // leaves labels empty so nothing changes.
        if (typeId != 0) {
            if (const std::optional<typestatements::TreeRow> row =
                    typestatements::TreeRowOf(*pDatabase, typeId))
                take(*row);
        } else {
            typestatements::ForEachTreeRow(*pDatabase, take);
        }
        return true;
    });
    if (!read)
        return;
    IFolderDocument* pFolders = CCollectionModels::Of(m_context).FolderDocument();
    for (CCollection* pCollection : pMgr->GetCollections()) {
        // Collections placed in another tree control are skipped.
        if (pCollection->GetTreeItem().GetTreeCtrl() != this)
            continue;
        for (auto it = labels.cbegin(); it != labels.cend(); ++it) {
            CType* pType = pCollection->FindTypeNode(it.key());
            // A collection that lacks the type, or a label that did not change, causes no sort and
            // no rename notice.
            if (!pType || pType->GetTypeLabel() == it.value())
                continue;
            pType->SetTypeLabel(it.value());
            if (CDenomination* pDenomination = pType->GetParentDenomination())
                SortFolderChildren(pDenomination->GetTreeItem().GetHandle());
            // The caption names the folder listed.
            if (pFolders)
                pFolders->OnObjectRenamed(pType);
        }
    }
}

void CCollFolderTree::ReadBranchesAgain(const CNotesChange* pChange)
{
    // A null change stands for every collection and an empty set of types.
    const qint32 collectionId = pChange ? pChange->collectionId : 0;
    const QSet<qint32> typeIds = pChange ? pChange->typeIds : QSet<qint32>();
    CCollectionMgr* pMgr = CCollectionModels::Of(m_context).Manager();
    if (!pMgr)
        return;
    // The folders above the selected item, nearest first: one that goes
    // leaves the selection to the nearest that stays.
    QList<Handle> selectedPath;
    // A selected type T under denomination D under collection C gives the list [T, D, C].
    for (Handle h = GetSelectedItem(); h; h = GetParentItem(h))
        selectedPath.append(h);
    {
        // Items going must not list other folders while the branch changes.
        const QSignalBlocker block(this);
        ResetContextItem();
        ClearDropHighlight();
        for (CCollection* pCollection : pMgr->GetCollections()) {
            // A collectionId of 0 reads every collection's branch again.
            if (collectionId != 0 && pCollection->GetID() != collectionId)
                continue;
            if (pCollection->GetTreeItem().GetTreeCtrl() != this)
                continue;
            const Handle item = pCollection->GetTreeItem().GetHandle();
            // What the change read beside the window is of its collection.
            const QSet<qint32>* pHeld =
                collectionId != 0 && pChange->typesHeld ? &*pChange->typesHeld : nullptr;
            pCollection->ReadBranchAgain(typeIds, pHeld);
            // Sorting happens only for a live item whose branch was read, since an unread branch
            // has no children to order.
            if (IsLiveItem(item) && pCollection->IsBranchFilled())
                SortFolderChildren(item);
        }
    }
    // Nothing more is needed when nothing was selected or the selected item survived.
    if (selectedPath.isEmpty() || IsLiveItem(selectedPath.first()))
        return;
    // If T went but D stayed, D becomes the selection and the loop stops there.
    for (Handle h : std::as_const(selectedPath)) {
        if (!IsLiveItem(h))
            continue;
        // The tree may have moved its selection there already, unheard.
        if (GetSelectedItem() == h)
            OnSelectItem(h);
        else
            SelectItem(h);
        break;
    }
    viewport()->update();
}

bool CCollFolderTree::ClearTrashCanItems()
{
    CCoinCollObject* pSelected = GetItemData(GetSelectedItem());
    // The selection's collection is found before the trash items are deleted, because the selected
    // item may be among them.
    CCoinCollObject* pSelectedCollection = pSelected ? pSelected->GetCollection() : nullptr;
    CCollectionMgr* pMgr = CCollectionModels::Of(m_context).Manager();
    CCollection* pTrash = pMgr ? pMgr->GetTrashCan() : nullptr;
    if (pTrash && pTrash->GetTreeItem().GetTreeCtrl() == this)
        DeleteChildren(pTrash->GetTreeItem().GetHandle());
    // The active list is emptied only when the selection lay in the trash can, so a list showing
    // another folder keeps its rows.
    if (pTrash && pSelectedCollection == pTrash) {
        if (CDocument* pDoc = m_context.Document()) {
            if (auto* pList = dynamic_cast<CMDListView*>(pDoc->GetActiveListView())) {
                pList->DeleteAllItems();
                pList->viewport()->update();
            }
        }
    }
    viewport()->update();
    ResetContextItem();
    return true;
}

// ---- context menu

QMenu* CCollFolderTree::CreateContextMenu(QWidget* parent, bool bHitItem) const
{
    // The caller owns the returned menu; OnRightClick holds it in a unique_ptr.
    auto* menu = new QMenu(parent);
    auto add = [menu](unsigned id, const QString& text) {
        QAction* action = menu->addAction(text);
        // Each action carries its command id in its data, and OnRightClick reads it back with
        // toUInt. An action with no data reads as 0, which counts as no choice.
        action->setData(id);
        return action;
    };
    QAction* addNotes = add(cmd::ID_ADD_NOTES_TO_FOLDER, QStringLiteral("&Add Note(s) to this Category..."));
    menu->addSeparator();
    QAction* remove = add(cmd::ID_DELETE, QStringLiteral("&Delete"));
    QAction* properties = add(cmd::ID_PROPERTIES, QStringLiteral("&Properties..."));
    menu->addSeparator();
    // The reports of the folder's notes; none for the trash can.
    const bool bReportable = IsContextReportable();
    for (const auto& [id, text] :
         {std::pair{unsigned(cmd::ID_OUTPUT_REPORT_USING), "Output Report &Using..."},
          std::pair{unsigned(cmd::ID_PRINT_LABELS_USING), "Print Labels Using..."},
          std::pair{unsigned(cmd::ID_PRINT_FILE_CARDS), "Output File Cards Using..."}})
        add(id, QString::fromUtf8(text))->setEnabled(bReportable);
    QMenu* reports = menu->addMenu(QStringLiteral("Output Report Using"));
    reports->setEnabled(bReportable);
    for (const ReportMenuEntry& report : ReportMenuEntries())
        reports->addAction(QString::fromUtf8(report.text))->setData(unsigned(report.id));

    // Add Notes needs a right-clicked item. Delete instead falls back to the folder document's
    // current object when nothing was hit.
    addNotes->setEnabled(bHitItem && HasNoteSheet());
    CCoinCollObject* pNode = m_pContextNode;
    if (!pNode) {
        const IFolderDocument* pFolders = CCollectionModels::Of(m_context).FolderDocument();
        pNode = pFolders ? pFolders->GetCurrentObject() : nullptr;
    }
    auto* pCollection = dynamic_cast<CCollection*>(pNode);
    // With no node, or on the want list, Delete is off and the menu is returned at once.
    if (!pNode || (pCollection && pCollection->IsWantList())) {
        remove->setEnabled(false);
        return menu;
    }
    remove->setEnabled(true);
    const bool bType = IsContextType();
    properties->setEnabled(IsContextCollection() ||
                           (bType && CCollectionModels::Of(m_context).TypeSheet() != nullptr));
    // On the trash can, Add Notes, Delete and Properties are all off.
    if (pCollection && pCollection->IsTrashCan()) {
        addNotes->setEnabled(false);
        remove->setEnabled(false);
        properties->setEnabled(false);
    }
    return menu;
}

void CCollFolderTree::OnRightClick(const QPoint& viewportPos, const MenuChooser& choose)
{
    const Handle item = HitTest(viewportPos);
    // A hit item becomes both the drop highlight and the context item, so the chosen command acts
    // on it; a miss clears the context item.
    if (item) {
        SelectDropTarget(item);
        SetContextItem(item);
    } else {
        ResetContextItem();
    }
    std::unique_ptr<QMenu> menu(CreateContextMenu(this, item != 0));
    unsigned id = 0;
    if (choose) {
        // A chooser picks the id from the built menu without showing it, and its result is handled
        // like a click.
        id = choose(*menu);
    } else if (QAction* chosen = menu->exec(viewport()->mapToGlobal(viewportPos))) {
        id = chosen->data().toUInt();
    }
    if (id == 0) {
        // Dismissed: a later Delete key must act on the selection, not on an
        // item the user only right-clicked.
        ClearDropHighlight();
        ResetContextItem();
        return;
    }
    OnTreeCommand(id, nullptr);
}

void CCollFolderTree::contextMenuEvent(QContextMenuEvent* event)
{
    OnRightClick(viewport()->mapFromGlobal(event->globalPos()));
    event->accept();
}

void CCollFolderTree::keyPressEvent(QKeyEvent* event)
{
    // Delete runs the delete command, and the base class still handles the key afterwards.
    if (event->key() == Qt::Key_Delete)
        OnTreeCommand(cmd::ID_DELETE, nullptr);
    COVFolderTree::keyPressEvent(event);
}

// ---- dragging notes

CCoinCollObject* CCollFolderTree::DocumentCurrentObject() const
{
    const IFolderDocument* pFolders = CCollectionModels::Of(m_context).FolderDocument();
    return pFolders ? pFolders->GetCurrentObject() : nullptr;
}

INoteListSource* CCollFolderTree::DropSource() const
{
    // A source provider, when set, takes the place of the document's active list view as the
    // source of dragged notes.
    if (m_sourceProvider)
        return m_sourceProvider();
    CDocument* pDoc = m_context.Document();
    return pDoc ? dynamic_cast<INoteListSource*>(pDoc->GetActiveListView()) : nullptr;
}

INoteListSource* CCollFolderTree::DragOrigin(const QMimeData* pData) const
{
    INoteListSource* pSource = DropSource();
    const auto* pList = dynamic_cast<const CMDListView*>(pSource);
    // Only a drag that list itself started counts; drags of the same format from anywhere else
    // give null.
    return pList && pList->IsOwnDrag(pData) ? pSource : nullptr;
}

Qt::DropAction CCollFolderTree::OnDragOver(const QMimeData* pData, Qt::KeyboardModifiers keys,
                                           const QPoint& point)
{
    if (!IsOffered(pData))
        return Qt::IgnoreAction;
    const Handle item = HitTest(point);
    if (!item)
        return Qt::IgnoreAction;
    SelectDropTarget(item);
    CCoinCollObject* pNode = GetItemData(item);
    // The drop is refused on items that are not collections, on the collection the list is
    // showing, and on drags the source list did not start.
    if (!dynamic_cast<CCollection*>(pNode) || pNode == DocumentCurrentObject() || !DragOrigin(pData))
        return Qt::IgnoreAction;
    return (keys & Qt::ControlModifier) ? Qt::CopyAction : Qt::MoveAction;
}

bool CCollFolderTree::OnDrop(const QMimeData* pData, Qt::DropAction effect, const QPoint& point)
{
    CWaitCursor wait;
    if (!IsOffered(pData))
        return false;
    // The target is the item highlighted by the last drag-over rather than a new hit test at
    // point; dropEvent runs OnDragOver just before, which sets that item.
    const Handle item = GetDropHilightItem();
    if (!item)
        return false;
    auto* pTarget = dynamic_cast<CCollection*>(GetItemData(item));
    // The collection the list shows is no target (the drag over refused it).
    if (!pTarget || pTarget == DocumentCurrentObject())
        return false;
    INoteListSource* pSource = DragOrigin(pData);
    if (!pSource)
        return false;
    // A move or copy that changed no note (cancelled, failed) refuses the
    // drop: the list it came from is not read again.
    const bool changed = ReportFailures(DaoReport::Numbered, false, [&] {
        // The second argument is true for a copy and false for a move.
        return pTarget->MoveCopyItems(pSource, effect == Qt::CopyAction);
    });
    ClearDropHighlight();
    return changed;
}

void CCollFolderTree::dragEnterEvent(QDragEnterEvent* event)
{
    // Entering accepts any notes drag; the check for a real target happens on each move.
    if (IsOffered(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void CCollFolderTree::dragMoveEvent(QDragMoveEvent* event)
{
    const Qt::DropAction action =
        OnDragOver(event->mimeData(), event->modifiers(), event->position().toPoint());
    if (action == Qt::IgnoreAction) {
        event->ignore();
        return;
    }
    event->setDropAction(action);
    event->accept();
}

void CCollFolderTree::dragLeaveEvent(QDragLeaveEvent* event)
{
    ClearDropHighlight();
    event->accept();
}

void CCollFolderTree::dropEvent(QDropEvent* event)
{
    const QPoint point = event->position().toPoint();
    // The drag-over test runs again on the drop, so the highlighted target and the action match
    // the point of the drop.
    const Qt::DropAction action = OnDragOver(event->mimeData(), event->modifiers(), point);
    if (action == Qt::IgnoreAction || !OnDrop(event->mimeData(), action, point)) {
        // A refused or failed drop clears the highlight so no item stays marked.
        ClearDropHighlight();
        event->ignore();
        return;
    }
    event->setDropAction(action);
    event->accept();
}
