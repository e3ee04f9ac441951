// The make-table statement that copies rows into a table of another
// collection file, for the collection and list exports.
#pragma once

#include <QString>

class CDaoDatabase;

namespace exportstatements {

// SELECT columns INTO tableName IN path FROM fromClause (the FROM clause with
// its conditions). Throws CDaoException* on failure: 3010 when the file holds
// a table of that name already.
void CopyIntoFile(CDaoDatabase& db, const QString& path, const QString& tableName, const QString& columns,
                  const QString& fromClause);

} // namespace exportstatements
