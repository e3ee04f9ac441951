/*
 * Keeps a cursor over a recordset's rows, held as numbered slots: pos is -1 before the first row,
 * slotCount past the last, and removed rows stay in their slots, marked in deleted. Keyed sets
 * hold each slot's key tuple in keys, nKeys values per slot; when keys are still pending,
 * CompleteKeyset is called before any step that needs rows beyond those known. Every move ends in
 * AfterMove, which refreshes the bound members or, with fill on demand, leaves that to FillFields.
 * AddNew and Edit fill an edit buffer with dirty flags, and Update writes the dirty columns to
 * firstTable by rowid.
 */
#include "platform/dao/daorecordset.h"

#include "platform/dao/daoboundvalues.h"
#include "platform/dao/daoconst.h"
#include "platform/dao/daodatabase.h"
#include "platform/dao/daoerrors.h"
#include "platform/dao/daoexception.h"
#include "platform/dao/daorecordsetimpl.h"
#include "platform/dao/daoschema.h"

#include <QSet>
#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

using dao::NullVariant;
using dao::RecordColumn;

bool CDaoRecordset::IsBOF() const
{
    CheckOpen();
    // An empty set is both BOF and EOF.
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
    // A deleted row keeps its slot, so the cursor can still stand on it after Delete.
    return d->ValidPos() && d->deleted.contains(d->pos);
}

bool CDaoRecordset::CanUpdate() const
{
    // Unlike most getters, returns false on a closed set instead of throwing.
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
    // A table-type set reports its table; any other reports at most the first 256 characters of
    // its SQL.
    return d->type == dbOpenTable ? d->tableName : d->jetSql.left(256);
}

// Every move ends any edit in progress. Members are loaded with Fixup when the row could be loaded
// and set to null when it could not; with fill on demand the load waits for FillFields.
void CDaoRecordset::AfterMove()
{
    d->editMode = dbEditNone;
    if (d->bindings.empty())
        return;
    if (d->fillOnDemand) {
        d->fieldsPending = true;
        return;
    }
    const bool loaded = d->LoadCurrentRow();
    RunExchange(loaded ? CDaoFieldExchange::Fixup : CDaoFieldExchange::SetNull);
}

void CDaoRecordset::SetFillOnDemand(bool bOnDemand)
{
    // A closed set moves nothing; the next Open starts filling at every move.
    if (d)
        d->fillOnDemand = bOnDemand;
}

bool CDaoRecordset::IsFillOnDemand() const
{
    return d && d->fillOnDemand;
}

void CDaoRecordset::SetBlockColumns(std::vector<int> columns)
{
    // A closed set reads nothing; the next Open reads every column.
    if (!d)
        return;
    const int count = int(d->columns.size());
    // Normalizes the list: indexes outside the columns are dropped, the rest sorted and
    // deduplicated; with four columns, {5, 1, 1, -2} becomes {1}.
    std::erase_if(columns, [count](int i) { return i < 0 || i >= count; });
    std::sort(columns.begin(), columns.end());
    columns.erase(std::unique(columns.begin(), columns.end()), columns.end());
    d->block.SetColumns(std::move(columns));
}

std::vector<int> CDaoRecordset::GetBlockColumns() const
{
    return d ? d->block.Columns() : std::vector<int>();
}

void CDaoRecordset::ForgetRowsRead()
{
    if (!d)
        return;
    d->block.Clear();
    // pos never goes below -1, so -2 matches no position.
    d->currentPos = -2;
}

// Acts only after a move deferred filling. An empty list runs the whole exchange; otherwise
// FillBoundMembers is tried first, then the exchange limited to the listed members, which Done
// unmarks even if the exchange throws.
void CDaoRecordset::FillFields(std::initializer_list<const void*> members)
{
    if (!d || !d->fieldsPending || d->bindings.empty())
        return;
    const bool loaded = d->LoadCurrentRow();
    const unsigned operation = loaded ? CDaoFieldExchange::Fixup : CDaoFieldExchange::SetNull;
    if (members.size() == 0) {
        RunExchange(operation);
        return;
    }
    if (FillBoundMembers(members, loaded))
        return;
    d->fillOnly.assign(members.begin(), members.end());
    d->fillingPart = true;
    struct Done
    {
        CDaoRecordset::Impl& s;
        ~Done()
        {
            s.fillingPart = false;
            s.fillOnly.clear();
        }
    } done{*d};
    RunExchange(operation);
}

