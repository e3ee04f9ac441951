/*
 * Runs bound UPDATE and DELETE statements on one child table, matching the rows whose [ItemID] is
 * in a given id list. Each statement is passed to boundsql::Execute, and its row count is returned
 * to the caller.
 */
#include "data/childrowstatements.h"

#include "data/boundsql.h"

#include <QString>

namespace childrowstatements {

namespace {

QString TableName(ChildTable table)
{
    return table == ChildTable::NotebookItems ? QStringLiteral("[NotebookItems]")
                                              : QStringLiteral("[Attachments]");
}

// Puts one placeholder in the In list for each id, so the ids must be bound in list order, after
// any values whose placeholders come earlier in the statement.
QString ItemIn(const QList<qint32>& itemIds)
{
    return QStringLiteral(" WHERE [ItemID] In (") + boundsql::Placeholders(itemIds.size()) +
           QStringLiteral(")");
}

} // namespace

int Reparent(CDaoDatabase& db, ChildTable table, qint32 parentId, const QList<qint32>& itemIds)
{
    // An empty id list runs no statement and reports zero rows changed.
    if (itemIds.isEmpty())
        return 0;
    // The parent id is bound first because its placeholder comes before the In list's
    // placeholders.
    QList<QVariant> values{parentId};
    values += boundsql::IdValues(itemIds);
    return boundsql::Execute(db,
                             QStringLiteral("UPDATE ") + TableName(table) +
                                 QStringLiteral(" SET [ParentItemID] = ?") + ItemIn(itemIds),
                             values);
}

int Delete(CDaoDatabase& db, ChildTable table, const QList<qint32>& itemIds)
{
    if (itemIds.isEmpty())
        return 0;
    return boundsql::Execute(db, QStringLiteral("DELETE FROM ") + TableName(table) + ItemIn(itemIds),
                             boundsql::IdValues(itemIds));
}

} // namespace childrowstatements
