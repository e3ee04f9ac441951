// The document's side of the Database page: listing the value rows of the
// folder selected in the value-table tree.
#include "app/collectapp.h"
#include "app/collectdoc.h"
#include "app/mainframe.h"
#include "catalog/valueitemsset.h"
#include "catalog/valuelistview.h"
#include "catalog/valuesmgr.h"
#include "collection/columns/headermgr.h"
#include "collection/lists/listheader.h"
#include "collection/model/catalognodes.h"
#include "collection/model/collectionmodels.h"
#include "data/session/guarded.h"
#include "platform/dao/dao.h"

#include <memory>

bool CCollectDoc::ShowValueObject(CCoinCollObject* pNode, bool bRefresh)
{
    m_pDatabaseSelection = pNode;
    if (!pNode)
        return false;
    // A value table keeps the rows the list shows.
    if (pNode->IsValueTable())
        return true;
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
    qint32 kind = kKindValueCountry;
    NotesQuery query = pDisplay->BuildNodeQuery(pNode, &kind);
    pList->ClearList();
    if (CHeaderMgr* pColumns = CCollectionModels::Of(theApp().Context()).Columns()) {
        const qint32 typeId = kind == kKindValueType ? pNode->GetID() : 0;
        CListHeaders(*pColumns).ShowValueListHeader(kind, pList->GetListModel(), typeId, true);
        if (kind == kKindValueType)
            query.SetOrderBy(pColumns->GetTypeOrderByColumns(typeId));
        else
            query.SetOrderBy(pColumns->GetOrderByColumns(kind));
    }
    ShowCaption(pNode->GetName());
    // Without a value table there is nothing to list.
    if (query.IsEmpty()) {
        UpdateAllViews(nullptr, kHintClear);
        return true;
    }
    const bool opened = RunReported(DaoReport::Own, [&] {
        query.Open(*pDisplay, dbOpenDynaset);
        pSel->ShareKeysetOnNextOpen(pDisplay.get());
        query.Open(*pSel, dbOpenDynaset);
    });
    if (!opened)
        return false;
    if (!HandOver(pList, pDisplay.release(), pSel.release(), query, false))
        return false;
    pList->scrollToTop();
    if (pList->GetItemCount() == 0)
        UpdateAllViews(nullptr, kHintClear);
    return true;
}

bool CCollectDoc::ShowCurrentValueTable()
{
    CValuesMgr* pMgr = CValuesMgr::Of(theApp().Context());
    CValueTable* pTable = pMgr ? pMgr->GetCurrentTable() : nullptr;
    if (!pTable)
        return false;
    return ShowValueObject(pTable, true);
}
