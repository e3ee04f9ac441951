// Opening and closing the collection file: the missing-file question, the
// password prompts, the repair of a damaged file, the schema check and
// upgrade, the identifier seeds and the FrNum clean-up.
#include "data/file/collectionfile.h"
#include "data/file/collectionfilehost.h"
#include "data/file/databasepassword.h"
#include "data/file/filecheckprogress.h"
#include "data/file/schemacompare.h"
#include "data/file/startercollection.h"
#include "data/file/tabledefs.h"
#include "data/file/textdates.h"
#include "data/file/writerlock.h"
#include "data/file/writerlocktexts.h"
#include "data/session/folders.h"
#include "data/session/guarded.h"
#include "data/session/runstate.h"
#include "data/statements/catalogstatements.h"
#include "data/statements/services_db.h"
#include "data/work/keyslices.h"
#include "data/work/sliceprogress.h"
#include "platform/dao/daoconnection.h"
#include "platform/dao/daoconst.h"
#include "platform/dao/daodatabase.h"
#include "platform/dao/daodefences.h"
#include "platform/dao/daoexception.h"
#include "platform/dao/daoinfo.h"
#include "platform/dao/daoquerydef.h"
#include "platform/dao/daorecordset.h"
#include "platform/dao/daoschema.h"
#include "platform/dao/daotabledef.h"
#include "platform/dao/daoworkspace.h"
#include "platform/ui/progressdlg.h"
#include "platform/ui/prompt.h"
#include "platform/values/olevariant.h"
#include "res/openupkeep.h"
#include "res/schema/storedfields.h"
#include "res/stringids.h"
#include "res/strings.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <functional>
#include <initializer_list>
#include <limits>
#include <optional>
#include <utility>

namespace {

// The columns of a CREATE INDEX statement of the schema script, in order.
QStringList IndexColumnsOf(const QString& sql)
{
    static const QRegularExpression columns(QStringLiteral("\\(\\s*(.*)\\)\\s*;?\\s*$"));
    static const QRegularExpression name(QStringLiteral("\\[([^\\]]+)\\]"));
    QStringList out;
    auto it = name.globalMatch(columns.match(sql).captured(1));
    while (it.hasNext())
        out << it.next().captured(1);
    return out;
}

void MakeMissingIndexes(CDaoDatabase* pDatabase, const std::function<bool(const QString&)>& make)
{
    // The indexes the program makes that the file lacks: an older file, or
    // one written before a sort had its index. One made otherwise by an
    // older version (other columns) is dropped and made again.
    QStringList missing;
    for (const storedfields::Table& table : storedfields::Tables()) {
        const QString name = QLatin1String(table.name);
        if (!HasTable(pDatabase, name))
            continue;
        QHash<QString, QStringList> present;
        for (const dao::IndexDef& x : dao::TableIndexes(*pDatabase->connection(), name)) {
            QStringList columns;
            for (const CDaoIndexFieldInfo& f : x.fields)
                columns << f.m_strName;
            present.insert(x.sqlName, columns);
        }
        for (const QString& sql : schemacompare::IndexStatements(name)) {
            static const QRegularExpression index(QStringLiteral("^CREATE (UNIQUE )?INDEX \\[([^\\]]+)\\]"));
            const QString indexName = index.match(sql).captured(2);
            if (indexName.isEmpty())
                continue;
            const auto found = present.constFind(indexName);
            if (found == present.cend()) {
                missing << sql;
            } else if (indexName.contains(QLatin1String(".By ")) &&
                       found->join(u'\n').compare(IndexColumnsOf(sql).join(u'\n'), Qt::CaseInsensitive) !=
                           0) {
                missing << QStringLiteral("DROP INDEX [%1]").arg(indexName) << sql;
            }
        }
    }
    if (missing.isEmpty())
        return;
    // Each index of a large file takes seconds: a window shows how far they
    // are. A cancel leaves the rest for the next open; a sort without its
    // index reads the whole folder first.
    SliceProgress progress(0, DefaultSlicePacing().showAfterMs, [&](CProgressDlg& dlg) {
        dlg.setWindowTitle(QStringLiteral("Opening the collection"));
        dlg.SetRange(0, int(missing.size()));
    });
    progress.SetStatus(QStringLiteral("Preparing the sort indexes of the collection file..."));
    for (qsizetype i = 0; i < missing.size(); ++i) {
        if (!progress.Step(int(i)))
            return;
        make(missing.at(i));
    }
    progress.Finish(int(missing.size()));
}

const QString kDatabaseFileName = QStringLiteral("QUILLDB.MDB");

// Password prompts before the refusal is shown.
constexpr int kPasswordPrompts = 3;

int DaoErrorCode(const CDaoException* e)
{
    return e && e->m_pErrorInfo ? int(e->m_pErrorInfo->m_lErrorCode) : 0;
}

QString ConnectString(const QString& password)
{
    return QStringLiteral(";PWD=") + password;
}

// folder/base-MM_dd_yyyy_HH_mm_ss.MDB, with a number added when a file of
// that name is already there.
QString UniqueDatedName(const QString& folder, const QString& base)
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("MM_dd_yyyy_HH_mm_ss"));
    const QDir dir(folder);
    QString name = dir.filePath(base + stamp + QStringLiteral(".MDB"));
    for (int n = 2; QFileInfo::exists(name); ++n)
        name = dir.filePath(base + stamp + QStringLiteral("-%1.MDB").arg(n));
    return name;
}

