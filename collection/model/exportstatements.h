// The statements of the collection and list exports: the make-table
// statement that copies rows into a table of another collection file, and
// the count of the rows an export writes.
#pragma once

#include <QString>
#include <QtGlobal>

class CDaoDatabase;
class NotesQuery;

namespace exportstatements {

// SELECT list INTO tableName IN path FROM tables WHERE conditions, the
// query's values bound; the rows copied. Throws CDaoException* on failure:
// 3010 when the file holds a table of that name already.
qint64 CopyIntoFile(CDaoDatabase& db, const QString& path, const QString& tableName, const NotesQuery& rows);

// How many rows the query names, its values bound. Throws CDaoException*.
qint64 CountRows(CDaoDatabase& db, const NotesQuery& rows);

} // namespace exportstatements
