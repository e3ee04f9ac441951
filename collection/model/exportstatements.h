// The make-table statement that copies rows into a table of another
// collection file, for the collection and list exports.
#pragma once

#include <QString>

class CDaoDatabase;
class NotesQuery;

namespace exportstatements {

// SELECT list INTO tableName IN path FROM tables WHERE conditions, the
// query's values bound. Throws CDaoException* on failure: 3010 when the file
// holds a table of that name already.
void CopyIntoFile(CDaoDatabase& db, const QString& path, const QString& tableName, const NotesQuery& rows);

} // namespace exportstatements
