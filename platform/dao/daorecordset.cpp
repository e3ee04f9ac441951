#include "platform/dao/daorecordset.h"

#include "platform/dao/daoconnection.h"
#include "platform/dao/daodatabase.h"
#include "platform/dao/daoerrors.h"
#include "platform/dao/daoexception.h"
#include "platform/dao/daoexecute.h"
#include "platform/dao/daoquerydef.h"
#include "platform/dao/daoschema.h"
#include "platform/dao/daotabledef.h"
#include "platform/dao/daovalue.h"
#include "platform/dao/jetsql.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <sqlite3.h>
#include <utility>
#include <vector>

namespace {

constexpr qint64 kNullKey = std::numeric_limits<qint64>::min();

struct Column
{
    QString name;
    QString table;
    QString origin;
    dao::ColumnType type;
    bool updatable = false;
    bool required = false;
    bool integerKey = false;
    QString defaultValue;
};

struct Binding
{
    void* pv = nullptr;
    CDaoFieldExchange::Kind kind = CDaoFieldExchange::Kind::Text;
    int column = -1;
    bool cache = true;
    COleVariant cached;
    bool dirty = false;
    bool isNull = false;
};

QString NormalName(const QString& name)
{
    // "[Varieties].[TypeID]" -> "varieties.typeid"; "[Date Purchased]" -> "date purchased"
    QString n = name.trimmed();
    QString out;
    bool inBracket = false;
    for (const QChar c : n) {
        if (c == u'[')
            inBracket = true;
        else if (c == u']')
            inBracket = false;
        else if (c == u'"' || c == u'`')
            continue;
        else
            out += c;
    }
    Q_UNUSED(inBracket);
    return out.trimmed().toLower();
}

COleVariant NullVariant()
{
    COleVariant v;
    v.SetNull();
    return v;
}

void BindText(sqlite3_stmt* st, int index, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    sqlite3_bind_text(st, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

QString TranslateExpr(const QString& expr)
{
    try {
        return jet::translateExpression(expr);
    } catch (const jet::SqlError& e) {
        dao::ThrowDaoError(e.code() == 3000 ? 3075 : e.code(), QStringList{expr});
    }
}

// A value converted to the variant type of a column, as DAO stores it.
COleVariant ForColumn(const COleVariant& value, const Column& col)
{
    if (value.vt == VT_NULL || value.vt == VT_EMPTY)
        return NullVariant();
    VARTYPE target = 0;
    switch (col.type.type) {
    case dbBoolean:
        target = VT_BOOL;
        break;
    case dbByte:
        target = VT_UI1;
        break;
    case dbInteger:
        target = VT_I2;
        break;
    case dbLong:
        target = VT_I4;
        break;
    case dbSingle:
        target = VT_R4;
        break;
    case dbDouble:
        target = VT_R8;
        break;
    case dbCurrency:
        target = VT_CY;
        break;
    case dbDate:
        target = VT_DATE;
        break;
    case dbText:
    case dbMemo:
        target = VT_BSTR;
        break;
    default:
        return value;
    }
    COleVariant out;
    if (value.vt == target)
        out = value;
    else if (!out.ChangeType(target, &value))
        dao::ThrowDaoError(3421);
    if (target == VT_BOOL)
        out.boolVal = out.boolVal ? VARIANT_TRUE : VARIANT_FALSE;
    if (col.type.type == dbText && col.type.size > 0 && out.bstrVal.size() > col.type.size)
        dao::ThrowDaoError(3163);
    return out;
}

} // namespace

// Row keys of a dynaset. Two sets opened on the same statement one after the
// other (a list and its selection) share one copy until either changes it.
class KeyStore
{
public:
    qsizetype size() const { return m_keys ? qsizetype(m_keys->size()) : 0; }
    const qint64& operator[](size_t i) const { return (*m_keys)[i]; }
    void clear() { m_keys = std::make_shared<std::vector<qint64>>(); }
    void push_back(qint64 key)
    {
        Detach();
        m_keys->push_back(key);
    }
    void shrink_to_fit()
    {
        if (m_keys && m_keys.use_count() == 1)
            m_keys->shrink_to_fit();
    }

private:
    void Detach()
    {
        if (!m_keys)
            m_keys = std::make_shared<std::vector<qint64>>();
        else if (m_keys.use_count() > 1)
            m_keys = std::make_shared<std::vector<qint64>>(*m_keys);
    }
    std::shared_ptr<std::vector<qint64>> m_keys;
};

struct CDaoRecordset::Impl
{
    std::shared_ptr<dao::Connection> conn;
    int type = 0; // 0: closed
    bool keyed = false;
    bool updatable = false;
    QString jetSql;
    QString snapshotSql;

    // Keyset parts.
    QString from;
    QString baseWhere;
    QString baseOrder;
    QString where;
    QString orderBy;
    QStringList keyExprs;
    QString firstTable;
    QString columnsSql;
    int nKeys = 0;
    KeyStore keys;
    qsizetype slotCount = 0;
    QSet<qsizetype> deleted;
    dao::Statement rowStmt;

    // Snapshot rows.
    QList<QList<COleVariant>> rows;

    QList<Column> columns;
    QHash<QString, int> names;

    qsizetype pos = -1;
    QList<COleVariant> current;
    qsizetype currentPos = -2;

    int editMode = dbEditNone;
    QList<COleVariant> edit;
    QList<bool> dirty;
    qsizetype lastModified = -1;

    // Table-type sets.
    QString tableName;
    QString currentIndex;
    QList<CDaoIndexFieldInfo> indexFields;
    QHash<qint64, qsizetype> slotOfKey;
    bool slotIndexValid = false;

    std::vector<Binding> bindings;

    int FindColumn(const QString& name) const { return names.value(NormalName(name), -1); }
    int CheckedColumn(const QString& name) const
    {
        const int i = FindColumn(name);
        if (i < 0)
            dao::ThrowDaoError(3265);
        return i;
    }
    void CheckIndex(int i) const
    {
        if (i < 0 || i >= columns.size())
            dao::ThrowDaoError(3265);
    }

    bool ValidPos() const { return pos >= 0 && pos < slotCount; }

    QString KeySql(const QString& extraCondition) const
    {
        QString sql =
            QStringLiteral("SELECT ") + keyExprs.join(QLatin1String(", ")) + QLatin1String(" FROM ") + from;
        QStringList conds;
        if (!where.isEmpty())
            conds << u'(' + where + u')';
        if (!extraCondition.isEmpty())
            conds << u'(' + extraCondition + u')';
        if (!conds.isEmpty())
            sql += QLatin1String(" WHERE ") + conds.join(QLatin1String(" AND "));
        if (!orderBy.isEmpty() && extraCondition.isEmpty())
            sql += QLatin1String(" ORDER BY ") + orderBy;
        return sql;
    }

    void BuildKeyset()
    {
        dao::Statement st = conn->Prepare(KeySql({}), dao::Access::ReadOnly, jet::StatementKind::Select);
        keys.clear();
        int rc;
        while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
            for (int k = 0; k < nKeys; ++k)
                keys.push_back(sqlite3_column_type(st.get(), k) == SQLITE_NULL
                                   ? kNullKey
                                   : sqlite3_column_int64(st.get(), k));
        }
        if (rc != SQLITE_DONE)
            dao::ThrowSqliteError(conn->handle(), rc, jet::StatementKind::Select);
        // The keyset lives as long as the set is open: give back the growth slack.
        keys.shrink_to_fit();
        ResetPositions();
    }

    // True when other, open on the same statement and still as its key query
    // left it, can lend its keys instead of running that query again.
    bool CanShareKeysOf(const Impl& other) const
    {
        return other.type != 0 && other.keyed && other.conn == conn && other.nKeys == nKeys &&
               other.deleted.isEmpty() && other.keys.size() == other.slotCount * nKeys &&
               other.KeySql({}) == KeySql({});
    }

    void ShareKeysOf(const Impl& other)
    {
        keys = other.keys;
        ResetPositions();
    }

    void ResetPositions()
    {
        slotCount = qsizetype(keys.size()) / nKeys;
        deleted.clear();
        slotOfKey.clear();
        slotIndexValid = false;
        lastModified = -1;
        currentPos = -2;
        pos = slotCount > 0 ? 0 : -1;
    }

    void BindKeys(sqlite3_stmt* st, qsizetype slot) const
    {
        for (int k = 0; k < nKeys; ++k) {
            const qint64 key = keys[size_t(slot * nKeys + k)];
            if (key == kNullKey)
                sqlite3_bind_null(st, k + 1);
            else
                sqlite3_bind_int64(st, k + 1, key);
        }
    }

    void LoadCurrent()
    {
        if (!ValidPos())
            dao::ThrowDaoError(3021);
        if (deleted.contains(pos))
            dao::ThrowDaoError(3167);
        if (currentPos == pos)
            return;
        if (!keyed) {
            current = rows.at(pos);
            currentPos = pos;
            return;
        }
        sqlite3_stmt* st = rowStmt.get();
        sqlite3_reset(st);
        BindKeys(st, pos);
        const int rc = sqlite3_step(st);
        if (rc == SQLITE_ROW) {
            current.resize(columns.size());
            for (int i = 0; i < columns.size(); ++i)
                current[i] = dao::ReadColumn(st, i, columns.at(i).type.type);
            sqlite3_reset(st);
            currentPos = pos;
            return;
        }
        sqlite3_reset(st);
        if (rc != SQLITE_DONE)
            dao::ThrowSqliteError(conn->handle(), rc, jet::StatementKind::Select);
        // The row has gone since the keys were taken.
        dao::ThrowDaoError(3167);
    }

    const COleVariant& Value(int i)
    {
        if (editMode != dbEditNone)
            return edit.at(i);
        LoadCurrent();
        return current.at(i);
    }

    void ReadColumns(sqlite3_stmt* st)
    {
        columns.clear();
        names.clear();
        QHash<QString, QList<dao::FieldDef>> tableFields;
        QHash<QString, QString> aliasOf; // lower table name -> alias
        const int n = sqlite3_column_count(st);
        for (int i = 0; i < n; ++i) {
            Column c;
            c.name = QString::fromUtf8(sqlite3_column_name(st, i));
            const char* table = sqlite3_column_table_name(st, i);
            const char* origin = sqlite3_column_origin_name(st, i);
            const char* dbName = sqlite3_column_database_name(st, i);
            const char* decl = sqlite3_column_decltype(st, i);
            c.table = table ? QString::fromUtf8(table) : QString();
            c.origin = origin ? QString::fromUtf8(origin) : QString();
            const QString schema = dbName ? QString::fromUtf8(dbName) : QString();
            const dao::FieldDef* def = nullptr;
            if (!c.table.isEmpty() && !c.origin.isEmpty()) {
                const QString key = schema + u'.' + c.table;
                if (!tableFields.contains(key))
                    tableFields.insert(key, dao::TableFields(*conn, c.table, schema));
                for (const dao::FieldDef& f : tableFields[key]) {
                    if (f.name.compare(c.origin, Qt::CaseInsensitive) == 0) {
                        def = &f;
                        break;
                    }
                }
            }
            if (def) {
                c.type = def->type;
                c.required = def->required;
                c.integerKey = def->integerKey;
                c.defaultValue = def->defaultValue;
            } else {
                c.type = dao::ColumnTypeFromDecl(decl ? QString::fromUtf8(decl) : QString());
            }
            c.updatable = updatable && schema == QLatin1String("main") && !c.origin.isEmpty() &&
                          c.table.compare(firstTable, Qt::CaseInsensitive) == 0;
            columns << c;
        }
        for (int i = 0; i < columns.size(); ++i) {
            const Column& c = columns.at(i);
            const QString plain = NormalName(c.name);
            if (!names.contains(plain))
                names.insert(plain, i);
            if (!c.table.isEmpty()) {
                const QString qualified =
                    c.table.toLower() + u'.' + (c.origin.isEmpty() ? plain : c.origin.toLower());
                if (!names.contains(qualified))
                    names.insert(qualified, i);
            }
        }
    }

    void AddAliases(const QList<jet::TableRef>& tables)
    {
        // A name qualified by the FROM alias reaches the same column.
        QHash<QString, int> extra;
        for (int i = 0; i < columns.size(); ++i) {
            const Column& c = columns.at(i);
            for (const jet::TableRef& t : tables) {
                if (!t.alias.isEmpty() && t.name.compare(c.table, Qt::CaseInsensitive) == 0 &&
                    t.alias.compare(t.name, Qt::CaseInsensitive) != 0) {
                    const QString q = t.alias.toLower() + u'.' + c.origin.toLower();
                    if (!names.contains(q) && !extra.contains(q))
                        extra.insert(q, i);
                }
            }
        }
        names.insert(extra);
    }

    void EnsureSlotIndex()
    {
        if (slotIndexValid)
            return;
        slotOfKey.clear();
        slotOfKey.reserve(slotCount);
        for (qsizetype s = 0; s < slotCount; ++s)
            slotOfKey.insert(keys[size_t(s * nKeys)], s);
        slotIndexValid = true;
    }

    COleVariant DefaultFor(const Column& c)
    {
        if (c.defaultValue.isEmpty())
            return NullVariant();
        try {
            dao::Statement st = conn->Prepare(QStringLiteral("SELECT ") + c.defaultValue,
                                              dao::Access::ReadOnly, jet::StatementKind::Select);
            if (sqlite3_step(st.get()) == SQLITE_ROW)
                return dao::ReadColumn(st.get(), 0, c.type.type);
        } catch (CDaoException* e) {
            e->Delete();
        }
        return NullVariant();
    }

    // The AutoNumber of a new row, handed out at AddNew as Jet does. The
    // counter moves on at once, so a cancelled AddNew burns its number.
    qint64 ReserveId()
    {
        const QString quoted = dao::QuoteIdent(firstTable);
        qint64 next = conn->QueryInt(QStringLiteral("SELECT max(rowid) FROM %1").arg(quoted), 0) + 1;
        if (!dao::IsAutoIncrementTable(*conn, firstTable))
            return next;
        {
            dao::Statement st =
                conn->Prepare(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = ?1"),
                              dao::Access::Maintenance, jet::StatementKind::Select);
            BindText(st.get(), 1, firstTable);
            if (sqlite3_step(st.get()) == SQLITE_ROW)
                next = qMax(next, sqlite3_column_int64(st.get(), 0) + 1);
        }
        dao::Statement upd =
            conn->Prepare(QStringLiteral("UPDATE sqlite_sequence SET seq = ?2 WHERE name = ?1"),
                          dao::Access::Maintenance, jet::StatementKind::Update);
        BindText(upd.get(), 1, firstTable);
        sqlite3_bind_int64(upd.get(), 2, next);
        conn->StepToEnd(upd.get(), jet::StatementKind::Update);
        if (sqlite3_changes(conn->handle()) == 0) {
            dao::Statement ins =
                conn->Prepare(QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES (?1, ?2)"),
                              dao::Access::Maintenance, jet::StatementKind::Insert);
            BindText(ins.get(), 1, firstTable);
            sqlite3_bind_int64(ins.get(), 2, next);
            conn->StepToEnd(ins.get(), jet::StatementKind::Insert);
        }
        return next;
    }

    void AppendSlot(qint64 rowid)
    {
        if (nKeys == 1) {
            keys.push_back(rowid);
        } else {
            dao::Statement st = conn->Prepare(KeySql(keyExprs.first() + QLatin1String(" = ?1")),
                                              dao::Access::ReadOnly, jet::StatementKind::Select);
            sqlite3_bind_int64(st.get(), 1, rowid);
            if (sqlite3_step(st.get()) == SQLITE_ROW) {
                for (int k = 0; k < nKeys; ++k)
                    keys.push_back(sqlite3_column_type(st.get(), k) == SQLITE_NULL
                                       ? kNullKey
                                       : sqlite3_column_int64(st.get(), k));
            } else {
                keys.push_back(rowid);
                for (int k = 1; k < nKeys; ++k)
                    keys.push_back(kNullKey);
            }
        }
        if (slotIndexValid)
            slotOfKey.insert(rowid, slotCount);
        lastModified = slotCount;
        ++slotCount;
    }
};

// ---------------------------------------------------------------------------

CDaoRecordset::CDaoRecordset(CDaoDatabase* pDatabase) : m_pDatabase(pDatabase) {}

CDaoRecordset::~CDaoRecordset()
{
    Close();
}

void CDaoRecordset::CheckOpen() const
{
    if (!IsOpen() || !m_pDatabase || !m_pDatabase->IsOpen())
        dao::ThrowAfxDaoError(AFX_DAO_ERROR_OBJECT_NOT_OPEN);
}

bool CDaoRecordset::IsOpen() const
{
    return d && d->type != 0;
}

void CDaoRecordset::Open(int nOpenType, const QString& lpszSQL, int nOptions)
{
    if (IsOpen())
        Close();
    const int type = nOpenType == AFX_DAO_USE_DEFAULT_TYPE ? m_nDefaultType : nOpenType;
    const QString sql = lpszSQL.isEmpty() ? GetDefaultSQL() : lpszSQL;
    if (!m_pDatabase) {
        m_pDatabase = new CDaoDatabase;
        m_bOwnDatabase = true;
        try {
            m_pDatabase->Open(GetDefaultDBName(), false, false, GetDefaultConnect());
        } catch (...) {
            delete m_pDatabase;
            m_pDatabase = nullptr;
            m_bOwnDatabase = false;
            throw;
        }
    }
    dao::Connection& c = m_pDatabase->checkedConnection();
    const QString text = sql.trimmed();
    const QString firstWord = text.section(QRegularExpression(QStringLiteral("[\\s(]")), 0, 0).toUpper();
    if (text.startsWith(u'(') || firstWord == QLatin1String("SELECT") ||
        firstWord == QLatin1String("PARAMETERS") || firstWord == QLatin1String("TRANSFORM")) {
        OpenSql(type, text, nOptions, false, false);
        return;
    }
    if (type == dbOpenTable) {
        OpenSql(type, text, nOptions, false, true);
        return;
    }
    QString stored;
    if (!text.contains(u',') && dao::FindQueryDef(c, text, nullptr, &stored)) {
        OpenSql(type, stored, nOptions, true, false);
        return;
    }
    OpenSql(type, QStringLiteral("SELECT * FROM ") + text, nOptions, false, false);
}

void CDaoRecordset::Open(CDaoQueryDef* pQueryDef, int nOpenType, int nOptions)
{
    if (!pQueryDef || !pQueryDef->IsOpen())
        dao::ThrowAfxDaoError(AFX_DAO_ERROR_OBJECT_NOT_OPEN);
    if (!m_pDatabase)
        m_pDatabase = pQueryDef->m_pDatabase;
    if (IsOpen())
        Close();
    m_pDatabase->checkedConnection();
    OpenSql(nOpenType == AFX_DAO_USE_DEFAULT_TYPE ? dbOpenDynaset : nOpenType, pQueryDef->GetSQL(), nOptions,
            pQueryDef->IsStored(), false);
}

void CDaoRecordset::Open(CDaoTableDef* pTableDef, int nOpenType, int nOptions)
{
    if (!pTableDef || !pTableDef->IsOpen())
        dao::ThrowAfxDaoError(AFX_DAO_ERROR_OBJECT_NOT_OPEN);
    if (!m_pDatabase)
        m_pDatabase = pTableDef->m_pDatabase;
    if (IsOpen())
        Close();
    m_pDatabase->checkedConnection();
    const int type = nOpenType == AFX_DAO_USE_DEFAULT_TYPE ? dbOpenTable : nOpenType;
    if (type == dbOpenTable)
        OpenSql(type, pTableDef->GetName(), nOptions, false, true);
    else
        OpenSql(type, QStringLiteral("SELECT * FROM ") + jet::quoteName(pTableDef->GetName()), nOptions,
                false, false);
}

void CDaoRecordset::OpenSql(int nOpenType, const QString& sql, int nOptions, bool storedQuery, bool tableType)
{
    // The lender counts for this open only.
    const CDaoRecordset* source = std::exchange(m_pKeysetSource, nullptr);
    auto impl = std::make_unique<Impl>();
    Impl& s = *impl;
    s.conn = m_pDatabase->connection();
    s.jetSql = sql;
    const bool canWrite = !(nOptions & dbReadOnly) && !s.conn->readOnly();
    QList<jet::TableRef> tables;

    if (tableType) {
        const QString name = dao::FindTable(*s.conn, dao::StripBrackets(sql));
        if (name.isEmpty())
            dao::ThrowDaoError(3078, QStringList{dao::StripBrackets(sql)});
        if (name.compare(QLatin1String("MSysPassword"), Qt::CaseInsensitive) == 0)
            dao::ThrowDaoError(3027);
        s.type = dbOpenTable;
        s.keyed = true;
        s.tableName = s.firstTable = name;
        s.from = dao::QuoteIdent(name);
        s.keyExprs = {s.from + QLatin1String(".rowid")};
        s.columnsSql = QStringLiteral("*");
        s.updatable = canWrite && !dao::Connection::IsSystemTableName(name);
        s.orderBy = s.from + QLatin1String(".rowid");
        s.baseOrder = s.orderBy;
    } else {
        const jet::Translation tr = dao::Translate(sql);
        if (tr.kind != jet::StatementKind::Select)
            dao::ThrowDaoError(3219);
        if (tr.parameterCount > 0)
            dao::ThrowDaoError(3061, QStringList{QString::number(tr.parameterCount)});
        const QString filter = m_strFilter.trimmed().isEmpty() ? QString() : TranslateExpr(m_strFilter);
        const QString sort =
            m_strSort.trimmed().isEmpty()
                ? QString()
                : jet::translate(QStringLiteral("SELECT 1 FROM x ORDER BY ") + m_strSort).select.orderBy;
        tables = tr.select.tables;
        bool keyable =
            nOpenType == dbOpenDynaset && tr.select.keysetable && !tables.isEmpty() && tr.attached.isEmpty();
        for (const jet::TableRef& t : std::as_const(tables)) {
            if (!keyable)
                break;
            const QString schema = t.schema.isEmpty() ? QStringLiteral("main") : t.schema;
            const qint64 isTable = [&] {
                dao::Statement st = s.conn->Prepare(
                    QStringLiteral("SELECT count(*) FROM %1.sqlite_master WHERE type = 'table' AND name = ?1 "
                                   "COLLATE NOCASE")
                        .arg(dao::QuoteIdent(schema)),
                    dao::Access::Maintenance, jet::StatementKind::Select);
                BindText(st.get(), 1, t.name);
                return sqlite3_step(st.get()) == SQLITE_ROW ? sqlite3_column_int64(st.get(), 0) : 0;
            }();
            keyable = isTable > 0 && t.schema.isEmpty();
        }
        if (keyable) {
            s.type = dbOpenDynaset;
            s.keyed = true;
            s.from = tr.select.from;
            s.columnsSql = tr.select.columns;
            s.baseWhere = tr.select.where;
            s.baseOrder = tr.select.orderBy;
            for (const jet::TableRef& t : std::as_const(tables))
                s.keyExprs << dao::QuoteIdent(t.alias.isEmpty() ? t.name : t.alias) + QLatin1String(".rowid");
            s.firstTable = dao::FindTable(*s.conn, tables.first().name);
            s.updatable = canWrite && !storedQuery && !dao::Connection::IsSystemTableName(s.firstTable);
            s.where = s.baseWhere;
            if (!filter.isEmpty())
                s.where =
                    s.where.isEmpty() ? filter : u'(' + s.where + QLatin1String(") AND (") + filter + u')';
            s.orderBy = sort.isEmpty() ? s.baseOrder : sort;
        } else {
            s.type = dbOpenSnapshot;
            s.keyed = false;
            s.snapshotSql = tr.sql;
            if (!filter.isEmpty() || !sort.isEmpty()) {
                s.snapshotSql = QStringLiteral("SELECT * FROM (") + tr.sql + u')';
                if (!filter.isEmpty())
                    s.snapshotSql += QLatin1String(" WHERE ") + filter;
                if (!sort.isEmpty())
                    s.snapshotSql += QLatin1String(" ORDER BY ") + sort;
            }
            QStringList attached;
            try {
                for (const jet::AttachedFile& f : tr.attached) {
                    s.conn->Attach(f.path, f.alias, false);
                    attached << f.alias;
                }
                dao::Statement st =
                    s.conn->Prepare(s.snapshotSql, dao::Access::ReadOnly, jet::StatementKind::Select);
                s.ReadColumns(st.get());
                int rc;
                while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
                    QList<COleVariant> row;
                    row.reserve(s.columns.size());
                    for (int i = 0; i < s.columns.size(); ++i)
                        row << dao::ReadColumn(st.get(), i, s.columns.at(i).type.type);
                    s.rows << row;
                }
                if (rc != SQLITE_DONE)
                    dao::ThrowSqliteError(s.conn->handle(), rc, jet::StatementKind::Select);
            } catch (...) {
                for (const QString& alias : std::as_const(attached))
                    s.conn->Detach(alias);
                throw;
            }
            for (const QString& alias : std::as_const(attached))
                s.conn->Detach(alias);
            s.slotCount = s.rows.size();
            s.pos = s.slotCount > 0 ? 0 : -1;
        }
    }

