// Opening a record set: a statement, a saved query or a table becomes a
// keyset-driven dynaset, a snapshot read once, a table-type set, or a
// forward-only set (dbOpenForwardOnly) that reads its statement a row at a
// time as it moves on and holds only the current row: MoveNext only (3219
// for the other moves, bookmarks and Find), not updatable, its record
// count the rows read so far.
#include "platform/dao/daoboundvalues.h"
#include "platform/dao/daoconst.h"
#include "platform/dao/daodatabase.h"
#include "platform/dao/daoerrors.h"
#include "platform/dao/daoexception.h"
#include "platform/dao/daoexecute.h"
#include "platform/dao/daoquerydef.h"
#include "platform/dao/daorecordsetimpl.h"
#include "platform/dao/daoschema.h"
#include "platform/dao/daosharedrows.h"
#include "platform/dao/daotabledef.h"
#include "platform/jetsql/jettokens.h"

#include <QRegularExpression>
#include <utility>

// The program's own options of Open are bits of their own, apart from DAO's.
static_assert((dbKeysFromCaller & dbReadKeysInBackground) == 0 &&
              (dbKeysFromCaller & dbReadRowsInBlocks) == 0 &&
              (dbReadKeysInBackground & dbReadRowsInBlocks) == 0);
static_assert(dbKeysFromCaller > dbSeeChanges && dbReadKeysInBackground > dbSeeChanges &&
              dbReadRowsInBlocks > dbSeeChanges);

namespace {

// True when name is a plain table (not a view) of the attached or main schema.
bool IsTable(dao::Connection& c, const jet::TableRef& t)
{
    const QString schema = t.schema.isEmpty() ? QStringLiteral("main") : t.schema;
    dao::Statement st = c.Prepare(
        QStringLiteral(
            "SELECT count(*) FROM %1.sqlite_master WHERE type = 'table' AND name = ?1 COLLATE NOCASE")
            .arg(dao::QuoteIdent(schema)),
        dao::Access::Maintenance, jet::StatementKind::Select);
    st.BindText(1, t.name);
    return st.Step() && st.Int64(0) > 0;
}

// The fields a criteria on the rows read names: each by its name, and a
// field read as it is from a table of tables also through the table's name
// and alias (not where the table is read twice, or another field has the
// name: the row's query names neither apart).
QList<jet::ColumnInfo> RowColumns(const QList<dao::RecordColumn>& columns, const QList<jet::TableRef>& tables)
{
    QList<jet::ColumnInfo> row;
    QStringList seen;
    for (const dao::RecordColumn& c : columns) {
        const jet::ColumnInfo field{c.name, dao::ValueTypeOf(c.type.type)};
        row << field;
        const bool first = !seen.contains(c.name, Qt::CaseInsensitive);
        seen << c.name;
        if (!first || c.table.isEmpty() || c.origin.compare(c.name, Qt::CaseInsensitive) != 0)
            continue;
        QStringList qualifiers;
        int reads = 0;
        for (const jet::TableRef& t : tables) {
            if (t.name.compare(c.table, Qt::CaseInsensitive) != 0)
                continue;
            ++reads;
            qualifiers << t.name;
            if (!t.alias.isEmpty())
                qualifiers << t.alias;
        }
        if (reads != 1)
            continue;
        qualifiers.removeDuplicates();
        for (const QString& q : std::as_const(qualifiers)) {
            jet::ColumnInfo named = field;
            named.table = q;
            row << named;
        }
    }
    return row;
}

} // namespace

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
    // A word, then more words, that names no table is a statement (a
    // misspelt one is refused as such), not a table to read.
    bool statement = false;
    try {
        const QList<jet::Token> tokens = jet::tokenize(text, true);
        const jet::Token& first = tokens.first();
        const jet::Token& second = tokens.value(1);
        statement = tokens.size() > 2 && first.kind == jet::TokenKind::Word &&
                    (second.kind == jet::TokenKind::Word || second.kind == jet::TokenKind::Name ||
                     second.isSymbol("*")) &&
                    !second.isWord("AS") && dao::FindTable(c, first.text).isEmpty();
    } catch (const jet::SqlError&) {
        // Not read as tokens: left to the statement below to report.
    }
    if (statement) {
        OpenSql(type, text, nOptions, false, false);
        return;
    }
    OpenSql(type, QStringLiteral("SELECT * FROM ") + text, nOptions, false, false);
}

void CDaoRecordset::OpenWithValues(int nOpenType, const QString& lpszSQL, const QList<QVariant>& values,
                                   int nOptions)
{
    SetParameterValues(values);
    Open(nOpenType, lpszSQL, nOptions);
}

