// The rows of a record set: the columns of its result, the row keys of a
// dynaset and the row read by key on demand, the rows of a snapshot.
#include "platform/dao/daoconst.h"
#include "platform/dao/daoerrors.h"
#include "platform/dao/daoexception.h"
#include "platform/dao/daokeyreader.h"
#include "platform/dao/daokeysetsize.h"
#include "platform/dao/daorecordsetimpl.h"
#include "platform/dao/daoschema.h"

#include <atomic>
#include <optional>

namespace dao {

// Gives the form a name takes as a key of names. Each bracket, double quote and backtick is
// dropped wherever it stands, then the result is trimmed and lowercased, so " [Order Id] " becomes
// "order id".
QString NormalName(const QString& name)
{
    QString out;
    for (const QChar c : name.trimmed()) {
        if (c != u'[' && c != u']' && c != u'"' && c != u'`')
            out += c;
    }
    // The second trim removes spaces that sat inside the quotes: "[ a ]" gives "a".
    return out.trimmed().toLower();
}

COleVariant NullVariant()
{
    COleVariant v;
    v.SetNull();
    return v;
}

// Turns a translation failure into a DAO error. Code 3000 is raised as 3075 with the expression as
// its argument; any other code is raised with its own code and message.
QString TranslateExpr(const QString& expr, const jet::TranslateOptions& options, int* parameterCount)
{
    try {
        return jet::translateExpression(expr, options, parameterCount);
    } catch (const jet::SqlError& e) {
        if (e.code() == 3000)
            ThrowDaoError(3075, QStringList{expr});
        ThrowDaoError(e.code(), e.message());
    }
}

// Converts a value to the variant type of col's DAO type. Null and Empty both become Null, and a
// column type outside the list below passes the value through unchanged.
COleVariant ForColumn(const COleVariant& value, const RecordColumn& col)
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
    // A value already of the target type is kept. Any other is converted with ChangeType, so the
    // long 5 for a dbText column becomes the string "5". A value that cannot be converted raises
    // 3421.
    if (value.vt == target)
        out = value;
    else if (!out.ChangeType(target, &value))
        ThrowDaoError(3421);
    // Any nonzero boolean is stored as VARIANT_TRUE, so every true value in the set is the same
    // value.
    if (target == VT_BOOL)
        out.boolVal = out.boolVal ? VARIANT_TRUE : VARIANT_FALSE;
    // Only dbText with a declared size is checked, by length: a 12-character string for a size-10
    // column raises 3163. dbMemo and size 0 are not checked.
    if (col.type.type == dbText && col.type.size > 0 && out.bstrVal.size() > col.type.size)
        ThrowDaoError(3163);
    return out;
}

} // namespace dao

using dao::RecordColumn;

// Raises 3265 where FindColumn gives a negative index.
int CDaoRecordset::Impl::CheckedColumn(const QString& name) const
{
    const int i = FindColumn(name);
    if (i < 0)
        dao::ThrowDaoError(3265);
    return i;
}

// Raises 3265 for an index outside 0 to columns.size() - 1.
void CDaoRecordset::Impl::CheckIndex(int i) const
{
    if (i < 0 || i >= columns.size())
        dao::ThrowDaoError(3265);
}

// Rebuilds columns and names from a prepared statement. A column's type comes first from its
// source table's field definition, then from the type computed from the parsed select items, and
// last from the declared type.
void CDaoRecordset::Impl::ReadColumns(const dao::Statement& st, const QList<jet::ResultColumn>& items)
{
    columns.clear();
    names.clear();
    // Field lists are kept per schema.table for this call, so a table that several columns come
    // from is looked up once.
    QHash<QString, QList<dao::FieldDef>> tableFields;
    const int n = st.ColumnCount();
    const QList<jet::ValueType> computed = dao::ResultTypes(items, n);
    for (int i = 0; i < n; ++i) {
        RecordColumn c;
        c.name = st.ColumnName(i);
        c.table = st.SourceTable(i);
        c.origin = st.SourceColumn(i);
        const QString schema = st.SourceDatabase(i);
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
        } else if (computed.at(i) != jet::ValueType::Unknown) {
            c.type = dao::ColumnTypeOf(computed.at(i));
        } else {
            c.type = dao::ColumnTypeFromDecl(st.DeclaredType(i));
        }
        // A column can be written only when the set is updatable and it is a plain column of
        // firstTable in the main schema. Computed columns and columns of other tables stay
        // read-only.
        c.updatable = updatable && schema == QLatin1String("main") && !c.origin.isEmpty() &&
                      c.table.compare(firstTable, Qt::CaseInsensitive) == 0;
        columns << c;
    }
    // When two columns share a name, the first keeps the plain and qualified keys; later ones get
    // only keys not yet taken.
    for (int i = 0; i < columns.size(); ++i) {
        const RecordColumn& c = columns.at(i);
        const QString plain = dao::NormalName(c.name);
        if (!names.contains(plain))
            names.insert(plain, i);
        if (!c.table.isEmpty()) {
            // The qualified key is table.origin in lowercase, or table.plain when there is no
            // origin. A column of Orders whose source is ID is found as "orders.id".
            const QString qualified =
                c.table.toLower() + u'.' + (c.origin.isEmpty() ? plain : c.origin.toLower());
            if (!names.contains(qualified))
                names.insert(qualified, i);
        }
    }
}