    if (s.keyed) {
        s.nKeys = int(s.keyExprs.size());
        QStringList conds;
        for (int k = 0; k < s.nKeys; ++k)
            conds << s.keyExprs.at(k) +
                         (k == 0 ? QStringLiteral(" = ?%1") : QStringLiteral(" IS ?%1")).arg(k + 1);
        s.rowStmt =
            s.conn->Prepare(QStringLiteral("SELECT ") + s.columnsSql + QLatin1String(" FROM ") + s.from +
                                QLatin1String(" WHERE ") + conds.join(QLatin1String(" AND ")),
                            dao::Access::ReadOnly, jet::StatementKind::Select);
        s.ReadColumns(s.rowStmt.get());
        s.AddAliases(tables);
        if (source && source != this && source->d && s.CanShareKeysOf(*source->d))
            s.ShareKeysOf(*source->d);
        else
            s.BuildKeyset();
    }

    d = std::move(impl);
    m_pDatabase->Register(this);
    try {
        RunExchange(CDaoFieldExchange::BindField);
        if (m_nFields > 0 && int(d->bindings.size()) != m_nFields)
            dao::ThrowAfxDaoError(AFX_DAO_ERROR_DFX_BIND);
        AfterMove();
    } catch (...) {
        Close();
        throw;
    }
}

