#include "data/file/writerlock.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <set>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool SameFile(int fd, const QByteArray& path)
{
    struct stat opened
    {
    };
    struct stat named
    {
    };
    return ::fstat(fd, &opened) == 0 && ::stat(path.constData(), &named) == 0 &&
           opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

qint64 ReadPid(int fd)
{
    char text[32] = {};
    const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
    if (n <= 0)
        return 0;
    bool ok = false;
    const qint64 pid = QByteArray(text, int(n)).trimmed().toLongLong(&ok);
    // A holder that could only read the file left the pid of one before.
    if (!ok || pid <= 0 || (::kill(pid_t(pid), 0) != 0 && errno == ESRCH))
        return 0;
    return pid;
}

void WritePid(int fd)
{
    const QByteArray text = QByteArray::number(qint64(::getpid())) + '\n';
    // Only the message of a second program reads it.
    if (::ftruncate(fd, 0) == 0)
        (void)!::pwrite(fd, text.constData(), size_t(text.size()), 0);
}

// The lock file takes the write right the folder gives its group, so that
// the accounts that share the folder share the lock file too.
mode_t LockFileMode(const QString& lockPath)
{
    struct stat folder
    {
    };
    const QByteArray name = QFile::encodeName(QFileInfo(lockPath).absolutePath());
    if (::stat(name.constData(), &folder) == 0 && (folder.st_mode & S_IWGRP))
        return 0664;
    return 0644;
}

// Whether this program could write the collection file: the file (when
// there) and its folder, where the journal goes.
bool CanWrite(const QString& collectionPath, const QString& lockPath)
{
    const QByteArray folder = QFile::encodeName(QFileInfo(lockPath).absolutePath());
    if (::faccessat(AT_FDCWD, folder.constData(), W_OK | X_OK, AT_EACCESS) != 0)
        return false;
    const QByteArray file = QFile::encodeName(collectionPath);
    return ::faccessat(AT_FDCWD, file.constData(), W_OK, AT_EACCESS) == 0 || errno == ENOENT;
}

// The lock on the collection file itself is a byte far past the ones
// SQLite locks, so that the two never meet.
constexpr off_t kFileLockByte = off_t(1) << 62;

// The collection files this program holds by that lock. A second name of
// one is never opened here: closing it would let SQLite's own locks on the
// file go.
std::mutex g_heldFilesMutex;
std::set<std::pair<dev_t, ino_t>> g_heldFiles;

// Locks the collection file itself, so that a second name of it (a hard
// link) meets the lock too; -1 when another holds it (elsewhere) or when it
// cannot be written or locked here, where the lock file stands alone.
int LockCollectionFile(const QString& collectionPath, bool* elsewhere, dev_t* dev, ino_t* ino)
{
    *elsewhere = false;
    const QByteArray file = QFile::encodeName(collectionPath);
    struct stat st
    {
    };
    if (::stat(file.constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return -1;
    {
        const std::lock_guard<std::mutex> guard(g_heldFilesMutex);
        if (g_heldFiles.count({st.st_dev, st.st_ino})) {
            *elsewhere = true;
            return -1;
        }
    }
    const int fd = ::open(file.constData(), O_RDWR | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return -1;
    struct flock lock
    {
    };
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = kFileLockByte;
    lock.l_len = 1;
    if (::fstat(fd, &st) != 0 || ::fcntl(fd, F_OFD_SETLK, &lock) != 0) {
        *elsewhere = errno == EAGAIN || errno == EACCES;
        ::close(fd);
        return -1;
    }
    *dev = st.st_dev;
    *ino = st.st_ino;
    const std::lock_guard<std::mutex> guard(g_heldFilesMutex);
    g_heldFiles.insert({st.st_dev, st.st_ino});
    return fd;
}

void ReleaseCollectionFile(int fd, dev_t dev, ino_t ino)
{
    if (fd < 0)
        return;
    {
        const std::lock_guard<std::mutex> guard(g_heldFilesMutex);
        g_heldFiles.erase({dev, ino});
    }
    ::close(fd);
}

} // namespace

CWriterLock::CWriterLock(int fd, const QString& lockPath, bool made)
    : m_fd(fd), m_lockPath(lockPath), m_made(made)
{
}

void CWriterLock::FollowFile(const QString& collectionPath)
{
    struct stat st
    {
    };
    if (m_fileFd >= 0 && ::stat(QFile::encodeName(collectionPath).constData(), &st) == 0 &&
        st.st_dev == m_fileDev && st.st_ino == m_fileIno)
        return;
    bool elsewhere = false;
    dev_t dev = 0;
    ino_t ino = 0;
    const int fd = LockCollectionFile(collectionPath, &elsewhere, &dev, &ino);
    if (fd < 0)
        return;
    ReleaseCollectionFile(m_fileFd, m_fileDev, m_fileIno);
    m_fileFd = fd;
    m_fileDev = dev;
    m_fileIno = ino;
}

CWriterLock::~CWriterLock()
{
    ReleaseCollectionFile(m_fileFd, m_fileDev, m_fileIno);
    // Removed while still held, and only when it is still the file this
    // program made: a program that opened it meanwhile finds it gone when it
    // gets the lock, and makes its own.
    const QByteArray path = QFile::encodeName(m_lockPath);
    if (m_made && SameFile(m_fd, path))
        ::unlink(path.constData());
    ::close(m_fd);
}

QString CWriterLock::LockPathOf(const QString& collectionPath)
{
    const QFileInfo info(collectionPath);
    QFileInfo file(info.canonicalFilePath());
    if (file.filePath().isEmpty()) {
        const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
        file = QFileInfo((folder.isEmpty() ? info.absolutePath() : folder) + u'/' + info.fileName());
    }
    // Hidden: the folder's listing stays the user's files.
    return file.absolutePath() + QStringLiteral("/.") + file.fileName() + QStringLiteral(".lock");
}

bool CWriterLock::Covers(const QString& collectionPath) const
{
    return LockPathOf(collectionPath) == m_lockPath;
}

std::unique_ptr<CWriterLock> CWriterLock::Take(const QString& collectionPath, Outcome* outcome,
                                               qint64* holderPid, Finding* why)
{
    const QString lockPath = LockPathOf(collectionPath);
    const QByteArray path = QFile::encodeName(lockPath);
    if (holderPid)
        *holderPid = 0;
    *outcome = Outcome::Unlockable;
    // Unlockable only where this program could write the file; elsewhere
    // it writes nothing, and nothing needs the lock.
    const auto unlockable = [&](Unlockable reason, const QString& detail = {}) {
        if (!CanWrite(collectionPath, lockPath))
            *outcome = Outcome::ReadOnly;
        else if (why)
            *why = Finding{reason, lockPath, detail};
        return nullptr;
    };
    // A few rounds: the file may go or come between the open and the lock.
    for (int round = 0; round < 8; ++round) {
        bool made = false;
        bool writable = true;
        // Non-blocking: a pipe put there must not hold the open up.
        constexpr int kFlags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
        int fd = ::open(path.constData(), O_RDWR | kFlags);
        if (fd < 0 && errno == ENOENT) {
            fd = ::open(path.constData(), O_RDWR | O_CREAT | O_EXCL | kFlags, 0644);
            made = fd >= 0;
            if (fd < 0 && errno == EEXIST)
                continue;
            if (made)
                (void)::fchmod(fd, LockFileMode(lockPath));
        } else if (fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS || errno == EISDIR)) {
            // Another account's lock file (or a read-only one): the lock
            // needs no more than reading.
            writable = false;
            fd = ::open(path.constData(), O_RDONLY | kFlags);
        }
        if (fd < 0) {
            const int error = errno;
            if (error == ENOENT)
                continue;
            if (error == ELOOP)
                return unlockable(Unlockable::SymbolicLink);
            return unlockable(Unlockable::CannotOpen, QString::fromLocal8Bit(std::strerror(error)));
        }
        struct stat st
        {
        };
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1) {
            ::close(fd);
            if (S_ISDIR(st.st_mode))
                return unlockable(Unlockable::Folder);
            if (S_ISREG(st.st_mode) && st.st_nlink > 1)
                // A second name of some other file: never written.
                return unlockable(Unlockable::HardLink);
            if (st.st_nlink == 0)
                continue;
            return unlockable(Unlockable::NotPlainFile);
        }
        int rc;
        do
            rc = ::flock(fd, LOCK_EX | LOCK_NB);
        while (rc != 0 && errno == EINTR);
        if (rc != 0) {
            const int error = errno;
            const bool busy = error == EWOULDBLOCK;
            if (busy && holderPid)
                *holderPid = ReadPid(fd);
            ::close(fd);
            if (busy) {
                *outcome = Outcome::HeldElsewhere;
                return nullptr;
            }
            return unlockable(Unlockable::NoFileLocks, QString::fromLocal8Bit(std::strerror(error)));
        }
        if (!SameFile(fd, path)) {
            // Its maker removed it before this lock came: another round.
            ::close(fd);
            continue;
        }
        std::unique_ptr<CWriterLock> lock(new CWriterLock(fd, lockPath, made));
        // Another name of the file may lead another program to it.
        bool elsewhere = false;
        lock->m_fileFd = LockCollectionFile(collectionPath, &elsewhere, &lock->m_fileDev, &lock->m_fileIno);
        if (elsewhere) {
            *outcome = Outcome::HeldElsewhere;
            return nullptr;
        }
        if (writable)
            WritePid(fd);
        *outcome = Outcome::Held;
        return lock;
    }
    return unlockable(Unlockable::KeptChanging);
}

bool CWriterLock::HeldElsewhere(const QString& collectionPath, qint64* holderPid)
{
    if (holderPid)
        *holderPid = 0;
    // A look that makes nothing: a lock file that is not there is held by
    // no one.
    const QByteArray lockPath = QFile::encodeName(LockPathOf(collectionPath));
    if (const int fd = ::open(lockPath.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        fd >= 0) {
        struct stat st
        {
        };
        const bool busy = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
                          ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
        if (busy && holderPid)
            *holderPid = ReadPid(fd);
        ::close(fd);
        if (busy)
            return true;
    }
    // Another name of a file another program holds. One this program holds
    // is never opened here (its close would let SQLite's locks go).
    const QByteArray file = QFile::encodeName(collectionPath);
    struct stat st
    {
    };
    if (::stat(file.constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    {
        const std::lock_guard<std::mutex> guard(g_heldFilesMutex);
        if (g_heldFiles.count({st.st_dev, st.st_ino}))
            return false;
    }
    const int fd = ::open(file.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct flock lock
    {
    };
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = kFileLockByte;
    lock.l_len = 1;
    const bool held = ::fcntl(fd, F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
    ::close(fd);
    return held;
}
