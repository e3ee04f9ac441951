// The program's one main window: menu bar, toolbar, the status bar with
// the list totals, the navigation pane with its three pages, the caption bar
// and the client area (the list above; the details and picture views below).
// The document and every list view reach the frame through the accessors
// here.
#pragma once

#include "images/scanner.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <typeindex>

class CAddTypeDlg;
class CAppContext;
class CTypeSheetOpener;
struct CatalogHooks;
class CAttachmentsSet;
class COleDateTime;
class CCaptionBar;
class CCoinCollObject;
class CCoinFormSheet;
class CCollFolderTree;
class COtherFolderTree;
enum class ReferenceTable;
class CCollectDoc;
class CCollectionBar;
class CDetailsView;
class CDibView;
class CDisplayRecord;
class CMDListView;
class CNavigationBar;
class CFrameQueryRoads;
class IPrintEngine;
struct ListHooks;
class CSplitter;
class CValueFolderTree;
class CView;
class CTotalsWorker;
class NotesQuery;
struct StatusSums;
namespace notetotals {
struct SumsStatements;
}
class QAction;
class QLabel;
class QMenu;
class QToolBar;
namespace reports {
class CReportDrivers;
}
namespace rpt {
class CReportJob;
}

class CMainFrame : public QMainWindow, public IScannerCommands
{
    Q_OBJECT
public:
    // Navigation pages in tab order.
    enum NavigationPage : int { kCollectionsPage = 0, kDatabasePage = 1, kViewByPage = 2 };
    // Width of the navigation pane.
    static constexpr int kNavigationWidth = 250;
    // Width the item-count pane starts with.
    static constexpr int kItemPaneWidth = 90;

    // The window of the context's run: what it makes (its trees, lists,
    // bars and the Types and Varieties Manager) gets the same context.
    explicit CMainFrame(CAppContext& context, QWidget* parent = nullptr);
    ~CMainFrame() override;
    CMainFrame(const CMainFrame&) = delete;
    CMainFrame& operator=(const CMainFrame&) = delete;

    // The frame that exists (the last one created), else null.
    static CMainFrame* GetMainFrame();

    // Builds the bars and panes (menus, toolbar, status bar, navigation pane,
    // caption bar) and the client area. On failure the reason has been shown
    // in a message box and false comes back. The document, when given, gets
    // the frame and the views registered with it.
    bool Create(CCollectDoc* pDoc = nullptr);
    CCollectDoc* GetDocument() const { return m_pDocument; }
    CAppContext& Context() const { return m_context; }
    // A collection file is open in the window's run.
    bool IsCollectionOpen() const;

    // ---- views and panes
    void SetActiveListView(CMDListView* pView);
    CMDListView* GetActiveListView() const;
    CDetailsView* GetDetailsView() const { return m_pDetailsView; }
    // The picture view beside the details view.
    CDibView* GetPictureView() const { return m_pPictureView; }
    QStatusBar* GetStatusBar() const { return statusBar(); }
    QToolBar* GetToolBar() const { return m_pToolBar; }
    CNavigationBar* GetNavigationBar() const { return m_pNavigation; }
    CCaptionBar* GetCaptionBar() const { return m_pCaptionBar; }
    CSplitter* GetOuterSplitter() const { return m_pOuterSplitter; }
    CSplitter* GetInnerSplitter() const { return m_pInnerSplitter; }
    CCollectionBar* GetCollectionBar() const { return m_pCollectionBar; }
    CCollFolderTree* GetCollectionTree() const;
    // The View By page's tree (mainframe_viewby.cpp); null before the pane exists.
    COtherFolderTree* GetOtherFolderTree() const;
    // The page widgets of the Database and View By tabs.
    QWidget* GetDatabaseBar() const { return m_pDatabaseBar; }
    QWidget* GetViewByBar() const { return m_pViewByBar; }

    // ---- the modeless editors
    CCoinFormSheet* GetNoteSheet() const { return m_pNoteSheet; }
    void SetNoteSheet(CCoinFormSheet* pSheet) { m_pNoteSheet = pSheet; }
    void ClearNoteFormSheet() { m_pNoteSheet = nullptr; }
    // Forgets the sheet only when it is the one kept.
    void ClearNoteFormSheet(const CCoinFormSheet* pSheet);
    // Add Note(s): the note sheet for new notes in the selected folder (with
    // a bar code: for a note carrying it); an open sheet is raised instead.
    bool AddNotes(const QString& barCode);
    CAddTypeDlg* GetTypesManager() const { return m_pTypesManager; }
    void SetTypesManager(CAddTypeDlg* pDlg) { m_pTypesManager = pDlg; }
    // Forgets the manager, then reloads the collection manager's catalogue.
    void ClearTypesManager();
    // cmd::ID_TYPES_MANAGER: a new Types and Varieties Manager (an open one goes first).
    void OnTypesManager();

