#include "app/mainframe.h"

#include "app/captionbar.h"
#include "app/collectdoc.h"
#include "app/commands.h"
#include "app/detailsview.h"
#include "app/navigationbar.h"
#include "app/splitter.h"
#include "collection/lists/coinlistview.h"
#include "collection/model/coincollobject.h"
#include "collection/model/collection.h"
#include "collection/model/collectionmgr.h"
#include "collection/trees/collectionbar.h"
#include "collection/trees/collfoldertree.h"
#include "data/collectapp.h"
#include "data/collectionitemsset.h"
#include "platform/core/settings.h"
#include "platform/dao/dao.h"
#include "platform/ui/prompt.h"
#include "res/strings.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDockWidget>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QShortcut>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWindow>

namespace {

CMainFrame* g_pMainFrame = nullptr;

// The frame's own profile section and the program's key (the empty section).
const QString kSettingsSection = QStringLiteral("Settings");
const QString kAppKey;

constexpr int kStringCaptionBar = 20;
constexpr int kStringImportant = 21;
constexpr int kStringInformational = 22;
constexpr int kStringShortcuts = 57682;

// Minimum height of a shown splitter row.
constexpr int kMinRowHeight = 10;

// The placement flag of a window that restores to maximized, and the show
// commands, as the stored "WindowPos" text carries them.
constexpr unsigned kRestoreToMaximized = 2;
constexpr unsigned kShowNormal = 1;
constexpr unsigned kShowMinimized = 2;
constexpr unsigned kShowMaximized = 3;

QString PlainText(const char* text)
{
    QString s = QString::fromUtf8(text);
    const int tab = s.indexOf(QLatin1Char('\t'));
    if (tab >= 0)
        s.truncate(tab);
    s.remove(QLatin1Char('&'));
    if (s.endsWith(QLatin1String("...")))
        s.chop(3);
    return s;
}

// Toolbar buttons whose command has no entry in the main menu.
const char* ToolbarOnlyText(int id)
{
    switch (id) {
    case cmd::ID_CLONE:
        return "Clone Selected Record(s)";
    default:
        return nullptr;
    }
}

} // namespace

class CMainFrame::StatusWatcher : public CView
{
public:
    explicit StatusWatcher(CMainFrame* pFrame) : m_pFrame(pFrame) {}
    void OnUpdate(CView*, int lHint, const CHintObject& hint) override
    {
        // Command ids carry enable queries and commands; only the update
        // hints (small numbers) tell of changed rows.
        if (hint.GetKind() != CHintObject::CmdUI && lHint < 100)
            m_pFrame->m_bTotalsDirty = true;
    }

private:
    CMainFrame* m_pFrame;
};

