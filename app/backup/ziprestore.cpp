// The restore of a backup archive: check it whole, unpack it beside the
// data and pictures folders (stopping at a database entry that is no
// SQLite file, or when the disk fills), make sure its database opens, has
// sound pages and is a collection, copy its rows into a new file of the
// program's schema, then swap that file and the pictures in by renaming and
// keep the old ones until the new database opened.
#include "app/backup/backuphost.h"
#include "app/backup/backupnames.h"
#include "app/backup/collectionshape.h"
#include "app/backup/restoreplan.h"
#include "app/backup/restoreswap.h"
#include "app/backup/zipbackup.h"
#include "app/staleworkfiles.h"
#include "data/file/collectionrebuild.h"
#include "data/file/idmarks.h"
#include "data/file/writerlock.h"
#include "data/file/writerlocktexts.h"
#include "data/pictures/picturelimits.h"
#include "platform/core/companions.h"
#include "platform/core/regularfile.h"
#include "platform/core/workfolder.h"
#include "platform/dao/daoconnection.h"
#include "platform/dao/daodatabase.h"
#include "platform/dao/daoexception.h"
#include "platform/dao/daoinfo.h"
#include "platform/ui/prompt.h"
#include "platform/ui/waitcursor.h"
#include "platform/zip/ckzip.h"
#include "platform/zip/ckzipentry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QSet>
#include <QStorageInfo>
#include <algorithm>
#include <future>
#include <optional>

