#include "platform/core/workfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr qint64 kMaxRecordSize = 4096;

QString RecordText(const QString& kind, const QString& path, const struct stat& st)
{
    return QStringLiteral("Marrowdale work folder\nkind=%1\npath=%2\ndevice=%3\ninode=%4\n")
        .arg(kind, path)
        .arg(quint64(st.st_dev))
        .arg(quint64(st.st_ino));
}

bool Lstat(const QString& path, struct stat& st)
{
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

// Removes a file, or a folder with all below it; links are removed, never followed.
void RemoveTree(const QString& path)
{
    struct stat st;
    if (!Lstat(path, st))
        return;
    if (S_ISDIR(st.st_mode)) {
        const QStringList names =
            QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        for (const QString& name : names)
            RemoveTree(path + u'/' + name);
        ::rmdir(QFile::encodeName(path).constData());
    } else {
        ::unlink(QFile::encodeName(path).constData());
    }
}

} // namespace

CWorkFolder::CWorkFolder(const QString& parent, const QString& kind)
{
    QTemporaryDir dir(QDir(parent).filePath(QStringLiteral(".%1-XXXXXX").arg(kind)));
    if (!dir.isValid())
        return;
    const QString path = QFileInfo(dir.path()).absoluteFilePath();
    struct stat st;
    if (!Lstat(path, st) || !S_ISDIR(st.st_mode))
        return;
    // Written as a new file only: nothing already there is taken for it.
    // The record names the folder by its canonical path: the same folder
    // reached by another spelling is still itself.
    const QByteArray record = RecordText(kind, QFileInfo(path).canonicalFilePath(), st).toUtf8();
    const int fd = ::open(QFile::encodeName(path + u'/' + QLatin1String(workfolder::kRecordName)).constData(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    const bool written = ::write(fd, record.constData(), size_t(record.size())) == record.size();
    ::close(fd);
    if (!written)
        return;
    dir.setAutoRemove(false);
    m_path = path;
}

CWorkFolder::~CWorkFolder()
{
    if (!m_path.isEmpty() && !m_kept)
        workfolder::Remove(m_path);
}

QString CWorkFolder::filePath(const QString& name) const
{
    return m_path + u'/' + name;
}

void CWorkFolder::Keep()
{
    if (m_path.isEmpty() || m_kept)
        return;
    ::unlink(QFile::encodeName(filePath(QLatin1String(workfolder::kRecordName))).constData());
    m_kept = true;
}

namespace workfolder {

bool Remove(const QString& path)
{
    const QString record = path + u'/' + QLatin1String(kRecordName);
    const QStringList names =
        QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        if (name != QLatin1String(kRecordName))
            RemoveTree(path + u'/' + name);
    }
    // Last, so that a run killed on the way leaves a folder a start still knows.
    ::unlink(QFile::encodeName(record).constData());
    return ::rmdir(QFile::encodeName(path).constData()) == 0;
}

QString NamePattern(const QString& kind)
{
    return QStringLiteral("^\\.%1-[A-Za-z0-9]{6}$").arg(QRegularExpression::escape(kind));
}

bool IsRecordedWorkFolder(const QString& path, const QString& kind, uint owner)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    if (!QRegularExpression(NamePattern(kind)).match(QFileInfo(absolute).fileName()).hasMatch())
        return false;
    struct stat folder;
    if (!Lstat(absolute, folder) || !S_ISDIR(folder.st_mode) || folder.st_uid != owner)
        return false;
    const QString recordPath = absolute + u'/' + QLatin1String(kRecordName);
    const int fd =
        ::open(QFile::encodeName(recordPath).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat record;
    QByteArray text;
    if (::fstat(fd, &record) == 0 && S_ISREG(record.st_mode) && record.st_uid == owner &&
        record.st_size <= kMaxRecordSize) {
        text.resize(qsizetype(record.st_size));
        if (::read(fd, text.data(), size_t(text.size())) != text.size())
            text.clear();
    }
    ::close(fd);
    return !text.isEmpty() &&
           text == RecordText(kind, QFileInfo(absolute).canonicalFilePath(), folder).toUtf8();
}

} // namespace workfolder