QSet<QString> KeptDamagedCopies(const QString& path)
{
    const QFileInfo fi(path);
    const QStringList names =
        fi.dir().entryList({fi.fileName() + QStringLiteral(".damaged*")}, QDir::Files | QDir::Hidden);
    return QSet<QString>(names.begin(), names.end());
}

// Statistics of the query planner: the program never writes them.
bool HoldsPlannerStatistics(CDaoDatabase& db)
{
    const std::shared_ptr<dao::Connection> c = db.connection();
    return c && c->QueryInt(QStringLiteral("SELECT count(*) FROM main.sqlite_master WHERE type = 'table' AND "
                                           "name LIKE 'sqlite\\_stat%' ESCAPE '\\'")) > 0;
}

} // namespace

void CCollectionFile::RepairFileKeepingDamaged(const QString& path)
{
    const QSet<QString> before = KeptDamagedCopies(path);
    CDaoWorkspace::RepairDatabase(path);
    // The engine keeps the damaged file as "<name>.damaged"; it gets a dated
    // name of its own so that a later repair never meets it.
    const QFileInfo fi(path);
    const QSet<QString> after = KeptDamagedCopies(path);
    for (const QString& name : after) {
        if (before.contains(name))
            continue;
        const QString kept = UniqueDatedName(fi.absolutePath(), QStringLiteral("QUILLDB-DAMAGED-"));
        // When the rename fails the copy simply stays under the engine's name.
        QFile::rename(fi.dir().filePath(name), kept);
    }
}

