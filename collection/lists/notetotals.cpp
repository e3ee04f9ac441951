/*
 * Totals a notes list's row count, quantity, cost, value and sales, either with sum statements
 * built from the list's query or by visiting rows of its selection set. RunSums reads one row
 * holding every sum; on a numeric overflow it reruns each sum alone so the others survive.
 * SumStatement maps that row into NoteTotals. SumList, SumSelected and SumSelection choose among
 * statement sums, keyed sums and row visits. A COleCurrency left invalid marks an overflowed
 * amount.
 */
#include "collection/lists/notetotals.h"

#include "collection/lists/noteselection.h"
#include "collection/model/notesquery.h"
#include "data/records/collectionitemsset.h"
#include "data/statements/notestatements.h"
#include "platform/dao/daoerrors.h"
#include "platform/dao/daoexception.h"
#include "platform/dao/daorecordset.h"

#include <numeric>

namespace {

bool IsOverflow(const CDaoException* e)
{
    // Only a DAO numeric-field overflow leads to the per-sum retry; RunSums rethrows any other
    // error.
    return e->m_pErrorInfo && e->m_pErrorInfo->m_lErrorCode == dao::kNumericFieldOverflow;
}

// The one row of sums of sql; empty when the statement gives no row.
QList<COleVariant> ReadRow(CDaoDatabase& db, const QString& sql, const QList<QVariant>& values)
{
    CDaoRecordset set(&db);
    set.OpenWithValues(dbOpenSnapshot, sql, values, dbReadOnly);
    QList<COleVariant> row;
    if (!set.IsEOF()) {
        const int fields = set.GetFieldCount();
        for (int i = 0; i < fields; ++i)
            row.append(set.GetFieldValue(i));
    }
    set.Close();
    return row;
}

// A sum of amounts: the checked addition keeps an overflow (invalid).
void Add(COleCurrency& sum, const COleCurrency& amount)
{
    // An amount whose status is not valid, such as null, adds nothing.
    if (amount.GetStatus() == COleCurrency::valid)
        sum += amount;
}

} // namespace

NoteTotals& NoteTotals::operator+=(const NoteTotals& other)
{
    rows += other.rows;
    quantity += other.quantity;
    cost += other.cost;
    value += other.value;
    sales += other.sales;
    return *this;
}

NoteTotals& NoteTotals::operator-=(const NoteTotals& other)
{
    rows -= other.rows;
    quantity -= other.quantity;
    cost -= other.cost;
    value -= other.value;
    sales -= other.sales;
    return *this;
}

bool NoteTotals::operator==(const NoteTotals& other) const
{
    return rows == other.rows && quantity == other.quantity && cost == other.cost && value == other.value &&
           sales == other.sales;
}

bool NoteTotals::Overflowed() const
{
    return cost.GetStatus() == COleCurrency::invalid || value.GetStatus() == COleCurrency::invalid ||
           sales.GetStatus() == COleCurrency::invalid;
}