// Adds alias.column keys for tables named under an alias other than their own name, so a column of
// Orders read through alias o is also found as "o.id".
void CDaoRecordset::Impl::AddAliases(const QList<jet::TableRef>& tables)
{
    QHash<QString, int> extra;
    for (int i = 0; i < columns.size(); ++i) {
        const RecordColumn& c = columns.at(i);
        for (const jet::TableRef& t : tables) {
            if (!t.alias.isEmpty() && t.name.compare(c.table, Qt::CaseInsensitive) == 0 &&
                t.alias.compare(t.name, Qt::CaseInsensitive) != 0) {
                const QString q = t.alias.toLower() + u'.' + c.origin.toLower();
                // Keys are gathered apart and merged at the end. An existing key is never
                // replaced, and of two columns giving one alias key the first wins.
                if (!names.contains(q) && !extra.contains(q))
                    extra.insert(q, i);
            }
        }
    }
    names.insert(extra);
}

// defaultValue holds an SQL expression, evaluated by a SELECT on this connection and read as the
// column's type. An empty default, a statement that gives no row, or any DAO error gives Null.
COleVariant CDaoRecordset::Impl::DefaultFor(const RecordColumn& c)
{
    if (c.defaultValue.isEmpty())
        return dao::NullVariant();
    try {
        dao::Statement st = conn->Prepare(QStringLiteral("SELECT ") + c.defaultValue, dao::Access::ReadOnly,
                                          jet::StatementKind::Select);
        if (st.Step())
            return dao::ReadColumn(st, 0, c.type.type);
    } catch (CDaoException* e) {
        // The exception is freed with Delete and the default falls back to Null.
        e->Delete();
    }
    return dao::NullVariant();
}

void CDaoRecordset::Impl::ApplyFilter(const QString& filter)
{
    where = baseWhere;
    // where starts from baseWhere each time, so a second filter replaces the first rather than
    // adding to it. With baseWhere "a = 1" and filter "b = 2", where becomes "(a = 1) AND (b =
    // 2)".
    if (!filter.isEmpty())
        where = where.isEmpty() ? filter : u'(' + where + QLatin1String(") AND (") + filter + u')';
}

// Builds the statement that gives every row's key columns in the set's order. With keyExprs
// ["t.rowid"], from "t" and where "x > 1" it gives "SELECT t.rowid FROM t WHERE (x > 1)", followed
// by ORDER BY and KeyOrder() when the set is ordered.
QString CDaoRecordset::Impl::KeySql(const QString& extraCondition) const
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
    // With an extra condition, as in AppendSlot's lookup by first key, no ORDER BY is added.
    if (!orderBy.isEmpty() && extraCondition.isEmpty())
        sql += QLatin1String(" ORDER BY ") + KeyOrder();
    return sql;
}

QString CDaoRecordset::Impl::KeyOrder() const
{
    // PlanKeyOrder runs first so keyOrder is set before it is read.
    PlanKeyOrder();
    return keyOrder;
}

// A NULL key column is stored as dao::kNullKey, which BindKeys binds back as NULL.
void CDaoRecordset::Impl::ReadKeyTuple(const dao::Statement& st, qint64* tuple) const
{
    for (int k = 0; k < nKeys; ++k)
        tuple[k] = st.IsNull(k) ? dao::kNullKey : st.Int64(k);
}

