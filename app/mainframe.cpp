/*
 * Builds and runs the main window. Create makes the bars, panes and client area in a fixed order,
 * registers a status watcher with the document, and starts an idle timer that refreshes command
 * states and totals. Changes of navigation page swap the upper list through ReplaceUpperList,
 * which moves each view out of and into the document's view list. The caption bar and the window
 * title follow the selected folder. Closing saves the tree's open items, the window placement and
 * the settings, and the destructor detaches the views from a document that may outlive the frame.
 */
#include "app/mainframe.h"

#include "app/captionbar.h"
#include "app/collectapp.h"
#include "app/collectdoc.h"
#include "app/detailsview.h"
#include "app/mainframe_find.h"
#include "app/mainframe_reporthost.h"
#include "app/navigationbar.h"
#include "app/splitter.h"
#include "catalog/typesheet.h"
#include "catalog/valuelistview.h"
#include "catalog/valuesmgr.h"
#include "collection/lists/coinlistview.h"
#include "collection/model/coincollobject.h"
#include "collection/model/collection.h"
#include "collection/model/collectionmgr.h"
#include "collection/model/collectionmodels.h"
#include "collection/trees/collectionbar.h"
#include "collection/trees/collfoldertree.h"
#include "collection/trees/otherfoldertree.h"
#include "data/context/appcontext.h"
#include "images/dibview.h"
#include "images/scanner.h"
#include "platform/core/settings.h"
#include "platform/dao/dao.h"
#include "platform/ui/prompt.h"
#include "reports/printengine.h"

#include <QCloseEvent>
#include <QDockWidget>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>
#include <QTimer>

namespace {

// Set by each constructor and cleared only by the destructor of that same frame, so GetMainFrame
// gives the last frame made while it lives.
CMainFrame* g_pMainFrame = nullptr;

// The frame's own profile section and the program's key (the empty section).
const QString kSettingsSection = QStringLiteral("Settings");
const QString kAppKey;

// The placement flag of a window that restores to maximized, and the show
// commands, as the stored "WindowPos" text carries them.
constexpr unsigned kRestoreToMaximized = 2;
constexpr unsigned kShowNormal = 1;
constexpr unsigned kShowMinimized = 2;
constexpr unsigned kShowMaximized = 3;
// The smallest saved window that is brought back.
constexpr int kMinimumRestoredWidth = 200;
constexpr int kMinimumRestoredHeight = 150;

} // namespace

CMainFrame::CMainFrame(CAppContext& context, QWidget* parent)
    : QMainWindow(parent), m_context(context), m_pPrintEngine(std::make_unique<CPrintEngine>(context)),
      m_pQueryRoads(std::make_unique<CFrameQueryRoads>(this))
{
    setObjectName(QStringLiteral("MainFrame"));
    setWindowTitle(QString::fromUtf8(kPromptCaption));
    // Set before Create runs, so code that runs while the panes are built already finds this
    // frame.
    g_pMainFrame = this;
}

CMainFrame::~CMainFrame()
{
    DisconnectReportCommands();
    // The document may have gone first (it then let go of its views, the
    // watcher among them): only a document the watcher still knows is used.
    auto* pDoc = m_pStatusWatcher ? dynamic_cast<CCollectDoc*>(m_pStatusWatcher->GetDocument()) : nullptr;
    if (pDoc) {
        pDoc->RemoveView(m_pStatusWatcher.get());
        // The views die with their panes: the document must not call them.
        if (auto* pView = dynamic_cast<CView*>(m_pListWidget.data()))
            pDoc->RemoveView(pView);
        if (m_pDetailsView)
            pDoc->RemoveView(m_pDetailsView);
        if (m_pPictureView)
            pDoc->RemoveView(m_pPictureView);
        // A document showing another frame keeps that frame; only a pointer to this dying frame is
        // cleared.
        if (pDoc->GetMainFrame() == this)
            pDoc->SetMainFrame(nullptr);
    }
    m_pDocument = nullptr;
    ShutdownScanner();
    // A frame made later has replaced the pointer; it must stay reachable, so only this frame's
    // own entry is cleared.
    if (g_pMainFrame == this)
        g_pMainFrame = nullptr;
}

bool CMainFrame::IsCollectionOpen() const
{
    const CDaoDatabase* pDatabase = m_context.Database();
    // Without a database object the collection counts as closed.
    return pDatabase && pDatabase->IsOpen();
}

CMainFrame* CMainFrame::GetMainFrame()
{
    return g_pMainFrame;
}