namespace notetotals {

SumsStatements StatementsOf(const QString& notesSql, const QList<notestatements::NoteTotal>& totals)
{
    SumsStatements statements;
    statements.all = notestatements::TotalsSql(notesSql, totals);
    // Each eachAlone statement holds one sum, in the order of totals, so RunSums can rebuild a row
    // in the same column order as all.
    for (const notestatements::NoteTotal total : totals)
        statements.eachAlone << notestatements::TotalsSql(notesSql, {total});
    return statements;
}

qint64 SumsRow::Whole(int index) const
{
    // An overflowed or missing sum, a null, or a value that won't convert to a 64-bit integer all
    // read as 0.
    if (index >= sums.size() || overflowed.value(index))
        return 0;
    COleVariant v = sums.at(index);
    if (v.IsNull() || !v.ChangeType(VT_I8))
        return 0;
    return v.llVal;
}

COleCurrency SumsRow::Amount(int index) const
{
    COleCurrency amount;
    // An overflowed sum comes back as an invalid currency, which NoteTotals::Overflowed detects.
    if (overflowed.value(index)) {
        amount.SetStatus(COleCurrency::invalid);
        return amount;
    }
    // An empty sum is zero, not null.
    if (index >= sums.size() || sums.at(index).IsNull())
        return amount;
    return COleCurrency(sums.at(index));
}

SumsRow RunSums(CDaoDatabase& db, const SumsStatements& statements, const QList<QVariant>& values)
{
    SumsRow row;
    try {
        row.sums = ReadRow(db, statements.all, values);
        row.overflowed = QList<bool>(row.sums.size(), false);
        return row;
    } catch (CDaoException* e) {
        // With no per-sum statements there is nothing to retry, so the overflow goes on to the
        // caller.
        if (!IsOverflow(e) || statements.eachAlone.isEmpty())
            throw;
        e->Delete();
    }
    // One sum is past the range: each alone, so that the others stand.
    row = SumsRow();
    for (const QString& sql : statements.eachAlone) {
        try {
            const QList<COleVariant> one = ReadRow(db, sql, values);
            // If any single sum statement gives no row, the whole result is empty.
            if (one.isEmpty())
                return SumsRow();
            row.sums.append(one.first());
            row.overflowed.append(false);
        } catch (CDaoException* e) {
            if (!IsOverflow(e))
                throw;
            e->Delete();
            // An overflowed sum becomes a null flagged true, so every later sum keeps its own
            // index.
            COleVariant none;
            none.SetNull();
            row.sums.append(none);
            row.overflowed.append(true);
        }
    }
    return row;
}

bool SumStatement(CDaoDatabase& db, const NotesQuery& query, NoteTotals& out)
{
    // An empty query or a whole saved statement cannot be wrapped into sums; false sends the
    // caller to row visits instead.
    if (query.IsEmpty() || query.IsStatement())
        return false;
    // An empty amount adds nothing.
    const SumsRow sums =
        RunSums(db, StatementsOf(query.ToUnorderedSql(), notestatements::DialogTotals()), query.GetValues());
    NoteTotals totals;
    if (!sums.sums.isEmpty()) {
        // The indexes follow DialogTotals' order: 0 rows, 1 quantity, 2 cost, 3 value, 4 sales.
        totals.rows = sums.Whole(0);
        totals.quantity = sums.Whole(1);
        totals.cost = sums.Amount(2);
        totals.value = sums.Amount(3);
        totals.sales = sums.Amount(4);
    }
    out = totals;
    return true;
}

NoteTotals SumRows(CDisplayRecord& rows, const QList<int>& positions)
{
    NoteTotals totals;
    auto* pNotes = dynamic_cast<CCollectionItemsSet*>(&rows);
    if (!pNotes || positions.isEmpty())
        return totals;
    noteselection::VisitRows(rows, positions, [&] {
        ++totals.rows;
        // An empty quantity holds the pseudo-null; such a row is counted but adds neither quantity
        // nor value.
        const bool hasQuantity = pNotes->m_Quantity != AFX_RFX_LONG_PSEUDO_NULL;
        if (hasQuantity)
            totals.quantity += pNotes->m_Quantity;
        Add(totals.cost, pNotes->m_Amount_Paid);
        // A product past the range makes the sum overflow.
        if (hasQuantity && pNotes->m_Current_Value.GetStatus() == COleCurrency::valid)
            totals.value += pNotes->m_Current_Value * qint64(pNotes->m_Quantity);
        Add(totals.sales, pNotes->m_Sold_For);
    });
    return totals;
}

NoteTotals SumList(CDaoDatabase& db, const NoteSelection& list)
{
    NoteTotals totals;
    if (!list.pRows || SumStatement(db, list.query, totals))
        return totals;
    // Without a usable statement, every row from 0 to itemCount-1 is visited, for example 0..4 for
    // 5 rows.
    QList<int> every(list.itemCount);
    std::iota(every.begin(), every.end(), 0);
    return SumRows(*list.pRows, every);
}

NoteTotals SumSelected(CDaoDatabase& db, const NoteSelection& selection)
{
    if (selection.IsEmpty() || !selection.pRows)
        return {};
    // Only where the list's sums can stand for most of the rows is the
    // statement worth its run.
    NoteTotals all;
    // The whole-list sums run only when more than half the rows are chosen, for example 60 of 100,
    // where subtracting 40 rows beats reading 60.
    const bool listed =
        selection.rows.size() * 2 > selection.itemCount && SumStatement(db, selection.query, all);
    // A scattered selection: one pass over the list's rows picks out the
    // selected keys, where reading each selected row would seek it alone.
    if (!listed && selection.HasRowStatement() && selection.rows.size() > kRowsReadOneByOne) {
        // An empty key list falls through to visiting the selected rows.
        const std::vector<qint64> keys = SelectedKeys(selection);
        if (!keys.empty())
            return SumKeys(db, selection.query, keys);
    }
    return SumSelection(selection, listed ? &all : nullptr);
}

NoteTotals SumSelection(const NoteSelection& selection, const NoteTotals* all)
{
    if (selection.IsEmpty() || !selection.pRows)
        return {};
    // Sums that count a different number of rows than the list shows cannot stand for it, so they
    // are dropped.
    if (all && all->rows != selection.itemCount)
        all = nullptr;
    // When every row is selected, the list's sums are the answer and no row is read.
    if (all && selection.IsEverything())
        return *all;
    // The list's sums less the rows left out, unless a sum overflowed on
    // either side: the selection's own may still fit.
    if (all && !all->Overflowed() && selection.rows.size() * 2 > selection.itemCount) {
        NoteTotals totals = *all;
        totals -= SumRows(*selection.pRows, selection.UnselectedRows());
        if (!totals.Overflowed())
            return totals;
    }
    return SumRows(*selection.pRows, selection.rows);
}

} // namespace notetotals
