// Statements on the series of [Varieties] that the country / series folders
// run. Values are bound (data/statements/boundsql.h).
#pragma once

#include <QString>
#include <QStringList>

class CDaoDatabase;

namespace seriesstatements {

// Every series the varieties of the country's types name, once each (a null
// reads empty). Throws CDaoException* on failure.
QStringList SeriesOfCountry(CDaoDatabase& db, const QString& country);

} // namespace seriesstatements