    // ---- the scanner (pictures go to the receiver that asked for them)
    CScannerConnection* GetScanner() const { return m_pScanner.get(); }
    // What the catalogue's sheets the frame opens are given: its scanner and
    // the notes' attachments pane.
    CatalogHooks MakeCatalogHooks();
    // The View By page's Queries branch and the query editor, as the frame
    // gives them to the query dialogs and the queries list.
    CFrameQueryRoads* GetQueryRoads() const { return m_pQueryRoads.get(); }
    // The attachment dialog the frame's lists and details view add
    // attachments with: the record to copy into each row, or null after
    // Cancel. Another chooser replaces the dialog (empty: the dialog again).
    std::unique_ptr<CAttachmentsSet> ChooseAttachment(QWidget* parent);
    void SetAttachmentChooser(std::function<std::unique_ptr<CAttachmentsSet>(QWidget* parent)> choose)
    {
        m_chooseAttachment = std::move(choose);
    }
    // ---- IScannerCommands: the frame's scanner connection
    bool TwainAcquire(IScannedImageReceiver* pReceiver, QWidget* pWindow) override;
    bool TwainSelectSource() override;
    int GetTwainState() const override;
    void ForgetScanReceiver(IScannedImageReceiver* pReceiver) override;

    // ---- navigation pages
    int GetActiveNavigationPage() const;
    bool IsCoinListViewActive() const;
    bool IsValueListViewActive() const;
    bool IsOtherListViewActive() const;
    void ShowCollectionsPane(bool bRefresh);
    void ShowDatabasePane(bool bRefresh);
    void ShowViewByPane(bool bRefresh);
    // Replaces the upper view only; false when it already shows that kind
    // of view and bForce is false.
    bool ShowCoinListView(bool bForce);
    bool ShowValueListView(bool bForce);
    bool ShowOtherListView(bool bForce);
    // Puts a new list of that class into the upper pane and hands it to the
    // document, unless one of that class is there and bForce is false; null
    // when nothing changed.
    CMDListView* ReplaceUpperList(bool bForce, std::type_index listClass,
                                  const std::function<CMDListView*()>& create);
    // The Database page's tree (mainframe_values.cpp); null before the page exists.
    CValueFolderTree* GetValueTree() const;
    // Makes the node's item visible and selects it in the value-table tree.
    void SelectValueTreeItem(CCoinCollObject* pNode);
    // The user (or code) changed the navigation tab.
    void OnNavigationPageChanged(int page);

    // ---- caption bar and window title
    // The caption bar's text and icon; the window title follows the document's.
    void SetCaptionText(const QString& text);
    // The window title: the document's title, then the program's name.
    void OnUpdateFrameTitle();
    // Shows and selects the type folder of a collection and lists it.
    bool SelectCollectionTreeItem(qint32 collectionId, qint32 typeId, bool bSelectFirst = true);
    // The View By selectors: the View By page with kHintClear, then the item of
    // the entry (the branch itself for id 0) or of the status is selected;
    // false when it is not in the tree.
    bool SelectDealerItem(qint32 id);
    bool SelectCustomerItem(qint32 id);
    bool SelectGradingServiceItem(qint32 id);
    bool SelectViewByTreeItem(const QString& status);
    // Shows the note's folder and selects its row in the list (a note link
    // of a page, a found note); nothing for a note that is not there.
    // Defined in app/notelinks.cpp.
    void GoToNote(qint32 noteId);
    // Shows the note in its collection's type folder (a note found by Find)
    // and selects its row; false when the tree has no such folder.
    bool GoToNoteInCollection(qint32 noteId);
    // Lists the selected item of the collections tree again.
    void ReselectTreeItem();

    // Notifications from the picture view, the notes record set and the
    // views; nothing to do in the frame.
    void OnPictureHover() {}
    void OnItemsSetDestroyed() {}
    void OnRecordDisplayed(CDisplayRecord*) {}

    // ---- row sizes of the client area
    void LoadSplitterSizes();
    void RestoreSplitterLayout();
    void SaveSplitterSizes();
    void ShowDetailsRow();
    void OnToggleDetailsView();
    bool IsDetailsShown() const { return m_bDetailsShown; }
    int GetUpperRowHeight() const { return m_nRow0Y; }
    int GetDetailRowHeight() const { return m_nDetailSplitterY; }

