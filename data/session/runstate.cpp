/*
 * Two CRunState members that handle unset collaborators by returning 0 or doing nothing.
 */
#include "data/session/runstate.h"

#include "data/session/appinterfaces.h"
#include "data/session/reportcommands.h"

qint32 CRunState::GetCurrentCollectionID() const
{
    return m_pCollectionModel ? m_pCollectionModel->GetCurrentCollectionId() : 0;
}

void CRunState::RunListReportCommand(qint32 commandId, CView* pList)
{
    bool bFileCard = false;
    const QString project = GetReportProject(commandId, bFileCard);
    // Non-report commands and a run without report drivers both return silently; the card flag
    // picks which driver call runs.
    if (project.isEmpty() || !m_pReportRoutines)
        return;
    if (bFileCard)
        m_pReportRoutines->PrintListCard(project, pList);
    else
        m_pReportRoutines->PrintListReport(project, pList);
}
