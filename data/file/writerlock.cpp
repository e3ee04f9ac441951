#include "data/file/writerlock.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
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
    return ok ? pid : 0;
}

void WritePid(int fd)
{
    const QByteArray text = QByteArray::number(qint64(::getpid())) + '\n';
    // Only the message of a second program reads it.
    if (::ftruncate(fd, 0) == 0)
        (void)!::pwrite(fd, text.constData(), size_t(text.size()), 0);
}

} // namespace

CWriterLock::CWriterLock(int fd, const QString& lockPath, bool made)
    : m_fd(fd), m_lockPath(lockPath), m_made(made)
{
}

CWriterLock::~CWriterLock()
{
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
                                               qint64* holderPid)
{
    const QString lockPath = LockPathOf(collectionPath);
    const QByteArray path = QFile::encodeName(lockPath);
    if (holderPid)
        *holderPid = 0;
    *outcome = Outcome::Unlockable;
    // A few rounds: the file may go or come between the open and the lock.
    for (int round = 0; round < 8; ++round) {
        bool made = false;
        int fd = ::open(path.constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0 && errno == ENOENT) {
            fd = ::open(path.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
            made = fd >= 0;
            if (fd < 0 && errno == EEXIST)
                continue;
        }
        if (fd < 0)
            return nullptr;
        int rc;
        do
            rc = ::flock(fd, LOCK_EX | LOCK_NB);
        while (rc != 0 && errno == EINTR);
        if (rc != 0) {
            const bool busy = errno == EWOULDBLOCK;
            if (busy && holderPid)
                *holderPid = ReadPid(fd);
            ::close(fd);
            if (busy)
                *outcome = Outcome::HeldElsewhere;
            return nullptr;
        }
        if (!SameFile(fd, path)) {
            // Its maker removed it before this lock came: another round.
            ::close(fd);
            continue;
        }
        WritePid(fd);
        *outcome = Outcome::Held;
        return std::unique_ptr<CWriterLock>(new CWriterLock(fd, lockPath, made));
    }
    return nullptr;
}

bool CWriterLock::HeldElsewhere(const QString& collectionPath, qint64* holderPid)
{
    Outcome outcome = Outcome::Unlockable;
    const std::unique_ptr<CWriterLock> lock = Take(collectionPath, &outcome, holderPid);
    return outcome == Outcome::HeldElsewhere;
}

QString CWriterLock::HeldElsewhereMessage(const QString& collectionPath, qint64 holderPid)
{
    const QString who = holderPid > 0
                            ? QStringLiteral("another Marrowdale program (process %1)").arg(holderPid)
                            : QStringLiteral("another Marrowdale program");
    return QStringLiteral("%1 is open in %2. A collection file is written by one program at a time, so it "
                          "was not opened here; close it in the other program first, or choose another file.")
        .arg(QDir::toNativeSeparators(collectionPath), who);
}
