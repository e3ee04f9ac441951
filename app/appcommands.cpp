/*
 * Wires the application's menu commands to handlers on the main frame and runs those handlers.
 * Tables map folder, web and help command ids to the folder getter, site or help topic each one
 * uses. Attach must come before any command runs: it stores the frame, registers every handler,
 * installs a gate that lets only listed commands run while no collection file is open, and builds
 * the recent-file entries of the File menu. The frame is held through a QPointer, so handlers that
 * use it check for null.
 */
#include "app/appcommands.h"

#include "app/aboutdlg.h"
#include "app/backup/ftpprogress.h"
#include "app/collectdoc.h"
#include "app/helpguide.h"
#include "app/listselection.h"
#include "app/mainframe.h"
#include "app/preferences.h"
#include "catalog/catalogpages.h"
#include "collection/lists/mdlistview.h"
#include "collection/model/coincollobject.h"
#include "data/context/appcontext.h"
#include "data/context/dataservices.h"
#include "data/file/collectionfile.h"
#include "display/recordselection.h"
#include "display/weblinks.h"
#include "platform/dao/daodatabase.h"
#include "platform/ui/prompt.h"
#include "res/commands.h"
#include "res/stringids.h"

#include <QAction>
#include <QDir>
#include <QMenu>

namespace {

// Caption string of the About sheet.
constexpr int kAboutCaption = str::kAbout;

// The capture-free lambdas below convert to this plain function pointer; each receives the
// application and the zip backup and returns the folder to open.
struct FolderCommand
{
    int id;
    QString (*folder)(CCollectApp& app, CZipBackup& backup);
};

// The data folder is the directory of the configured database path; the other folders come from
// the settings or from the backup engine.
const FolderCommand kFolderCommands[] = {
    {cmd::ID_FILE_GOTO_DATA,
     [](CCollectApp& app, CZipBackup&) { return QFileInfo(app.File().GetDatabasePath()).absolutePath(); }},
    {cmd::ID_FILE_MANAGE_BACKUPS, [](CCollectApp&, CZipBackup& backup) { return backup.BackupFolder(); }},
    {cmd::ID_FILE_GOTO_MY_IMAGES,
     [](CCollectApp& app, CZipBackup&) { return app.Settings().GetImagesDirectory(); }},
    {cmd::ID_FILE_GOTO_IMAGES,
     [](CCollectApp& app, CZipBackup&) { return app.Settings().GetCatalogImagesFolder(); }},
    {cmd::ID_FILE_GOTO_EXPORTS,
     [](CCollectApp& app, CZipBackup&) { return app.Settings().GetExportsFolder(); }},
    {cmd::ID_FILE_GOTO_REPORTS,
     [](CCollectApp& app, CZipBackup&) { return app.Settings().GetReportsDirectory(); }},
};

struct WebCommand
{
    int id;
    weblinks::Site site;
};

// ID_FORUM and ID_FORUMS both open the forum.
const WebCommand kWebCommands[] = {
    {cmd::ID_HOME_PAGE, weblinks::Site::ProductPage}, {cmd::ID_SOCIAL_PAGE, weblinks::Site::SocialPage},
    {cmd::ID_FORUM, weblinks::Site::Forum},           {cmd::ID_FORUMS, weblinks::Site::Forum},
    {cmd::ID_VIDEOS, weblinks::Site::Videos},         {cmd::ID_PRINTED_MANUAL, weblinks::Site::PrintedManual},
    {cmd::ID_REVIEW, weblinks::Site::Review},
};

struct HelpCommand
{
    int id;
    helpguide::Topic topic;
};

const HelpCommand kHelpCommands[] = {
    {cmd::ID_HELP_FINDER, helpguide::Topic::Contents},
    {cmd::ID_CONTEXT_HELP, helpguide::Topic::MainWindow},
    {cmd::ID_GETTING_STARTED, helpguide::Topic::GettingStarted},
    {cmd::ID_DESIGNER_MANUAL, helpguide::Topic::ReportDesigner},
};

// Commands that make sense without an open collection file: opening or
// restoring one, settings, folders, help and the window's own.
const int kWithoutDatabase[] = {
    cmd::ID_FILE_OPEN_MARROWDALE,
    cmd::ID_FILE_RESTORE,
    cmd::ID_RESTORE_INTERNET,
    cmd::ID_FILE_MANAGE_BACKUPS,
    cmd::ID_FILE_GOTO_DATA,
    cmd::ID_FILE_GOTO_MY_IMAGES,
    cmd::ID_FILE_GOTO_IMAGES,
    cmd::ID_FILE_GOTO_EXPORTS,
    cmd::ID_FILE_GOTO_REPORTS,
    cmd::ID_FILE_PRINT_SETUP,
    cmd::ID_APP_EXIT,
    cmd::ID_PREFERENCES,
    cmd::ID_REPAIR_DATABASE,
    cmd::ID_VIEW_CAPTION_BAR,
    cmd::ID_VIEW_TOGGLE_DETAILS,
    cmd::ID_VIEW_THUMBNAILS,
    cmd::ID_HELP_FINDER,
    cmd::ID_CONTEXT_HELP,
    cmd::ID_GETTING_STARTED,
    cmd::ID_DESIGNER_MANUAL,
    cmd::ID_HOME_PAGE,
    cmd::ID_SOCIAL_PAGE,
    cmd::ID_FORUM,
    cmd::ID_FORUMS,
    cmd::ID_VIDEOS,
    cmd::ID_PRINTED_MANUAL,
    cmd::ID_REVIEW,
    cmd::ID_CHECK_UPDATES,
    cmd::ID_APP_ABOUT,
};

} // namespace

