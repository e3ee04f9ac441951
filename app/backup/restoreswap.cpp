#include "app/backup/restoreswap.h"

#include "platform/core/wholefile.h"
#include "platform/core/workfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char kListHead[] = "Marrowdale restore swap";
// A list names every picture of a restore: thousands of lines at most.
constexpr qint64 kMaxListSize = qint64(64) << 20;

std::function<void(int)>& StepHook()
{
    static std::function<void(int)> hook;
    return hook;
}

QByteArray Encoded(const QString& text)
{
    return QUrl::toPercentEncoding(text);
}

QString Decoded(const QByteArray& text)
{
    return QUrl::fromPercentEncoding(text);
}

// The file at path, not followed when it is a link; nullopt when there is none.
std::optional<struct stat> Status(const QString& path)
{
    struct stat st;
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    return st;
}

using restoreswap::FileId;

// The file at path as the swap knows it; nullopt for none.
std::optional<FileId> IdOf(const QString& path)
{
    const std::optional<struct stat> st = Status(path);
    if (!st)
        return std::nullopt;
    return FileId{st->st_dev, st->st_ino, qint64(st->st_size),
                  qint64(st->st_mtim.tv_sec) * 1000000000 + st->st_mtim.tv_nsec};
}

// Whether a is the file b. The run that moved a file knows it by its
// inode; a later one goes by its size and last write too.
bool Is(const std::optional<FileId>& a, const FileId& b, bool strict)
{
    return a && a->device == b.device && a->inode == b.inode &&
           (!strict || (a->size == b.size && a->written == b.written));
}

QByteArray Fields(const FileId& id)
{
    return QByteArray::number(quint64(id.device)) + ' ' + QByteArray::number(quint64(id.inode)) + ' ' +
           QByteArray::number(id.size) + ' ' + QByteArray::number(id.written);
}

// Four fields from at on; nullopt when one is no number.
std::optional<FileId> ParseId(const QList<QByteArray>& fields, qsizetype at)
{
    bool ok[4] = {};
    FileId id;
    id.device = dev_t(fields.value(at).toULongLong(&ok[0]));
    id.inode = ino_t(fields.value(at + 1).toULongLong(&ok[1]));
    id.size = fields.value(at + 2).toLongLong(&ok[2]);
    id.written = fields.value(at + 3).toLongLong(&ok[3]);
    if (!ok[0] || !ok[1] || !ok[2] || !ok[3] || id.size < 0)
        return std::nullopt;
    return id;
}

// A rename that never replaces what is at to.
bool RenameAlone(const QString& from, const QString& to)
{
    return ::renameat2(AT_FDCWD, QFile::encodeName(from).constData(), AT_FDCWD,
                       QFile::encodeName(to).constData(), RENAME_NOREPLACE) == 0 ||
           ((errno == EINVAL || errno == ENOSYS) && !Status(to) &&
            ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0);
}

bool Replace(const QString& from, const QString& to)
{
    return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

// A stage's own place for a file: "new", "rebuilt" or "previous", then a
// bare name. A folder's place: a bare name.
bool IsSoundName(const QString& name, bool inStage)
{
    const QStringList parts = name.split(u'/');
    if (parts.size() != (inStage ? 2 : 1))
        return false;
    const QString& file = parts.last();
    if (file.isEmpty() || file == QLatin1String(".") || file == QLatin1String("..") ||
        file.contains(QChar(0)))
        return false;
    if (!inStage)
        return true;
    return parts[0] == QLatin1String(workfolder::kUnpacked) ||
           parts[0] == QLatin1String(workfolder::kRebuilt) ||
           parts[0] == QLatin1String(workfolder::kPrevious);
}

// Puts the file back at home: from where it may be now (elsewhere), over
// the file that replaced it (replaced) if that is there.
bool PutBack(const QString& home, const FileId& file, const QStringList& elsewhere,
             const std::optional<FileId>& replaced, bool strict)
{
    const std::optional<FileId> atHome = IdOf(home);
    if (Is(atHome, file, strict))
        return true;
    for (const QString& place : elsewhere) {
        if (!Is(IdOf(place), file, strict))
            continue;
        if (!atHome)
            return RenameAlone(place, home);
        // Only the program's own file there gives way.
        return replaced && Is(atHome, *replaced, strict) && Replace(place, home);
    }
    return false;
}

std::optional<CRestoreSwap::Place> ParsePlace(const QByteArray& field)
{
    if (field.size() < 3 || field[1] != ':')
        return std::nullopt;
    const char root = field[0];
    if (root != 'D' && root != 'd' && root != 'P' && root != 'p')
        return std::nullopt;
    const QString name = Decoded(field.mid(2));
    if (!IsSoundName(name, root == 'd' || root == 'p'))
        return std::nullopt;
    return CRestoreSwap::Place{CRestoreSwap::Root(root), name};
}

QString PictureStageOf(const QByteArray& text)
{
    for (const QByteArray& line : text.split('\n')) {
        if (line.startsWith("pictures="))
            return Decoded(line.mid(9));
    }
    return QString();
}

} // namespace

