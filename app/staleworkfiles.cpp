#include "app/staleworkfiles.h"

#include "app/backup/restoreswap.h"
#include "platform/core/wholefile.h"
#include "platform/core/workfolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using workfolder::Kind;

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

// Whether the folder holds nothing but what its kind lists, a folder for
// a folder's name and a file for a file's. An entry that holds the folder
// (the user's files moved there, work a later step finishes) keeps it
// unless released.
bool HoldsOnlyWorkFiles(const QString& folder, const Kind& kind, uid_t owner, bool released)
{
    struct stat top;
    if (!Lstat(folder, top) || !HoldsPlainFilesOnly(folder, top.st_dev, owner))
        return false;
    for (const QString& name : Entries(folder)) {
        if (name == QLatin1String(workfolder::kRecordName))
            continue;
        const workfolder::Entry* entry = workfolder::EntryOf(kind, name);
        struct stat st;
        if (!entry || !Lstat(folder + u'/' + name, st) ||
            S_ISDIR(st.st_mode) != bool(entry->flags & workfolder::kFolder))
            return false;
        if ((entry->flags & workfolder::kHolds) && !released && name == QLatin1String(entry->name) &&
            (!S_ISDIR(st.st_mode) || !Entries(folder + u'/' + name).isEmpty()))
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

// Whether the folder at path is a work folder of kind that the program
// made and no one uses any more.
bool IsStale(const QString& path, const Kind& kind, const QStringList& open, uid_t owner)
{
    // The owner is checked before anything below the folder is read.
    return workfolder::IsRecordedWorkFolder(path, QLatin1String(kind.name), owner) &&
           !workfolder::MakerIsRunning(path, owner) && !InUse(QFileInfo(path), open);
}

void RemoveIfWork(const QString& path, const Kind& kind, const QStringList& open, uid_t owner, bool released,
                  QStringList& removed)
{
    if (IsStale(path, kind, open, owner) && HoldsOnlyWorkFiles(path, kind, owner, released) &&
        workfolder::Remove(path))
        removed << path;
}

void RemoveWorkFolders(const QString& folder, const Kind& kind, const QStringList& open, uid_t owner,
                       QStringList& removed)
{
    if (folder.isEmpty())
        return;
    const QRegularExpression name(workfolder::NamePattern(QLatin1String(kind.name)));
    for (const QString& entry : Entries(folder)) {
        if (!name.match(entry).hasMatch())
            continue;
        const QString path = QDir(folder).absoluteFilePath(entry);
        bool released = false;
        if (QLatin1String(kind.name) == QLatin1String(workfolder::kRestore)) {
            // A swap a killed restore began is undone first (its list is in
            // the data stage), every old file put back; one that was done
            // leaves old files that are no longer needed.
            struct stat st;
            if (!IsStale(path, kind, open, owner) || !Lstat(path, st) ||
                !HoldsPlainFilesOnly(path, st.st_dev, owner))
                continue;
            const restoreswap::Settled settled = restoreswap::SettleKilledSwap(path, owner);
            if (!settled.settled)
                continue;
            released = settled.done;
            if (!settled.pictureStage.isEmpty())
                RemoveIfWork(settled.pictureStage, kind, open, owner, released, removed);
        }
        RemoveIfWork(path, kind, open, owner, released, removed);
    }
}

// Whether folder holds a work folder of kind the program made.
bool HoldsWorkFolder(const QString& folder, const Kind& kind, uid_t owner)
{
    const QRegularExpression name(workfolder::NamePattern(QLatin1String(kind.name)));
    for (const QString& entry : Entries(folder)) {
        if (name.match(entry).hasMatch() &&
            workfolder::IsRecordedWorkFolder(QDir(folder).filePath(entry), QLatin1String(kind.name), owner))
            return true;
    }
    return false;
}

// The work folders made where the notes of a killed run say; a note goes
// once nothing of the program's is left in its place.
void RemoveNotedWorkFolders(const QString& registerFolder, const QStringList& open, uid_t owner,
                            QStringList& removed)
{
    if (registerFolder.isEmpty())
        return;
    for (const workfolder::NotedPlace& place : workfolder::StaleNotes(registerFolder, owner)) {
        const Kind* kind = workfolder::FindKind(place.kind);
        if (kind && (kind->places & workfolder::kNoted) && !place.parent.isEmpty()) {
            RemoveWorkFolders(place.parent, *kind, open, owner, removed);
            if (HoldsWorkFolder(place.parent, *kind, owner))
                continue;
        }
        ::unlink(QFile::encodeName(place.note).constData());
    }
}

// The new files of writers that were killed (CWholeFile), found through
// their notes: the very file a note names (its path, device and inode, a
// plain file of this user) goes unless some process has it open; the note
// goes once its file is gone or is no longer that file. A file is never
// the program's by its name.
void RemoveNotedNewFiles(const QString& registerFolder, const QStringList& open, uid_t owner,
                         QStringList& removed)
{
    if (registerFolder.isEmpty())
        return;
    for (const workfolder::NotedFile& noted : workfolder::StaleFileNotes(registerFolder, owner)) {
        if (!noted.path.isEmpty()) {
            const QFileInfo info(noted.path);
            // Looked at and removed through one descriptor of its folder, so
            // a folder swapped in on the way is not the one the name goes from.
            // (A folder that is gone holds the file no more.)
            const int folder = ::open(QFile::encodeName(info.absolutePath()).constData(),
                                      O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            const QByteArray name = QFile::encodeName(info.fileName());
            struct stat st;
            const bool same = folder >= 0 &&
                              ::fstatat(folder, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
                              quint64(st.st_dev) == noted.device && quint64(st.st_ino) == noted.inode &&
                              S_ISREG(st.st_mode) && st.st_uid == owner;
            const bool inUse = same && InUse(info, open);
            const bool gone = same && !inUse && ::unlinkat(folder, name.constData(), 0) == 0;
            if (folder >= 0)
                ::close(folder);
            // A file still used, or one that could not go, keeps its note.
            if (inUse || (same && !gone))
                continue;
            if (gone)
                removed << noted.path;
        }
        ::unlink(QFile::encodeName(noted.note).constData());
    }
}

} // namespace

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
        // Each kind where the list says it is made.
        for (const Kind& kind : workfolder::Kinds()) {
            QStringList places;
            if (kind.places & workfolder::kInDataFolder)
                places << folders.dataFolders;
            if (kind.places & workfolder::kInPicturesFolder)
                places << folders.pictureFolders;
            if (kind.places & workfolder::kInBackupFolder)
                places << folders.backupFolders;
            if (kind.places & workfolder::kInTempFolder)
                places << folders.tempFolder;
            for (const QString& folder : std::as_const(places))
                RemoveWorkFolders(folder, kind, open, owner, removed);
        }
        RemoveNotedWorkFolders(folders.stagingRegister, open, owner, removed);
        RemoveNotedNewFiles(folders.stagingRegister, open, owner, removed);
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
    // From here on every file the run writes whole is noted where the next
    // start looks, should the run be killed while it writes.
    wholefile::SetRegisterFolder(folders.stagingRegister);
}