bool CMainFrame::Create(CCollectDoc* pDoc)
{
    // The document gets the frame before any bar is built.
    m_pDocument = pDoc;
    if (pDoc)
        pDoc->SetMainFrame(this);

    CreateMenus();
    // Each failure returns at once after its message. The bars built so far stay, and no watcher
    // or idle timer is started.
    if (!CreateToolBar()) {
        AfxMessageBox(QStringLiteral("Failed to create toolbar\n"), MB_OK);
        return false;
    }
    if (!CreateStatusBar()) {
        AfxMessageBox(QStringLiteral("Failed to create statusbar\n"), MB_OK);
        return false;
    }
    if (!CreateNavigationPane()) {
        AfxMessageBox(QStringLiteral("Failed to create navigation pane\n"), MB_OK);
        return false;
    }
    if (!CreateCaptionBar()) {
        AfxMessageBox(QStringLiteral("Failed to create caption bar\n"), MB_OK);
        return false;
    }
    // A failed client area shows no message here.
    if (!OnCreateClient())
        return false;
    ConnectFrameCommands();
    // Without a document no watcher is made; m_pStatusWatcher stays null and the destructor skips
    // its view removals.
    if (m_pDocument) {
        m_pStatusWatcher = MakeStatusWatcher();
        m_pDocument->AddView(m_pStatusWatcher.get());
    }

    // Enable states and the totals follow the program's state while idle.
    auto* idle = new QTimer(this);
    idle->setInterval(300);
    connect(idle, &QTimer::timeout, this, [this] {
        UpdateCommandUI();
        RefreshStatusPanesIfChanged();
    });
    idle->start();
    // Runs after the navigation pane exists, because the saved folder width is applied to that
    // pane's dock.
    RestoreWindowPlacement();
    UpdateCommandUI();
    return true;
}

// --------------------------------------------------------------- views

void CMainFrame::SetActiveListView(CMDListView* pView)
{
    // A screen reader names the list by what it holds.
    if (pView) {
        // The note list is tested first; any list that is neither a note list nor a value list is
        // named "Records".
        if (dynamic_cast<CCoinListView*>(pView))
            pView->setAccessibleName(QStringLiteral("Notes"));
        else if (dynamic_cast<CValueListView*>(pView))
            pView->setAccessibleName(QStringLiteral("Values"));
        else
            pView->setAccessibleName(QStringLiteral("Records"));
    }
    // The raw pointer keeps the type. The QPointer becomes null when the widget is deleted, which
    // lets GetActiveListView notice a destroyed list.
    m_pListView = pView;
    m_pListWidget = pView;
    if (m_pDocument)
        m_pDocument->SetActiveListView(pView);
}

CMDListView* CMainFrame::GetActiveListView() const
{
    // A view whose window is gone is no active list view.
    return m_pListWidget ? m_pListView : nullptr;
}

CCollFolderTree* CMainFrame::GetCollectionTree() const
{
    return m_pCollectionBar ? m_pCollectionBar->GetTree() : nullptr;
}

void CMainFrame::ClearTypesManager()
{
    // The manager is forgotten before the catalogue reloads. Without a collection manager, nothing
    // reloads.
    m_pTypesManager = nullptr;
    if (CCollectionMgr* pMgr = CCollectionModels::Of(m_context).Manager())
        pMgr->LoadCatalog();
}

// --------------------------------------------------------------- pages

int CMainFrame::GetActiveNavigationPage() const
{
    // -1 means there is no navigation pane yet.
    return m_pNavigation ? m_pNavigation->GetActivePage() : -1;
}

bool CMainFrame::IsCoinListViewActive() const
{
    // An active list decides by its class. Only when no list is active does the Collections page
    // count as a note list.
    if (CMDListView* pView = GetActiveListView())
        return dynamic_cast<CCoinListView*>(pView) != nullptr;
    return GetActiveNavigationPage() == kCollectionsPage;
}

bool CMainFrame::IsOtherListViewActive() const
{
    // A note list rules this out. Any other active list, or none, leaves the decision to the page.
    if (GetActiveListView() && dynamic_cast<CCoinListView*>(GetActiveListView()))
        return false;
    return GetActiveNavigationPage() == kViewByPage;
}

