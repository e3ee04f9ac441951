#include "collection/columns/typerows.h"

#include "collection/columns/headermgr.h"
#include "data/collectapp.h"
#include "data/guarded.h"
#include "platform/dao/dao.h"

bool ReadTypeColumnRowFromDatabase(qint32 typeId, TypeColumnRow& row)
{
    CDaoDatabase* db = theApp().GetDatabase();
    if (!db || !db->IsOpen())
        return false;
    // A row that cannot be read leaves the model to its default columns.
    return ReportFailures(DaoReport::Quiet, false, [&] {
        CDaoRecordset rs(db);
        rs.Open(dbOpenSnapshot,
                QStringLiteral(
                    "SELECT [ColumnsToShow], [SortColumn], [SortDescending], [GradesToShow] FROM [Types] "
                    "WHERE [TypeID] = %1")
                    .arg(typeId));
        if (rs.IsEOF()) {
            rs.Close();
            return false;
        }
        const COleVariant columns = rs.GetFieldValue(0);
        row.columnsToShow = columns.IsNull() || columns.IsEmpty() ? QByteArray() : columns.parray;
        const COleVariant sort = rs.GetFieldValue(1);
        row.sortColumn = sort.IsNull() || sort.IsEmpty() ? -1 : sort.toQVariant().toInt();
        row.sortDescending = rs.GetFieldValue(2).toQVariant().toInt() != 0;
        const COleVariant grades = rs.GetFieldValue(3);
        row.gradesToShow = grades.IsNull() ? QString() : grades.toQVariant().toString();
        rs.Close();
        return true;
    });
}

bool WriteTypeSortToDatabase(qint32 typeId, qint32 sortColumn, bool descending)
{
    CDaoDatabase* db = theApp().GetDatabase();
    if (!db || !db->IsOpen())
        return false;
    return ReportFailures(false, [&] {
        db->Execute(
            QStringLiteral("UPDATE [Types] SET [SortColumn] = %1, [SortDescending] = %2 WHERE [TypeID] = %3")
                .arg(sortColumn)
                .arg(descending ? -1 : 0)
                .arg(typeId),
            dbFailOnError);
        return true;
    });
}