// Both flags are ignored; the exit backup always goes through AutomaticBackup.
void CAppCommands::CAutoBackup::BackupToZip(bool, bool)
{
    m_backup.AutomaticBackup();
}

// Members are initialised in their declared order, and each backup object takes a reference to one
// built before it: host, then zip backup, then the Internet and exit backups. Reordering the
// declarations would hand them an object that is not built yet.
CAppCommands::CAppCommands(CCollectApp& app)
    : m_app(app), m_backupHost(app), m_zipBackup(m_backupHost), m_internetBackup(m_zipBackup),
      m_autoBackup(m_zipBackup)
{
    // Each Internet transfer gets a new progress window, made with the caption id it asks for.
    m_internetBackup.SetProgressFactory([](int captionId) -> std::unique_ptr<CkFtp2Progress> {
        return std::make_unique<MyFtpProgress>(captionId);
    });
    // The recent list is read now, but its menu entries appear only once Attach supplies a frame.
    m_recentFiles.Load();
}

CAppCommands::~CAppCommands() = default;

bool CAppCommands::WorksWithoutDatabase(int id)
{
    // Recent-file entries form a range of ids and are not listed one by one. Example: with
    // kFirstCommand 100 and kSize 4, ids 100 to 103 pass and 104 does not.
    if (id >= CRecentFileList::kFirstCommand && id < CRecentFileList::kFirstCommand + CRecentFileList::kSize)
        return true;
    // Otherwise the id is found by a linear search of the fixed list.
    return std::find(std::begin(kWithoutDatabase), std::end(kWithoutDatabase), id) !=
           std::end(kWithoutDatabase);
}

bool CAppCommands::DatabaseOpen() const
{
    const CDaoDatabase* pDb = m_app.File().GetDatabase();
    // False when no database object exists, and also when it exists but is closed.
    return pDb && pDb->IsOpen();
}

void CAppCommands::Attach(CMainFrame& frame)
{
    // Set first, because ConnectCommands and the menu refresh both use the frame.
    m_pFrame = &frame;
    ConnectCommands();
    // The gate returns true for every command once a file is open, and otherwise only for ids that
    // WorksWithoutDatabase accepts.
    frame.SetCommandGate([this](int id) { return DatabaseOpen() || WorksWithoutDatabase(id); });
    RefreshRecentFilesMenu();
    // The thumbnails action is made checkable here, and its tick is taken from the saved setting.
    if (QAction* thumbnails = frame.FindAction(cmd::ID_VIEW_THUMBNAILS)) {
        thumbnails->setCheckable(true);
        thumbnails->setChecked(m_app.Settings().GetShowThumbnails());
    }
    // Comes last, so the enabled states reflect the handlers and the gate just installed.
    frame.UpdateCommandUI();
}

