#include "platform/dao/daodefences.h"

#include "platform/core/shownname.h"
#include "platform/dao/daoconnection.h"
#include "platform/dao/daopassword.h"
#include "platform/dao/daosqliterows.h"
#include "platform/jetsql/jetsql.h"

#include <QFile>
#include <QHash>
#include <QList>
#include <QRegularExpression>
#include <QSet>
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
    if (sqlite3_prepare_v2(db, "SELECT 1 FROM main.sqlite_master WHERE type IN ('trigger', 'view') LIMIT 1",
                           -1, &st, nullptr) == SQLITE_OK)
        none = sqlite3_step(st) == SQLITE_DONE;
    sqlite3_finalize(st);
    return !none;
}

struct Object
{
    QString type;
    QString name;
    QString sql;
};

struct Column
{
    QString name;
    bool notNull = false;
    bool hasDefault = false;
    bool key = false;
    bool generated = false;
};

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
    QHash<QString, Column> columns; // by lower-case name
    QList<QStringList> uniques;     // the column lists of its unique indexes
};

QList<Object> Objects(sqlite3* db, const QString& schema)
{
    QList<Object> objects;
    const QByteArray sql = "SELECT type, name, sql FROM \"" + schema.toUtf8().replace('"', "\"\"") +
                           "\".sqlite_master ORDER BY rowid";
    EachRow(db, sql, {}, [&](sqlite3_stmt* st) {
        objects.append({ColumnText(st, 0), ColumnText(st, 1), ColumnText(st, 2)});
    });
    return objects;
}

QList<Column> Columns(sqlite3* db, const QString& schema, const QString& table)
{
    QList<Column> columns;
    EachRow(
        db, "SELECT name, \"notnull\", dflt_value IS NOT NULL, pk, hidden FROM pragma_table_xinfo(?1, ?2)",
        {table, schema}, [&](sqlite3_stmt* st) {
            columns.append({ColumnText(st, 0), sqlite3_column_int(st, 1) != 0, sqlite3_column_int(st, 2) != 0,
                            sqlite3_column_int(st, 3) != 0, sqlite3_column_int(st, 4) != 0});
        });
    return columns;
}

QList<Index> Indexes(sqlite3* db, const QString& schema, const QString& table)
{
    QList<Index> indexes;
    EachRow(db, "SELECT name, \"unique\", partial FROM pragma_index_list(?1, ?2)", {table, schema},
            [&](sqlite3_stmt* st) {
                Index index;
                index.name = ColumnText(st, 0);
                index.unique = sqlite3_column_int(st, 1) != 0;
                index.partial = sqlite3_column_int(st, 2) != 0;
                indexes.append(index);
            });
    for (Index& index : indexes) {
        EachRow(db, "SELECT cid, name FROM pragma_index_info(?1, ?2) ORDER BY seqno", {index.name, schema},
                [&](sqlite3_stmt* st) {
                    if (sqlite3_column_int(st, 0) < 0)
                        index.expression = true;
                    index.columns << ColumnText(st, 1).toLower();
                });
    }
    return indexes;
}

bool HasForeignKeys(sqlite3* db, const QString& schema, const QString& table)
{
    bool found = false;
    EachRow(db, "SELECT 1 FROM pragma_foreign_key_list(?1, ?2)", {table, schema},
            [&](sqlite3_stmt*) { found = true; });
    return found;
}

// The columns, indexes and foreign keys of every table of a schema, read in
// three statements rather than three for each table: a file of many tables
// is looked at in time that grows with its tables. Virtual tables are left
// out (their module may not be there); complete is false when a read
// failed, and the tables are then read one by one.
struct SchemaParts
{
    bool complete = false;
    QHash<QString, QList<Column>> columns; // by the table's name
    QHash<QString, QList<Index>> indexes;
    QSet<QString> withForeignKeys;
};

SchemaParts PartsOf(sqlite3* db, const QString& schema)
{
    SchemaParts parts;
    const QByteArray master = "\"" + schema.toUtf8().replace('"', "\"\"") + "\".sqlite_master AS m";
    const QByteArray tables = " WHERE m.type = 'table' AND m.rootpage <> 0";
    bool ok =
        EachRow(db,
                "SELECT m.name, c.name, c.\"notnull\", c.dflt_value IS NOT NULL, c.pk, c.hidden FROM " +
                    master + ", pragma_table_xinfo(m.name, ?1) AS c" + tables,
                {schema}, [&](sqlite3_stmt* st) {
                    parts.columns[ColumnText(st, 0)].append(
                        {ColumnText(st, 1), sqlite3_column_int(st, 2) != 0, sqlite3_column_int(st, 3) != 0,
                         sqlite3_column_int(st, 4) != 0, sqlite3_column_int(st, 5) != 0});
                });
    // Each index with its columns in order, one row a column.
    ok = ok && EachRow(db,
                       "SELECT m.name, x.name, x.\"unique\", x.partial, i.cid, i.name FROM " + master +
                           ", pragma_index_list(m.name, ?1) AS x, pragma_index_info(x.name, ?1) AS i" +
                           tables + " ORDER BY m.rowid, x.seq, i.seqno",
                       {schema}, [&](sqlite3_stmt* st) {
                           QList<Index>& list = parts.indexes[ColumnText(st, 0)];
                           const QString name = ColumnText(st, 1);
                           if (list.isEmpty() || list.last().name != name) {
                               Index index;
                               index.name = name;
                               index.unique = sqlite3_column_int(st, 2) != 0;
                               index.partial = sqlite3_column_int(st, 3) != 0;
                               list.append(index);
                           }
                           if (sqlite3_column_int(st, 4) < 0)
                               list.last().expression = true;
                           list.last().columns << ColumnText(st, 5).toLower();
                       });
    ok = ok && EachRow(db,
                       "SELECT DISTINCT m.name FROM " + master +
                           ", pragma_foreign_key_list(m.name, ?1) AS f" + tables,
                       {schema}, [&](sqlite3_stmt* st) { parts.withForeignKeys.insert(ColumnText(st, 0)); });
    parts.complete = ok;
    return parts;
}

