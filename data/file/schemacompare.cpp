#include "data/file/schemacompare.h"

#include "data/file/programschema.h"
#include "platform/core/regularfile.h"
#include "platform/dao/daodefences.h"
#include "platform/dao/daopassword.h"
#include "platform/dao/daosqliterows.h"
#include "platform/dao/daostorage.h"
#include "platform/jetsql/jetsql.h"
#include "res/schema/storedfields.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QRegularExpression>
#include <QStringList>
#include <QUrl>
#include <optional>
#include <sqlite3.h>
#include <stdexcept>
#include <sys/stat.h>
#include <tuple>
#include <utility>

namespace schemacompare {
namespace {

struct Column
{
    QString name;
    QString type;      // declared, simplified, upper case
    QString dflt;      // the default's text; null for none
    QString collation; // upper case
    bool notNull = false;
    bool key = false;
    bool autoIncrement = false;
    bool generated = false;
};

struct Index
{
    QString name;
    bool unique = false;
    bool partial = false;
    QStringList keys; // "column COLLATION [DESC]", in index order
};

struct Table
{
    QString name;
    QString sql;
    QStringList indexSql;
    bool withoutRowid = false;
    bool strict = false;
    QList<Column> columns;
    QList<Index> indexes;
};

using dao::ColumnText;
using dao::EachRow;

QString Quoted(const QString& name)
{
    return QStringLiteral("\"%1\"").arg(name);
}

// A file of an earlier storage keeps its texts under NOCASE; the open
// rewrites them to the program's collation.
QString Collation(const QString& name, bool olderStorage)
{
    const QString upper = name.toUpper();
    if (olderStorage && upper == QLatin1String("NOCASE"))
        return QString::fromLatin1(jet::kTextCollation);
    return upper;
}

// The options, columns and indexes of every table of a schema, read in a
// few statements rather than a few for each table: a file of many tables
// is compared in time that grows with its tables. Virtual tables are left
// out; complete is false when a read failed (each table is then read
// alone).
struct SchemaParts
{
    bool complete = false;
    QHash<QString, std::pair<bool, bool>> options; // without rowid, strict
    QHash<QString, QList<Column>> columns;
    QHash<QString, QList<Index>> indexes;
};

// A column's collation and whether it is an AUTOINCREMENT key, as SQLite
// reads them from its table's definition.
struct ColumnMeta
{
    QString collation;
    bool autoIncrement = false;
};

std::optional<ColumnMeta> MetaOf(sqlite3* db, const QByteArray& schema, const QByteArray& table,
                                 const QString& column, bool olderStorage)
{
    const char* collation = nullptr;
    int autoInc = 0;
    if (sqlite3_table_column_metadata(db, schema.constData(), table.constData(), column.toUtf8().constData(),
                                      nullptr, &collation, nullptr, nullptr, &autoInc) != SQLITE_OK)
        return std::nullopt;
    return ColumnMeta{Collation(QString::fromUtf8(collation ? collation : "BINARY"), olderStorage),
                      autoInc != 0};
}

Column ColumnOf(sqlite3_stmt* st, int first, const std::optional<ColumnMeta>& meta)
{
    Column c;
    c.name = ColumnText(st, first);
    c.type = ColumnText(st, first + 1).simplified().toUpper();
    c.notNull = sqlite3_column_int(st, first + 2) != 0;
    c.dflt = sqlite3_column_type(st, first + 3) == SQLITE_NULL ? QString() : ColumnText(st, first + 3);
    c.key = sqlite3_column_int(st, first + 4) != 0;
    c.generated = sqlite3_column_int(st, first + 5) != 0;
    if (meta) {
        c.collation = meta->collation;
        c.autoIncrement = meta->autoIncrement;
    }
    return c;
}

QString IndexKey(sqlite3_stmt* st, int first, bool olderStorage)
{
    const QString column = sqlite3_column_int(st, first) < 0 ? QStringLiteral("<expression>")
                                                             : ColumnText(st, first + 1).toLower();
    return column + u' ' + Collation(ColumnText(st, first + 3), olderStorage) +
           (sqlite3_column_int(st, first + 2) ? QStringLiteral(" DESC") : QString());
}

SchemaParts PartsOf(sqlite3* db, const QString& schema, bool olderStorage)
{
    SchemaParts parts;
    const QByteArray schemaUtf8 = schema.toUtf8();
    const QByteArray master = "\"" + QByteArray(schemaUtf8).replace('"', "\"\"") + "\".sqlite_master AS m";
    const QByteArray tables = " WHERE m.type = 'table' AND m.rootpage <> 0";
    bool ok = EachRow(db, "SELECT name, wr, strict FROM pragma_table_list WHERE schema = ?1", {schema},
                      [&](sqlite3_stmt* st) {
                          parts.options.insert(ColumnText(st, 0), {sqlite3_column_int(st, 1) != 0,
                                                                   sqlite3_column_int(st, 2) != 0});
                      });
    // A column's collation and key come from its table's definition: tables
    // defined alike (the price tables) are asked once, as each question
    // looks the table up among all the file's tables.
    QHash<QString, std::optional<ColumnMeta>> metas; // by definition and column
    ok =
        ok &&
        EachRow(db,
                "SELECT m.name, c.name, c.type, c.\"notnull\", c.dflt_value, c.pk, c.hidden, m.sql FROM " +
                    master + ", pragma_table_xinfo(m.name, ?1) AS c" + tables,
                {schema}, [&](sqlite3_stmt* st) {
                    const QString sql = ColumnText(st, 7);
                    const QString key = sql.mid(sql.indexOf(u'(')) + u'\n' + ColumnText(st, 1);
                    auto meta = metas.constFind(key);
                    if (meta == metas.constEnd())
                        meta = metas.insert(
                            key, MetaOf(db, schemaUtf8,
                                        QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))),
                                        ColumnText(st, 1), olderStorage));
                    parts.columns[ColumnText(st, 0)] << ColumnOf(st, 1, *meta);
                });
    // Each index with its keys in order, one row a key.
    ok = ok &&
         EachRow(db,
                 "SELECT m.name, x.name, x.\"unique\", x.partial, k.cid, k.name, k.\"desc\", k.coll FROM " +
                     master + ", pragma_index_list(m.name, ?1) AS x, pragma_index_xinfo(x.name, ?1) AS k" +
                     tables + " AND k.key = 1 ORDER BY m.name, x.name, k.seqno",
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
                     list.last().keys << IndexKey(st, 4, olderStorage);
                 });
    parts.complete = ok;
    return parts;
}