void CDaoRecordset::Close()
{
    if (d) {
        if (m_pDatabase)
            m_pDatabase->Unregister(this);
        d.reset();
    }
    if (m_bOwnDatabase) {
        delete m_pDatabase;
        m_pDatabase = nullptr;
        m_bOwnDatabase = false;
    }
}

bool CDaoRecordset::IsBOF() const
{
    CheckOpen();
    return d->slotCount == 0 || d->pos < 0;
}

bool CDaoRecordset::IsEOF() const
{
    CheckOpen();
    return d->slotCount == 0 || d->pos >= d->slotCount;
}

bool CDaoRecordset::IsDeleted() const
{
    CheckOpen();
    return d->ValidPos() && d->deleted.contains(d->pos);
}

bool CDaoRecordset::CanUpdate() const
{
    return IsOpen() && d->updatable;
}

int CDaoRecordset::GetType() const
{
    CheckOpen();
    return d->type;
}

int CDaoRecordset::GetEditMode() const
{
    CheckOpen();
    return d->editMode;
}

QString CDaoRecordset::GetSQL() const
{
    CheckOpen();
    return d->jetSql;
}

QString CDaoRecordset::GetName() const
{
    CheckOpen();
    return d->type == dbOpenTable ? d->tableName : d->jetSql.left(256);
}