void CDaoRecordset::MoveFirst()
{
    CheckOpen();
    if (d->slotCount == 0)
        dao::ThrowDaoError(3021);
    // A forward-only set is on its first row until it moves on.
    if (d->forwardOnly && d->pos != 0)
        d->CheckScrollable();
    d->pos = 0;
    AfterMove();
}

void CDaoRecordset::MoveLast()
{
    CheckOpen();
    d->CheckScrollable();
    // The keyset is completed first, so the last slot is the last row and not the last key known.
    CompleteKeyset();
    if (d->slotCount == 0)
        dao::ThrowDaoError(3021);
    d->pos = d->slotCount - 1;
    AfterMove();
}

void CDaoRecordset::MoveNext()
{
    CheckOpen();
    // Past the keys known, the rest are needed.
    if (d->pending && d->pos + 1 >= d->slotCount)
        CompleteKeyset();
    if (IsEOF())
        dao::ThrowDaoError(3021);
    // A forward-only set steps its stream rather than advancing pos.
    if (d->forwardOnly)
        d->StepStream();
    else
        ++d->pos;
    AfterMove();
}

void CDaoRecordset::MovePrev()
{
    CheckOpen();
    d->CheckScrollable();
    if (IsBOF())
        dao::ThrowDaoError(3021);
    // From the first row this goes to -1 (BOF) without error; only a move from BOF is refused.
    --d->pos;
    AfterMove();
}

void CDaoRecordset::Move(qint32 lRows)
{
    CheckOpen();
    d->CheckScrollable();
    if (d->pending && d->pos + lRows >= d->slotCount)
        CompleteKeyset();
    // A relative move from BOF or EOF is refused unless lRows is 0.
    if (d->slotCount == 0 || (lRows != 0 && !d->ValidPos()))
        dao::ThrowDaoError(3021);
    const qsizetype target = d->pos + lRows;
    // Overruns are not errors but clamp: with 5 slots at pos 3, +4 goes to 5 (EOF) and -10 goes to
    // -1 (BOF).
    d->pos = target < 0 ? -1 : (target >= d->slotCount ? d->slotCount : target);
    AfterMove();
}

qint32 CDaoRecordset::GetAbsolutePosition() const
{
    CheckOpen();
    // 0-based; -1 when the cursor is on no row.
    return d->ValidPos() ? qint32(d->pos) : -1;
}

void CDaoRecordset::SetAbsolutePosition(qint32 lPosition)
{
    CheckOpen();
    d->CheckScrollable();
    if (d->pending && lPosition >= d->slotCount)
        CompleteKeyset();
    if (lPosition < 0 || lPosition >= d->slotCount)
        dao::ThrowDaoError(3001);
    d->pos = lPosition;
    AfterMove();
}

qint32 CDaoRecordset::GetRecordCount() const
{
    CheckOpen();
    // Does not complete a pending keyset, so it counts the slots held at the call, less those
    // deleted.
    return qint32(d->slotCount - d->deleted.size());
}

COleVariant CDaoRecordset::GetBookmark() const
{
    CheckOpen();
    if (!d->ValidPos())
        dao::ThrowDaoError(3021);
    const qint64 slot = d->pos;
    // The bookmark is the slot number's 8 bytes as a byte array, in the machine's order; slot 2
    // gives 8 bytes.
    return COleVariant(QByteArray(reinterpret_cast<const char*>(&slot), sizeof slot));
}

void CDaoRecordset::SetBookmark(const COleVariant& varBookmark)
{
    CheckOpen();
    d->CheckScrollable();
    qint64 slot = -1;
    // Anything but an 8-byte byte array is refused with 3159, as is a slot outside the set after
    // completing.
    if (varBookmark.vt != (VT_ARRAY | VT_UI1) || varBookmark.parray.size() != sizeof slot)
        dao::ThrowDaoError(3159);
    std::memcpy(&slot, varBookmark.parray.constData(), sizeof slot);
    if (d->pending && slot >= d->slotCount)
        CompleteKeyset();
    if (slot < 0 || slot >= d->slotCount)
        dao::ThrowDaoError(3159);
    d->pos = slot;
    AfterMove();
}

