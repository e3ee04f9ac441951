/*
 * Totals a notes list two ways: SumStatement lets the database sum every row of the list's
 * statement, SumRows reads chosen rows of a loaded notes set and adds them field by field, and
 * SumSelection picks between the two. Money stays in COleCurrency's raw m_cur count, so sums and
 * differences are exact.
 */
#include "notes/notetotals.h"

#include "collection/model/notesquery.h"
#include "data/collectionitemsset.h"
#include "data/notestatements.h"
#include "notes/noteselection.h"
#include "platform/dao/daorecordset.h"

#include <cmath>

namespace {

// An amount of the row, skipped when empty.
void Add(COleCurrency& sum, const COleCurrency& amount)
{
    if (amount.GetStatus() == COleCurrency::valid)
        sum.m_cur += amount.m_cur;
}

// Reads a column as a double and rounds it to the nearest whole number; a null field, or one that
// will not convert, counts as zero.
qint64 WholeNumber(CDaoRecordset& set, int index)
{
    COleVariant v = set.GetFieldValue(index);
    if (v.IsNull() || !v.ChangeType(VT_R8))
        return 0;
    return std::llround(v.dblVal);
}

} // namespace

NoteTotals& NoteTotals::operator+=(const NoteTotals& other)
{
    rows += other.rows;
    quantity += other.quantity;
    cost.m_cur += other.cost.m_cur;
    value.m_cur += other.value.m_cur;
    sales.m_cur += other.sales.m_cur;
    return *this;
}

NoteTotals& NoteTotals::operator-=(const NoteTotals& other)
{
    rows -= other.rows;
    quantity -= other.quantity;
    cost.m_cur -= other.cost.m_cur;
    value.m_cur -= other.value.m_cur;
    sales.m_cur -= other.sales.m_cur;
    return *this;
}

bool NoteTotals::operator==(const NoteTotals& other) const
{
    return rows == other.rows && quantity == other.quantity && cost.m_cur == other.cost.m_cur &&
           value.m_cur == other.value.m_cur && sales.m_cur == other.sales.m_cur;
}

namespace notetotals {

bool SumStatement(CDaoDatabase& db, const NotesQuery& query, NoteTotals& out)
{
    if (query.IsEmpty() || query.IsStatement())
        return false;
    // An empty amount adds nothing.
    CDaoRecordset sums(&db);
    sums.OpenWithValues(dbOpenSnapshot, notestatements::TotalsSql(query.ToUnorderedSql()), query.GetValues(),
                        dbReadOnly);
    NoteTotals totals;
    if (!sums.IsEOF()) {
        // The money columns go straight into m_cur; with no result row all totals stay zero and
        // true is still returned.
        totals.rows = WholeNumber(sums, 0);
        totals.quantity = WholeNumber(sums, 1);
        totals.cost.m_cur = WholeNumber(sums, 2);
        totals.value.m_cur = WholeNumber(sums, 3);
        totals.sales.m_cur = WholeNumber(sums, 4);
    }
    sums.Close();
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
        const bool hasQuantity = pNotes->m_Quantity != AFX_RFX_LONG_PSEUDO_NULL;
        if (hasQuantity)
            totals.quantity += pNotes->m_Quantity;
        Add(totals.cost, pNotes->m_Amount_Paid);
        if (hasQuantity && pNotes->m_Current_Value.GetStatus() == COleCurrency::valid)
            totals.value.m_cur += pNotes->m_Current_Value.m_cur * pNotes->m_Quantity;
        Add(totals.sales, pNotes->m_Sold_For);
    });
    return totals;
}

NoteTotals SumSelection(const NoteSelection& selection, const NoteTotals* all)
{
    if (selection.IsEmpty() || !selection.pRows)
        return {};
    // Statement totals that count a different number of rows than the list holds are ignored.
    if (all && all->rows != selection.itemCount)
        all = nullptr;
    if (all && selection.IsEverything())
        return *all;
    // With more than half the rows chosen, fewer rows are read by subtracting the unchosen ones:
    // of 10 rows, 7 chosen reads the 3 others, while 5 chosen (10 is not above 10) reads the 5
    // themselves.
    if (all && selection.rows.size() * 2 > selection.itemCount) {
        NoteTotals totals = *all;
        totals -= SumRows(*selection.pRows, selection.UnselectedRows());
        return totals;
    }
    return SumRows(*selection.pRows, selection.rows);
}

} // namespace notetotals
