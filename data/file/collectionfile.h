// The open collection file: the database and its password, the identifier
// counters, opening, upgrading, compacting and repairing the file, its table
// definitions, importing another file into it, the special collections' ids
// and the reports of its database errors. One per application object,
// reached as CAppContext::File(); what it needs of the program comes by
// constructor (ICollectionFileHost, the run state).
//
// Where the members live:
//   data/file/collectionfile.cpp  the object, error reports
//   data/file/idcounters.cpp      the identifier counters
//   data/file/database.cpp, compaction.cpp, damagerepair.cpp   opening,
//                            upgrading, compacting and repairing the file
//   data/file/tabledefs.cpp       the table definitions
//   data/import/             importing another collection file, the import
//                            folder, start-up repairs, duplicates
#pragma once

#include "data/session/guarded.h"

#include <QString>
#include <QtGlobal>
#include <memory>

class CDaoDatabase;
class CDaoException;
class CProgressDlg;
class CRunState;
class CWriterLock;
class ICollectionFileHost;
namespace import {
class ImportSource;
}
namespace schemacompare {
struct FileCheck;
}

class CCollectionFile final : public guard::IFileReports
{
public:
    CCollectionFile(ICollectionFileHost& host, CRunState& run);
    // Lets an open file go without a report.
    ~CCollectionFile();
    CCollectionFile(const CCollectionFile&) = delete;
    CCollectionFile& operator=(const CCollectionFile&) = delete;

    // ---- the database; null while none is open
    CDaoDatabase* GetDatabase() const { return m_pDatabase; }
    // The collection file in the data folder.
    QString GetDatabasePath();
    // Closes the file without a report and lets it go (the owner's end).
    void Drop();

    // ---- the special collections, handed over by the collection manager
    qint32 GetWantListId() const { return m_nWantListId; }
    void SetWantListId(qint32 id) { m_nWantListId = id; }
    qint32 GetTrashCanID() const { return m_nTrashCanId; }
    void SetTrashCanID(qint32 id) { m_nTrashCanId = id; }
    void SetType999CollectionId(qint32 id) { m_nType999CollectionId = id; }
    // The special collections' ids as the open file holds them (0 for one it
    // lacks): a file opened in another's place never keeps the ids of the
    // file before.
    void ReadSpecialCollectionIds();

    // ---- identifier counters (each adds one, lifts the result to its
    // floor when below the threshold, stores and returns it). The counters
    // keep a high-water mark in the open file (data/file/idcounters.cpp), raised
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
    bool LoadIDSeeds();
    // How many times the identifier counters were loaded from an open file.
    int GetSeedLoadCount() const { return m_nSeedLoads; }

    // ---- error reports
    // Shows a DAO error as "%s (%d)\n\n" (description, DAO number), or the
    // exception's own report when it carries no error information. The
    // caller still owns (and deletes) the exception.
    void ReportDaoError(CDaoException* e) override;

    // ---- the database password
    // The password the user confirmed in the password dialog during this run
    // (empty when none was typed). Kept in memory only.
    QString GetTypedPassword() const { return m_strTypedPassword; }
    void SetTypedPassword(const QString& password) { m_strTypedPassword = password; }
    // The password the open file was opened with (the stored one or one the
    // user typed); compaction reads the file with it. Memory only; empty
    // until an open succeeds.
    QString GetPasswordInEffect() const { return m_strPasswordInEffect; }
    // What a second connection (a reader, a writer, an import) opens the file
    // with: the password in effect, else the stored one (a file opened by
    // other means than OpenDatabase has none in effect).
    QString PasswordInEffectOrStored() const;
    // What a copy of the file (a compaction, a backup) reads it with: with
    // none in effect (no file open), one typed during the run comes first;
    // else PasswordInEffectOrStored.
    QString PasswordForACopy() const;

