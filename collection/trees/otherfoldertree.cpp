/*
 * Builds and runs a tree of lookup branches, each root carrying a node object that the tree owns
 * and deletes with its item. Roots are made once by FillTree. Expandable roots are read lazily
 * through ReadBranch when opened, and long gathered entry lists are added in batches as scrolling
 * nears them. A read rebinds whichever of its nodes the folder document or the app models held to
 * the new node of the same folder. Right-clicks build table-driven menus per node class, and their
 * ids, the Delete key and OnCommand all route through OnContextCommand. m_bReading keeps
 * expansions and selection changes made during a read from starting a further read or selection.
 */
#include "collection/trees/otherfoldertree.h"

#include "collection/lists/mdlistview.h"
#include "collection/lists/otherlistview.h"
#include "collection/model/collectionmodels.h"
#include "collection/model/folderdocument.h"
#include "collection/model/referencenodes.h"
#include "collection/model/viewbynodes.h"
#include "collection/trees/viewbyfillers.h"
#include "data/context/appcontext.h"
#include "data/records/displayrecord.h"
#include "data/session/document.h"
#include "data/session/guarded.h"
#include "platform/ui/icons.h"
#include "platform/ui/waitcursor.h"
#include "res/commands.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QScrollBar>
#include <QSignalBlocker>
#include <algorithm>
#include <memory>