namespace {

// The milliseconds the opening thread spends on the first keys of a sorted dynaset before handing
// over. It is shared by every set and swapped by SetFirstKeysTimeLimit.
std::atomic<int> g_firstKeysMillis{CDaoRecordset::kFirstKeysMillis};

// Whether SQLite reads the rows of sql in its table's own order: its outer
// loop a scan of that table, and no sort of what it gives. The first rows
// come at once then, and no index can give them sooner: a second road to
// the same keys through one would only read them all again beside it.
bool ReadsInTableOrder(dao::Connection& c, const QString& sql, const CDaoRecordset::Impl& set)
{
    try {
        dao::Statement plan = c.Prepare(QStringLiteral("EXPLAIN QUERY PLAN ") + sql, dao::Access::ReadOnly,
                                        jet::StatementKind::Select);
        // The set's values are bound because sql may hold '?' parameters.
        set.BindValues(plan);
        bool first = true;
        while (plan.Step()) {
            // Column 3 of an EXPLAIN QUERY PLAN row is the step's detail text.
            const QString step = plan.Text(3);
            if (step.contains(QLatin1String("ORDER BY"), Qt::CaseInsensitive))
                return false;
            // The first step must be a plain scan of a table. " USING " marks a scan through an
            // index, whose order is not the table's.
            if (first &&
                (!step.startsWith(QLatin1String("SCAN ")) || step.contains(QLatin1String(" USING "))))
                return false;
            first = false;
        }
        // A plan with no steps counts as not in table order, as does any DAO error.
        return !first;
    } catch (CDaoException* e) {
        e->Delete();
        return false;
    }
}

} // namespace

int CDaoRecordset::SetFirstKeysTimeLimit(int milliseconds)
{
    // Returns the previous limit, so a caller can put it back.
    return g_firstKeysMillis.exchange(milliseconds);
}

