#include "platform/dao/daocatalogue.h"

#include "platform/dao/daosqliterows.h"

#include <QByteArray>
#include <optional>
#include <sqlite3.h>

namespace dao {
namespace {

QByteArray QuotedSchema(const QString& schema)
{
    return '"' + schema.toUtf8().replace('"', "\"\"") + '"';
}

struct ColumnMeta
{
    QString collation;
    bool autoIncrement = false;
};

std::optional<ColumnMeta> MetaOf(sqlite3* db, const QByteArray& schema, const QString& table,
                                 const QString& column)
{
    const char* collation = nullptr;
    int autoInc = 0;
    if (sqlite3_table_column_metadata(db, schema.constData(), table.toUtf8().constData(),
                                      column.toUtf8().constData(), nullptr, &collation, nullptr, nullptr,
                                      &autoInc) != SQLITE_OK)
        return std::nullopt;
    return ColumnMeta{QString::fromUtf8(collation ? collation : "BINARY"), autoInc != 0};
}

// name, type, notnull, dflt_value, pk, hidden from column first on.
CatalogueColumn ColumnOf(sqlite3_stmt* st, int first)
{
    CatalogueColumn c;
    c.name = ColumnText(st, first);
    c.type = ColumnText(st, first + 1);
    c.notNull = sqlite3_column_int(st, first + 2) != 0;
    c.dflt = sqlite3_column_type(st, first + 3) == SQLITE_NULL ? QString() : ColumnText(st, first + 3);
    c.key = sqlite3_column_int(st, first + 4) != 0;
    c.generated = sqlite3_column_int(st, first + 5) != 0;
    return c;
}

void SetMeta(CatalogueColumn& c, const std::optional<ColumnMeta>& meta)
{
    c.metaRead = meta.has_value();
    if (meta) {
        c.collation = meta->collation;
        c.autoIncrement = meta->autoIncrement;
    }
}

// name, unique, partial from column first on.
CatalogueIndex IndexOf(sqlite3_stmt* st, int first)
{
    CatalogueIndex index;
    index.name = ColumnText(st, first);
    index.unique = sqlite3_column_int(st, first + 1) != 0;
    index.partial = sqlite3_column_int(st, first + 2) != 0;
    return index;
}

// cid, name, desc, coll from column first on.
CatalogueIndexKey KeyOf(sqlite3_stmt* st, int first)
{
    return {sqlite3_column_int(st, first), ColumnText(st, first + 1), sqlite3_column_int(st, first + 2) != 0,
            ColumnText(st, first + 3)};
}

bool HasParts(const CatalogueObject& o)
{
    return o.type == QLatin1String("table") && o.rootpage != 0 && !IsVirtualTable(o);
}

bool IsIdentifierChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$' || c.unicode() >= 0x80;
}

// What follows the name in a table's statement, when the statement is
// "CREATE TABLE", the table's name (bare or quoted) and a parenthesis: the
// columns, options and foreign keys of two tables whose statements go on
// alike are the same, whatever their names. Empty when the statement is
// written otherwise (its table is read alone).
QString DefinitionAfterName(const CatalogueObject& o)
{
    static const QString kStart = QStringLiteral("CREATE TABLE ");
    const QString& sql = o.sql;
    if (!sql.startsWith(kStart) || sql.size() <= kStart.size() || o.name.isEmpty())
        return {};
    const qsizetype at = kStart.size();
    const QChar open = sql[at];
    const QChar close = open == u'[' ? QChar(u']') : open;
    qsizetype end = -1; // just past the name
    if (open == u'"' || open == u'`' || open == u'\'' || open == u'[') {
        QString name;
        for (qsizetype i = at + 1; i < sql.size(); ++i) {
            if (sql[i] == close) {
                // A doubled quote stays inside the name.
                if (close != u']' && i + 1 < sql.size() && sql[i + 1] == close) {
                    name += close;
                    ++i;
                    continue;
                }
                end = i + 1;
                break;
            }
            name += sql[i];
        }
        if (end < 0 || name != o.name)
            return {};
    } else {
        end = at + o.name.size();
        if (QStringView(sql).mid(at, o.name.size()) != o.name ||
            (end < sql.size() && IsIdentifierChar(sql[end])))
            return {};
    }
    qsizetype paren = end;
    while (paren < sql.size() && sql[paren].isSpace())
        ++paren;
    if (paren >= sql.size() || sql[paren] != u'(')
        return {};
    return sql.mid(end);
}

// The statements that read one table, prepared once for all of them.
class TableReader
{
public:
    TableReader(sqlite3* db, const QString& schema)
        : m_db(db), m_schema(schema), m_schemaUtf8(schema.toUtf8()),
          m_options(db, "SELECT wr, strict FROM pragma_table_list(?1) WHERE schema = ?2"),
          m_columns(db,
                    "SELECT name, type, \"notnull\", dflt_value, pk, hidden FROM pragma_table_xinfo(?1, ?2)"),
          m_foreignKeys(db, "SELECT 1 FROM pragma_foreign_key_list(?1, ?2) LIMIT 1"),
          m_indexes(db, "SELECT name, \"unique\", partial FROM pragma_index_list(?1, ?2) ORDER BY seq"),
          m_keys(
              db,
              "SELECT cid, name, \"desc\", coll FROM pragma_index_xinfo(?1, ?2) WHERE key = 1 ORDER BY seqno")
    {
    }

