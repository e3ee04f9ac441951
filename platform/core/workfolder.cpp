#include "platform/core/workfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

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

// Whether the process a process line names still runs.
bool ProcessRuns(const QByteArray& process)
{
    const QList<QByteArray> parts = process.mid(int(sizeof("process=") - 1)).trimmed().split(' ');
    bool ok = false;
    const qint64 pid = parts.value(0).toLongLong(&ok);
    if (!ok || pid <= 0 || parts.size() < 2 || parts.at(1).isEmpty())
        return false;
    return ProcessStart(pid) == parts.at(1);
}

QByteArray ReadSmallFile(const QString& path, uint owner)
{
    return workfolder::ReadOwnFile(path, owner, kMaxRecordSize).value_or(QByteArray());
}

QByteArray ReadRecord(const QString& folder, uint owner)
{
    return ReadSmallFile(folder + u'/' + QLatin1String(workfolder::kRecordName), owner);
}

bool Lstat(const QString& path, struct stat& st)
{
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

// A note in registerFolder ("<prefix>-" and six letters or digits) of
// head and this process; answers its path, empty when none could be written.
QString WriteNote(const QString& registerFolder, const QString& prefix, const QByteArray& head)
{
    if (registerFolder.isEmpty() || !QDir().mkpath(registerFolder))
        return QString();
    QTemporaryFile note(QDir(registerFolder).filePath(prefix + QStringLiteral("-XXXXXX")));
    if (!note.open())
        return QString();
    const QByteArray text = head + ProcessLine(::getpid());
    if (note.write(text) != text.size() || !note.flush())
        return QString();
    note.setAutoRemove(false);
    return note.fileName();
}

// A note naming parent and kind; the folder is made all the same when none
// could be written, only no start will look for it. Written before the
// folder is made: a run killed between the two leaves a note of nothing,
// which the sweep drops.
QString WritePlaceNote(const QString& registerFolder, const QString& parent, const QString& kind)
{
    const QString canonicalParent = QFileInfo(parent).canonicalFilePath();
    if (canonicalParent.isEmpty())
        return QString();
    return WriteNote(
        registerFolder, QStringLiteral("place"),
        QStringLiteral("Marrowdale work place\nkind=%1\nparent=%2\n").arg(kind, canonicalParent).toUtf8());
}

constexpr char kNewFileHead[] = "Marrowdale new file";

// The register's notes of a prefix whose makers no longer run: each note's
// path and its lines before the process line.
QList<std::pair<QString, QList<QByteArray>>>
StaleNoteLines(const QString& registerFolder, const QString& prefix, const QByteArray& firstLine, uint owner)
{
    QList<std::pair<QString, QList<QByteArray>>> found;
    const QRegularExpression name(QStringLiteral("^%1-[A-Za-z0-9]{6}$").arg(prefix));
    const QStringList notes = QDir(registerFolder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& entry : notes) {
        if (!name.match(entry).hasMatch())
            continue;
        const QString note = QDir(registerFolder).filePath(entry);
        QByteArray head;
        QByteArray process;
        SplitRecord(ReadSmallFile(note, owner), &head, &process);
        const QList<QByteArray> lines = head.split('\n');
        if (lines.value(0) != firstLine || ProcessRuns(process))
            continue;
        found.append({note, lines});
    }
    return found;
}

std::function<void()>& RemovalHook()
{
    static std::function<void()> hook;
    return hook;
}

// A work folder is a few levels deep at most; a deeper tree is not the
// program's, and each level holds a descriptor.
constexpr int kMaxRemovalDepth = 32;

// The names in the folder open as fd (the descriptor stays open).
bool FolderNames(int fd, std::vector<QByteArray>* names)
{
    const int copy = ::dup(fd);
    if (copy < 0)
        return false;
    DIR* dir = ::fdopendir(copy);
    if (!dir) {
        ::close(copy);
        return false;
    }
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..")
            names->push_back(name);
    }
    ::closedir(dir);
    return true;
}