// Reads the keys of a keyed set. The first rows are read here, under a time limit when the set is
// sorted. When more may remain, or that read gave up, a PendingKeys reads the whole keyset on the
// connection's reader, and CompleteKeys waits for it.
void CDaoRecordset::Impl::BuildKeyset()
{
    // Drops the pending read of a previous keyset before new keys replace the old ones.
    pending.reset();
    knownRowsMoved = false;
    // Only what a second connection sees can be read there; the reader binds
    // the set's values as this connection does.
    const bool elsewhere =
        keysInBackground && type == dbOpenDynaset && !conn->InTransaction() && conn->Keys();
    const QString sql = KeySql({});
    keys.clear();
    // Counts the tuples read by whichever lambda ran last. A read that runs out of time sets it
    // back to 0.
    qsizetype rows = 0;
    // Reads the keys st gives, within milliseconds when that is not negative:
    // false when the time ran out (no keys then). No time at all: not tried.
    const auto readKeys = [&](const QString& st, int milliseconds) {
        if (milliseconds == 0)
            return false;
        std::optional<dao::TimeLimit> limit;
        if (milliseconds >= 0)
            limit.emplace(*conn, milliseconds);
        try {
            dao::Statement statement = conn->Prepare(st, dao::Access::ReadOnly, jet::StatementKind::Select);
            BindValues(statement);
            // A whole read is written once into room for the rows it gave last time.
            const bool whole = st == sql;
            std::vector<qint64> read;
            if (whole)
                dao::ReserveForKeyset(read, sql, nKeys);
            std::vector<qint64> tuple(static_cast<size_t>(nKeys));
            while (statement.Step()) {
                ReadKeyTuple(statement, tuple.data());
                read.insert(read.end(), tuple.begin(), tuple.end());
                ++rows;
            }
            // Only a whole read, or a LIMIT read that came short of kFirstKeys and so gave every
            // row, tells the real row count. The lead road gives sql's rows, so its count is also
            // remembered under sql.
            if (whole || rows < kFirstKeys)
                dao::RememberKeysetRows(sql, rows);
            dao::FitKeyset(read);
            keys.Assign(std::make_shared<std::vector<qint64>>(std::move(read)));
            return true;
        } catch (CDaoException* e) {
            // An error other than the time running out goes up to the caller.
            if (!limit || !limit->Spent())
                throw;
            e->Delete();
            keys.clear();
            rows = 0;
            return false;
        }
    };
    // The first rows come here when they come soon; a sort over many rows
    // takes its time on the reader with the rest. A sort with a road that
    // gives its first rows early gives the plain one a twelfth of the time (a
    // small set is sorted in it; a large one is given up soon) and that road
    // the whole time.
    const bool sorted = elsewhere && !orderBy.isEmpty() && !ReadsInTableOrder(*conn, sql, *this);
    const QString lead = sorted ? LeadKeySql() : QString();
    const QString leadGroups = sorted ? LeadGroupsSql() : QString();
    // The first rows of a walk over the groups of a sort.
    const auto readGroups = [&](int milliseconds) {
        if (milliseconds == 0)
            return false;
        const dao::TimeLimit limit(*conn, milliseconds);
        try {
            // At most kFirstKeys rows, with no cancel flag and nothing called at the first rows.
            const std::shared_ptr<std::vector<qint64>> first =
                dao::ReadKeysByGroups(*conn, leadGroups, lead, nKeys, kFirstKeys, nullptr, 0, {}, values);
            for (const qint64 key : *first)
                keys.push_back(key);
            // Keys hold nKeys values per row: 100 values with nKeys 2 is 50 rows.
            rows = qsizetype(first->size()) / nKeys;
            return true;
        } catch (CDaoException* e) {
            if (!limit.Spent())
                throw;
            e->Delete();
            keys.clear();
            rows = 0;
            return false;
        }
    };
    // The budget is read once, so a limit changed by another thread meanwhile does not split this
    // call.
    const int budget = g_firstKeysMillis.load();
    const QString first = elsewhere ? sql + QStringLiteral(" LIMIT %1").arg(kFirstKeys) : sql;
    // handedOver is true when this read did not finish. A set read on this connection is never
    // sorted in this sense and is read whole, with no limit. With a 1200 ms budget, a sort with a
    // lead road gives the plain read 100 ms and the lead read the whole 1200 ms.
    bool handedOver = !readKeys(first, sorted ? (lead.isEmpty() ? budget : budget / 12) : -1);
    // Only when the plain read gave up is the lead road tried, by a LIMIT read or by a walk of its
    // groups.
    if (handedOver && !lead.isEmpty())
        handedOver = leadGroups.isEmpty()
                         ? !readKeys(lead + QStringLiteral(" LIMIT %1").arg(kFirstKeys), budget)
                         : !readGroups(budget);
    // The keyset lives as long as the set is open: a read gave back the room
    // it did not use (dao::FitKeyset).
    ResetPositions();
    // No background read when the LIMIT read came short of kFirstKeys rows: those rows are the
    // whole keyset.
    if (elsewhere && (rows >= kFirstKeys || handedOver)) {
        // A road that only gives first keys is not taken once they are here.
        const bool firstOnly = !lead.isEmpty() && LeadGivesFirstKeysOnly();
        // The lead road is kept when it races the plain one, or when it must still give the first
        // keys.
        const QString background = firstOnly && !handedOver ? QString() : lead;
        pending = std::make_shared<dao::PendingKeys>(
            conn, sql, nKeys, background, kFirstKeys, leadGroups, values,
            firstOnly ? dao::PendingKeys::LeadRoad::FirstKeysOnly : dao::PendingKeys::LeadRoad::Races);
        pending->Start();
    }
}

// A linear search over every slot comparing nKeys values each, giving -1 when no slot holds the
// tuple.
qsizetype CDaoRecordset::Impl::SlotOfTuple(const qint64* tuple) const
{
    for (qsizetype s = 0; s < slotCount; ++s) {
        if (std::equal(tuple, tuple + nKeys, &keys[size_t(s * nKeys)]))
            return s;
    }
    return -1;
}