namespace {

// One root branch: its label, normal and selected image indexes into the list MakeViewByImages
// builds, and a factory for the node the root item carries.
struct RootInfo
{
    const char* text;
    int image;
    int selectedImage;
    CCoinCollObject* (*makeNode)();
};

template <class Node> CCoinCollObject* MakeAll()
{
    return new Node();
}

// The reference-list classes build their "all" folder with id -1.
template <class Node> CCoinCollObject* MakeAllEntries()
{
    return new Node(-1);
}

// Row order is the branch numbering: FillTree stores row i as m_branches[i] and compares i with
// kSets, so reordering rows changes which root each Branch value names.
const RootInfo kRoots[COtherFolderTree::kBranchCount] = {
    {"Sell List", 4, 5, &MakeAll<CSellList>},
    {"Sets", 0, 1, &MakeAllEntries<CSet>},
    {"Locations", 8, 9, &MakeAllEntries<CLocation>},
    {"Banks", 53, 53, &MakeAll<CViewBank>},
    {"Seals", 55, 55, &MakeAll<CViewSeal>},
    {"Series", 57, 57, &MakeAll<CSeries>},
    {"Status", 59, 59, &MakeAll<CViewStatus>},
    {"Dealers", 2, 3, &MakeAllEntries<CDealer>},
    {"Customers", 6, 7, &MakeAllEntries<CCustomer>},
    {"GradingServices", 18, 19, &MakeAllEntries<CGradingService>},
    {"Queries", 22, 23, &MakeAll<CQuery>},
    {"Purchases", 24, 25, &MakeAll<CViewPurchases>},
    {"Sales", 26, 27, &MakeAll<CViewSales>},
    {"National States", 16, 17, &MakeAll<CNationalState>},
    {"National Banks", 12, 13, &MakeAll<CNationalBank>},
    {"National Cities", 10, 11, &MakeAll<CNationalCity>},
};

// One context-menu row; CreateContextMenu turns it into an action whose data is id, and
// OnRightClick reads that back as the command.
struct MenuEntry
{
    unsigned id; // 0: a separator; kReportsSubmenu: the report entries
    const char* text;
};

// Marks the row replaced by a submenu built from NodeMenu::reports; this value is never stored on
// an action.
constexpr unsigned kReportsSubmenu = ~0u;

// Menu for nodes of one class; CreateContextMenu takes the first table entry whose class the node
// IsKindOf, so a derived class must come before its base.
struct NodeMenu
{
    const CRuntimeClass* pClass;
    QList<MenuEntry> entries;
    QList<MenuEntry> reports;
};

// The function-local statics are built once, on first use.
const QList<NodeMenu>& NodeMenus()
{
    // Dealers and locations share the first five reports; locations add the two by-type reports
    // before the status one.
    static const QList<MenuEntry> kDealerReports = {
        {cmd::ID_REPORT_DETAILED, "Notes Owned - Detailed"},
        {cmd::ID_REPORT_NOTE_LIST, "List of Notes Owned"},
        {cmd::ID_REPORT_BY_SERIES, "Notes Owned Grouped by Series"},
        {cmd::ID_REPORT_BY_SIGNATURE, "Notes Owned Grouped by Signature"},
        {cmd::ID_NOTE_DETAILS_REPORT, "Note Details (1 Note per Page)..."},
        {cmd::ID_REPORT_BY_STATUS, "Notes Owned Grouped by Status"},
    };
    static const QList<MenuEntry> kLocationReports = {
        {cmd::ID_REPORT_DETAILED, "Notes Owned - Detailed"},
        {cmd::ID_REPORT_NOTE_LIST, "List of Notes Owned"},
        {cmd::ID_REPORT_BY_SERIES, "Notes Owned Grouped by Series"},
        {cmd::ID_REPORT_BY_SIGNATURE, "Notes Owned Grouped by Signature"},
        {cmd::ID_NOTE_DETAILS_REPORT, "Note Details (1 Note per Page)..."},
        {cmd::ID_REPORT_BY_TYPE, "Notes Owned Grouped by Type"},
        {cmd::ID_REPORT_BY_TYPE_WITH_IMAGE, "Notes by Type with Image"},
        {cmd::ID_REPORT_BY_STATUS, "Notes Owned Grouped by Status"},
    };
    // Only nodes of these classes get a menu; for any other node CreateContextMenu returns null
    // and OnRightClick shows nothing.
    static const QList<NodeMenu> kMenus = {
        {RUNTIME_CLASS(CCustomer),
         {{cmd::ID_PROPERTIES, "&Properties..."},
          {cmd::ID_ADD_NOTES_TO_FOLDER, "Add Item(s) using this Customer"},
          {cmd::ID_ADD_CUSTOMER, "Add Customer"},
          {0, nullptr},
          {cmd::ID_DELETE, "Delete"}},
         {}},
        {RUNTIME_CLASS(CDealer),
         {{cmd::ID_PROPERTIES, "&Properties..."},
          {cmd::ID_ADD_NOTES_TO_FOLDER, "Add Item(s) using this Dealer"},
          {cmd::ID_ADD_DEALER, "Add Dealer"},
          {0, nullptr},
          {kReportsSubmenu, "Output Report Using"},
          {0, nullptr},
          {cmd::ID_DELETE, "Delete"}},
         kDealerReports},
        {RUNTIME_CLASS(CSet),
         {{cmd::ID_PROPERTIES, "&Properties..."},
          {cmd::ID_ADD_NOTES_TO_FOLDER, "Add Item(s) using this Set..."},
          {cmd::ID_ADD_SET, "Add Set..."},
          {0, nullptr},
          {cmd::ID_DELETE, "Delete"}},
         {}},
        {RUNTIME_CLASS(CLocation),
         {{cmd::ID_PROPERTIES, "&Properties..."},
          {cmd::ID_ADD_NOTES_TO_FOLDER, "Add Item(s) using this Location..."},
          {cmd::ID_ADD_LOCATION, "Add Location..."},
          {0, nullptr},
          {kReportsSubmenu, "Output Report Using"},
          {0, nullptr},
          {cmd::ID_DELETE, "Delete"}},
         kLocationReports},
        {RUNTIME_CLASS(CGradingService),
         {{cmd::ID_PROPERTIES, "&Properties..."},
          {cmd::ID_ADD_NOTES_TO_FOLDER, "Add Item(s) using this Grading Service..."},
          {cmd::ID_ADD_GRADING_SERVICE, "Add Grading Service..."},
          {0, nullptr},
          {cmd::ID_DELETE, "Delete"}},
         {}},
        {RUNTIME_CLASS(CQuery),
         {{cmd::ID_ADD_QUERY, "Add Query..."}, {0, nullptr}, {cmd::ID_DELETE, "Delete"}},
         {}},
    };
    return kMenus;
}

// The add command that fits the node's list, 0 for none.
unsigned AddCommandOf(const CCoinCollObject* pNode)
{
    // AddRecord checks this against the chosen command, so a mismatch, such as ID_ADD_DEALER on a
    // set node (which gives ID_ADD_SET), adds nothing.
    if (dynamic_cast<const CSet*>(pNode))
        return cmd::ID_ADD_SET;
    if (dynamic_cast<const CGradingService*>(pNode))
        return cmd::ID_ADD_GRADING_SERVICE;
    if (dynamic_cast<const CLocation*>(pNode))
        return cmd::ID_ADD_LOCATION;
    if (dynamic_cast<const CCustomer*>(pNode))
        return cmd::ID_ADD_CUSTOMER;
    if (dynamic_cast<const CDealer*>(pNode))
        return cmd::ID_ADD_DEALER;
    return 0;
}

// The hint a new record of that command is announced with.
int AddHintOf(unsigned id)
{
    // Only the five add commands map to hints; any other id gives 0.
    switch (id) {
    case cmd::ID_ADD_GRADING_SERVICE:
        return COtherListView::kHintGradingServiceAdded;
    case cmd::ID_ADD_CUSTOMER:
        return COtherListView::kHintCustomerAdded;
    case cmd::ID_ADD_DEALER:
        return COtherListView::kHintDealerAdded;
    case cmd::ID_ADD_LOCATION:
        return COtherListView::kHintLocationAdded;
    case cmd::ID_ADD_SET:
        return COtherListView::kHintSetAdded;
    default:
        return 0;
    }
}

// Whether two nodes stand for the same entry or value of a branch.
bool SameFolder(const CCoinCollObject* pNode, const CRuntimeClass* pClass, qint32 id, const QString& name)
{
    // Example: a dealer with id 12 renamed from A to B still matches by class and id; a node with
    // id 0 or -1 matches only when the names are also equal.
    if (!pNode || pNode->GetRuntimeClass() != pClass || pNode->GetID() != id)
        return false;
    // An entry keeps its key through a rename; a value is its name.
    return id > 0 || pNode->GetName() == name;
}

} // namespace

