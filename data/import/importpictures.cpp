// Picture files of imported notes. They are read from the other
// installation's pictures folder into the stage under the names of the
// notes' new identifiers inside the transaction, and put in place after
// the commit; a file already under a new name is never replaced unless it
// is itself one of the other installation's files that this import has
// read first.
#include "data/import/importpictures.h"

#include "data/import/importsource.h"
#include "data/import/picturefolderprobe.h"
#include "data/pictures/notepicturename.h"
#include "data/pictures/picturelimits.h"
#include "data/pictures/pictures.h"
#include "data/pictures/picturewrite.h"
#include "data/work/keyslices.h"
#include "platform/core/regularfile.h"
#include "platform/core/wholefile.h"
#include "platform/core/workfolder.h"
#include "platform/dao/daodatabase.h"
#include "platform/dao/daoexception.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace import {

namespace {

constexpr char kListHead[] = "Marrowdale picture import";
// Four pictures for each of a million notes at most.
constexpr qint64 kMaxListSize = qint64(128) << 20;

std::function<void(int)>& PutHook()
{
    static std::function<void(int)> hook;
    return hook;
}

} // namespace

// Where each staged picture goes and what the import leaves out. Only
// identifiers are kept: every path is made from them, in the pictures
// folder the stage is in.
struct PutList
{
    struct Put
    {
        qint32 noteId = 0;
        int number = 1;
        // The file under the name is the other installation's, read first.
        bool replace = false;
    };
    // The collection file the notes went into.
    QString collection;
    quint64 device = 0;
    quint64 inode = 0;
    // A note the transaction added (its new and its old id): the notes are
    // in the file exactly when it is there.
    qint32 witnessId = 0;
    qint32 witnessOldId = 0;
    QList<Put> puts;
    // The other installation's files in this folder under old names.
    QList<std::pair<qint32, int>> drops;

    QByteArray Text() const;
    static std::optional<PutList> Parse(const QByteArray& text);
};

QByteArray PutList::Text() const
{
    QByteArray text = QByteArray(kListHead) + "\ncollection=" + QUrl::toPercentEncoding(collection) + ' ' +
                      QByteArray::number(device) + ' ' + QByteArray::number(inode) +
                      "\nwitness=" + QByteArray::number(witnessId) + ' ' + QByteArray::number(witnessOldId) +
                      '\n';
    for (const Put& put : puts)
        text += "put " + QByteArray::number(put.noteId) + ' ' + QByteArray::number(put.number) + ' ' +
                (put.replace ? "1" : "0") + '\n';
    for (const auto& [noteId, number] : drops)
        text += "drop " + QByteArray::number(noteId) + ' ' + QByteArray::number(number) + '\n';
    return text;
}

std::optional<PutList> PutList::Parse(const QByteArray& text)
{
    const QList<QByteArray> lines = text.split('\n');
    if (lines.value(0) != kListHead)
        return std::nullopt;
    PutList list;
    bool sound = true;
    const auto number = [&](const QByteArray& field) {
        bool ok = false;
        const qint32 value = field.toInt(&ok);
        sound = sound && ok;
        return value;
    };
    const auto pictureNumber = [&](const QByteArray& field) {
        const int n = number(field);
        sound = sound && n >= 1 && n <= 4;
        return n;
    };
    for (qsizetype i = 1; i < lines.size() && sound; ++i) {
        const QByteArray& line = lines[i];
        const QList<QByteArray> fields = line.split(' ');
        if (line.isEmpty()) {
            continue;
        } else if (line.startsWith("collection=") && fields.size() == 3) {
            list.collection = QUrl::fromPercentEncoding(fields[0].mid(11));
            list.device = fields[1].toULongLong(&sound);
            if (sound)
                list.inode = fields[2].toULongLong(&sound);
        } else if (line.startsWith("witness=") && fields.size() == 2) {
            list.witnessId = number(fields[0].mid(8));
            list.witnessOldId = number(fields[1]);
        } else if (fields[0] == "put" && fields.size() == 4 && (fields[3] == "0" || fields[3] == "1")) {
            list.puts.append({number(fields[1]), pictureNumber(fields[2]), fields[3] == "1"});
        } else if (fields[0] == "drop" && fields.size() == 3) {
            list.drops.append({number(fields[1]), pictureNumber(fields[2])});
        } else {
            sound = false;
        }
    }
    if (!sound || list.collection.isEmpty() || list.witnessId <= 0)
        return std::nullopt;
    return list;
}

