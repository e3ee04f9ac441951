#include "collection/model/exportstatements.h"

#include "collection/model/notesquery.h"
#include "data/statements/boundsql.h"
#include "platform/jetsql/jetsql.h"

namespace exportstatements {

qint64 CopyIntoFile(CDaoDatabase& db, const QString& path, const QString& tableName, const NotesQuery& rows)
{
    // Jet's IN names the file as a literal, read when the statement is
    // translated: the name and the path go through the layer's quoting; the
    // rows' values are bound.
    return boundsql::Execute(db,
                             QStringLiteral("SELECT ") + rows.GetSelectList() + QStringLiteral(" INTO ") +
                                 jet::quoteName(tableName) + QStringLiteral(" IN ") + jet::quoteText(path) +
                                 QStringLiteral(" FROM ") + rows.GetFrom() + rows.WhereText(),
                             rows.GetValues());
}

qint64 CountRows(CDaoDatabase& db, const NotesQuery& rows)
{
    return boundsql::FirstInt(db, QStringLiteral("SELECT COUNT(*) FROM ") + rows.GetFrom() + rows.WhereText(),
                              rows.GetValues());
}

} // namespace exportstatements