const QList<CMainFrame::MenuEntry>& CMainFrame::MenuTable()
{
    static const QList<MenuEntry> table = {
        {"&File", cmd::ID_FILE_NEW_COLLECTION, "New &Collection..."},
        {"&File", cmd::ID_FILE_OPEN_MARROWDALE, "Open Marrowdale File..."},
        {"&File", 0, nullptr},
        {"&File", cmd::ID_FILE_EXPORT, "&Export..."},
        {"&File", cmd::ID_FILE_EXPORT_HTML, "Export to &HTML file..."},
        {"&File", 0, nullptr},
        {"&File", cmd::ID_FILE_BACKUP, "&Backup Database"},
        {"&File", cmd::ID_FILE_RESTORE, "Restore Backup..."},
        {"&File", cmd::ID_FILE_MANAGE_BACKUPS, "Manage Backup Files..."},
        {"&File", 0, nullptr},
        {"&File", cmd::ID_FILE_GOTO_DATA, "Goto Data Folder..."},
        {"&File", cmd::ID_FILE_GOTO_MY_IMAGES, "Goto My Images Folder..."},
        {"&File", cmd::ID_FILE_GOTO_IMAGES, "Goto Marrowdale Images Folder..."},
        {"&File", cmd::ID_FILE_GOTO_EXPORTS, "Goto Exported Files Folder..."},
        {"&File", cmd::ID_FILE_GOTO_REPORTS, "Goto Reports Folder..."},
        {"&File", 0, nullptr},
        {"&File", cmd::ID_FILE_PRINT, "&Print...\tCtrl+P"},
        {"&File", cmd::ID_FILE_PRINT_SETUP, "P&rint Setup..."},
        {"&File", 0, nullptr},
        {"&File", cmd::ID_APP_EXIT, "E&xit"},

        {"&Actions", cmd::ID_ADD_NOTES, "&Add Note(s)...\tCtrl +N"},
        {"&Actions", cmd::ID_PROPERTIES, "&Properties...\tAlt+Enter"},
        {"&Actions", cmd::ID_MOVE_COPY, "&Move/Copy Notes(s)..."},
        {"&Actions", cmd::ID_DELETE, "&Delete\tDel"},
        {"&Actions", cmd::ID_ADD_IMAGE, "Add an Image"},
        {"&Actions", cmd::ID_ADD_ATTACHMENT, "Add an Attachment..."},
        {"&Actions", 0, nullptr},
        {"&Actions", cmd::ID_ADD_QUERY, "Add &Query...\tCtrl+Q"},
        {"&Actions", cmd::ID_ADD_SET, "Add Se&t..."},
        {"&Actions", cmd::ID_ADD_GRADING_SERVICE, "Add &Grading Service..."},
        {"&Actions", cmd::ID_ADD_LOCATION, "Add &Location..."},
        {"&Actions", cmd::ID_ADD_CUSTOMER, "Add Cu&stomer...\tCtrl+S"},
        {"&Actions", cmd::ID_ADD_DEALER, "Add &Dealer...\tCtrl+D"},
        {"&Actions", 0, nullptr},
        {"&Actions", cmd::ID_APPLY_VALUES, "Apply &Values to Collection(s)..."},
        {"&Actions", cmd::ID_COMPACT_DATABASE, "&Compact Database"},
        {"&Actions", cmd::ID_EMPTY_TRASH, "&Empty 'Deleted Notes' Folder"},
        {"&Actions", 0, nullptr},
        {"&Actions", cmd::ID_EBAY_CURRENT, "Show Cu&rrent eBay (tm) Auctions..."},
        {"&Actions", cmd::ID_EBAY_COMPLETED, "S&how Completed eBay (tm) Auctions..."},
        {"&Actions", cmd::ID_EBAY_BOTH, "Show Current/Completed eBay (tm) Auctions...\tCtrl+Y"},

        {"&View", cmd::ID_VIEW_DEALERS, "Dealers"},
        {"&View", cmd::ID_VIEW_CUSTOMERS, "Customers"},
        {"&View", cmd::ID_VIEW_GRADING_SERVICES, "Grading Services"},
        {"&View", 0, nullptr},
        {"&View", cmd::ID_VIEW_THUMBNAILS, "Show Thumbnails"},
        {"&View", cmd::ID_VIEW_CAPTION_BAR, "Caption Bar"},

        {"&Tools", cmd::ID_FIND, "Find..."},
        {"&Tools", cmd::ID_SHOW_TOTALS, "S&how Totals...\tCtrl+T"},
        {"&Tools", cmd::ID_BARCODE_LOOKUP, "&Bar Code Lookup...\tCtrl+D"},
        {"&Tools", 0, nullptr},
        {"&Tools", cmd::ID_TYPES_MANAGER, "T&ypes and Varieties Manager..."},
        {"&Tools", cmd::ID_CREATE_VALUE_TABLE, "Create &Value Table..."},
        {"&Tools", cmd::ID_UPDATE_VALUE_TABLE, "&Update Value Table..."},
        {"&Tools", 0, nullptr},
        {"&Tools", cmd::ID_BACKUP_INTERNET, "Backup Data to Internet..."},
        {"&Tools", cmd::ID_RESTORE_INTERNET, "Restore Internet Backup"},
        {"&Tools", 0, nullptr},
        {"&Tools", cmd::ID_PREFERENCES, "Pre&ferences..."},

        {"&Reporting", cmd::ID_OUTPUT_REPORT_USING, "Output Report &Using...\tCtrl+R"},
        {"&Reporting", cmd::ID_OUTPUT_REPORT_ALL, "Output Report using All Data"},
        {"&Reporting", cmd::ID_PRINT_LABELS_USING, "Print Labels Using..."},
        {"&Reporting", cmd::ID_NOTE_DETAILS_REPORT, "Note Details (1 Note per Page)..."},
        {"&Reporting", cmd::ID_PURCHASES_REPORT, "Purchases Report..."},
        {"&Reporting", 0, nullptr},
        {"&Reporting", cmd::ID_REPORT_CREATE, "Create New Report..."},
        {"&Reporting", cmd::ID_REPORT_EDIT, "Edit Report..."},
        {"&Reporting", cmd::ID_LABELS_CREATE, "Create Labels..."},
        {"&Reporting", cmd::ID_LABELS_EDIT, "Edit Labels..."},
        {"&Reporting", cmd::ID_FILECARD_CREATE, "Create File Card..."},
        {"&Reporting", cmd::ID_FILECARD_EDIT, "Edit File Cards..."},

        {"&Help", cmd::ID_HELP_FINDER, "&Help Topics"},
        {"&Help", cmd::ID_GETTING_STARTED, "Getting Started Guide (PDF format)"},
        {"&Help", cmd::ID_DESIGNER_MANUAL, "Report Designer Manual (PDF format)"},
        {"&Help", 0, nullptr},
        {"&Help", cmd::ID_HOME_PAGE, "&Orvantis Works Home Page..."},
        {"&Help", cmd::ID_SOCIAL_PAGE, "Marrowdale Facebook\u2122 Page..."},
        {"&Help", cmd::ID_FORUM, "Marrowdale Forum"},
        {"&Help", cmd::ID_VIDEOS, "Marrowdale Videos"},
        {"&Help", cmd::ID_PRINTED_MANUAL, "Purchase Coil-Bound User Manual..."},
        {"&Help", cmd::ID_REVIEW, "Review Marrowdale..."},
        {"&Help", cmd::ID_CHECK_UPDATES, "Check For Updates..."},
        {"&Help", 0, nullptr},
        {"&Help", cmd::ID_APP_ABOUT, "&About Marrowdale..."},
    };
    return table;
}

const QList<int>& CMainFrame::ToolbarTable()
{
    static const QList<int> table = {
        cmd::ID_ADD_NOTES,
        cmd::ID_PROPERTIES,
        0,
        cmd::ID_MOVE_COPY,
        0,
        cmd::ID_DELETE,
        0,
        cmd::ID_FIND,
        0,
        cmd::ID_FILE_NEW_COLLECTION,
        0,
        cmd::ID_FILE_PRINT,
        0,
        cmd::ID_CLONE,
        0,
        cmd::ID_ADD_ATTACHMENT,
        0,
        cmd::ID_ADD_IMAGE,
        0,
        cmd::ID_PREFERENCES,
        0,
        cmd::ID_EBAY_CURRENT,
        cmd::ID_HELP_FINDER,
        0,
        cmd::ID_APP_EXIT,
    };
    return table;
}