    // ---- opening, upgrading, compacting and repairing
    // checked: a check of the file the caller made just before (File >
    // Open, which refuses a foreign file before the open one closes); it
    // stands for the file opened when that is the same, unchanged file, and
    // the file is checked again otherwise.
    bool OpenDatabase(bool bCreate, const schemacompare::FileCheck* checked = nullptr);
    // Asks the missing-file question of OpenDatabase about path ahead of the
    // open, before start-up writes anything: false when the user answered
    // No. A Yes stands for the next open of that path, which then does not
    // ask again.
    bool AskMissingDatabaseAhead(const QString& path);
    // bDelete also lets the file's writer lock go (data/file/writerlock.h).
    void CloseDatabase(bool bDelete);
    // Whether the last OpenDatabase was refused for the file's writer lock:
    // another program writes that file, or it cannot be locked and the user
    // would not open it unlocked.
    bool OpenRefusedAsHeldElsewhere() const { return m_bHeldElsewhere; }
    // Whether this program holds the writer lock of the file at path.
    bool HoldsWriterLockOf(const QString& path) const;
    bool NeedsSchemaUpgrade();
    void UpgradeSchema();
    bool CleanFrNumbers();
    bool CompactDatabase(const QString& targetFolder, bool bKeepClosed, bool bRefresh);
    // The file is away: a compaction or a repair makes its new copy.
    bool IsCompacting() const { return m_bCompacting; }
    bool RepairDatabase();
    // A statement met a damaged file (3049). Once the running command or
    // paint is over, and when the open file itself fails its check, the user
    // is asked to repair it now (RepairDatabase). Asks once per damage seen.
    void OfferRepairOfDamagedFile() override;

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
    // notes' pictures from pictureFolder (empty: the folder proposed for
    // them) and shows one summary; false (nothing changed) after a failure or
    // a cancel. source: the other file as already read for the same command.
    bool ImportFromFile(const QString& path, const QString& pictureFolder = QString(),
                        const std::shared_ptr<import::ImportSource>& source = nullptr);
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
    // asking, beside the window with its progress; the views hear
    // kHintNotesChanged. False when declined, cancelled (nothing moved) or
    // failed (reported, nothing moved).
    bool RemoveDuplicateRecords();
    // 1 when start-up merged a file of the import folder.
    int GetImportResult() const { return m_nImportResult; }
    void SetImportResult(int result) { m_nImportResult = result; }

private:
    friend class CCollectionFileTestAccess;

    static qint32 NextId(qint32& last, qint32 threshold, qint32 floor);
    void StoreIdMark(const char* counter, qint32 value);
    // Repairs a damaged collection file into a verified copy that takes its
    // place; the damaged file stays beside it under a dated name. Throws
    // CDaoException* when nothing usable can be recovered.
    static void RepairFileKeepingDamaged(const QString& path);
    void AskToRepairDamagedFile();

    ICollectionFileHost& m_host;
    CRunState& m_run;
    CDaoDatabase* m_pDatabase = nullptr;

    bool m_bCompacting = false;
    bool m_bRepairOfferPending = false;
    // Tells a deferred repair offer that this object is gone.
    std::shared_ptr<bool> m_pAliveToken = std::make_shared<bool>(true);
    int m_nImportResult = 0;
    int m_nSeedLoads = 0;
    // The lock of the file this program writes; kept while a compaction or
    // a restore has the file closed.
    std::unique_ptr<CWriterLock> m_pWriterLock;
    bool m_bHeldElsewhere = false;

    qint32 m_nWantListId = 0;
    qint32 m_nTrashCanId = 0;
    qint32 m_nType999CollectionId = 0;
    qint32 m_nLastVarietyId = 0;
    qint32 m_nLastTypeId = 0;
    qint32 m_nLastTableId = 0;

    QString m_strTypedPassword;
    QString m_strPasswordInEffect;
    // The missing file the user agreed to run in local mode for, ahead of
    // the open (AskMissingDatabaseAhead).
    QString m_strLocalModeAgreedFor;
};