bool CDaoRecordset::Impl::CompleteKeys()
{
    // Without a pending read the keys are already whole.
    if (!pending)
        return true;
    pending->Wait();
    const dao::KeyStore known = keys;
    const qsizetype knownSlots = slotCount;
    // The whole keyset replaces the first keys. Block rows and the slot index are dropped because
    // slot numbers may have changed.
    keys.Assign(pending->Keys());
    pending.reset();
    slotCount = keys.size() / nKeys;
    block.Clear();
    slotOfKey.clear();
    slotIndexValid = false;
    // The known rows kept their places only when the whole keyset begins with exactly the keys
    // held before.
    bool kept = keys.size() >= known.size();
    for (qsizetype i = 0; kept && i < known.size(); ++i)
        kept = keys[size_t(i)] == known[size_t(i)];
    knownRowsMoved = !kept;
    if (kept)
        return true;
    // The known rows moved (or went): the positions follow their keys.
    auto follow = [&](qsizetype slot) {
        // A negative slot stays as it is. A slot past the known ones, such as the end position,
        // maps to the new end. Any other slot is found by its key tuple, giving -1 when the row
        // went.
        if (slot < 0 || slot >= knownSlots)
            return slot < 0 ? slot : slotCount;
        return SlotOfTuple(&known[size_t(slot * nKeys)]);
    };
    QSet<qsizetype> moved;
    // Deleted marks move with their rows; marks of rows that went are dropped.
    for (const qsizetype s : std::as_const(deleted)) {
        if (const qsizetype to = follow(s); to >= 0)
            moved.insert(to);
    }
    deleted = moved;
    lastModified = follow(lastModified);
    if (pos >= 0) {
        // A current row that went leaves the set on the first.
        const qsizetype at = follow(pos);
        // With 3 known slots, a current row whose key now sits at slot 4 moves to 4; a current row
        // that went moves to slot 0, or to -1 when the set is empty.
        pos = at >= 0 ? at : (slotCount > 0 ? 0 : -1);
    }
    currentPos = -2;
    // False tells the caller that positions moved; knownRowsMoved keeps the same fact.
    return false;
}

bool CDaoRecordset::Impl::CanShareKeysOf(const Impl& other) const
{
    // Sharing needs the same open, keyed set of rows: the same connection, key count, key
    // statement text and bound values, no deleted marks, and a slot count that matches the keys
    // held.
    return other.type != 0 && other.keyed && other.conn == conn && other.nKeys == nKeys &&
           other.deleted.isEmpty() && other.keys.size() == other.slotCount * nKeys &&
           other.KeySql({}) == KeySql({}) && other.values == values;
}

void CDaoRecordset::Impl::ShareKeysOf(const Impl& other)
{
    // Keys still being read come to both sets through the shared pending read.
    keys = other.keys;
    ResetPositions();
    // Keys still being read come to both.
    pending = other.pending;
}

// Puts the set on its first row, or on -1 when it has none. currentPos -2 matches no valid
// position, so the next LoadCurrent reads the row.
void CDaoRecordset::Impl::ResetPositions()
{
    slotCount = qsizetype(keys.size()) / nKeys;
    deleted.clear();
    slotOfKey.clear();
    slotIndexValid = false;
    lastModified = -1;
    currentPos = -2;
    block.Clear();
    pos = slotCount > 0 ? 0 : -1;
}

void CDaoRecordset::Impl::BindKeys(dao::Statement& st, qsizetype slot) const
{
    // The values are bound first; the key columns then take ?1 to ?nKeys, with dao::kNullKey bound
    // as NULL.
    BindValues(st);
    for (int k = 0; k < nKeys; ++k) {
        const qint64 key = keys[size_t(slot * nKeys + k)];
        if (key == dao::kNullKey)
            st.BindNull(k + 1);
        else
            st.BindInt64(k + 1, key);
    }
}

// Like LoadCurrent, but gives false instead of raising for an invalid or deleted position or a
// failed read.
bool CDaoRecordset::Impl::LoadCurrentRow()
{
    if (!ValidPos() || deleted.contains(pos))
        return false;
    try {
        LoadCurrent();
        return true;
    } catch (CDaoException* e) {
        e->Delete();
        return false;
    }
}