void CDaoRecordset::RunExchange(unsigned operation, void* pv, bool flag, bool* result)
{
    if (operation == CDaoFieldExchange::BindField)
        d->bindings.clear();
    else if (d->bindings.empty())
        return;
    CDaoFieldExchange fx(operation, this, pv, flag);
    DoFieldExchange(&fx);
    if (result)
        *result = fx.m_bResult;
}

void CDaoRecordset::AfterMove()
{
    d->editMode = dbEditNone;
    if (d->bindings.empty())
        return;
    bool loaded = false;
    if (d->ValidPos() && !d->deleted.contains(d->pos)) {
        try {
            d->LoadCurrent();
            loaded = true;
        } catch (CDaoException* e) {
            e->Delete();
        }
    }
    RunExchange(loaded ? CDaoFieldExchange::Fixup : CDaoFieldExchange::SetNull);
}

void CDaoRecordset::MoveFirst()
{
    CheckOpen();
    if (d->slotCount == 0)
        dao::ThrowDaoError(3021);
    d->pos = 0;
    AfterMove();
}

void CDaoRecordset::MoveLast()
{
    CheckOpen();
    if (d->slotCount == 0)
        dao::ThrowDaoError(3021);
    d->pos = d->slotCount - 1;
    AfterMove();
}

void CDaoRecordset::MoveNext()
{
    CheckOpen();
    if (IsEOF())
        dao::ThrowDaoError(3021);
    ++d->pos;
    AfterMove();
}

void CDaoRecordset::MovePrev()
{
    CheckOpen();
    if (IsBOF())
        dao::ThrowDaoError(3021);
    --d->pos;
    AfterMove();
}

void CDaoRecordset::Move(qint32 lRows)
{
    CheckOpen();
    if (d->slotCount == 0 || (lRows != 0 && !d->ValidPos()))
        dao::ThrowDaoError(3021);
    const qsizetype target = d->pos + lRows;
    d->pos = target < 0 ? -1 : (target >= d->slotCount ? d->slotCount : target);
    AfterMove();
}

qint32 CDaoRecordset::GetAbsolutePosition() const
{
    CheckOpen();
    return d->ValidPos() ? qint32(d->pos) : -1;
}