    // Its options, columns and foreign keys.
    void ReadShape(const QString& name, CatalogueTable& table)
    {
        m_options.Run({name, m_schema}, [&](sqlite3_stmt* st) {
            table.withoutRowid = sqlite3_column_int(st, 0) != 0;
            table.strict = sqlite3_column_int(st, 1) != 0;
        });
        m_columns.Run({name, m_schema}, [&](sqlite3_stmt* st) {
            CatalogueColumn column = ColumnOf(st, 0);
            SetMeta(column, MetaOf(m_db, m_schemaUtf8, name, column.name));
            table.columns << column;
        });
        m_foreignKeys.Run({name, m_schema}, [&](sqlite3_stmt*) { table.foreignKeys = true; });
    }

    void ReadIndexes(const QString& name, CatalogueTable& table)
    {
        table.indexes.clear();
        m_indexes.Run({name, m_schema}, [&](sqlite3_stmt* st) { table.indexes << IndexOf(st, 0); });
        for (CatalogueIndex& index : table.indexes)
            m_keys.Run({index.name, m_schema}, [&](sqlite3_stmt* st) { index.keys << KeyOf(st, 0); });
    }

private:
    sqlite3* m_db;
    QString m_schema;
    QByteArray m_schemaUtf8;
    SqliteRows m_options, m_columns, m_foreignKeys, m_indexes, m_keys;
};

// The indexes of every table with their keys in order, in one statement
// (one row a key); false when it failed.
bool ReadAllIndexes(sqlite3* db, const QString& schema, QHash<QString, CatalogueTable>& tables)
{
    return EachRow(
        db,
        "SELECT m.name, x.name, x.\"unique\", x.partial, k.cid, k.name, k.\"desc\", k.coll FROM " +
            QuotedSchema(schema) +
            ".sqlite_master AS m, pragma_index_list(m.name, ?1) AS x, pragma_index_xinfo(x.name, ?1) "
            "AS k WHERE m.type = 'table' AND m.rootpage <> 0 AND k.key = 1 ORDER BY m.rowid, x.seq, "
            "k.seqno",
        {schema}, [&](sqlite3_stmt* st) {
            const auto it = tables.find(ColumnText(st, 0));
            if (it == tables.end())
                return;
            QList<CatalogueIndex>& list = it->indexes;
            if (list.isEmpty() || list.last().name != ColumnText(st, 1))
                list << IndexOf(st, 1);
            list.last().keys << KeyOf(st, 4);
        });
}

} // namespace

bool IsVirtualTable(const CatalogueObject& object)
{
    return object.type == QLatin1String("table") &&
           object.sql.simplified().startsWith(QLatin1String("CREATE VIRTUAL TABLE"), Qt::CaseInsensitive);
}

Catalogue ReadCatalogue(sqlite3* db, const QString& schema)
{
    Catalogue catalogue;
    EachRow(db,
            "SELECT type, name, sql, rootpage FROM " + QuotedSchema(schema) + ".sqlite_master ORDER BY rowid",
            {}, [&](sqlite3_stmt* st) {
                catalogue.objects.append(
                    {ColumnText(st, 0), ColumnText(st, 1), ColumnText(st, 2), sqlite3_column_int(st, 3)});
            });
    TableReader reader(db, schema);
    // Tables made alike (the price tables) are read once.
    QHash<QString, QString> readAs; // the first table of each definition
    int shapes = 0;
    for (const CatalogueObject& o : std::as_const(catalogue.objects)) {
        if (!HasParts(o))
            continue;
        CatalogueTable& table = catalogue.tables[o.name];
        const QString definition = DefinitionAfterName(o);
        const auto alike = definition.isEmpty() ? readAs.constEnd() : readAs.constFind(definition);
        if (alike != readAs.constEnd()) {
            table = catalogue.tables.value(*alike);
        } else {
            table.shape = shapes++;
            reader.ReadShape(o.name, table);
            if (!definition.isEmpty())
                readAs.insert(definition, o.name);
        }
    }
    if (catalogue.tables.isEmpty() || ReadAllIndexes(db, schema, catalogue.tables))
        return catalogue;
    // A table that one statement could not read (its definition names what
    // is not there) would leave the others unread too.
    for (const CatalogueObject& o : std::as_const(catalogue.objects)) {
        if (HasParts(o))
            reader.ReadIndexes(o.name, catalogue.tables[o.name]);
    }
    return catalogue;
}

} // namespace dao
