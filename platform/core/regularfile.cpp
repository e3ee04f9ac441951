/*
 * Opens or reads only plain files, and reports each refusal as a short clause through an optional
 * reason pointer. OpenPlain calls stat first and refuses anything that is not a regular file. It
 * opens without blocking, checks by device and inode that it got the file it looked at, then makes
 * the descriptor blocking again. Open hands that descriptor to a QFile. ReadAll reads it up to a
 * byte limit and refuses a file that is larger or grows past the limit.
 */
#include "platform/core/regularfile.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace regularfile {

namespace {

void Tell(QString* reason, const QString& text)
{
    if (reason)
        *reason = text;
}

QString ErrnoReason(int error)
{
    // ENOTDIR arises when a part of the path is a file, as in "a.txt/b".
    if (error == ENOENT || error == ENOTDIR)
        return QStringLiteral("it does not exist");
    return QStringLiteral("it can't be read (%1)").arg(QString::fromLocal8Bit(std::strerror(error)));
}

// The reason a status is not a plain file's; empty for a plain file.
QString KindReason(const struct stat& st)
{
    if (S_ISREG(st.st_mode))
        return QString();
    if (S_ISDIR(st.st_mode))
        return QStringLiteral("it is a folder");
    return QStringLiteral("it is a device, a pipe or another special file, not a plain file");
}

// A descriptor of the plain file at path; -1 with the reason otherwise. A
// pipe or a device is never opened: the status is looked at first, and the
// open itself does not wait.
int OpenPlain(const QString& path, struct stat& st, QString* reason)
{
    const QByteArray name = QFile::encodeName(path);
    // An empty path is reported as missing without any system call.
    if (path.isEmpty() || name.contains('\0')) {
        Tell(reason, QStringLiteral("it does not exist"));
        return -1;
    }
    if (::stat(name.constData(), &st) != 0) {
        Tell(reason, ErrnoReason(errno));
        return -1;
    }
    if (const QString why = KindReason(st); !why.isEmpty()) {
        Tell(reason, why);
        return -1;
    }
    // O_NONBLOCK keeps a FIFO swapped in after stat from blocking the open; O_NOCTTY keeps a
    // terminal from becoming the controlling one.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        Tell(reason, ErrnoReason(errno));
        return -1;
    }
    // What was opened must be what was looked at: the path may have changed.
    struct stat opened;
    // Device and inode together identify the file, so a path replaced between stat and open is
    // caught here.
    if (::fstat(fd, &opened) != 0 || opened.st_dev != st.st_dev || opened.st_ino != st.st_ino ||
        !KindReason(opened).isEmpty()) {
        ::close(fd);
        Tell(reason, QStringLiteral("it changed while it was opened"));
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // The caller gets the opened file's status, so ReadAll's size check uses that file's size.
    st = opened;
    return fd;
}

} // namespace

bool IsPlainFile(const QString& path, QString* reason)
{
    struct stat st;
    const QByteArray name = QFile::encodeName(path);
    if (path.isEmpty() || name.contains('\0') || ::stat(name.constData(), &st) != 0) {
        // For an empty path errno is not consulted, since no call was made.
        Tell(reason, path.isEmpty() ? QStringLiteral("it does not exist") : ErrnoReason(errno));
        return false;
    }
    const QString why = KindReason(st);
    // For a plain file why is empty, so a given reason is cleared.
    Tell(reason, why);
    return why.isEmpty();
}

bool Open(QFile& file, const QString& path, QString* reason)
{
    struct stat st;
    const int fd = OpenPlain(path, st, reason);
    if (fd < 0)
        return false;
    // AutoCloseHandle gives the QFile ownership of fd; only when the open fails is fd closed here.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        Tell(reason, QStringLiteral("it can't be read (%1)").arg(file.errorString()));
        return false;
    }
    return true;
}

std::optional<QByteArray> ReadAll(const QString& path, qint64 maxBytes, QString* reason)
{
    struct stat st;
    const int fd = OpenPlain(path, st, reason);
    if (fd < 0)
        return std::nullopt;
    const auto tooLarge = [&] {
        ::close(fd);
        Tell(reason, QStringLiteral("it is larger than %1").arg(SizeText(maxBytes)));
        return std::nullopt;
    };
    if (st.st_size > maxBytes)
        return tooLarge();
    // Read to the limit and one byte past it: a file that grows meanwhile
    // is still refused.
    QByteArray data;
    // With a 100-byte file the buffer is 101 bytes, so read returns 100 and then 0, and have never
    // reaches the buffer's size.
    data.resize(qsizetype(st.st_size) + 1);
    qint64 have = 0;
    for (;;) {
        if (have == data.size()) {
            if (have > maxBytes)
                return tooLarge();
            // With maxBytes 10000 and have 101, the buffer grows to min(10001, 4298), which is
            // 4298. Once it reaches maxBytes + 1 and fills, the check above refuses it.
            data.resize(qsizetype(std::min<qint64>(maxBytes + 1, have * 2 + 4096)));
        }
        const ssize_t n = ::read(fd, data.data() + have, size_t(data.size() - have));
        // A read interrupted by a signal is retried.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int error = errno;
            ::close(fd);
            Tell(reason, ErrnoReason(error));
            return std::nullopt;
        }
        if (n == 0)
            break;
        have += n;
    }
    ::close(fd);
    // The last read may stop at exactly maxBytes + 1 bytes without filling a buffer, so it is
    // checked once more here.
    if (have > maxBytes) {
        Tell(reason, QStringLiteral("it is larger than %1").arg(SizeText(maxBytes)));
        return std::nullopt;
    }
    data.resize(qsizetype(have));
    Tell(reason, QString());
    return data;
}

QString SizeText(qint64 bytes)
{
    // The largest unit that divides evenly is used. 1572864 is not a whole number of MB, so it
    // reads "1536 KB", and 0 reads "0 bytes".
    if (bytes >= (qint64(1) << 30) && bytes % (qint64(1) << 30) == 0)
        return QStringLiteral("%1 GB").arg(bytes >> 30);
    if (bytes >= (qint64(1) << 20) && bytes % (qint64(1) << 20) == 0)
        return QStringLiteral("%1 MB").arg(bytes >> 20);
    if (bytes >= 1024 && bytes % 1024 == 0)
        return QStringLiteral("%1 KB").arg(bytes >> 10);
    return QStringLiteral("%1 bytes").arg(bytes);
}

} // namespace regularfile
