// The shell's commands: the application's own (files, folders, the web
// and help pages, the trash can, the About box, updates), the document's
// (backups and restores, thumbnails, the selection's searches) and the
// Preferences. One object for the run, made with the main window; it also
// carries the backups (the exit backup runs after the window is gone) and
// the list of recent files.
#pragma once

#include "app/backup/appbackuphost.h"
#include "app/backup/internetbackup.h"
#include "app/backup/zipbackup.h"
#include "app/collectapp.h"
#include "app/recentfiles.h"
#include "display/auctionsearches.h"

#include <QList>
#include <QPointer>
#include <QTimer>
#include <memory>

class CMainFrame;
class QAction;
class QMenu;

class CAppCommands
{
public:
    // The pause between the current and the completed auction searches of
    // Show Current/Completed eBay (tm) Auctions.
    static constexpr int kCompletedSearchDelayMs = CBothAuctionSearches::kDelayMs;

    explicit CAppCommands(CCollectApp& app);
    ~CAppCommands();
    CAppCommands(const CAppCommands&) = delete;
    CAppCommands& operator=(const CAppCommands&) = delete;

    // Connects the commands to the frame, puts the recent files into its
    // File menu and installs the rule that keeps the file's commands
    // disabled while no collection file is open.
    void Attach(CMainFrame& frame);

    // Whether a command can run while no collection file is open.
    static bool WorksWithoutDatabase(int id);

    // ---- what the application object uses
    CCollectApp::IAutoBackup& GetAutoBackup() { return m_autoBackup; }
    CRecentFileList& GetRecentFiles() { return m_recentFiles; }
    // A file opened: it goes to the top of the recent files.
    void AddRecentFile(const QString& path);

    // ---- the handlers
    void OnAppAbout();
    void OnEmptyTrash();
    void OnOpenFile();
    void OnOpenRecentFile(int index);
    void OnBackupDatabase();
    void OnRestoreBackup();
    void OnBackupToInternet();
    void OnRestoreInternetBackup();
    // The Preferences sheet; bAccount starts it on the Internet backup
    // account's fields.
    void OnPreferences(bool bAccount = false);
    void OnShowThumbnails();
    void OnEbaySearch(bool bCompleted);
    void OnEbayCurrentAndCompleted();
    void OnMarketplaceSearch();
    void OnViewInBrowser();
    // Opens one of the program's folders (a File menu "Goto" command).
    void OnGotoFolder(int id);
    // Opens one of the maker's pages (Help menu).
    void OnWebPage(int id);
    void OnCheckForUpdates();

    // Opens a collection file named QUILLDB.MDB in place of the open one
    // (app/openfile.cpp): DataDirectory is written only once it opened;
    // otherwise the previous file opens again. False when it did not open.
    bool OpenCollectionFile(const QString& path);
    // Help/Check For Updates: the version, and where updates come from
    // (app/updatecheck.cpp).
    static void RunUpdateChecker();

    // The pending completed-auctions search of cmd::ID_EBAY_BOTH, and its pause.
    const QTimer& GetCompletedSearchTimer() const { return m_bothSearches.GetTimer(); }
    void SetCompletedSearchDelay(int ms) { m_bothSearches.SetDelay(ms); }
    // The recent-file entries now in the File menu.
    const QList<QAction*>& GetRecentFileActions() const { return m_recentActions; }

private:
    // The exit backup: the backup engine's automatic backup, which starts
    // the count of starts anew when it succeeds.
    class CAutoBackup : public CCollectApp::IAutoBackup
    {
    public:
        explicit CAutoBackup(CZipBackup& backup) : m_backup(backup) {}
        void BackupToZip(bool bShowProgress, bool bAsk) override;

    private:
        CZipBackup& m_backup;
    };

    void ConnectCommands();
    void RefreshRecentFilesMenu();
    // The list view the selection commands act on, when it has rows.
    class CMDListView* ListWithRows() const;
    bool DatabaseOpen() const;

    CCollectApp& m_app;
    QPointer<CMainFrame> m_pFrame;
    CAppBackupHost m_backupHost;
    CZipBackup m_zipBackup;
    CInternetBackup m_internetBackup;
    CAutoBackup m_autoBackup;
    CRecentFileList m_recentFiles;
    QList<QAction*> m_recentActions;
    QPointer<QAction> m_recentSeparator;
    CBothAuctionSearches m_bothSearches;
};
