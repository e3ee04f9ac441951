#include "platform/dao/daoschema.h"

#include "platform/dao/daocolumncache.h"
#include "platform/dao/daoconnection.h"
#include "platform/dao/daoconst.h"
#include "platform/dao/daoexception.h"
#include "platform/jetsql/jetsql.h"
#include "platform/values/olecurrency.h"

#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <memory>

namespace dao {
namespace {

QString SchemaPrefix(const QString& schema)
{
    return schema.isEmpty() ? QStringLiteral("main") : schema;
}

// A default the layer may splice into DDL: a number or a quoted text.
QString SafeDefault(const QString& value)
{
    // Only a plain number, a quoted text, or a yes/no word gets through; anything else gives no
    // default, so no other text reaches the DDL.
    static const QRegularExpression number(QStringLiteral("^[-+]?[0-9]+(\\.[0-9]+)?$"));
    const QString v = value.trimmed();
    if (v.isEmpty())
        return {};
    if (number.match(v).hasMatch())
        return v;
    if (v.size() >= 2 && (v.front() == u'\'' || v.front() == u'"') && v.back() == v.front())
        return jet::quoteText(v.mid(1, v.size() - 2).replace(QString(2, v.front()), QString(v.front())));
    const QString upper = v.toUpper();
    if (upper == QLatin1String("TRUE") || upper == QLatin1String("YES"))
        return QStringLiteral("-1");
    if (upper == QLatin1String("FALSE") || upper == QLatin1String("NO"))
        return QStringLiteral("0");
    return {};
}

} // namespace

QString QuoteIdent(const QString& name)
{
    QString q = name;
    // Embedded quotes are doubled: a"b becomes "a""b".
    q.replace(u'"', QLatin1String("\"\""));
    return u'"' + q + u'"';
}

QString StripBrackets(const QString& name)
{
    QString n = name.trimmed();
    // Only a name both opened and closed by a bracket loses them; [a]]b] becomes a]b.
    if (n.size() >= 2 && n.startsWith(u'[') && n.endsWith(u']'))
        n = n.mid(1, n.size() - 2).replace(QLatin1String("]]"), QLatin1String("]"));
    return n;
}

QString FindTable(Connection& c, const QString& name, const QString& schema)
{
    // Tables and views are matched case-insensitively, and the stored spelling is returned; an
    // empty result means no match.
    Statement st =
        c.Prepare(QStringLiteral("SELECT name FROM %1.sqlite_master WHERE type IN ('table','view') AND "
                                 "name = ?1 COLLATE NOCASE")
                      .arg(QuoteIdent(SchemaPrefix(schema))),
                  Access::Maintenance, jet::StatementKind::Select);
    st.BindText(1, StripBrackets(name));
    if (st.Step())
        return st.Text(0);
    return {};
}

QStringList TableNames(Connection& c)
{
    Statement st =
        c.Prepare(QStringLiteral("SELECT name FROM main.sqlite_master WHERE type = 'table' AND name NOT "
                                 "LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY name COLLATE NOCASE"),
                  Access::Maintenance, jet::StatementKind::Select);
    QStringList names;
    while (st.Step())
        names << st.Text(0);
    return names;
}

bool IsAutoIncrementTable(Connection& c, const QString& table, const QString& schema)
{
    // Looks only at the text of the table's CREATE statement; a table that cannot be found is not
    // AUTOINCREMENT.
    Statement st =
        c.Prepare(QStringLiteral("SELECT sql FROM %1.sqlite_master WHERE type = 'table' AND name = ?1")
                      .arg(QuoteIdent(SchemaPrefix(schema))),
                  Access::Maintenance, jet::StatementKind::Select);
    st.BindText(1, table);
    if (!st.Step())
        return false;
    return st.Text(0).contains(QLatin1String("AUTOINCREMENT"), Qt::CaseInsensitive);
}

namespace {

QList<FieldDef> ReadTableFields(Connection& c, const QString& table, const QString& schema)
{
    Statement st = c.Prepare(
        QStringLiteral("SELECT name, type, \"notnull\", dflt_value, pk FROM pragma_table_info(?1, ?2)"),
        Access::Maintenance, jet::StatementKind::Select);
    st.BindText(1, table);
    st.BindText(2, SchemaPrefix(schema));
    QList<FieldDef> fields;
    int pkCount = 0;
    while (st.Step()) {
        FieldDef f;
        f.name = st.Text(0);
        f.declared = st.Text(1);
        f.required = st.Int(2) != 0;
        f.defaultValue = st.Text(3);
        // Only the first primary-key column, declared exactly INTEGER, can be the rowid key; pk
        // holds each column's position in the key, or 0.
        f.integerKey =
            st.Int(4) == 1 && f.declared.compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0;
        pkCount += st.Int(4) > 0 ? 1 : 0;
        fields << f;
    }
    for (FieldDef& f : fields) {
        // With a key of several columns, or none, no column is the rowid key; e.g. PRIMARY KEY (a,
        // b) with a INTEGER gives pkCount 2.
        if (pkCount != 1)
            f.integerKey = false;
        f.type = ColumnTypeFromDecl(f.declared, f.integerKey);
        if (f.integerKey)
            f.required = true;
    }
    return fields;
}

} // namespace

QList<FieldDef> TableFields(Connection& c, const QString& table, const QString& schema)
{
    // Attached files are read afresh every time; the main file's fields go through the
    // connection's column cache, which is given the reader to call.
    if (SchemaPrefix(schema).compare(QLatin1String("main"), Qt::CaseInsensitive) != 0)
        return ReadTableFields(c, table, schema);
    return c.Columns().Fields(c, table, [&] { return ReadTableFields(c, table, schema); });
}

QList<IndexDef> TableIndexes(Connection& c, const QString& table, const QString& schema)
{
    const QString prefix = table + u'.';
    QList<IndexDef> indexes;
    Statement list =
        c.Prepare(QStringLiteral("SELECT name, \"unique\", origin FROM pragma_index_list(?1, ?2)"),
                  Access::Maintenance, jet::StatementKind::Select);
    list.BindText(1, table);
    list.BindText(2, SchemaPrefix(schema));
    while (list.Step()) {
        IndexDef x;
        x.sqlName = list.Text(0);
        x.unique = list.Int(1) != 0;
        const QString origin = list.Text(2);
        // Indexes created by CreateIndexSql are named "table.name", so the prefix is removed to
        // give the Jet name back.
        if (x.sqlName.startsWith(prefix, Qt::CaseInsensitive))
            x.name = x.sqlName.mid(prefix.size());
        else if (origin == QLatin1String("pk"))
            x.name = QStringLiteral("PrimaryKey");
        else
            x.name = x.sqlName;
        x.primary = origin == QLatin1String("pk") ||
                    x.name.compare(QLatin1String("PrimaryKey"), Qt::CaseInsensitive) == 0;
        indexes << x;
    }
    for (IndexDef& x : indexes) {
        // Rows with key = 1 are the index's own columns, leaving out the rowid SQLite appends;
        // seqno keeps their order.
        Statement info = c.Prepare(
            QStringLiteral(
                "SELECT name, \"desc\" FROM pragma_index_xinfo(?1, ?2) WHERE key = 1 ORDER BY seqno"),
            Access::Maintenance, jet::StatementKind::Select);
        info.BindText(1, x.sqlName);
        info.BindText(2, SchemaPrefix(schema));
        while (info.Step()) {
            CDaoIndexFieldInfo f;
            f.m_strName = info.Text(0);
            f.m_bDescending = info.Int(1) != 0;
            x.fields << f;
        }
    }
    // The rowid key of a table has no index of its own in SQLite; Jet
    // shows it as the table's primary key.
    bool hasPrimary = false;
    for (const IndexDef& x : indexes)
        hasPrimary = hasPrimary || x.primary;
    if (!hasPrimary) {
        // Only one field can have integerKey, so at most one PrimaryKey index is added, at the
        // front of the list.
        for (const FieldDef& f : TableFields(c, table, schema)) {
            if (f.integerKey) {
                IndexDef x;
                x.name = QStringLiteral("PrimaryKey");
                x.unique = x.primary = true;
                CDaoIndexFieldInfo fi;
                fi.m_strName = f.name;
                x.fields << fi;
                indexes.prepend(x);
            }
        }
    }
    return indexes;
}

qint32 TableAttributes(const QString& table)
{
    return table.startsWith(QLatin1String("MSys"), Qt::CaseInsensitive) ? dbSystemObject : 0;
}

QString ReportedDefault(const QString& sqlDefault, short type)
{
    bool isCount = false;
    const qint64 count = sqlDefault.toLongLong(&isCount);
    // A Currency default is stored as a count of ten-thousandths; 12500 is reported as the amount
    // 1.25.
    if (type == dbCurrency && isCount)
        return COleCurrency(CURRENCY(count)).Format(0, QLocale::c());
    return sqlDefault;
}

void FillFieldInfo(const FieldDef& f, int ordinal, const QString& table, CDaoFieldInfo& info)
{
    info = CDaoFieldInfo();
    info.m_strName = f.name;
    info.m_nType = f.type.type;
    info.m_lSize = f.type.size;
    info.m_lAttributes = f.type.attributes | dbUpdatableField;
    info.m_nOrdinalPosition = short(ordinal);
    // A Boolean field is never reported as required.
    info.m_bRequired = f.required && f.type.type != dbBoolean;
    info.m_bAllowZeroLength = f.type.type == dbText || f.type.type == dbMemo;
    info.m_strDefaultValue = ReportedDefault(f.defaultValue, f.type.type);
    info.m_strSourceField = f.name;
    info.m_strSourceTable = table;
}

void FillIndexInfo(const IndexDef& x, CDaoIndexInfo& info)
{
    CDaoIndexInfo out;
    out.m_strName = x.name;
    out.m_fields = x.fields;
    out.m_pFieldInfos = out.m_fields.isEmpty() ? nullptr : out.m_fields.data();
    out.m_nFields = short(out.m_fields.size());
    out.m_bPrimary = x.primary;
    out.m_bUnique = x.unique;
    out.m_bRequired = x.primary;
    info = out;
}

QString ColumnDefinition(const CDaoFieldInfo& info)
{
    QString def =
        QuoteIdent(info.m_strName) + u' ' + DeclFromFieldType(info.m_nType, info.m_lSize, info.m_lAttributes);
    // Boolean and AutoNumber columns get neither NOT NULL nor a default.
    if (info.m_nType == dbBoolean || (info.m_lAttributes & dbAutoIncrField))
        return def;
    if (info.m_bRequired)
        def += QLatin1String(" NOT NULL");
    QString dflt = SafeDefault(info.m_strDefaultValue);
    // A Currency column holds counts of ten-thousandths, its default too.
    if (info.m_nType == dbCurrency && !dflt.isEmpty()) {
        const COleCurrency amount = COleCurrency::fromDecimalString(dflt);
        // Example: the default 1.25 becomes 12500; an amount that does not parse leaves no
        // default.
        dflt = amount.GetStatus() == COleCurrency::valid ? QString::number(amount.m_cur) : QString();
    }
    if (!dflt.isEmpty())
        def += QLatin1String(" DEFAULT ") + dflt;
    return def;
}

QString CreateIndexSql(const QString& table, const CDaoIndexInfo& info, const QString& schema)
{
    QStringList cols;
    for (short i = 0; info.m_pFieldInfos && i < info.m_nFields; ++i) {
        const CDaoIndexFieldInfo& f = info.m_pFieldInfos[i];
        cols << QuoteIdent(StripBrackets(f.m_strName)) +
                    (f.m_bDescending ? QLatin1String(" DESC") : QString());
    }
    if (cols.isEmpty())
        ThrowDaoError(3265);
    // The schema goes on the index name only, and the index is named "table.name", which
    // TableIndexes strips again.
    const QString prefix = schema.isEmpty() ? QString() : QuoteIdent(schema) + u'.';
    return QStringLiteral("CREATE %1INDEX %2%3 ON %4 (%5)")
        .arg((info.m_bUnique || info.m_bPrimary) ? QStringLiteral("UNIQUE ") : QString(), prefix,
             QuoteIdent(table + u'.' + info.m_strName), QuoteIdent(table), cols.join(QLatin1String(", ")));
}

jet::TranslateOptions SchemaOptions(Connection& c)
{
    jet::TranslateOptions options;
    // The cache is shared by every copy of the lambda and lasts as long as they do; keys are the
    // lowercased file and table names.
    auto cache = std::make_shared<QHash<QString, QList<jet::ColumnInfo>>>();
    options.tableColumns = [&c, cache](const QString& table, const QString& schema) {
        const QString file = SchemaPrefix(schema);
        const QString key = file.toLower() + u'.' + table.toLower();
        auto it = cache->constFind(key);
        if (it != cache->constEnd())
            return *it;
        QList<jet::ColumnInfo> columns;
        // An unknown attached file gives an empty column list, which is cached too.
        if (file == QLatin1String("main") || c.HasSchema(file)) {
            for (const FieldDef& f : TableFields(c, StripBrackets(table), file))
                columns << jet::ColumnInfo{f.name, ValueTypeOf(f.type.type),
                                           f.type.type == dbText ? int(f.type.size) : 0};
        }
        cache->insert(key, columns);
        return columns;
    };
    options.savedQuery = [&c](const QString& name) {
        QString sql;
        // A name that matches a table or view gives no saved query text.
        if (FindTable(c, StripBrackets(name)).isEmpty())
            FindQueryDef(c, name, nullptr, &sql);
        return sql;
    };
    return options;
}

QList<jet::ValueType> ResultTypes(const QList<jet::ResultColumn>& items, int columnCount)
{
    QList<jet::ValueType> types(columnCount, jet::ValueType::Unknown);
    const qsizetype stars = std::count_if(items.begin(), items.end(), [](const auto& c) { return c.star; });
    // One star takes the columns the other items leave; with more the
    // columns cannot be told apart.
    const qsizetype starWidth = columnCount - (items.size() - stars);
    if (stars > 1 || starWidth < 0 || (stars == 0 && starWidth != 0))
        return types;
    qsizetype col = 0;
    for (const jet::ResultColumn& c : items) {
        if (c.star) {
            col += starWidth;
            continue;
        }
        types[col++] = c.type;
    }
    return types;
}

void EnsureQueryDefTable(Connection& c)
{
    if (!FindTable(c, QStringLiteral("MSysQueryDefs")).isEmpty())
        return;
    // A read-only file without the table is left without it.
    if (c.readOnly())
        return;
    c.Exec(QStringLiteral("CREATE TABLE IF NOT EXISTS MSysQueryDefs (Name TEXT(64) COLLATE %1 PRIMARY KEY, "
                          "SQL LONGTEXT COLLATE %1, Id INTEGER4)")
               .arg(QLatin1String(jet::kTextCollation)));
}

namespace {

bool HasQueryDefIdColumn(Connection& c)
{
    const QList<FieldDef> fields = TableFields(c, QStringLiteral("MSysQueryDefs"));
    return std::any_of(fields.begin(), fields.end(), [](const FieldDef& f) {
        return f.name.compare(QLatin1String("Id"), Qt::CaseInsensitive) == 0;
    });
}

// The id of a query of a file whose table has no id column yet (opened
// read-only): its row number, which is what EnsureQueryDefIds gives it.
QString IdColumn(Connection& c)
{
    return HasQueryDefIdColumn(c) ? QStringLiteral("Id") : QStringLiteral("rowid");
}

} // namespace

void EnsureQueryDefIds(Connection& c)
{
    if (c.readOnly() || FindTable(c, QStringLiteral("MSysQueryDefs")).isEmpty())
        return;
    if (!HasQueryDefIdColumn(c))
        c.Exec(QStringLiteral("ALTER TABLE MSysQueryDefs ADD COLUMN Id INTEGER4"));
    // Nothing to do when every query already has an id.
    if (c.QueryInt(QStringLiteral("SELECT COUNT(*) FROM MSysQueryDefs WHERE Id IS NULL")) == 0)
        return;
    // Queries of files written before the column existed keep their row
    // number, above every id handed out already.
    const qint64 base = c.QueryInt(QStringLiteral("SELECT COALESCE(MAX(Id), 0) FROM MSysQueryDefs"));
    // Example: ids 3 and 5 exist, and rows 2 and 4 have none: they get 7 and 9.
    c.Exec(QStringLiteral("UPDATE MSysQueryDefs SET Id = rowid + %1 WHERE Id IS NULL").arg(base));
}

qint32 NextQueryDefId(Connection& c)
{
    EnsureQueryDefIds(c);
    // One above the largest id, or 1 when there are no queries; on a read-only file the missing
    // ids are not filled in first.
    return qint32(c.QueryInt(QStringLiteral("SELECT COALESCE(MAX(Id), 0) FROM MSysQueryDefs")) + 1);
}

QStringList QueryDefNames(Connection& c)
{
    QStringList names;
    if (FindTable(c, QStringLiteral("MSysQueryDefs")).isEmpty())
        return names;
    Statement st = c.Prepare(QStringLiteral("SELECT Name FROM MSysQueryDefs ORDER BY Name"),
                             Access::Maintenance, jet::StatementKind::Select);
    while (st.Step())
        names << st.Text(0);
    return names;
}

bool FindQueryDef(Connection& c, const QString& name, QString* storedName, QString* sql, qint32* id)
{
    if (FindTable(c, QStringLiteral("MSysQueryDefs")).isEmpty())
        return false;
    Statement st =
        c.Prepare(QStringLiteral("SELECT Name, SQL, %1 FROM MSysQueryDefs WHERE Name = ?1").arg(IdColumn(c)),
                  Access::Maintenance, jet::StatementKind::Select);
    st.BindText(1, StripBrackets(name));
    if (!st.Step())
        return false;
    // Each output pointer may be null when that value is not wanted.
    if (storedName)
        *storedName = st.Text(0);
    if (sql)
        *sql = st.Text(1);
    if (id)
        *id = st.Int(2);
    return true;
}

} // namespace dao
