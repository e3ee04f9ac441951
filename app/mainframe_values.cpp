// The main window's Database page: the value list in the upper pane, the
// value-table tree, and the value-table commands of the menus.
#include "app/collectapp.h"
#include "app/collectdoc.h"
#include "app/detailsview.h"
#include "app/mainframe.h"
#include "app/navigationbar.h"
#include "app/splitter.h"
#include "catalog/databasebar.h"
#include "catalog/valueapplydlg.h"
#include "catalog/valueitemsset.h"
#include "catalog/valuelistview.h"
#include "catalog/valuesmgr.h"
#include "platform/dao/dao.h"
#include "platform/jetsql/jetsql.h"
#include "res/commands.h"

#include <memory>
#include <typeinfo>

// True only when the active list is a value list; for another list, or no list at all, the cast
// gives null.
bool CMainFrame::IsValueListViewActive() const
{
    return dynamic_cast<CValueListView*>(GetActiveListView()) != nullptr;
}

bool CMainFrame::ShowValueListView(bool bForce)
{
    // The static_cast relies on ReplaceUpperList handing back a list of the type it was asked for;
    // a null answer returns false before the document or the active list change.
    auto* pList = static_cast<CValueListView*>(ReplaceUpperList(
        bForce, typeid(CValueListView), [this] { return new CValueListView(m_context, MakeListHooks()); }));
    if (!pList)
        return false;
    // The document learns of the new list before that list's initial update runs.
    if (m_pDocument)
        m_pDocument->SetValueListView(pList);
    pList->OnInitialUpdate();
    SetActiveListView(pList);
    // The node the tree had selected is listed again.
    if (CValuesMgr* pMgr = CValuesMgr::Of(m_context); pMgr && pMgr->GetSelectedNode())
        SelectValueTreeItem(pMgr->GetSelectedNode());
    // Repaints once, after the tree's selection has been listed again.
    pList->update();
    return true;
}

CValueFolderTree* CMainFrame::GetValueTree() const
{
    // Null when there is no database bar or it is of another type; each caller here checks for it.
    auto* pBar = dynamic_cast<CDatabaseBar*>(m_pDatabaseBar);
    return pBar ? pBar->GetTree() : nullptr;
}

void CMainFrame::SelectValueTreeItem(CCoinCollObject* pNode)
{
    CValueFolderTree* pTree = GetValueTree();
    // A node whose tree item belongs to another tree control is ignored.
    if (!pTree || !pNode || pNode->GetTreeItem().GetTreeCtrl() != pTree)
        return;
    const auto item = pNode->GetTreeItem().GetHandle();
    pTree->EnsureVisible(item);
    // When the item is already selected, OnSelectItem runs its handling directly, so the list is
    // filled again even though the selection does not change.
    if (pTree->GetSelectedItem() == item)
        pTree->OnSelectItem(item);
    else
        pTree->SelectItem(item);
}

void CMainFrame::ConnectValueCommands()
{
    // The details view opens a value row again by its variety, in the table
    // of the folder the tree has selected.
    CDetailsView::RegisterRecordOpener<CValueItemsSet>([](qint32 id) -> std::unique_ptr<CDisplayRecord> {
        // The database and the selected node are read each time a row is opened, not when the
        // opener is registered.
        CDaoDatabase* pDatabase = theApp().File().GetDatabase();
        CValuesMgr* pMgr = CValuesMgr::Of(theApp().Context());
        const QString table =
            CValueItemsSet::TableForNode(theApp().Context(), pMgr ? pMgr->GetSelectedNode() : nullptr);
        // With no database, or no table for the selected node, nothing opens.
        if (!pDatabase || table.isEmpty())
            return nullptr;
        auto pSet = std::make_unique<CValueItemsSet>(theApp().Context(), pDatabase);
        // For id 42 the query ends in the quoted table name followed by .[VarietyID] = 42.
        pSet->Open(dbOpenDynaset, pSet->GetSelectSQL(table) + QStringLiteral(" WHERE ") +
                                      jet::quoteName(table) + QStringLiteral(".[VarietyID] = ") +
                                      QString::number(id));
        // A variety with no row gives null rather than an empty set.
        if (pSet->IsEOF())
            return nullptr;
        return pSet;
    });

    // Both create commands share this handler; the database pane is hidden before the manager
    // creates the table.
    const auto create = [this] {
        ShowDatabasePane(false);
        if (CValuesMgr* pMgr = CValuesMgr::Of(m_context))
            pMgr->CreateValueTable(this);
    };
    const auto hasManager = [this] { return CValuesMgr::Of(m_context) != nullptr; };
    SetCommandHandler(cmd::ID_CREATE_VALUE_TABLE, create, hasManager);
    SetCommandHandler(cmd::ID_NEW_VALUE_TABLE, create, hasManager);
    SetCommandHandler(
        cmd::ID_APPLY_VALUES,
        [this] {
            if (CValuesMgr* pMgr = CValuesMgr::Of(m_context))
                CApplyValuesDlg::Run(*pMgr, nullptr, nullptr);
        },
        [this] {
            // Apply Values stays off until at least one value table exists.
            const CValuesMgr* pMgr = CValuesMgr::Of(m_context);
            return pMgr && !pMgr->GetTables().isEmpty();
        });
    // Updating works only while the Database page is active and its tree exists.
    SetCommandHandler(
        cmd::ID_UPDATE_VALUE_TABLE,
        [this] {
            if (CValueFolderTree* pTree = GetValueTree())
                pTree->UpdateSelectedTable();
        },
        [this] { return GetActiveNavigationPage() == kDatabasePage && GetValueTree() != nullptr; });
}
