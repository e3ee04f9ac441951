/*
 * Builds the bound SQL behind the reference lists: a count of [My Collection] rows that point at
 * an entry through any of several note columns, and a delete of one entry by key. Values go
 * through '?' placeholders; only bracketed names are spliced in.
 */
#include "collection/model/referencestatements.h"

#include "data/boundsql.h"

#include <QList>
#include <QVariant>

namespace referencestatements {

qint32 CountReferringNotes(CDaoDatabase& db, const QStringList& noteColumns, qint32 id,
                           std::optional<qint32> leaveOut)
{
    QStringList parts;
    QList<QVariant> values;
    for (const QString& c : noteColumns) {
        parts << QLatin1Char('[') + c + QStringLiteral("] = ?");
        values << id;
    }
    const QString joined = parts.join(QStringLiteral(" OR "));
    // With two or more columns the OR list is wrapped in parentheses so the optional AND covers
    // all of them. For example, columns A and B give ([A] = ? OR [B] = ?) AND ... with the values
    // id, id, leaveOut.
    QString sql = QStringLiteral("SELECT Count(*) FROM [My Collection] WHERE ") +
                  (noteColumns.size() > 1 ? QLatin1Char('(') + joined + QLatin1Char(')') : joined);
    if (leaveOut) {
        sql += QStringLiteral(" AND [My Collection].[CollectionId] <> ?");
        values << *leaveOut;
    }
    return qint32(boundsql::FirstInt(db, sql, values));
}

void DeleteEntry(CDaoDatabase& db, const QString& table, const QString& keyColumn, qint32 id)
{
    boundsql::Execute(db,
                      QStringLiteral("DELETE * FROM [") + table + QStringLiteral("] WHERE [") + keyColumn +
                          QStringLiteral("] = ?"),
                      {id});
}

} // namespace referencestatements