COleVariant CDaoRecordset::GetLastModifiedBookmark() const
{
    CheckOpen();
    // lastModified is set when Update writes an edit; outside the slots it gives 3021.
    if (d->lastModified < 0 || d->lastModified >= d->slotCount)
        dao::ThrowDaoError(3021);
    const qint64 slot = d->lastModified;
    return COleVariant(QByteArray(reinterpret_cast<const char*>(&slot), sizeof slot));
}

bool CDaoRecordset::Find(int lFindType, const QString& lpszFilter)
{
    CheckOpen();
    d->CheckScrollable();
    // The keyset is completed so the search sees every row; FindAmongKnown alone searches only the
    // slots held.
    CompleteKeyset();
    return FindAmongKnown(lFindType, lpszFilter);
}

bool CDaoRecordset::Find(int lFindType, const QString& criteria, const QList<QVariant>& values)
{
    CheckOpen();
    d->CheckScrollable();
    CompleteKeyset();
    return FindAmongKnown(lFindType, criteria, values);
}

bool CDaoRecordset::FindAmongKnown(int lFindType, const QString& lpszFilter, const QList<QVariant>& values)
{
    CheckOpen();
    d->CheckScrollable();
    jet::TranslateOptions options = d->exprOptions;
    // Find values are numbered from kFindValueBase so they do not clash with the set's own
    // parameters, bound first; CheckValueCount matches the placeholders to values.
    options.parameterBase = dao::kFindValueBase;
    options.findCriteria = true;
    int valueCount = 0;
    const QString criteria = dao::TranslateExpr(lpszFilter, options, &valueCount);
    dao::CheckValueCount(valueCount, values.size());
    qsizetype start = 0;
    int step = 1;
    // FIRST searches forward from slot 0, LAST backward from the last slot, NEXT forward from
    // pos+1 (0 at BOF), PREV backward from pos-1 (the last slot at EOF); at pos 4, PREV starts at
    // 3.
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
    // The key query returns the key tuples of the rows meeting the criteria; whole tuples are kept
    // as n*8 raw bytes only when there is more than one key.
    if (d->keyed) {
        const qsizetype n = d->nKeys;
        dao::Statement st =
            d->conn->Prepare(d->KeySql(criteria), dao::Access::ReadOnly, jet::StatementKind::Select);
        d->BindValues(st);
        dao::BindValues(st, values, dao::kFindValueBase);
        std::vector<qint64> tuple(static_cast<size_t>(n));
        while (st.Step()) {
            d->ReadKeyTuple(st, tuple.data());
            firstKeys.insert(tuple[0]);
            if (n > 1)
                hitTuples.insert(QByteArray(reinterpret_cast<const char*>(tuple.data()), n * 8));
        }
        // With no hits the search fails and pos does not change.
        if (firstKeys.isEmpty())
            return false;
        // Slot sl's tuple starts at keys[sl*n]; fromRawData looks it up without copying the
        // eight-byte keys.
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
        d->BindValues(st);
        dao::BindValues(st, values, dao::kFindValueBase);
        qsizetype sl = 0;
        while (sl < d->slotCount && st.Step()) {
            // A null result counts as no match; slots past the rows returned stay false.
            snapshotMatch[size_t(sl)] = !st.IsNull(0) && st.Int(0) != 0;
            ++sl;
        }
        matches = [&](qsizetype sl) { return bool(snapshotMatch[size_t(sl)]); };
    }
    // Deleted slots are skipped; pos and the members change only on a hit.
    for (qsizetype sl = start; sl >= 0 && sl < d->slotCount; sl += step) {
        if (matches(sl) && !d->deleted.contains(sl)) {
            d->pos = sl;
            AfterMove();
            return true;
        }
    }
    return false;
}

bool CDaoRecordset::HasLeadKeys() const
{
    return IsOpen() && d->keyed;
}

