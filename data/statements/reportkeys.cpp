/*
 * Builds the notes report's key column, its order with the key as the last tie-breaker, and the IN
 * condition of a slice of keys.
 */
#include "data/statements/reportkeys.h"

#include "data/statements/boundsql.h"

namespace reportkeys {

QString NoteKeyColumn()
{
    return QStringLiteral("[My Collection].[ID]");
}

QString NoteReportOrder(const QString& order)
{
    if (order.trimmed().isEmpty())
        return {};
    return order + QStringLiteral(", ") + NoteKeyColumn();
}

QString NoteKeySliceCondition(qsizetype count)
{
    return NoteKeyColumn() + QStringLiteral(" IN (") + boundsql::Placeholders(count) + u')';
}

} // namespace reportkeys