CMainFrame::CMainFrame(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("MainFrame"));
    setWindowTitle(QString::fromUtf8(kPromptCaption));
    g_pMainFrame = this;
}

CMainFrame::~CMainFrame()
{
    // The document may have gone first (it then let go of its views, the
    // watcher among them): only a document the watcher still knows is used.
    CCollectDoc* pDoc = m_pStatusWatcher ? m_pStatusWatcher->GetDocument() : nullptr;
    if (pDoc) {
        pDoc->RemoveView(m_pStatusWatcher.get());
        // The views die with their panes: the document must not call them.
        if (auto* pView = dynamic_cast<CView*>(m_pListWidget.data()))
            pDoc->RemoveView(pView);
        if (m_pDetailsView)
            pDoc->RemoveView(m_pDetailsView);
        if (pDoc->GetMainFrame() == this)
            pDoc->SetMainFrame(nullptr);
    }
    m_pDocument = nullptr;
    if (g_pMainFrame == this)
        g_pMainFrame = nullptr;
}

CMainFrame* CMainFrame::GetMainFrame()
{
    return g_pMainFrame;
}

bool CMainFrame::Create(CCollectDoc* pDoc)
{
    m_pDocument = pDoc;
    if (pDoc)
        pDoc->SetMainFrame(this);

    CreateMenus();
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
    if (!OnCreateClient())
        return false;
    ConnectFrameCommands();
    if (m_pDocument) {
        m_pStatusWatcher = std::make_unique<StatusWatcher>(this);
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
    UpdateCommandUI();
    return true;
}

// --------------------------------------------------------------- bars

bool CMainFrame::CreateMenus()
{
    QMenuBar* bar = menuBar();
    QHash<QString, QMenu*> menus;
    for (const MenuEntry& entry : MenuTable()) {
        const QString title = QString::fromUtf8(entry.menu);
        QMenu* menu = menus.value(title);
        if (!menu) {
            menu = bar->addMenu(title);
            menus.insert(title, menu);
            connect(menu, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommandUI);
        }
        if (entry.id == 0) {
            menu->addSeparator();
            continue;
        }
        QAction* action = m_actions.value(entry.id);
        if (!action) {
            action = new QAction(QString::fromUtf8(entry.text), this);
            action->setData(entry.id);
            action->setToolTip(PlainText(entry.text));
            const int id = entry.id;
            connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
            m_actions.insert(entry.id, action);
        }
        menu->addAction(action);
    }

    // The accelerator table: only these keys are bound; the other shortcut
    // texts of the menus are labels.
    const QList<QPair<QKeySequence, int>> accelerators = {
        {QKeySequence(Qt::CTRL | Qt::Key_N), cmd::ID_ADD_NOTES},
        {QKeySequence(Qt::CTRL | Qt::Key_X), cmd::ID_APP_EXIT},
        {QKeySequence(Qt::Key_Delete), cmd::ID_DELETE},
        {QKeySequence(Qt::ALT | Qt::Key_Return), cmd::ID_PROPERTIES},
        {QKeySequence(Qt::ALT | Qt::Key_Enter), cmd::ID_PROPERTIES},
        {QKeySequence(Qt::CTRL | Qt::Key_P), cmd::ID_FILE_PRINT},
        {QKeySequence(Qt::Key_F1), cmd::ID_HELP_FINDER},
        {QKeySequence(Qt::CTRL | Qt::Key_D), cmd::ID_BARCODE_LOOKUP},
    };
    for (const auto& [keys, id] : accelerators) {
        auto* shortcut = new QShortcut(keys, this);
        shortcut->setContext(Qt::WindowShortcut);
        shortcut->setEnabled(false);
        m_accelerators.insert(id, shortcut);
        const int command = id;
        connect(shortcut, &QShortcut::activated, this, [this, command] {
            UpdateCommandUI();
            QAction* action = FindAction(command);
            if (!action || action->isEnabled())
                OnCommand(command);
        });
    }
    return true;
}

bool CMainFrame::CreateToolBar()
{
    m_pToolBar = new QToolBar(QString::fromUtf8(kPromptCaption), this);
    m_pToolBar->setObjectName(QStringLiteral("Toolbar476"));
    m_pToolBar->setIconSize(QSize(16, 16));
    m_pToolBar->setMovable(false);
    QStyle* st = style();
    const QHash<int, QStyle::StandardPixmap> icons = {
        {cmd::ID_ADD_NOTES, QStyle::SP_FileIcon},
        {cmd::ID_PROPERTIES, QStyle::SP_FileDialogDetailedView},
        {cmd::ID_MOVE_COPY, QStyle::SP_ArrowRight},
        {cmd::ID_DELETE, QStyle::SP_TrashIcon},
        {cmd::ID_FIND, QStyle::SP_FileDialogContentsView},
        {cmd::ID_FILE_NEW_COLLECTION, QStyle::SP_FileDialogNewFolder},
        {cmd::ID_FILE_PRINT, QStyle::SP_DialogSaveButton},
        {cmd::ID_CLONE, QStyle::SP_FileLinkIcon},
        {cmd::ID_ADD_ATTACHMENT, QStyle::SP_DialogOpenButton},
        {cmd::ID_ADD_IMAGE, QStyle::SP_DesktopIcon},
        {cmd::ID_PREFERENCES, QStyle::SP_ComputerIcon},
        {cmd::ID_EBAY_CURRENT, QStyle::SP_DriveNetIcon},
        {cmd::ID_HELP_FINDER, QStyle::SP_DialogHelpButton},
        {cmd::ID_APP_EXIT, QStyle::SP_DialogCloseButton},
    };
    for (int id : ToolbarTable()) {
        if (id == 0) {
            m_pToolBar->addSeparator();
            continue;
        }
        QAction* action = m_actions.value(id);
        if (!action) {
            const char* text = ToolbarOnlyText(id);
            action = new QAction(text ? QString::fromUtf8(text) : QString::number(id), this);
            action->setData(id);
            connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
            m_actions.insert(id, action);
        }
        if (icons.contains(id))
            action->setIcon(st->standardIcon(icons.value(id)));
        m_pToolBar->addAction(action);
    }
    addToolBar(Qt::TopToolBarArea, m_pToolBar);
    return true;
}

bool CMainFrame::CreateStatusBar()
{
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar"));
    for (int id : {cmd::ID_INDICATOR_ITEMS, cmd::ID_INDICATOR_COST, cmd::ID_INDICATOR_VALUE}) {
        auto* pane = new QLabel(QStringLiteral(" "), bar);
        pane->setObjectName(QStringLiteral("Pane%1").arg(id));
        pane->setTextFormat(Qt::PlainText);
        pane->setFrameShape(QFrame::Panel);
        pane->setFrameShadow(QFrame::Sunken);
        if (id == cmd::ID_INDICATOR_ITEMS)
            pane->setMinimumWidth(kItemPaneWidth);
        bar->addPermanentWidget(pane);
        m_panes.insert(id, pane);
    }
    return true;
}

bool CMainFrame::CreateNavigationPane()
{
    const QString caption = LoadString(kStringShortcuts);
    auto* dock = new QDockWidget(caption, this);
    dock->setObjectName(QStringLiteral("NavigationPane"));
    dock->setFeatures(QDockWidget::NoDockWidgetFeatures);
    dock->setAllowedAreas(Qt::LeftDockWidgetArea);
    m_pNavigation = new CNavigationBar(caption, dock);
    m_pNavigation->setObjectName(QStringLiteral("NavigationBar"));
    m_pNavigation->setMinimumWidth(120);
    // The dock's title shows the caption.
    m_pNavigation->SetCaptionVisible(false);

    m_pCollectionBar = new CCollectionBar();
    // The Database and View By pages hold their places until their trees come.
    m_pDatabaseBar = new QWidget();
    m_pDatabaseBar->setObjectName(QStringLiteral("DatabaseBar"));
    m_pViewByBar = new QWidget();
    m_pViewByBar->setObjectName(QStringLiteral("ViewByBar"));

    QStyle* st = style();
    m_pNavigation->AddPage(m_pCollectionBar, QStringLiteral("Collections"),
                           st->standardIcon(QStyle::SP_DirIcon));
    m_pNavigation->AddPage(m_pDatabaseBar, QStringLiteral("Database"),
                           st->standardIcon(QStyle::SP_DriveHDIcon));
    m_pNavigation->AddPage(m_pViewByBar, QStringLiteral("View By"),
                           st->standardIcon(QStyle::SP_FileDialogListView));
    connect(m_pNavigation, &CNavigationBar::activePageChanged, this, &CMainFrame::OnNavigationPageChanged);

    dock->setWidget(m_pNavigation);
    addDockWidget(Qt::LeftDockWidgetArea, dock);
    resizeDocks({dock}, {kNavigationWidth}, Qt::Horizontal);
    return m_pNavigation->GetPageCount() == 3;
}

bool CMainFrame::CreateCaptionBar()
{
    m_pCaptionBar = new CCaptionBar();
    m_pCaptionBar->SetText(LoadString(kStringCaptionBar));
    m_pCaptionBar->SetIcon(style()->standardIcon(QStyle::SP_MessageBoxInformation));
    m_pCaptionBar->SetImageToolTip(LoadString(kStringImportant), LoadString(kStringInformational));
    return true;
}

bool CMainFrame::OnCreateClient()
{
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("Client"));
    auto* layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_pCaptionBar->setParent(client);
    layout->addWidget(m_pCaptionBar);

    m_pOuterSplitter = new CSplitter(Qt::Vertical, client);
    m_pOuterSplitter->setObjectName(QStringLiteral("OuterSplitter"));
    layout->addWidget(m_pOuterSplitter, 1);
    setCentralWidget(client);

    auto* pList = new CCoinListView();
    m_pOuterSplitter->addWidget(pList);

    m_pInnerSplitter = new CSplitter(Qt::Horizontal);
    m_pInnerSplitter->setObjectName(QStringLiteral("InnerSplitter"));
    m_pInnerSplitter->setFrameShape(QFrame::Box);
    m_pOuterSplitter->addWidget(m_pInnerSplitter);

    m_pDetailsView = new CDetailsView();
    m_pInnerSplitter->addWidget(m_pDetailsView);
    // The picture pane holds its place until the picture view is built.
    auto* picture = new QLabel();
    picture->setObjectName(QStringLiteral("PictureView"));
    picture->setAlignment(Qt::AlignCenter);
    picture->setFrameShape(QFrame::StyledPanel);
    m_pPictureView = picture;
    m_pInnerSplitter->addWidget(picture);

    if (m_pDocument) {
        m_pDocument->AddView(pList);
        m_pDocument->AddView(m_pDetailsView);
        m_pDocument->SetDetailsView(m_pDetailsView);
    }
    m_pListWidget = pList;
    pList->OnInitialUpdate();
    SetActiveListView(pList);

    RestoreSplitterLayout();
    const int w = qMax(2, m_pInnerSplitter->width());
    m_pInnerSplitter->setSizes({w / 2, w / 2});
    return true;
}

