// Statements on the reference lists (dealers, customers, sets, grading
// services, locations) that their folders run. Values are bound
// (data/boundsql.h); the table and column names are the program's own.
#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <optional>

class CDaoDatabase;

namespace referencestatements {

// The notes whose noteColumns (any of them) hold the entry id, leaving out
// those of the collection leaveOut when one is given. Throws CDaoException*
// on failure.
qint32 CountReferringNotes(CDaoDatabase& db, const QStringList& noteColumns, qint32 id,
                           std::optional<qint32> leaveOut);

// Deletes the entry whose keyColumn holds id from table. Throws
// CDaoException* on failure.
void DeleteEntry(CDaoDatabase& db, const QString& table, const QString& keyColumn, qint32 id);

} // namespace referencestatements
