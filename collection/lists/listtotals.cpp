#include "collection/lists/listtotals.h"

#include "collection/lists/noteselection.h"
#include "data/context/appcontext.h"
#include "data/session/guarded.h"

CListTotals::CListTotals(CAppContext& context, IListRowsToSum& list) : m_context(context), m_list(list) {}

std::optional<NoteTotals> CListTotals::SumAll()
{
    CDaoDatabase* pDatabase = m_context.Database();
    NoteSelection list = m_list.Notes();
    if (!pDatabase || !list.pRows)
        return NoteTotals();
    // Summed row by row, every row's key is needed: those still coming are
    // waited for with the window's events turning.
    if (!list.HasRowStatement() && !m_list.HasAllRows()) {
        if (!m_list.WaitForAllRows(QStringLiteral("Totals")))
            return std::nullopt;
        // The events turned: the rows, and the list's sets, may be others.
        list = m_list.Notes();
        if (!list.pRows)
            return NoteTotals();
    }
    return notetotals::SumList(*pDatabase, list);
}

NoteTotals CListTotals::SumSelected()
{
    CDaoDatabase* pDatabase = m_context.Database();
    const NoteSelection selection = m_list.Notes();
    if (!pDatabase || !selection.pRows)
        return {};
    return notetotals::SumSelected(*pDatabase, selection);
}

NoteTotals CListTotals::Reported(bool selected)
{
    return ReportFailures(DaoReport::Own, NoteTotals(),
                          [&] { return selected ? SumSelected() : SumAll().value_or(NoteTotals()); });
}

void CListTotals::Clear()
{
    ShowCount(0);
}

void CListTotals::ShowCount(qint32 count)
{
    m_quantity = count;
    m_cost = COleCurrency();
    m_cost.SetStatus(COleCurrency::null);
    m_value = COleCurrency();
    m_value.SetStatus(COleCurrency::null);
}

void CListTotals::Show(qint64 quantity, const COleCurrency& cost, const COleCurrency& value)
{
    m_quantity = qint32(quantity);
    m_cost = cost;
    m_value = value;
}

bool CListTotals::Store()
{
    // No rows yet while a sort's keys are read is not an empty list.
    if (m_list.ItemCount() == 0 && m_list.HasAllRows()) {
        Clear();
        return true;
    }
    return ReportFailures(DaoReport::Own, false, [&] {
        // Cancelled: the figures stay as they were.
        const std::optional<NoteTotals> totals = SumAll();
        if (!totals)
            return false;
        Show(totals->quantity, totals->cost, totals->value);
        return true;
    });
}

COleCurrency CListTotals::Compute()
{
    if (!Store() || m_cost.GetStatus() == COleCurrency::null)
        return COleCurrency(0, 0);
    return m_cost;
}
