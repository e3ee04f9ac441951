// The application object: one instance for the whole run, reached through
// theApp(). It owns the open collection database and the run's context
// (data/appcontext.h) and the run state with the interfaces the shell
// installs (data/runstate.h) and the folders and settings (data/appsettings.h), and carries the
// data services every view and dialog calls. The node model, the column model and the View
// By node belong to the context's collection part (CCollectionModels,
// collection/model/collectionmodels.h) and go with the context.
//
// Where the members live:
//   data/collectapp.cpp      the object, identifier counters, error reports
//                            and the context
//   data/database.cpp, compaction.cpp   opening, upgrading, compacting and
//                            repairing the collection file
//   data/dataservices.cpp, tabledefs.cpp, reportsort.cpp
//                            the data services (the catalogue statements are
//                            CCatalogStatements, data/catalogstatements.h)
//   data/import/             importing another collection file, the
//                            import folder, start-up repairs, duplicates
//
// The folders and settings are CAppSettings (data/appsettings.h), which
// says where its members live.
//
// This header stays free of GUI includes because every folder includes it;
// the classes of higher folders it holds are named, never included.
#pragma once

#include "data/appsettings.h"
#include "data/runstate.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <exception>
#include <memory>

class CAppContext;
class CDaoDatabase;
class CDaoException;
class CDocument;
class CImage;
class CProgressDlg;
class COleCurrency;
class COleDateTime;
class IAppViews;
class ICollectionModel;
class IAttachmentsList;
class INoteSheet;
class INotebookItemsList;
class IReferenceEditor;
class IReportRoutines;
class CView;
class IValueTables;
class QByteArray;
class QColor;
class QFontMetrics;
class QImage;
class QPainter;
class QRect;
class QWidget;

