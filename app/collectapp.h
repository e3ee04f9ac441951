// The application object: one instance for the whole run, reached through
// theApp(). It owns the open collection file (CCollectionFile,
// data/file/collectionfile.h: the database, the identifier counters, opening and
// compaction, imports), the folders and settings (CAppSettings,
// data/session/appsettings.h, which says where its members live), the run's context
// (data/context/appcontext.h, which holds the data services, data/context/dataservices.h) and
// the run state with the interfaces the shell installs (data/session/runstate.h).
// The node model, the column model and the View By node belong to the
// context's collection part (CCollectionModels,
// collection/model/collectionmodels.h) and go with the context.
//
// Where the members live:
//   app/collectapp.cpp       the object and the context
//   app/collectapp_filehost.cpp   what the collection file asks of it
//                            (ICollectionFileHost): folders, the password
//                            prompt (app/passworddlg.h), the compaction's
//                            wait window (app/compactdlg.h)
//
// It is the shell's: only app/ (and bench/ and the shell's tests above it)
// include it. The classes below the shell reach the parts through their
// CAppContext, which never hands out the application object; their tests
// make a test session of the same parts (tests/support/testsession.h).
#pragma once

#include "data/file/collectionfile.h"
#include "data/file/collectionfilehost.h"
#include "data/session/appsettings.h"
#include "data/session/runstate.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <exception>
#include <memory>
#include <optional>

class CAppContext;

class CCollectApp : private ICollectionFileHost
{
public:
    // The automatic backup made at exit once the start counter has reached
    // the backup interval; the backup code installs it (none: no backup).
    class IAutoBackup
    {
    public:
        virtual ~IAutoBackup() = default;
        // The database is already closed when this runs.
        virtual void BackupToZip(bool bShowProgress, bool bAsk) = 0;
    };

    CCollectApp();
    ~CCollectApp();
    CCollectApp(const CCollectApp&) = delete;
    CCollectApp& operator=(const CCollectApp&) = delete;

    // ---- the open collection file (data/file/collectionfile.h) and the context
    CCollectionFile& File() { return m_file; }
    const CCollectionFile& File() const { return m_file; }
    // The context the classes below the shell are made with; built once (by
    // CreateManagers at start-up, or on first use) and kept for the run.
    CAppContext& Context();

    // ---- the run's selection and what the shell installs (data/session/runstate.h)
    CRunState& Run() { return m_run; }
    const CRunState& Run() const { return m_run; }
    void SetAutoBackup(IAutoBackup* pBackup) { m_pAutoBackup = pBackup; }
    IAutoBackup* GetAutoBackup() const { return m_pAutoBackup; }

    // ---- the folders and settings (data/session/appsettings.h)
    CAppSettings& Settings() { return m_settings; }
    const CAppSettings& Settings() const { return m_settings; }

    // ---- state of the run
    unsigned GetClipboardFormat() const { return m_cfDragFormat; }
    bool IsExiting() const { return m_bExiting; }
    bool IsInitialized() const { return m_bInitialized; }

    void SetClipboardFormat(unsigned format) { m_cfDragFormat = format; }
    void SetInitialized(bool initialized) { m_bInitialized = initialized; }
    void SetExiting(bool exiting) { m_bExiting = exiting; }

private:
    // ---- what the open collection file asks of the program
    // (app/collectapp_filehost.cpp)
    QString DataFolder() override;
    QString ImagesFolder() const override;
    QString BackupFolder() const override;
    QString StarterCollection() const override;
    void ForgetPicturePaths() override;
    void FinishKilledPictureImports(CDaoDatabase& db) override;
    std::optional<QString> AskDatabasePassword() override;
    std::unique_ptr<IWaitWindow> ShowWaitWindow(int captionId) override;

    // ---- the folders and settings (before the file, which asks for them)
    CAppSettings m_settings;

    // ---- the run and the open collection file
    CRunState m_run;
    CCollectionFile m_file{*this, m_run};
    IAutoBackup* m_pAutoBackup = nullptr;

    // ---- state of the run
    bool m_bInitialized = false;
    bool m_bExiting = false;
    unsigned m_cfDragFormat = 0;

    // Last: it goes first, while the rest of the session is still whole.
    std::unique_ptr<CAppContext> m_pContext;
};

// The one application object, made on first use.
CCollectApp& theApp();
// Replaces the application object with a fresh one (tests; the old one's
// database is closed).
void ResetTheApp();