Table ReadTable(sqlite3* db, const QString& schema, const QString& name, bool olderStorage,
                const SchemaParts* parts = nullptr)
{
    Table table;
    table.name = name;
    if (parts && parts->complete) {
        std::tie(table.withoutRowid, table.strict) = parts->options.value(name);
        table.columns = parts->columns.value(name);
        table.indexes = parts->indexes.value(name);
        return table;
    }
    EachRow(db, "SELECT wr, strict FROM pragma_table_list(?1) WHERE schema = ?2", {name, schema},
            [&](sqlite3_stmt* st) {
                table.withoutRowid = sqlite3_column_int(st, 0) != 0;
                table.strict = sqlite3_column_int(st, 1) != 0;
            });
    const QByteArray schemaUtf8 = schema.toUtf8();
    const QByteArray tableUtf8 = name.toUtf8();
    EachRow(db, "SELECT name, type, \"notnull\", dflt_value, pk, hidden FROM pragma_table_xinfo(?1, ?2)",
            {name, schema}, [&](sqlite3_stmt* st) {
                table.columns << ColumnOf(st, 0,
                                          MetaOf(db, schemaUtf8, tableUtf8, ColumnText(st, 0), olderStorage));
            });
    EachRow(db, "SELECT name, \"unique\", partial FROM pragma_index_list(?1, ?2) ORDER BY name",
            {name, schema}, [&](sqlite3_stmt* st) {
                Index index;
                index.name = ColumnText(st, 0);
                index.unique = sqlite3_column_int(st, 1) != 0;
                index.partial = sqlite3_column_int(st, 2) != 0;
                table.indexes << index;
            });
    for (Index& index : table.indexes) {
        EachRow(
            db,
            "SELECT cid, name, \"desc\", coll FROM pragma_index_xinfo(?1, ?2) WHERE key = 1 ORDER BY seqno",
            {index.name, schema}, [&](sqlite3_stmt* st) { index.keys << IndexKey(st, 0, olderStorage); });
    }
    return table;
}