void CDaoRecordset::OpenOn(bool objectOpen, CDaoDatabase* pDatabase)
{
    if (!objectOpen)
        dao::ThrowAfxDaoError(AFX_DAO_ERROR_OBJECT_NOT_OPEN);
    if (!m_pDatabase)
        m_pDatabase = pDatabase;
    if (IsOpen())
        Close();
    m_pDatabase->checkedConnection();
}

void CDaoRecordset::Open(CDaoQueryDef* pQueryDef, int nOpenType, int nOptions)
{
    OpenOn(pQueryDef && pQueryDef->IsOpen(), pQueryDef ? pQueryDef->m_pDatabase : nullptr);
    OpenSql(nOpenType == AFX_DAO_USE_DEFAULT_TYPE ? dbOpenDynaset : nOpenType, pQueryDef->GetSQL(), nOptions,
            pQueryDef->IsStored(), false);
}

void CDaoRecordset::Open(CDaoTableDef* pTableDef, int nOpenType, int nOptions)
{
    OpenOn(pTableDef && pTableDef->IsOpen(), pTableDef ? pTableDef->m_pDatabase : nullptr);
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
    s.values = std::exchange(m_nextValues, std::nullopt).value_or(QList<QVariant>());
    const bool canWrite = !(nOptions & dbReadOnly) && !s.conn->readOnly();
    QList<jet::TableRef> tables;
    QList<jet::ResultColumn> items;
    bool rowsByKeys = false;

    if (tableType) {
        const QString name = dao::FindTable(*s.conn, dao::StripBrackets(sql));
        dao::CheckValueCount(0, s.values.size());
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
        s.exprOptions = dao::SchemaOptions(*s.conn);
        s.exprOptions.tables = {jet::TableRef{name, name, QString(), QString()}};
    } else {
        s.shared = std::make_unique<dao::SharedRows>(*s.conn, s.values, dao::kValueBase);
        jet::Translation tr = dao::Translate(*s.conn, sql, dao::kValueBase, s.values, s.shared.get());
        if (tr.kind != jet::StatementKind::Select)
            dao::ThrowDaoError(3219);
        dao::CheckValueCount(tr.parameterCount, s.values.size());
        s.valueCount = tr.parameterCount;
        items = tr.select.resultColumns;
        tables = tr.select.tables;
        bool keyable =
            nOpenType == dbOpenDynaset && tr.select.keysetable && !tables.isEmpty() && tr.attached.isEmpty();
        for (const jet::TableRef& t : std::as_const(tables))
            keyable = keyable && t.schema.isEmpty() && IsTable(*s.conn, t);
        if (keyable && !s.shared->IsEmpty()) {
            // TODO: a dynaset's keys are read again on the key reader's own
            // connection, which sees no table of this one: its saved queries
            // (in subqueries of its conditions) are read where they are named.
            s.shared.reset();
            tr = dao::Translate(*s.conn, sql, dao::kValueBase, s.values);
            items = tr.select.resultColumns;
            tables = tr.select.tables;
        }
        // A filter or criteria names the FROM tables' columns and the
        // aliases of the SELECT list (keyset), or the result's columns.
        s.exprOptions = dao::SchemaOptions(*s.conn);
        if (keyable) {
            s.exprOptions.tables = tables;
            s.exprOptions.aliases = items;
        } else {
            for (const jet::ResultColumn& c : std::as_const(items))
                s.exprOptions.rowColumns << jet::ColumnInfo{c.name, c.type};
        }
        const QString filter =
            m_strFilter.trimmed().isEmpty() ? QString() : dao::TranslateExpr(m_strFilter, s.exprOptions);
        const jet::SelectParts sortParts =
            m_strSort.trimmed().isEmpty()
                ? jet::SelectParts()
                : jet::translate(QStringLiteral("SELECT 1 FROM x ORDER BY ") + m_strSort).select;
        const QString& sort = sortParts.orderBy;
        if (keyable) {
            s.type = dbOpenDynaset;
            s.keyed = true;
            s.from = tr.select.from;
            s.columnsSql = tr.select.columns;
            s.baseWhere = tr.select.where;
            s.baseOrder = tr.select.orderBy;
            for (const jet::TableRef& t : std::as_const(tables)) {
                if (t.outer && s.leadKey == s.keyExprs.size())
                    ++s.leadKey;
                s.keyExprs << dao::QuoteIdent(t.alias.isEmpty() ? t.name : t.alias) + QLatin1String(".rowid");
            }
            if (s.leadKey >= s.keyExprs.size())
                s.leadKey = 0;
            s.firstTable = dao::FindTable(*s.conn, tables.first().name);
            s.fromTables = tables;
            s.joinConditions = tr.select.joinConditions;
            s.joinEqualities = tr.select.joinEqualities;
            s.innerJoinsOnly = tr.select.innerJoinsOnly;
            rowsByKeys = tr.select.rightJoin;
            s.updatable = canWrite && !storedQuery && !dao::Connection::IsSystemTableName(s.firstTable);
            s.ApplyFilter(filter);
            s.orderBy = sort.isEmpty() ? s.baseOrder : sort;
            s.order = sort.isEmpty() ? tr.select.order : sortParts.order;
        } else {
            s.type = dbOpenSnapshot;
            s.keyed = false;
            const dao::AttachGuard attached(*s.conn, tr.attached);
            if (!tr.attached.isEmpty()) {
                // The attached files' columns are known now.
                tr = dao::Translate(*s.conn, sql, dao::kValueBase, s.values, s.shared.get());
                items = tr.select.resultColumns;
            }
            s.snapshotSql = tr.sql;
            if (!filter.isEmpty() || !sort.isEmpty()) {
                s.snapshotSql = QStringLiteral("SELECT * FROM (") + tr.sql + u')';
                if (!filter.isEmpty())
                    s.snapshotSql += QLatin1String(" WHERE ") + filter;
                if (!sort.isEmpty())
                    s.snapshotSql += QLatin1String(" ORDER BY ") + sort;
            }
            dao::Statement st =
                s.conn->Prepare(s.snapshotSql, dao::Access::ReadOnly, jet::StatementKind::Select);
            s.BindValues(st);
            s.ReadColumns(st, items);
            // Attached files are let go when the open ends: their rows are
            // read now.
            if (nOpenType == dbOpenForwardOnly && tr.attached.isEmpty()) {
                s.type = dbOpenForwardOnly;
                s.forwardOnly = true;
                s.updatable = false;
                s.stream = std::move(st);
                s.StepStream();
            } else {
                s.HoldSnapshotColumns(m_snapshotColumns);
                // Filled whole, the bound members would ask for every column.
                if (!s.snapshotHolds.empty())
                    s.fillOnDemand = true;
                dao::Statement held = filter.isEmpty() && sort.isEmpty() && tr.attached.isEmpty()
                                          ? s.PrepareHeldColumns(tr.select)
                                          : dao::Statement();
                if (held)
                    s.ReadSnapshot(held, true);
                else
                    s.ReadSnapshot(st);
                if (tr.attached.isEmpty() && (!s.shared || s.shared->IsEmpty())) {
                    s.snapshotStmtHeld = bool(held);
                    s.snapshotStmt = held ? std::move(held) : std::move(st);
                    s.snapshotStmt.Reset();
                }
            }
            // Criteria are read against the columns as they came.
            s.exprOptions.rowColumns = RowColumns(s.columns, tables);
        }
    }

    if (s.keyed) {
        s.nKeys = int(s.keyExprs.size());
        QString rowSql = QStringLiteral("SELECT ") + s.columnsSql + QLatin1String(" FROM ");
        if (rowsByKeys) {
            // SQLite reads a RIGHT JOIN through no index of the keys: a row
            // is read from each table by its own key instead (a Null key
            // finds none, as the join left it).
            rowSql += s.fromTables.at(s.leadKey).sql;
            for (int k = 0; k < s.nKeys; ++k) {
                if (k != s.leadKey)
                    rowSql += QLatin1String(" LEFT JOIN ") + s.fromTables.at(k).sql + QLatin1String(" ON ") +
                              s.keyExprs.at(k) + QStringLiteral(" = ?%1").arg(k + 1);
            }
            rowSql += QLatin1String(" WHERE ") + s.keyExprs.at(s.leadKey) +
                      QStringLiteral(" = ?%1").arg(s.leadKey + 1);
        } else {
            QStringList conds;
            for (int k = 0; k < s.nKeys; ++k)
                conds
                    << s.keyExprs.at(k) +
                           (k == s.leadKey ? QStringLiteral(" = ?%1") : QStringLiteral(" IS ?%1")).arg(k + 1);
            rowSql += s.from + QLatin1String(" WHERE ") + conds.join(QLatin1String(" AND "));
        }
        s.rowStmt = s.conn->Prepare(rowSql, dao::Access::ReadOnly, jet::StatementKind::Select);
        s.ReadColumns(s.rowStmt, items);
        s.AddAliases(tables);
        // (A block would be read through the join: a row at a time by its
        // keys is quicker there.)
        if ((nOptions & dbReadRowsInBlocks) && !rowsByKeys)
            s.block.SetSize(dao::RowBlock::kRows);
        s.keysInBackground = (nOptions & dbReadKeysInBackground) != 0;
        if (source && source != this && source->d && s.CanShareKeysOf(*source->d)) {
            s.ShareKeysOf(*source->d);
        } else if ((nOptions & dbKeysFromCaller) && s.type == dbOpenDynaset) {
            s.keys.clear();
            s.ResetPositions();
        } else {
            s.BuildKeyset();
        }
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

bool CDaoRecordset::IsKeysetComplete() const
{
    return !d || !d->pending;
}

bool CDaoRecordset::CompleteKeyset()
{
    CheckOpen();
    if (d->pending && !d->CompleteKeys())
        AfterMove();
    // Also when a move took them before.
    return !std::exchange(d->knownRowsMoved, false);
}

void CDaoRecordset::SetKeysetCompleteHandler(std::function<void()> handler)
{
    CheckOpen();
    if (d->pending)
        d->pending->SetOnComplete(std::move(handler));
}

bool CDaoRecordset::TakeFirstKeys()
{
    CheckOpen();
    Impl& s = *d;
    if (!s.pending || s.slotCount > 0 || !s.deleted.isEmpty())
        return false;
    const std::shared_ptr<std::vector<qint64>>& first = s.pending->FirstKeys();
    if (!first || first->empty())
        return false;
    s.keys.Assign(first);
    s.ResetPositions();
    AfterMove();
    return true;
}

void CDaoRecordset::SetFirstKeysHandler(std::function<void()> handler)
{
    CheckOpen();
    if (d->pending)
        d->pending->SetOnFirstKeys(std::move(handler));
}

void CDaoRecordset::Requery()
{
    CheckOpen();
    Impl& s = *d;
    // Values set since the open count as the open's own.
    if (m_nextValues) {
        dao::CheckValueCount(s.valueCount, m_nextValues->size());
        s.values = *std::exchange(m_nextValues, std::nullopt);
    }
    s.editMode = dbEditNone;
    if (s.forwardOnly) {
        // From the first row again, over the saved queries' rows as they are now.
        s.stream = dao::Statement();
        if (s.shared)
            s.shared->Refill(s.values);
        s.stream = s.conn->Prepare(s.snapshotSql, dao::Access::ReadOnly, jet::StatementKind::Select);
        s.BindValues(s.stream);
        s.pos = -1;
        s.slotCount = 0;
        s.StepStream();
        AfterMove();
        return;
    }
    if (s.keyed) {
        if (s.type != dbOpenTable)
            s.ApplyFilter(m_strFilter.trimmed().isEmpty() ? QString()
                                                          : dao::TranslateExpr(m_strFilter, s.exprOptions));
        s.BuildKeyset();
    } else if (s.snapshotStmt) {
        // A reader of many chunks requeries with each chunk's values: the
        // statement is prepared once.
        s.snapshotStmt.Reset();
        s.BindValues(s.snapshotStmt);
        s.ReadSnapshot(s.snapshotStmt, s.snapshotStmtHeld);
        s.snapshotStmt.Reset();
    } else {
        if (s.shared)
            s.shared->Refill(s.values);
        dao::Statement st = s.conn->Prepare(s.snapshotSql, dao::Access::ReadOnly, jet::StatementKind::Select);
        s.BindValues(st);
        s.ReadSnapshot(st);
    }
    AfterMove();
}

QList<QVariant> CDaoRecordset::GetParameterValues() const
{
    if (m_nextValues)
        return *m_nextValues;
    return IsOpen() ? d->values : QList<QVariant>();
}

QString CDaoRecordset::GetKeySql() const
{
    return IsOpen() && d->keyed && d->type == dbOpenDynaset ? d->KeySql({}) : QString();
}

int CDaoRecordset::GetKeyCount() const
{
    return IsOpen() && d->keyed ? d->nKeys : 0;
}

void CDaoRecordset::AppendKeys(const std::vector<qint64>& tuples)
{
    CheckOpen();
    Impl& s = *d;
    if (!s.keyed || s.nKeys == 0 || tuples.size() % size_t(s.nKeys) != 0)
        dao::ThrowDaoError(3251);
    if (tuples.empty())
        return;
    const qsizetype first = s.slotCount;
    for (const qint64 key : tuples)
        s.keys.push_back(key);
    s.slotCount += qsizetype(tuples.size()) / s.nKeys;
    if (s.slotIndexValid) {
        for (qsizetype slot = first; slot < s.slotCount; ++slot)
            s.slotOfKey.insert(s.FirstKey(slot), slot);
    }
    // A block read before ends where the rows ended then.
    s.block.Clear();
    if (s.pos < 0) {
        // The first rows: the set stands on the first, as an open that found them.
        s.pos = 0;
        AfterMove();
    }
}