class CCollectApp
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

    // ---- the database and the context
    CDaoDatabase* GetDatabase() const { return m_pDatabase; }
    // The context the classes below the shell are made with; built once (by
    // CreateManagers at start-up, or on first use) and kept for the run.
    CAppContext& Context();

    // ---- the run's selection and what the shell installs (data/runstate.h)
    CRunState& Run() { return m_run; }
    const CRunState& Run() const { return m_run; }
    void SetAutoBackup(IAutoBackup* pBackup) { m_pAutoBackup = pBackup; }
    IAutoBackup* GetAutoBackup() const { return m_pAutoBackup; }

    // ---- the folders and settings (data/appsettings.h)
    CAppSettings& Settings() { return m_settings; }
    const CAppSettings& Settings() const { return m_settings; }

    // ---- state of the run
    int GetImportResult() const { return m_nImportResult; }
    // How many times the identifier counters were loaded from an open file.
    int GetSeedLoadCount() const { return m_nSeedLoads; }
    unsigned GetClipboardFormat() const { return m_cfDragFormat; }
    bool IsCompacting() const { return m_bCompacting; }
    bool IsEmptyingTrash() const { return m_bEmptyingTrash; }
    bool IsExiting() const { return m_bExiting; }
    bool IsInitialized() const { return m_bInitialized; }

    // ---- collections handed over by the collection manager
    qint32 GetWantListId() const { return m_nWantListId; }
    void SetWantListId(qint32 id) { m_nWantListId = id; }
    qint32 GetTrashCanID() const { return m_nTrashCanId; }
    void SetTrashCanID(qint32 id) { m_nTrashCanId = id; }
    qint32 GetType999CollectionId() const { return m_nType999CollectionId; }
    void SetType999CollectionId(qint32 id) { m_nType999CollectionId = id; }

    // ---- identifier counters (each adds one, lifts the result to its
    // floor when below the threshold, stores and returns it). The counters
    // keep a high-water mark in the open file (data/idcounters.cpp), raised
    // as each id is handed out: no id is handed out twice.
    qint32 NextTypeID();
    qint32 NextTempTypeId() { return NextTypeID(); }
    qint32 NextVarietyID();
    qint32 NextValueTableNumber();
    // Seeds the counters with the highest identifiers stored in the file
    // (1 for an empty table) or the file's marks when those are higher; the
    // next number handed out is one above.
    void SetIDSeeds(qint32 lastVarietyId, qint32 lastTypeId, qint32 lastTableId);
    qint32 GetLastVarietyId() const { return m_nLastVarietyId; }
    qint32 GetLastTypeId() const { return m_nLastTypeId; }
    qint32 GetLastTableId() const { return m_nLastTableId; }

    // ---- error reports
    // Shows a DAO error as "%s (%d)\n\n" (description, DAO number), or the
    // exception's own report when it carries no error information. The
    // caller still owns (and deletes) the exception.
    void ReportDaoError(CDaoException* e);

    // ---- what the shell's start-up and exit set: for this run only,
    // nothing is stored
    void SetImportResult(int result) { m_nImportResult = result; }
    void SetClipboardFormat(unsigned format) { m_cfDragFormat = format; }
    void SetInitialized(bool initialized) { m_bInitialized = initialized; }
    void SetExiting(bool exiting) { m_bExiting = exiting; }

    // ---- the database password
    // The password the user confirmed in the password dialog during this run
    // (empty when none was typed). Kept in memory only.
    QString GetDatabasePassword() const { return m_strTypedPassword; }
    void SetDatabasePassword(const QString& password) { m_strTypedPassword = password; }
    // The password the open file was opened with (the stored one or one the
    // user typed); compaction reads the file with it. Memory only; empty
    // until an open succeeds.
    QString GetPasswordInEffect() const { return m_strPasswordInEffect; }

    // ---- the collection database (open, upgrade, compaction, repair)
    bool OpenDatabase(bool bCreate);
    // Asks the missing-file question of OpenDatabase about path ahead of the
    // open, before start-up writes anything: false when the user answered
    // No. A Yes stands for the next open of that path, which then does not
    // ask again.
    bool AskMissingDatabaseAhead(const QString& path);
    void CloseDatabase(bool bDelete);
    bool NeedsSchemaUpgrade();
    void UpgradeSchema();
    bool LoadIDSeeds();
    bool CleanFrNumbers();
    bool CompactDatabase(const QString& targetFolder, bool bKeepClosed, bool bRefresh);
    bool RepairDatabase();
    // A statement met a damaged file (3049). Once the running command or
    // paint is over, and when the open file itself fails its check, the user
    // is asked to repair it now (RepairDatabase). Asks once per damage seen.
    void OfferRepairOfDamagedFile();

    // ---- table definitions
    // Whether [My Collection] holds a note of that id; false (reported) on a
    // database error.
    bool NoteExists(qint32 noteId);
    // The first collection that is not "Deleted Items"; the trash can's id
    // when there is none or the collections cannot be read (reported).
    qint32 GetFirstCollectionId();
    // Exact, case-sensitive name match over every table, system ones included.
    bool TableExists(const QString& tableName, qint32 unused = 0);
    // The same walk; with bMessage a match shows str::kCollectionExists.
    bool TableNameInUse(const QString& name, bool bMessage);
    // Creates newName as a copy of source: fields, rows, then indexes. Any
    // failure is reported, leaves no table behind and answers false.
    bool CopyTable(const QString& source, const QString& newName);

    // ---- importing another collection file (data/import/)
    // Merges the other file into the open one in one transaction, copies its
    // notes' pictures from pictureFolder (empty: "NoteImages" beside it) and
    // shows one summary; false (nothing changed) after a failure or a cancel.
    bool ImportFromFile(const QString& path, const QString& pictureFolder = QString());
    // documents/Marrowdale/Import.
    QString GetImportFolder();
    // Looks for "QUILLDB2024.MDB" (bAfterUpgrade) or "QUILLDB.MDB" in the
    // import folder and merges it when the user agrees; true when one was found.
    bool ScanImportFolder(bool bAfterUpgrade);
    // Merges the catalogue and value tables of one file (one transaction).
    bool ImportUpdateDatabase(const QString& path);
    void EnsureWantListCollection();
    // Gathers notes whose collection is gone into "Orphaned Records".
    bool FixOrphanedRecords(CProgressDlg* pProgress = nullptr);
    // Moves every later copy of identical notes into "Deleted Items" after
    // asking; false when declined or failed.
    bool RemoveDuplicateRecords();

    // ---- data services used across the program
    // Database errors are reported inside each member; none escapes.
    qint32 GetCollectionForNewNotes();
    // The same where the Want List may take them: the current collection
    // unless it is the trash can, else the first one that is not.
    qint32 GetTargetCollectionID();
    // The first collection, in id order, that is neither "Deleted Items" nor
    // the Want List; the "Deleted Items" id when there is none or the table
    // cannot be read (reported).
    qint32 FindFirstOrdinaryCollection();
    void GetTypeCountry(QString& country, qint32 typeId);

    // ---- services of the shell's commands (data/appservices.cpp)
    // Asks, naming the count, then deletes the notes of "Deleted Items" with
    // their notebook items and note attachments in one transaction (picture
    // files stay: ids are never reused); kHintTrashEmptied follows in any case.
    bool EmptyTrash();
    // Adds the dealers, locations and grading services of a history file
    // (HISTORY.TND); the file is read and checked whole before any name is
    // added. False when it cannot be read (reported) or an add failed.
    bool ImportHistoryFile(const QString& path);
    bool GetNoteRecordCount(qint32& count);
    bool IsVarietyInWantList(qint32 varietyId);
    // The owned quantity, else "WL" for a variety on the Want List, else "---".
    QString GetOwnedCountText(qint32 varietyId);

    // ---- attachments
    // One attachment row per dropped file (description: the file's name,
    // path: the full path) for the record of that id and attachment type;
    // true when at least one was added. A failure is reported and ends the loop.
    bool AddDroppedAttachments(const QStringList& paths, qint32 parentId, qint32 attachmentType);

    // ---- the attachments and notebook items of a record
    // (data/attachmentsset.cpp, data/notebookitemset.cpp)
    // Empties the list and fills it with detached copies of the parent's
    // attachments of that type (0 for a note), by description. False after
    // a reported database error.
    bool FillAttachmentsList(qint32 parentId, IAttachmentsList& list, qint32 attachmentType);
    // The same with the note's notebook items, in the table's order.
    bool FillNotebookItemsList(qint32 noteId, INotebookItemsList& list);

    // ---- report sorts and projects

    // ---- the collection file in the data folder (data/collectapp.cpp)
    QString GetDatabasePath();