// --------------------------------------------------------------- views

void CMainFrame::SetActiveListView(CMDListView* pView)
{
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
    m_pTypesManager = nullptr;
    if (CCollectionMgr* pMgr = theApp().GetCollectionMgr())
        pMgr->LoadCatalog();
}

// --------------------------------------------------------------- pages

int CMainFrame::GetActiveNavigationPage() const
{
    return m_pNavigation ? m_pNavigation->GetActivePage() : -1;
}

bool CMainFrame::IsCoinListViewActive() const
{
    if (CMDListView* pView = GetActiveListView())
        return dynamic_cast<CCoinListView*>(pView) != nullptr;
    return GetActiveNavigationPage() == kCollectionsPage;
}

bool CMainFrame::IsValueListViewActive() const
{
    // The value list comes with its own issue: only the page can tell.
    if (GetActiveListView() && dynamic_cast<CCoinListView*>(GetActiveListView()))
        return false;
    return GetActiveNavigationPage() == kDatabasePage;
}

bool CMainFrame::IsOtherListViewActive() const
{
    if (GetActiveListView() && dynamic_cast<CCoinListView*>(GetActiveListView()))
        return false;
    return GetActiveNavigationPage() == kViewByPage;
}

bool CMainFrame::ShowCoinListView(bool bForce)
{
    if (!m_pOuterSplitter)
        return false;
    QWidget* old = m_pOuterSplitter->GetPane(0);
    if (!bForce && old && typeid(*old) == typeid(CCoinListView))
        return false;
    if (auto* pOldView = dynamic_cast<CView*>(old); pOldView && m_pDocument)
        m_pDocument->RemoveView(pOldView);
    CCoinListView* pList = nullptr;
    const bool replaced = m_pOuterSplitter->ReplaceView(
        0, typeid(CCoinListView),
        [&pList] {
            pList = new CCoinListView();
            return static_cast<QWidget*>(pList);
        },
        true);
    if (!replaced || !pList)
        return false;
    if (m_pDocument)
        m_pDocument->AddView(pList);
    pList->OnInitialUpdate();
    SetActiveListView(pList);
    pList->update();
    return true;
}