// entryBatch is clamped to at least 1, so the first batch ReadBranch asks for is never negative.
COtherFolderTree::COtherFolderTree(CAppContext& context, QWidget* parent, int entryBatch)
    : COVFolderTree(context, parent), m_nEntryBatch(std::max(1, entryBatch))
{
    setObjectName(QStringLiteral("ViewByTree"));
    setContextMenuPolicy(Qt::DefaultContextMenu);
    SetImageList(MakeViewByImages());
    // Expanding a root reads it through OnItemExpanded, unless m_bReading marks the expansion as
    // part of a read.
    connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) { OnItemExpanded(item); });
    // A closed branch is read again as it opens: its entries still to come go.
    connect(this, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* item) {
        const int branch = BranchOf(HandleOf(item));
        if (branch >= 0)
            m_pending[branch] = {};
    });
    // Every change of current item goes to OnCurrentItemChanged, which ignores reads and cleared
    // selections.
    connect(this, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current, QTreeWidgetItem* previous) {
                OnCurrentItemChanged(current, previous);
            });
    // Scrolling or a new scroll range, such as after rows were added, may bring the end of a
    // batched list into view, so both ask for more entries.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { ScheduleMoreEntries(); });
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { ScheduleMoreEntries(); });
}

COtherFolderTree::~COtherFolderTree()
{
    // The nodes go with their items, and nobody may keep them.
    DeleteAllItems();
}

// Every slot starts as a generic folder icon, so any index without its own icon still resolves;
// pair fills index and index + 1 for the normal and selected states, and kImageCount must be above
// 59 for the single slots below.
QList<QIcon> COtherFolderTree::MakeViewByImages()
{
    QList<QIcon> images(kImageCount, ThemeIcon("folder"));
    const auto pair = [&images](int index, const char* name, const char* selected = nullptr) {
        images[index] = ThemeIcon(name);
        images[index + 1] = ThemeIcon(selected ? selected : name);
    };
    pair(0, "folder-documents");             // sets
    pair(2, "system-users");                 // dealers
    pair(4, "emblem-money", "emblem-money"); // sell list
    pair(6, "user-identity");                // customers
    pair(8, "go-home");                      // locations
    pair(10, "mark-location");               // national cities
    pair(12, "view-bank");                   // national banks
    pair(16, "flag");                        // national states
    pair(18, "emblem-certified");            // grading services
    pair(20, "dialog-information");          // placeholders
    pair(22, "edit-find");                   // queries
    pair(24, "go-down");                     // purchases
    pair(26, "go-up");                       // sales
    // Banks, seals, series and status use one index for both states in kRoots, so only that one
    // slot is set.
    images[53] = ThemeIcon("view-bank");
    images[55] = ThemeIcon("emblem-important");
    images[57] = ThemeIcon("view-list-details");
    images[59] = ThemeIcon("emblem-default");
    return images;
}

// ---- filling

