// The shell of a run: made by main(), it starts the program (settings,
// collection file, managers, the main window and its document, the commands)
// and takes it down again in a fixed order. It owns the window, the document
// and the commands; the application object keeps the data side.
#pragma once

#include "data/session/guarded.h"

#include <QString>
#include <QStringList>
#include <memory>

class CAppCommands;
class CCollectApp;
class CCollectDoc;
class CMainFrame;
class CReferenceEditor;
class CValuesMgr;

class CShell
{
public:
    explicit CShell(CCollectApp& app);
    // A shell dropped without ExitInstance still takes the window down
    // before the document, while the database is open.
    ~CShell();
    CShell(const CShell&) = delete;
    CShell& operator=(const CShell&) = delete;

    CCollectApp& App() const { return m_app; }

    // ---- start-up and shutdown
    // Settings, the collection file, the managers, the window: false when
    // the run cannot start (the reason was shown). ExitInstance follows in
    // either case.
    bool InitInstance();
    // Window, document, settings, database, exit backup, print font and
    // column model, in that order; a run that did not start saves nothing.
    int ExitInstance();
    // The program's arguments (without its own name): a collection file
    // named there opens at start-up in place of the data folder's.
    void SetCommandLine(const QStringList& arguments) { m_commandLine = arguments; }

    // ---- what the shell owns
    // The main window, from start-up until ExitInstance; null before.
    CMainFrame* GetMainWnd() const { return m_pMainWnd.get(); }
    CCollectDoc* GetDocument() const { return m_pDocument.get(); }
    // The shell's commands and services (app/appcommands.h), from the main
    // window's creation until the exit backup ran; null before.
    CAppCommands* GetAppCommands() const { return m_pAppCommands.get(); }
    // The value tables, from the managers' creation until ExitInstance
    // saved them; null before.
    CValuesMgr* GetValueTables() const { return m_pValueTables.get(); }

    // Creates the document and the main window on the first call and
    // shows the current collection manager node.
    bool OnFileNew();
    // Lets the first note's page and the status bar's sums go once the
    // notes list was first painted (at once without a list).
    void ReleaseAfterFirstRows();

    // ---- the settings read at start-up and written at exit
    // (app/settingsfolders.cpp). The folder loaders answer whether the
    // program's key exists; every folder gets its default when none is stored.
    bool LoadDataDirectory();
    // The folder LoadDataDirectory takes, without making it.
    QString DataDirectoryToLoad() const;
    bool LoadImagesDirectory();
    bool LoadReportsDirectory();
    bool LoadBackupDirectory();
    void LoadViewSettings();
    void SaveViewSettings();
    void LoadCurrencyConversion();
    void LoadBackupInterval();
    void IncrementStartCounter();
    bool LoadTypesToExpand();

    // Lets the user pick a folder; false (folder unchanged) when cancelled.
    static bool BrowseForFolder(QString& folder, const QString& title = QString());

private:
    // Makes the node model and reads the print font.
    bool CreateManagers();
    // The window goes before the document (its views unregister from it),
    // both before the database closes (they hold record sets on it).
    void DestroyShell();
    // Start-up's open: the file named on the command line (its name must be
    // QUILLDB.MDB; DataDirectory is written once it opened), else the data
    // folder's.
    bool OpenStartupDatabase();
    // A data folder without its collection file is asked about before
    // start-up makes a folder or writes a file, so that No leaves the disk as
    // it was; false on No.
    bool AskForMissingFileFirst();

    CCollectApp& m_app;
    // The guards that name no session report to this one while the shell lives.
    guard::ScopedSession m_guardSession;
    std::shared_ptr<CMainFrame> m_pMainWnd;
    std::shared_ptr<CCollectDoc> m_pDocument;
    std::shared_ptr<CAppCommands> m_pAppCommands;
    // The reference records' dialogs, installed on the application while
    // the shell runs.
    std::unique_ptr<CReferenceEditor> m_pReferenceEditor;
    std::unique_ptr<CValuesMgr> m_pValueTables;
    QStringList m_commandLine;
};
