#include "platform/core/wholefile.h"

#include "platform/core/workfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString ErrnoText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Where the new files are noted: set once at the start, read by writers on
// any thread.
struct Register
{
    QMutex guard;
    QString folder;
};

Register& TheRegister()
{
    static Register noted;
    return noted;
}

QString CurrentRegister()
{
    Register& noted = TheRegister();
    const QMutexLocker lock(&noted.guard);
    return noted.folder;
}

void RemoveFile(QString& path)
{
    if (!path.isEmpty()) {
        ::unlink(QFile::encodeName(path).constData());
        path.clear();
    }
}

} // namespace

// The new file. It keeps its own buffer (Qt's would turn a write the system
// takes only in part into a failure without cause): a part write is tried
// again for the rest, which then fails with the cause, and the first cause
// stays, for writers that do not look at their writes' results (the PDF
// writer, an image encoder). A writer that goes back (the TIFF header's
// offsets) finds what it wrote in place.
class CWholeFile::NewFile : public QFile
{
public:
    bool Failed() const { return !m_cause.isEmpty(); }
    const QString& Cause() const { return m_cause; }
    // The size the file must have: the end of the furthest write.
    qint64 End() const { return m_end; }
    // Writes out what is held; false once any write has failed.
    bool Drain()
    {
        WriteOut();
        return !Failed();
    }
    // Ready for another name: nothing held, no failure.
    void Reset()
    {
        if (isOpen())
            QFile::close();
        m_pending.clear();
        m_cause.clear();
        m_end = 0;
    }

    bool seek(qint64 pos) override
    {
        WriteOut();
        return QFile::seek(pos);
    }
    qint64 size() const override
    {
        const_cast<NewFile*>(this)->WriteOut();
        return QFile::size();
    }
    void close() override
    {
        WriteOut();
        QFile::close();
    }

protected:
    qint64 writeData(const char* data, qint64 len) override
    {
        if (Failed())
            return -1;
        m_end = std::max(m_end, pos() + len);
        m_pending.append(data, len);
        if (m_pending.size() >= kChunk)
            WriteOut();
        return Failed() ? -1 : len;
    }

private:
    static constexpr qsizetype kChunk = 64 * 1024;

    void WriteOut()
    {
        qint64 done = 0;
        while (!Failed() && done < m_pending.size()) {
            errno = 0;
            const qint64 n = QFile::writeData(m_pending.constData() + done, m_pending.size() - done);
            if (n > 0) {
                done += n;
                continue;
            }
            const int cause = errno != 0 ? errno : EIO;
            m_cause = error() != QFileDevice::NoError ? errorString() : ErrnoText(cause);
        }
        m_pending.clear();
    }

    QByteArray m_pending;
    QString m_cause;
    qint64 m_end = 0;
};

CWholeFile::CWholeFile(const QString& path) : m_device(std::make_unique<NewFile>())
{
    // As a link is kept: the file it names is replaced.
    const QFileInfo info(path);
    m_target = info.isSymLink() ? info.symLinkTarget() : info.absoluteFilePath();
}

CWholeFile::~CWholeFile()
{
    Discard();
}

bool CWholeFile::Fail(const QString& cause, QString* reason)
{
    m_failure = cause.isEmpty() ? ErrnoText(EIO) : cause;
    if (reason)
        *reason = m_failure;
    Discard();
    return false;
}

bool CWholeFile::Open(QString* reason)
{
    Discard();
    m_failure.clear();
    if (QFileInfo(m_target).isDir())
        return Fail(QStringLiteral("it is a folder"), reason);
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 100 && m_temporary.isEmpty(); ++attempt) {
        QString name = m_target + QLatin1Char('.');
        for (int i = 0; i < 6; ++i)
            name += QLatin1Char(kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters - 1))]);
        m_device->Reset();
        m_device->setFileName(name);
        errno = 0;
        if (m_device->open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered))
            m_temporary = name;
        else if (errno != EEXIST)
            return Fail(m_device->errorString(), reason);
    }
    if (m_temporary.isEmpty())
        return Fail(ErrnoText(EEXIST), reason);
    // Known to the next start for as long as it stands, should this process
    // be killed before it goes.
    m_note = workfolder::NoteNewFile(CurrentRegister(), m_temporary);
    // The new file keeps the rights of the one it replaces.
    const QFileInfo target(m_target);
    if (target.exists())
        m_device->setPermissions(target.permissions());
    return true;
}

QIODevice* CWholeFile::Device()
{
    return m_device.get();
}

QString CWholeFile::Failure() const
{
    return m_failure.isEmpty() && m_device->Failed() ? m_device->Cause() : m_failure;
}

bool CWholeFile::IsOpen() const
{
    return m_device->isOpen();
}

bool CWholeFile::Write(const QByteArray& bytes)
{
    if (!m_device->isOpen())
        return false;
    if (m_device->write(bytes) == bytes.size())
        return true;
    m_failure = m_device->Cause();
    return false;
}

bool CWholeFile::Commit(QString* reason)
{
    if (!m_device->isOpen())
        return Fail(m_failure, reason);
    if (!m_device->Drain())
        return Fail(m_device->Cause(), reason);
    const int fd = m_device->handle();
    if (::fsync(fd) != 0)
        return Fail(ErrnoText(errno), reason);
    struct stat st;
    if (::fstat(fd, &st) != 0)
        return Fail(ErrnoText(errno), reason);
    if (st.st_size != m_device->End())
        return Fail(QStringLiteral("%1 bytes of %2 were written").arg(st.st_size).arg(m_device->End()),
                    reason);
    m_device->close();
    if (m_device->error() != QFileDevice::NoError)
        return Fail(m_device->errorString(), reason);
    // rename() replaces the target in one step: until then it is whole.
    if (std::rename(QFile::encodeName(m_temporary).constData(), QFile::encodeName(m_target).constData()) != 0)
        return Fail(ErrnoText(errno), reason);
    m_device->Reset();
    m_temporary.clear();
    RemoveFile(m_note);
    // The new name itself reaches the disk.
    const QString folder = QFileInfo(m_target).absolutePath();
    if (const int dir = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    if (reason)
        reason->clear();
    return true;
}

void CWholeFile::Discard()
{
    // What is held is not written: the file goes.
    m_device->Reset();
    // The note last: a run killed on the way leaves a note of a file that is
    // gone, which the next start drops.
    RemoveFile(m_temporary);
    RemoveFile(m_note);
}

namespace wholefile {

bool Write(const QString& path, const QByteArray& bytes, QString* reason)
{
    CWholeFile file(path);
    if (!file.Open(reason))
        return false;
    if (!file.Write(bytes)) {
        if (reason)
            *reason = file.Failure();
        return false;
    }
    return file.Commit(reason);
}

void SetRegisterFolder(const QString& folder)
{
    Register& noted = TheRegister();
    const QMutexLocker lock(&noted.guard);
    noted.folder = folder;
}

bool SaysDiskFull(const QString& reason)
{
    return reason.contains(ErrnoText(ENOSPC)) || reason.contains(ErrnoText(EDQUOT));
}

} // namespace wholefile