void CDaoRecordset::SetAbsolutePosition(qint32 lPosition)
{
    CheckOpen();
    if (lPosition < 0 || lPosition >= d->slotCount)
        dao::ThrowDaoError(3001);
    d->pos = lPosition;
    AfterMove();
}

qint32 CDaoRecordset::GetRecordCount() const
{
    CheckOpen();
    return qint32(d->slotCount - d->deleted.size());
}

float CDaoRecordset::GetPercentPosition() const
{
    CheckOpen();
    if (!d->ValidPos() || d->slotCount == 0)
        return 0.0f;
    return d->slotCount == 1 ? 100.0f : float(d->pos) * 100.0f / float(d->slotCount - 1);
}

COleVariant CDaoRecordset::GetBookmark() const
{
    CheckOpen();
    if (!d->ValidPos())
        dao::ThrowDaoError(3021);
    const qint64 slot = d->pos;
    return COleVariant(QByteArray(reinterpret_cast<const char*>(&slot), sizeof slot));
}

void CDaoRecordset::SetBookmark(const COleVariant& varBookmark)
{
    CheckOpen();
    qint64 slot = -1;
    if (varBookmark.vt != (VT_ARRAY | VT_UI1) || varBookmark.parray.size() != sizeof slot)
        dao::ThrowDaoError(3159);
    std::memcpy(&slot, varBookmark.parray.constData(), sizeof slot);
    if (slot < 0 || slot >= d->slotCount)
        dao::ThrowDaoError(3159);
    d->pos = slot;
    AfterMove();
}

COleVariant CDaoRecordset::GetLastModifiedBookmark() const
{
    CheckOpen();
    if (d->lastModified < 0 || d->lastModified >= d->slotCount)
        dao::ThrowDaoError(3021);
    const qint64 slot = d->lastModified;
    return COleVariant(QByteArray(reinterpret_cast<const char*>(&slot), sizeof slot));
}

bool CDaoRecordset::Find(int lFindType, const QString& lpszFilter)
{
    CheckOpen();
    const QString criteria = TranslateExpr(lpszFilter);
    qsizetype start = 0;
    int step = 1;
    switch (lFindType) {
    case AFX_DAO_FIRST:
        start = 0;
        step = 1;
        break;
    case AFX_DAO_LAST:
        start = d->slotCount - 1;
        step = -1;
        break;
    case AFX_DAO_NEXT:
        start = d->pos < 0 ? 0 : d->pos + 1;
        step = 1;
        break;
    case AFX_DAO_PREV:
        start = d->pos >= d->slotCount ? d->slotCount - 1 : d->pos - 1;
        step = -1;
        break;
    default:
        dao::ThrowDaoError(3001);
    }

    std::function<bool(qsizetype)> matches;
    // Keyed sets: the rows that meet the criteria, by their key tuples; the
    // first key is checked before a whole tuple is looked up.
    QSet<qint64> firstKeys;
    QSet<QByteArray> hitTuples;
    std::vector<bool> snapshotMatch;
    if (d->keyed) {
        const qsizetype n = d->nKeys;
        dao::Statement st =
            d->conn->Prepare(d->KeySql(criteria), dao::Access::ReadOnly, jet::StatementKind::Select);
        std::vector<qint64> tuple(static_cast<size_t>(n));
        int rc;
        while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
            for (int k = 0; k < n; ++k)
                tuple[size_t(k)] = sqlite3_column_type(st.get(), k) == SQLITE_NULL
                                       ? kNullKey
                                       : sqlite3_column_int64(st.get(), k);
            firstKeys.insert(tuple[0]);
            if (n > 1)
                hitTuples.insert(QByteArray(reinterpret_cast<const char*>(tuple.data()), n * 8));
        }
        if (rc != SQLITE_DONE)
            dao::ThrowSqliteError(d->conn->handle(), rc, jet::StatementKind::Select);
        if (firstKeys.isEmpty())
            return false;
        matches = [&, n](qsizetype sl) {
            const qint64* slot = &d->keys[size_t(sl * n)];
            if (!firstKeys.contains(slot[0]))
                return false;
            return n == 1 ||
                   hitTuples.contains(QByteArray::fromRawData(reinterpret_cast<const char*>(slot), n * 8));
        };
    } else {
        // The snapshot's query gives its rows in the same order again.
        snapshotMatch.assign(size_t(d->slotCount), false);
        dao::Statement st = d->conn->Prepare(QStringLiteral("SELECT (") + criteria +
                                                 QLatin1String(") FROM (") + d->snapshotSql + u')',
                                             dao::Access::ReadOnly, jet::StatementKind::Select);
        qsizetype sl = 0;
        while (sqlite3_step(st.get()) == SQLITE_ROW && sl < d->slotCount) {
            snapshotMatch[size_t(sl)] =
                sqlite3_column_type(st.get(), 0) != SQLITE_NULL && sqlite3_column_int(st.get(), 0) != 0;
            ++sl;
        }
        matches = [&](qsizetype sl) { return bool(snapshotMatch[size_t(sl)]); };
    }
    for (qsizetype sl = start; sl >= 0 && sl < d->slotCount; sl += step) {
        if (matches(sl) && !d->deleted.contains(sl)) {
            d->pos = sl;
            AfterMove();
            return true;
        }
    }
    return false;
}

QString CDaoRecordset::GetCurrentIndex() const
{
    CheckOpen();
    return d->currentIndex;
}

void CDaoRecordset::SetCurrentIndex(const QString& lpszIndex)
{
    CheckOpen();
    if (d->type != dbOpenTable)
        dao::ThrowDaoError(3251);
    const QString wanted = dao::StripBrackets(lpszIndex);
    for (const dao::IndexDef& x : dao::TableIndexes(*d->conn, d->tableName)) {
        if (x.name.compare(wanted, Qt::CaseInsensitive) != 0)
            continue;
        QStringList order;
        for (const CDaoIndexFieldInfo& f : x.fields)
            order << dao::QuoteIdent(f.m_strName) + (f.m_bDescending ? QLatin1String(" DESC") : QString());
        order << d->keyExprs.first();
        d->currentIndex = x.name;
        d->indexFields = x.fields;
        d->orderBy = order.join(QLatin1String(", "));
        d->BuildKeyset();
        AfterMove();
        return;
    }
    dao::ThrowDaoError(3800, QStringList{wanted});
}

bool CDaoRecordset::Seek(const QString& lpszComparison, COleVariant* pKey1, COleVariant* pKey2,
                         COleVariant* pKey3)
{
    COleVariant keys[3];
    unsigned short n = 0;
    for (COleVariant* k : {pKey1, pKey2, pKey3}) {
        if (!k)
            break;
        keys[n++] = *k;
    }
    return Seek(lpszComparison, keys, n);
}

