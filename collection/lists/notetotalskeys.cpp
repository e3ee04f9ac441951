// The totals of a scattered selection from the keys of its notes: one pass
// over the list's rows, none read by position.
#include "collection/lists/noteselection.h"
#include "collection/lists/notetotals.h"
#include "collection/model/notesquery.h"
#include "data/records/displayrecord.h"
#include "platform/dao/daorecordset.h"

#include <algorithm>

namespace notetotals {

namespace {

// An empty amount: a zero that adds nothing.
COleCurrency AmountOf(const COleVariant& value)
{
    return value.IsNull() ? COleCurrency() : COleCurrency(value);
}

qint64 WholeOf(COleVariant value)
{
    return value.IsNull() || !value.ChangeType(VT_I8) ? 0 : value.llVal;
}

} // namespace

NoteTotals SumKeys(CDaoDatabase& db, const NotesQuery& query, const std::vector<qint64>& sortedKeys,
                   NoteTotals* every)
{
    NoteTotals totals;
    NoteTotals all;
    if (every)
        *every = all;
    if ((sortedKeys.empty() && !every) || query.IsEmpty() || query.IsStatement())
        return totals;
    const NotesQuery amounts = query.WithSelectList(
        QStringLiteral("[My Collection].[ID], [My Collection].[Quantity], [My Collection].[Amount Paid], "
                       "[My Collection].[Current Value], [My Collection].[Sold For]"));
    // Read a row at a time: a snapshot would hold every row of the list.
    CDaoRecordset rows(&db);
    rows.OpenWithValues(dbOpenForwardOnly, amounts.ToUnorderedSql(), amounts.GetValues(), dbReadOnly);
    for (; !rows.IsEOF(); rows.MoveNext()) {
        const qint64 id = WholeOf(rows.GetFieldValue(0));
        const bool chosen = std::binary_search(sortedKeys.begin(), sortedKeys.end(), id);
        if (!chosen && !every)
            continue;
        // As the rows sum one by one: an empty quantity counts nothing and
        // gives no value, an empty amount adds nothing.
        NoteTotals row;
        row.rows = 1;
        const COleVariant quantity = rows.GetFieldValue(1);
        const COleCurrency paid = AmountOf(rows.GetFieldValue(2));
        const COleCurrency current = AmountOf(rows.GetFieldValue(3));
        const COleCurrency sold = AmountOf(rows.GetFieldValue(4));
        if (paid.GetStatus() == COleCurrency::valid)
            row.cost = paid;
        if (!quantity.IsNull()) {
            row.quantity = WholeOf(quantity);
            // A product past the range makes the sum overflow.
            if (current.GetStatus() == COleCurrency::valid)
                row.value = current * row.quantity;
        }
        if (sold.GetStatus() == COleCurrency::valid)
            row.sales = sold;
        if (chosen)
            totals += row;
        if (every)
            all += row;
    }
    rows.Close();
    if (every)
        *every = all;
    return totals;
}

std::vector<qint64> SelectedKeys(const NoteSelection& selection)
{
    if (selection.IsEmpty() || !selection.pRows || !selection.pRows->HasLeadKeys())
        return {};
    std::vector<qint64> keys = selection.pRows->LeadKeysAt(selection.rows);
    std::sort(keys.begin(), keys.end());
    return keys;
}

} // namespace notetotals
