/*
 * Shows the value tables and a catalogue root in one folder tree and builds their children lazily
 * on expansion. Selection and the context menu are routed to the values manager, the folder
 * document and the type sheet. FillTree rebuilds the top level, including whenever the manager
 * reports its tables replaced. Expansion fills a table's type nodes, the root's countries or a
 * catalogue country's series. Context-menu commands act on the item under the click, and after a
 * table update or an accepted type edit the document's views receive a hint.
 */
#include "catalog/valuefoldertree.h"

#include "catalog/valueapplydlg.h"
#include "catalog/valuesmgr.h"
#include "collection/model/catalognodes.h"
#include "collection/model/collectionmodels.h"
#include "collection/model/folderdocument.h"
#include "collection/model/folderroutines.h"
#include "collection/model/seriesnodes.h"
#include "data/context/appcontext.h"
#include "data/session/appinterfaces.h"
#include "data/session/document.h"
#include "data/session/guarded.h"
#include "data/session/view.h"
#include "platform/ui/icons.h"
#include "platform/ui/waitcursor.h"

#include <QContextMenuEvent>
#include <QMenu>

namespace {

// Selection acts only on types, countries, years, denominations and value tables; nodes of any
// other class are ignored.
bool IsListedNode(const CCoinCollObject* pNode)
{
    return dynamic_cast<const CType*>(pNode) || dynamic_cast<const CCountry*>(pNode) ||
           dynamic_cast<const CDataYear*>(pNode) || dynamic_cast<const CDenomination*>(pNode) ||
           (pNode && pNode->IsValueTable());
}

CValueTable* TableOf(CCoinCollObject* pNode)
{
    if (!pNode)
        return nullptr;
    // A value table is its own table. Any other node counts only when its direct GetCollection is
    // a table; this looks one level up and does not walk further.
    CCoinCollObject* pTop = pNode->IsValueTable() ? pNode : pNode->GetCollection();
    return pTop && pTop->IsValueTable() ? static_cast<CValueTable*>(pTop) : nullptr;
}

// With no document, no hint is sent.
void SendHint(CAppContext& context, int hint)
{
    if (CDocument* pDoc = context.Document())
        pDoc->UpdateAllViews(nullptr, hint);
}

} // namespace

CValueFolderTree::CValueFolderTree(CAppContext& context, QWidget* parent) : COVFolderTree(context, parent)
{
    setObjectName(QStringLiteral("ValueTree"));
    setContextMenuPolicy(Qt::DefaultContextMenu);
    SetImageList(MakeImages());
    connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* current, QTreeWidgetItem*) {
        // With no current item, handle 0 reaches OnSelectItem, which ignores it.
        OnSelectItem(current ? HandleOf(current) : 0);
    });
    connect(this, &QTreeWidget::itemExpanded, this,
            [this](QTreeWidgetItem* item) { OnItemExpanding(HandleOf(item)); });
    // The manager calls back after replacing its tables. The destructor removes the handler, so no
    // call reaches a destroyed tree.
    if (CValuesMgr* pMgr = CValuesMgr::Of(Context()))
        pMgr->SetTablesReplacedHandler([this] { FillTree(); });
}

CValueFolderTree::~CValueFolderTree()
{
    if (CValuesMgr* pMgr = CValuesMgr::Of(Context()))
        pMgr->SetTablesReplacedHandler({});
    // The items go before the nodes they carry.
    const QSignalBlocker block(this);
    DeleteAllItems();
}

QList<QIcon> CValueFolderTree::MakeImages()
{
    // All 21 images start as the folder icon; indexes 10 to 19 keep it.
    QList<QIcon> images(21, ThemeIcon("folder"));
    images[0] = ThemeIcon("x-office-spreadsheet");
    images[1] = images[0];
    images[2] = images[3] = ThemeIcon("flag");
    images[4] = images[5] = ThemeIcon("view-bank");
    images[6] = images[7] = ThemeIcon("x-office-document");
    images[8] = ThemeIcon("folder");
    images[9] = ThemeIcon("folder-open");
    images[20] = ThemeIcon("dialog-information");
    return images;
}