bool CDaoRecordset::Seek(const QString& lpszComparison, COleVariant* pKeyArray, unsigned short nKeys)
{
    CheckOpen();
    if (d->type != dbOpenTable)
        dao::ThrowDaoError(3251);
    if (d->currentIndex.isEmpty())
        dao::ThrowDaoError(3019);
    const QString op = lpszComparison.trimmed();
    static const QStringList ops = {QStringLiteral("="), QStringLiteral("<"), QStringLiteral("<="),
                                    QStringLiteral(">="), QStringLiteral(">")};
    if (!ops.contains(op) || nKeys == 0 || !pKeyArray || nKeys > d->indexFields.size())
        dao::ThrowDaoError(3001);
    QStringList cols, marks, order;
    const bool backward = op.startsWith(u'<');
    for (int i = 0; i < nKeys; ++i) {
        cols << dao::QuoteIdent(d->indexFields.at(i).m_strName);
        marks << QStringLiteral("?%1").arg(i + 1);
    }
    for (const CDaoIndexFieldInfo& f : std::as_const(d->indexFields))
        order << dao::QuoteIdent(f.m_strName) +
                     ((f.m_bDescending != backward) ? QLatin1String(" DESC") : QString());
    order << QStringLiteral("rowid") + (backward ? QLatin1String(" DESC") : QString());
    const QString lhs = nKeys == 1 ? cols.first() : u'(' + cols.join(QLatin1String(", ")) + u')';
    const QString rhs = nKeys == 1 ? marks.first() : u'(' + marks.join(QLatin1String(", ")) + u')';
    dao::Statement st = d->conn->Prepare(
        QStringLiteral("SELECT rowid FROM %1 WHERE %2 %3 %4 ORDER BY %5 LIMIT 1")
            .arg(dao::QuoteIdent(d->tableName), lhs, op, rhs, order.join(QLatin1String(", "))),
        dao::Access::ReadOnly, jet::StatementKind::Select);
    for (int i = 0; i < nKeys; ++i) {
        const int col = d->FindColumn(d->indexFields.at(i).m_strName);
        dao::BindValue(st.get(), i + 1, pKeyArray[i], col >= 0 ? d->columns.at(col).type.type : short(0),
                       col >= 0 ? d->columns.at(col).type.size : 0);
    }
    if (sqlite3_step(st.get()) != SQLITE_ROW)
        return false;
    const qint64 rowid = sqlite3_column_int64(st.get(), 0);
    d->EnsureSlotIndex();
    const auto it = d->slotOfKey.constFind(rowid);
    if (it == d->slotOfKey.constEnd() || d->deleted.contains(*it))
        return false;
    d->pos = *it;
    AfterMove();
    return true;
}

void CDaoRecordset::AddNew()
{
    CheckOpen();
    if (!CanUpdate())
        dao::ThrowDaoError(3027);
    Impl& s = *d;
    s.editMode = dbEditNone;
    s.edit.clear();
    s.dirty = QList<bool>(s.columns.size(), false);
    qint64 id = 0;
    bool hasKey = false;
    for (const Column& c : std::as_const(s.columns))
        hasKey = hasKey || (c.updatable && c.integerKey);
    if (hasKey)
        id = s.ReserveId();
    for (int i = 0; i < s.columns.size(); ++i) {
        const Column& c = s.columns.at(i);
        if (c.updatable && c.integerKey) {
            s.edit << COleVariant(qint32(id), VT_I4);
            s.dirty[i] = true;
        } else if (c.updatable) {
            s.edit << s.DefaultFor(c);
        } else {
            s.edit << NullVariant();
        }
    }
    s.editMode = dbEditAdd;
    RunExchange(CDaoFieldExchange::Fixup);
    RunExchange(CDaoFieldExchange::MarkCache);
}

void CDaoRecordset::Edit()
{
    CheckOpen();
    if (!CanUpdate())
        dao::ThrowDaoError(3027);
    Impl& s = *d;
    s.editMode = dbEditNone;
    s.LoadCurrent();
    s.edit = s.current;
    s.dirty = QList<bool>(s.columns.size(), false);
    s.editMode = dbEditInProgress;
    RunExchange(CDaoFieldExchange::MarkCache);
}

void CDaoRecordset::Update()
{
    CheckOpen();
    Impl& s = *d;
    if (s.editMode == dbEditNone)
        dao::ThrowDaoError(3020);
    RunExchange(CDaoFieldExchange::StoreChanged);
    QStringList cols;
    QList<int> which;
    for (int i = 0; i < s.columns.size(); ++i) {
        if (s.dirty.at(i) && s.columns.at(i).updatable) {
            cols << dao::QuoteIdent(s.columns.at(i).origin);
            which << i;
        }
    }
    const QString table = dao::QuoteIdent(s.firstTable);
    if (s.editMode == dbEditAdd) {
        QStringList marks;
        for (int k = 0; k < which.size(); ++k)
            marks << QStringLiteral("?%1").arg(k + 1);
        const QString sql =
            cols.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table)
                           : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                 .arg(table, cols.join(QLatin1String(", ")), marks.join(QLatin1String(", ")));
        dao::Statement st = s.conn->Prepare(sql, dao::Access::Program, jet::StatementKind::Insert);
        for (int k = 0; k < which.size(); ++k) {
            const Column& c = s.columns.at(which.at(k));
            dao::BindValue(st.get(), k + 1, s.edit.at(which.at(k)), c.type.type, c.type.size);
        }
        s.conn->StepToEnd(st.get(), jet::StatementKind::Insert);
        s.AppendSlot(sqlite3_last_insert_rowid(s.conn->handle()));
    } else {
        if (!which.isEmpty()) {
            QStringList sets;
            for (int k = 0; k < which.size(); ++k)
                sets << cols.at(k) + QStringLiteral(" = ?%1").arg(k + 1);
            dao::Statement st = s.conn->Prepare(QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?%3")
                                                    .arg(table, sets.join(QLatin1String(", ")))
                                                    .arg(which.size() + 1),
                                                dao::Access::Program, jet::StatementKind::Update);
            for (int k = 0; k < which.size(); ++k) {
                const Column& c = s.columns.at(which.at(k));
                dao::BindValue(st.get(), k + 1, s.edit.at(which.at(k)), c.type.type, c.type.size);
            }
            sqlite3_bind_int64(st.get(), int(which.size()) + 1, s.keys[size_t(s.pos * s.nKeys)]);
            s.conn->StepToEnd(st.get(), jet::StatementKind::Update);
        }
        s.lastModified = s.pos;
    }
    s.editMode = dbEditNone;
    s.currentPos = -2;
    AfterMove();
}

void CDaoRecordset::CancelUpdate()
{
    CheckOpen();
    if (d->editMode == dbEditNone)
        return;
    d->editMode = dbEditNone;
    AfterMove();
}

void CDaoRecordset::Delete()
{
    CheckOpen();
    if (!CanUpdate())
        dao::ThrowDaoError(3027);
    Impl& s = *d;
    if (!s.ValidPos())
        dao::ThrowDaoError(3021);
    if (s.deleted.contains(s.pos))
        dao::ThrowDaoError(3167);
    s.editMode = dbEditNone;
    dao::Statement st =
        s.conn->Prepare(QStringLiteral("DELETE FROM %1 WHERE rowid = ?1").arg(dao::QuoteIdent(s.firstTable)),
                        dao::Access::Program, jet::StatementKind::Delete);
    sqlite3_bind_int64(st.get(), 1, s.keys[size_t(s.pos * s.nKeys)]);
    s.conn->StepToEnd(st.get(), jet::StatementKind::Delete);
    s.deleted.insert(s.pos);
    s.currentPos = -2;
}

void CDaoRecordset::Requery()
{
    CheckOpen();
    Impl& s = *d;
    s.editMode = dbEditNone;
    if (s.keyed) {
        if (s.type != dbOpenTable) {
            const QString filter = m_strFilter.trimmed().isEmpty() ? QString() : TranslateExpr(m_strFilter);
            s.where = s.baseWhere;
            if (!filter.isEmpty())
                s.where =
                    s.where.isEmpty() ? filter : u'(' + s.where + QLatin1String(") AND (") + filter + u')';
        }
        s.BuildKeyset();
    } else {
        dao::Statement st = s.conn->Prepare(s.snapshotSql, dao::Access::ReadOnly, jet::StatementKind::Select);
        s.rows.clear();
        int rc;
        while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
            QList<COleVariant> row;
            for (int i = 0; i < s.columns.size(); ++i)
                row << dao::ReadColumn(st.get(), i, s.columns.at(i).type.type);
            s.rows << row;
        }
        if (rc != SQLITE_DONE)
            dao::ThrowSqliteError(s.conn->handle(), rc, jet::StatementKind::Select);
        s.slotCount = s.rows.size();
        s.pos = s.slotCount > 0 ? 0 : -1;
        s.currentPos = -2;
        s.lastModified = -1;
    }
    AfterMove();
}