QStringList TableNames(sqlite3* db, const QString& schema)
{
    QStringList names;
    const QByteArray sql = "SELECT name FROM \"" + schema.toUtf8().replace('"', "\"\"") +
                           "\".sqlite_master WHERE type = 'table' ORDER BY rowid";
    EachRow(db, sql.constData(), {}, [&](sqlite3_stmt* st) { names << ColumnText(st, 0); });
    return names;
}

// The tables of a new file as the program makes it (with the layer's own
// tables), by lower-case name; read once.
const QHash<QString, Table>& Reference()
{
    static const QHash<QString, Table> tables = [] {
        QHash<QString, Table> made;
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
            jet::registerFunctions(db);
            const dao::ProgramSchema schema = CollectionProgramSchema();
            bool ok = sqlite3_exec(db, schema.script.constData(), nullptr, nullptr, nullptr) == SQLITE_OK &&
                      dao::SetPasswordVerifier(db, QStringLiteral("reference"));
            for (const QString& statement : schema.jetStatements) {
                try {
                    const QByteArray sql = jet::translate(statement).sql.toUtf8();
                    ok = ok && sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
                } catch (const std::exception&) {
                    ok = false;
                }
            }
            if (ok) {
                for (const QString& name : TableNames(db, QStringLiteral("main"))) {
                    if (name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive))
                        continue;
                    Table table = ReadTable(db, QStringLiteral("main"), name, false);
                    EachRow(
                        db,
                        "SELECT type, sql FROM main.sqlite_master WHERE tbl_name = ?1 AND sql IS NOT NULL",
                        {name}, [&](sqlite3_stmt* st) {
                            if (ColumnText(st, 0) == QLatin1String("table"))
                                table.sql = ColumnText(st, 1);
                            else if (ColumnText(st, 0) == QLatin1String("index"))
                                table.indexSql << ColumnText(st, 1);
                        });
                    made.insert(name.toLower(), table);
                }
            }
        }
        sqlite3_close_v2(db);
        return made;
    }();
    return tables;
}

const storedfields::Field* StoredField(const QString& table, const QString& column)
{
    for (const storedfields::Field& field : storedfields::FieldsOf(table)) {
        if (column.compare(QLatin1String(field.name), Qt::CaseInsensitive) == 0)
            return &field;
    }
    return nullptr;
}

// The reference lists' name column of the first layout, which the upgrade
// moves into the column named after the list.
bool IsOldNameColumn(const QString& table, const Column& column)
{
    static const char* const kLists[] = {"Customers", "Dealers", "GradingServices"};
    bool list = false;
    for (const char* l : kLists)
        list = list || table.compare(QLatin1String(l), Qt::CaseInsensitive) == 0;
    static const QRegularExpression text(QStringLiteral("^TEXT\\s*\\(\\s*\\d+\\s*\\)$"));
    return list && column.name.compare(QLatin1String("Name"), Qt::CaseInsensitive) == 0 &&
           text.match(column.type).hasMatch() && !column.notNull && column.dflt.isNull() && !column.key &&
           !column.generated;
}

QString DefaultText(const QString& dflt)
{
    return dflt.isNull() ? QStringLiteral("no default") : QStringLiteral("DEFAULT %1").arg(dflt);
}

