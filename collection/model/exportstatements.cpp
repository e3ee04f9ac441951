#include "collection/model/exportstatements.h"

#include "data/services_db.h"
#include "platform/jetsql/jetsql.h"

namespace exportstatements {

void CopyIntoFile(CDaoDatabase& db, const QString& path, const QString& tableName, const QString& columns,
                  const QString& fromClause)
{
    // A make-table statement takes no bound values, and Jet's IN wants the
    // path as a literal: the name and the path go through the layer's quoting.
    services::Execute(db, QStringLiteral("SELECT ") + columns + QStringLiteral(" INTO ") +
                              jet::quoteName(tableName) + QStringLiteral(" IN ") + jet::quoteText(path) +
                              QStringLiteral(" FROM ") + fromClause);
}

} // namespace exportstatements
