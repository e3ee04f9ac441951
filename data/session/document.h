// The document as every folder below the shell sees it: the views that show
// its data and hear its update hints and the list view of the page shown.
// Its folder part (the node selected on each page, the listing of a folder)
// is the collection level's (collection/model/folderdocument.h). The shell's
// CCollectDoc implements it and installs itself on the run state
// (CRunState::SetDocument); the folders reach it through their context
// (CAppContext::Document()) or their view's GetDocument().
#pragma once

#include "data/session/view.h"

#include <QList>

class CDocument
{
public:
    CDocument() = default;
    // The views it still holds forget it.
    virtual ~CDocument();
    CDocument(const CDocument&) = delete;
    CDocument& operator=(const CDocument&) = delete;

    // ---- views
    // A view belongs to one document at a time: adding it here takes it from
    // any other.
    void AddView(CView* pView);
    void RemoveView(CView* pView);
    const QList<CView*>& GetViews() const { return m_views; }
    // Sends the hint to every view but the sender. The program's document
    // adds what follows a change of the file (its lists read again).
    virtual void UpdateAllViews(CView* pSender, int lHint, const CHintObject& hint = CHintObject());
    // A note command (a command id) carried out by the views on the list's
    // selection.
    void RouteCommand(int nID);
    // Asks the views whether the command is enabled; answers pCmdUI->m_bEnabled.
    bool RouteCommandUI(CCmdUI* pCmdUI);

    // ---- the page shown
    virtual bool IsViewByPaneActive() const { return false; }

    // ---- the list views
    // The notes list of the Collections page has started; it becomes the
    // active list.
    virtual void RegisterNotesList(CView* pList) = 0;
    // The list of the View By page has started; it becomes the active list.
    virtual void RegisterViewByList(CView* pList) {}
    // The list view of the page shown (a CMDListView); null when none.
    virtual CView* GetActiveListView() const = 0;
    // The list of the View By page (a CMDListView); null when none.
    virtual CView* GetViewByListView() const { return nullptr; }

protected:
    // Called after a view left the document.
    virtual void OnViewRemoved(CView* pView) {}
    // Lets go of every view at once (they are not called again).
    void ReleaseViews();

private:
    QList<CView*> m_views;
};
