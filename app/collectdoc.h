// The one document of the program. It holds no data of its own: it keeps the
// node selected on each navigation page, opens the notes query of a selected
// folder and hands the record sets to the list view of the page, and tells
// the views about changes through update hints (CDocument). It is also the
// data side's road to the window (IAppViews): it installs itself on the
// application object (and its folder part, IFolderDocument, on the context's
// collection part) and removes itself when destroyed.
#pragma once

#include "collection/model/folderdocument.h"
#include "data/pictures/picturechanges.h"
#include "data/session/appinterfaces.h"
#include "data/session/document.h"

#include <QList>
#include <QString>
#include <QtGlobal>

class CCoinCollObject;
class CDisplayRecord;
class CCollectionItemsSet;
class CCoinListView;
class CMDListView;
class CValueListView;
class CMainFrame;
class CDetailsView;

class CCollectDoc : public CDocument, public IFolderDocument, public IAppViews
{
public:
    // Modes of the View By list.
    enum OtherListMode : int {
        kModeNotes = 0,
        kModeCustomers = 1,
        kModeDealers = 2,
        kModeSets = 3,
        kModeLocations = 4,
        kModeGradingServices = 5,
        kModeQueries = 8,
        kModePurchasesMonth = 11,
        kModeSalesMonth = 12,
    };

    CCollectDoc();
    ~CCollectDoc() override;

    // Clears the title and registers the document with the application and
    // with the folders.
    void OnNewDocument();
    // Saves the current collection's name, then forgets the views.
    void OnCloseDocument();

    // ---- list views
    // The list views store themselves here when they start; the last one to
    // start (or the one the frame activates) is the active list view.
    void SetCoinListView(CCoinListView* pView);
    // The list of the View By page (a COtherListView; any owner-data list
    // lists the notes modes).
    void SetOtherListView(CMDListView* pView) { m_pOtherListView = pView; }
    void SetActiveListView(CMDListView* pView) { m_pListView = pView; }
    CCoinListView* GetCoinListView() const { return m_pCoinListView; }
    CMDListView* GetListView() const { return m_pListView; }
    CMDListView* GetOtherListView() const { return m_pOtherListView; }
    void SetDetailsView(CDetailsView* pView) { m_pDetailsView = pView; }
    CDetailsView* GetDetailsView() const { return m_pDetailsView; }
    void SetMainFrame(CMainFrame* pFrame) { m_pMainFrame = pFrame; }
    CMainFrame* GetMainFrame() const { return m_pMainFrame; }
    void RegisterNotesList(CView* pList) override;
    void RegisterViewByList(CView* pList) override;
    CView* GetActiveListView() const override;
    CView* GetViewByListView() const override;

    // ---- selection (IFolderDocument)
    CCoinCollObject* GetCurrentObject() const override { return m_pCurrentObject; }
    void SetCurrentObject(CCoinCollObject* pNode) override { m_pCurrentObject = pNode; }
    CCoinCollObject* GetDatabaseSelection() const { return m_pDatabaseSelection; }
    CCoinCollObject* GetViewByObject() const override { return m_pViewBySelection; }
    void SetViewByObject(CCoinCollObject* pNode) override { m_pViewBySelection = pNode; }
    void ForgetObject(const CCoinCollObject* pNode) override;
    void OnObjectRenamed(const CCoinCollObject* pNode) override;
    CCoinCollObject* GetActivePaneObject() const override;
    bool IsCollectionsPaneActive() const;
    bool IsDatabasePaneActive() const override;
    bool IsViewByPaneActive() const override;
    int GetOtherListMode() const { return m_nOtherListMode; }
    void SetOtherListMode(int nMode);

    // ---- listing a folder (its notes query: collection/model/notesquery.h)
    bool ShowCollectionObject(CCoinCollObject* pNode, bool bSelectFirst) override;
    // While held, a folder listed in the notes list does not select its first
    // note (nor show it in the details view); the release selects it. The
    // start holds it until the list's first rows are painted.
    void HoldFirstSelection() { m_bHoldFirstSelection = true; }
    void ReleaseFirstSelection();
    bool ShowViewByObject(CCoinCollObject* pNode) override;
    // The value rows of a Database-page folder in the value list
    // (collectdoc_values.cpp); a value table keeps the rows shown.
    bool ShowValueObject(CCoinCollObject* pNode, bool bRefresh) override;
    // The rows of the value table that is current.
    bool ShowCurrentValueTable();
    void SetValueListView(CValueListView* pView) { m_pValueListView = pView; }

    // ---- changes
    // nChange notes were added, pSet stands on the last: the views hear of
    // its collection and type, the list shows them (bTree: their folder is
    // selected).
    bool OnNoteChanged(CCollectionItemsSet* pSet, qint32 nChange, bool bTree);
    // A reference record added from the main menu: the View By list, when it
    // is shown and lists records of that kind, is read again with the new
    // record selected and shown. False when no list took it.
    bool OnRecordAdded(CDisplayRecord& record);
    // The View By list mode of a reference record's kind; -1 for other sets.
    static int OtherListModeOf(const CDisplayRecord& record);
    void DeselectAllRows();
    // Bracket a change of many notes (the note sheet): the list and the
    // picture pane stop redrawing, then restore their sort and redraw.
    void BeginListUpdate();
    void EndListUpdate();
    void ShowCaption(const QString& text);
    QString GetTitle() const { return m_strTitle; }
    // The caption of a folder of the Collections page: its collection, and
    // the folder's name below a collection.
    static QString CollectionFolderCaption(CCoinCollObject& node);

    // ---- IAppViews
    void ReleaseRecordsets() override;
    void ReloadAll() override;
    void UpdateAllViews(int hint) override { UpdateAllViews(nullptr, hint); }
    // A hint of a change to the file (kHintNotesChanged, kHintTypeChanged,
    // kHintTypeRemoved) first has the list shown read its rows again when it
    // shows what changed and did not make the change itself, keeping its
    // selection on the same notes; then every view hears it.
    void UpdateAllViews(CView* pSender, int lHint, const CHintObject& hint = CHintObject()) override;
    void ShowHtml(const QString& html) override;
    void EnableMainWindow(bool bEnable) override;
    void RequeryActiveList() override;
    void ResetViewByTree() override;
    void ReselectTreeItem() override;
    void ShowStatusText(const QString& text) override;

protected:
    // The list views are also held by their class; a view going away must
    // not leave a pointer behind.
    void OnViewRemoved(CView* pView) override;

private:
    // Whether the list shown lists what the hint says changed.
    bool ListShowsChange(const CView* pSender, int lHint, const CHintObject& hint) const;

    int m_nOtherListMode = 0;
    CCoinListView* m_pCoinListView = nullptr;
    CMDListView* m_pListView = nullptr;
    CMDListView* m_pOtherListView = nullptr;
    CValueListView* m_pValueListView = nullptr;
    CCoinCollObject* m_pCurrentObject = nullptr;
    bool m_bHoldFirstSelection = false;
    // A listing while held asked for its first note.
    bool m_bFirstSelectionHeld = false;
    CCoinCollObject* m_pDatabaseSelection = nullptr;
    CCoinCollObject* m_pViewBySelection = nullptr;
    CDetailsView* m_pDetailsView = nullptr;
    CMainFrame* m_pMainFrame = nullptr;
    QString m_strTitle;
    bool m_bRequerying = false;
    // The lists' thumbnails made again when a picture file changes.
    CPictureChanges::CSubscription m_pictureChanges;
};
