/*
 * Finds, for each column code the set has no field name for, pColumns' SQL expression, then builds
 * a CListCells whose column lookup reads that code-to-expression table; the first constructor
 * works out the table and hands it to the second.
 */
#include "collection/lists/rowcelltexts.h"

#include "collection/columns/headermgr.h"
#include "data/records/displayrecord.h"

namespace {

QHash<int, QString> ExpressionsOf(CDisplayRecord& set, const CHeaderMgr* pColumns, const QList<int>& codes)
{
    QHash<int, QString> expressions;
    for (const int code : codes) {
        // Codes the set names itself, or every code when pColumns is null, get no entry.
        if (set.GetFieldName(code).isEmpty() && pColumns)
            expressions.insert(code, pColumns->FindSqlExpression(code));
    }
    return expressions;
}

} // namespace

CRowCellTexts::CRowCellTexts(CDisplayRecord& set, const CHeaderMgr* pColumns, const QList<int>& codes)
    : CRowCellTexts(ExpressionsOf(set, pColumns, codes))
{
}

CRowCellTexts::CRowCellTexts(QHash<int, QString> expressions)
    : m_expressions(std::move(expressions)), m_cells([this](int code) { return m_expressions.value(code); })
{
    m_cells.KeepMoneyNotation(MoneyNotation::OfLocale());
}
