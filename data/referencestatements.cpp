/*
 * Reads the key and name of every row of one reference table through a read-only, forward-only
 * snapshot.
 */
#include "data/referencestatements.h"

#include "data/services_db.h"
#include "platform/dao/dao.h"
#include "platform/dao/jetsql.h"

namespace referencestatements {

QString EntriesSql(const QString& table, const QString& keyColumn, const QString& nameColumn)
{
    // For example, table Sets with columns ID and Name gives "SELECT [ID], [Name] FROM [Sets]".
    return QStringLiteral("SELECT ") + jet::quoteName(keyColumn) + QStringLiteral(", ") +
           jet::quoteName(nameColumn) + QStringLiteral(" FROM ") + jet::quoteName(table);
}

QList<Entry> ReadEntries(CDaoDatabase& db, const QString& table, const QString& keyColumn,
                         const QString& nameColumn)
{
    QList<Entry> entries;
    CDaoRecordset set(&db);
    // The forward-only snapshot is read once, front to back, which is all the loop needs.
    set.Open(dbOpenSnapshot, EntriesSql(table, keyColumn, nameColumn), dbReadOnly | dbForwardOnly);
    for (; !set.IsEOF(); set.MoveNext())
        entries.append({services::VarLong(set.GetFieldValue(0)), services::VarText(set.GetFieldValue(1))});
    set.Close();
    return entries;
}

} // namespace referencestatements