bool COtherFolderTree::FillTree(int, bool)
{
    // Both arguments are ignored, and every call rebuilds all roots. Pending batches are dropped
    // before the items go, so nothing is left to append into the old tree.
    m_pending = {};
    DeleteAllItems();
    ResetContextItem();
    // Updates are off while the roots are inserted, so the tree repaints once instead of once per
    // root.
    setUpdatesEnabled(false);
    for (int i = 0; i < kBranchCount; ++i) {
        const RootInfo& root = kRoots[i];
        const CTreeItemRef item =
            CTreeItemRef(this, 0).InsertChildLast(QString::fromLatin1(root.text), root.image);
        item.SetImage(root.image, root.selectedImage);
        // Each root carries its own node, which OnDeleteItem deletes with the item.
        CCoinCollObject* pNode = root.makeNode();
        pNode->SetContext(&m_context);
        item.SetData(pNode);
        pNode->SetTreeItem(item);
        // Roots from kSets on get an expand arrow before they have any child, so the user can open
        // them and trigger ReadBranch; rows before it stay childless.
        if (i >= kSets)
            item.SetHasChildren(true);
        m_branches[i] = item;
    }
    setUpdatesEnabled(true);
    return true;
}

ITreeControl::Handle COtherFolderTree::GetBranchItem(Branch branch) const
{
    // An out-of-range branch gives the null handle 0.
    return branch >= 0 && branch < kBranchCount ? m_branches[branch].GetHandle() : 0;
}

// Linear scan of the roots; -1 for a null handle or any non-root item, so expanding or collapsing
// a child is ignored.
int COtherFolderTree::BranchOf(Handle item) const
{
    if (!item)
        return -1;
    for (int i = 0; i < kBranchCount; ++i) {
        if (m_branches[i].GetHandle() == item)
            return i;
    }
    return -1;
}

void COtherFolderTree::OnItemExpanded(QTreeWidgetItem* item)
{
    // Expansions made by ExpandRead or during a read must not start another read.
    if (m_bReading)
        return;
    const int branch = BranchOf(HandleOf(item));
    // Only roots after the sell list are read; children and the sell list give -1 or kSellList and
    // are skipped.
    if (branch > kSellList)
        ReadBranch(static_cast<Branch>(branch));
}

