#include "platform/dao/daorebuild.h"

#include "platform/core/companions.h"
#include "platform/dao/daoconnection.h"
#include "platform/dao/daoexception.h"
#include "platform/dao/daopassword.h"
#include "platform/dao/daorebuildchecks.h"
#include "platform/dao/daoschema.h"
#include "platform/dao/daostorage.h"
#include "platform/jetsql/jetsql.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <sqlite3.h>
#include <string_view>
#include <vector>

namespace dao {

RebuildRefused::RebuildRefused(const RebuildFault& fault)
    : std::runtime_error("The file holds a value its table cannot take."), m_fault(fault)
{
}

namespace {

using namespace rebuildchecks;

struct SourceColumns
{
    QStringList names;
    QHash<QString, QString> byLower;
};

// The other file's columns of a table, one statement kept for every table.
class SourceReader
{
public:
    explicit SourceReader(Connection& c)
        : m_columns(Prepare(c, QStringLiteral("SELECT name, hidden FROM pragma_table_xinfo(?1, ?2)")))
    {
    }
    SourceColumns ColumnsOf(const QString& table)
    {
        SourceColumns columns;
        m_columns.Reset();
        m_columns.BindText(1, table);
        m_columns.BindText(2, QLatin1String(kSource));
        while (m_columns.Step()) {
            if (m_columns.Int(1) != 0)
                continue; // generated or hidden: no data of the file's own
            columns.names << m_columns.Text(0);
            columns.byLower.insert(m_columns.Text(0).toLower(), m_columns.Text(0));
        }
        m_columns.Reset();
        return columns;
    }

private:
    Statement m_columns;
};

QList<Target> ColumnsOfTarget(Connection& c, const QString& table)
{
    QList<Target> columns;
    Statement st = Prepare(
        c,
        QStringLiteral("SELECT name, type, \"notnull\", dflt_value, pk FROM pragma_table_xinfo(?1, 'main')"));
    st.BindText(1, table);
    while (st.Step()) {
        Target t;
        t.name = st.Text(0);
        Classify(t, st.Text(1), st.Int(4) != 0);
        if (st.Int(2) != 0) {
            t.required = true;
            t.fallback = st.Text(3);
        }
        columns << t;
    }
    return columns;
}

// The new file could not be written: the file and the cause are named
// (the system's words for its error, or a full disk for SQLite's).
[[noreturn]] void ThrowWriteFault(const QString& target, int systemError, int code)
{
    const QString file = QDir::toNativeSeparators(target);
    if (code == 3026)
        ThrowDaoError(
            code, QStringLiteral("There is not enough space on the disk for the new file %1: %2.")
                      .arg(file, QString::fromLocal8Bit(std::strerror(systemError ? systemError : ENOSPC))));
    ThrowDaoError(code,
                  QStringLiteral("The new file %1 could not be written: %2.")
                      .arg(file, systemError
                                     ? QString::fromLocal8Bit(std::strerror(systemError))
                                     : QStringLiteral("the folder %1 cannot be written into")
                                           .arg(QDir::toNativeSeparators(QFileInfo(target).absolutePath()))));
}

// The new file, made from the schema alone: tables, indexes, the storage
// version and the password verifier.
void MakeFile(const QString& target, const RebuildRules& rules)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(target).constData(), &db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        const int error = db ? sqlite3_system_errno(db) : 0;
        sqlite3_close_v2(db);
        ThrowWriteFault(target, error, 3044);
    }
    jet::registerFunctions(db);
    bool ok = sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK &&
              sqlite3_exec(db, rules.schema.script.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    for (const QString& statement : rules.schema.jetStatements) {
        try {
            const QByteArray sql = jet::translate(statement).sql.toUtf8();
            ok = ok && sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
        } catch (const std::exception&) {
            ok = false;
        }
    }
    const QByteArray storage = "PRAGMA user_version = " + QByteArray::number(kStorageVersion);
    ok = ok && sqlite3_exec(db, storage.constData(), nullptr, nullptr, nullptr) == SQLITE_OK &&
         SetPasswordVerifier(db, rules.password) &&
         sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    const QString error = QString::fromUtf8(sqlite3_errmsg(db));
    const int code = sqlite3_errcode(db);
    const int systemError = sqlite3_system_errno(db);
    sqlite3_close_v2(db);
    if (!ok && (code == SQLITE_FULL || code == SQLITE_IOERR || code == SQLITE_CANTOPEN))
        ThrowWriteFault(target, systemError, code == SQLITE_FULL ? 3026 : 3051);
    if (!ok)
        ThrowDaoError(3051, error);
}

// An index of a table of the new file.
struct IndexShape
{
    QString name;
    bool unique = false;
    QStringList keys; // quoted columns, " DESC" where they sort down
    QString sql;      // as the schema made it; empty for one made here
    // Made once the rows are in: sorting them in one go is cheaper than
    // keeping the index in order row by row. Unique indexes stay during the
    // copy, so that a value met twice stops it where it can be named.
    bool later = false;
};

// A table of the new file as the copy needs it, read once.
struct MadeTable
{
    QString name;
    QString sql;
    QList<Target> columns;
    QList<IndexShape> indexes; // in the order they were made
    bool filled = false;
};

QList<IndexShape> IndexesOf(Connection& c, const QString& table)
{
    QList<IndexShape> indexes;
    Statement list = Prepare(c, QStringLiteral("SELECT name, \"unique\" FROM pragma_index_list(?1, 'main') "
                                               "WHERE origin = 'c' ORDER BY seq DESC"));
    list.BindText(1, table);
    while (list.Step())
        indexes.append({list.Text(0), list.Int(1) != 0, {}, QString(), list.Int(1) == 0});
    Statement info = Prepare(c, QStringLiteral("SELECT name, \"desc\" FROM pragma_index_xinfo(?1, 'main') "
                                               "WHERE key <> 0 ORDER BY seqno"));
    for (IndexShape& index : indexes) {
        info.Reset();
        info.BindText(1, index.name);
        while (info.Step())
            index.keys << Ident(info.Text(0)) + (info.Int(1) ? QStringLiteral(" DESC") : QString());
    }
    return indexes;
}

QString CreateIndexSql(const QString& table, const IndexShape& index)
{
    if (!index.sql.isEmpty())
        return index.sql;
    return QStringLiteral("CREATE %1INDEX main.%2 ON %3 (%4)")
        .arg(index.unique ? QStringLiteral("UNIQUE ") : QString(), Ident(index.name), Ident(table),
             index.keys.join(QLatin1String(", ")));
}

// The tables the schema made, by lower-case name.
QHash<QString, MadeTable> TablesOf(Connection& c)
{
    QHash<QString, MadeTable> tables;
    {
        Statement st =
            Prepare(c, QStringLiteral("SELECT name, sql FROM main.sqlite_master WHERE type = 'table'"));
        while (st.Step())
            tables.insert(st.Text(0).toLower(), {st.Text(0), st.Text(1), {}, {}, false});
    }
    QHash<QString, QString> indexSql;
    {
        Statement st = Prepare(
            c, QStringLiteral(
                   "SELECT name, sql FROM main.sqlite_master WHERE type = 'index' AND sql IS NOT NULL"));
        while (st.Step())
            indexSql.insert(st.Text(0), st.Text(1));
    }
    for (MadeTable& table : tables) {
        table.columns = ColumnsOfTarget(c, table.name);
        table.indexes = IndexesOf(c, table.name);
        for (IndexShape& index : table.indexes)
            index.sql = indexSql.value(index.name);
    }
    return tables;
}

// A table of the other file made in the shape of a table of the schema:
// its columns as declared there, its indexes renamed after it (those made
// once the rows are in are not made yet).
MadeTable MakeShaped(Connection& c, const QString& name, const MadeTable& shape)
{
    const qsizetype open = shape.sql.indexOf(u'(');
    c.Exec(QStringLiteral("CREATE TABLE main.%1 %2").arg(Ident(name), shape.sql.mid(open)));
    MadeTable made{name, QString(), shape.columns, {}, false};
    for (IndexShape index : shape.indexes) {
        QString suffix = index.name;
        if (suffix.startsWith(shape.name + u'.', Qt::CaseInsensitive))
            suffix = suffix.mid(shape.name.size() + 1);
        index.name = name + u'.' + suffix;
        index.sql.clear();
        if (!index.later)
            c.Exec(CreateIndexSql(name, index));
        made.indexes << index;
    }
    return made;
}

// After a value past the connection's limit stopped the copy: the first
// row of the other file that holds one (or whose values together are past
// it), and its column.
void RefuseTooLarge(Connection& c, const QString& table, const QString& shownTable,
                    const QList<Target>& copied, qint64 largest)
{
    RebuildFault f;
    f.kind = RebuildFault::Kind::TooLarge;
    f.table = shownTable;
    f.bytes = largest;
    QStringList sizes;
    for (const Target& t : copied)
        sizes << QStringLiteral("coalesce(length(CAST(s.%1 AS BLOB)), 0)").arg(Ident(t.source));
    // Each value is read alone: one past the limit fails the step of its row.
    Statement each = Prepare(c, QStringLiteral("SELECT %1 FROM %2 AS s NOT INDEXED")
                                    .arg(sizes.join(QLatin1String(", ")), SourceTable(table)));
    for (qint64 row = 1;; ++row) {
        bool more = false;
        if (!each.TryStep(&more)) {
            f.row = row;
            break;
        }
        if (!more)
            return;
        // The record of a row holds its values and a few bytes for each.
        qint64 total = 0;
        int widest = 0;
        for (int i = 0; i < copied.size(); ++i) {
            total += each.Int64(i) + 9;
            if (each.Int64(i) > each.Int64(widest))
                widest = i;
        }
        if (total > largest) {
            f.row = row;
            f.column = copied[widest].name;
            f.wholeRow = true;
            throw RebuildRefused(f);
        }
    }
    for (const Target& t : copied) {
        Statement one =
            Prepare(c, QStringLiteral("SELECT length(CAST(s.%1 AS BLOB)) FROM %2 AS s NOT INDEXED LIMIT 1 "
                                      "OFFSET ?1")
                           .arg(Ident(t.source), SourceTable(table)));
        one.BindInt64(1, f.row - 1);
        if (!one.TryStep()) {
            f.column = t.name;
            throw RebuildRefused(f);
        }
    }
}

qint64 CopyTable(Connection& c, const QString& table, const SourceColumns& source, MadeTable& into,
                 const RebuildRules& rules, RowRules& rowRules, RebuildReport& report)
{
    QList<Target> copied;
    QSet<QString> used;
    for (Target t : std::as_const(into.columns)) {
        t.source = source.byLower.value(t.name.toLower());
        for (const RebuildRules::Alias& alias : rules.aliases) {
            if (!t.source.isEmpty())
                break;
            if (alias.table.compare(into.name, Qt::CaseInsensitive) == 0 &&
                alias.column.compare(t.name, Qt::CaseInsensitive) == 0)
                t.source = source.byLower.value(alias.older.toLower());
        }
        if (t.source.isEmpty()) {
            if (t.required && t.fallback.isEmpty() && t.check != Target::Check::Key) {
                RebuildFault f;
                f.kind = RebuildFault::Kind::NoColumn;
                f.table = into.name;
                f.column = t.name;
                throw RebuildRefused(f);
            }
            continue; // the program's default
        }
        if (rules.isKey && t.check == Target::Check::Whole && rules.isKey(t.name))
            t.check = Target::Check::Key;
        used.insert(t.source.toLower());
        copied << t;
    }
    for (const QString& name : source.names) {
        if (!used.contains(name.toLower()))
            report.columnsLeftOut << into.name + u'.' + name;
    }
    if (copied.isEmpty())
        return 0;
    const Checks checks = ChecksOf(copied);

    QStringList names;
    QStringList values;
    for (const Target& t : std::as_const(copied)) {
        names << Ident(t.name);
        const QString s = QStringLiteral("s.") + Ident(t.source);
        values << (t.required && !t.fallback.isEmpty() ? QStringLiteral("coalesce(%1, %2)").arg(s, t.fallback)
                                                       : s);
    }
    // A table the schema made has its later indexes already: they go until
    // the rows are in.
    QStringList later;
    for (const IndexShape& index : std::as_const(into.indexes)) {
        if (!index.later)
            continue;
        if (!into.filled)
            c.Exec(QStringLiteral("DROP INDEX IF EXISTS main.%1").arg(Ident(index.name)));
        later << CreateIndexSql(into.name, index);
    }
    into.filled = true;
    // The values are checked as they are copied, in one read of the rows: a
    // row with a value that does not fit stays behind, and the count tells.
    rowRules = RowRules();
    QString filter = checks.AnyBad();
    if (!checks.columns.isEmpty() && checks.columns.size() <= kMostArguments) {
        QStringList arguments;
        for (const Target* t : checks.columns) {
            const bool typeOnly = NeedsOnlyType(*t);
            rowRules.columns.push_back(t);
            rowRules.typeOnly.push_back(typeOnly);
            const QString value = QStringLiteral("s.") + Ident(t->source);
            arguments << (typeOnly ? QStringLiteral("typeof(%1)").arg(value) : value);
        }
        filter = QStringLiteral("md_rebuild_bad(%1) <> 0").arg(arguments.join(QLatin1String(", ")));
    }
    Statement insert = Prepare(
        c, QStringLiteral("INSERT INTO main.%1 (%2) SELECT %3 FROM %4 AS s NOT INDEXED WHERE NOT (%5)")
               .arg(Ident(into.name), names.join(QLatin1String(", ")), values.join(QLatin1String(", ")),
                    SourceTable(table), filter));
    qint64 rows = 0;
    try {
        insert.Run(into.name);
        rows = insert.Changes();
        Statement count = Prepare(c, QStringLiteral("SELECT count(*) FROM %1").arg(SourceTable(table)));
        if (count.Step() && count.Int64(0) != rows) {
            RefuseFirstBadValue(c, table, into.name, checks);
            ThrowDaoError(3051, QStringLiteral("The rows of %1 could not all be read.").arg(Ident(table)));
        }
        for (const QString& index : std::as_const(later))
            c.Exec(index);
    } catch (CDaoException* e) {
        const bool tooLarge =
            e->m_pErrorInfo && e->m_pErrorInfo->m_lErrorCode == 3163 && rules.largestValue > 0;
        // A key or unique value twice, or a value past the limit, is the
        // file's fault, said as such.
        try {
            if (tooLarge)
                RefuseTooLarge(c, table, into.name, copied, rules.largestValue);
            FindRepeated(c, table, into.name, copied);
        } catch (...) {
            e->Delete();
            throw;
        }
        throw;
    }
    return rows;
}

// The other file's AUTOINCREMENT counter of a table copied: the ids it
// handed out to rows since deleted are not handed out again (a note added
// then would take the pictures a purged one left). A counter that is no
// whole number, below the rows copied, or leaves no id a key may hold keeps
// the counter of the rows.
void KeepCounter(Connection& c, const QString& sourceTable, const QString& table)
{
    Statement has = Prepare(c, QStringLiteral("SELECT 1 FROM %1.sqlite_master WHERE type = 'table' AND "
                                              "name = 'sqlite_sequence'")
                                   .arg(QLatin1String(kSource)));
    if (!has.Step() || !IsAutoIncrementTable(c, table, QStringLiteral("main")))
        return;
    Statement read = Prepare(c, QStringLiteral("SELECT max(seq) FROM %1.sqlite_sequence WHERE name = ?1 AND "
                                               "typeof(seq) = 'integer'")
                                    .arg(QLatin1String(kSource)));
    read.BindText(1, sourceTable);
    if (!read.Step() || read.IsNull(0))
        return;
    const qint64 counter = read.Int64(0);
    if (counter <= 0 || counter >= kLargestKey)
        return;
    for (const char* sql : {"UPDATE main.sqlite_sequence SET seq = ?2 WHERE name = ?1 AND seq < ?2",
                            "INSERT INTO main.sqlite_sequence (name, seq) SELECT ?1, ?2 WHERE NOT EXISTS "
                            "(SELECT 1 FROM main.sqlite_sequence WHERE name = ?1)"}) {
        Statement write = Prepare(c, QString::fromLatin1(sql));
        write.BindText(1, table);
        write.BindInt64(2, counter);
        write.Run();
    }
}

void Fill(Connection& c, const RebuildRules& rules, RebuildReport& report)
{
    QHash<QString, MadeTable> made = TablesOf(c);
    QList<std::pair<QString, QString>> sources; // name, sql
    {
        Statement st =
            Prepare(c, QStringLiteral("SELECT name, sql FROM %1.sqlite_master WHERE type = 'table' "
                                      "ORDER BY rowid")
                           .arg(QLatin1String(kSource)));
        while (st.Step())
            sources.append({st.Text(0), st.Text(1)});
    }
    QSet<QString> notCopied;
    for (const QString& name : rules.notCopied)
        notCopied.insert(name.toLower());
    // The row filter of the copy, registered once; each table sets its rules.
    RowRules rowRules;
    if (sqlite3_create_function_v2(c.handle(), "md_rebuild_bad", -1,
                                   SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_DIRECTONLY, &rowRules,
                                   FirstBadColumn, nullptr, nullptr, nullptr) != SQLITE_OK)
        ThrowDaoError(3051, QStringLiteral("The copy's check could not be set up."));
    SourceReader reader(c);
    for (const auto& [name, sql] : std::as_const(sources)) {
        const QString lower = name.toLower();
        // The engine's own tables, and the password's, which the new file
        // has for the password it was given.
        if (lower.startsWith(QLatin1String("sqlite_")) || lower == QLatin1String("msyspassword") ||
            notCopied.contains(lower))
            continue;
        if (sql.simplified().startsWith(QLatin1String("CREATE VIRTUAL TABLE"), Qt::CaseInsensitive)) {
            report.tablesLeftOut << name;
            continue;
        }
        const SourceColumns columns = reader.ColumnsOf(name);
        auto into = made.find(lower);
        if (into == made.end()) {
            const QString shape = rules.shapeOf ? rules.shapeOf(name, columns.names) : QString();
            const auto shaped = made.constFind(shape.toLower());
            if (shape.isEmpty() || shaped == made.constEnd() || shaped->sql.isEmpty()) {
                if (!lower.startsWith(QLatin1String("msys")))
                    report.tablesLeftOut << name;
                continue;
            }
            into = made.insert(lower, MakeShaped(c, name, *shaped));
        }
        report.rows += CopyTable(c, name, columns, *into, rules, rowRules, report);
        KeepCounter(c, name, into->name);
    }
}

// While it lives, the statements of db call turn with the pages read
// (each a miss of SQLite's cache), and stop when it answers false.
class RebuildTurns
{
public:
    RebuildTurns(sqlite3* db, const std::function<bool(qint64)>& turn) : m_db(db), m_turn(turn)
    {
        if (m_turn)
            sqlite3_progress_handler(m_db, 4000, &RebuildTurns::Look, this);
    }
    ~RebuildTurns()
    {
        if (m_turn)
            sqlite3_progress_handler(m_db, 0, nullptr, nullptr);
    }
    RebuildTurns(const RebuildTurns&) = delete;
    RebuildTurns& operator=(const RebuildTurns&) = delete;

private:
    static int Look(void* self)
    {
        const auto* t = static_cast<RebuildTurns*>(self);
        int current = 0;
        int highest = 0;
        sqlite3_db_status(t->m_db, SQLITE_DBSTATUS_CACHE_MISS, &current, &highest, 0);
        return t->m_turn(current) ? 0 : 1;
    }

