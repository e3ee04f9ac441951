// The collection level's part of the run's context: it owns the node model
// (the collection manager), the column model and the node the View By tree
// selected last. Reached from the context the class was made with; it goes
// with that context, so two application objects never share a model.
#pragma once

#include "data/appcontext.h"

#include <memory>

class CCoinCollObject;
class CCollectionMgr;
class CHeaderMgr;
class IColumnModelFactory;

class CCollectionModels : public CAppContext::IPart
{
public:
    // The context's part, made on first use.
    static CCollectionModels& Of(CAppContext& context);

    explicit CCollectionModels(CAppContext& context) : m_context(context) {}
    ~CCollectionModels() override;
    CCollectionModels(const CCollectionModels&) = delete;
    CCollectionModels& operator=(const CCollectionModels&) = delete;

    // The node model; CCollectionMgr::CreateFor makes and installs it.
    CCollectionMgr* Manager() const { return m_pManager.get(); }
    void SetManager(std::shared_ptr<CCollectionMgr> pMgr);
    // The column model, made on first use by the installed factory; null
    // while none is installed.
    CHeaderMgr* Columns() const;
    // The shell installs the factory (null: none).
    void SetColumnModelFactory(IColumnModelFactory* pFactory) { m_pColumnFactory = pFactory; }
    // The node the View By tree selected last; setting it hands it to the
    // document as its View By selection.
    CCoinCollObject* CurrentNode() const { return m_pCurrentNode; }
    void SetCurrentNode(CCoinCollObject* pNode);
    // The folder selected on the navigation page shown; null when none.
    CCoinCollObject* SelectedNode() const;
    // That folder's kind (1 for a collection), which the lists and the
    // column model take as the list kind; -1 when none is selected.
    qint32 SelectedNodeKind() const;
    // Empties the node model's collections and makes them again from
    // [Collections]; false when there is no node model or the table is empty
    // or cannot be read (the model is then left empty).
    bool ReloadCollections();
    // Empties the View By tree and forgets its selection.
    void ResetOtherTree();

private:
    CAppContext& m_context;
    std::shared_ptr<CCollectionMgr> m_pManager;
    // Made on first use by a const reader.
    mutable std::shared_ptr<CHeaderMgr> m_pColumns;
    IColumnModelFactory* m_pColumnFactory = nullptr;
    CCoinCollObject* m_pCurrentNode = nullptr;
};