void CDaoRecordset::GetFieldValue(const QString& lpszName, COleVariant& varValue)
{
    CheckOpen();
    varValue = d->Value(d->CheckedColumn(lpszName));
}

void CDaoRecordset::GetFieldValue(int nIndex, COleVariant& varValue)
{
    CheckOpen();
    d->CheckIndex(nIndex);
    varValue = d->Value(nIndex);
}

COleVariant CDaoRecordset::GetFieldValue(const QString& lpszName)
{
    COleVariant v;
    GetFieldValue(lpszName, v);
    return v;
}

COleVariant CDaoRecordset::GetFieldValue(int nIndex)
{
    COleVariant v;
    GetFieldValue(nIndex, v);
    return v;
}

void CDaoRecordset::SetFieldValue(int nIndex, const COleVariant& varValue)
{
    CheckOpen();
    d->CheckIndex(nIndex);
    if (d->editMode == dbEditNone)
        dao::ThrowDaoError(3020);
    const Column& c = d->columns.at(nIndex);
    if (!c.updatable)
        dao::ThrowDaoError(3164);
    d->edit[nIndex] = ForColumn(varValue, c);
    d->dirty[nIndex] = true;
}

void CDaoRecordset::SetFieldValue(const QString& lpszName, const COleVariant& varValue)
{
    CheckOpen();
    SetFieldValue(d->CheckedColumn(lpszName), varValue);
}

void CDaoRecordset::SetFieldValue(const QString& lpszName, const QString& lpszValue)
{
    SetFieldValue(lpszName, COleVariant(lpszValue));
}

void CDaoRecordset::SetFieldValue(int nIndex, const QString& lpszValue)
{
    SetFieldValue(nIndex, COleVariant(lpszValue));
}

void CDaoRecordset::SetFieldValueNull(const QString& lpszName)
{
    SetFieldValue(lpszName, NullVariant());
}

void CDaoRecordset::SetFieldValueNull(int nIndex)
{
    SetFieldValue(nIndex, NullVariant());
}

short CDaoRecordset::GetFieldCount() const
{
    CheckOpen();
    return short(d->columns.size());
}

void CDaoRecordset::GetFieldInfo(int nIndex, CDaoFieldInfo& fieldinfo, unsigned dwInfoOptions) const
{
    CheckOpen();
    d->CheckIndex(nIndex);
    const Column& c = d->columns.at(nIndex);
    fieldinfo = CDaoFieldInfo();
    fieldinfo.m_strName = c.name;
    fieldinfo.m_nType = c.type.type ? c.type.type : dbText;
    fieldinfo.m_lSize = c.type.type ? c.type.size : 255;
    fieldinfo.m_lAttributes = c.type.attributes | (c.updatable ? dbUpdatableField : 0);
    fieldinfo.m_nOrdinalPosition = short(nIndex);
    fieldinfo.m_bRequired = c.required && c.type.type != dbBoolean;
    fieldinfo.m_bAllowZeroLength = c.type.type == dbText || c.type.type == dbMemo;
    fieldinfo.m_strDefaultValue = c.defaultValue;
    fieldinfo.m_strSourceField = c.origin;
    fieldinfo.m_strSourceTable = c.table;
}

void CDaoRecordset::GetFieldInfo(const QString& lpszName, CDaoFieldInfo& fieldinfo,
                                 unsigned dwInfoOptions) const
{
    CheckOpen();
    GetFieldInfo(d->CheckedColumn(lpszName), fieldinfo, dwInfoOptions);
}

void CDaoRecordset::SetFieldNull(void* pv, bool bNull)
{
    CheckOpen();
    RunExchange(CDaoFieldExchange::MarkNull, pv, bNull);
}

bool CDaoRecordset::IsFieldNull(void* pv)
{
    CheckOpen();
    bool result = false;
    RunExchange(CDaoFieldExchange::QueryNull, pv, true, &result);
    return result;
}

void CDaoRecordset::SetFieldDirty(void* pv, bool bDirty)
{
    CheckOpen();
    RunExchange(CDaoFieldExchange::MarkDirty, pv, bDirty);
}

bool CDaoRecordset::IsFieldDirty(void* pv)
{
    CheckOpen();
    bool result = false;
    RunExchange(CDaoFieldExchange::QueryDirty, pv, true, &result);
    return result;
}

// ---------------------------------------------------------------------------
// Field exchange

namespace {

using Kind = CDaoFieldExchange::Kind;

COleVariant MemberValue(Kind kind, void* pv)
{
    switch (kind) {
    case Kind::Text:
        return COleVariant(*static_cast<QString*>(pv));
    case Kind::Long: {
        const qint32 v = *static_cast<qint32*>(pv);
        return v == AFX_RFX_LONG_PSEUDO_NULL ? NullVariant() : COleVariant(v, VT_I4);
    }
    case Kind::Short: {
        const qint16 v = *static_cast<qint16*>(pv);
        return v == AFX_RFX_SHORT_PSEUDO_NULL ? NullVariant() : COleVariant(v, VT_I2);
    }
    case Kind::Byte:
        return COleVariant(*static_cast<quint8*>(pv));
    case Kind::Bool:
        return COleVariant(*static_cast<bool*>(pv));
    case Kind::Single: {
        const float v = *static_cast<float*>(pv);
        return v == AFX_RFX_SINGLE_PSEUDO_NULL ? NullVariant() : COleVariant(v);
    }
    case Kind::Double: {
        const double v = *static_cast<double*>(pv);
        return v == AFX_RFX_DOUBLE_PSEUDO_NULL ? NullVariant() : COleVariant(v);
    }
    case Kind::Currency: {
        const auto& v = *static_cast<COleCurrency*>(pv);
        return v.GetStatus() == COleCurrency::valid ? COleVariant(v) : NullVariant();
    }
    case Kind::DateTime: {
        const auto& v = *static_cast<COleDateTime*>(pv);
        return v.GetStatus() == COleDateTime::valid ? COleVariant(v) : NullVariant();
    }
    case Kind::Binary:
        return COleVariant(*static_cast<QByteArray*>(pv));
    }
    return NullVariant();
}

void SetMemberNull(Kind kind, void* pv)
{
    switch (kind) {
    case Kind::Text:
        static_cast<QString*>(pv)->clear();
        break;
    case Kind::Long:
        *static_cast<qint32*>(pv) = AFX_RFX_LONG_PSEUDO_NULL;
        break;
    case Kind::Short:
        *static_cast<qint16*>(pv) = AFX_RFX_SHORT_PSEUDO_NULL;
        break;
    case Kind::Byte:
        *static_cast<quint8*>(pv) = AFX_RFX_BYTE_PSEUDO_NULL;
        break;
    case Kind::Bool:
        *static_cast<bool*>(pv) = false;
        break;
    case Kind::Single:
        *static_cast<float*>(pv) = AFX_RFX_SINGLE_PSEUDO_NULL;
        break;
    case Kind::Double:
        *static_cast<double*>(pv) = AFX_RFX_DOUBLE_PSEUDO_NULL;
        break;
    case Kind::Currency: {
        auto* c = static_cast<COleCurrency*>(pv);
        c->m_cur = 0;
        c->SetStatus(COleCurrency::null);
        break;
    }
    case Kind::DateTime: {
        auto* t = static_cast<COleDateTime*>(pv);
        t->m_dt = 0;
        t->SetStatus(COleDateTime::null);
        break;
    }
    case Kind::Binary:
        static_cast<QByteArray*>(pv)->clear();
        break;
    }
}

COleVariant As(const COleVariant& v, VARTYPE vt)
{
    if (v.vt == vt)
        return v;
    COleVariant out;
    if (!out.ChangeType(vt, &v))
        dao::ThrowDaoError(3421);
    return out;
}

void SetMember(Kind kind, void* pv, const COleVariant& v)
{
    if (v.vt == VT_NULL || v.vt == VT_EMPTY) {
        SetMemberNull(kind, pv);
        return;
    }
    switch (kind) {
    case Kind::Text:
        *static_cast<QString*>(pv) = As(v, VT_BSTR).bstrVal;
        break;
    case Kind::Long:
        *static_cast<qint32*>(pv) = As(v, VT_I4).lVal;
        break;
    case Kind::Short:
        *static_cast<qint16*>(pv) = As(v, VT_I2).iVal;
        break;
    case Kind::Byte:
        *static_cast<quint8*>(pv) = As(v, VT_UI1).bVal;
        break;
    case Kind::Bool:
        *static_cast<bool*>(pv) = As(v, VT_BOOL).boolVal != 0;
        break;
    case Kind::Single:
        *static_cast<float*>(pv) = As(v, VT_R4).fltVal;
        break;
    case Kind::Double:
        *static_cast<double*>(pv) = As(v, VT_R8).dblVal;
        break;
    case Kind::Currency: {
        auto* c = static_cast<COleCurrency*>(pv);
        c->m_cur = As(v, VT_CY).cyVal;
        c->SetStatus(COleCurrency::valid);
        break;
    }
    case Kind::DateTime: {
        auto* t = static_cast<COleDateTime*>(pv);
        t->m_dt = As(v, VT_DATE).date;
        t->SetStatus(COleDateTime::valid);
        break;
    }
    case Kind::Binary:
        *static_cast<QByteArray*>(pv) = v.vt == (VT_ARRAY | VT_UI1) ? v.parray : v.bstrVal.toUtf8();
        break;
    }
}

} // namespace

