#include "app/staleworkfiles.h"

#include "platform/core/workfolder.h"
#include "reports/engine/stagedoutput.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// What a work folder of each kind may hold at its top: the names the
// program gives its files there (folders for a restore's stages). Anything
// else in it, or a link, a special file, another owner's file or a mount
// below it, keeps the folder where it is.
struct KindRule
{
    const char* kind;
    const char* names;
    bool folders;
    // A folder below that must be empty: a restore that moved the user's
    // files there was cut off in the swap, and they are all that is left.
    const char* mustBeEmpty;
};

const KindRule kRestoreStage = {"restore", "new|previous", true, "previous"};
// A backup's compacted copy and the archive being written (libzip and
// QSaveFile write to name + six letters or digits first).
const KindRule kCompactStage = {
    "compact", "QUILLDB\\.MDB(-journal|-wal|-shm)?|archive\\.zip(\\.[A-Za-z0-9]{6})?", false, nullptr};
const KindRule kDownloadStage = {"download", "archive\\.zip(\\.[A-Za-z0-9]{6})?", false, nullptr};
const KindRule kImportCopy = {"marrowdale-import", "IMPORT\\.MDB(-journal|-wal|-shm)?", false, nullptr};
// A report's output: the target's name and those derived from it.
const KindRule kStagedOutput = {rpt::CStagedOutput::kKind, ".+", false, nullptr};

bool Lstat(const QString& path, struct stat& st)
{
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

QStringList Entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// Only plain files and folders of the owner, on the folder's own device.
bool HoldsPlainFilesOnly(const QString& folder, dev_t device, uid_t owner)
{
    for (const QString& name : Entries(folder)) {
        const QString path = folder + u'/' + name;
        struct stat st;
        if (!Lstat(path, st) || st.st_uid != owner || st.st_dev != device)
            return false;
        if (S_ISDIR(st.st_mode)) {
            if (!HoldsPlainFilesOnly(path, device, owner))
                return false;
        } else if (!S_ISREG(st.st_mode)) {
            return false;
        }
    }
    return true;
}

bool HoldsOnlyWorkFiles(const QString& folder, const KindRule& rule, uid_t owner)
{
    struct stat top;
    if (!Lstat(folder, top) || !HoldsPlainFilesOnly(folder, top.st_dev, owner))
        return false;
    const QRegularExpression names(QStringLiteral("^(%1)$").arg(QLatin1String(rule.names)));
    for (const QString& name : Entries(folder)) {
        if (name == QLatin1String(workfolder::kRecordName))
            continue;
        struct stat st;
        if (!names.match(name).hasMatch() || !Lstat(folder + u'/' + name, st) ||
            S_ISDIR(st.st_mode) != rule.folders)
            return false;
        if (rule.mustBeEmpty && name == QLatin1String(rule.mustBeEmpty) &&
            !Entries(folder + u'/' + name).isEmpty())
            return false;
    }
    return true;
}

// Every file some process of this user has open (what /proc shows of
// them): an instance that never took the lock, or a killed one's child,
// may still be writing one.
QStringList OpenFiles()
{
    QStringList files;
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& pid : pids) {
        bool number = false;
        pid.toLongLong(&number);
        if (!number)
            continue;
        const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
        for (const QString& fd : fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
            const QString target = QFileInfo(fds.filePath(fd)).symLinkTarget();
            if (target.startsWith(u'/'))
                files << target;
        }
    }
    return files;
}

// Whether a process has the file, or a file below the folder, open.
bool InUse(const QFileInfo& info, const QStringList& open)
{
    const QString path = info.canonicalFilePath();
    if (path.isEmpty())
        return false;
    for (const QString& file : open) {
        if (file == path || (info.isDir() && file.startsWith(path + u'/')))
            return true;
    }
    return false;
}