    // ---- status panes (items, total cost, total value)
    void OnUpdateItemCountPane();
    void OnUpdateTotalCostPane();
    void OnUpdateTotalValuePane();
    void UpdateStatusPanes();
    // Called while idle: recomputes the panes when the listed rows may have
    // changed (another list or set, another count, or a document hint).
    void RefreshStatusPanesIfChanged();
    QString GetPaneText(int paneId) const;
    QLabel* GetPane(int paneId) const;
    // An enabled top-level window owned by the frame is open.
    bool HasEnabledPopup() const;
    // A modal window is open: the panes wait for it to close. A modeless
    // window (the note sheet, Bar Code Lookup, a menu) does not hold them.
    bool IsHeldByModalWindow() const;
    // The totals of a notes list are summed off the UI thread: the ticket
    // of the sum whose answer the panes wait for (0: none).
    quint64 GetTotalsTicket() const { return m_nTotalsTicket; }
    // How many times the panes were given newly summed totals.
    int GetTotalsShownCount() const { return m_nTotalsShown; }
    // An answer of the totals worker: kept only when it answers the latest
    // request and the rows it summed are still the ones listed.
    void OnNoteTotalsDone(quint64 ticket, int outcome, const StatusSums& totals);
    // Starts the sums of a notes list about to be opened on query, so that
    // they run while the list reads its keys; the list's own request, once
    // it is filled, takes them over.
    void PrepareNoteTotals(const NotesQuery& query);
    // While held, the panes are not summed (the start holds them until the
    // list's first rows are painted); the release sums them as they stand.
    void HoldTotals() { m_bTotalsHeld = true; }
    void ReleaseTotals();
    bool AreTotalsHeld() const { return m_bTotalsHeld; }

    // ---- commands
    QAction* FindAction(int id) const;
    // Connects a command to its handler; enabled (when given) decides the
    // enabled state each time the commands are refreshed. Commands without a
    // handler stay disabled unless a view or the document answers them.
    void SetCommandHandler(int id, std::function<void()> handler, std::function<bool()> enabled = {});
    // Runs a command as the menu would; false when nothing handles it. While a
    // modeless editor is open the frame answers every command without running it.
    bool OnCommand(int id);
    // Refreshes the enabled and checked states of every action and key.
    void UpdateCommandUI();
    // A rule every command passes besides its own (the shell's: no command
    // that needs the collection file while none is open); a command it
    // refuses is disabled and does not run.
    void SetCommandGate(std::function<bool(int id)> gate) { m_commandGate = std::move(gate); }
    bool PassesCommandGate(int id) const { return !m_commandGate || m_commandGate(id); }
    // Whether a command (with or without a menu entry) would run now.
    bool IsCommandEnabled(int id) const;
    void OnViewCaptionBar();
    // The panes F6 and Shift+F6 move the focus through, in order: the
    // navigation page's tree, the list, the details and the picture views.
    QList<QWidget*> GetPanes() const;
    void OnNextPane(bool bForward);

    // ---- reports (mainframe_reports.cpp)
    reports::CReportDrivers& GetReportDrivers();
    void SetReportDateRange(const COleDateTime& start, const COleDateTime& end);
    void OnPurchasesReport();
    // Prints the dynamic report's job over the active list (the output
    // options dialog calls it).
    int PrintDynamicReport(rpt::CReportJob& job, bool selectedOnly, const QString& sortText);
    void OnFilePrintDynamic();
    // A command a list's context menu hands the window: the report and the
    // labels chosen there print the list's selected notes.
    bool RunListFrameCommand(int id);

    // ---- closing, and the placement the next window starts with
    void SaveSettings();
    void SaveWindowPlacement();
    // Puts the window where it was saved and the navigation pane at its
    // saved width; a placement off every screen or too small is not used.
    void RestoreWindowPlacement();
    // The saved window was maximized: the window is shown maximized.
    bool StartsMaximized() const { return m_bStartMaximized; }

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The action of a command, made on first use with its tip and icon.
    QAction* MakeAction(int id, const QString& text);
    // The enabled state of a command and its check mark (-1: none).
    bool QueryCommandState(int id, int& check) const;
    bool CreateMenus();
    bool CreateToolBar();
    bool CreateStatusBar();
    bool CreateNavigationPane();
    bool CreateCaptionBar();
    bool OnCreateClient();
    void SetPaneText(int paneId, const QString& text);
    // The aggregate statement of those sums, and each sum alone; empty when
    // the list has none.
    static notetotals::SumsStatements NoteTotalsSql(CMDListView* pList);
    static notetotals::SumsStatements NoteTotalsSql(const NotesQuery& query);
    // The worker, made at the first sum.
    CTotalsWorker* TotalsWorker();
    // Starts the sums of a notes list on the worker; false when the list
    // cannot be summed there (the panes are then summed at once).
    bool StartNoteTotals(CMDListView* pList);
    void ConnectFrameCommands();
    // The catalogue's commands and the scanner (mainframe_catalog.cpp).
    void ConnectCatalogCommands();
    void ConnectValueCommands();
    void ShutdownScanner();
    void ConnectReportCommands();
    void DisconnectReportCommands();
    // The reference lists' Add commands, Show Totals, Bar Code Lookup and
    // Properties of several notes (mainframe_reference.cpp).
    void ConnectReferenceCommands();
    // Add Note(s) (mainframe_notesheet.cpp).
    void ConnectNoteSheetCommands();
    // The View By page: its tree's dialogs and the View menu's selectors
    // (mainframe_viewby.cpp).
    QWidget* CreateViewByBar();
    void ConnectViewByCommands();
    // Add Customer, Dealer ... from the main menu: the dialog, then the lists
    // of that kind are told (COtherListView::kHint...Added) and the View By tree reads again.
    void AddReferenceFromMenu(ReferenceTable kind, int addedHint);
    int ClientHeight() const;

