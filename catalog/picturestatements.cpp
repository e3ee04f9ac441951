/*
 * Asks the database, with bound values, whether another variety of a type in the given country
 * uses the same picture stem.
 */
#include "catalog/picturestatements.h"

#include "data/statements/boundsql.h"

namespace picturestatements {

bool StemSharedByAnotherVariety(CDaoDatabase& db, qint32 varietyId, const QString& country,
                                const QString& stem)
{
    // Any count above zero means the stem is shared.
    return boundsql::FirstInt(
               db,
               QStringLiteral("SELECT Count(*) FROM Varieties INNER JOIN [Types] ON "
                              "[Varieties].[TypeID] = [Types].[TypeID] WHERE [Types].[Country] = ? "
                              "AND Varieties.[UseGraphic] = ? AND Varieties.[VarietyID] <> ?"),
               {country, stem, varietyId}) > 0;
}

} // namespace picturestatements
