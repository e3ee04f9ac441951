/*
 * Hardens SQLite connections and judges whether a file's schema holds anything the program would
 * not have made. ApplyDefences turns on defensive mode and stops trusting the schema, and it also
 * disables triggers and views when the file may hold any. SchemaRewrite lifts defensive mode only
 * for its own lifetime. ForeignSchemaObject compares each table against a cached reference, built
 * by running the program's creation script in a memory database, and answers the first foreign
 * object in words, or an empty string. DropPlannerStatistics drops the file's sqlite_stat tables
 * in one transaction.
 */
#include "platform/dao/daodefences.h"

#include "platform/core/shownname.h"
#include "platform/dao/daocatalogue.h"
#include "platform/dao/daoconnection.h"
#include "platform/dao/daopassword.h"
#include "platform/dao/daosqliterows.h"
#include "platform/jetsql/jetsql.h"

#include <QFile>
#include <QHash>
#include <QList>
#include <QRegularExpression>
#include <QStringList>
#include <mutex>
#include <sqlite3.h>

namespace dao {
namespace {

// True also when the schema could not be read: switching off what the
// program never uses costs nothing.
bool MayHoldTriggersOrViews(sqlite3* db)
{
    sqlite3_stmt* st = nullptr;
    bool none = false;
    // none becomes true only when the query prepares and finds no row. A failed prepare or step
    // leaves it false, so the answer is true.
    if (sqlite3_prepare_v2(db, "SELECT 1 FROM main.sqlite_master WHERE type IN ('trigger', 'view') LIMIT 1",
                           -1, &st, nullptr) == SQLITE_OK)
        none = sqlite3_step(st) == SQLITE_DONE;
    // sqlite3_finalize accepts a null statement, so a failed prepare needs no separate path.
    sqlite3_finalize(st);
    return !none;
}

// What of a table the check looks at.
struct Index
{
    QString name;
    bool unique = false;
    bool partial = false;
    bool expression = false;
    QStringList columns; // lower case, in index order
};

struct TableShape
{
    QHash<QString, CatalogueColumn> columns; // by lower-case name
    QList<QStringList> uniques;              // the column lists of its unique indexes
};

Index IndexOf(const CatalogueIndex& x)
{
    Index index{x.name, x.unique, x.partial, false, {}};
    for (const CatalogueIndexKey& key : x.keys) {
        // Any key with a negative column id marks the index as one on an expression, not on table
        // columns.
        index.expression = index.expression || key.cid < 0;
        // Names are lower-cased so the compare with the reference ignores case. Order is kept,
        // because (a, b) and (b, a) are different lists.
        index.columns << key.column.toLower();
    }
    return index;
}

// The first word of a table definition that brings a constraint the
// program never writes: CHECK, REFERENCES (a foreign key) or CONFLICT (a
// conflict clause that turns a refused row into a silently dropped one).
// Quoted names, texts and comments are passed over.
QString ConstraintWord(const QString& sql)
{
    static const char* const kWords[] = {"CHECK", "REFERENCES", "CONFLICT"};
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = sql[i];
        // Quoted text runs to its closing mark, which is the same quote, or ] for [. For 'it''s',
        // the doubled quote is passed over, and the scan stops only at the last quote.
        if (c == u'\'' || c == u'"' || c == u'`' || c == u'[') {
            const QChar close = c == u'[' ? QChar(u']') : c;
            for (++i; i < n; ++i) {
                if (sql[i] == close) {
                    // A doubled quote stays inside the text.
                    if (close != u']' && i + 1 < n && sql[i + 1] == close) {
                        ++i;
                        continue;
                    }
                    break;
                }
            }
            // Steps past the closing mark. An unclosed quote ends the scan at the end of the text.
            ++i;
        } else if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            while (i < n && sql[i] != u'\n')
                ++i;
        } else if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            const qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
            // An unclosed block comment swallows the rest of the text.
            i = end < 0 ? n : end + 2;
        } else if (c.isLetter() || c == u'_') {
            const qsizetype start = i;
            // A word runs over letters, digits, _ and $. So check_date is one word, CHECK_DATE,
            // which does not match CHECK.
            while (i < n && (sql[i].isLetterOrNumber() || sql[i] == u'_' || sql[i] == u'$'))
                ++i;
            const QString word = sql.mid(start, i - start).toUpper();
            for (const char* w : kWords) {
                if (word == QLatin1String(w))
                    return word;
            }
        } else {
            ++i;
        }
    }
    return {};
}

