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

// When a process began, in clock ticks since boot (/proc/<pid>/stat, field
// 22): with the pid it names the process, whose pid may be used again later.
QByteArray ProcessStart(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return {};
    const QByteArray text = stat.read(kMaxRecordSize);
    // The command name may hold blanks and parentheses: the fields follow the last ')'.
    const qsizetype close = text.lastIndexOf(')');
    if (close < 0)
        return {};
    const QList<QByteArray> fields = text.mid(close + 1).simplified().split(' ');
    constexpr int kStartField = 22 - 3;
    return fields.size() > kStartField ? fields.at(kStartField) : QByteArray();
}

// The record's line naming the process that made the folder.
QByteArray ProcessLine(qint64 pid)
{
    return "process=" + QByteArray::number(pid) + ' ' + ProcessStart(pid) + '\n';
}

// The record's text up to its process line, and that line (empty in a
// record written before it was kept).
void SplitRecord(const QByteArray& text, QByteArray* head, QByteArray* process)
{
    const qsizetype at = text.indexOf("process=");
    *head = at < 0 ? text : text.left(at);
    *process = at < 0 ? QByteArray() : text.mid(at);
}

QByteArray ReadRecord(const QString& folder, uint owner)
{
    const QString recordPath = folder + u'/' + QLatin1String(workfolder::kRecordName);
    const int fd =
        ::open(QFile::encodeName(recordPath).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return {};
    struct stat record;
    QByteArray text;
    if (::fstat(fd, &record) == 0 && S_ISREG(record.st_mode) && record.st_uid == owner &&
        record.st_size <= kMaxRecordSize) {
        text.resize(qsizetype(record.st_size));
        if (::read(fd, text.data(), size_t(text.size())) != text.size())
            text.clear();
    }
    ::close(fd);
    return text;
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
    const QByteArray record =
        RecordText(kind, QFileInfo(path).canonicalFilePath(), st).toUtf8() + ProcessLine(::getpid());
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
    const QByteArray text = ReadRecord(absolute, owner);
    QByteArray head;
    QByteArray process;
    SplitRecord(text, &head, &process);
    return !text.isEmpty() &&
           head == RecordText(kind, QFileInfo(absolute).canonicalFilePath(), folder).toUtf8() &&
           (process.isEmpty() || QRegularExpression(QStringLiteral("^process=[0-9]+ [0-9]*\\n$"))
                                     .match(QString::fromLatin1(process))
                                     .hasMatch());
}

bool MakerIsRunning(const QString& path, uint owner)
{
    QByteArray head;
    QByteArray process;
    SplitRecord(ReadRecord(QFileInfo(path).absoluteFilePath(), owner), &head, &process);
    const QList<QByteArray> parts = process.mid(int(sizeof("process=") - 1)).trimmed().split(' ');
    bool ok = false;
    const qint64 pid = parts.value(0).toLongLong(&ok);
    if (!ok || pid <= 0 || parts.size() < 2 || parts.at(1).isEmpty())
        return false;
    return ProcessStart(pid) == parts.at(1);
}

} // namespace workfolder