void CAppCommands::ConnectCommands()
{
    CMainFrame& frame = *m_pFrame;
    // Shared condition for the commands that need an open file, passed as the third argument of
    // SetCommandHandler.
    const auto database = [this] { return DatabaseOpen(); };

    frame.SetCommandHandler(cmd::ID_APP_ABOUT, [this] { OnAppAbout(); });
    frame.SetCommandHandler(
        cmd::ID_EMPTY_TRASH, [this] { OnEmptyTrash(); }, database);
    frame.SetCommandHandler(cmd::ID_FILE_OPEN_MARROWDALE, [this] { OnOpenFile(); });
    frame.SetCommandHandler(
        cmd::ID_FILE_BACKUP, [this] { OnBackupDatabase(); }, database);
    // A restore is also the way back from a file that no longer opens.
    frame.SetCommandHandler(cmd::ID_FILE_RESTORE, [this] { OnRestoreBackup(); });
    frame.SetCommandHandler(
        cmd::ID_BACKUP_INTERNET, [this] { OnBackupToInternet(); }, database);
    frame.SetCommandHandler(cmd::ID_RESTORE_INTERNET, [this] { OnRestoreInternetBackup(); });
    frame.SetCommandHandler(cmd::ID_PREFERENCES, [this] { OnPreferences(); });
    frame.SetCommandHandler(cmd::ID_VIEW_THUMBNAILS, [this] { OnShowThumbnails(); });
    frame.SetCommandHandler(cmd::ID_CHECK_UPDATES, [this] { OnCheckForUpdates(); });

    // The selection commands need an active list with at least one row.
    const auto withRows = [this] { return ListWithRows() != nullptr; };
    frame.SetCommandHandler(
        cmd::ID_EBAY_CURRENT, [this] { OnEbaySearch(false); }, withRows);
    frame.SetCommandHandler(
        cmd::ID_EBAY_COMPLETED, [this] { OnEbaySearch(true); }, withRows);
    frame.SetCommandHandler(
        cmd::ID_EBAY_BOTH, [this] { OnEbayCurrentAndCompleted(); }, withRows);
    frame.SetCommandHandler(
        cmd::ID_MARKETPLACE, [this] { OnMarketplaceSearch(); }, withRows);
    frame.SetCommandHandler(
        cmd::ID_VIEW_IN_BROWSER, [this] { OnViewInBrowser(); },
        [this] {
            CMDListView* pList = m_pFrame ? m_pFrame->GetActiveListView() : nullptr;
            if (!pList)
                return false;
            const int kind = pList->GetListKind();
            // A notes list qualifies only with rows; kinds 11 and 12 qualify even when empty.
            return (kind == CMDListView::kKindNotes && pList->GetItemCount() > 0) || kind == 11 || kind == 12;
        });

    for (const FolderCommand& command : kFolderCommands) {
        const int id = command.id;
        // Each handler captures its own id and looks its table entry up again when it runs.
        frame.SetCommandHandler(id, [this, id] { OnGotoFolder(id); });
    }
    for (const WebCommand& command : kWebCommands) {
        const int id = command.id;
        frame.SetCommandHandler(id, [this, id] { OnWebPage(id); });
    }
    for (const HelpCommand& command : kHelpCommands) {
        const helpguide::Topic topic = command.topic;
        // Help handlers capture only the topic, not this.
        frame.SetCommandHandler(command.id, [topic] { helpguide::OpenTopic(topic); });
    }
}

// ------------------------------------------------------------ recent files

void CAppCommands::AddRecentFile(const QString& path)
{
    m_recentFiles.Add(path);
    RefreshRecentFilesMenu();
}

