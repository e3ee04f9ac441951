#include "platform/dao/daocopy.h"

#include "platform/core/regularfile.h"

#include <QByteArray>
#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dao {

void CopyWatch::Stop() noexcept
{
    m_stopped = true;
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (m_db)
        sqlite3_interrupt(m_db);
}

void CopyWatch::Watch(sqlite3* db)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    ThrowIfStopped();
    m_db = db;
}

void CopyWatch::Unwatch() noexcept
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_db = nullptr;
}

void CopyWatch::ThrowIfStopped() const
{
    if (m_stopped)
        throw CopyStopped();
}

void CopyWatch::Begin(Stage stage, qint64 total)
{
    m_stage = int(stage);
    m_total = total;
    m_done = 0;
}

int CopyWatch::Permille() const
{
    const qint64 total = m_total;
    if (total <= 0)
        return 0;
    return int(std::clamp<qint64>(m_done * 1000 / total, 0, 1000));
}

namespace {

constexpr qint64 kChunk = qint64(1) << 20;
// The unit of the holes made for blocks of zeros.
constexpr qint64 kBlock = 4096;

QString Cause(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

bool AllZero(const char* p, qint64 n)
{
    return n > 0 && p[0] == 0 && std::memcmp(p, p + 1, size_t(n - 1)) == 0;
}

// The copy's two files, closed (and the new one removed unless kept) when it
// ends, whichever way.
class Files
{
public:
    explicit Files(const QString& to) : m_to(QFile::encodeName(to)) {}
    ~Files()
    {
        if (in >= 0)
            ::close(in);
        if (out >= 0)
            ::close(out);
        if (made && !m_kept)
            ::unlink(m_to.constData());
    }
    Files(const Files&) = delete;
    Files& operator=(const Files&) = delete;

    const char* to() const { return m_to.constData(); }
    // The new file closed; the system's error when closing fails (a file
    // system that writes late says so there).
    int CloseOut()
    {
        const int rc = ::close(out);
        out = -1;
        return rc == 0 || errno == EINTR ? 0 : errno;
    }
    void Keep() { m_kept = true; }

    int in = -1;
    int out = -1;
    bool made = false;

private:
    QByteArray m_to;
    bool m_kept = false;
};

// Writes n bytes at offset; a short write is followed by the next one,
// which fails with the cause (a full disk: ENOSPC, a size limit: EFBIG).
int WriteAll(int fd, const char* p, qint64 n, qint64 offset)
{
    while (n > 0) {
        const ssize_t w = ::pwrite(fd, p, size_t(n), off_t(offset));
        if (w < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (w == 0)
            return ENOSPC;
        p += w;
        n -= w;
        offset += w;
    }
    return 0;
}

// Writes the blocks of a chunk read at offset that are not all zeros.
int WriteData(int fd, const char* p, qint64 n, qint64 offset)
{
    qint64 at = 0;
    while (at < n) {
        // The run of blocks with data from at, up to the next block of zeros.
        qint64 end = at;
        while (end < n && !AllZero(p + end, std::min(kBlock, n - end)))
            end += std::min(kBlock, n - end);
        if (end > at) {
            if (const int error = WriteAll(fd, p + at, end - at, offset + at))
                return error;
        }
        at = end;
        while (at < n && AllZero(p + at, std::min(kBlock, n - at)))
            at += std::min(kBlock, n - at);
    }
    return 0;
}

} // namespace

CopyFailure CopyKeepingHoles(const QString& from, const QString& to, CopyWatch* watch)
{
    const auto failed = [](CopyFailure::Side side, const QString& cause) { return CopyFailure{side, cause}; };
    QString why;
    if (!regularfile::IsPlainFile(from, &why))
        return failed(CopyFailure::Side::Reading, why);
    Files files(to);
    // A pipe put there since is not waited on.
    files.in = ::open(QFile::encodeName(from).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (files.in < 0)
        return failed(CopyFailure::Side::Reading, Cause(errno));
    struct stat st
    {
    };
    if (::fstat(files.in, &st) != 0)
        return failed(CopyFailure::Side::Reading, Cause(errno));
    if (!S_ISREG(st.st_mode))
        return failed(CopyFailure::Side::Reading, Cause(EINVAL));
    files.out = ::open(files.to(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (files.out < 0)
        return failed(CopyFailure::Side::Writing, Cause(errno));
    files.made = true;
    const qint64 size = st.st_size;
    if (watch)
        watch->AddToDo(size);

    // The bytes counted in the watch so far: the holes skipped count too.
    qint64 counted = 0;
    const auto reached = [&](qint64 at) {
        if (watch && at > counted) {
            watch->Advance(at - counted);
            counted = at;
        }
    };
    QByteArray buffer(kChunk, Qt::Uninitialized);
    qint64 offset = 0;
    qint64 end = size;
    while (offset < end) {
        if (watch)
            watch->ThrowIfStopped();
        // The next stretch of data; a file system that keeps no holes has
        // the whole file as one.
        off_t data = ::lseek(files.in, off_t(offset), SEEK_DATA);
        if (data < 0) {
            if (errno == ENXIO)
                break;
            data = off_t(offset);
        }
        off_t hole = ::lseek(files.in, data, SEEK_HOLE);
        if (hole < 0 || hole > end)
            hole = off_t(end);
        offset = data;
        reached(offset);
        while (offset < qint64(hole)) {
            if (watch)
                watch->ThrowIfStopped();
            const qint64 want = std::min<qint64>(kChunk, qint64(hole) - offset);
            const ssize_t got = ::pread(files.in, buffer.data(), size_t(want), off_t(offset));
            if (got < 0) {
                if (errno == EINTR)
                    continue;
                return failed(CopyFailure::Side::Reading, Cause(errno));
            }
            if (got == 0) {
                // The file got shorter while it was read: the copy ends
                // there (the caller sees the change).
                end = offset;
                break;
            }
            if (const int error = WriteData(files.out, buffer.constData(), got, offset))
                return failed(CopyFailure::Side::Writing, Cause(error));
            offset += got;
            reached(offset);
        }
    }
    // A hole at the end is the file's length only.
    if (::ftruncate(files.out, off_t(end)) != 0)
        return failed(CopyFailure::Side::Writing, Cause(errno));
    if (const int error = files.CloseOut())
        return failed(CopyFailure::Side::Writing, Cause(error));
    files.Keep();
    reached(size);
    return {};
}

} // namespace dao