// Removes everything in the folder open as fd but the entry named keep,
// each name relative to fd: a link is removed itself, a folder is opened
// without following a link and must still be what was looked at. False
// when something stays.
bool EmptyFolder(int fd, const char* keep, int depth)
{
    std::vector<QByteArray> names;
    if (depth > kMaxRemovalDepth || !FolderNames(fd, &names))
        return false;
    bool emptied = true;
    for (const QByteArray& name : names) {
        if (keep && name == keep)
            continue;
        struct stat seen;
        if (::fstatat(fd, name.constData(), &seen, AT_SYMLINK_NOFOLLOW) != 0) {
            emptied = false;
            continue;
        }
        if (!S_ISDIR(seen.st_mode)) {
            emptied = ::unlinkat(fd, name.constData(), 0) == 0 && emptied;
            continue;
        }
        const int sub = ::openat(fd, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (sub < 0) {
            emptied = false;
            continue;
        }
        struct stat opened;
        const bool same =
            ::fstat(sub, &opened) == 0 && opened.st_dev == seen.st_dev && opened.st_ino == seen.st_ino;
        const bool subEmptied = same && EmptyFolder(sub, nullptr, depth + 1);
        ::close(sub);
        emptied = subEmptied && ::unlinkat(fd, name.constData(), AT_REMOVEDIR) == 0 && emptied;
    }
    return emptied;
}

// Whether the record in the folder open as fd names that very folder.
bool RecordNamesFolder(int fd, const struct stat& folder)
{
    const int record = ::openat(fd, workfolder::kRecordName, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (record < 0)
        return false;
    struct stat st;
    QByteArray text;
    if (::fstat(record, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == folder.st_uid &&
        st.st_size <= kMaxRecordSize) {
        text.resize(qsizetype(st.st_size));
        if (::read(record, text.data(), size_t(text.size())) != text.size())
            text.clear();
    }
    ::close(record);
    const QList<QByteArray> lines = text.split('\n');
    return lines.contains("device=" + QByteArray::number(quint64(folder.st_dev))) &&
           lines.contains("inode=" + QByteArray::number(quint64(folder.st_ino)));
}

} // namespace

CWorkFolder::CWorkFolder(const QString& parent, const QString& kind) : m_kind(workfolder::FindKind(kind))
{
    Make(parent, kind);
}

CWorkFolder::CWorkFolder(const QString& parent, const QString& kind, const QString& registerFolder)
    : m_kind(workfolder::FindKind(kind))
{
    if (m_kind)
        m_note = WritePlaceNote(registerFolder, parent, kind);
    Make(parent, kind);
}

void CWorkFolder::Make(const QString& parent, const QString& kind)
{
    if (!m_kind) {
        m_failure = QStringLiteral("no such kind of work folder");
        return;
    }
    QTemporaryDir dir(QDir(parent).filePath(QStringLiteral(".%1-XXXXXX").arg(kind)));
    if (!dir.isValid()) {
        m_failure = dir.errorString();
        return;
    }
    const QString path = QFileInfo(dir.path()).absoluteFilePath();
    struct stat st;
    if (!Lstat(path, st) || !S_ISDIR(st.st_mode)) {
        m_failure = QStringLiteral("the folder changed while it was made");
        return;
    }
    // Written as a new file only: nothing already there is taken for it.
    // The record names the folder by its canonical path: the same folder
    // reached by another spelling is still itself.
    const QByteArray record =
        RecordText(kind, QFileInfo(path).canonicalFilePath(), st).toUtf8() + ProcessLine(::getpid());
    const int fd = ::open(QFile::encodeName(path + u'/' + QLatin1String(workfolder::kRecordName)).constData(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        m_failure = QString::fromLocal8Bit(std::strerror(errno));
        return;
    }
    errno = 0;
    const bool written = ::write(fd, record.constData(), size_t(record.size())) == record.size();
    const int cause = errno != 0 ? errno : ENOSPC;
    if (::close(fd) != 0 || !written) {
        m_failure = QString::fromLocal8Bit(std::strerror(written ? errno : cause));
        return;
    }
    dir.setAutoRemove(false);
    m_path = path;
}

CWorkFolder::~CWorkFolder()
{
    const bool gone = m_path.isEmpty() || m_kept || workfolder::Remove(m_path);
    // A folder that stays keeps its note for the next start.
    if (gone && !m_note.isEmpty())
        ::unlink(QFile::encodeName(m_note).constData());
}

QString CWorkFolder::filePath(const QString& name) const
{
    // Below an entry only a folder has names.
    const qsizetype slash = name.indexOf(u'/');
    const QString top = slash < 0 ? name : name.left(slash);
    const workfolder::Entry* entry = m_kind ? workfolder::EntryOf(*m_kind, top) : nullptr;
    if (m_path.isEmpty() || !entry ||
        (!(entry->flags & workfolder::kAnyName) && top != QLatin1String(entry->name)) ||
        (slash >= 0 && !(entry->flags & workfolder::kFolder)))
        return QString();
    return m_path + u'/' + name;
}

void CWorkFolder::Keep()
{
    if (m_path.isEmpty() || m_kept)
        return;
    ::unlink(QFile::encodeName(m_path + u'/' + QLatin1String(workfolder::kRecordName)).constData());
    m_kept = true;
}

namespace workfolder {

std::optional<QByteArray> ReadOwnFile(const QString& path, uint owner, qint64 maxBytes)
{
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat st;
    std::optional<QByteArray> text;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == owner && st.st_size <= maxBytes) {
        QByteArray read(qsizetype(st.st_size), Qt::Uninitialized);
        qint64 have = 0;
        while (have < read.size()) {
            const ssize_t n = ::read(fd, read.data() + have, size_t(read.size() - have));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            have += n;
        }
        if (have == read.size())
            text = read;
    }
    ::close(fd);
    return text;
}

const QList<Kind>& Kinds()
{
    static const QList<Kind> kinds{
        {kRestore,
         kInDataFolder | kInPicturesFolder | kNoted,
         {{kUnpacked, kFolder},
          {kRebuilt, kFolder},
          {kPrevious, kFolder | kHolds},
          {kSwapList, kWrittenWhole | kHolds},
          {kSwapDone, kPlainFile},
          {kSwapPart, kHolds}}},
        {kCompact, kInBackupFolder | kNoted, {{kCompactedCopy, kDatabase}, {kArchive, kWrittenWhole}}},
        {kDownload, kInBackupFolder | kNoted, {{kArchive, kWrittenWhole}}},
        {kImportCopy, kInTempFolder, {{kImportedFile, kDatabase}, {kImportRebuilt, kDatabase}}},
        {kPictureImport,
         kInPicturesFolder,
         {{kStagedPictures, kFolder}, {kPictureList, kWrittenWhole | kHolds}}},
        {kOutput, kNoted, {{"", kAnyName}}},
        {kStarter, kInDataFolder, {{kStarterCopy, kPlainFile}}},
    };
    return kinds;
}

const Kind* FindKind(const QString& name)
{
    for (const Kind& kind : Kinds()) {
        if (name == QLatin1String(kind.name))
            return &kind;
    }
    return nullptr;
}

const Entry* EntryOf(const Kind& kind, const QString& name)
{
    if (name.isEmpty() || name == QLatin1String(kRecordName) || name.contains(u'/'))
        return nullptr;
    for (const Entry& entry : kind.entries) {
        if (entry.flags & kAnyName)
            return &entry;
        const QString base = QLatin1String(entry.name);
        if (name == base)
            return &entry;
        if (!name.startsWith(base))
            continue;
        const QString rest = name.mid(base.size());
        static const QRegularExpression sidecar(QStringLiteral("^-(journal|wal|shm)$"));
        static const QRegularExpression temporary(QStringLiteral("^\\.[A-Za-z0-9]{6}$"));
        if (((entry.flags & kDatabase) && sidecar.match(rest).hasMatch()) ||
            ((entry.flags & kWrittenWhole) && temporary.match(rest).hasMatch()))
            return &entry;
    }
    return nullptr;
}

bool Remove(const QString& path)
{
    const QFileInfo info(path);
    const QByteArray name = QFile::encodeName(info.fileName());
    const int parent =
        ::open(QFile::encodeName(info.absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parent < 0)
        return false;
    const int fd = ::openat(parent, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat folder;
    bool removed = false;
    if (fd >= 0 && ::fstat(fd, &folder) == 0 && folder.st_uid == ::geteuid() &&
        RecordNamesFolder(fd, folder)) {
        if (RemovalHook())
            RemovalHook()();
        // The record last, so that a run killed on the way leaves a folder
        // a start still knows; the name goes only while it is still this folder.
        struct stat now;
        removed = EmptyFolder(fd, kRecordName, 0) && ::unlinkat(fd, kRecordName, 0) == 0 &&
                  ::fstatat(parent, name.constData(), &now, AT_SYMLINK_NOFOLLOW) == 0 &&
                  now.st_dev == folder.st_dev && now.st_ino == folder.st_ino &&
                  ::unlinkat(parent, name.constData(), AT_REMOVEDIR) == 0;
    }
    if (fd >= 0)
        ::close(fd);
    ::close(parent);
    return removed;
}

void SetRemovalHookForTests(std::function<void()> hook)
{
    RemovalHook() = std::move(hook);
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
    return ProcessRuns(process);
}

QList<NotedPlace> StaleNotes(const QString& registerFolder, uint owner)
{
    QList<NotedPlace> places;
    for (const auto& [note, lines] :
         StaleNoteLines(registerFolder, QStringLiteral("place"), "Marrowdale work place", owner)) {
        NotedPlace place;
        place.note = note;
        for (const QByteArray& line : lines) {
            if (line.startsWith("kind="))
                place.kind = QString::fromUtf8(line.mid(5));
            else if (line.startsWith("parent="))
                place.parent = QString::fromUtf8(line.mid(7));
        }
        places.append(place);
    }
    return places;
}

QString NoteNewFile(const QString& registerFolder, const QString& path)
{
    struct stat st;
    const QString absolute = QFileInfo(path).canonicalFilePath();
    if (registerFolder.isEmpty() || absolute.isEmpty() || !Lstat(absolute, st) || !S_ISREG(st.st_mode))
        return QString();
    return WriteNote(registerFolder, QStringLiteral("file"),
                     QStringLiteral("%1\npath=%2\ndevice=%3\ninode=%4\n")
                         .arg(QLatin1String(kNewFileHead), absolute)
                         .arg(quint64(st.st_dev))
                         .arg(quint64(st.st_ino))
                         .toUtf8());
}

QList<NotedFile> StaleFileNotes(const QString& registerFolder, uint owner)
{
    QList<NotedFile> files;
    for (const auto& [note, lines] :
         StaleNoteLines(registerFolder, QStringLiteral("file"), kNewFileHead, owner)) {
        NotedFile file;
        file.note = note;
        bool device = false;
        bool inode = false;
        for (const QByteArray& line : lines) {
            if (line.startsWith("path="))
                file.path = QString::fromUtf8(line.mid(5));
            else if (line.startsWith("device="))
                file.device = line.mid(7).toULongLong(&device);
            else if (line.startsWith("inode="))
                file.inode = line.mid(6).toULongLong(&inode);
        }
        // A note that names no file whole names none.
        if (!device || !inode || !QDir::isAbsolutePath(file.path))
            file.path.clear();
        files.append(file);
    }
    return files;
}

} // namespace workfolder