namespace {

std::optional<struct stat> Status(const QString& path)
{
    struct stat st;
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    return st;
}

// Why a picture of the other installation's folder was not copied.
enum class CopyOutcome { Copied, Failed, LinkedOut, TooLarge };

// The path of the file open on fd, where the system tells it.
QString OpenedPath(int fd)
{
    const QFileInfo link(QStringLiteral("/proc/self/fd/%1").arg(fd));
    return link.isSymLink() ? QFileInfo(link.symLinkTarget()).absoluteFilePath() : QString();
}

// Copies the picture at from to a new file at to, under the rules a restore
// keeps: only a plain file (a pipe or a device is never opened) that lies
// inside folder (a canonical path) once its links are followed, of at most
// picturelimits::kMaxFileSize. What was opened is what is checked, so a
// link changed meanwhile takes nothing from outside the folder.
CopyOutcome CopyPicture(const QString& from, const QString& folder, const QString& to)
{
    QFile in;
    if (!regularfile::Open(in, from))
        return CopyOutcome::Failed;
    QString opened = OpenedPath(in.handle());
    if (opened.isEmpty())
        opened = QFileInfo(from).canonicalFilePath();
    if (folder.isEmpty() || !opened.startsWith(folder + u'/'))
        return CopyOutcome::LinkedOut;
    if (in.size() > picturelimits::kMaxFileSize)
        return CopyOutcome::TooLarge;
    QFile out(to);
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return CopyOutcome::Failed;
    char buffer[64 * 1024];
    qint64 copied = 0;
    for (;;) {
        const qint64 n = in.read(buffer, sizeof buffer);
        if (n == 0 && out.flush())
            return CopyOutcome::Copied;
        copied += std::max<qint64>(n, 0);
        // A file that grows while it is read is held to the limit as well.
        if (n <= 0 || copied > picturelimits::kMaxFileSize || out.write(buffer, n) != n) {
            out.remove();
            return copied > picturelimits::kMaxFileSize ? CopyOutcome::TooLarge : CopyOutcome::Failed;
        }
    }
}

// The name a legacy picture is staged under until the stage is finished:
// beside the notes' names, never one of them.
QString LegacyStagePath(const QString& staged, qint32 noteId, int number)
{
    return QDir(staged).filePath(QStringLiteral("Legacy%1(%2).jpg").arg(noteId).arg(number));
}

// Puts the staged pictures of list from stage into the folder the stage is
// in, as the list says; counted into summary when given. Done again after
// a run killed on the way, it puts what is left: a picture already put is
// no longer in the stage.
void PutAll(const QString& stage, const PutList& list, ImportSummary* summary)
{
    const QString folder = QFileInfo(stage).absolutePath();
    const QString staged = stage + u'/' + QLatin1String(workfolder::kStagedPictures);
    const auto count = [summary](bool copied) {
        if (summary)
            ++(copied ? summary->picturesCopied : summary->picturesSkipped);
    };
    for (int i = 0; i < list.puts.size(); ++i) {
        if (PutHook())
            PutHook()(i);
        const PutList::Put& put = list.puts[i];
        const QByteArray from = QFile::encodeName(notepicture::PathIn(staged, put.noteId, put.number));
        const QByteArray to = QFile::encodeName(notepicture::PathIn(folder, put.noteId, put.number));
        const std::optional<struct stat> st = Status(QFile::decodeName(from));
        if (!st || !S_ISREG(st->st_mode))
            continue;
        if (Status(QFile::decodeName(to))) {
            count(put.replace && ::rename(from.constData(), to.constData()) == 0);
            continue;
        }
        count(::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0 ||
              ((errno == EINVAL || errno == ENOSYS) && ::rename(from.constData(), to.constData()) == 0));
    }
    // The other installation's files left under old names in this folder
    // would show on whichever local note later gets that id.
    for (const auto& [noteId, number] : list.drops) {
        const QString left = notepicture::PathIn(folder, noteId, number);
        if (const std::optional<struct stat> st = Status(left); st && S_ISREG(st->st_mode))
            QFile::remove(left);
    }
    ::unlink(QFile::encodeName(stage + u'/' + QLatin1String(workfolder::kPictureList)).constData());
}

// Whether the list's collection is the file open on db: the same path, or
// the same file reached by another.
bool IsOpenFile(const PutList& list, CDaoDatabase& db)
{
    const QString open = QFileInfo(db.GetName()).canonicalFilePath();
    struct stat st;
    return !open.isEmpty() && (open == list.collection ||
                               (::stat(QFile::encodeName(open).constData(), &st) == 0 &&
                                quint64(st.st_dev) == list.device && quint64(st.st_ino) == list.inode));
}

} // namespace