CMDListView* CMainFrame::ReplaceUpperList(bool bForce, std::type_index listClass,
                                          const std::function<CMDListView*()>& create)
{
    // Without the outer splitter there is no upper pane, so nothing is made.
    if (!m_pOuterSplitter)
        return nullptr;
    QWidget* old = m_pOuterSplitter->GetPane(0);
    // Compares the dynamic class of the pane with the class asked for. For example,
    // ShowCoinListView(false) while a CCoinListView is already shown returns null, and that list
    // stays.
    if (!bForce && old && std::type_index(typeid(*old)) == listClass)
        return nullptr;
    // The old view leaves the document before it is replaced. If the replacement then fails, the
    // old pane remains but the document no longer updates it.
    if (auto* pOldView = dynamic_cast<CView*>(old); pOldView && m_pDocument)
        m_pDocument->RemoveView(pOldView);
    CMDListView* pList = nullptr;
    // The factory runs inside ReplaceView; pList, captured by reference, records what it made. A
    // failed replacement, or a null list, returns null, and nothing is added to the document.
    const bool replaced = m_pOuterSplitter->ReplaceView(
        0, listClass,
        [&] {
            pList = create();
            return static_cast<QWidget*>(pList);
        },
        true);
    if (!replaced || !pList)
        return nullptr;
    if (m_pDocument)
        m_pDocument->AddView(pList);
    return pList;
}

bool CMainFrame::ShowCoinListView(bool bForce)
{
    // The cast holds because the factory makes only CCoinListView.
    auto* pList = static_cast<CCoinListView*>(ReplaceUpperList(
        bForce, typeid(CCoinListView), [this] { return new CCoinListView(m_context, MakeListHooks()); }));
    if (!pList)
        return false;
    // The list is initialised before it becomes the active one that the document is given.
    pList->OnInitialUpdate();
    SetActiveListView(pList);
    pList->update();
    return true;
}

void CMainFrame::ShowCollectionsPane(bool bRefresh)
{
    if (m_pNavigation) {
        // The blocker keeps SetActivePage from emitting signals while this function sets up the
        // pane itself.
        const QSignalBlocker block(m_pNavigation);
        m_pNavigation->SetActivePage(kCollectionsPage);
    }
    ShowCoinListView(false);
    if (m_pDocument) {
        if (bRefresh)
            m_pDocument->UpdateAllViews(nullptr, kHintClear);
        m_pDocument->UpdateAllViews(nullptr, kHintClear);
    }
}

void CMainFrame::ShowDatabasePane(bool bRefresh)
{
    // The page is set only when it differs, with its signals blocked as in ShowCollectionsPane.
    if (m_pNavigation && m_pNavigation->GetActivePage() != kDatabasePage) {
        const QSignalBlocker block(m_pNavigation);
        m_pNavigation->SetActivePage(kDatabasePage);
    }
    ShowValueListView(false);
    if (bRefresh && m_pDocument)
        m_pDocument->UpdateAllViews(nullptr, kHintClear);
}

void CMainFrame::ShowViewByPane(bool bRefresh)
{
    if (m_pNavigation && m_pNavigation->GetActivePage() != kViewByPage) {
        const QSignalBlocker block(m_pNavigation);
        m_pNavigation->SetActivePage(kViewByPage);
    }
    ShowOtherListView(false);
    if (bRefresh && m_pDocument)
        m_pDocument->UpdateAllViews(nullptr, kHintClear);
}

void CMainFrame::OnNavigationPageChanged(int page)
{
    // Every page change first sends kHintClear to all views, then shows the page's list.
    if (m_pDocument)
        m_pDocument->UpdateAllViews(nullptr, kHintClear);
    switch (page) {
    // A page whose tree has no folder chosen lists nothing: the caption and
    // the window title must not name the folder of the page left.
    case kDatabasePage: {
        ShowValueListView(false);
        const CValuesMgr* pValues = CValuesMgr::Of(m_context);
        if ((!pValues || !pValues->GetSelectedNode()) && m_pDocument)
            m_pDocument->ShowCaption(QString());
        break;
    }
    case kViewByPage: {
        ShowOtherListView(false);
        COtherFolderTree* pTree = GetOtherFolderTree();
        // Handle(0) stands for no item when the View By tree does not exist.
        const auto item = pTree ? pTree->GetSelectedItem() : ITreeControl::Handle(0);
        if (item)
            pTree->OnSelectItem(item);
        else if (m_pDocument)
            m_pDocument->ShowCaption(QString());
        break;
    }
    // Any page number other than Database or View By shows the note list.
    default:
        ShowCoinListView(false);
        if (CCollFolderTree* pTree = GetCollectionTree()) {
            if (const auto item = pTree->GetSelectedItem())
                pTree->OnSelectItem(item);
        }
        break;
    }
}

// --------------------------------------------------------------- caption