bool COtherFolderTree::ReadBranch(Branch branch)
{
    const Handle root = GetBranchItem(branch);
    // The sell list is never read, and a dead or null root handle returns false.
    if (!IsLiveItem(root) || branch == kSellList)
        return false;

    // Who holds a node of this branch now: it is bound to the new node of
    // the same entry or value after the read.
    CDocument* pDoc = m_context.Document();
    IFolderDocument* pFolders = CCollectionModels::Of(m_context).FolderDocument();
    CCoinCollObject* pListed = pFolders ? pFolders->GetViewByObject() : nullptr;
    CCoinCollObject* pAppNode = CCollectionModels::Of(m_context).CurrentNode();
    CCoinCollObject* pHeld = nullptr;
    // The folder document's listed object is tried first; a candidate counts only if its item is a
    // live direct child of this root in this tree.
    for (CCoinCollObject* pCandidate : {pListed, pAppNode}) {
        if (pCandidate && pCandidate->GetTreeItem().GetTreeCtrl() == this &&
            IsLiveItem(pCandidate->GetTreeItem().GetHandle()) &&
            GetParentItem(pCandidate->GetTreeItem().GetHandle()) == root) {
            pHeld = pCandidate;
            break;
        }
    }
    // The roles the held node plays are recorded now, because DeleteChildren frees it; after the
    // read pHeld is only tested for null.
    const bool bListed = pHeld && pHeld == pListed;
    const bool bAppNode = pHeld && pHeld == pAppNode;
    const bool bDocCurrent = pHeld && pFolders && pFolders->GetCurrentObject() == pHeld;
    // Class, id and name are copied for SameFolder, because the node itself goes with the old
    // children.
    const CRuntimeClass* pHeldClass = pHeld ? pHeld->GetRuntimeClass() : nullptr;
    const qint32 heldId = pHeld ? pHeld->GetID() : 0;
    const QString heldName = pHeld ? pHeld->GetName() : QString();

    m_bReading = true;
    // The old children stay until the read is complete: a cancelled read
    // leaves the branch as it was, closed. The entries still to come of the
    // last read go now: a closed branch is read again as it opens.
    m_pending[branch] = {};
    // Gathering runs before any child is removed, so a cancelled or slow read leaves the old
    // branch in place.
    const viewby::Gathered gathered = viewby::GatherBranch(Context().File(), branch, GetItemText(root));
    if (gathered.outcome == viewby::Gathered::Outcome::Cancelled) {
        // m_pending is already empty here, so no stale batch of the old read resumes.
        Collapse(root);
        m_bReading = false;
        return false;
    }
    bool read = false;
    {
        // Signals are blocked so deleting and inserting children fire no selection or expansion
        // handlers; updates are paused on the parent so the whole pane redraws once.
        const QSignalBlocker block(this);
        QWidget* pRedraw = parentWidget() ? parentWidget() : this;
        pRedraw->setUpdatesEnabled(false);
        DeleteChildren(root);
        read = viewby::FillBranch(m_context, branch, CTreeItemRef(this, root), gathered);
        if (gathered.entries) {
            // Sorted already; the first batch now, the rest as the view nears it.
            m_pending[branch] = {gathered.entries, 0};
            AppendEntries(branch, m_nEntryBatch - 1);
        } else if (read) {
            SortFolderChildren(root);
        }
        pRedraw->setUpdatesEnabled(true);
    }
    m_bReading = false;

    // Each role the old node had passes to the new node of the same folder; when none matches,
    // pNew is null and every such role is cleared.
    if (pHeld) {
        CCoinCollObject* pNew = nullptr;
        // By index: a walk by siblings searches for each one's place.
        const QTreeWidgetItem* pRoot = ItemOf(root);
        for (int i = 0; i < pRoot->childCount(); ++i) {
            CCoinCollObject* pChild = GetItemData(HandleOf(pRoot->child(i)));
            if (SameFolder(pChild, pHeldClass, heldId, heldName)) {
                pNew = pChild;
                break;
            }
        }
        // An entry deep in a long list: its child is made with those before it.
        if (!pNew && heldId > 0) {
            CCoinCollObject* pEntry = GetItemData(EntryItem(branch, heldId));
            if (SameFolder(pEntry, pHeldClass, heldId, heldName))
                pNew = pEntry;
        }
        if (bAppNode)
            CCollectionModels::Of(m_context).SetCurrentNode(pNew);
        if (pFolders && bListed)
            pFolders->SetViewByObject(pNew);
        if (pFolders && bDocCurrent)
            pFolders->SetCurrentObject(pNew);
        // A vanished node that was only current is just set to null above; only the listed one
        // also clears the list and tells the views.
        if (!pNew && bListed && pDoc) {
            // What the list showed is gone from the branch.
            if (auto* pList = dynamic_cast<CMDListView*>(pDoc->GetViewByListView()))
                pList->ClearList();
            pDoc->UpdateAllViews(nullptr, kHintClear);
        }
    }
    // FillBranch's result, whether or not the holders could be rebound.
    return read;
}

// The base handler runs first; then the node is detached from the context item, the current node
// and the folder document before it is deleted.
void COtherFolderTree::OnDeleteItem(Handle item)
{
    COVFolderTree::OnDeleteItem(item);
    CCoinCollObject* pNode = GetItemData(item);
    if (!pNode)
        return;
    // The item's data is cleared before the delete, so a second call for the same item finds null
    // and returns.
    SetItemData(item, nullptr);
    if (m_pContextNode == pNode)
        ResetContextItem();
    if (CCollectionModels::Of(m_context).CurrentNode() == pNode)
        CCollectionModels::Of(m_context).SetCurrentNode(nullptr);
    if (IFolderDocument* pFolders = CCollectionModels::Of(m_context).FolderDocument())
        pFolders->ForgetObject(pNode);
    delete pNode;
}

// ---- selection

void COtherFolderTree::OnCurrentItemChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous)
{
    // Skipped while m_bReading is set, as during ExpandRead, and when the selection is cleared to
    // null.
    if (m_bReading || !current)
        return;
    if (previous && previous != current)
        ClearDropHighlight();
    OnSelectItem(HandleOf(current));
    ClearDropHighlight();
    // The context item is reset, so Delete and other commands act on the new selection.
    ResetContextItem();
}

void COtherFolderTree::OnSelectItem(Handle item)
{
    // An item without a node does nothing; otherwise the node becomes current and the folder
    // document lists it.
    CCoinCollObject* pNode = GetItemData(item);
    if (!pNode)
        return;
    CCollectionModels::Of(m_context).SetCurrentNode(pNode);
    if (IFolderDocument* pFolders = CCollectionModels::Of(m_context).FolderDocument())
        pFolders->ShowViewByObject(pNode);
}

