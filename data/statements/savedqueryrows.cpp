#include "data/statements/savedqueryrows.h"

#include "platform/dao/daoconnection.h"
#include "platform/dao/daodatabase.h"
#include "platform/dao/daoexception.h"
#include "platform/dao/daoschema.h"
#include "platform/jetsql/jetsql.h"

#include <QHash>
#include <algorithm>

namespace savedqueryrows {

namespace {

const QString kTable = QStringLiteral("MSysQueryDefs");

// A file written before the queries had ids, opened read-only, gives each
// query its row number, as the queries' own lookups do.
QString IdColumn(dao::Connection& c)
{
    const QList<dao::FieldDef> fields = dao::TableFields(c, kTable);
    const bool hasId = std::any_of(fields.begin(), fields.end(), [](const dao::FieldDef& f) {
        return f.name.compare(QLatin1String("Id"), Qt::CaseInsensitive) == 0;
    });
    return hasId ? QStringLiteral("Id") : QStringLiteral("rowid");
}

} // namespace

QList<savedqueries::SavedQuery> Span(CDaoDatabase& db, int first, int count)
{
    QList<savedqueries::SavedQuery> queries;
    dao::Connection& c = db.checkedConnection();
    if (first < 0 || count <= 0 || dao::FindTable(c, kTable).isEmpty())
        return queries;
    // The same order as the list of names the queries are counted by.
    dao::Statement st =
        c.Prepare(QStringLiteral("SELECT Name, SQL, %1 FROM MSysQueryDefs ORDER BY Name LIMIT ?1 OFFSET ?2")
                      .arg(IdColumn(c)),
                  dao::Access::Maintenance, jet::StatementKind::Select);
    st.BindInt64(1, count);
    st.BindInt64(2, first);
    while (st.Step())
        queries.append({st.Int(2), st.Text(0), st.Text(1)});
    return queries;
}

QList<savedqueries::SavedQuery> At(CDaoDatabase& db, const QList<int>& positions)
{
    QList<savedqueries::SavedQuery> queries;
    if (positions.isEmpty())
        return queries;
    const auto [low, high] = std::minmax_element(positions.begin(), positions.end());
    if (*low < 0)
        dao::ThrowDaoError(3021);
    // One span from the lowest position to the highest: a list holds at most
    // 32,767 queries, and stepping over a row costs far less than a statement.
    const QList<savedqueries::SavedQuery> span = Span(db, *low, *high - *low + 1);
    queries.reserve(positions.size());
    for (const int position : positions) {
        const qsizetype at = position - *low;
        if (at >= span.size())
            dao::ThrowDaoError(3021);
        queries.append(span.at(at));
    }
    return queries;
}

} // namespace savedqueryrows