void CDaoRecordset::Impl::LoadCurrent()
{
    // Raises 3021 for an invalid position and 3167 for a row this set deleted.
    if (!ValidPos())
        dao::ThrowDaoError(3021);
    if (deleted.contains(pos))
        dao::ThrowDaoError(3167);
    if (currentPos == pos)
        return;
    if (!keyed) {
        // A snapshot row holding only some columns keeps its values in snapshotHeld order, and
        // they are spread back to their column indexes.
        if (snapshotHolds.empty()) {
            current = rows.at(pos);
        } else {
            // The columns not held are never read (Value refuses them).
            const QList<COleVariant>& row = rows.at(pos);
            current.resize(columns.size());
            for (size_t k = 0; k < snapshotHeld.size(); ++k)
                current[snapshotHeld[k]] = row.at(qsizetype(k));
        }
        currentHolds.clear();
        currentPos = pos;
        return;
    }
    // The block's rows are found by position and by the connection's total changes, so any write
    // since the block was read makes the lookup miss and the block be read again.
    if (block.Size() > 0) {
        const qint64 changes = conn->TotalChanges();
        const QList<COleVariant>* row = block.Find(pos, changes);
        if (!row) {
            ReadBlock(pos);
            row = block.Find(pos, changes);
        }
        // A row the block did not bring is read alone: it may have gone.
        if (row) {
            const std::vector<int>& held = block.HeldColumns();
            if (held.empty()) {
                current = *row;
                currentHolds.clear();
            } else {
                // The other columns are marked not held, never left as they were.
                current.resize(columns.size());
                currentHolds.assign(size_t(columns.size()), 0);
                for (size_t k = 0; k < held.size(); ++k) {
                    current[held[k]] = row->at(qsizetype(k));
                    currentHolds[size_t(held[k])] = 1;
                }
            }
            currentPos = pos;
            return;
        }
    }
    // Reads the row by its keys, raising 3167 if it has gone.
    ReadCurrentAlone();
}

void CDaoRecordset::Impl::LoadWholeCurrent()
{
    LoadCurrent();
    // When the block brought only some columns, the whole row is read by its keys.
    if (!currentHolds.empty())
        ReadCurrentAlone();
}

void CDaoRecordset::Impl::ReadCurrentAlone()
{
    // currentPos is cleared first, so a read that raises never leaves an older row taken for this
    // position.
    currentPos = -2;
    rowStmt.Reset();
    BindKeys(rowStmt, pos);
    if (!rowStmt.Step()) {
        // The row has gone since the keys were taken.
        rowStmt.Reset();
        dao::ThrowDaoError(3167);
    }
    current.resize(columns.size());
    for (int i = 0; i < columns.size(); ++i)
        current[i] = dao::ReadColumn(rowStmt, i, columns.at(i).type.type);
    // rowStmt is reused for every row and is reset after each read.
    rowStmt.Reset();
    currentHolds.clear();
    currentPos = pos;
}

void CDaoRecordset::Impl::ReadBlock(qsizetype slot)
{
    // The block covers a range of slots around slot.
    const dao::RowBlock::Range range = block.RangeOf(slot, slotCount);
    // The block statement is prepared once and reused for later blocks.
    if (!block.BlockStatement())
        block.SetStatement(conn->Prepare(block.Sql(keyExprs, leadKey, columnsSql, from, int(columns.size())),
                                         dao::Access::ReadOnly, jet::StatementKind::Select));
    dao::Statement& st = block.BlockStatement();
    st.Reset();
    BindValues(st);
    // The slots by their lead key; the other keys of a join tell them apart.
    QHash<qint64, QList<qsizetype>> slotsOfKey;
    int param = 1;
    // Each parameter's number is its slot's offset in the range plus one, whether or not that slot
    // is bound. Deleted slots and slots with a NULL lead key are not bound here.
    for (qsizetype s = range.first; s < range.end; ++s, ++param) {
        const qint64 key = keys[size_t(s * nKeys + leadKey)];
        if (deleted.contains(s) || key == dao::kNullKey)
            continue;
        st.BindInt64(param, key);
        slotsOfKey[key] << s;
    }
    // The block is stamped with the current total changes, which LoadCurrent's lookups compare
    // against.
    block.Begin(range.first, conn->TotalChanges());
    const std::vector<int>& held = block.HeldColumns();
    std::vector<qint64> tuple(static_cast<size_t>(nKeys));
    while (st.Step()) {
        ReadKeyTuple(st, tuple.data());
        // In a join several slots can share a lead key, so the whole tuple is compared. With nKeys
        // 2 and slots 3 and 4 holding (10, 1) and (10, 2), a result row (10, 2) is kept for slot 4
        // only.
        for (const qsizetype s : slotsOfKey.value(tuple[size_t(leadKey)])) {
            bool same = true;
            for (int k = 0; k < nKeys && same; ++k)
                same = keys[size_t(s * nKeys + k)] == tuple[size_t(k)];
            if (!same)
                continue;
            QList<COleVariant> row;
            if (held.empty()) {
                row.reserve(columns.size());
                for (int i = 0; i < columns.size(); ++i)
                    row << dao::ReadColumn(st, nKeys + i, columns.at(i).type.type);
            } else {
                row.reserve(qsizetype(held.size()));
                for (size_t k = 0; k < held.size(); ++k)
                    row << dao::ReadColumn(st, nKeys + int(k), columns.at(held[k]).type.type);
            }
            block.Keep(s, std::move(row));
        }
    }
    st.Reset();
}