PictureStage::PictureStage(const ImportOptions& options, const QString& otherPath)
    : m_imagesFolder(options.imagesFolder),
      m_sourceFolder(options.pictureSourceFolder.isEmpty() ? DefaultPictureFolder(otherPath)
                                                           : options.pictureSourceFolder)
{
}

PictureStage::~PictureStage() = default;

void PictureStage::SetPutHookForTests(std::function<void(int)> hook)
{
    PutHook() = std::move(hook);
}

bool PictureStage::Ready()
{
    if (m_folder)
        return m_usable;
    if (m_imagesFolder.isEmpty() || !QDir().mkpath(m_imagesFolder))
        return false;
    m_folder = std::make_unique<CWorkFolder>(m_imagesFolder, QLatin1String(workfolder::kPictureImport));
    m_staged = m_folder->filePath(QLatin1String(workfolder::kStagedPictures));
    m_usable = m_folder->isValid() && QDir().mkpath(m_staged);
    return m_usable;
}

void PictureStage::AddLegacy(qint32 noteId, int number, const QByteArray& packedDib, ImportSummary& summary)
{
    const QString to = Ready() ? LegacyStagePath(m_staged, noteId, number) : QString();
    const QImage image = to.isEmpty() || QFileInfo::exists(to) ? QImage() : CreateBitmapFromDIB(packedDib);
    if (image.isNull() || !picturewrite::WriteEncoded(image, to)) {
        ++summary.picturesSkipped;
        return;
    }
    m_legacy.append({noteId, number});
}