QHash<QString, TableShape> Shapes(const Catalogue& catalogue)
{
    QHash<QString, TableShape> shapes;
    for (auto t = catalogue.tables.cbegin(); t != catalogue.tables.cend(); ++t) {
        // Tables are keyed by lower-case name, so the file's tables and the reference's meet
        // whatever their case.
        TableShape& shape = shapes[t.key().toLower()];
        for (const CatalogueColumn& column : t->columns)
            shape.columns.insert(column.name.toLower(), column);
        for (const CatalogueIndex& index : t->indexes) {
            if (index.unique)
                shape.uniques << IndexOf(index).columns;
        }
    }
    return shapes;
}

// The tables of a new file the program makes, with the layer's own
// password table; built once per schema.
QHash<QString, TableShape> Reference(const ProgramSchema& made)
{
    static std::mutex mutex;
    static ProgramSchema madeFrom;
    static QHash<QString, TableShape> shapes;
    const std::lock_guard<std::mutex> lock(mutex);
    // The cached shapes are reused while the script and the Jet statements match those they were
    // built from. An empty cache is rebuilt on every call, so a failed build is retried.
    if (!shapes.isEmpty() && madeFrom.script == made.script && madeFrom.jetStatements == made.jetStatements)
        return shapes;
    sqlite3* db = nullptr;
    // Clearing first means any failure, whether opening, the script, the password table or one Jet
    // statement, leaves no reference rather than a partial one.
    shapes.clear();
    if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        jet::registerFunctions(db);
        bool ok = sqlite3_exec(db, made.script.constData(), nullptr, nullptr, nullptr) == SQLITE_OK &&
                  SetPasswordVerifier(db, QString());
        for (const QString& statement : made.jetStatements) {
            try {
                // A statement that throws while being translated, or fails to run, spoils the
                // whole build.
                const QByteArray sql = jet::translate(statement).sql.toUtf8();
                ok = ok && sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
            } catch (const std::exception&) {
                ok = false;
            }
        }
        if (ok)
            shapes = Shapes(ReadCatalogue(db));
    }
    // The handle is closed even when the open failed, since one may still have been allocated;
    // closing a null handle does nothing.
    sqlite3_close_v2(db);
    madeFrom = made;
    return shapes;
}

QString Quoted(const QString& name)
{
    return shownname::Quoted(name);
}

QString Constraint(const QString& kind, const QString& table)
{
    return QStringLiteral("It holds a constraint (%1) on its table %2.").arg(kind, Quoted(table));
}

// The first thing of a table the program would not have made.
QString ForeignPartOfTable(const CatalogueObject& table, const CatalogueTable& parts,
                           const QHash<QString, TableShape>& reference)
{
    // The checks run from the table's SQL text to its columns and then to its indexes, and the
    // first hit is the answer.
    if (const QString word = ConstraintWord(table.sql); !word.isEmpty())
        return Constraint(word, table.name);
    if (parts.foreignKeys)
        return Constraint(QStringLiteral("REFERENCES"), table.name);
    // A price table ("MDVal~" and its number) is made in the shape of the
    // value template, and is held to it.
    static const QRegularExpression priceTable(QStringLiteral("^mdval~[0-9]+$"));
    // For example, MDVal~12 is held to valuetemplate's columns and unique indexes, while MDVal~ or
    // MDVal~1a keep their own names.
    const QString shapeName = priceTable.match(table.name.toLower()).hasMatch()
                                  ? QStringLiteral("valuetemplate")
                                  : table.name.toLower();
    const auto known = reference.constFind(shapeName);
    for (const CatalogueColumn& column : parts.columns) {
        if (column.generated)
            return QStringLiteral("It holds a generated column %1 in its table %2.")
                .arg(Quoted(column.name), Quoted(table.name));
        if (!column.notNull || column.key)
            continue;
        // A column the program knows is required only where the program
        // makes it so; one it does not know only with a value to fall back on.
        const bool allowed = known != reference.constEnd() && known->columns.contains(column.name.toLower())
                                 ? known->columns.value(column.name.toLower()).notNull
                                 : !column.dflt.isNull();
        // A NOT NULL column in a known table, where the reference has no column of that name and
        // the file gives no default, is reported. The same happens to any NOT NULL column in a
        // table the program does not make.
        if (!allowed)
            return QStringLiteral("It holds a constraint (NOT NULL) on the column %1 of its table %2.")
                .arg(Quoted(column.name), Quoted(table.name));
    }
    for (const CatalogueIndex& x : parts.indexes) {
        const Index index = IndexOf(x);
        // Partial and expression indexes are refused in any table. A unique index is refused only
        // in a known table, when its exact column list is not among the reference's.
        if (index.partial || index.expression)
            return QStringLiteral("It holds an index %1 the program does not make.").arg(Quoted(index.name));
        if (index.unique && known != reference.constEnd() && !known->uniques.contains(index.columns))
            return Constraint(QStringLiteral("UNIQUE"), table.name);
    }
    return {};
}

} // namespace

