// The frame's bars and panes: the menus, toolbar and accelerators built from
// the tables of res/menus.h, the status bar's panes, the navigation pane with
// its three pages, the caption bar and the client area.
#include "app/captionbar.h"
#include "app/collectdoc.h"
#include "app/detailsview.h"
#include "app/listkeys.h"
#include "app/mainframe.h"
#include "app/navigationbar.h"
#include "app/splitter.h"
#include "catalog/databasebar.h"
#include "catalog/valuefoldertree.h"
#include "collection/lists/coinlistview.h"
#include "collection/trees/collectionbar.h"
#include "collection/trees/collfoldertree.h"
#include "collection/trees/otherfoldertree.h"
#include "data/context/appcontext.h"
#include "data/records/attachmentsset.h"
#include "images/dibview.h"
#include "platform/dao/daodatabase.h"
#include "platform/ui/icons.h"
#include "platform/ui/prompt.h"
#include "res/commands.h"
#include "res/menus.h"
#include "res/stringids.h"
#include "res/strings.h"

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>
#include <functional>

namespace {

// Builds the main window's chrome in stages: the menu bar and its accelerator shortcuts from the
// menus tables, the fixed toolbar, three permanent status panes, a fixed left dock holding a
// three-page navigation bar, and a caption bar that OnCreateClient later moves above the
// splitters. Every menu and toolbar entry goes through MakeAction, so each command id has one
// QAction, shared by menus and toolbar, whose trigger goes to OnCommand. The accelerators start
// disabled and are switched on and off by UpdateCommandUI. CreateCaptionBar has to run before
// OnCreateClient, which reparents m_pCaptionBar without checking it.
constexpr int kStringCaptionBar = str::kCaptionBar;
constexpr int kStringImportant = str::kImportant;
constexpr int kStringInformational = str::kInformational;
constexpr int kStringShortcuts = str::kShortcuts;

// A menu text as a tooltip: no shortcut label, no mnemonic, no "...".
QString PlainText(const QString& text)
{
    QString s = text;
    // Everything from the first tab on is the shortcut label: "&Find...\tCtrl+F" becomes
    // "&Find...", then "Find..." once every ampersand is removed, then "Find".
    const int tab = s.indexOf(QLatin1Char('\t'));
    if (tab >= 0)
        s.truncate(tab);
    s.remove(QLatin1Char('&'));
    if (s.endsWith(QLatin1String("...")))
        s.chop(3);
    return s;
}

} // namespace

QAction* CMainFrame::MakeAction(int id, const QString& text)
{
    // Only the first call for an id builds the action; later calls return it as it is and ignore
    // their text, so a toolbar button for a command already in a menu keeps the menu's text.
    if (QAction* action = m_actions.value(id))
        return action;
    auto* action = new QAction(text, this);
    action->setData(id);
    action->setToolTip(PlainText(text));
    // The command table's status tip is only a default; CreateMenus may overwrite it with the menu
    // entry's own tip, and because the action is shared, the toolbar shows that tip too.
    if (const char* tip = menus::CommandTip(id))
        action->setStatusTip(QString::fromUtf8(tip));
    if (const char* icon = menus::CommandIconName(id))
        action->setIcon(ThemeIcon(icon));
    // The id is captured by value so each action reports its own command; OnCommand does the
    // routing and the enable checks.
    connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
    m_actions.insert(id, action);
    return action;
}

