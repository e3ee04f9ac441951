// The collection level's part of the run's context: the node model (the
// collection manager), the column model and the node the View By tree
// selected last. Reached from the context the class was made with.
#pragma once

#include "data/appcontext.h"

#include <memory>

class CCoinCollObject;
class CCollectionMgr;
class CHeaderMgr;

class CCollectionModels : public CAppContext::IPart
{
public:
    // The context's part, made on first use.
    static CCollectionModels& Of(CAppContext& context);

    explicit CCollectionModels(CAppContext& context) : m_context(context) {}

    // The node model; CCollectionMgr::CreateFor makes and installs it.
    CCollectionMgr* Manager() const;
    void SetManager(std::shared_ptr<CCollectionMgr> pMgr);
    // The column model, made on first use by the installed factory; null
    // while none is installed.
    CHeaderMgr* Columns() const;
    // The node the View By tree selected last; setting it hands it to the
    // document as its View By selection.
    CCoinCollObject* CurrentNode() const;
    void SetCurrentNode(CCoinCollObject* pNode);
    // The folder selected on the navigation page shown; null when none.
    CCoinCollObject* SelectedNode() const;

private:
    CAppContext& m_context;
};