bool CMainFrame::ShowValueListView(bool bForce)
{
    // The value list of the Database page is not built yet: the notes list
    // stays in the upper pane.
    return false;
}

bool CMainFrame::ShowOtherListView(bool bForce)
{
    // The View By list is not built yet: the notes list stays in the upper pane.
    return false;
}

void CMainFrame::ShowCollectionsPane(bool bRefresh)
{
    if (m_pNavigation) {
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
    if (m_pDocument)
        m_pDocument->UpdateAllViews(nullptr, kHintClear);
    switch (page) {
    case kDatabasePage:
        ShowValueListView(false);
        break;
    case kViewByPage:
        ShowOtherListView(false);
        break;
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
    if (!m_pCaptionBar)
        return;
    QIcon icon;
    if (GetActiveNavigationPage() == kCollectionsPage || GetActiveNavigationPage() < 0) {
        if (CCollFolderTree* pTree = GetCollectionTree()) {
            ITreeControl::Handle item = pTree->GetSelectedItem();
            if (!item) {
                if (CCoinCollObject* pNode = theApp().GetCurrentNode()) {
                    const CTreeItemRef& ref = pNode->GetTreeItem();
                    if (ref.GetTreeCtrl() == pTree)
                        item = ref.GetHandle();
                }
            }
            if (item) {
                const int image = pTree->GetItemImage(item);
                if (image >= 0 && image < pTree->GetImageList().size())
                    icon = pTree->GetImageList().at(image);
            }
        }
    }
    m_pCaptionBar->SetIcon(icon);
    m_pCaptionBar->SetText(text);
}

bool CMainFrame::SelectCollectionTreeItem(qint32 collectionId, qint32 typeId)
{
    ShowCollectionsPane(true);
    CCollFolderTree* pTree = GetCollectionTree();
    if (!pTree || GetActiveNavigationPage() != kCollectionsPage)
        return false;
    if (collectionId == 0 && typeId == 0)
        return false;
    const ITreeControl::Handle item = pTree->FindTypeItem(collectionId, typeId);
    if (!item)
        return false;
    pTree->ResetContextItem();
    pTree->ClearDropHighlight();
    // The folder's collection and node become current, as a click would make them.
    CCoinCollObject* pNode = pTree->GetItemData(item);
    if (pNode) {
        if (CCollectionMgr* pMgr = theApp().GetCollectionMgr()) {
            pMgr->SetCurrentCollection(dynamic_cast<CCollection*>(pNode->GetCollection()));
            pMgr->SetCurrentNode(pNode);
        }
        theApp().SetCurrentNode(pNode);
    }
    if (m_pDocument)
        m_pDocument->ShowCollectionObject(pNode, true);
    if (pTree->GetSelectedItem() != item) {
        // Selecting lists the node again through the tree; it is listed already.
        const QSignalBlocker block(pTree);
        pTree->SelectItem(item);
    }
    pTree->SelectDropTarget(item);
    pTree->EnsureVisible(item);
    for (ITreeControl::Handle h = item; h; h = pTree->GetParentItem(h))
        pTree->Expand(h);
    return true;
}

void CMainFrame::ReselectTreeItem()
{
    if (GetActiveNavigationPage() != kCollectionsPage)
        return;
    if (CCollFolderTree* pTree = GetCollectionTree()) {
        if (const auto item = pTree->GetSelectedItem())
            pTree->OnSelectItem(item);
    }
}

// --------------------------------------------------------------- rows

int CMainFrame::ClientHeight() const
{
    if (m_pOuterSplitter && m_pOuterSplitter->height() > 0)
        return m_pOuterSplitter->height();
    return centralWidget() ? centralWidget()->height() : height();
}

void CMainFrame::LoadSplitterSizes()
{
    const int h = ClientHeight();
    m_bDetailsShown = true;
    if (!Settings::KeyExists()) {
        m_nRow0Y = h / 3;
        m_nDetailSplitterY = h / 4;
        return;
    }
    const std::optional<int> detail = Settings::ReadInt(kAppKey, QStringLiteral("DetailSplitterY"));
    if (!detail || *detail < 1 || *detail > h)
        m_nDetailSplitterY = h / 4;
    else
        m_nDetailSplitterY = *detail;
    // Read for the old layouts that kept it; the details always start shown.
    (void)Settings::ReadInt(kAppKey, QStringLiteral("ShowDetails"));
    const std::optional<int> row0 = Settings::ReadInt(kAppKey, QStringLiteral("Row0Y"));
    if (!row0)
        m_nRow0Y = h / 3;
    else if (*row0 != 0)
        m_nRow0Y = *row0;
}

void CMainFrame::RestoreSplitterLayout()
{
    if (!m_pOuterSplitter)
        return;
    LoadSplitterSizes();
    if (QWidget* lower = m_pOuterSplitter->GetPane(1))
        lower->show();
    m_pOuterSplitter->SetRowInfo(0, m_nRow0Y, kMinRowHeight);
    m_pOuterSplitter->SetRowInfo(1, m_nDetailSplitterY, kMinRowHeight);
    m_bDetailsShown = true;
    m_pOuterSplitter->RecalcLayout();
    statusBar()->update();
    if (m_pDetailsView)
        m_pDetailsView->OnInitialUpdate();
}

void CMainFrame::SaveSplitterSizes()
{
    if (!m_pOuterSplitter)
        return;
    m_nDetailSplitterY = m_pOuterSplitter->GetRowSize(1);
    if (!m_bDetailsShown)
        return;
    // The upper row as the user left it, so a moved splitter comes back.
    const int upper = m_pOuterSplitter->GetRowSize(0);
    if (upper > 0)
        m_nRow0Y = upper;
    Settings::WriteProfileInt(kAppKey, QStringLiteral("Row0Y"), m_nRow0Y);
    Settings::WriteProfileInt(kAppKey, QStringLiteral("DetailSplitterY"), m_nDetailSplitterY);
}

void CMainFrame::ShowDetailsRow()
{
    if (!m_pOuterSplitter)
        return;
    SaveSplitterSizes();
    const int h = ClientHeight();
    m_pOuterSplitter->SetRowBarSize(1);
    m_pOuterSplitter->SetRowInfo(0, h + 1000, 0);
    m_pOuterSplitter->SetRowInfo(1, 0, 0);
    // Hiding the lower row gives the list the whole height without forcing a
    // minimum size on the window.
    if (QWidget* lower = m_pOuterSplitter->GetPane(1))
        lower->hide();
    m_bDetailsShown = false;
    m_pOuterSplitter->RecalcLayout();
    statusBar()->update();
}

void CMainFrame::OnToggleDetailsView()
{
    if (m_bDetailsShown)
        ShowDetailsRow();
    else
        RestoreSplitterLayout();
}

// --------------------------------------------------------------- status panes

QLabel* CMainFrame::GetPane(int paneId) const
{
    return m_panes.value(paneId);
}

QString CMainFrame::GetPaneText(int paneId) const
{
    const QLabel* pane = m_panes.value(paneId);
    return pane ? pane->text() : QString();
}

void CMainFrame::SetPaneText(int paneId, const QString& text)
{
    QLabel* pane = m_panes.value(paneId);
    if (!pane)
        return;
    const int width = pane->fontMetrics().horizontalAdvance(text) + 2 * pane->frameWidth() + 8;
    if (paneId == cmd::ID_INDICATOR_ITEMS)
        pane->setMinimumWidth(qMax(kItemPaneWidth, width));
    else
        pane->setMinimumWidth(width);
    if (pane->text() != text)
        pane->setText(text);
    pane->setEnabled(true);
}

bool CMainFrame::HasEnabledPopup() const
{
    const QWindow* own = windowHandle();
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* w : windows) {
        if (w == this || !w->isWindow() || !w->isVisible() || !w->isEnabled())
            continue;
        if (w->parentWidget() && w->parentWidget()->window() == this)
            return true;
        if (own && w->windowHandle() && w->windowHandle()->transientParent() == own)
            return true;
    }
    return false;
}

void CMainFrame::OnUpdateItemCountPane()
{
    CMDListView* pList = GetActiveListView();
    if (!pList || HasEnabledPopup())
        return;
    // The real count whatever the list's size: the totals are summed by the
    // database, not row by row.
    if (!ComputeNoteTotals(pList) && pList->UpdateTotals() == 0)
        return;
    SetPaneText(cmd::ID_INDICATOR_ITEMS, QStringLiteral("%1 Items").arg(pList->m_nTotalQuantity));
}

bool CMainFrame::ComputeNoteTotals(CMDListView* pList)
{
    auto* pNotes = pList ? dynamic_cast<CCollectionItemsSet*>(pList->GetRecordSet()) : nullptr;
    CDaoDatabase* pDatabase = theApp().GetDatabase();
    if (!pNotes || !pDatabase || !pNotes->IsOpen())
        return false;
    if (pList->GetItemCount() == 0) {
        pList->ClearTotals();
        return true;
    }
    // The list's statement came from the query layer (values bound or quoted
    // there); it is only wrapped. Its trailing ORDER BY is dropped, as a sort
    // does: sums do not depend on order, and a sorted subquery would make the
    // database sort every row first. A cut inside a quoted text would leave
    // the quote open and fail, and the list then sums its own rows.
    QString listSql = pNotes->GetSQL().trimmed();
    const qsizetype orderBy = listSql.lastIndexOf(QStringLiteral(" ORDER BY "), -1, Qt::CaseInsensitive);
    // Not under TOP, where the order chooses the rows.
    static const QRegularExpression top(QStringLiteral("\\bTOP\\b"),
                                        QRegularExpression::CaseInsensitiveOption);
    if (orderBy > 0 && !listSql.contains(top))
        listSql.truncate(orderBy);
    const QString sql =
        QStringLiteral("SELECT Sum([Quantity]), Sum([Amount Paid]), Sum([Current Value] * [Quantity]) "
                       "FROM (%1)")
            .arg(listSql);
    try {
        CDaoRecordset sums(pDatabase);
        sums.Open(dbOpenSnapshot, sql, dbReadOnly);
        if (sums.IsEOF())
            return false;
        auto number = [&sums](int index) {
            COleVariant v = sums.GetFieldValue(index);
            if (v.IsNull() || !v.ChangeType(VT_R8))
                return 0.0;
            return v.dblVal;
        };
        const double quantity = number(0);
        const double cost = number(1);
        const double value = number(2);
        sums.Close();
        pList->m_nTotalQuantity = static_cast<qint32>(quantity);
        // Sums start from a valid zero, as the row-by-row sums did.
        pList->m_curTotalCost = COleCurrency(cost);
        pList->m_curTotalValue = COleCurrency(value);
        return true;
    } catch (CDaoException* e) {
        // Not a statement that can be wrapped: the list sums its own rows.
        e->Delete();
        return false;
    }
}

void CMainFrame::OnUpdateTotalCostPane()
{
    CMDListView* pList = GetActiveListView();
    if (!pList)
        return;
    const COleCurrency cost = pList->m_curTotalCost;
    QString text;
    if (cost.GetStatus() != COleCurrency::valid) {
        text = QStringLiteral("---");
    } else {
        QString amount;
        theApp().FormatCurrency(cost, amount, true, CCollectApp::NullAsZero);
        text = QStringLiteral("Total Cost: ") + amount;
    }
    SetPaneText(cmd::ID_INDICATOR_COST, text);
}

void CMainFrame::OnUpdateTotalValuePane()
{
    CMDListView* pList = GetActiveListView();
    if (!pList)
        return;
    const COleCurrency value = pList->m_curTotalValue;
    QString text;
    if (value.GetStatus() != COleCurrency::valid) {
        text = QStringLiteral("---");
    } else {
        QString amount;
        theApp().FormatCurrencyOptSymbol(value, true, amount, true, CCollectApp::NullAsDashes);
        text = QStringLiteral("Total Value: ") + amount;
    }
    SetPaneText(cmd::ID_INDICATOR_VALUE, text);
}

void CMainFrame::UpdateStatusPanes()
{
    try {
        OnUpdateItemCountPane();
        OnUpdateTotalCostPane();
        OnUpdateTotalValuePane();
    } catch (CDaoException* e) {
        // The list reports its own failures; a stray one must not reach the
        // event loop.
        e->Delete();
    }
}

void CMainFrame::RefreshStatusPanesIfChanged()
{
    CMDListView* pList = GetActiveListView();
    const void* pSet = pList ? static_cast<const void*>(pList->GetRecordSet()) : nullptr;
    const int count = pList ? pList->GetItemCount() : -1;
    const bool changed =
        pList != m_pLastTotalsList || pSet != m_pLastTotalsSet || count != m_nLastTotalsCount;
    if (!changed && !m_bTotalsDirty)
        return;
    // An open popup holds the panes; they are summed once it closes.
    if (HasEnabledPopup())
        return;
    m_pLastTotalsList = pList;
    m_pLastTotalsSet = pSet;
    m_nLastTotalsCount = count;
    m_bTotalsDirty = false;
    UpdateStatusPanes();
}

// --------------------------------------------------------------- commands

QAction* CMainFrame::FindAction(int id) const
{
    return m_actions.value(id);
}

void CMainFrame::SetCommandHandler(int id, std::function<void()> handler, std::function<bool()> enabled)
{
    m_handlers.insert(id, Handler{std::move(handler), std::move(enabled)});
    UpdateCommandUI();
}

void CMainFrame::ConnectFrameCommands()
{
    SetCommandHandler(cmd::ID_VIEW_TOGGLE_DETAILS, [this] { OnToggleDetailsView(); });
    SetCommandHandler(cmd::ID_VIEW_CAPTION_BAR, [this] { OnViewCaptionBar(); });
    SetCommandHandler(cmd::ID_APP_EXIT, [this] { close(); });
    SetCommandHandler(cmd::ID_FILE_NEW_COLLECTION, [this] {
        ShowCollectionsPane(true);
        if (CCollectionMgr* pMgr = theApp().GetCollectionMgr())
            pMgr->OnNewCollection();
    });
    SetCommandHandler(
        cmd::ID_FILE_EXPORT,
        [this] {
            if (CMDListView* pList = GetActiveListView())
                pList->Export();
        },
        [this] { return GetActiveListView() != nullptr; });
    // Compaction writes into the backup folder and reloads the views itself.
    SetCommandHandler(cmd::ID_COMPACT_DATABASE, [] { theApp().CompactDatabase(QString(), false, true); });
    SetCommandHandler(cmd::ID_REPAIR_DATABASE, [] { theApp().RepairDatabase(); });
    if (QAction* a = FindAction(cmd::ID_VIEW_CAPTION_BAR))
        a->setCheckable(true);
}

bool CMainFrame::OnCommand(int id)
{
    // While a modeless editor is open the main window's commands do nothing.
    if (m_pNoteSheet || m_pTypesManager)
        return true;
    try {
        if (m_pDocument) {
            CCmdUI ui(id);
            if (m_pDocument->RouteCommandUI(&ui)) {
                m_pDocument->RouteCommand(id);
                return true;
            }
        }
        const auto it = m_handlers.constFind(id);
        if (it == m_handlers.constEnd() || !it->run)
            return false;
        if (it->enabled && !it->enabled())
            return false;
        it->run();
        return true;
    } catch (CDaoException* e) {
        e->ReportError();
        e->Delete();
    } catch (const std::exception& e) {
        theApp().ReportException(e);
    }
    return true;
}

void CMainFrame::UpdateCommandUI()
{
    for (auto it = m_actions.constBegin(); it != m_actions.constEnd(); ++it) {
        const int id = it.key();
        QAction* action = it.value();
        bool enabled = false;
        int check = -1;
        if (m_pDocument) {
            CCmdUI ui(id);
            m_pDocument->RouteCommandUI(&ui);
            if (ui.m_bHandled) {
                enabled = ui.m_bEnabled;
                check = ui.m_nCheck;
            }
        }
        if (!enabled) {
            const auto h = m_handlers.constFind(id);
            if (h != m_handlers.constEnd() && h->run)
                enabled = !h->enabled || h->enabled();
        }
        if (id == cmd::ID_VIEW_CAPTION_BAR)
            check = m_pCaptionBar && !m_pCaptionBar->isHidden() ? 1 : 0;
        else if (id == cmd::ID_VIEW_TOGGLE_DETAILS)
            check = m_bDetailsShown ? 1 : 0;
        if (action->isEnabled() != enabled)
            action->setEnabled(enabled);
        for (auto a = m_accelerators.constFind(id); a != m_accelerators.constEnd() && a.key() == id; ++a)
            a.value()->setEnabled(enabled);
        if (check >= 0) {
            action->setCheckable(true);
            action->setChecked(check != 0);
        }
    }
}

void CMainFrame::OnViewCaptionBar()
{
    if (!m_pCaptionBar)
        return;
    m_pCaptionBar->setVisible(m_pCaptionBar->isHidden());
}

// --------------------------------------------------------------- closing

void CMainFrame::SaveWindowPlacement()
{
    const QRect normal = normalGeometry().isValid() ? normalGeometry() : geometry();
    unsigned flags = 0;
    unsigned show = kShowNormal;
    if (isMaximized()) {
        flags = kRestoreToMaximized;
        show = kShowMaximized;
    } else if (isMinimized()) {
        show = kShowMinimized;
    }
    const QString text =
        QString::asprintf("%u, %u, %d, %d, %d, %d, %d, %d %d %d", flags, show, -1, -1, -1, -1, normal.left(),
                          normal.top(), normal.right() + 1, normal.bottom() + 1);
    Settings::WriteProfileString(kSettingsSection, QStringLiteral("WindowPos"), text);
}

void CMainFrame::SaveSettings()
{
    CCollectApp& app = theApp();
    // The navigation pane's width: the program never reads it back.
    const int folderWidth = m_pNavigation ? m_pNavigation->width() : 0;
    Settings::WriteProfileInt(kAppKey, QStringLiteral("FolderWidth"), folderWidth);
    CMDListView* pList = GetActiveListView();
    Settings::WriteProfileInt(kAppKey, QStringLiteral("ListWidth"), pList ? pList->width() : 0);
    Settings::WriteProfileString(kAppKey, QStringLiteral("CurrencyConversion"),
                                 QString::asprintf("%12.03f", app.GetCurrencyConversion()));
    Settings::WriteProfileString(kAppKey, QStringLiteral("CurrencySymbol"), app.GetCurrencySymbol());
    Settings::WriteProfileInt(kAppKey, QStringLiteral("SellAction"), app.GetSellAction());
    Settings::WriteProfileInt(kAppKey, QStringLiteral("ValueMode"), app.GetValueMode());
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    if (CCollFolderTree* pTree = GetCollectionTree())
        pTree->SaveExpandedTypes();
    SaveWindowPlacement();
    SaveSettings();
    if (m_pDocument)
        SaveSplitterSizes();
    QMainWindow::closeEvent(event);
}
