// The document's side of the Database page: listing the value rows of the
// folder selected in the value-table tree.
#include "app/collectapp.h"
#include "app/collectdoc.h"
#include "app/mainframe.h"
#include "catalog/valueitemsset.h"
#include "catalog/valuelistview.h"
#include "catalog/valuesmgr.h"
#include "collection/columns/headermgr.h"
#include "collection/lists/folderrows.h"
#include "collection/lists/listheader.h"
#include "collection/model/catalognodes.h"
#include "collection/model/collectionmodels.h"
#include "platform/dao/dao.h"

#include <memory>

// Stores the node as the Database selection, then lists its value rows by building two value
// record sets and a notes query for the node, ordering and heading the list by the kind the query
// reports, and handing all of it to folderrows::ShowFolderRows. Returns false for a null node,
// when no value list or database is at hand, or when the rows were not listed.
bool CCollectDoc::ShowValueObject(CCoinCollObject* pNode, bool bRefresh)
{
    // Stored before any check, so a null node also clears the selection.
    m_pDatabaseSelection = pNode;
    if (!pNode)
        return false;
    // A value table keeps the rows the list shows.
    if (pNode->IsValueTable())
        return true;
    // When no value list has registered yet, the frame is asked to show one; the pointer is read
    // after this, so a list made there is the one used.
    if (m_pMainFrame && !m_pValueListView)
        m_pMainFrame->ShowValueListView(false);
    CValueListView* pList = m_pValueListView;
    CDaoDatabase* pDatabase = theApp().File().GetDatabase();
    if (!pList || !pDatabase)
        return false;
    Q_UNUSED(bRefresh);

    // Properties on a row opens the variety sheet with the frame's hooks.
    const CatalogHooks hooks = m_pMainFrame ? m_pMainFrame->MakeCatalogHooks() : CatalogHooks();
    auto pDisplay = std::make_unique<CValueItemsSet>(theApp().Context(), pDatabase, hooks);
    auto pSel = std::make_unique<CValueItemsSet>(theApp().Context(), pDatabase, hooks);
    // BuildNodeQuery may replace this starting kind, and the kind it leaves picks the columns,
    // their order and the header below.
    qint32 kind = kKindValueCountry;
    NotesQuery query = pDisplay->BuildNodeQuery(pNode, &kind);
    CHeaderMgr* pColumns = CCollectionModels::Of(theApp().Context()).Columns();
    // Only a type kind passes the node's own ID to the column manager; every other kind passes 0.
    const qint32 typeId = kind == kKindValueType ? pNode->GetID() : 0;
    if (pColumns)
        query.SetOrderBy(kind == kKindValueType ? pColumns->GetTypeOrderByColumns(typeId)
                                                : pColumns->GetOrderByColumns(kind));
    folderrows::Listing how;
    // Captures kind, typeId and pColumns by reference, so it may only run while this call is still
    // going: in the empty branch below or inside ShowFolderRows.
    how.prepare = [&](CMDListModel* pModel) {
        if (pColumns)
            CListHeaders(*pColumns).ShowValueListHeader(kind, pModel, typeId, true);
    };
    how.readInBlocks = false;
    how.clearFirst = true;
    ShowCaption(pNode->GetName());
    // Without a value table there is nothing to list.
    if (query.IsEmpty()) {
        pList->ClearList();
        how.prepare(pList->GetListModel());
        UpdateAllViews(nullptr, kHintClear);
        return true;
    }
    // Both record sets are moved into the call, so pDisplay and pSel are null from here on.
    if (folderrows::ShowFolderRows(*pDatabase, *pList, std::move(pDisplay), std::move(pSel), query, how) !=
        folderrows::Shown::Listed)
        return false;
    pList->scrollToTop();
    // A listing with no rows tells the views to clear, just as an empty query does.
    if (pList->GetItemCount() == 0)
        UpdateAllViews(nullptr, kHintClear);
    return true;
}

// Re-lists the value manager's current table through ShowValueObject, which also makes it the
// Database selection; false when there is no manager or no current table.
bool CCollectDoc::ShowCurrentValueTable()
{
    CValuesMgr* pMgr = CValuesMgr::Of(theApp().Context());
    CValueTable* pTable = pMgr ? pMgr->GetCurrentTable() : nullptr;
    if (!pTable)
        return false;
    return ShowValueObject(pTable, true);
}