QString ColumnDifference(const Table& file, const Column& got, const Column& want, bool isPriceTable)
{
    const QString where =
        QStringLiteral("The column %1 of its table %2").arg(Quoted(got.name), Quoted(file.name));
    auto differs = [&](const QString& has, const QString& program) {
        return QStringLiteral("%1 has %2 where the program's has %3.").arg(where, has, program);
    };
    if (got.generated)
        return QStringLiteral("%1 is a generated column.").arg(where);
    if (got.type != want.type)
        return differs(QStringLiteral("the type \"%1\"").arg(got.type),
                       QStringLiteral("\"%1\"").arg(want.type));
    if (got.dflt != want.dflt)
        return differs(DefaultText(got.dflt), DefaultText(want.dflt));
    if (got.collation != want.collation)
        return differs(QStringLiteral("COLLATE %1").arg(got.collation),
                       QStringLiteral("COLLATE %1").arg(want.collation));
    // The import copies a price table's columns without their NOT NULL: the
    // unique index still holds its key.
    const bool droppedOnCopy = isPriceTable && !got.notNull && want.notNull;
    if (got.notNull != want.notNull && !droppedOnCopy)
        return differs(got.notNull ? QStringLiteral("NOT NULL") : QStringLiteral("no NOT NULL"),
                       want.notNull ? QStringLiteral("NOT NULL") : QStringLiteral("none"));
    if (got.key != want.key || got.autoIncrement != want.autoIncrement) {
        auto keyText = [](const Column& c) {
            return c.key
                       ? (c.autoIncrement ? QStringLiteral("an AUTOINCREMENT key") : QStringLiteral("a key"))
                       : QStringLiteral("no key");
        };
        return differs(keyText(got), keyText(want));
    }
    return {};
}

// A sort's index ("T.By <column>"), which the program makes when a file
// that lacks it (or holds an older make of it) opens.
bool MadeWhenOpened(const QString& indexName)
{
    const qsizetype dot = indexName.indexOf(u'.');
    return dot > 0 && indexName.mid(dot + 1).startsWith(QLatin1String("By "));
}

QString IndexDifference(const Table& file, const QList<Index>& want, bool namesMatter)
{
    auto same = [](const Index& a, const Index& b) {
        return a.unique == b.unique && a.partial == b.partial && a.keys == b.keys;
    };
    for (const Index& w : want) {
        bool found = false;
        for (const Index& g : file.indexes) {
            if (namesMatter && g.name.compare(w.name, Qt::CaseInsensitive) != 0)
                continue;
            if (same(g, w)) {
                found = true;
                break;
            }
            // An older make of a sort's index is made again when the file opens.
            if (namesMatter && MadeWhenOpened(w.name) && g.unique == w.unique && !g.partial) {
                found = true;
                break;
            }
            if (namesMatter)
                return QStringLiteral("Its index %1 is not made as the program makes it (%2 on %3).")
                    .arg(Quoted(g.name), g.unique ? QStringLiteral("unique") : QStringLiteral("not unique"),
                         g.keys.join(QLatin1String(", ")));
        }
        // TODO: a price table made by the import has no index of its key (the
        // copy of the template's indexes misses it); until it has, its lack is
        // not held against a price table.
        if (!found && namesMatter && !MadeWhenOpened(w.name))
            return QStringLiteral("Its table %1 lacks the index %2 the program makes.")
                .arg(Quoted(file.name), Quoted(w.name));
    }
    for (const Index& g : file.indexes) {
        bool known = false;
        for (const Index& w : want)
            known = known || (namesMatter ? g.name.compare(w.name, Qt::CaseInsensitive) == 0 : same(g, w));
        if (!known)
            return QStringLiteral("It has an index %1 on its table %2 the program does not make.")
                .arg(Quoted(g.name), Quoted(file.name));
    }
    return {};
}

