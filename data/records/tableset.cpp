/*
 * Places a record set on one row of a table by its key. It either searches a set opened on its
 * default SQL or reopens the set on a WHERE clause. Database errors pass through ReportFailures,
 * which then yields false.
 */
#include "data/records/tableset.h"

#include "data/session/guarded.h"
#include "platform/jetsql/jetsql.h"

namespace tableset {

QString QuotedName(const char* table)
{
    return jet::quoteName(QLatin1String(table));
}

void CloseQuietly(CDaoRecordset& set)
{
    // Errors from Close are reported quietly because this runs from a set's destructor.
    if (set.IsOpen())
        RunReported(DaoReport::Quiet, [&set] { set.Close(); });
}

bool LocateRow(CDaoRecordset& set, const char* keyColumn, qint32 id, bool bCloseOnMiss)
{
    return ReportFailures(DaoReport::Own, false, [&] {
        if (!set.IsOpen())
            set.Open();
        // The key goes in as a parameter value, not into the SQL text.
        if (set.FindFirst(QuotedName(keyColumn) + QStringLiteral(" = ?"), {id}))
            return true;
        // Closing on a miss lets the next call reopen the set on the whole table.
        if (bCloseOnMiss)
            set.Close();
        return false;
    });
}

bool OpenRow(CDaoRecordset& set, const char* table, const char* keyColumn, qint32 id)
{
    return ReportFailures(DaoReport::Own, false, [&] {
        // An open set is closed first so that the parameterized statement replaces its current
        // one.
        if (set.IsOpen())
            set.Close();
        set.OpenWithValues(
            dbOpenDynaset,
            QStringLiteral("SELECT * FROM %1 WHERE %2 = ?").arg(QuotedName(table), QuotedName(keyColumn)),
            {id});
        // An empty result leaves the set open, and the caller must close it.
        if (set.IsEOF())
            return false;
        set.MoveFirst();
        return true;
    });
}

} // namespace tableset

QString CTableSet::GetSelectSQL(const QString&)
{
    return QStringLiteral("SELECT * FROM ") + QLatin1String(TableName());
}