CRestoreSwap::CRestoreSwap(const QString& dataStage, const QString& pictureStage)
    : m_dataStage(dataStage), m_pictureStage(pictureStage)
{
}

QString CRestoreSwap::PathOf(const Place& place) const
{
    switch (place.root) {
    case Root::Data:
        return QFileInfo(m_dataStage).absolutePath() + u'/' + place.name;
    case Root::DataStage:
        return m_dataStage + u'/' + place.name;
    case Root::Pictures:
        return QFileInfo(m_pictureStage).absolutePath() + u'/' + place.name;
    case Root::PictureStage:
        return m_pictureStage + u'/' + place.name;
    }
    return QString();
}

void CRestoreSwap::PlanMove(const Place& from, const Place& to)
{
    Step step;
    step.from = from;
    step.to = to;
    step.moved = IdOf(PathOf(from)).value_or(FileId());
    m_steps.append(step);
}

void CRestoreSwap::PlanExchange(const Place& incoming, const Place& current, const Place& keep)
{
    Step step;
    step.exchange = true;
    step.from = incoming;
    step.to = current;
    step.keep = keep;
    step.moved = IdOf(PathOf(incoming)).value_or(FileId());
    step.current = IdOf(PathOf(current)).value_or(FileId());
    m_steps.append(step);
}

bool CRestoreSwap::Fail(const Step& step)
{
    m_error =
        QStringLiteral("%1 could not be moved to %2")
            .arg(QDir::toNativeSeparators(PathOf(step.from)), QDir::toNativeSeparators(PathOf(step.to)));
    return false;
}

bool CRestoreSwap::Run()
{
    // The list first: nothing moves that the next start could not put back.
    QByteArray list = QByteArray(kListHead) + "\npictures=" + Encoded(m_pictureStage) + '\n';
    const auto place = [](const Place& p) { return QByteArray(1, char(p.root)) + ':' + Encoded(p.name); };
    for (const Step& step : std::as_const(m_steps)) {
        if (step.moved.size < 0 || (step.exchange && step.current.size < 0))
            return Fail(step);
        list += step.exchange ? QByteArray("exchange ") : QByteArray("move ");
        list += Fields(step.moved) + ' ';
        if (step.exchange)
            list += Fields(step.current) + ' ';
        list += place(step.from) + ' ' + place(step.to);
        if (step.exchange)
            list += ' ' + place(step.keep);
        list += '\n';
    }
    // The pictures stage is held as well: an exchange leaves old files in
    // its "new" folder.
    QString reason;
    bool held = wholefile::Write(ListPath(), list, &reason);
    QFile part(PartPath());
    if (held && !part.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        held = false;
        reason = part.errorString();
    }
    if (!held) {
        m_error = QStringLiteral("the list of its steps could not be written in %1 (%2)")
                      .arg(QDir::toNativeSeparators(m_dataStage), reason);
        return false;
    }
    part.close();
    for (int i = 0; i < m_steps.size(); ++i) {
        if (StepHook())
            StepHook()(i);
        const Step& step = m_steps[i];
        const QString from = PathOf(step.from);
        const QString to = PathOf(step.to);
        if (!step.exchange) {
            if (!RenameAlone(from, to))
                return Fail(step);
            continue;
        }
        // Swapped in one step; where that cannot be, the current file goes
        // to keep first.
        if (::renameat2(AT_FDCWD, QFile::encodeName(from).constData(), AT_FDCWD,
                        QFile::encodeName(to).constData(), RENAME_EXCHANGE) == 0)
            continue;
        if ((errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) ||
            !RenameAlone(to, PathOf(step.keep)) || !RenameAlone(from, to))
            return Fail(step);
    }
    // Every file is in place: from here on a start keeps them.
    if (!Replace(ListPath(), DonePath())) {
        m_error = QStringLiteral("the end of its steps could not be noted in %1")
                      .arg(QDir::toNativeSeparators(m_dataStage));
        return false;
    }
    return true;
}

CRestoreSwap::Home CRestoreSwap::HomeOf(const Step& s) const
{
    // An exchange moved the current file away, a move the file it named.
    if (s.exchange)
        return {PathOf(s.to), s.current, {PathOf(s.from), PathOf(s.keep)}, s.moved};
    return {PathOf(s.from), s.moved, {PathOf(s.to)}, std::nullopt};
}

bool CRestoreSwap::Undo()
{
    // Noted as not done again first, so that a run killed on the way is
    // undone by the next start.
    if (Status(DonePath()) && !Replace(DonePath(), ListPath()))
        return false;
    bool ok = true;
    for (qsizetype i = m_steps.size() - 1; i >= 0; --i) {
        const Home h = HomeOf(m_steps[i]);
        ok = PutBack(h.home, h.file, h.elsewhere, h.replaced, m_listed) && ok;
    }
    // Over: nothing is left to put back.
    if (ok)
        ok = (!Status(ListPath()) || QFile::remove(ListPath())) &&
             (!Status(PartPath()) || QFile::remove(PartPath()));
    return ok;
}