void CAppCommands::RefreshRecentFilesMenu()
{
    // Earlier entries and their separator are deleted before new ones are made, so repeated calls
    // never stack duplicates. Deleting a QAction removes it from the menu, and delete on the
    // QPointer is a no-op once the separator is already gone.
    qDeleteAll(m_recentActions);
    m_recentActions.clear();
    delete m_recentSeparator.data();
    if (!m_pFrame)
        return;
    QAction* exit = m_pFrame->FindAction(cmd::ID_APP_EXIT);
    QMenu* menu = nullptr;
    // The File menu is the first QMenu holding the Exit action; when there is no Exit action or no
    // such menu, nothing is added.
    for (QObject* owner : exit ? exit->associatedObjects() : QList<QObject*>()) {
        if ((menu = qobject_cast<QMenu*>(owner)))
            break;
    }
    if (!menu || m_recentFiles.Files().isEmpty())
        return;
    // The entries go above the separator that leads to Exit.
    const QList<QAction*> actions = menu->actions();
    const qsizetype exitAt = actions.indexOf(exit);
    // Example: with Exit at index 9 and a separator at 8, the entries go before the separator;
    // when index 8 is not a separator, they go directly before Exit.
    QAction* before = exitAt > 0 && actions[exitAt - 1]->isSeparator() ? actions[exitAt - 1] : exit;
    for (int i = 0; i < m_recentFiles.Files().size(); ++i) {
        auto* action = new QAction(m_recentFiles.MenuText(i), menu);
        // The data carries the entry's command id, which lies in the range WorksWithoutDatabase
        // accepts.
        action->setData(CRecentFileList::kFirstCommand + i);
        action->setStatusTip(QStringLiteral("Opens this collection file"));
        // The connection's context is the menu, so the connection ends with the menu. The captured
        // index stays matched to its file because the menu is rebuilt after each list change made
        // in this class.
        QObject::connect(action, &QAction::triggered, menu, [this, i] { OnOpenRecentFile(i); });
        menu->insertAction(before, action);
        m_recentActions.append(action);
    }
    // A separator follows the entries.
    m_recentSeparator = menu->insertSeparator(before);
}

