#include "data/import/importsource.h"

#include "data/file/collectionrebuild.h"
#include "data/session/guarded.h"
#include "data/statements/scopedtransaction.h"
#include "data/statements/services_db.h"
#include "data/work/writeworker.h"
#include "platform/core/companions.h"
#include "platform/core/regularfile.h"
#include "platform/core/shownname.h"
#include "platform/core/workfolder.h"
#include "platform/dao/daoconnection.h"
#include "platform/dao/daoconst.h"
#include "platform/dao/daocopy.h"
#include "platform/dao/daodatabase.h"
#include "platform/dao/daoexception.h"
#include "platform/dao/daoinfo.h"
#include "platform/dao/daorecordset.h"
#include "platform/dao/daoschema.h"
#include "platform/dao/daotabledef.h"
#include "platform/dao/daoworkspace.h"
#include "platform/jetsql/jetsql.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>
#include <cerrno>
#include <cstring>
#include <exception>
#include <iterator>
#include <limits>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace import {

namespace {

const QSet<QString>& ProgramTables()
{
    static const QSet<QString> names{
        QStringLiteral("Bullion"),
        QStringLiteral("LabelInfo"),
        QStringLiteral("Customers"),
        QStringLiteral("Dealers"),
        QStringLiteral("Attachments"),
        QStringLiteral("NotebookItems"),
        QStringLiteral("CollectionTemplate"),
        QStringLiteral("Collections"),
        QStringLiteral("GradingServices"),
        QStringLiteral("Locations"),
        QStringLiteral("Sets"),
        QStringLiteral("ValueTemplate"),
        QStringLiteral("NotePictures"),
        QStringLiteral("Varieties"),
        QStringLiteral("TypesToExpand"),
        QStringLiteral("Types"),
        QStringLiteral("NationalData"),
        QStringLiteral("ValueTables"),
        QStringLiteral("My Collection"),
    };
    return names;
}

} // namespace

bool IsProgramTable(const QString& name)
{
    return ProgramTables().contains(name) || name.contains(QLatin1String("MDVal~")) ||
           name.contains(QLatin1String("MD~")) || name.contains(QLatin1String("RTbl"));
}

bool IsValueTableName(const QString& name)
{
    return collectionrebuild::IsPriceTableName(name);
}

bool IsAcceptableLegacyName(const QString& name)
{
    return collectionrebuild::IsOlderCollectionName(name);
}

QStringList ColumnsOf(CDaoDatabase& db, const QString& table)
{
    QStringList columns;
    CDaoTableDef def(&db);
    def.Open(table);
    const int count = def.GetFieldCount();
    for (int i = 0; i < count; ++i) {
        CDaoFieldInfo info;
        def.GetFieldInfo(i, info);
        columns << info.m_strName;
    }
    def.Close();
    return columns;
}