CDaoFieldExchange::CDaoFieldExchange(unsigned nOperation, CDaoRecordset* prs, void* pvField, bool bFlag)
    : m_nOperation(nOperation), m_prs(prs), m_pvField(pvField), m_bFlag(bFlag)
{
}

void CDaoFieldExchange::Exchange(const QString& name, void* value, Kind kind, unsigned dwBindOptions)
{
    if (!IsValidOperation())
        return;
    CDaoRecordset::Impl& s = *m_prs->d;
    const int index = m_nNext++;
    if (m_nOperation == BindField) {
        Binding b;
        b.pv = value;
        b.kind = kind;
        b.column = s.FindColumn(name);
        if (b.column < 0)
            dao::ThrowDaoError(3265, dao::ErrorDescription(3265) + QLatin1String(" (") + name + u')');
        b.cache = (dwBindOptions & AFX_DAO_ENABLE_FIELD_CACHE) != 0;
        s.bindings.push_back(b);
        return;
    }
    if (index >= int(s.bindings.size()))
        return;
    Binding& b = s.bindings[size_t(index)];
    if (b.pv != value)
        b.pv = value; // the member moved (a copied set object): follow it
    const bool mine = m_pvField == nullptr || m_pvField == value;
    switch (m_nOperation) {
    case Fixup: {
        const COleVariant& v = s.Value(b.column);
        SetMember(kind, value, v);
        b.isNull = v.vt == VT_NULL || v.vt == VT_EMPTY;
        b.dirty = false;
        break;
    }
    case SetNull:
        SetMemberNull(kind, value);
        b.isNull = true;
        b.dirty = false;
        break;
    case MarkCache:
        b.cached = b.cache ? MemberValue(kind, value) : COleVariant();
        b.dirty = false;
        break;
    case StoreChanged: {
        COleVariant now = MemberValue(kind, value);
        const bool changed = b.dirty || (b.cache && !(now == b.cached));
        if (!changed)
            break;
        if (b.dirty && b.isNull)
            now = NullVariant();
        // Bound columns of a joined table are shown, not written.
        if (s.columns.at(b.column).updatable) {
            s.edit[b.column] = ForColumn(now, s.columns.at(b.column));
            s.dirty[b.column] = true;
        }
        break;
    }
    case MarkNull:
        if (mine) {
            b.isNull = m_bFlag;
            b.dirty = true;
            if (m_bFlag)
                SetMemberNull(kind, value);
        }
        break;
    case MarkDirty:
        if (mine)
            b.dirty = m_bFlag;
        break;
    case QueryNull:
        if (m_pvField == value)
            m_bResult = b.isNull;
        break;
    case QueryDirty:
        if (m_pvField == value)
            m_bResult = b.dirty;
        break;
    default:
        break;
    }
}

void DFX_Text(CDaoFieldExchange* pFX, const QString& lpszName, QString& value, int, unsigned dwBindOptions)
{
    pFX->Exchange(lpszName, &value, Kind::Text, dwBindOptions);
}
void DFX_Long(CDaoFieldExchange* pFX, const QString& lpszName, qint32& value, unsigned dwBindOptions)
{
    pFX->Exchange(lpszName, &value, Kind::Long, dwBindOptions);
}
void DFX_Short(CDaoFieldExchange* pFX, const QString& lpszName, qint16& value, unsigned dwBindOptions)
{
    pFX->Exchange(lpszName, &value, Kind::Short, dwBindOptions);
}
void DFX_Byte(CDaoFieldExchange* pFX, const QString& lpszName, quint8& value, unsigned dwBindOptions)
{
    pFX->Exchange(lpszName, &value, Kind::Byte, dwBindOptions);
}
void DFX_Bool(CDaoFieldExchange* pFX, const QString& lpszName, bool& value, unsigned dwBindOptions)
{
    pFX->Exchange(lpszName, &value, Kind::Bool, dwBindOptions);
}
void DFX_Single(CDaoFieldExchange* pFX, const QString& lpszName, float& value, unsigned dwBindOptions)
{
    pFX->Exchange(lpszName, &value, Kind::Single, dwBindOptions);
}
void DFX_Double(CDaoFieldExchange* pFX, const QString& lpszName, double& value, unsigned dwBindOptions)
{
    pFX->Exchange(lpszName, &value, Kind::Double, dwBindOptions);
}
void DFX_Currency(CDaoFieldExchange* pFX, const QString& lpszName, COleCurrency& value,
                  unsigned dwBindOptions)
{
    pFX->Exchange(lpszName, &value, Kind::Currency, dwBindOptions);
}
void DFX_DateTime(CDaoFieldExchange* pFX, const QString& lpszName, COleDateTime& value,
                  unsigned dwBindOptions)
{
    pFX->Exchange(lpszName, &value, Kind::DateTime, dwBindOptions);
}
void DFX_Binary(CDaoFieldExchange* pFX, const QString& lpszName, QByteArray& value, int,
                unsigned dwBindOptions)
{
    pFX->Exchange(lpszName, &value, Kind::Binary, dwBindOptions);
}
void DFX_LongBinary(CDaoFieldExchange* pFX, const QString& lpszName, QByteArray& value, unsigned,
                    unsigned dwBindOptions)
{
    pFX->Exchange(lpszName, &value, Kind::Binary, dwBindOptions);
}