// ---- context menu and commands

QMenu* COtherFolderTree::CreateContextMenu(CCoinCollObject* pNode, QWidget* parent) const
{
    // The caller owns the returned menu; null when there is no node or its class has no table
    // entry.
    if (!pNode)
        return nullptr;
    const NodeMenu* pMenuInfo = nullptr;
    for (const NodeMenu& menu : NodeMenus()) {
        if (pNode->IsKindOf(menu.pClass)) {
            pMenuInfo = &menu;
            break;
        }
    }
    if (!pMenuInfo)
        return nullptr;
    auto* pMenu = new QMenu(parent);
    // An id of -1 marks the all folder; Properties, Add Items and Delete need a real entry.
    const bool bEntry = pNode->GetID() != -1;
    for (const MenuEntry& entry : pMenuInfo->entries) {
        if (entry.id == 0) {
            pMenu->addSeparator();
            continue;
        }
        // Report actions stay enabled; OnContextCommand's default case runs them when they are
        // list report commands.
        if (entry.id == kReportsSubmenu) {
            QMenu* pReports = pMenu->addMenu(QString::fromLatin1(entry.text));
            for (const MenuEntry& report : pMenuInfo->reports)
                pReports->addAction(QString::fromLatin1(report.text))->setData(report.id);
            continue;
        }
        QAction* pAction = pMenu->addAction(QString::fromLatin1(entry.text));
        pAction->setData(entry.id);
        switch (entry.id) {
        case cmd::ID_PROPERTIES:
            pAction->setEnabled(bEntry && m_propertiesEditor != nullptr);
            break;
        case cmd::ID_ADD_NOTES_TO_FOLDER:
            pAction->setEnabled(bEntry && HasNoteSheet());
            break;
        case cmd::ID_DELETE:
            pAction->setEnabled(bEntry);
            break;
        case cmd::ID_ADD_QUERY:
            pAction->setEnabled(m_queryBuilder != nullptr);
            break;
        default:
            // The Add commands of the lists.
            pAction->setEnabled(m_recordAdder != nullptr);
            break;
        }
    }
    return pMenu;
}

void COtherFolderTree::OnRightClick(const QPoint& viewportPos, const MenuChooser& choose)
{
    // Empty space, or a node whose class has no menu, does nothing, not even a highlight.
    const Handle item = HitTest(viewportPos);
    if (!item)
        return;
    // The unique_ptr deletes the menu on every return path.
    std::unique_ptr<QMenu> pMenu(CreateContextMenu(GetItemData(item), this));
    if (!pMenu)
        return;
    // The clicked item is highlighted and becomes the context item before the menu shows, so the
    // chosen command acts on it rather than on the selection.
    SelectDropTarget(item);
    SetContextItem(item);
    unsigned id = 0;
    // choose lets a caller pick the id without a popup; otherwise exec blocks until the menu
    // closes, and a dismissed menu gives 0.
    if (choose)
        id = choose(*pMenu);
    else if (QAction* pChosen = pMenu->exec(viewport()->mapToGlobal(viewportPos)))
        id = pChosen->data().toUInt();
    if (id == 0) {
        // Dismissed: a later Delete key must act on the selection.
        ClearDropHighlight();
        ResetContextItem();
    } else {
        OnContextCommand(id);
    }
    viewport()->update();
}

void COtherFolderTree::contextMenuEvent(QContextMenuEvent* event)
{
    // Menus opened by mouse or keyboard both go through OnRightClick, with the global position
    // mapped to the viewport coordinates HitTest takes.
    OnRightClick(viewport()->mapFromGlobal(event->globalPos()));
    event->accept();
}

void COtherFolderTree::keyPressEvent(QKeyEvent* event)
{
    // Delete acts on the selected node: the context item is reset first, so a stale right-clicked
    // item is not deleted instead.
    if (event->key() == Qt::Key_Delete && GetItemData(GetSelectedItem())) {
        ResetContextItem();
        OnContextCommand(cmd::ID_DELETE);
        event->accept();
        return;
    }
    COVFolderTree::keyPressEvent(event);
}

bool COtherFolderTree::OnCommand(unsigned id)
{
    // Any id OnContextCommand returns false for goes on to the base.
    return OnContextCommand(id) || COVFolderTree::OnCommand(id);
}