void RemoveWorkFolders(const QString& folder, const KindRule& rule, const QStringList& open, uid_t owner,
                       QStringList& removed)
{
    if (folder.isEmpty())
        return;
    const QRegularExpression name(workfolder::NamePattern(QLatin1String(rule.kind)));
    for (const QString& entry : Entries(folder)) {
        if (!name.match(entry).hasMatch())
            continue;
        const QString path = QDir(folder).absoluteFilePath(entry);
        // The owner is checked before anything below the folder is read.
        if (!workfolder::IsRecordedWorkFolder(path, QLatin1String(rule.kind), owner) ||
            workfolder::MakerIsRunning(path, owner) || !HoldsOnlyWorkFiles(path, rule, owner) ||
            InUse(QFileInfo(path), open))
            continue;
        if (workfolder::Remove(path))
            removed << path;
    }
}

// Whether folder holds a work folder of kind the program made.
bool HoldsWorkFolder(const QString& folder, const KindRule& rule, uid_t owner)
{
    const QRegularExpression name(workfolder::NamePattern(QLatin1String(rule.kind)));
    for (const QString& entry : Entries(folder)) {
        if (name.match(entry).hasMatch() &&
            workfolder::IsRecordedWorkFolder(QDir(folder).filePath(entry), QLatin1String(rule.kind), owner))
            return true;
    }
    return false;
}

// The outputs staged where the notes of a killed run say; a note goes
// once nothing of the program's is left in its place.
void RemoveStagedOutputs(const QString& registerFolder, const QStringList& open, uid_t owner,
                         QStringList& removed)
{
    if (registerFolder.isEmpty())
        return;
    for (const workfolder::NotedPlace& place : workfolder::StaleNotes(registerFolder, owner)) {
        if (place.kind == QLatin1String(kStagedOutput.kind) && !place.parent.isEmpty()) {
            RemoveWorkFolders(place.parent, kStagedOutput, open, owner, removed);
            if (HoldsWorkFolder(place.parent, kStagedOutput, owner))
                continue;
        }
        ::unlink(QFile::encodeName(place.note).constData());
    }
}

} // namespace

QString StagingRegisterFolder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation))
        .filePath(QStringLiteral("staging"));
}

CInstanceLock::CInstanceLock(const QString& path) : m_file(path) {}

CInstanceLock::~CInstanceLock()
{
    Release();
}

bool CInstanceLock::TryAlone()
{
    if (!m_file.isOpen()) {
        QDir().mkpath(QFileInfo(m_file.fileName()).absolutePath());
        if (!m_file.open(QIODevice::ReadWrite))
            return false;
    }
    return ::flock(m_file.handle(), LOCK_EX | LOCK_NB) == 0;
}

bool CInstanceLock::HoldShared()
{
    if (!m_file.isOpen()) {
        QDir().mkpath(QFileInfo(m_file.fileName()).absolutePath());
        if (!m_file.open(QIODevice::ReadWrite))
            return false;
    }
    int rc;
    do
        rc = ::flock(m_file.handle(), LOCK_SH);
    while (rc != 0 && errno == EINTR);
    return rc == 0;
}

void CInstanceLock::Release()
{
    // Closing the file gives the lock up.
    m_file.close();
}

QStringList RemoveStaleWorkFiles(CInstanceLock& lock, const WorkFileFolders& folders)
{
    QStringList removed;
    if (lock.TryAlone()) {
        const QStringList open = OpenFiles();
        const uid_t owner = ::geteuid();
        for (const QString& folder : folders.dataFolders + folders.pictureFolders)
            RemoveWorkFolders(folder, kRestoreStage, open, owner, removed);
        for (const QString& folder : folders.backupFolders) {
            RemoveWorkFolders(folder, kCompactStage, open, owner, removed);
            RemoveWorkFolders(folder, kDownloadStage, open, owner, removed);
        }
        RemoveWorkFolders(folders.tempFolder, kImportCopy, open, owner, removed);
        RemoveStagedOutputs(folders.stagingRegister, open, owner, removed);
    }
    lock.HoldShared();
    return removed;
}

void RemoveStaleWorkFilesAtStart(const WorkFileFolders& folders)
{
    // Per user, not per data folder: instances of other data folders share
    // the temporary folder.
    static CInstanceLock lock(QDir(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation))
                                  .filePath(QStringLiteral("running.lock")));
    RemoveStaleWorkFiles(lock, folders);
}
