/*
 * Reads and writes a note type's column settings in its [Types] row through typestatements, and
 * each function acts only when the context has an open database. The read reports quietly, so a
 * row that fails to read just yields false. The write reports its failure through the context's
 * file and then yields false.
 */
#include "collection/columns/typerows.h"

#include "collection/columns/headermgr.h"
#include "data/context/appcontext.h"
#include "data/session/guarded.h"
#include "data/statements/typestatements.h"
#include "platform/dao/dao.h"

bool ReadTypeColumnRowFromDatabase(CAppContext& context, qint32 typeId, TypeColumnRow& row)
{
    CDaoDatabase* db = context.Database();
    if (!db || !db->IsOpen())
        return false;
    // A row that cannot be read leaves the model to its default columns.
    return ReportFailures(DaoReport::Quiet, false, [&] {
        const std::optional<typestatements::ColumnRow> read = typestatements::ReadColumnRow(*db, typeId);
        if (!read)
            return false;
        // Fields are copied only after a successful read, so on false the caller's row keeps
        // whatever it held before.
        row.columnsToShow = read->columnsToShow;
        row.sortColumn = read->sortColumn;
        row.sortDescending = read->sortDescending;
        row.gradesToShow = read->gradesToShow;
        return true;
    });
}

bool WriteTypeSortToDatabase(CAppContext& context, qint32 typeId, qint32 sortColumn, bool descending)
{
    CDaoDatabase* db = context.Database();
    if (!db || !db->IsOpen())
        return false;
    return ReportFailures(context.File(), false, [&] {
        typestatements::WriteSort(*db, typeId, sortColumn, descending);
        return true;
    });
}