const COleVariant& CDaoRecordset::Impl::Value(int i)
{
    // While editing, values come from the edit buffer.
    if (editMode != dbEditNone)
        return edit.at(i);
    LoadCurrent();
    // A column the block did not bring causes the whole row to be read by its keys.
    if (!currentHolds.empty() && !currentHolds[size_t(i)])
        ReadCurrentAlone();
    // A snapshot holding only some columns raises 3265, naming the column, for any other column.
    if (!keyed && !snapshotHolds.empty() && !snapshotHolds[size_t(i)])
        dao::ThrowDaoError(3265, dao::ErrorDescription(3265) + QLatin1String(" (") + columns.at(i).name +
                                     QLatin1String(", a column not read)"));
    return current.at(i);
}

// An empty list holds every column. Names FindColumn does not know are skipped. With columns a, b,
// c and names {"c", "a"}, snapshotHolds is [1, 0, 1] and snapshotHeld is [0, 2].
void CDaoRecordset::Impl::HoldSnapshotColumns(const QStringList& names)
{
    snapshotHolds.clear();
    snapshotHeld.clear();
    if (names.isEmpty())
        return;
    snapshotHolds.assign(size_t(columns.size()), 0);
    for (const QString& name : names) {
        const int i = FindColumn(name);
        if (i >= 0)
            snapshotHolds[size_t(i)] = 1;
    }
    for (int i = 0; i < columns.size(); ++i) {
        if (snapshotHolds[size_t(i)])
            snapshotHeld.push_back(i);
    }
}

// Gives an empty statement whenever the held columns cannot be read on their own, and the whole
// statement is used instead.
dao::Statement CDaoRecordset::Impl::PrepareHeldColumns(const jet::SelectParts& select)
{
    // A DISTINCT, a grouping, a UNION or TOP give rows of the whole list; an
    // ORDER BY may name the list's columns by position.
    if (snapshotHeld.empty() || !select.keysetable || select.from.isEmpty() || !select.orderBy.isEmpty())
        return {};
    QSet<QString> tables;
    for (const jet::TableRef& t : select.tables) {
        const QString name = t.name.toLower();
        // Each table must appear once, with no schema and no alias other than its own name, so
        // table.column names one source.
        if (!t.schema.isEmpty() || (!t.alias.isEmpty() && t.alias.toLower() != name) || tables.contains(name))
            return {};
        tables.insert(name);
    }
    QStringList held;
    for (const int i : snapshotHeld) {
        const RecordColumn& c = columns.at(i);
        // Every held column must be a plain column of one of those tables.
        if (c.origin.isEmpty() || !tables.contains(c.table.toLower()))
            return {};
        held << dao::QuoteIdent(c.table) + u'.' + dao::QuoteIdent(c.origin);
    }
    QString sql =
        QStringLiteral("SELECT ") + held.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + select.from;
    if (!select.where.isEmpty())
        sql += QStringLiteral(" WHERE ") + select.where;
    try {
        dao::Statement st = conn->Prepare(sql, dao::Access::ReadOnly, jet::StatementKind::Select);
        BindValues(st);
        return st;
    } catch (CDaoException* e) {
        // The whole statement reads the same values.
        e->Delete();
        return {};
    }
}

// With heldOnly, the statement gives just the held columns, in snapshotHeld order; otherwise it
// gives every column, and each held column is read at its own index.
void CDaoRecordset::Impl::ReadSnapshot(dao::Statement& st, bool heldOnly)
{
    rows.clear();
    while (st.Step()) {
        QList<COleVariant> row;
        if (snapshotHolds.empty()) {
            row.reserve(columns.size());
            for (int i = 0; i < columns.size(); ++i)
                row << dao::ReadColumn(st, i, columns.at(i).type.type);
        } else {
            // Only the columns held: a row of a few values, not of every column.
            row.reserve(qsizetype(snapshotHeld.size()));
            for (size_t k = 0; k < snapshotHeld.size(); ++k) {
                const int i = snapshotHeld[k];
                row << dao::ReadColumn(st, heldOnly ? int(k) : i, columns.at(i).type.type);
            }
        }
        rows << row;
    }
    slotCount = rows.size();
    pos = slotCount > 0 ? 0 : -1;
    currentPos = -2;
    lastModified = -1;
}