// Invalid or deleted positions are skipped, so the result can be shorter than positions and does
// not pair with it index for index.
std::vector<qint64> CDaoRecordset::LeadKeysAt(const QList<int>& positions) const
{
    std::vector<qint64> found;
    if (!HasLeadKeys())
        return found;
    found.reserve(size_t(positions.size()));
    const qsizetype n = d->nKeys;
    for (const int position : positions) {
        if (position < 0 || position >= d->slotCount || d->deleted.contains(position))
            continue;
        found.push_back(d->keys[size_t(position * n + d->leadKey)]);
    }
    return found;
}

// sortedKeys must be in ascending order for binary_search; positions come back in slot order,
// without deleted rows.
QList<int> CDaoRecordset::PositionsOfLeadKeys(const std::vector<qint64>& sortedKeys) const
{
    QList<int> positions;
    if (!HasLeadKeys() || sortedKeys.empty())
        return positions;
    const qsizetype n = d->nKeys;
    for (qsizetype slot = 0; slot < d->slotCount; ++slot) {
        const qint64 key = d->keys[size_t(slot * n + d->leadKey)];
        if (std::binary_search(sortedKeys.begin(), sortedKeys.end(), key) && !d->deleted.contains(slot))
            positions.append(int(slot));
    }
    return positions;
}

// Only for a table-type set (3251). The index name is matched without brackets and case; the set
// is then ordered by its fields, each with its direction, then the first key expression to break
// ties, and the keyset is rebuilt. An unknown name gives 3800.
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
    // Keys are taken up to the first null pointer, so pKey1, null, pKey3 seeks on pKey1 alone.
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
    // The comparison must be one of the five, with between one key and as many keys as the index
    // has fields.
    if (!ops.contains(op) || nKeys == 0 || !pKeyArray || nKeys > d->indexFields.size())
        dao::ThrowDaoError(3001);
    QStringList cols, marks, order;
    // A < or <= seek reverses the index order, so LIMIT 1 returns the nearest row below: on Age
    // ascending, < 30 finds the largest Age under 30. Several keys compare as a row value, (a, b)
    // < (?1, ?2).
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
        // Each key is bound with its column's type and size, or type 0 and size 0 when the column
        // is not in the set.
        dao::BindValue(st, i + 1, pKeyArray[i], col >= 0 ? d->columns.at(col).type.type : short(0),
                       col >= 0 ? d->columns.at(col).type.size : 0);
    }
    if (!st.Step())
        return false;
    const qint64 rowid = st.Int64(0);
    // slotOfKey maps a rowid to its slot; a row outside the set, or deleted, fails the seek with
    // pos unchanged.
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
    // The new row goes after every other.
    CompleteKeyset();
    if (!CanUpdate())
        dao::ThrowDaoError(3027);
    Impl& s = *d;
    s.editMode = dbEditNone;
    s.edit.clear();
    s.dirty = QList<bool>(s.columns.size(), false);
    qint64 id = 0;
    bool hasKey = false;
    for (const RecordColumn& c : std::as_const(s.columns))
        hasKey = hasKey || (c.updatable && c.integerKey);
    // One id is reserved and given, as VT_I4 and dirty, to every updatable integer key column;
    // other updatable columns start at their default and the rest at null.
    if (hasKey)
        id = s.ReserveId();
    for (int i = 0; i < s.columns.size(); ++i) {
        const RecordColumn& c = s.columns.at(i);
        if (c.updatable && c.integerKey) {
            s.edit << COleVariant(qint32(id), VT_I4);
            s.dirty[i] = true;
        } else if (c.updatable) {
            s.edit << s.DefaultFor(c);
        } else {
            s.edit << NullVariant();
        }
    }
    // The mode is set only after the buffer is filled, so the exchange sees an add with a complete
    // buffer; Fixup shows it in the members, MarkCache then marks them.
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
    // The whole row is loaded, whatever block columns are set, so the buffer starts as a full copy
    // with nothing dirty.
    s.LoadWholeCurrent();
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
    // StoreChanged takes the members' values into the buffer first; only dirty, updatable columns
    // are then written, under their origin names, to firstTable.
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
            const RecordColumn& c = s.columns.at(which.at(k));
            dao::BindValue(st, k + 1, s.edit.at(which.at(k)), c.type.type, c.type.size);
        }
        st.Run();
        s.AppendSlot(s.conn->LastInsertRowId());
    } else {
        if (!which.isEmpty()) {
            QStringList sets;
            for (int k = 0; k < which.size(); ++k)
                sets << cols.at(k) + QStringLiteral(" = ?%1").arg(k + 1);
            // The rowid placeholder follows the values: with two dirty columns it is ?3. With
            // nothing dirty no statement runs, but lastModified is still set.
            dao::Statement st = s.conn->Prepare(QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?%3")
                                                    .arg(table, sets.join(QLatin1String(", ")))
                                                    .arg(which.size() + 1),
                                                dao::Access::Program, jet::StatementKind::Update);
            for (int k = 0; k < which.size(); ++k) {
                const RecordColumn& c = s.columns.at(which.at(k));
                dao::BindValue(st, k + 1, s.edit.at(which.at(k)), c.type.type, c.type.size);
            }
            st.BindInt64(int(which.size()) + 1, s.FirstKey(s.pos));
            st.Run();
        }
        s.lastModified = s.pos;
    }
    // currentPos is reset so AfterMove reloads the row as written.
    s.editMode = dbEditNone;
    s.currentPos = -2;
    AfterMove();
}