    sqlite3* m_db;
    const std::function<bool(qint64)>& m_turn;
};

} // namespace

RebuildReport RebuildFile(const QString& source, const QString& target, const RebuildRules& rules)
{
    if (QFileInfo::exists(target))
        ThrowDaoError(3204);
    RebuildReport report;
    try {
        MakeFile(target, rules);
        std::shared_ptr<Connection> c = Connection::Open(target, false, rules.password);
        // A new file that is removed when anything fails needs no journal,
        // and is no surer on disk than the file it is rebuilt from (the
        // caller's to sync); a larger cache keeps the indexes' sorting in
        // memory.
        c->Exec(QStringLiteral("PRAGMA main.journal_mode = OFF"));
        c->Exec(QStringLiteral("PRAGMA main.synchronous = OFF"));
        c->Exec(QStringLiteral("PRAGMA main.cache_size = -65536"));
        // A value past the limit is never read into memory: SQLite refuses
        // it from its size, before it reads it.
        if (rules.largestValue > 0)
            sqlite3_limit(c->handle(), SQLITE_LIMIT_LENGTH,
                          int(std::min<qint64>(rules.largestValue, std::numeric_limits<int>::max())));
        c->AttachForReading(source, QLatin1String(kSource));
        const RebuildTurns turns(c->handle(), rules.turn);
        c->BeginTrans();
        try {
            Fill(*c, rules, report);
            c->CommitTrans();
        } catch (CDaoException* e) {
            const bool full = e->m_pErrorInfo && e->m_pErrorInfo->m_lErrorCode == 3026;
            c->AbandonTransactions();
            c->Detach(QLatin1String(kSource));
            if (!full)
                throw;
            e->Delete();
            ThrowWriteFault(target, 0, 3026);
        } catch (...) {
            c->AbandonTransactions();
            c->Detach(QLatin1String(kSource));
            throw;
        }
        c->Detach(QLatin1String(kSource));
    } catch (...) {
        QFile::remove(target);
        QFile::remove(target + QLatin1String(companions::kJournal));
        throw;
    }
    return report;
}

} // namespace dao