namespace {

constexpr int kPasswordPrompts = 3;

// The first bytes of every SQLite database file.
const QByteArray kSqliteMagic("SQLite format 3\0", 16);

// Free space is asked for again after this many bytes were unpacked.
constexpr qint64 kSpaceCheckBytes = qint64(1) << 20;

// The outcome of checking the unpacked database once.
struct OpenCheck
{
    enum class Problem { None, Open, Damaged, Foreign };
    Problem problem = Problem::None;
    int code = 0; // DAO error number when it did not open
    QString text;
};

// Opens the unpacked database read-only (the layer checks the password),
// reads every page of it and compares its tables and columns with those
// of a collection. Touches nothing but its own connection, so it can run
// beside the unpacking of the pictures.
OpenCheck TryOpen(const QString& path, const QString& password)
{
    OpenCheck result;
    try {
        CDaoDatabase db;
        db.Open(path, false, true, QStringLiteral(";PWD=") + password);
        // What the program never makes is refused before the pages are
        // checked: the check would evaluate it (a generated column).
        result.text = MissingCollectionPart(db);
        if (!result.text.isEmpty())
            result.problem = OpenCheck::Problem::Foreign;
        else if (db.IsFileDamaged())
            result.problem = OpenCheck::Problem::Damaged;
        db.Close();
    } catch (CDaoException* e) {
        result.problem = OpenCheck::Problem::Open;
        result.code = e->m_pErrorInfo ? int(e->m_pErrorInfo->m_lErrorCode) : -1;
        if (!e->GetErrorMessage(result.text))
            result.text = QStringLiteral("unknown error");
        e->Delete();
    }
    return result;
}

// The password that opened the unpacked database: the first check's, or
// one the user typed after it refused the password; nothing when the user
// cancelled or the file does not open (reported).
std::optional<QString> CheckDatabase(IBackupHost& host, const QString& path, const QString& archivePath,
                                     QString password, OpenCheck check)
{
    for (int prompts = 0;; check = TryOpen(path, password)) {
        if (check.problem == OpenCheck::Problem::None)
            return password;
        if (check.problem == OpenCheck::Problem::Open && check.code == 3031 && prompts < kPasswordPrompts) {
            ++prompts;
            const std::optional<QString> typed = host.AskDatabasePassword();
            if (!typed)
                return std::nullopt;
            password = *typed;
            continue;
        }
        QString text;
        switch (check.problem) {
        case OpenCheck::Problem::Damaged:
            text =
                QStringLiteral("The database in %1 is damaged, so nothing was restored.\r\n\r\nSome of its "
                               "pages failed the integrity check.")
                    .arg(QDir::toNativeSeparators(archivePath));
            break;
        case OpenCheck::Problem::Foreign:
            text = QStringLiteral("The database in %1 is not a Marrowdale collection, so nothing was "
                                  "restored.\r\n\r\n%2")
                       .arg(QDir::toNativeSeparators(archivePath), check.text);
            break;
        default:
            text =
                QStringLiteral("The database in %1 could not be opened, so nothing was restored.\r\n\r\n%2")
                    .arg(QDir::toNativeSeparators(archivePath), check.text);
            break;
        }
        AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
        return std::nullopt;
    }
}

// The tables whose ids the program's counters hand out.
const char* const kCountedTables[] = {"Types", "Varieties", "ValueTables"};

// The counters of the file a restore replaces, read before the swap; nothing
// when it cannot be read (a damaged file the backup is to replace).
std::optional<QList<qint32>> ReplacedCounters(const QString& live, const QString& password)
{
    if (!QFileInfo::exists(live))
        return std::nullopt;
    try {
        CDaoDatabase db;
        db.Open(live, false, true, QStringLiteral(";PWD=") + password);
        QList<qint32> counters;
        for (const char* table : kCountedTables)
            counters << idmarks::ReadCounter(db, QString::fromLatin1(table));
        db.Close();
        return counters;
    } catch (CDaoException* e) {
        e->Delete();
        return std::nullopt;
    }
}

// Raises the rebuilt file's counters to the replaced file's: ids it handed
// out after the backup was made, their records deleted since, are never
// handed out again (a type's id names its pictures).
void KeepHandedOutIds(const QString& rebuilt, const QString& password, const QList<qint32>& counters)
{
    CDaoDatabase db;
    db.Open(rebuilt, false, false, QStringLiteral(";PWD=") + password);
    for (qsizetype i = 0; i < counters.size(); ++i)
        idmarks::Raise(db, QString::fromLatin1(kCountedTables[i]), counters[i]);
    db.Close();
}

// The unpacked database is taken as data only: its rows go into a new file
// of the program's own schema (data/file/collectionrebuild.h), which is the one
// swapped in. The new file carries a verifier of the password that opened
// the unpacked one, none for an empty password (which the program takes
// for "none"), and each id counter the larger of the backup's and the
// replaced file's (replaced, when it could be read). Answers the text to show
// when a value does not fit or the file cannot be written; touches nothing
// but its files, so it can run beside the unpacking of the pictures.
std::optional<QString> RebuildFailure(const QString& staged, const QString& rebuilt, const QString& password,
                                      const std::optional<QList<qint32>>& replaced,
                                      const QString& archivePath)
{
    try {
        collectionrebuild::Rebuild(staged, rebuilt, password);
        if (replaced)
            KeepHandedOutIds(rebuilt, password, *replaced);
        return std::nullopt;
    } catch (const dao::RebuildRefused& e) {
        return QStringLiteral("The file %1 can't be restored: %2, so nothing was restored.")
            .arg(QDir::toNativeSeparators(archivePath), collectionrebuild::FaultText(e.fault()));
    } catch (CDaoException* e) {
        QString reason;
        if (!e->GetErrorMessage(reason))
            reason = QStringLiteral("unknown error");
        e->Delete();
        return QStringLiteral("The database in %1 could not be copied into a new file, so nothing was "
                              "restored.\r\n\r\n%2")
            .arg(QDir::toNativeSeparators(archivePath), reason);
    }
}

// The first check of the unpacked database and, when the password in use
// opened it, its rebuild.
struct FirstPass
{
    OpenCheck check;
    bool rebuilt = false;
    std::optional<QString> failure;
};

// An unpacking that failed without a check stopping it: a full disk is
// said as such, anything else in the archive library's words.
void ReportUnpackFailure(const CkZip& zip, const QString& folder, const QString& archivePath)
{
    if (zip.LastErrorWasDiskFull())
        AfxMessageBox(QStringLiteral("The disk is full: %1 could not be unpacked into %2, so nothing was "
                                     "restored.")
                          .arg(QDir::toNativeSeparators(archivePath), QDir::toNativeSeparators(folder)),
                      MB_OK | MB_ICONEXCLAMATION);
    else
        AfxMessageBox(zip.LastErrorText() + QStringLiteral("\r\n"), MB_OK);
}

bool SameFileSystem(const QString& a, const QString& b)
{
    const QStorageInfo sa(a);
    const QStorageInfo sb(b);
    return sa.isValid() && sb.isValid() && sa.rootPath() == sb.rootPath() && sa.device() == sb.device();
}

QSet<QString> ProgramPictures(const QString& folder)
{
    QSet<QString> names;
    const QStringList files = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : files) {
        if (backupnames::IsProgramPicture(name))
            names.insert(name);
    }
    return names;
}

} // namespace