bool CRestoreSwap::Undoable() const
{
    for (const Step& step : m_steps) {
        const Home h = HomeOf(step);
        const std::optional<FileId> atHome = IdOf(h.home);
        if (Is(atHome, h.file, m_listed))
            continue;
        bool found = false;
        for (const QString& place : h.elsewhere)
            found = found || Is(IdOf(place), h.file, m_listed);
        if (!found || (atHome && !(h.replaced && Is(atHome, *h.replaced, m_listed))))
            return false;
    }
    return true;
}

void CRestoreSwap::DropPrevious()
{
    // The old files go before anything else of the stages, so that a run
    // killed on the way leaves nothing that holds a stage.
    for (const QString& stage : {m_dataStage, m_pictureStage})
        QDir(stage + u'/' + QLatin1String(workfolder::kPrevious)).removeRecursively();
    QFile::remove(PartPath());
}

QString CRestoreSwap::ListPath() const
{
    return m_dataStage + u'/' + QLatin1String(workfolder::kSwapList);
}

QString CRestoreSwap::DonePath() const
{
    return m_dataStage + u'/' + QLatin1String(workfolder::kSwapDone);
}

QString CRestoreSwap::PartPath() const
{
    return m_pictureStage + u'/' + QLatin1String(workfolder::kSwapPart);
}

void CRestoreSwap::SetStepHookForTests(std::function<void(int)> hook)
{
    StepHook() = std::move(hook);
}

std::optional<CRestoreSwap> CRestoreSwap::FromList(const QString& dataStage, const QString& pictureStage,
                                                   const QByteArray& list)
{
    const QList<QByteArray> lines = list.split('\n');
    if (lines.value(0) != kListHead)
        return std::nullopt;
    CRestoreSwap swap(dataStage, pictureStage);
    swap.m_listed = true;
    const auto usable = [&](const Place& p) {
        return !pictureStage.isEmpty() || (p.root != Root::Pictures && p.root != Root::PictureStage);
    };
    for (qsizetype i = 1; i < lines.size(); ++i) {
        if (lines[i].isEmpty() || lines[i].startsWith("pictures="))
            continue;
        const QList<QByteArray> fields = lines[i].split(' ');
        const bool exchange = fields[0] == "exchange";
        if ((!exchange && fields[0] != "move") || fields.size() != (exchange ? 12 : 7))
            return std::nullopt;
        Step step;
        step.exchange = exchange;
        const std::optional<FileId> moved = ParseId(fields, 1);
        const std::optional<FileId> current = exchange ? ParseId(fields, 5) : std::optional<FileId>(FileId());
        if (!moved || !current)
            return std::nullopt;
        step.moved = *moved;
        step.current = *current;
        const int at = exchange ? 9 : 5;
        const std::optional<Place> from = ParsePlace(fields[at]);
        const std::optional<Place> to = ParsePlace(fields[at + 1]);
        const std::optional<Place> keep = exchange ? ParsePlace(fields[at + 2]) : to;
        if (!from || !to || !keep || !usable(*from) || !usable(*to) || !usable(*keep))
            return std::nullopt;
        step.from = *from;
        step.to = *to;
        step.keep = *keep;
        swap.m_steps.append(step);
    }
    return swap;
}

namespace restoreswap {

Settled SettleKilledSwap(const QString& dataStage, uint owner)
{
    Settled settled;
    const QString done = dataStage + u'/' + QLatin1String(workfolder::kSwapDone);
    const QString listPath = dataStage + u'/' + QLatin1String(workfolder::kSwapList);
    const bool isDone = Status(done).has_value();
    const std::optional<QByteArray> text =
        workfolder::ReadOwnFile(isDone ? done : listPath, owner, kMaxListSize);
    if (!text) {
        // Nothing ran that a list does not name.
        settled.settled = !isDone && !Status(listPath);
        return settled;
    }
    const QList<QByteArray> lines = text->split('\n');
    if (lines.value(0) != kListHead)
        return settled;
    QString pictureStage = PictureStageOf(*text);
    // The pictures stage counts only as the program's own restore stage
    // whose maker has ended.
    if (!pictureStage.isEmpty() &&
        (!workfolder::IsRecordedWorkFolder(pictureStage, QLatin1String(workfolder::kRestore), owner) ||
         workfolder::MakerIsRunning(pictureStage, owner)))
        pictureStage.clear();
    settled.pictureStage = pictureStage;
    if (isDone) {
        if (!pictureStage.isEmpty())
            QFile::remove(pictureStage + u'/' + QLatin1String(workfolder::kSwapPart));
        settled.settled = settled.done = true;
        return settled;
    }

    std::optional<CRestoreSwap> swap = CRestoreSwap::FromList(dataStage, pictureStage, *text);
    // All or nothing: a stage that cannot be undone whole stays as it is.
    settled.settled = swap && swap->Undoable() && swap->Undo();
    return settled;
}

} // namespace restoreswap