private:
    friend class CCollectAppTestAccess;

    static qint32 NextId(qint32& last, qint32 threshold, qint32 floor);
    void StoreIdMark(const char* counter, qint32 value);
    // Repairs a damaged collection file into a verified copy that takes its
    // place; the damaged file stays beside it under a dated name. Throws
    // CDaoException* when nothing usable can be recovered.
    static void RepairFileKeepingDamaged(const QString& path);
    void AskToRepairDamagedFile();

    // ---- the database and the run
    CDaoDatabase* m_pDatabase = nullptr;
    CRunState m_run;
    IAutoBackup* m_pAutoBackup = nullptr;

    // ---- state of the run
    bool m_bInitialized = false;
    bool m_bExiting = false;
    bool m_bEmptyingTrash = false;
    bool m_bCompacting = false;
    bool m_bRepairOfferPending = false;
    // Tells a deferred repair offer that this object is gone.
    std::shared_ptr<bool> m_pAliveToken = std::make_shared<bool>(true);
    int m_nImportResult = 0;
    int m_nSeedLoads = 0;
    unsigned m_cfDragFormat = 0;

    // ---- collections and identifiers
    qint32 m_nWantListId = 0;
    qint32 m_nTrashCanId = 0;
    qint32 m_nType999CollectionId = 0;
    qint32 m_nLastVarietyId = 0;
    qint32 m_nLastTypeId = 0;
    qint32 m_nLastTableId = 0;

    // ---- the folders and settings
    CAppSettings m_settings;

    // ---- passwords
    QString m_strTypedPassword;
    QString m_strPasswordInEffect;
    // The missing file the user agreed to run in local mode for, ahead of
    // the open (AskMissingDatabaseAhead).
    QString m_strLocalModeAgreedFor;

    // Last: it goes first, while the rest of the session is still whole.
    std::unique_ptr<CAppContext> m_pContext;
};

// The one application object, made on first use.
CCollectApp& theApp();
// Replaces the application object with a fresh one (tests; the old one's
// database is closed).
void ResetTheApp();
