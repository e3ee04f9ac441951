#include "collection/model/collectionmodels.h"

#include "collection/model/collectionmgr.h"
#include "data/collectapp.h"

CCollectionModels& CCollectionModels::Of(CAppContext& context)
{
    if (auto* pPart = dynamic_cast<CCollectionModels*>(context.CollectionPart()))
        return *pPart;
    auto pPart = std::make_unique<CCollectionModels>(context);
    CCollectionModels& part = *pPart;
    context.SetCollectionPart(std::move(pPart));
    return part;
}

CCollectionMgr* CCollectionModels::Manager() const
{
    return m_context.Session().GetCollectionMgr();
}

void CCollectionModels::SetManager(std::shared_ptr<CCollectionMgr> pMgr)
{
    m_context.Session().SetCollectionMgr(std::move(pMgr));
}

CHeaderMgr* CCollectionModels::Columns() const
{
    return m_context.Session().GetHeaderMgr();
}

CCoinCollObject* CCollectionModels::CurrentNode() const
{
    return m_context.Session().GetCurrentNode();
}

void CCollectionModels::SetCurrentNode(CCoinCollObject* pNode)
{
    m_context.Session().SetCurrentNode(pNode);
}

CCoinCollObject* CCollectionModels::SelectedNode() const
{
    return m_context.Session().GetSelectedNode();
}