bool CZipBackup::RestoreArchive(const QString& path, bool bReload)
{
    CWaitCursor wait;
    // Only a plain file is read: a pipe or a device would never end.
    if (QString why; !regularfile::IsPlainFile(path, &why)) {
        AfxMessageBox(QStringLiteral("The file %1 can't be restored: %2, so nothing was restored.")
                          .arg(QDir::toNativeSeparators(path), why),
                      MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    CkZip zip;
    if (!zip.OpenZip(path)) {
        AfxMessageBox(zip.LastErrorText() + QStringLiteral("\r\n"), MB_OK);
        return false;
    }
    RestorePlan plan;
    if (const std::optional<QString> refusal =
            PlanRestore(zip, path, kMaxDatabaseSize, picturelimits::kMaxFileSize, plan)) {
        AfxMessageBox(*refusal, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }

    // A collection file that is a link stays one: the restored file is
    // written where it points, as the user keeps the file there.
    const QFileInfo liveInfo(m_host.GetDatabasePath());
    const QString live =
        liveInfo.canonicalFilePath().isEmpty() ? liveInfo.absoluteFilePath() : liveInfo.canonicalFilePath();
    // A file another program writes is not replaced under it; one that is
    // not this program's is held until the restored file opens, so that no
    // program opens it meanwhile.
    std::unique_ptr<CWriterLock> liveLock;
    if (!m_host.HoldsWriterLockOf(live)) {
        CWriterLock::Outcome outcome = CWriterLock::Outcome::Unlockable;
        qint64 holder = 0;
        liveLock = CWriterLock::Take(live, &outcome, &holder);
        if (outcome == CWriterLock::Outcome::HeldElsewhere) {
            AfxMessageBox(writerlocktexts::HeldElsewhereMessage(live, holder) +
                              QStringLiteral(" Nothing was restored."),
                          MB_OK | MB_ICONEXCLAMATION);
            return false;
        }
    }
    const QString dataFolder = QFileInfo(live).absolutePath();
    const QString pictureFolder = QFileInfo(m_host.GetImagesDirectory()).absoluteFilePath();
    if (!QDir().mkpath(pictureFolder)) {
        AfxMessageBox(QStringLiteral("The pictures folder %1 can't be created, so nothing was restored.")
                          .arg(QDir::toNativeSeparators(pictureFolder)),
                      MB_OK | MB_ICONEXCLAMATION);
        return false;
    }

    // Old and new files are both on disk until the end.
    const bool shared = SameFileSystem(dataFolder, pictureFolder);
    const qint64 dataNeed = plan.databaseSize + (shared ? plan.picturesSize : 0);
    if (dataNeed >= m_freeSpace(dataFolder) || (!shared && plan.picturesSize >= m_freeSpace(pictureFolder))) {
        AfxMessageBox(QStringLiteral("There is not enough free disk space to restore %1.")
                          .arg(QDir::toNativeSeparators(path)),
                      MB_OK | MB_ICONEXCLAMATION);
        return false;
    }

    // Unpacked beside the folders they go to, so that the swap is a rename;
    // their places are noted, as the collection's folder may be one no
    // sweep looks in (where a link points).
    CWorkFolder dataStage(dataFolder, QLatin1String(workfolder::kRestore), StagingRegisterFolder());
    CWorkFolder pictureStage(pictureFolder, QLatin1String(workfolder::kRestore), StagingRegisterFolder());
    const QString newData = dataStage.filePath(QLatin1String(workfolder::kUnpacked));
    const QString rebuiltData = dataStage.filePath(QLatin1String(workfolder::kRebuilt));
    const QString oldData = dataStage.filePath(QLatin1String(workfolder::kPrevious));
    const QString newPictures = pictureStage.filePath(QLatin1String(workfolder::kUnpacked));
    const QString oldPictures = pictureStage.filePath(QLatin1String(workfolder::kPrevious));
    if (!dataStage.isValid() || !pictureStage.isValid() || !QDir().mkpath(newData) ||
        !QDir().mkpath(rebuiltData) || !QDir().mkpath(oldData) || !QDir().mkpath(newPictures) ||
        !QDir().mkpath(oldPictures)) {
        AfxMessageBox(QStringLiteral("The backup could not be unpacked beside %1, so nothing was restored.")
                          .arg(QDir::toNativeSeparators(dataFolder)),
                      MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    // Unpacking stops at a database entry that starts like no database, and
    // once the disk could not hold what is still to come.
    QString stopped;
    qint64 dataLeft = plan.databaseSize;
    qint64 picturesLeft = plan.picturesSize;
    qint64 sinceSpaceCheck = 0;
    auto roomFor = [&](const QString& folder, qint64& left, qint64 n, qint64 offset) {
        if (offset == 0 || sinceSpaceCheck >= kSpaceCheckBytes) {
            sinceSpaceCheck = 0;
            const qint64 need = shared ? dataLeft + picturesLeft : left;
            if (need > m_freeSpace(folder)) {
                stopped = QStringLiteral("There is not enough free disk space left in %1 to restore %2, so "
                                         "nothing was restored.")
                              .arg(QDir::toNativeSeparators(folder), QDir::toNativeSeparators(path));
                return false;
            }
        }
        sinceSpaceCheck += n;
        left -= n;
        return true;
    };
    QByteArray head;
    const std::unique_ptr<CkZipEntry> databaseEntry = zip.GetEntryByIndex(plan.databaseIndex);
    const bool databaseUnpacked =
        databaseEntry->ExtractInto(newData, [&](const char* data, qint64 n, qint64 offset) {
            if (head.size() < kSqliteMagic.size()) {
                head.append(data, std::min<qint64>(n, kSqliteMagic.size() - head.size()));
                if (!kSqliteMagic.startsWith(head)) {
                    stopped = QStringLiteral("The file %1 can't be restored: its \"%2\" is not a database.")
                                  .arg(QDir::toNativeSeparators(path), databaseEntry->FileName());
                    return false;
                }
            }
            return roomFor(dataFolder, dataLeft, n, offset);
        });
    if (!databaseUnpacked) {
        if (stopped.isEmpty())
            ReportUnpackFailure(zip, dataFolder, path);
        else
            AfxMessageBox(stopped, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    // The entry is unpacked under its stored name, whatever its case.
    const QString stagedDatabase = QDir(newData).filePath(QFileInfo(databaseEntry->FileName()).fileName());

    // The database is checked, and rebuilt when the password in use opens
    // it, while the pictures are unpacked.
    const QString firstPassword = m_host.GetDatabasePassword();
    const QString rebuiltDatabase = QDir(rebuiltData).filePath(QFileInfo(live).fileName());
    // Only read: the swap and its undo leave the replaced file as it is.
    const std::optional<QList<qint32>> replaced = ReplacedCounters(live, firstPassword);
    std::future<FirstPass> firstCheck = std::async(std::launch::async, [&] {
        FirstPass pass;
        pass.check = TryOpen(stagedDatabase, firstPassword);
        if (pass.check.problem == OpenCheck::Problem::None) {
            pass.failure = RebuildFailure(stagedDatabase, rebuiltDatabase, firstPassword, replaced, path);
            pass.rebuilt = true;
        }
        return pass;
    });
    bool unpacked = true;
    for (const RestorePlan::Picture& picture : std::as_const(plan.pictures)) {
        if (!zip.GetEntryByIndex(picture.index)
                 ->ExtractInto(newPictures, [&](const char*, qint64 n, qint64 offset) {
                     return roomFor(pictureFolder, picturesLeft, n, offset);
                 })) {
            unpacked = false;
            break;
        }
    }
    const FirstPass first = firstCheck.get();
    if (!unpacked) {
        if (stopped.isEmpty())
            ReportUnpackFailure(zip, pictureFolder, path);
        else
            AfxMessageBox(stopped, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    zip.CloseZip();
    const std::optional<QString> password =
        CheckDatabase(m_host, stagedDatabase, path, firstPassword, first.check);
    if (!password)
        return false;
    // A password the user typed opened it: it is rebuilt now.
    const std::optional<QString> failure =
        first.rebuilt ? first.failure
                      : RebuildFailure(stagedDatabase, rebuiltDatabase, *password, replaced, path);
    if (failure) {
        AfxMessageBox(*failure, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }

    // The swap: the new files take the places of the old ones, which stay
    // in the stages until the new database has opened.
    m_host.CloseDatabase();
    using Root = CRestoreSwap::Root;
    const auto in = [](const char* folder, const QString& name) {
        return QString::fromLatin1(folder) + u'/' + name;
    };
    CRestoreSwap swap(dataStage.path(), pictureStage.path());
    const QString liveName = QFileInfo(live).fileName();
    for (const char* sidecar : companions::kAll) {
        const QString name = liveName + QLatin1String(sidecar);
        if (QFileInfo::exists(live + QLatin1String(sidecar)))
            swap.PlanMove({Root::Data, name}, {Root::DataStage, in(workfolder::kPrevious, name)});
    }
    if (QFileInfo::exists(live))
        swap.PlanExchange({Root::DataStage, in(workfolder::kRebuilt, liveName)}, {Root::Data, liveName},
                          {Root::DataStage, in(workfolder::kPrevious, liveName)});
    else
        swap.PlanMove({Root::DataStage, in(workfolder::kRebuilt, liveName)}, {Root::Data, liveName});
    const QSet<QString> current = ProgramPictures(pictureFolder);
    const QStringList restored = QDir(newPictures).entryList(QDir::Files | QDir::Hidden);
    for (const QString& name : restored) {
        const CRestoreSwap::Place incoming{Root::PictureStage, in(workfolder::kUnpacked, name)};
        if (current.contains(name))
            swap.PlanExchange(incoming, {Root::Pictures, name},
                              {Root::PictureStage, in(workfolder::kPrevious, name)});
        else
            swap.PlanMove(incoming, {Root::Pictures, name});
    }
    for (const QString& name : current) {
        if (!restored.contains(name))
            swap.PlanMove({Root::Pictures, name}, {Root::PictureStage, in(workfolder::kPrevious, name)});
    }
    const bool swapped = swap.Run();

    // The open takes the lock in turn.
    liveLock.reset();
    if (swapped && m_host.OpenDatabase(*password)) {
        // The restore stands: the old files go with the stages.
        swap.DropPrevious();
        if (bReload)
            m_host.ReloadAll();
        return true;
    }

    // Anything failed: the old files come back and are opened again.
    const QString reason =
        swapped ? QStringLiteral("the restored database could not be opened") : swap.error();
    m_host.CloseDatabase();
    if (!swap.Undo()) {
        // The user's data is in them now: no start may take them.
        dataStage.Keep();
        pictureStage.Keep();
        AfxMessageBox(
            QStringLiteral("The backup could not be restored (%1), and your previous data could not be put "
                           "back in place. It is kept in %2 and %3.")
                .arg(reason, QDir::toNativeSeparators(dataStage.path()),
                     QDir::toNativeSeparators(pictureStage.path())),
            MB_OK | MB_ICONERROR);
        return false;
    }
    // The views gave up their record sets for the swap: they are filled again.
    m_host.OpenDatabase(firstPassword);
    m_host.ReloadAll();
    AfxMessageBox(
        QStringLiteral("The backup could not be restored (%1); your previous data was put back.").arg(reason),
        MB_OK | MB_ICONEXCLAMATION);
    return false;
}