QString TableDifference(const Table& file, const Table& want, bool isPriceTable)
{
    if (file.withoutRowid != want.withoutRowid)
        return QStringLiteral("Its table %1 is %2 WITHOUT ROWID, where the program's is %3.")
            .arg(Quoted(file.name), file.withoutRowid ? QString() : QStringLiteral("not"),
                 want.withoutRowid ? QString() : QStringLiteral("not"))
            .simplified();
    if (file.strict != want.strict)
        return QStringLiteral("Its table %1 is %2 STRICT, where the program's is %3.")
            .arg(Quoted(file.name), file.strict ? QString() : QStringLiteral("not"),
                 want.strict ? QString() : QStringLiteral("not"))
            .simplified();
    for (const Column& w : want.columns) {
        const Column* got = nullptr;
        for (const Column& c : file.columns) {
            if (c.name.compare(w.name, Qt::CaseInsensitive) == 0)
                got = &c;
        }
        if (!got) {
            // A column of a later layout is added by the upgrade, the saved
            // queries' ids by the layer when it opens the file.
            const storedfields::Field* field = StoredField(want.name, w.name);
            if (field && field->since != storedfields::kFirst)
                continue;
            if (want.name == QLatin1String("MSysQueryDefs") && w.name == QLatin1String("Id"))
                continue;
            return QStringLiteral("Its table %1 has no column %2.").arg(Quoted(file.name), Quoted(w.name));
        }
        if (const QString d = ColumnDifference(file, *got, w, isPriceTable); !d.isEmpty())
            return d;
    }
    for (const Column& c : file.columns) {
        bool known = false;
        for (const Column& w : want.columns)
            known = known || c.name.compare(w.name, Qt::CaseInsensitive) == 0;
        if (!known && !IsOldNameColumn(want.name, c))
            return QStringLiteral("Its table %1 has a column %2 the program does not make.")
                .arg(Quoted(file.name), Quoted(c.name));
    }
    return IndexDifference(file, want.indexes, !isPriceTable);
}

bool IsOlderStorage(sqlite3* db, const QString& schema)
{
    int version = dao::kStorageVersion;
    const QByteArray sql = "PRAGMA \"" + schema.toUtf8().replace('"', "\"\"") + "\".user_version";
    EachRow(db, sql.constData(), {}, [&](sqlite3_stmt* st) { version = sqlite3_column_int(st, 0); });
    return version < dao::kStorageVersion;
}

// The name of a file as SQLite reads it read-only: nothing is written. A
// file with nothing beside it is read as it is, so that no WAL files are
// left next to a file in WAL mode; one with a journal or WAL files is read
// through them (a hot journal makes it unreadable until the open rolls it
// back).
QByteArray ReadOnlyUri(const QString& path)
{
    QByteArray uri = QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded).toUtf8() + "?mode=ro";
    bool alone = true;
    for (const char* beside : {"-journal", "-wal", "-shm"})
        alone = alone && !QFileInfo::exists(path + QLatin1String(beside));
    if (alone)
        uri += "&immutable=1";
    return uri;
}

// Why the path is no file SQLite may open: a folder, or a pipe or a device
// (opening a pipe waits for a writer for ever); empty for a plain file, and
// for nothing at all (the caller's open says that).
QString RefusalOfKind(const QString& path)
{
    QString why;
    if (regularfile::IsPlainFile(path, &why) || !QFileInfo::exists(path))
        return QString();
    return why.left(1).toUpper() + why.mid(1) + u'.';
}

// A read-only handle on the file at path whose schema could be read, or
// nullptr.
sqlite3* OpenForReading(const QString& path)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(ReadOnlyUri(path).constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI,
                        nullptr) != SQLITE_OK ||
        sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) != SQLITE_OK) {
        sqlite3_close_v2(db);
        return nullptr;
    }
    dao::ApplyDefences(db);
    jet::registerFunctions(db);
    return db;
}

} // namespace