bool CCollectionFile::OpenDatabase(bool bCreate, const schemacompare::FileCheck* checked)
{
    if (bCreate || !m_pDatabase) {
        CloseDatabase(true);
        m_pDatabase = new CDaoDatabase;
    }
    m_strPasswordInEffect.clear();
    m_bHeldElsewhere = false;
    const QString agreedFor = std::exchange(m_strLocalModeAgreedFor, QString());

    // The writer lock of a file other than the one held; it takes the held
    // one's place once the file opened.
    std::unique_ptr<CWriterLock> taken;
    QString openedPath;
    bool repairDone = false;
    for (;;) {
        // One pass: the file, then the passwords it is tried with.
        QString path = GetDatabasePath();
        if (!QFileInfo::exists(path)) {
            if (QDir::cleanPath(path) != agreedFor && !AskMissingDatabaseAhead(path))
                return false;
            m_strLocalModeAgreedFor.clear();
            // Local mode for this open only; the DataDirectory setting stays
            // for the user to correct in the preferences.
            path = GetDocumentsFolder() + QStringLiteral("/Marrowdale/Data/") + kDatabaseFileName;
            // A first start: local mode begins on a copy of the starter
            // collection.
            if (!QFileInfo::exists(path) && !startercollection::PlaceOrTell(m_host.StarterCollection(), path))
                return false;
        }

        // Another program writing the same file would hand out the same new
        // ids: it is refused before anything here reads or writes it.
        if (!HoldsWriterLockOf(path) && !(taken && taken->Covers(path))) {
            CWriterLock::Outcome outcome = CWriterLock::Outcome::Unlockable;
            qint64 holder = 0;
            CWriterLock::Finding why;
            taken = CWriterLock::Take(path, &outcome, &holder, &why);
            if (outcome == CWriterLock::Outcome::HeldElsewhere) {
                m_bHeldElsewhere = true;
                AfxMessageBox(writerlocktexts::HeldElsewhereMessage(path, holder),
                              MB_OK | MB_ICONEXCLAMATION);
                return false;
            }
            // A file this program could write is written unlocked only when
            // the user agrees, told why.
            if (outcome == CWriterLock::Outcome::Unlockable &&
                AfxMessageBox(
                    writerlocktexts::UnlockableQuestion(path, writerlocktexts::UnlockableReason(why)),
                    MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2) != IDYES) {
                m_bHeldElsewhere = true;
                return false;
            }
        }
        openedPath = path;

        // Checked before anything is written into it: a file that is not the
        // program's own collection is refused with one message. The check
        // the caller just made stands while the file is as it was then; it
        // serves the first pass only (a repair replaces the file).
        // A check that copies the file shows its progress, and its Cancel
        // opens nothing.
        std::optional<schemacompare::FileCheck> checkedNow;
        if (checked && schemacompare::StillHolds(*checked, path))
            checkedNow = *checked;
        else if (!RunReported(DaoReport::Own,
                              [&] { checkedNow = schemacompare::CheckFileShowingProgress(path); }) ||
                 !checkedNow)
            return false;
        const schemacompare::FileCheck check = *checkedNow;
        checked = nullptr;
        if (!check.refusal.isEmpty()) {
            AfxMessageBox(schemacompare::RefusalMessage(path, check.refusal), MB_OK | MB_ICONEXCLAMATION);
            return false;
        }
        // Whether the check read the file the open met; taken before each
        // try, as a password prompt lets time pass.
        bool checkStands = false;

        QString password = GetStoredDatabasePassword();
        // A password typed earlier in this run is tried once, unasked, before
        // the user is prompted again (a reopen after a compaction).
        bool keptPasswordTried = GetTypedPassword().isEmpty() || GetTypedPassword() == password;
        int prompts = 0;
        bool retryPass = false;
        while (!retryPass) {
            try {
                checkStands = check.read && schemacompare::StillHolds(check, path);
                m_pDatabase->Open(path, false, false, ConnectString(password));
                m_strPasswordInEffect = password;
                break;
            } catch (CDaoException* e) {
                const int code = DaoErrorCode(e);
                if (code == 3031) {
                    if (!keptPasswordTried) {
                        keptPasswordTried = true;
                        password = GetTypedPassword();
                        e->Delete();
                        continue;
                    }
                    if (prompts >= kPasswordPrompts) {
                        e->ReportError();
                        e->Delete();
                        return false;
                    }
                    e->Delete();
                    ++prompts;
                    const std::optional<QString> typed = m_host.AskDatabasePassword();
                    if (!typed)
                        return false;
                    SetTypedPassword(*typed);
                    password = *typed;
                    continue;
                }
                if (code == 3049 && !repairDone) {
                    // One repair per call, then one more pass; a second 3049
                    // is reported below like any other error.
                    e->Delete();
                    repairDone = true;
                    if (!RunReported(DaoReport::Own, [&] { RepairFileKeepingDamaged(path); }))
                        return false;
                    retryPass = true;
                    continue;
                }
                e->ReportError();
                e->Delete();
                return false;
            } catch (const std::exception& e) {
                guard::ShowException(e);
                return false;
            }
        }
        if (retryPass)
            continue;
        // A file the check could not read before it opened (a hot journal,
        // WAL mode), or one changed since, is checked now, and closed again
        // when refused.
        if (const QString why = checkStands
                                    ? QString()
                                    : schemacompare::RefusalOfOpenFile(m_pDatabase->connection()->handle());
            !why.isEmpty()) {
            RunReported(DaoReport::Own, [&] { m_pDatabase->Close(); });
            AfxMessageBox(
                QStringLiteral("%1 is not a Marrowdale collection file that can be opened, so it was "
                               "closed again.\n\n%2")
                    .arg(QDir::toNativeSeparators(path), why),
                MB_OK | MB_ICONEXCLAMATION);
            return false;
        }
        if (HoldsPlannerStatistics(*m_pDatabase)) {
            // Opened again without them, so that no connection plans by them.
            const QString connect = ConnectString(m_strPasswordInEffect);
            const bool opened = RunReported(DaoReport::Own, [&] {
                m_pDatabase->Close();
                dao::DropPlannerStatistics(path);
                m_pDatabase->Open(path, false, false, connect);
            });
            if (!opened)
                return false;
        }
        break;
    }
    // A file that could have no lock (a folder nobody can write) lets the
    // lock of the file before go all the same.
    if (!HoldsWriterLockOf(openedPath))
        m_pWriterLock = std::move(taken);
    if (m_pWriterLock)
        m_pWriterLock->FollowFile(openedPath);

    if (NeedsSchemaUpgrade()) {
        UpgradeSchema();
        // The kept import of the last catalogue merge comes over again, and
        // notes the old layout left without a collection are gathered.
        ScanImportFolder(true);
        FixOrphanedRecords();
    } else if (m_pDatabase->CanUpdate()) {
        // A file of this layout may still lack an index a later version
        // sorts by; one look at the schema per index when it has them all.
        MakeMissingIndexes(m_pDatabase, [this](const QString& sql) {
            return RunReported(DaoReport::Own, [&] { m_pDatabase->connection()->Exec(sql); });
        });
    }
    // The identifier counters follow the file now open, so that new ids
    // never collide with its rows.
    LoadIDSeeds();
    // So are the special collections, before any view reads them.
    ReadSpecialCollectionIds();
    // The types the tree shows open are the file's own too.
    RunReported(DaoReport::Own, [this] {
        catalogstatements::ReadTypesToExpand(*m_pDatabase, m_run.GetExpandTypeIds(),
                                             m_run.GetExpandCollectionIds());
    });
    // The pictures of an import killed after its commit arrive now.
    m_host.FinishKilledPictureImports(*m_pDatabase);
    // Pictures may have been changed by hand while no file was open.
    m_host.ForgetPicturePaths();
    return true;
}

