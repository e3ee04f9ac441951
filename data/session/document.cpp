#include "data/session/document.h"

CDocument::~CDocument()
{
    ReleaseViews();
}

void CDocument::AddView(CView* pView)
{
    if (!pView || m_views.contains(pView))
        return;
    if (pView->m_pDocument && pView->m_pDocument != this)
        pView->m_pDocument->RemoveView(pView);
    m_views.append(pView);
    pView->m_pDocument = this;
}

void CDocument::RemoveView(CView* pView)
{
    if (!m_views.removeOne(pView))
        return;
    pView->m_pDocument = nullptr;
    OnViewRemoved(pView);
}

void CDocument::ReleaseViews()
{
    for (CView* pView : std::as_const(m_views))
        pView->m_pDocument = nullptr;
    m_views.clear();
}

void CDocument::UpdateAllViews(CView* pSender, int lHint, const CHintObject& hint)
{
    // A view may leave (or others join) while one reacts: walk a copy and
    // skip views that are gone by the time their turn comes.
    const QList<CView*> views = m_views;
    for (CView* pView : views) {
        if (pView == pSender || !m_views.contains(pView))
            continue;
        pView->OnUpdate(pSender, lHint, hint);
    }
}

void CDocument::RouteCommand(int nID)
{
    UpdateAllViews(nullptr, nID, CHintObject());
}

bool CDocument::RouteCommandUI(CCmdUI* pCmdUI)
{
    if (!pCmdUI)
        return false;
    UpdateAllViews(nullptr, pCmdUI->m_nID, CHintObject(pCmdUI));
    return pCmdUI->m_bHandled && pCmdUI->m_bEnabled;
}
