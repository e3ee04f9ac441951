// Compaction of the collection file into a folder (the Compact Database
// command) and the Repair Database command, each under its wait window with
// the main window disabled. The compaction's copy is made on a worker while
// the window keeps painting.
#include "data/file/collectionfile.h"
#include "data/file/collectionfilehost.h"
#include "data/file/writerlock.h"
#include "data/file/writerlocktexts.h"
#include "data/session/appinterfaces.h"
#include "data/session/folders.h"
#include "data/session/guarded.h"
#include "data/session/paths.h"
#include "data/session/runstate.h"
#include "data/work/fileworker.h"
#include "platform/core/workfolder.h"
#include "platform/dao/daodatabase.h"
#include "platform/dao/daoerrors.h"
#include "platform/dao/daoexception.h"
#include "platform/dao/daoworkspace.h"
#include "platform/ui/prompt.h"
#include "res/stringids.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

const QString kDatabaseFileName = QStringLiteral("QUILLDB.MDB");
constexpr int kCompactCaption = str::kCompactDatabase;
constexpr int kRepairCaption = str::kRepairingDatabase;

// folder/QUILLDB-MM_dd_yyyy_HH_mm_ss.MDB, with a number added when a file of
// that name is already there (two compactions within one second).
QString DatedCopyName(const QString& folder)
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("MM_dd_yyyy_HH_mm_ss"));
    QString name = folder + QStringLiteral("QUILLDB-") + stamp + QStringLiteral(".MDB");
    for (int n = 2; QFileInfo::exists(name); ++n)
        name = folder + QStringLiteral("QUILLDB-") + stamp + QStringLiteral("-%1.MDB").arg(n);
    return name;
}

// The system's words for the last failed call.
QString SystemCause(int cause)
{
    return QString::fromLocal8Bit(std::strerror(cause));
}

bool Rename(const QString& from, const QString& to, int* cause)
{
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return true;
    *cause = errno;
    return false;
}

// Writes the compacted copy of source as folder's QUILLDB.MDB; an earlier
// copy there keeps a dated name. Touches no member of the file: it runs on
// the worker. Whatever fails, the collection file and an earlier copy stay
// as they were.
void CompactInto(const QString& source, const QString& folder, const QString& password)
{
    if (!QFileInfo(folder).isDir() && !QDir().mkpath(folder))
        dao::ThrowDaoError(3044, QStringList{QDir::toNativeSeparators(folder)});

    // The engine writes the copy in a work folder of its own; the finished
    // copy is then renamed into place, so a failure never leaves a
    // half-written QUILLDB.MDB, and a killed run's copy goes at the next start.
    CWorkFolder stage(folder, QStringLiteral("compact"));
    if (!stage.isValid())
        dao::ThrowDaoError(dao::kDiskOrNetworkError,
                           QStringLiteral("The compacted copy cannot be written in %1: %2. The collection "
                                          "file is as it was.")
                               .arg(QDir::toNativeSeparators(folder), stage.failure()));
    const QString temporary = stage.filePath(kDatabaseFileName);

    CDaoWorkspace::CompactDatabase(source, temporary, QStringLiteral(";LANGID=0x0409;CP=1252;COUNTRY=0"), 0,
                                   password.isEmpty() ? QStringLiteral(";")
                                                      : QStringLiteral(";PWD=") + password);

    // An earlier copy in the folder keeps a dated name; the new copy takes
    // the plain name the backups archive. Only a file is an earlier copy: a
    // folder of that name is the user's and stays where it is.
    const QString target = folder + kDatabaseFileName;
    const QString shownTarget = QDir::toNativeSeparators(target);
    QString dated;
    int cause = 0;
    if (QFileInfo(target).isFile()) {
        dated = DatedCopyName(folder);
        if (!Rename(target, dated, &cause))
            dao::ThrowDaoError(dao::kDiskOrNetworkError,
                               QStringLiteral("The compacted copy cannot take the place of %1: that file "
                                              "cannot be renamed to %2 (%3). The collection file and %1 "
                                              "are as they were.")
                                   .arg(shownTarget, QDir::toNativeSeparators(dated), SystemCause(cause)));
    }
    if (!Rename(temporary, target, &cause)) {
        QString kept = QStringLiteral("The collection file is as it was.");
        if (!dated.isEmpty()) {
            int putBack = 0;
            kept = Rename(dated, target, &putBack)
                       ? QStringLiteral("The collection file and the earlier copy are as they were.")
                       : QStringLiteral("The collection file is as it was; the earlier copy is kept as %1.")
                             .arg(QDir::toNativeSeparators(dated));
        }
        dao::ThrowDaoError(dao::kDiskOrNetworkError,
                           QStringLiteral("The compacted copy cannot take the place of %1: %2. %3")
                               .arg(shownTarget, SystemCause(cause), kept));
    }
}

