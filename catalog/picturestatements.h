// Statements the catalogue's picture files ask before one is removed: a
// variety's picture stem may be shown by another variety of its country.
// Values are bound (data/statements/boundsql.h).
#pragma once

#include <QString>
#include <QtGlobal>

class CDaoDatabase;

namespace picturestatements {

// True when a variety other than varietyId, of a type of that country, uses
// the picture stem. Throws CDaoException* on failure.
bool StemSharedByAnotherVariety(CDaoDatabase& db, qint32 varietyId, const QString& country,
                                const QString& stem);

} // namespace picturestatements
