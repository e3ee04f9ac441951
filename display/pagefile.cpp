#include "display/pagefile.h"

#include "platform/core/wholefile.h"
#include "platform/core/workfolder.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

QString ErrnoText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Writes bytes to a new file at path; the system's cause when it cannot
// (the file it made removed), else empty. A part written is tried again for
// the rest, which then fails with the cause; the close is checked too (some
// file systems report a full disk only there).
QString WriteNewFile(const QByteArray& path, const QByteArray& bytes)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return ErrnoText(errno);
    qsizetype done = 0;
    int cause = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n > 0) {
            done += n;
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            cause = n < 0 ? errno : EIO;
            break;
        }
    }
    if (::close(fd) != 0 && cause == 0)
        cause = errno;
    if (cause == 0)
        return QString();
    ::unlink(path.constData());
    return ErrnoText(cause);
}

} // namespace

namespace pagefile {

bool Save(const QString& path, const QString& page)
{
    return wholefile::Write(path, page.toUtf8());
}

CPageRun::CPageRun(const QString& folder, const QString& registerFolder)
    : m_folder(QDir::cleanPath(QDir(folder).absolutePath()))
{
    // A fresh installation has no page folder yet.
    if (!QDir().mkpath(m_folder)) {
        Fail(m_folder, QStringLiteral("the folder cannot be made"));
        return;
    }
    m_stage = std::make_unique<CWorkFolder>(m_folder, QLatin1String(workfolder::kOutput), registerFolder);
    if (!m_stage->isValid())
        Fail(m_folder, m_stage->failure());
}

// The work folder goes with whatever a failed page left in it.
CPageRun::~CPageRun() = default;

bool CPageRun::Fail(const QString& path, const QString& cause)
{
    if (m_failure.isEmpty())
        m_failure = QStringLiteral("%1 could not be written: %2").arg(QDir::toNativeSeparators(path), cause);
    return false;
}

bool CPageRun::Save(const QString& path, const QString& page)
{
    if (!m_failure.isEmpty())
        return false;
    const QFileInfo target(path);
    // A link stays a link: the whole file's writer replaces the file it names.
    if (target.absolutePath() != m_folder || target.isSymLink()) {
        QString reason;
        return wholefile::Write(path, page.toUtf8(), &reason) || Fail(path, reason);
    }
    const QByteArray staged = QFile::encodeName(m_stage->filePath(target.fileName()));
    if (const QString cause = WriteNewFile(staged, page.toUtf8()); !cause.isEmpty())
        return Fail(path, cause);
    // rename() puts the whole page in the old one's place in one step.
    if (std::rename(staged.constData(), QFile::encodeName(target.absoluteFilePath()).constData()) != 0) {
        const int cause = errno;
        ::unlink(staged.constData());
        return Fail(path, ErrnoText(cause));
    }
    return true;
}

} // namespace pagefile