bool PictureStage::Finish(CDaoDatabase& db, const ImportedRange& range, ImportSummary& summary,
                          const std::function<void()>& between)
{
    if (m_imagesFolder.isEmpty() || !QDir().mkpath(m_imagesFolder))
        return false;
    const QString sourceFolder = QFileInfo(m_sourceFolder).canonicalFilePath();
    const bool sameFolder = sourceFolder == QFileInfo(m_imagesFolder).canonicalFilePath();

    // Every source file is read into the stage before any file is put, so
    // one note's new name can be another note's old name.
    PutList list;
    // (old id, number) of the other installation's files read from this
    // very folder.
    QSet<std::pair<qint32, int>> stagedSources;
    // Only the notes copied from the other file's notes table have picture
    // files of their own there: a slice of them at a time.
    const auto stageNotes = [&](qint64 lo, qint64 hi) {
        for (const auto& [oldId, newId] : ImportedNoteIds(db, qint32(lo - 1), qint32(hi))) {
            bool found = false;
            for (int n = 1; n <= 4; ++n) {
                const QString from = notepicture::PathIn(m_sourceFolder, oldId, n);
                if (!QFileInfo::exists(from))
                    continue;
                found = true;
                const CopyOutcome outcome =
                    Ready() ? CopyPicture(from, sourceFolder, notepicture::PathIn(m_staged, newId, n))
                            : CopyOutcome::Failed;
                if (outcome != CopyOutcome::Copied) {
                    ++(outcome == CopyOutcome::LinkedOut  ? summary.picturesLinkedOut
                       : outcome == CopyOutcome::TooLarge ? summary.picturesTooLarge
                                                          : summary.picturesSkipped);
                    continue;
                }
                list.puts.append({newId, n, false});
                // In the open file's own pictures folder an old name belongs
                // to the other installation only when no local note had that
                // id.
                const bool localNote = oldId <= range.before && HasNote(db, oldId);
                if (sameFolder && !localNote)
                    stagedSources.insert({oldId, n});
                between();
            }
            if (!found)
                ++summary.notesWithoutPictures;
        }
    };
    if (!QFileInfo(m_sourceFolder).isDir())
        summary.notesWithoutPictures += summary.notes;
    else if (range.mainLast > range.before)
        slices::ForEachIn(db, QStringLiteral("[My Collection]"), QStringLiteral("[ID]"),
                          qint64(range.before) + 1, range.mainLast, DefaultSlicePacing(), stageNotes,
                          [&](int) {
                              between();
                              return true;
                          });
    if (!m_folder)
        return false;

    for (PutList::Put& put : list.puts)
        put.replace = stagedSources.remove({put.noteId, put.number});
    list.drops = stagedSources.values();
    std::sort(list.drops.begin(), list.drops.end());
    // A legacy picture takes its note's name unless a file of the other
    // folder took it first.
    for (const auto& [noteId, number] : std::as_const(m_legacy)) {
        const QByteArray from = QFile::encodeName(LegacyStagePath(m_staged, noteId, number));
        const QByteArray to = QFile::encodeName(notepicture::PathIn(m_staged, noteId, number));
        bool moved = ::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0;
        if (!moved && (errno == EINVAL || errno == ENOSYS) && !Status(QFile::decodeName(to)))
            moved = ::rename(from.constData(), to.constData()) == 0;
        if (!moved) {
            ::unlink(from.constData());
            ++summary.picturesSkipped;
            continue;
        }
        list.puts.append({noteId, number, false});
    }
    m_legacy.clear();
    if (list.puts.isEmpty() && list.drops.isEmpty())
        return false;

    // The list names the file and one note of this transaction, so that a
    // later open knows whether the notes are in.
    const QList<std::pair<qint32, qint32>> witness = ImportedNoteIds(db, range.last - 1, range.last);
    list.collection = QFileInfo(db.GetName()).canonicalFilePath();
    struct stat file;
    if (witness.size() != 1 || list.collection.isEmpty() ||
        ::stat(QFile::encodeName(list.collection).constData(), &file) != 0) {
        summary.picturesSkipped += int(list.puts.size());
        return false;
    }
    list.device = quint64(file.st_dev);
    list.inode = quint64(file.st_ino);
    list.witnessOldId = witness[0].first;
    list.witnessId = witness[0].second;
    // On disk before the list says they are there.
    if (const int fd = ::open(QFile::encodeName(m_staged).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        fd >= 0) {
        ::syncfs(fd);
        ::close(fd);
    }
    if (!wholefile::Write(m_folder->filePath(QLatin1String(workfolder::kPictureList)), list.Text())) {
        summary.picturesSkipped += int(list.puts.size());
        return false;
    }
    m_list = std::make_unique<PutList>(std::move(list));
    return true;
}

void PictureStage::Put(ImportSummary& summary)
{
    PutAll(m_folder->path(), *m_list, &summary);
}

void FinishKilledPictureImports(CDaoDatabase& db, const QString& imagesFolder)
{
    if (imagesFolder.isEmpty() || !db.IsOpen())
        return;
    const uint owner = ::geteuid();
    const QDir folder(imagesFolder);
    const QRegularExpression name(workfolder::NamePattern(QLatin1String(workfolder::kPictureImport)));
    for (const QString& entry : folder.entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot)) {
        const QString stage = folder.absoluteFilePath(entry);
        if (!name.match(entry).hasMatch() ||
            !workfolder::IsRecordedWorkFolder(stage, QLatin1String(workfolder::kPictureImport), owner) ||
            workfolder::MakerIsRunning(stage, owner))
            continue;
        // A stage without its list never reached the commit: the start-up
        // sweep removes it.
        const std::optional<QByteArray> text = workfolder::ReadOwnFile(
            stage + u'/' + QLatin1String(workfolder::kPictureList), owner, kMaxListSize);
        const std::optional<PutList> list = text ? PutList::Parse(*text) : std::nullopt;
        if (!list || !IsOpenFile(*list, db))
            continue;
        bool committed = false;
        try {
            committed = ImportedNoteIds(db, list->witnessId - 1, list->witnessId) ==
                        QList<std::pair<qint32, qint32>>{{list->witnessOldId, list->witnessId}};
        } catch (CDaoException* e) {
            // Unread: the stage waits for the next open.
            e->Delete();
            continue;
        }
        if (committed)
            PutAll(stage, *list, nullptr);
        else
            ::unlink(QFile::encodeName(stage + u'/' + QLatin1String(workfolder::kPictureList)).constData());
        workfolder::Remove(stage);
    }
}

} // namespace import