void CMainFrame::SetCaptionText(const QString& text)
{
    // Without a caption bar even the window title is left as it was.
    if (!m_pCaptionBar)
        return;
    QIcon icon;
    // Only the Collections page, or a frame without a navigation pane (-1), gets an icon. Other
    // pages clear it.
    if (GetActiveNavigationPage() == kCollectionsPage || GetActiveNavigationPage() < 0) {
        if (CCollFolderTree* pTree = GetCollectionTree()) {
            ITreeControl::Handle item = pTree->GetSelectedItem();
            // With no tree selection, the item of the collection's selected node is used, but only
            // when that item belongs to this tree.
            if (!item) {
                if (CCoinCollObject* pNode = CCollectionModels::Of(m_context).SelectedNode()) {
                    const CTreeItemRef& ref = pNode->GetTreeItem();
                    if (ref.GetTreeCtrl() == pTree)
                        item = ref.GetHandle();
                }
            }
            if (item) {
                const int image = pTree->GetItemImage(item);
                // An image index outside the tree's image list leaves the icon empty.
                if (image >= 0 && image < pTree->GetImageList().size())
                    icon = pTree->GetImageList().at(image);
            }
        }
    }
    m_pCaptionBar->SetIcon(icon);
    m_pCaptionBar->SetText(text);
    OnUpdateFrameTitle();
}

void CMainFrame::OnUpdateFrameTitle()
{
    // The document's title (the listed folder) before the program's name.
    const QString title = m_pDocument ? m_pDocument->GetTitle().trimmed() : QString();
    const QString program = QString::fromUtf8(kPromptCaption);
    // For example, the title "Coins" gives "Coins - " followed by the program's name. An empty or
    // blank title gives the program's name alone.
    setWindowTitle(title.isEmpty() ? program : title + QStringLiteral(" - ") + program);
}

bool CMainFrame::SelectCollectionTreeItem(qint32 collectionId, qint32 typeId, bool bSelectFirst)
{
    // The Collections page is shown and refreshed even when the ids then turn out to be 0 or
    // unknown and false is returned.
    ShowCollectionsPane(true);
    CCollFolderTree* pTree = GetCollectionTree();
    if (!pTree || GetActiveNavigationPage() != kCollectionsPage)
        return false;
    if (collectionId == 0 && typeId == 0)
        return false;
    const ITreeControl::Handle item = pTree->FindTypeItem(collectionId, typeId);
    if (!item)
        return false;
    // Clears the marks left by a context menu or by a drag before the new selection.
    pTree->ResetContextItem();
    pTree->ClearDropHighlight();
    // The folder's collection and node become current, as a click would make them.
    CCoinCollObject* pNode = pTree->GetItemData(item);
    if (pNode) {
        if (CCollectionMgr* pMgr = CCollectionModels::Of(m_context).Manager()) {
            pMgr->SetCurrentCollection(dynamic_cast<CCollection*>(pNode->GetCollection()));
            pMgr->SetCurrentNode(pNode);
        }
    }
    if (m_pDocument)
        m_pDocument->ShowCollectionObject(pNode, bSelectFirst);
    if (pTree->GetSelectedItem() != item) {
        // Selecting lists the node again through the tree; it is listed already.
        const QSignalBlocker block(pTree);
        pTree->SelectItem(item);
    }
    // The item is also marked as the drop target, so it stays highlighted.
    pTree->SelectDropTarget(item);
    pTree->EnsureVisible(item);
    // Expands the item and then every ancestor, up to the root.
    for (ITreeControl::Handle h = item; h; h = pTree->GetParentItem(h))
        pTree->Expand(h);
    return true;
}

void CMainFrame::ReselectTreeItem()
{
    // On other pages the collections tree is hidden, so nothing is listed again.
    if (GetActiveNavigationPage() != kCollectionsPage)
        return;
    if (CCollFolderTree* pTree = GetCollectionTree()) {
        if (const auto item = pTree->GetSelectedItem())
            pTree->OnSelectItem(item);
    }
}

// --------------------------------------------------------------- closing

void CMainFrame::SaveWindowPlacement()
{
    // The normal geometry is the restore rectangle of a maximized or minimized window. When it is
    // invalid, the current geometry is used.
    const QRect normal = normalGeometry().isValid() ? normalGeometry() : geometry();
    unsigned flags = 0;
    unsigned show = kShowNormal;
    if (isMaximized()) {
        flags = kRestoreToMaximized;
        show = kShowMaximized;
    } else if (isMinimized()) {
        show = kShowMinimized;
    }
    // Flags, show command, four -1 placeholders, then left, top, right+1 and bottom+1, the last
    // three separated by spaces. For example, left 10, top 20 and size 800x600 give "0, 1, -1, -1,
    // -1, -1, 10, 20 810 620".
    const QString text =
        QString::asprintf("%u, %u, %d, %d, %d, %d, %d, %d %d %d", flags, show, -1, -1, -1, -1, normal.left(),
                          normal.top(), normal.right() + 1, normal.bottom() + 1);
    Settings::WriteProfileString(kSettingsSection, QStringLiteral("WindowPos"), text);
}