namespace {

QString Native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

[[noreturn]] void Refuse(const QString& text)
{
    throw ImportRefused(text.toStdString());
}

// Why a folder takes no new file: the system's words for it.
QString FolderFault(const QString& folder)
{
    const QByteArray name = QFile::encodeName(folder);
    if (::access(name.constData(), W_OK | X_OK) != 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    struct statvfs fs
    {
    };
    if (::statvfs(name.constData(), &fs) == 0 && fs.f_bavail == 0)
        return QString::fromLocal8Bit(std::strerror(ENOSPC));
    return QStringLiteral("a folder could not be made in it");
}

// What a file (where a link leads) was when it was looked at: a change
// while it is copied shows.
struct FileMark
{
    bool exists = false;
    qint64 size = 0;
    qint64 changed = 0; // nanoseconds
    quint64 inode = 0;
    bool operator==(const FileMark&) const = default;
};

FileMark MarkOf(const QString& path)
{
    struct stat st
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return {true, qint64(st.st_size), qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
            quint64(st.st_ino)};
}

// Copies the plain file from into the new file to, in the import's folder,
// keeping its holes; a file that cannot be read and a folder that cannot
// take the copy are each named with the cause, the partial copy removed.
void CopyInto(const QString& from, const QString& to, const QString& shown, dao::CopyWatch& watch)
{
    const dao::CopyFailure failure = dao::CopyKeepingHoles(from, to, &watch);
    if (failure.side == dao::CopyFailure::Side::Reading)
        Refuse(QStringLiteral("%1 cannot be read: %2, so nothing was imported.")
                   .arg(Native(from), failure.cause));
    if (failure)
        Refuse(QStringLiteral("The copy of %1 could not be written into the temporary folder %2: %3, so "
                              "nothing was imported.")
                   .arg(Native(shown), Native(QFileInfo(to).absolutePath()), failure.cause));
}

// The user's file (where a link leads) copied into copy with the companions
// SQLite reads it with: its -wal, where rows not yet in the file are kept,
// and the journal of a write a killed run left unfinished, which rolls the
// copy back before it is read. The import sees the rows SQLite sees in the
// file, and nothing is ever written beside it. A companion that cannot be
// read, or a file that changes while it is copied, refuses the file.
void CopyWithCompanions(const QString& path, const QString& copy, dao::CopyWatch& watch)
{
    const QString file = companions::FileOf(path);
    const char* const taken[] = {companions::kJournal, companions::kLog};
    FileMark before[std::size(taken)];
    const FileMark fileBefore = MarkOf(file);
    for (size_t i = 0; i < std::size(taken); ++i)
        before[i] = MarkOf(file + QLatin1String(taken[i]));
    watch.Begin(dao::CopyWatch::Stage::Copying, 0);
    CopyInto(file, copy, path, watch);
    for (size_t i = 0; i < std::size(taken); ++i) {
        if (!before[i].exists)
            continue;
        const QString companion = file + QLatin1String(taken[i]);
        QString why;
        if (!regularfile::IsPlainFile(companion, &why))
            Refuse(QStringLiteral("%1 cannot be imported: %2, %3, cannot be read (%4), so nothing was "
                                  "imported.")
                       .arg(Native(path), companions::Described(taken[i]), Native(companion), why));
        CopyInto(companion, copy + QLatin1String(taken[i]), path, watch);
    }
    bool changed = MarkOf(file) != fileBefore;
    for (size_t i = 0; i < std::size(taken); ++i)
        changed = changed || MarkOf(file + QLatin1String(taken[i])) != before[i];
    if (changed)
        Refuse(
            QStringLiteral("%1 changed while it was read: another program is writing it. Close that program "
                           "and import again; nothing was imported.")
                .arg(Native(path)));
}

// Every table's columns of a file of the program's schema, in one read.
QHash<QString, QStringList> ColumnsOfAll(CDaoDatabase& db)
{
    QHash<QString, QStringList> columns;
    dao::Statement st = db.checkedConnection().Prepare(
        QStringLiteral(
            "SELECT m.name, c.name FROM main.sqlite_master AS m, pragma_table_info(m.name, 'main') "
            "AS c WHERE m.type = 'table' ORDER BY m.name, c.cid"),
        dao::Access::Maintenance, jet::StatementKind::Select);
    while (st.Step())
        columns[st.Text(0).toLower()] << st.Text(1);
    return columns;
}

// The copy of path settled (dao::Connection::SettleCopy); a companion the
// copy comes out of damaged is another file's as far as can be told.
void Settle(const QString& path, const QString& copy, dao::CopyWatch* watch = nullptr)
{
    if (const char* companion = dao::Connection::SettleCopy(copy, watch))
        Refuse(QStringLiteral("%1 cannot be imported: with %2 beside it, %3, the file does not pass "
                              "SQLite's check of its pages. It may be left by another collection file "
                              "copied there by hand; nothing was imported.")
                   .arg(Native(path), companions::Described(companion),
                        Native(companions::Of(path, companion))));
}

} // namespace

void CopyStandalone(const QString& path, const QString& to)
{
    dao::CopyWatch watch;
    CopyWithCompanions(path, to, watch);
    Settle(path, to);
    if (companions::AnyOf(to))
        Refuse(QStringLiteral("The copy of %1 could not be made to hold its rows alone.").arg(Native(path)));
}

void RemoveWithCompanions(const QString& path)
{
    QFile::remove(path);
    for (const char* beside : companions::kAll)
        QFile::remove(path + QLatin1String(beside));
}

namespace {

// What the window shows of the read: the stage (the copy and the rebuild
// with their percent), and the read as a whole in thousandths (the copy a
// fifth, the check of its pages the next, the rebuild the rest).
QString ReadingStatus(const dao::CopyWatch& watch, int* permille)
{
    const int stage = watch.Permille();
    const QString percent = QLocale().toString(stage / 10) + u'%';
    switch (watch.CurrentStage()) {
    case dao::CopyWatch::Stage::Copying:
        *permille = stage / 5;
        return QStringLiteral("Copying the file: %1").arg(percent);
    case dao::CopyWatch::Stage::Checking:
        *permille = 200 + stage / 5;
        return QStringLiteral("Checking the pages of the copy");
    case dao::CopyWatch::Stage::Rebuilding:
        break;
    }
    *permille = 400 + stage * 3 / 5;
    return QStringLiteral("Reading the rows of the file: %1").arg(percent);
}

} // namespace

ImportSource::ImportSource(const QString& path, const QString& password, IImportProgress* progress)
    : m_path(path), m_workspace(std::make_unique<CDaoWorkspace>())
{
    if (!progress) {
        Read(password, nullptr);
        return;
    }
    // The copy, its checks and its rebuild take seconds on a large file:
    // they run on a thread of their own while this one turns (the window's
    // events, where the import runs on the window's thread). A cancel stops
    // the copy between two blocks and the statements of the check and the
    // rebuild where they run; the import's folder goes with what it holds.
    dao::CopyWatch watch;
    const auto turn = [&] {
        // A stop given as a statement began is lost to it: given again.
        if (watch.Stopped())
            watch.Stop();
        int permille = 0;
        const QString status = ReadingStatus(watch, &permille);
        progress->Reading(status, permille);
        return progress->Turn();
    };
    const writeworker::Outcome outcome =
        writeworker::RunTurning([&] { Read(password, &watch); }, turn, [&watch] { watch.Stop(); });
    if (outcome.cancelled) {
        // The stopped statement's error is the user's cancel.
        if (outcome.failure)
            RunReported(DaoReport::Quiet, [&] { std::rethrow_exception(outcome.failure); });
        throw ImportCancelled();
    }
    if (outcome.failure)
        std::rethrow_exception(outcome.failure);
}

void ImportSource::Read(const QString& password, dao::CopyWatch* watch)
{
    dao::CopyWatch unwatched;
    if (!QFileInfo(m_path).isFile())
        dao::ThrowDaoError(3024, QStringList{m_path});
    const QString temporary = QDir::tempPath();
    m_copyDir = std::make_unique<CWorkFolder>(temporary, QStringLiteral("marrowdale-import"));
    if (!m_copyDir->isValid())
        Refuse(
            QStringLiteral("The import could not make its folder in the temporary folder %1: %2, so nothing "
                           "was imported.")
                .arg(Native(temporary), FolderFault(temporary)));
    // The layer may bring an older file's storage up to date when it attaches
    // it; that happens to the copy only.
    m_copy = m_copyDir->filePath(QStringLiteral("IMPORT.MDB"));
    CopyWithCompanions(m_path, m_copy, watch ? *watch : unwatched);
    // A read-only open refuses a file with a hot journal: the copy takes
    // its companions in first.
    Settle(m_path, m_copy, watch);
    // A workspace of its own: the open file's transaction never reaches it.
    m_workspace->Open();
    m_db = std::make_unique<CDaoDatabase>(m_workspace.get());
    m_db->Open(m_copy, false, true, QStringLiteral(";PWD=") + password);
    RefuseForeignObjects(*m_db, m_path);
    // The tables the file holds: the rebuilt file has every table of the
    // schema, and only these are read from it.
    QSet<QString> held;
    for (const QString& table : dao::TableNames(m_db->checkedConnection()))
        held.insert(table.toLower());
    const qint64 pages = m_db->checkedConnection().QueryInt(QStringLiteral("PRAGMA main.page_count"));
    m_db->Close();
    // Only the rows of the file are taken, into a file of the program's own
    // schema; that file is the one read from here on.
    const QString rebuilt = m_copyDir->filePath(QStringLiteral("REBUILT.MDB"));
    dao::RebuildRules rules = collectionrebuild::Rules(QString());
    if (watch) {
        watch->ThrowIfStopped();
        watch->Begin(dao::CopyWatch::Stage::Rebuilding, pages);
        rules.turn = [watch](qint64 pagesRead) {
            watch->Reach(pagesRead);
            return !watch->Stopped();
        };
    }
    try {
        const dao::RebuildReport report = dao::RebuildFile(m_copy, rebuilt, rules);
        for (const QString& table : report.tablesLeftOut) {
            if (!IsProgramTable(table))
                m_tablesLeftOut << table;
        }
        m_columnsLeftOut = report.columnsLeftOut;
    } catch (const dao::RebuildRefused& e) {
        Refuse(QStringLiteral("%1 cannot be imported: %2, so nothing was imported.")
                   .arg(Native(m_path), collectionrebuild::FaultText(e.fault())));
    }
    RemoveWithCompanions(m_copy);
    m_copy = rebuilt;
    m_db->Open(m_copy, false, true, QString());
    const QHash<QString, QStringList> columns = ColumnsOfAll(*m_db);
    for (const QString& table : dao::TableNames(m_db->checkedConnection())) {
        if ((dao::TableAttributes(table) & dbSystemObject) || !held.contains(table.toLower()))
            continue;
        m_tables << table;
        m_columns.insert(table, columns.value(table.toLower()));
    }
}

ImportSource::~ImportSource()
{
    Detach();
    try {
        m_db->Close();
    } catch (CDaoException* e) {
        // Closing a read-only file loses nothing.
        e->Delete();
    }
}

void ImportSource::Attach(CDaoDatabase& target)
{
    // The copy was checked (header, integrity, password) when it was opened.
    target.checkedConnection().Attach(m_copy, QString::fromLatin1(kAlias), false);
    m_attachedTo = &target;
}

void ImportSource::Detach()
{
    if (!m_attachedTo)
        return;
    if (m_attachedTo->IsOpen())
        m_attachedTo->checkedConnection().Detach(QString::fromLatin1(kAlias));
    m_attachedTo = nullptr;
}

QString ImportSource::Qualified(const QString& table) const
{
    if (!Has(table))
        throw ImportRefused(
            QStringLiteral("The other file has no table %1.").arg(shownname::Quoted(table)).toStdString());
    return QStringLiteral("[%1].").arg(QLatin1String(kAlias)) + jet::quoteName(table);
}

QString NameList(const QStringList& columns, const QString& prefix)
{
    QStringList quoted;
    for (const QString& c : columns)
        quoted << prefix + jet::quoteName(c);
    return quoted.join(QLatin1String(", "));
}

bool ContainsColumn(const QStringList& columns, const QString& name)
{
    return columns.contains(name, Qt::CaseInsensitive);
}

QStringList CommonColumns(const QStringList& local, const QStringList& other, const QStringList& except)
{
    QStringList common;
    for (const QString& c : local) {
        if (ContainsColumn(other, c) && !ContainsColumn(except, c))
            common << c;
    }
    return common;
}

void InImportTransaction(CDaoDatabase& db, ImportSource& source, const std::function<void()>& body)
{
    source.Attach(db);
    try {
        services::InTransaction(db, body);
    } catch (...) {
        source.Detach();
        throw;
    }
    // The other file can only be detached once the transaction is over.
    source.Detach();
}

namespace {

[[noreturn]] void ThrowPastLargest(const QString& table)
{
    throw ImportRefused(QStringLiteral("The import would need new ids in %1 past the largest id there can be "
                                       "(%2); nothing was imported.")
                            .arg(shownname::Quoted(table))
                            .arg(std::numeric_limits<qint32>::max())
                            .toStdString());
}

} // namespace

qint32 NextId(qint32& last, const QString& table)
{
    if (last == std::numeric_limits<qint32>::max())
        ThrowPastLargest(table);
    return ++last;
}

void RefuseIdsPastLargest(CDaoDatabase& db, const QString& table, const QString& key)
{
    if (QueryNumber(db,
                    QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 > ?")
                        .arg(jet::quoteName(table), jet::quoteName(key)),
                    {std::numeric_limits<qint32>::max()}) > 0)
        ThrowPastLargest(table);
}

void RefuseAddedId(CDaoDatabase& db, const QString& table, const QString& key, qint32 id)
{
    if (id <= 0 || QueryNumber(db,
                               QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 > ?")
                                   .arg(jet::quoteName(table), jet::quoteName(key)),
                               {id}) > 0)
        ThrowPastLargest(table);
}

} // namespace import
