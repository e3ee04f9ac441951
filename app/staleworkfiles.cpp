#include "app/staleworkfiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <sys/file.h>

namespace {

// Six letters or digits: what QTemporaryDir, QTemporaryFile, QSaveFile and
// libzip put in place of "XXXXXX".
#define MD_RANDOM6 "[A-Za-z0-9]{6}"

bool Matches(const char* pattern, const QString& name)
{
    return QRegularExpression(QStringLiteral("^%1$").arg(QLatin1String(pattern))).match(name).hasMatch();
}

enum class Kind { File, Folder };

struct Pattern
{
    Kind kind;
    const char* name;
};

// A restore's stage beside the data or pictures folder.
const Pattern kStagePatterns[] = {{Kind::Folder, "\\.restore-" MD_RANDOM6}};

// A backup's compacted copy, the compaction command's copy, an archive
// being written (libzip writes to name + ".XXXXXX") and the Internet
// backup's download before its check.
const Pattern kBackupPatterns[] = {
    {Kind::Folder, "\\.compact-" MD_RANDOM6},
    {Kind::File, "QUILLDB\\.MDB\\.compacting(-journal|-wal|-shm)?"},
    {Kind::File, "Backup_.+\\.zip\\." MD_RANDOM6},
    {Kind::File, "\\.zip\\." MD_RANDOM6},
    {Kind::File, "\\.zip\\.download"},
    {Kind::File, "\\.zip\\.download\\." MD_RANDOM6},
};

// The files an import's folder holds: the copy and SQLite's companions.
const char* const kImportFiles = "IMPORT\\.MDB(-journal|-wal|-shm)?";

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

bool Remove(const QFileInfo& info)
{
    if (info.isDir())
        return QDir(info.absoluteFilePath()).removeRecursively();
    return QFile::remove(info.absoluteFilePath());
}

void RemoveMatching(const QString& folder, const Pattern* begin, const Pattern* end, const QStringList& open,
                    QStringList& removed)
{
    if (folder.isEmpty())
        return;
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::Dirs | QDir::Hidden |
                                                             QDir::NoDotAndDotDot | QDir::System);
    for (const QFileInfo& info : entries) {
        // A link is never the program's.
        if (info.isSymLink())
            continue;
        for (const Pattern* p = begin; p != end; ++p) {
            if ((p->kind == Kind::Folder) == info.isDir() && Matches(p->name, info.fileName())) {
                if (!InUse(info, open) && Remove(info))
                    removed << info.absoluteFilePath();
                break;
            }
        }
    }
}

// QTemporaryDir's default folders that hold an import's copy and nothing else.
void RemoveImportCopies(const QString& tempFolder, const QStringList& open, QStringList& removed)
{
    if (tempFolder.isEmpty())
        return;
    QString app = QCoreApplication::applicationName();
    if (app.isEmpty())
        app = QStringLiteral("qt_temp");
    const QString pattern = QRegularExpression::escape(app) + QStringLiteral("-" MD_RANDOM6);
    const QFileInfoList entries =
        QDir(tempFolder).entryInfoList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo& info : entries) {
        if (info.isSymLink() || !Matches(pattern.toUtf8().constData(), info.fileName()))
            continue;
        const QFileInfoList inside =
            QDir(info.absoluteFilePath())
                .entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        bool copy = !inside.isEmpty();
        bool database = false;
        for (const QFileInfo& file : inside) {
            copy = copy && file.isFile() && !file.isSymLink() && Matches(kImportFiles, file.fileName());
            database = database || file.fileName() == QLatin1String("IMPORT.MDB");
        }
        if (copy && database && !InUse(info, open) && Remove(info))
            removed << info.absoluteFilePath();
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
        for (const QString& folder : folders.dataFolders + folders.pictureFolders)
            RemoveMatching(folder, std::begin(kStagePatterns), std::end(kStagePatterns), open, removed);
        for (const QString& folder : folders.backupFolders)
            RemoveMatching(folder, std::begin(kBackupPatterns), std::end(kBackupPatterns), open, removed);
        RemoveImportCopies(folders.tempFolder, open, removed);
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