// The folder the compaction writes into, ending in a separator.
QString CompactionFolder(const QString& targetFolder, const QString& backupFolder)
{
    QString folder = targetFolder;
    if (folder.isEmpty())
        folder = backupFolder;
    if (folder.isEmpty())
        folder = GetProductFolder(QStringLiteral("Backup"));
    return WithSeparator(folder);
}

} // namespace

bool CCollectionFile::CompactDatabase(const QString& targetFolder, bool bKeepClosed, bool bRefresh)
{
    // The copy takes the place of the folder's collection file: one another
    // program writes is left alone, and one no program writes is held until
    // the copy is in place, so that none opens it meanwhile.
    const QString folder = CompactionFolder(targetFolder, m_host.BackupFolder());
    const QString target = folder + kDatabaseFileName;
    std::unique_ptr<CWriterLock> targetLock;
    if (!HoldsWriterLockOf(target) && QFileInfo(folder).isDir()) {
        CWriterLock::Outcome outcome = CWriterLock::Outcome::Unlockable;
        qint64 holder = 0;
        targetLock = CWriterLock::Take(target, &outcome, &holder);
        if (outcome == CWriterLock::Outcome::HeldElsewhere) {
            AfxMessageBox(QStringLiteral("%1 is open in %2, and the compacted copy would take its place. "
                                         "Nothing was compacted; close it in the other program first, or "
                                         "compact into another folder.")
                              .arg(QDir::toNativeSeparators(target), writerlocktexts::HolderName(holder)),
                          MB_OK | MB_ICONEXCLAMATION);
            return false;
        }
    }

    m_bCompacting = true;
    const std::unique_ptr<ICollectionFileHost::IWaitWindow> wait = m_host.ShowWaitWindow(kCompactCaption);

    // The file to compact is the one in use (the local default after a Yes
    // to the missing-file question), with the password that opened it.
    QString source;
    if (m_pDatabase)
        source = m_pDatabase->GetName();
    if (source.isEmpty())
        source = GetDatabasePath();
    const QString password = PasswordForACopy();

    if (!m_host.IsExiting() && m_run.GetViews())
        m_run.GetViews()->ReleaseRecordsets();
    CloseDatabase(false);

    const bool compacted = ReportFailures(*this, false, [&] {
        // The copy, its check and its move into place run off the window's
        // thread; the wait window and the views wait meanwhile.
        fileworker::Run([&] { CompactInto(source, folder, password); });
        return true;
    });

    targetLock.reset();

    // The copy is done: the lists read their rows again from here on, so the
    // rows the reload below lists are real ones, not the blanks a list shows
    // while the file is away.
    m_bCompacting = false;

    // The live file is opened again after a failure too: the program goes on
    // working on it, and the views that were emptied above are filled again.
    if (!bKeepClosed && !m_host.IsExiting()) {
        const bool reopened = OpenDatabase(false);
        if (reopened && m_run.GetViews() && (bRefresh || !compacted))
            m_run.GetViews()->ReloadAll();
    }
    return compacted;
}

bool CCollectionFile::RepairDatabase()
{
    // The file in use, as the open found it.
    QString path;
    if (m_pDatabase)
        path = m_pDatabase->GetName();
    if (path.isEmpty())
        path = GetDatabasePath();

    // The repair puts the file aside and another in its place: one another
    // program writes is left alone, and one no program writes is held until
    // the repaired file is in place, so that none opens it meanwhile.
    std::unique_ptr<CWriterLock> lock;
    if (!HoldsWriterLockOf(path)) {
        CWriterLock::Outcome outcome = CWriterLock::Outcome::Unlockable;
        qint64 holder = 0;
        lock = CWriterLock::Take(path, &outcome, &holder);
        if (outcome == CWriterLock::Outcome::HeldElsewhere) {
            AfxMessageBox(QStringLiteral("%1 is open in %2, and the repair would put it aside. Nothing was "
                                         "repaired; close it in the other program first.")
                              .arg(QDir::toNativeSeparators(path), writerlocktexts::HolderName(holder)),
                          MB_OK | MB_ICONEXCLAMATION);
            return false;
        }
    }

    const std::unique_ptr<ICollectionFileHost::IWaitWindow> wait = m_host.ShowWaitWindow(kRepairCaption);
    if (m_run.GetViews())
        m_run.GetViews()->ReleaseRecordsets();
    CloseDatabase(false);

    // The rows are copied into a fresh file off the window's thread, as a
    // compaction's copy is; the lists show no rows while the file is away.
    m_bCompacting = true;
    const bool repaired =
        RunReported(DaoReport::Own, [&] { fileworker::Run([&] { RepairFileKeepingDamaged(path); }); });
    m_bCompacting = false;
    if (!repaired)
        return false;

    // The open takes the file's lock as its own.
    lock.reset();
    if (OpenDatabase(false) && m_run.GetViews())
        m_run.GetViews()->ReloadAll();
    return true;
}