    CAppContext& m_context;
    CCollectDoc* m_pDocument = nullptr;
    int m_nDetailSplitterY = 0;
    int m_nRow0Y = 0;
    bool m_bDetailsShown = true;
    // Set until the rows were sized after the window's first real layout.
    bool m_bRowsPending = false;
    CMDListView* m_pListView = nullptr;
    QPointer<QWidget> m_pListWidget;
    // Del for the list only (a child of the frame).
    class CListOnlyKeys* m_pListKeys = nullptr;
    CDibView* m_pPictureView = nullptr;
    CDetailsView* m_pDetailsView = nullptr;
    CSplitter* m_pOuterSplitter = nullptr;
    CSplitter* m_pInnerSplitter = nullptr;
    QToolBar* m_pToolBar = nullptr;
    bool m_bStartMaximized = false;
    CNavigationBar* m_pNavigation = nullptr;
    CCaptionBar* m_pCaptionBar = nullptr;
    CCollectionBar* m_pCollectionBar = nullptr;
    QWidget* m_pDatabaseBar = nullptr;
    QWidget* m_pViewByBar = nullptr;
    CAddTypeDlg* m_pTypesManager = nullptr;
    std::unique_ptr<CScannerConnection> m_pScanner;
    std::unique_ptr<CTypeSheetOpener> m_pTypeSheets;
    // The page engine the lists and the picture view print on.
    std::unique_ptr<IPrintEngine> m_pPrintEngine;
    // The query dialogs' and the queries list's roads into the frame.
    std::unique_ptr<CFrameQueryRoads> m_pQueryRoads;
    // What the frame's lists are given of it when they are made.
    ListHooks MakeListHooks();
    std::function<std::unique_ptr<CAttachmentsSet>(QWidget* parent)> m_chooseAttachment;
    CCoinFormSheet* m_pNoteSheet = nullptr;
    class ReportHost;
    std::unique_ptr<ReportHost> m_pReportHost;
    QHash<int, QAction*> m_actions;
    QHash<int, QLabel*> m_panes;
    // Accelerators by command; a key whose command is disabled stays free
    // for the focused control (Del in a list or an editor).
    QMultiHash<int, class QShortcut*> m_accelerators;
    struct Handler
    {
        std::function<void()> run;
        std::function<bool()> enabled;
    };
    QHash<int, Handler> m_handlers;
    std::function<bool(int)> m_commandGate;
    // Listens to the document's hints so the totals are summed again only
    // after something changed.
    class StatusWatcher;
    std::unique_ptr<CView> MakeStatusWatcher();
    std::unique_ptr<CView> m_pStatusWatcher;
    bool m_bTotalsDirty = true;
    bool m_bTotalsHeld = false;
    const void* m_pLastTotalsSet = nullptr;
    int m_nLastTotalsCount = -1;
    // The list's keys were still arriving when it was last summed: a longer
    // list of the same set is the same rows, and its sums stand.
    bool m_bLastTotalsKeysPending = false;
    const void* m_pLastTotalsList = nullptr;
    // The statement and values last summed: new sets may be made where
    // freed ones were, so the pointers alone do not tell another list.
    QString m_strLastTotalsQuery;
    CTotalsWorker* m_pTotalsWorker = nullptr;
    quint64 m_nTotalsTicket = 0;
    // The rows of the running sum, to check its answer against.
    const void* m_pTotalsList = nullptr;
    const void* m_pTotalsSet = nullptr;
    int m_nTotalsCount = -1;
    bool m_bTotalsKeysPending = false;
    int m_nTotalsShown = 0;
};