void CAppCommands::OnOpenRecentFile(int index)
{
    // Out-of-range indexes are ignored.
    if (index < 0 || index >= m_recentFiles.Files().size())
        return;
    const QString path = m_recentFiles.Files().at(index);
    // A file that is gone is dropped from the list and from the menu before the message appears.
    if (!QFileInfo(path).isFile()) {
        m_recentFiles.Remove(index);
        RefreshRecentFilesMenu();
        AfxMessageBox(
            QStringLiteral("The collection file %1 no longer exists. It was removed from the list of "
                           "recent files.")
                .arg(QDir::toNativeSeparators(path)),
            MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // Only a successful open moves the file to the top; a failed open leaves the list as it was.
    if (OpenCollectionFile(path))
        AddRecentFile(path);
}

// ---------------------------------------------------------------- commands

void CAppCommands::OnAppAbout()
{
    // Modal and on the stack, so the sheet is destroyed when exec returns.
    CAboutSheet sheet(kAboutCaption, m_pFrame, 0);
    sheet.exec();
}

void CAppCommands::OnEmptyTrash()
{
    m_app.Context().DataServices().EmptyTrash();
}

void CAppCommands::OnBackupDatabase()
{
    m_zipBackup.BackupToZip(true);
}

void CAppCommands::OnRestoreBackup()
{
    m_zipBackup.RestoreBackup(true);
}

void CAppCommands::OnBackupToInternet()
{
    // Without an account the Preferences sheet opens at the account fields; the backup itself is
    // not retried.
    if (m_internetBackup.BackupToInternet() == CInternetBackup::Result::NoAccount)
        OnPreferences(true);
}

void CAppCommands::OnRestoreInternetBackup()
{
    if (m_internetBackup.RestoreFromInternet() == CInternetBackup::Result::NoAccount)
        OnPreferences(true);
}

void CAppCommands::OnPreferences(bool bAccount)
{
    CTarnelSetupSheet sheet(CTarnelSetupSheet::kCaptionId, m_pFrame, 0);
    if (bAccount)
        sheet.ShowAccountFields();
    sheet.exec();
}

void CAppCommands::OnShowThumbnails()
{
    CCollectDoc* pDoc = m_pFrame ? m_pFrame->GetDocument() : nullptr;
    // Views are told to clear before the setting changes; the list matching the navigation page is
    // rebuilt at the end.
    if (pDoc)
        pDoc->UpdateAllViews(nullptr, kHintClear);
    m_app.Settings().SetShowThumbnails(!m_app.Settings().GetShowThumbnails());
    if (m_pFrame) {
        if (QAction* thumbnails = m_pFrame->FindAction(cmd::ID_VIEW_THUMBNAILS))
            thumbnails->setChecked(m_app.Settings().GetShowThumbnails());
    }
    // Without a document or a frame, only the setting and the tick change.
    if (!pDoc || !m_pFrame)
        return;
    // The list is built again with or without its picture column, and the
    // first row selected.
    switch (m_pFrame->GetActiveNavigationPage()) {
    case CMainFrame::kCollectionsPage:
        if (CCoinCollObject* pNode = pDoc->GetCurrentObject())
            pDoc->ShowCollectionObject(pNode, true);
        break;
    case CMainFrame::kViewByPage:
        if (CCoinCollObject* pNode = pDoc->GetViewByObject())
            pDoc->ShowViewByObject(pNode);
        break;
    case CMainFrame::kDatabasePage:
        if (CCoinCollObject* pNode = pDoc->GetDatabaseSelection())
            pDoc->ShowValueObject(pNode, true);
        break;
    // On any other navigation page nothing is rebuilt.
    default:
        break;
    }
}

CMDListView* CAppCommands::ListWithRows() const
{
    CMDListView* pList = m_pFrame ? m_pFrame->GetActiveListView() : nullptr;
    // nullptr when there is no frame, no active list, or an empty list.
    return pList && pList->GetItemCount() > 0 ? pList : nullptr;
}

void CAppCommands::OnEbaySearch(bool bCompleted)
{
    if (CMDListView* pList = ListWithRows()) {
        CListSelection selection(*pList);
        SearchEbayForSelection(selection, bCompleted);
    }
}

void CAppCommands::OnEbayCurrentAndCompleted()
{
    CMDListView* pList = ListWithRows();
    if (!pList)
        return;
    CListSelection selection(*pList);
    AuctionSearch search;
    // A selection that yields no search ends the command with nothing opened.
    if (!BuildSelectionAuctionSearch(selection, search))
        return;
    m_bothSearches.Open(search);
}

void CAppCommands::OnMarketplaceSearch()
{
    if (CMDListView* pList = ListWithRows()) {
        CListSelection selection(*pList);
        SearchMarketplaceForSelection(selection);
    }
}

void CAppCommands::OnViewInBrowser()
{
    // There is no row check here; the condition given at registration decides when this may run.
    if (CMDListView* pList = m_pFrame ? m_pFrame->GetActiveListView() : nullptr) {
        CListSelection selection(*pList);
        ViewSelectionInBrowser(selection, MakeCatalogRecordPage);
    }
}

void CAppCommands::OnGotoFolder(int id)
{
    for (const FolderCommand& command : kFolderCommands) {
        if (command.id != id)
            continue;
        // An empty path is reported the same way as a folder that cannot be made; mkpath also
        // succeeds when the folder already exists. Unknown ids do nothing.
        const QString folder = command.folder(m_app, m_zipBackup);
        // The program's folders are made when missing, as the program would
        // make them on first use.
        if (folder.isEmpty() || !QDir().mkpath(folder)) {
            AfxMessageBox(
                QStringLiteral("The folder %1 cannot be created.").arg(QDir::toNativeSeparators(folder)),
                MB_OK | MB_ICONEXCLAMATION);
            return;
        }
        weblinks::OpenLocalPath(folder);
        return;
    }
}

void CAppCommands::OnWebPage(int id)
{
    // Ids missing from the table do nothing.
    for (const WebCommand& command : kWebCommands) {
        if (command.id == id) {
            weblinks::OpenUrl(weblinks::SiteAddress(command.site));
            return;
        }
    }
}

void CAppCommands::OnCheckForUpdates()
{
    RunUpdateChecker();
}