QString FirstDifference(sqlite3* db, const QString& schema)
{
    const QHash<QString, Table>& reference = Reference();
    if (reference.isEmpty())
        return QStringLiteral("The program's own schema could not be made to compare it with.");
    const bool older = IsOlderStorage(db, schema);
    const SchemaParts parts = PartsOf(db, schema, older);
    static const QRegularExpression priceTable(QStringLiteral("^mdval~[0-9]+$"));
    for (const QString& name : TableNames(db, schema)) {
        const QString lower = name.toLower();
        const bool isPrice = priceTable.match(lower).hasMatch();
        const auto want = reference.constFind(isPrice ? QStringLiteral("valuetemplate") : lower);
        // A table the program does not make is never read by it.
        if (want == reference.constEnd())
            continue;
        const Table file = ReadTable(db, schema, name, older, &parts);
        if (const QString d = TableDifference(file, *want, isPrice); !d.isEmpty())
            return d;
    }
    return {};
}

QString RefusalOfWrittenFile(const QString& path)
{
    if (QString why = RefusalOfKind(path); !why.isEmpty())
        return why;
    sqlite3* db = OpenForReading(path);
    if (!db)
        return {};
    const QString refusal = dao::ForeignSchemaObject(db, CollectionProgramSchema());
    sqlite3_close_v2(db);
    return refusal;
}

QString RefusalOfOpenFile(sqlite3* db)
{
    QString refusal = dao::ForeignSchemaObject(db, CollectionProgramSchema());
    if (refusal.isEmpty()) {
        const QStringList present = TableNames(db, QStringLiteral("main"));
        for (const storedfields::Table& table : storedfields::Tables()) {
            const QString name = QLatin1String(table.name);
            if (table.required && !present.contains(name, Qt::CaseInsensitive)) {
                refusal = QStringLiteral("It has no table %1.").arg(Quoted(name));
                break;
            }
        }
    }
    if (refusal.isEmpty())
        refusal = FirstDifference(db);
    return refusal;
}

FileStamps StampsOf(const QString& path)
{
    auto stamp = [](const QString& name) {
        FileStamp s;
        struct stat st = {};
        if (::stat(QFile::encodeName(name).constData(), &st) != 0)
            return s;
        s.exists = true;
        s.device = qint64(st.st_dev);
        s.inode = qint64(st.st_ino);
        s.size = qint64(st.st_size);
        s.modifiedNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
        // The change time cannot be set back by a writer, as the
        // modification time can.
        s.changedNs = qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
        // Only a plain file is read: opening a pipe waits for a writer.
        QFile file(name);
        if (S_ISREG(st.st_mode) && file.open(QIODevice::ReadOnly))
            s.head = file.read(100);
        return s;
    };
    return {stamp(path), stamp(path + QStringLiteral("-journal")), stamp(path + QStringLiteral("-wal"))};
}

FileCheck CheckFile(const QString& path)
{
    FileCheck check;
    check.path = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    // Taken before the file is read: a change while it is read leaves the
    // stamps behind, and the check is made again.
    check.stamps = StampsOf(check.path);
    if (QString why = RefusalOfKind(path); !why.isEmpty()) {
        check.read = true;
        check.refusal = why;
        return check;
    }
    // A file that cannot be read is left to the open, which says so or
    // repairs it, and checks it once it is open.
    sqlite3* db = OpenForReading(path);
    if (!db)
        return check;
    check.read = true;
    check.refusal = RefusalOfOpenFile(db);
    sqlite3_close_v2(db);
    return check;
}

bool StillHolds(const FileCheck& check, const QString& path)
{
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    return check.stamps.file.exists && check.path == absolute && StampsOf(absolute) == check.stamps;
}

QString RefusalOfFile(const QString& path)
{
    return CheckFile(path).refusal;
}

QString TableStatement(const QString& table)
{
    return Reference().value(table.toLower()).sql;
}

QStringList IndexStatements(const QString& table)
{
    return Reference().value(table.toLower()).indexSql;
}

QString RefusalMessage(const QString& path, const QString& why)
{
    return QStringLiteral(
               "%1 is not a Marrowdale collection file that can be opened, so it was not opened and "
               "nothing was written into it.\n\n%2")
        .arg(QDir::toNativeSeparators(path), why);
}

} // namespace schemacompare