void CDaoRecordset::CancelUpdate()
{
    CheckOpen();
    if (d->editMode == dbEditNone)
        return;
    // AfterMove refills the members from the current row, dropping the buffer's changes.
    d->editMode = dbEditNone;
    AfterMove();
}

void CDaoRecordset::Delete()
{
    CheckOpen();
    if (!CanUpdate())
        dao::ThrowDaoError(3027);
    Impl& s = *d;
    // 3021 off a row and 3167 for a row already deleted. The row is removed by its first key as
    // rowid, and the slot stays, marked deleted, with the cursor on it and the members not
    // refreshed.
    if (!s.ValidPos())
        dao::ThrowDaoError(3021);
    if (s.deleted.contains(s.pos))
        dao::ThrowDaoError(3167);
    s.editMode = dbEditNone;
    dao::Statement st =
        s.conn->Prepare(QStringLiteral("DELETE FROM %1 WHERE rowid = ?1").arg(dao::QuoteIdent(s.firstTable)),
                        dao::Access::Program, jet::StatementKind::Delete);
    st.BindInt64(1, s.FirstKey(s.pos));
    st.Run();
    s.deleted.insert(s.pos);
    s.currentPos = -2;
}

int CDaoRecordset::GetFieldIndex(const QString& lpszName) const
{
    CheckOpen();
    return d->FindColumn(lpszName);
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
    const RecordColumn& c = d->columns.at(nIndex);
    if (!c.updatable)
        dao::ThrowDaoError(3164);
    // ForColumn converts the value for the column, and the dirty flag makes Update write it;
    // outside an edit this gives 3020, and for a column that cannot be updated 3164.
    d->edit[nIndex] = dao::ForColumn(varValue, c);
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

// A column with no type is reported as Text of 255; a Boolean is never reported as required, and
// zero length is allowed only for Text and Memo.
void CDaoRecordset::GetFieldInfo(int nIndex, CDaoFieldInfo& fieldinfo, unsigned dwInfoOptions) const
{
    CheckOpen();
    d->CheckIndex(nIndex);
    const RecordColumn& c = d->columns.at(nIndex);
    fieldinfo = CDaoFieldInfo();
    fieldinfo.m_strName = c.name;
    fieldinfo.m_nType = c.type.type ? c.type.type : dbText;
    fieldinfo.m_lSize = c.type.type ? c.type.size : 255;
    fieldinfo.m_lAttributes = c.type.attributes | (c.updatable ? dbUpdatableField : 0);
    fieldinfo.m_nOrdinalPosition = short(nIndex);
    fieldinfo.m_bRequired = c.required && c.type.type != dbBoolean;
    fieldinfo.m_bAllowZeroLength = c.type.type == dbText || c.type.type == dbMemo;
    fieldinfo.m_strDefaultValue = dao::ReportedDefault(c.defaultValue, c.type.type);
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
    // Null and dirty marks of bound members go through the exchange, which finds the member by pv;
    // the query forms return their answer through result.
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