bool CMainFrame::CreateMenus()
{
    QMenuBar* bar = menuBar();
    // Maps each menu path to its QMenu, so every table entry naming the same path lands in the
    // same menu, in table order.
    QHash<QString, QMenu*> titled;
    // A menu by its path ("title" or "title/submenu"), made on first use.
    const std::function<QMenu*(const QString&)> menuAt = [&](const QString& path) -> QMenu* {
        if (QMenu* menu = titled.value(path))
            return menu;
        // With no slash the path is a top-level menu; otherwise the parent path is resolved first,
        // recursively, so "File/Recent" creates "File" if needed before adding "Recent" under it.
        const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
        QMenu* menu = nullptr;
        if (slash < 0) {
            menu = bar->addMenu(path);
            // Only top-level menus get this connection; a submenu has no refresh of its own and
            // relies on the one made when its top menu opened.
            connect(menu, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommandUI);
        } else {
            menu = menuAt(path.left(slash))->addMenu(path.mid(slash + 1));
        }
        titled.insert(path, menu);
        return menu;
    };
    for (const menus::MenuEntry& entry : menus::MainMenu()) {
        QMenu* menu = menuAt(QString::fromUtf8(entry.menu));
        // An id of 0 marks a separator; the menu it names is still created if it did not yet
        // exist.
        if (entry.id == 0) {
            menu->addSeparator();
            continue;
        }
        // A command listed in two menus gets the same QAction in both.
        QAction* action = MakeAction(entry.id, QString::fromUtf8(entry.text));
        if (entry.tip)
            action->setStatusTip(QString::fromUtf8(entry.tip));
        menu->addAction(action);
    }

    // Del deletes the list's notes only from the list: the trees and the
    // editors have the key for themselves.
    m_pListKeys = new CListOnlyKeys(
        {QKeyCombination(Qt::Key_Delete)}, [this] { return m_pListWidget.data(); }, this);
    // The filter sits on the frame itself, and its lambda reads m_pListWidget at each call, so it
    // can be installed before OnCreateClient creates the list.
    installEventFilter(m_pListKeys);
    // Only the keys of the accelerator table are bound.
    for (const auto& [keys, id] : menus::Accelerators()) {
        // With window context a key fires wherever the focus is inside the frame; starting
        // disabled leaves every key to the focused control until UpdateCommandUI enables the ones
        // whose commands are enabled.
        auto* shortcut = new QShortcut(QKeySequence(keys), this);
        shortcut->setContext(Qt::WindowShortcut);
        shortcut->setEnabled(false);
        // Keyed by command id so UpdateCommandUI can copy each command's state onto its shortcut.
        m_accelerators.insert(id, shortcut);
        const int command = id;
        connect(shortcut, &QShortcut::activated, this, [this, command] {
            // Delete is taken as a command only while the list has focus; anywhere else the
            // activation is dropped.
            if (command == cmd::ID_DELETE && !m_pListKeys->ListHasFocus())
                return;
            // A shortcut can fire without any menu having opened, so the states are refreshed
            // first and the command runs only if it is still enabled.
            UpdateCommandUI();
            if (IsCommandEnabled(command))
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
    // Zeros become separators as in the menus; an id with no toolbar text gets its number as text,
    // unless a menu already built the action, whose text then stays.
    for (int id : menus::MainToolbar()) {
        if (id == 0) {
            m_pToolBar->addSeparator();
            continue;
        }
        const char* text = menus::ToolbarOnlyText(id);
        m_pToolBar->addAction(MakeAction(id, text ? QString::fromUtf8(text) : QString::number(id)));
    }
    addToolBar(Qt::TopToolBarArea, m_pToolBar);
    return true;
}

bool CMainFrame::CreateStatusBar()
{
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar"));
    // The panes are permanent widgets, so they sit at the right and are not covered by
    // showMessage; m_panes keys them by indicator id for later text updates.
    for (int id : {cmd::ID_INDICATOR_ITEMS, cmd::ID_INDICATOR_COST, cmd::ID_INDICATOR_VALUE}) {
        auto* pane = new QLabel(QStringLiteral(" "), bar);
        pane->setObjectName(QStringLiteral("Pane%1").arg(id));
        pane->setTextFormat(Qt::PlainText);
        pane->setFrameShape(QFrame::Panel);
        pane->setFrameShadow(QFrame::Sunken);
        // Only the item-count pane gets a minimum width; the cost and value panes size to their
        // text.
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
    // With no features the pane can be neither closed, moved nor floated, and it may only sit on
    // the left.
    dock->setFeatures(QDockWidget::NoDockWidgetFeatures);
    dock->setAllowedAreas(Qt::LeftDockWidgetArea);
    m_pNavigation = new CNavigationBar(caption, dock);
    m_pNavigation->setObjectName(QStringLiteral("NavigationBar"));
    m_pNavigation->setMinimumWidth(120);
    // The dock's title shows the caption.
    m_pNavigation->SetCaptionVisible(false);

    m_pCollectionBar = new CCollectionBar(m_context);
    m_pDatabaseBar = new CDatabaseBar(m_context);
    m_pViewByBar = CreateViewByBar();

    // The pages are added in a fixed order: Collections, Database, View By.
    m_pNavigation->AddPage(m_pCollectionBar, QStringLiteral("Collections"), ThemeIcon("folder"));
    m_pNavigation->AddPage(m_pDatabaseBar, QStringLiteral("Database"), ThemeIcon("server-database"));
    m_pNavigation->AddPage(m_pViewByBar, QStringLiteral("View By"), ThemeIcon("view-list-tree"));
    // The trees as a screen reader names them, apart from the page buttons.
    if (CCollFolderTree* pTree = GetCollectionTree())
        pTree->setAccessibleName(QStringLiteral("Collections Tree"));
    if (CValueFolderTree* pTree = GetValueTree())
        pTree->setAccessibleName(QStringLiteral("Value Tables Tree"));
    if (COtherFolderTree* pTree = GetOtherFolderTree())
        pTree->setAccessibleName(QStringLiteral("View By Tree"));
    connect(m_pNavigation, &CNavigationBar::activePageChanged, this, &CMainFrame::OnNavigationPageChanged);

    dock->setWidget(m_pNavigation);
    addDockWidget(Qt::LeftDockWidgetArea, dock);
    // Sets the dock's starting width; the bar's minimum of 120 still bounds it from below.
    resizeDocks({dock}, {kNavigationWidth}, Qt::Horizontal);
    // Creation counts as failed unless all three pages were added.
    return m_pNavigation->GetPageCount() == 3;
}

bool CMainFrame::CreateCaptionBar()
{
    // Made without a parent; OnCreateClient reparents it into the client area.
    m_pCaptionBar = new CCaptionBar();
    m_pCaptionBar->SetText(LoadString(kStringCaptionBar));
    m_pCaptionBar->SetIcon(ThemeIcon("dialog-information"));
    m_pCaptionBar->SetImageToolTip(LoadString(kStringImportant), LoadString(kStringInformational));
    return true;
}

bool CMainFrame::OnCreateClient()
{
    // The client is a zero-margin, zero-spacing column: the caption bar on top, then the outer
    // splitter taking all remaining height with stretch 1. The vertical outer splitter holds the
    // list above a horizontal inner splitter holding the details and the picture.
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

    auto* pList = new CCoinListView(m_context, MakeListHooks());
    m_pOuterSplitter->addWidget(pList);

    m_pInnerSplitter = new CSplitter(Qt::Horizontal);
    m_pInnerSplitter->setObjectName(QStringLiteral("InnerSplitter"));
    m_pInnerSplitter->setFrameShape(QFrame::Box);
    m_pOuterSplitter->addWidget(m_pInnerSplitter);

    // One callback lets the details view ask the frame to choose an attachment; the other gives
    // the open database's name, or an empty QString when no database is open.
    m_pDetailsView = new CDetailsView([this](QWidget* parent) { return ChooseAttachment(parent); },
                                      [this] {
                                          const CDaoDatabase* db = m_context.Database();
                                          return db ? db->GetName() : QString();
                                      });
    m_pDetailsView->setAccessibleName(QStringLiteral("Details"));
    m_pInnerSplitter->addWidget(m_pDetailsView);
    // A hovered link shows its address in the status bar; a note link goes
    // to the note.
    connect(m_pDetailsView, &CDetailsView::statusTextChanged, this,
            [this](const QString& text) { statusBar()->showMessage(text); });
    connect(m_pDetailsView, &CDetailsView::noteLinkActivated, this,
            [this](qint32 noteId) { GoToNote(noteId); });
    // The view gets the print engine's raw pointer, so the engine has to stay alive as long as the
    // picture view does.
    auto* picture = new CDibView(m_pPrintEngine.get(), [this] {
        const CDaoDatabase* db = m_context.Database();
        return db ? db->GetName() : QString();
    });
    picture->setFrameShape(QFrame::StyledPanel);
    // The hovered image is ignored; the frame's handler works out what to show by itself.
    picture->SetHoverHandler([this](CImage*) { OnPictureHover(); });
    m_pPictureView = picture;
    m_pInnerSplitter->addWidget(picture);

    // Without a document the views are still built but are never registered with one.
    if (m_pDocument) {
        m_pDocument->AddView(pList);
        m_pDocument->AddView(m_pDetailsView);
        m_pDocument->SetDetailsView(m_pDetailsView);
        m_pDocument->AddView(picture);
    }
    // Set before the initial update and SetActiveListView, so from here on the Delete filter and
    // pane cycling can find the list.
    m_pListWidget = pList;
    pList->OnInitialUpdate();
    SetActiveListView(pList);

    // The rows are sized once the window has its real size: now the client
    // area is a default stub, and a stored height would be measured against it.
    m_bRowsPending = true;
    // The frame's own event filter watches the outer splitter, and m_bRowsPending tells it the row
    // sizing is still to be done.
    m_pOuterSplitter->installEventFilter(this);
    return true;
}
