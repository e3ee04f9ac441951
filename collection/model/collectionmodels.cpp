#include "collection/model/collectionmodels.h"

#include "collection/columns/headermgr.h"
#include "collection/model/collectionmgr.h"
#include "data/appinterfaces.h"
#include "data/collectapp.h"
#include "data/document.h"

CCollectionModels& CCollectionModels::Of(CAppContext& context)
{
    if (auto* pPart = dynamic_cast<CCollectionModels*>(context.CollectionPart()))
        return *pPart;
    auto pPart = std::make_unique<CCollectionModels>(context);
    CCollectionModels& part = *pPart;
    context.SetCollectionPart(std::move(pPart));
    return part;
}

CCollectionModels::~CCollectionModels()
{
    // The column model before the node model, both while this part is
    // still whole: their destructors may reach it through the context.
    m_pCurrentNode = nullptr;
    m_pColumns.reset();
    m_pManager.reset();
}

void CCollectionModels::SetManager(std::shared_ptr<CCollectionMgr> pMgr)
{
    m_pManager = std::move(pMgr);
}

CHeaderMgr* CCollectionModels::Columns() const
{
    if (!m_pColumns && m_pColumnFactory)
        m_pColumns = m_pColumnFactory->CreateColumnModel();
    return m_pColumns.get();
}

void CCollectionModels::SetCurrentNode(CCoinCollObject* pNode)
{
    m_pCurrentNode = pNode;
    if (CDocument* pDoc = m_context.Document())
        pDoc->SetViewByObject(pNode);
}

CCoinCollObject* CCollectionModels::SelectedNode() const
{
    return m_context.Session().GetSelectedNode();
}

qint32 CCollectionModels::SelectedNodeKind() const
{
    const CCoinCollObject* pNode = SelectedNode();
    return pNode ? pNode->GetKind() : -1;
}

bool CCollectionModels::ReloadCollections()
{
    CCollectionMgr* pMgr = Manager();
    if (!pMgr)
        return false;
    // A failure part of the way through leaves no half of the list behind.
    if (!pMgr->LoadCollections()) {
        pMgr->RemoveAllCollections();
        return false;
    }
    return !pMgr->GetCollections().isEmpty();
}

void CCollectionModels::ResetOtherTree()
{
    if (IAppViews* pViews = m_context.Views())
        pViews->ResetViewByTree();
    SetCurrentNode(nullptr);
}