void CMainFrame::RestoreWindowPlacement()
{
    // Reset first, so a missing or rejected placement starts the window unmaximized.
    m_bStartMaximized = false;
    // "flags, show, min x, min y, max x, max y, left, top right bottom"
    static const QRegularExpression form(
        QStringLiteral("^\\s*(\\d+),\\s*(\\d+),\\s*-?\\d+,\\s*-?\\d+,\\s*-?\\d+,\\s*-?\\d+,"
                       "\\s*(-?\\d+),\\s*(-?\\d+)\\s+(-?\\d+)\\s+(-?\\d+)\\s*$"));
    // Text that is missing or in another form does not match, and the geometry stays as it is.
    const QRegularExpressionMatch m =
        form.match(Settings::GetProfileString(kSettingsSection, QStringLiteral("WindowPos"), QString()));
    if (m.hasMatch()) {
        const unsigned flags = m.captured(1).toUInt();
        const unsigned show = m.captured(2).toUInt();
        // The stored right and bottom are exclusive, so 1 is taken off. For example, 810 and 620
        // give a QRect of 800x600 from (10, 20).
        const QRect normal(QPoint(m.captured(3).toInt(), m.captured(4).toInt()),
                           QPoint(m.captured(5).toInt() - 1, m.captured(6).toInt() - 1));
        // The placement is kept if any screen's available area overlaps it.
        bool onScreen = false;
        for (const QScreen* screen : QGuiApplication::screens())
            onScreen = onScreen || screen->availableGeometry().intersects(normal);
        // A window too small to show its panes is not brought back.
        if (onScreen && normal.width() >= kMinimumRestoredWidth &&
            normal.height() >= kMinimumRestoredHeight) {
            setGeometry(normal);
            // Either the restore-to-maximized flag or the maximized show command starts the window
            // maximized.
            m_bStartMaximized = (flags & kRestoreToMaximized) != 0 || show == kShowMaximized;
        }
    }
    // The default of 0 leaves the dock at the size it was created with.
    const int folderWidth = Settings::GetProfileInt(kAppKey, QStringLiteral("FolderWidth"), 0);
    // The width is applied only when the navigation pane sits directly in a QDockWidget.
    if (auto* dock = m_pNavigation ? qobject_cast<QDockWidget*>(m_pNavigation->parentWidget()) : nullptr;
        dock && folderWidth > 0)
        resizeDocks({dock}, {folderWidth}, Qt::Horizontal);
}

void CMainFrame::SaveSettings()
{
    const CAppSettings& settings = m_context.Settings();
    // The navigation pane's width, as RestoreWindowPlacement sets it.
    const QWidget* dock = m_pNavigation ? m_pNavigation->parentWidget() : nullptr;
    // 0 is written when there is no navigation pane, so RestoreWindowPlacement then leaves the
    // dock as it is.
    const int folderWidth = dock ? dock->width() : 0;
    Settings::WriteProfileInt(kAppKey, QStringLiteral("FolderWidth"), folderWidth);
    CMDListView* pList = GetActiveListView();
    Settings::WriteProfileInt(kAppKey, QStringLiteral("ListWidth"), pList ? pList->width() : 0);
    Settings::WriteProfileString(kAppKey, QStringLiteral("CurrencyConversion"),
                                 QString::asprintf("%12.03f", settings.GetCurrencyConversion()));
    Settings::WriteProfileString(kAppKey, QStringLiteral("CurrencySymbol"), settings.GetCurrencySymbol());
    Settings::WriteProfileInt(kAppKey, QStringLiteral("ValueMode"), settings.GetValueMode());
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    // The tree's open items are recorded before anything else is saved.
    if (CCollFolderTree* pTree = GetCollectionTree()) {
        // The nodes remember which of their items were open.
        pTree->MarkExpandedItems();
        pTree->SaveExpandedTypes();
    }
    SaveWindowPlacement();
    SaveSettings();
    // Splitter sizes are saved only when there is a document.
    if (m_pDocument)
        SaveSplitterSizes();
    QMainWindow::closeEvent(event);
}