QString CCollectionFile::PasswordInEffectOrStored() const
{
    return m_strPasswordInEffect.isEmpty() ? GetStoredDatabasePassword() : m_strPasswordInEffect;
}

guard::IFileReports& guard::ReportsOf(CCollectionFile& file)
{
    return file;
}

QString CCollectionFile::PasswordForACopy() const
{
    if (m_strPasswordInEffect.isEmpty() && !m_strTypedPassword.isEmpty())
        return m_strTypedPassword;
    return PasswordInEffectOrStored();
}

bool CCollectionFile::AskMissingDatabaseAhead(const QString& path)
{
    QString question;
    AfxFormatString1(question, str::kDatabaseMissing, QDir::toNativeSeparators(path));
    if (AfxMessageBox(question, MB_YESNO) != IDYES)
        return false;
    m_strLocalModeAgreedFor = QDir::cleanPath(path);
    return true;
}

void CCollectionFile::CloseDatabase(bool bDelete)
{
    if (!m_pDatabase) {
        if (bDelete)
            m_pWriterLock.reset();
        return;
    }
    m_host.ForgetPicturePaths();
    RunReported(DaoReport::Own, [&]() { m_pDatabase->Close(); });
    if (bDelete) {
        delete m_pDatabase;
        m_pDatabase = nullptr;
        m_strPasswordInEffect.clear();
        m_pWriterLock.reset();
    }
}

bool CCollectionFile::NeedsSchemaUpgrade()
{
    return ReportFailures(DaoReport::Own, false, [&]() -> bool {
        CDaoTableDef notes(m_pDatabase);
        notes.Open(QStringLiteral("[My Collection]"));
        CDaoTableDef varieties(m_pDatabase);
        varieties.Open(QStringLiteral("[Varieties]"));
        const short columns = notes.GetFieldCount();
        notes.Close();
        // A file without the catalogue number column is not one this program
        // can work with; the check fails rather than guess.
        CDaoFieldInfo info;
        varieties.GetFieldInfo(QStringLiteral("FrNum"), info);
        varieties.Close();
        return columns != qsizetype(storedfields::NoteFields().size());
    });
}