// Both parameters are ignored.
bool CValueFolderTree::FillTree(int, bool)
{
    CValuesMgr* pMgr = CValuesMgr::Of(Context());
    IFolderDocument* pDoc = CCollectionModels::Of(Context()).FolderDocument();
    setUpdatesEnabled(false);
    {
        // Blocking signals keeps the deletions from firing currentItemChanged, and so
        // OnSelectItem, on items being removed.
        const QSignalBlocker block(this);
        // The children of the tables and the catalogue root are built again
        // on their next expansion: a selection among them goes.
        CCoinCollObject* pSelected = pMgr ? pMgr->GetSelectedNode() : nullptr;
        // Only a non-table selection is dropped; the tables themselves survive the rebuild.
        if (pSelected && !pSelected->IsValueTable()) {
            pMgr->SetCurrentObject(nullptr);
            if (pDoc)
                pDoc->ForgetObject(pSelected);
        }
        ResetContextItem();
        DeleteAllItems();
        if (pMgr) {
            for (CValueTable* pTable : pMgr->GetTables())
                pTable->ClearChildren();
            pMgr->AddTablesToTree(this);
        }
        // The old root is forgotten by the document before make_unique replaces and destroys it.
        if (m_pRoot && pDoc)
            pDoc->ForgetObject(m_pRoot.get());
        m_pRoot = std::make_unique<CDataCountrySeries>(pMgr ? pMgr->GetCurrentTableName() : QString());
        m_pRoot->SetContext(&Context());
        const CTreeItemRef root(this, 0);
        // The root goes last, after the tables, with images 8 and 9. SetHasChildren shows an
        // expander before any countries are read.
        m_RootItem = root.InsertChildLast(m_pRoot->GetCaption(), 8);
        m_RootItem.SetImage(8, 9);
        m_RootItem.SetHasChildren(true);
        m_RootItem.SetData(m_pRoot.get());
        m_pRoot->SetTreeItem(m_RootItem);
    }
    setUpdatesEnabled(true);
    return true;
}

bool CValueFolderTree::LoadContextMenu()
{
    m_pMenu = std::make_unique<QMenu>(this);
    // Each action carries its command id as data, with a separator between neighbours.
    const std::pair<unsigned, const char*> items[] = {
        {kOutputReport, "Output Report &Using..."},
        {kApplyValues, "&Apply Values to Collection(s)..."},
        {kUpdateTable, "&Update Value Table"},
        {kProperties, "&Properties..."},
    };
    bool first = true;
    for (const auto& [id, text] : items) {
        if (!first)
            m_pMenu->addSeparator();
        first = false;
        QAction* pAction = m_pMenu->addAction(QString::fromLatin1(text));
        pAction->setData(id);
    }
    return true;
}

void CValueFolderTree::OnItemExpanding(Handle item)
{
    CCoinCollObject* pNode = GetItemData(item);
    if (!pNode)
        return;
    if (pNode->IsValueTable()) {
        auto* pTable = static_cast<CValueTable*>(pNode);
        // Only the first expansion builds the type nodes; later expansions only sort.
        if (!pTable->HasChildren()) {
            CWaitCursor wait;
            pTable->BuildTypeNodes();
        }
        SortFolderChildren(item);
    } else if (pNode == m_pRoot.get()) {
        if (!m_pRoot->HasChildren())
            m_pRoot->FillCountryItems(Context().Database());
        SortFolderChildren(item);
    } else if (auto* pCountry = dynamic_cast<CCountry*>(pNode)) {
        // Only a country directly under the catalogue root that has no child items reads its
        // series. Countries under value tables are left alone.
        if (GetChildItem(item) == 0 && pCountry->GetCollection() == m_pRoot.get()) {
            CWaitCursor wait;
            pCountry->FillSeriesItems(Context().Database(), CTreeItemRef(this, item));
        }
    }
}

void CValueFolderTree::OnSelectItem(Handle item)
{
    CCoinCollObject* pNode = GetItemData(item);
    if (!IsListedNode(pNode))
        return;
    if (CValuesMgr* pMgr = CValuesMgr::Of(Context()))
        pMgr->SetCurrentObject(pNode);
    if (IFolderDocument* pDoc = CCollectionModels::Of(Context()).FolderDocument())
        RunReported(DaoReport::Numbered, [&] { pDoc->ShowValueObject(pNode, true); });
    ClearDropHighlight();
    ResetContextItem();
}

void CValueFolderTree::UpdateContextMenu(QMenu& menu) const
{
    // Apply is enabled from this node, which falls back to the document's current object. pOwn is
    // the clicked item only, so Properties depends on what was clicked.
    CCoinCollObject* pNode = GetContextObject();
    if (!pNode) {
        if (IFolderDocument* pDoc = CCollectionModels::Of(Context()).FolderDocument())
            pNode = pDoc->GetCurrentObject();
    }
    CCoinCollObject* pOwn = GetContextObject();
    for (QAction* pAction : menu.actions()) {
        const unsigned id = pAction->data().toUInt();
        if (id == kApplyValues)
            pAction->setEnabled(pNode != nullptr);
        else if (id == kProperties)
            pAction->setEnabled(!pNode || dynamic_cast<CType*>(pOwn) || (pOwn && pOwn->IsValueTable()));
        else if (id != 0)
            pAction->setEnabled(true);
    }
}

void CValueFolderTree::OnRightClick(const QPoint& viewportPos, const MenuChooser& choose)
{
    if (!m_pMenu)
        return;
    // A click on empty space clears the context item, so the chosen command sees no node.
    const Handle item = HitTest(viewportPos);
    if (item) {
        SelectItem(item);
        SetContextItem(item);
    } else {
        m_hContextItem = 0;
    }
    UpdateContextMenu(*m_pMenu);
    unsigned id = 0;
    // choose picks an id without showing the menu. A dismissed menu gives 0, which falls to the
    // default branch.
    if (choose) {
        id = choose(*m_pMenu);
    } else if (QAction* chosen = m_pMenu->exec(viewport()->mapToGlobal(viewportPos))) {
        id = chosen->data().toUInt();
    }
    OnTreeCommand(id, nullptr);
}