void ApplyDefences(sqlite3* db)
{
    // Defensive mode and an untrusted schema apply to each connection. Triggers and views are
    // turned off whenever the check cannot rule them out.
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    if (MayHoldTriggersOrViews(db)) {
        sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
        sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
    }
}

SchemaRewrite::SchemaRewrite(sqlite3* db) : m_db(db)
{
    // Defensive mode forbids writing the schema table, so it is lifted while this object lives.
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_DEFENSIVE, 0, nullptr);
}

SchemaRewrite::~SchemaRewrite()
{
    // Also when the rewrite failed halfway.
    sqlite3_exec(m_db, "PRAGMA writable_schema = OFF", nullptr, nullptr, nullptr);
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
}

QString ForeignSchemaObject(Connection& c, const ProgramSchema& made, const QString& schema)
{
    return ForeignSchemaObject(c.handle(), made, schema);
}

QString ForeignSchemaObject(sqlite3* db, const ProgramSchema& made, const QString& schema)
{
    return ForeignSchemaObject(ReadCatalogue(db, schema), made);
}

QString ForeignSchemaObject(const Catalogue& file, const ProgramSchema& made)
{
    // The reference is cached across calls, so scanning many files builds it once for the same
    // schema.
    const QHash<QString, TableShape> reference = Reference(made);
    // Objects are taken in catalogue order. A trigger or a view anywhere is foreign outright.
    for (const CatalogueObject& o : file.objects) {
        if (o.type == QLatin1String("trigger"))
            return QStringLiteral("It holds a trigger %1.").arg(Quoted(o.name));
        if (o.type == QLatin1String("view"))
            return QStringLiteral("It holds a view %1.").arg(Quoted(o.name));
        if (o.type != QLatin1String("table"))
            continue; // indexes are looked at with their tables
        if (IsVirtualTable(o))
            return QStringLiteral("It holds a virtual table %1.").arg(Quoted(o.name));
        if (o.name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive))
            continue; // the engine's own
        // A table whose parts the catalogue did not read is judged on its SQL text alone, with no
        // columns or indexes.
        static const CatalogueTable kUnread;
        const auto parts = file.tables.constFind(o.name);
        if (const QString part =
                ForeignPartOfTable(o, parts == file.tables.constEnd() ? kUnread : *parts, reference);
            !part.isEmpty())
            return part;
    }
    return {};
}

bool DropPlannerStatistics(const QString& path)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) !=
        SQLITE_OK) {
        sqlite3_close_v2(db);
        return false;
    }
    QStringList tables;
    // The escaped _ makes the pattern match a literal sqlite_stat prefix, as in sqlite_stat1 or
    // sqlite_stat4.
    EachRow(
        db,
        "SELECT name FROM main.sqlite_master WHERE type = 'table' AND name LIKE 'sqlite\\_stat%' ESCAPE '\\'",
        {}, [&](sqlite3_stmt* st) { tables << ColumnText(st, 0); });
    // With no statistics tables, nothing is done and the answer is true.
    bool ok = true;
    if (!tables.isEmpty()) {
        // All drops share one transaction, so after a failure and the rollback, none of them is
        // lost. Double quotes in a name are doubled so it stays one identifier.
        QByteArray sql = "BEGIN;";
        for (const QString& table : std::as_const(tables))
            sql += "DROP TABLE main.\"" + table.toUtf8().replace('"', "\"\"") + "\";";
        sql += "COMMIT;";
        ok = sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
        if (!ok)
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    sqlite3_close_v2(db);
    return ok;
}

} // namespace dao
