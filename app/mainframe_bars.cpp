// The frame's bars and panes: the menus, toolbar and accelerators built from
// the tables of res/menus.h, the status bar's panes, the navigation pane with
// its three pages, the caption bar and the client area.
#include "app/captionbar.h"
#include "app/collectdoc.h"
#include "app/detailsview.h"
#include "app/mainframe.h"
#include "app/navigationbar.h"
#include "app/splitter.h"
#include "collection/lists/coinlistview.h"
#include "collection/trees/collectionbar.h"
#include "images/dibview.h"
#include "platform/ui/prompt.h"
#include "res/commands.h"
#include "res/menus.h"
#include "res/strings.h"

#include <QAction>
#include <QDockWidget>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

constexpr int kStringCaptionBar = 20;
constexpr int kStringImportant = 21;
constexpr int kStringInformational = 22;
constexpr int kStringShortcuts = 57682;

// A menu text as a tooltip: no shortcut label, no mnemonic, no "...".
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

} // namespace

bool CMainFrame::CreateMenus()
{
    QMenuBar* bar = menuBar();
    QHash<QString, QMenu*> titled;
    for (const menus::MenuEntry& entry : menus::MainMenu()) {
        const QString title = QString::fromUtf8(entry.menu);
        QMenu* menu = titled.value(title);
        if (!menu) {
            menu = bar->addMenu(title);
            titled.insert(title, menu);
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

    // Only the keys of the accelerator table are bound.
    for (const auto& [keys, id] : menus::Accelerators()) {
        auto* shortcut = new QShortcut(QKeySequence(keys), this);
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
    for (int id : menus::MainToolbar()) {
        if (id == 0) {
            m_pToolBar->addSeparator();
            continue;
        }
        QAction* action = m_actions.value(id);
        if (!action) {
            const char* text = menus::ToolbarOnlyText(id);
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
    // TODO: the Database and View By trees; empty pages hold their places.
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
    auto* picture = new CDibView();
    picture->setFrameShape(QFrame::StyledPanel);
    picture->SetHoverHandler([this](CImage*) { OnPictureHover(); });
    m_pPictureView = picture;
    m_pInnerSplitter->addWidget(picture);

    if (m_pDocument) {
        m_pDocument->AddView(pList);
        m_pDocument->AddView(m_pDetailsView);
        m_pDocument->SetDetailsView(m_pDetailsView);
        m_pDocument->AddView(picture);
    }
    m_pListWidget = pList;
    pList->OnInitialUpdate();
    SetActiveListView(pList);

    RestoreSplitterLayout();
    const int w = qMax(2, m_pInnerSplitter->width());
    m_pInnerSplitter->setSizes({w / 2, w / 2});
    return true;
}