void CValueFolderTree::contextMenuEvent(QContextMenuEvent* event)
{
    OnRightClick(viewport()->mapFromGlobal(event->globalPos()));
    event->accept();
}

void CValueFolderTree::OnTreeCommand(unsigned id, CCmdUI* pCmdUI)
{
    // A non-null pCmdUI is only an update query, so no command runs.
    if (pCmdUI)
        return;
    CCoinCollObject* pNode = GetContextObject();
    switch (id) {
    case kOutputReport:
        CCollectionModels::Of(Context()).OutputReportUsing(pNode);
        ResetContextItem();
        break;
    case kApplyValues:
        // Apply runs only when the context item is a value table; for any other node only the
        // highlight and context item are reset.
        if (CValuesMgr* pMgr = CValuesMgr::Of(Context()); pMgr && pNode && pNode->IsValueTable())
            CApplyValuesDlg::Run(*pMgr, pNode, nullptr);
        ClearDropHighlight();
        ResetContextItem();
        break;
    case kUpdateTable:
        UpdateSelectedTable();
        break;
    case kProperties:
        if (pNode && pNode->IsValueTable()) {
            if (CValuesMgr* pMgr = CValuesMgr::Of(Context()))
                pMgr->EditTableProperties(static_cast<CValueTable*>(pNode), window());
        } else if (dynamic_cast<CType*>(pNode)) {
            if (ITypeSheet* pSheet = CCollectionModels::Of(Context()).TypeSheet()) {
                // The type-changed hint goes out only when the sheet answers true.
                if (pSheet->OpenForType(pNode, window()))
                    SendHint(Context(), kHintTypeChanged);
            }
        }
        ClearDropHighlight();
        ResetContextItem();
        break;
    default:
        break;
    }
}

void CValueFolderTree::UpdateSelectedTable()
{
    CCoinCollObject* pNode = GetContextObject();
    if (!pNode)
        return;
    CWaitCursor wait;
    // The context node's table is either the node itself or its direct collection.
    if (CValueTable* pTable = TableOf(pNode)) {
        CValuesMgr* pMgr = CValuesMgr::Of(Context());
        // A branch already read shows the types (and countries) that got
        // rows; one not read yet reads them when it opens.
        if (pMgr && pMgr->UpdateTable(pTable->GetTableName()) && pTable->HasChildren()) {
            pTable->BuildTypeNodes();
            const CTreeItemRef& item = pTable->GetTreeItem();
            if (!item.IsNull() && item.GetTreeCtrl() == this) {
                // The new items came last: every level takes its order again.
                SortFolderChildren(item.GetHandle());
                for (Handle country = GetChildItem(item.GetHandle()); country;
                     country = GetNextSiblingItem(country)) {
                    SortFolderChildren(country);
                    for (Handle denomination = GetChildItem(country); denomination;
                         denomination = GetNextSiblingItem(denomination))
                        SortFolderChildren(denomination);
                }
            }
        }
    }
    // This hint is sent on every path past a null context node, even with no table or a failed
    // update.
    SendHint(Context(), kHintValueTableUpdated);
}

ITreeControl::Handle CValueFolderTree::FindTableTypeItem(qint32 typeId)
{
    CValuesMgr* pMgr = CValuesMgr::Of(Context());
    if (!pMgr)
        return 0;
    QList<CValueTable*> tables = pMgr->GetTables();
    // The selected table is searched first; removeOne keeps it from appearing twice.
    if (CValueTable* pSelected = TableOf(pMgr->GetSelectedNode()); pSelected && tables.removeOne(pSelected))
        tables.prepend(pSelected);
    for (CValueTable* pTable : std::as_const(tables)) {
        const CTreeItemRef& root = pTable->GetTreeItem();
        if (root.IsNull() || root.GetTreeCtrl() != this)
            continue;
        // Expanding builds the type nodes when they are not read yet, so types in unopened
        // branches are found too.
        OnItemExpanding(root.GetHandle());
        const int depth = GetItemDepth(root.GetHandle());
        // The preorder walk stops at the first item no deeper than the table's root, so it stays
        // inside that table's subtree; the first type with a matching ID wins.
        for (Handle h = GetChildItem(root.GetHandle()); h && GetItemDepth(h) > depth;
             h = GetNextItemPreorder(h)) {
            const CCoinCollObject* pNode = GetItemData(h);
            if (dynamic_cast<const CType*>(pNode) && pNode->GetID() == typeId)
                return h;
        }
    }
    // 0 when no table in this tree holds the type.
    return 0;
}