bool IsVirtual(const QString& sql)
{
    return sql.simplified().startsWith(QLatin1String("CREATE VIRTUAL TABLE"), Qt::CaseInsensitive);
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
            ++i;
        } else if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            while (i < n && sql[i] != u'\n')
                ++i;
        } else if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            const qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 2;
        } else if (c.isLetter() || c == u'_') {
            const qsizetype start = i;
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

QHash<QString, TableShape> Shapes(sqlite3* db, const QString& schema)
{
    QHash<QString, TableShape> shapes;
    for (const Object& o : Objects(db, schema)) {
        if (o.type != QLatin1String("table") || IsVirtual(o.sql))
            continue;
        TableShape& shape = shapes[o.name.toLower()];
        for (const Column& column : Columns(db, schema, o.name))
            shape.columns.insert(column.name.toLower(), column);
        for (const Index& index : Indexes(db, schema, o.name)) {
            if (index.unique)
                shape.uniques << index.columns;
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
    if (!shapes.isEmpty() && madeFrom.script == made.script && madeFrom.jetStatements == made.jetStatements)
        return shapes;
    sqlite3* db = nullptr;
    shapes.clear();
    if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        jet::registerFunctions(db);
        bool ok = sqlite3_exec(db, made.script.constData(), nullptr, nullptr, nullptr) == SQLITE_OK &&
                  SetPasswordVerifier(db, QString());
        for (const QString& statement : made.jetStatements) {
            try {
                const QByteArray sql = jet::translate(statement).sql.toUtf8();
                ok = ok && sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
            } catch (const std::exception&) {
                ok = false;
            }
        }
        if (ok)
            shapes = Shapes(db, QStringLiteral("main"));
    }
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
QString ForeignPartOfTable(sqlite3* db, const QString& schema, const Object& table,
                           const QHash<QString, TableShape>& reference, const SchemaParts& parts)
{
    if (const QString word = ConstraintWord(table.sql); !word.isEmpty())
        return Constraint(word, table.name);
    if (parts.complete ? parts.withForeignKeys.contains(table.name) : HasForeignKeys(db, schema, table.name))
        return Constraint(QStringLiteral("REFERENCES"), table.name);
    // A price table ("MDVal~" and its number) is made in the shape of the
    // value template, and is held to it.
    static const QRegularExpression priceTable(QStringLiteral("^mdval~[0-9]+$"));
    const QString shapeName = priceTable.match(table.name.toLower()).hasMatch()
                                  ? QStringLiteral("valuetemplate")
                                  : table.name.toLower();
    const auto known = reference.constFind(shapeName);
    const QList<Column> columns =
        parts.complete ? parts.columns.value(table.name) : Columns(db, schema, table.name);
    for (const Column& column : columns) {
        if (column.generated)
            return QStringLiteral("It holds a generated column %1 in its table %2.")
                .arg(Quoted(column.name), Quoted(table.name));
        if (!column.notNull || column.key)
            continue;
        // A column the program knows is required only where the program
        // makes it so; one it does not know only with a value to fall back on.
        const bool allowed = known != reference.constEnd() && known->columns.contains(column.name.toLower())
                                 ? known->columns.value(column.name.toLower()).notNull
                                 : column.hasDefault;
        if (!allowed)
            return QStringLiteral("It holds a constraint (NOT NULL) on the column %1 of its table %2.")
                .arg(Quoted(column.name), Quoted(table.name));
    }
    const QList<Index> indexes =
        parts.complete ? parts.indexes.value(table.name) : Indexes(db, schema, table.name);
    for (const Index& index : indexes) {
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
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    if (MayHoldTriggersOrViews(db)) {
        sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
        sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
    }
}

SchemaRewrite::SchemaRewrite(sqlite3* db) : m_db(db)
{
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
    const QHash<QString, TableShape> reference = Reference(made);
    const QList<Object> objects = Objects(db, schema);
    // Triggers, views and virtual tables are refused before any table is
    // read further.
    SchemaParts parts;
    bool plain = true;
    for (const Object& o : objects)
        plain = plain && o.type != QLatin1String("trigger") && o.type != QLatin1String("view") &&
                !(o.type == QLatin1String("table") && IsVirtual(o.sql));
    if (plain)
        parts = PartsOf(db, schema);
    for (const Object& o : objects) {
        if (o.type == QLatin1String("trigger"))
            return QStringLiteral("It holds a trigger %1.").arg(Quoted(o.name));
        if (o.type == QLatin1String("view"))
            return QStringLiteral("It holds a view %1.").arg(Quoted(o.name));
        if (o.type != QLatin1String("table"))
            continue; // indexes are looked at with their tables
        if (IsVirtual(o.sql))
            return QStringLiteral("It holds a virtual table %1.").arg(Quoted(o.name));
        if (o.name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive))
            continue; // the engine's own
        if (const QString part = ForeignPartOfTable(db, schema, o, reference, parts); !part.isEmpty())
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
    EachRow(
        db,
        "SELECT name FROM main.sqlite_master WHERE type = 'table' AND name LIKE 'sqlite\\_stat%' ESCAPE '\\'",
        {}, [&](sqlite3_stmt* st) { tables << ColumnText(st, 0); });
    bool ok = true;
    if (!tables.isEmpty()) {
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