void CCollectionFile::UpgradeSchema()
{
    // A start upgrades only a file whose notes lack columns: the columns and
    // the dates its texts name come in one transaction, so that a start
    // killed or failing on the way leaves the file as it was, and the next
    // start upgrades it again.
    const std::shared_ptr<dao::Connection> c = m_pDatabase->connection();
    if (!c || !RunReported(DaoReport::Own, [&] { c->Exec(QStringLiteral("SAVEPOINT schema_upgrade")); }))
        return;
    // SQLite ends the transaction on its own after some failures (a full
    // disk): a step after that would be written alone, so none runs.
    auto standing = [&c] { return c->InTransaction(); };

    // Runs one statement; the error numbers in silent (and, with
    // silentWithoutInfo, an error without information) pass unseen, since
    // they only say the change is already there.
    auto run = [&](const QString& sql, std::initializer_list<int> silent, bool silentWithoutInfo) {
        if (!standing())
            return false;
        try {
            services::Execute(*m_pDatabase, sql, dbSeeChanges);
            return true;
        } catch (CDaoException* e) {
            const bool quiet = e->m_pErrorInfo
                                   ? std::find(silent.begin(), silent.end(), DaoErrorCode(e)) != silent.end()
                                   : silentWithoutInfo;
            if (!quiet)
                ReportDaoError(e);
            e->Delete();
        } catch (const std::exception& e) {
            guard::ShowException(e);
        }
        return false;
    };
    auto step = [&run](const QString& sql) { return run(sql, {3380}, false); };

    // The tables of a later layout are made as a new file has them.
    auto make = [&](const QString& sql) {
        return standing() && RunReported(DaoReport::Own, [&] { c->Exec(sql); });
    };
    for (const char* table : {"Attachments", "NotebookItems"}) {
        if (!HasTable(m_pDatabase, QLatin1String(table)))
            make(schemacompare::TableStatement(QLatin1String(table)));
    }

    // The reference lists' Name column moves to a column named after the list.
    static const char* const kNameMoves[] = {
        "ALTER TABLE Customers ADD COLUMN CustomerName TEXT(50)",
        "ALTER TABLE Dealers ADD COLUMN DealerName TEXT(50)",
        "ALTER TABLE GradingServices ADD COLUMN GradingServiceName TEXT(50)",
        "UPDATE Customers SET CustomerName = Name",
        "UPDATE Dealers SET DealerName = Name",
        "UPDATE GradingServices SET GradingServiceName = Name",
        "ALTER TABLE Customers DROP COLUMN Name",
        "ALTER TABLE Dealers DROP COLUMN Name",
        "ALTER TABLE GradingServices DROP COLUMN Name",
    };
    for (const char* sql : kNameMoves)
        run(QString::fromLatin1(sql), {3380, 3381, 3061, 3372}, true);

    // Every column a later layout brought; one the file has already is passed
    // over (3380), as are the name columns moved above.
    for (const storedfields::Field& field : storedfields::Fields()) {
        if (field.since == storedfields::kFirst)
            continue;
        step(QStringLiteral("ALTER TABLE [%1] ADD COLUMN [%2] %3")
                 .arg(QLatin1String(field.table), QLatin1String(field.name), storedfields::JetType(field)));
    }

    MakeMissingIndexes(m_pDatabase, make);

    // Dates an older version kept as texts become the dates they name; a
    // text that names none stays as it is and is told once all is in.
    QList<textdates::Left> left;
    const bool upgraded = standing() && RunReported(DaoReport::Own, [&] {
                              left = textdates::BringToDates(c->handle());
                              c->Exec(QStringLiteral("RELEASE schema_upgrade"));
                          });
    if (!upgraded) {
        c->UndoSavepoint("schema_upgrade");
        return;
    }
    if (!left.isEmpty())
        AfxMessageBox(textdates::Report(m_pDatabase->GetName(), left), MB_OK | MB_ICONEXCLAMATION);
}

bool CCollectionFile::CleanFrNumbers()
{
    return ReportFailures(DaoReport::Own, false, [&]() -> bool {
        // Looked for first: an UPDATE that changes nothing still takes the
        // file's write lock and commits, at every start.
        const QString needed = QString::fromLatin1(openupkeep::kFrNumbersToBlank);
        if (services::FirstLong(*m_pDatabase,
                                QStringLiteral("SELECT TOP 1 1 FROM [Varieties] WHERE ") + needed, 0) == 0)
            return true;
        services::Execute(*m_pDatabase, QString::fromLatin1(openupkeep::kBlankFrNumbersWhere) + needed,
                          dbFailOnError);
        return true;
    });
}
