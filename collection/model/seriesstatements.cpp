/*
 * Reads the distinct Series of every variety whose type has the given country. The country is the
 * one bound value, and column 0 of each row is collected as text in row order.
 */
#include "collection/model/seriesstatements.h"

#include "data/statements/boundsql.h"
#include "platform/dao/daoconnection.h"

namespace seriesstatements {

QStringList SeriesOfCountry(CDaoDatabase& db, const QString& country)
{
    QStringList series;
    boundsql::ForEachRow(db,
                         QStringLiteral("SELECT DISTINCT Series FROM Varieties WHERE [TypeID] IN "
                                        "(SELECT [TypeID] FROM Types WHERE Country = ?)"),
                         {country}, [&](const dao::Statement& st) { series.append(st.Text(0)); });
    return series;
}

} // namespace seriesstatements