// Moves a forward-only set to its next row, replacing current.
void CDaoRecordset::Impl::StepStream()
{
    currentPos = -2;
    currentHolds.clear();
    if (stream && stream.Step()) {
        current.clear();
        current.reserve(columns.size());
        for (int i = 0; i < columns.size(); ++i)
            current << dao::ReadColumn(stream, i, columns.at(i).type.type);
        ++pos;
        // slotCount grows with each row read, so it is the number of rows seen so far.
        slotCount = pos + 1;
        currentPos = pos;
        return;
    }
    // At the end the statement is released and pos goes past the last row.
    stream = dao::Statement();
    current.clear();
    pos = slotCount;
}

void CDaoRecordset::Impl::CheckScrollable() const
{
    // Raises 3219 for a forward-only set.
    if (forwardOnly)
        dao::ThrowDaoError(3219);
}

// Builds the map from first key to slot when it has been invalidated. When slots share a first
// key, the last slot wins.
void CDaoRecordset::Impl::EnsureSlotIndex()
{
    if (slotIndexValid)
        return;
    slotOfKey.clear();
    slotOfKey.reserve(slotCount);
    for (qsizetype s = 0; s < slotCount; ++s)
        slotOfKey.insert(FirstKey(s), s);
    slotIndexValid = true;
}

qint64 CDaoRecordset::Impl::ReserveId()
{
    // The counter moves on at once, so a cancelled AddNew burns its number.
    const QString quoted = dao::QuoteIdent(firstTable);
    // The new id is max(rowid) + 1, with 0 passed as QueryInt's fallback.
    qint64 next = conn->QueryInt(QStringLiteral("SELECT max(rowid) FROM %1").arg(quoted), 0) + 1;
    if (!dao::IsAutoIncrementTable(*conn, firstTable))
        return next;
    {
        dao::Statement st = conn->Prepare(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = ?1"),
                                          dao::Access::Maintenance, jet::StatementKind::Select);
        st.BindText(1, firstTable);
        // For an AUTOINCREMENT table the id also goes past sqlite_sequence's number. With max
        // rowid 5 and seq 9 it is 10, and seq is set to 10.
        if (st.Step())
            next = qMax(next, st.Int64(0) + 1);
    }
    dao::Statement upd = conn->Prepare(QStringLiteral("UPDATE sqlite_sequence SET seq = ?2 WHERE name = ?1"),
                                       dao::Access::Maintenance, jet::StatementKind::Update);
    upd.BindText(1, firstTable);
    upd.BindInt64(2, next);
    upd.Run();
    // The table has no sqlite_sequence row yet, so one is inserted.
    if (upd.Changes() == 0) {
        dao::Statement ins =
            conn->Prepare(QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES (?1, ?2)"),
                          dao::Access::Maintenance, jet::StatementKind::Insert);
        ins.BindText(1, firstTable);
        ins.BindInt64(2, next);
        ins.Run();
    }
    return next;
}

// Appends the slot of a new row as the last slot and makes it the last modified row.
void CDaoRecordset::Impl::AppendSlot(qint64 rowid)
{
    if (nKeys == 1) {
        keys.push_back(rowid);
    } else {
        // With several keys, the row's whole key tuple is read by its first key. When no row is
        // found, the tuple is rowid followed by NULL keys.
        dao::Statement st = conn->Prepare(KeySql(keyExprs.first() + QLatin1String(" = ?1")),
                                          dao::Access::ReadOnly, jet::StatementKind::Select);
        st.BindInt64(1, rowid);
        BindValues(st);
        std::vector<qint64> tuple(size_t(nKeys), dao::kNullKey);
        if (st.Step())
            ReadKeyTuple(st, tuple.data());
        else
            tuple[0] = rowid;
        for (const qint64 key : tuple)
            keys.push_back(key);
    }
    // The slot index is updated only when it is built; otherwise EnsureSlotIndex builds it later.
    if (slotIndexValid)
        slotOfKey.insert(rowid, slotCount);
    lastModified = slotCount;
    ++slotCount;
}