void COtherFolderTree::AddNotes()
{
    // Only the entries of the reference lists offer it.
    auto* pNode = dynamic_cast<CReferenceNode*>(GetContextObject());
    if (!pNode || pNode->GetID() == -1)
        return;
    // The sheet gets a copy: this tree deletes its nodes at every read.
    const qint32 id = pNode->GetID();
    const QString name = pNode->GetName();
    std::unique_ptr<CCoinCollObject> pCopy;
    // Types are tested one by one; any other reference node gets no copy, and no sheet opens.
    if (dynamic_cast<CDealer*>(pNode))
        pCopy = std::make_unique<CDealer>(id, name);
    else if (dynamic_cast<CCustomer*>(pNode))
        pCopy = std::make_unique<CCustomer>(id, name);
    else if (dynamic_cast<CSet*>(pNode))
        pCopy = std::make_unique<CSet>(id, name);
    else if (dynamic_cast<CLocation*>(pNode))
        pCopy = std::make_unique<CLocation>(id, name);
    else if (dynamic_cast<CGradingService*>(pNode))
        pCopy = std::make_unique<CGradingService>(id, name);
    if (!pCopy)
        return;
    pCopy->SetContext(&m_context);
    // The copy is kept in m_pSheetNode, replacing any earlier one, so it outlives the tree's next
    // read.
    m_pSheetNode = std::move(pCopy);
    OpenNoteSheet(m_pSheetNode.get());
}

bool COtherFolderTree::DeleteContextNode()
{
    Handle item = 0;
    CCoinCollObject* pNode = GetContextObject(&item);
    // The all folder, a missing node or a dead item is refused, as is a delete the user does not
    // confirm; the wait cursor lasts until return.
    if (!pNode || pNode->GetID() == -1 || !IsLiveItem(item))
        return false;
    if (!m_context.ReferenceLists().ConfirmDelete(pNode->GetCaption()))
        return false;
    CWaitCursor wait;
    // The record goes (or the node refuses, telling why); the item goes once,
    // here, and its node with it.
    if (!ReportFailures(DaoReport::Own, false, [&] { return pNode->DeleteNode(); }))
        return false;
    ResetContextItem();
    CDocument* pDoc = m_context.Document();
    IFolderDocument* pFolders = CCollectionModels::Of(m_context).FolderDocument();
    // What showed the node lets go of it first: the item made current in
    // its place (a right-click made the deleted one current) then lists its
    // own folder.
    if (CCollectionModels::Of(m_context).CurrentNode() == pNode)
        CCollectionModels::Of(m_context).SetCurrentNode(nullptr);
    // The list is cleared only when the deleted node was what the folder document listed.
    if (pFolders && pFolders->GetViewByObject() == pNode) {
        pFolders->SetViewByObject(nullptr);
        if (pDoc) {
            if (auto* pList = dynamic_cast<CMDListView*>(pDoc->GetViewByListView()))
                pList->ClearList();
            pDoc->UpdateAllViews(nullptr, kHintClear);
        }
    }
    // DeleteItem frees pNode with the item, so pNode must not be used after it.
    DeleteItem(item);
    return true;
}

void COtherFolderTree::AddRecord(unsigned id)
{
    CCoinCollObject* pNode = GetContextObject();
    // Nothing happens without an adder or when the command does not fit the context node's list,
    // such as ID_ADD_SET on a dealer node.
    if (!m_recordAdder || AddCommandOf(pNode) != id)
        return;
    // A null record means none was added; otherwise every view is told with the command's add hint
    // and the record as hint object.
    std::unique_ptr<CDisplayRecord> pRecord = m_recordAdder(id, window());
    if (!pRecord)
        return;
    if (CDocument* pDoc = m_context.Document())
        pDoc->UpdateAllViews(nullptr, AddHintOf(id), CHintObject(static_cast<CDaoRecordset*>(pRecord.get())));
}

