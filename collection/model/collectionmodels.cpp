/*
 * Holds the collection level's objects for one context: Of makes the part on first use and gives
 * it to the context, which owns it. It keeps the collection manager through a shared pointer,
 * makes the column model on first use from an installed factory, and passes node selections and
 * report commands to the folder document and report drivers the shell installs, doing nothing
 * while these are null. Node questions go first to the folder document and then fall back to the
 * node stored here.
 */
#include "collection/model/collectionmodels.h"

#include "collection/columns/headermgr.h"
#include "collection/model/collectionmgr.h"
#include "collection/model/folderdocument.h"
#include "collection/model/folderroutines.h"
#include "data/session/appinterfaces.h"
#include "data/session/reportcommands.h"
#include "data/session/runstate.h"

CCollectionModels& CCollectionModels::Of(CAppContext& context)
{
    // A part already in the context is reused; otherwise a new one is made, and the reference
    // answered is to the object the context now owns.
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
    // Made once; if the factory answers null, the next call asks the factory again.
    if (!m_pColumns && m_pColumnFactory)
        m_pColumns = m_pColumnFactory->CreateColumnModel(m_context);
    return m_pColumns.get();
}

void CCollectionModels::SetCurrentNode(CCoinCollObject* pNode)
{
    m_pCurrentNode = pNode;
    // The folder document is told of every change, including a change to null.
    if (m_pFolderDocument)
        m_pFolderDocument->SetViewByObject(pNode);
}

CCoinCollObject* CCollectionModels::SelectedNode() const
{
    return m_pFolderDocument ? m_pFolderDocument->GetActivePaneObject() : nullptr;
}

CCoinCollObject* CCollectionModels::ListedNode() const
{
    // Order: the active pane's node, then the folder document's current object, then the node
    // stored here.
    if (m_pFolderDocument) {
        if (CCoinCollObject* pNode = m_pFolderDocument->GetActivePaneObject())
            return pNode;
        if (CCoinCollObject* pNode = m_pFolderDocument->GetCurrentObject())
            return pNode;
    }
    return m_pCurrentNode;
}

qint32 CCollectionModels::SelectedNodeKind() const
{
    const CCoinCollObject* pNode = SelectedNode();
    // Gives -1 when no folder is selected on the page shown.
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
    // An empty collection table also answers false, though the load itself succeeded.
    return !pMgr->GetCollections().isEmpty();
}

void CCollectionModels::ResetOtherTree()
{
    if (IAppViews* pViews = m_context.Views())
        pViews->ResetViewByTree();
    // Goes through SetCurrentNode, so the folder document is also told there is no selection.
    SetCurrentNode(nullptr);
}

QString CCollectionModels::ValueTableOfNode(const CCoinCollObject* pNode) const
{
    // Installed value tables answer for the node; otherwise the run's current table name is used,
    // which is empty when the run has no value tables.
    if (m_pValueTables)
        return m_pValueTables->GetTableNameForNode(pNode);
    const IValueTables* pTables = m_context.Run().GetValueTables();
    return pTables ? pTables->GetCurrentTableName() : QString();
}

void CCollectionModels::RunTreeReportCommand(qint32 commandId, CCoinCollObject* pNode)
{
    bool bFileCard = false;
    // GetReportProject sets bFileCard; an empty project means the id is no report command.
    const QString project = GetReportProject(commandId, bFileCard);
    if (project.isEmpty() || !m_pReports)
        return;
    if (bFileCard)
        m_pReports->PrintCardForObject(project, pNode);
    else
        PrintReportForNode(project, pNode);
}

void CCollectionModels::PrintReportForNode(const QString& project, CCoinCollObject* pNode)
{
    if (m_pReports)
        m_pReports->PrintReportForObject(project, pNode);
}

void CCollectionModels::OutputReportUsing(CCoinCollObject* pNode)
{
    if (m_pReports)
        m_pReports->PrintReportUsing(pNode);
}

void CCollectionModels::OutputFileCardsUsing(CCoinCollObject* pNode)
{
    if (m_pReports)
        m_pReports->PrintCardsOrLabelsUsing(pNode, 3);
}

void CCollectionModels::PrintLabelsUsing(CCoinCollObject* pNode)
{
    if (m_pReports)
        m_pReports->PrintCardsOrLabelsUsing(pNode, 1);
}