bool COtherFolderTree::OnContextCommand(unsigned id)
{
    CCoinCollObject* pNode = GetContextObject();
    switch (id) {
    case cmd::ID_DELETE:
        // Delete returns true even when it was refused, so the base never handles it.
        DeleteContextNode();
        return true;
    case cmd::ID_PROPERTIES:
        if (pNode && pNode->GetID() != -1 && m_propertiesEditor)
            m_propertiesEditor(pNode, window());
        ClearDropHighlight();
        ResetContextItem();
        return true;
    case cmd::ID_ADD_NOTES_TO_FOLDER:
        AddNotes();
        ClearDropHighlight();
        ResetContextItem();
        return true;
    case cmd::ID_ADD_QUERY:
        if (m_queryBuilder)
            m_queryBuilder(window());
        ClearDropHighlight();
        ResetContextItem();
        return false;
    case cmd::ID_ADD_SET:
    case cmd::ID_ADD_GRADING_SERVICE:
    case cmd::ID_ADD_LOCATION:
    case cmd::ID_ADD_CUSTOMER:
    case cmd::ID_ADD_DEALER:
        AddRecord(id);
        ClearDropHighlight();
        ResetContextItem();
        return true;
    default:
        // Report ids from the submenu run against the context node; any other unknown id does
        // nothing here.
        if (CListCommands::IsListReportCommand(int(id)) && pNode) {
            CCollectionModels::Of(m_context).RunTreeReportCommand(qint32(id), pNode);
            ResetContextItem();
        }
        return false;
    }
}

// ---- resetting

bool COtherFolderTree::ResetView()
{
    // The folder document lets go of its listed object and every root collapses; the list is
    // cleared only while the View By pane is active.
    CDocument* pDoc = m_context.Document();
    if (IFolderDocument* pFolders = CCollectionModels::Of(m_context).FolderDocument())
        pFolders->SetViewByObject(nullptr);
    CollapseChildren(0);
    if (pDoc && pDoc->IsViewByPaneActive()) {
        if (auto* pList = dynamic_cast<CMDListView*>(pDoc->GetViewByListView()))
            pList->ClearList();
        ResetContextItem();
    }
    return true;
}

void COtherFolderTree::RefreshQueries(const QString& queryName)
{
    // The current item is cleared with signals blocked, so no selection handler runs. The branch
    // is then read again, opened without a second read, and the named query selected when found.
    setFocus();
    {
        const QSignalBlocker block(this);
        setCurrentItem(nullptr);
    }
    const Handle root = GetBranchItem(kQueries);
    Collapse(root);
    ReadBranch(kQueries);
    ExpandRead(root);
    if (const Handle found = FindChildByName(root, queryName))
        SelectItem(found);
}

void COtherFolderTree::ReloadOpenQueries()
{
    // Only an open queries branch is read again; a closed one is read when next opened.
    const Handle root = GetBranchItem(kQueries);
    if (root && IsExpanded(root))
        ReadBranch(kQueries);
}

void COtherFolderTree::ExpandRead(Handle item)
{
    // The branch was just read: opening it must not read it again.
    m_bReading = true;
    // Expand emits itemExpanded at once, and OnItemExpanded ignores it while m_bReading is set.
    Expand(item);
    m_bReading = false;
}

// ---- finding items

ITreeControl::Handle COtherFolderTree::FindStatusItem(const QString& status)
{
    const Handle root = GetBranchItem(kStatus);
    if (!root)
        return 0;
    // A branch the user has open keeps its items; a closed one is read and
    // opened.
    if (!IsExpanded(root) || !GetChildItem(root)) {
        ReadBranch(kStatus);
        ExpandRead(root);
    }
    // Only the branch's own children: a walk from the root would run on.
    for (Handle child = GetChildItem(root); child; child = GetNextSiblingItem(child)) {
        // Matched by displayed text; the first match wins, 0 if none.
        if (GetItemText(child) == status)
            return child;
    }
    return 0;
}

ITreeControl::Handle COtherFolderTree::FindEntryItem(Branch branch, qint32 id)
{
    const Handle root = GetBranchItem(branch);
    // Unlike FindStatusItem, the branch is read again on every call, even when open; a failed or
    // cancelled read gives 0.
    if (!root || !ReadBranch(branch))
        return 0;
    ExpandRead(root);
    return EntryItem(branch, id);
}

ITreeControl::Handle COtherFolderTree::FindDealerItem(qint32 id)
{
    // Each wrapper fixes the branch for one reference list; the lookup is by record id.
    return FindEntryItem(kDealers, id);
}

ITreeControl::Handle COtherFolderTree::FindCustomerItem(qint32 id)
{
    return FindEntryItem(kCustomers, id);
}

ITreeControl::Handle COtherFolderTree::FindGradingServiceItem(qint32 id)
{
    return FindEntryItem(kGradingServices, id);
}
