/*
 * Reads and writes rows of the Types table through bound statements: a type's column layout and
 * sort, its denomination weight, country, place and texts, and tree rows of every type, of the
 * types one collection's notes use, or of a list of type ids. Each single-type reader keeps only
 * the first row the statement gives, and the optional ones answer nullopt when no row comes. Tree
 * rows are handed to a callback one at a time, and long id lists are split into statements of at
 * most 1000 placeholders.
 */
#include "data/statements/typestatements.h"

#include "data/statements/boundsql.h"
#include "platform/dao/daoconnection.h"

#include <algorithm>

namespace typestatements {

std::optional<ColumnRow> ReadColumnRow(CDaoDatabase& db, qint32 typeId)
{
    std::optional<ColumnRow> found;
    boundsql::ForEachRow(db,
                         QStringLiteral("SELECT [ColumnsToShow], [SortColumn], [SortDescending], "
                                        "[GradesToShow] FROM [Types] WHERE [TypeID] = ?"),
                         {typeId}, [&](const dao::Statement& st) {
                             // Only the first row is kept; any further row for the same id is
                             // ignored.
                             if (found)
                                 return;
                             ColumnRow row;
                             // Null columns get defaults: no column layout, sort column -1,
                             // ascending order, no grades.
                             row.columnsToShow = st.IsNull(0) ? QByteArray() : st.Blob(0);
                             row.sortColumn = st.IsNull(1) ? -1 : st.Int(1);
                             // Any non-zero stored value counts as descending.
                             row.sortDescending = !st.IsNull(2) && st.Int(2) != 0;
                             row.gradesToShow = st.IsNull(3) ? QString() : st.Text(3);
                             found = row;
                         });
    return found;
}

void WriteSort(CDaoDatabase& db, qint32 typeId, qint32 sortColumn, bool descending)
{
    boundsql::Execute(
        db, QStringLiteral("UPDATE [Types] SET [SortColumn] = ?, [SortDescending] = ? WHERE [TypeID] = ?"),
        {sortColumn, descending ? -1 : 0, typeId});
}

qint32 DenomWeight(CDaoDatabase& db, qint32 typeId)
{
    return qint32(boundsql::FirstInt(
        db, QStringLiteral("SELECT [DenomWeight] FROM [Types] WHERE [TypeID] = ?"), {typeId}));
}

std::optional<QString> Country(CDaoDatabase& db, qint32 typeId)
{
    std::optional<QString> country;
    boundsql::ForEachRow(db, QStringLiteral("SELECT [Country] FROM [Types] WHERE [TypeID] = ?"), {typeId},
                         [&](const dao::Statement& st) {
                             // nullopt tells a missing type apart from a type whose country is
                             // empty.
                             if (!country)
                                 country = st.Text(0);
                         });
    return country;
}

QString RowSql()
{
    return QStringLiteral("SELECT * FROM [Types] WHERE [TypeID] = ?");
}

namespace {

// One text column of the type's row.
QString TextOf(CDaoDatabase& db, const QString& selectColumn, qint32 typeId)
{
    QString text;
    bool first = true;
    boundsql::ForEachRow(
        db, QStringLiteral("SELECT ") + selectColumn + QStringLiteral(" FROM [Types] WHERE [TypeID] = ?"),
        {typeId}, [&](const dao::Statement& st) {
            // A missing type and an empty column both give "".
            if (first)
                text = st.Text(0);
            first = false;
        });
    return text;
}

} // namespace

QString SearchCategory(CDaoDatabase& db, qint32 typeId)
{
    // The column name goes into the SQL text itself, so TextOf only ever gets fixed column names.
    return TextOf(db, QStringLiteral("[eBayID]"), typeId);
}

QString Keywords(CDaoDatabase& db, qint32 typeId)
{
    return TextOf(db, QStringLiteral("[Keywords]"), typeId);
}

} // namespace typestatements

namespace typestatements {

std::optional<Place> PlaceOf(CDaoDatabase& db, qint32 typeId)
{
    std::optional<Place> place;
    boundsql::ForEachRow(db,
                         QStringLiteral("SELECT [Country], [Denomination] FROM [Types] WHERE [TypeID] = ?"),
                         {typeId}, [&](const dao::Statement& st) {
                             if (!place)
                                 place = Place{st.Text(0), st.Text(1)};
                         });
    return place;
}

namespace {

// Type ids bound to one statement: short enough for any statement limit,
// few statements for the thousands of types a file holds.
constexpr qsizetype kTypeIdsPerStatement = 1000;

// The columns of a tree row, in TreeRow's order.
const QString kTreeColumns = QStringLiteral("SELECT [TypeID], [Country], [Denomination], [Description], "
                                            "[YearsPrinted], [TypeWeight], [DenomWeight] FROM [Types]");

void ForEachTreeRowOf(CDaoDatabase& db, const QString& where, const QList<QVariant>& values,
                      const std::function<void(const TreeRow&)>& row)
{
    boundsql::ForEachRow(db, kTreeColumns + where, values, [&](const dao::Statement& st) {
        // A row with a null TypeID never reaches the callback.
        if (st.IsNull(0))
            return;
        row(TreeRow{st.Int(0), st.Text(1), st.Text(2), st.Text(3), st.Text(4), st.Int(5), st.Int(6)});
    });
}

QStringList DistinctTexts(CDaoDatabase& db, const QString& sql)
{
    QStringList texts;
    boundsql::ForEachRow(db, sql, {}, [&](const dao::Statement& st) { texts.append(st.Text(0)); });
    return texts;
}

} // namespace

void ForEachTreeRow(CDaoDatabase& db, const std::function<void(const TreeRow&)>& row)
{
    // An empty condition: every row of Types.
    ForEachTreeRowOf(db, QString(), {}, row);
}

void ForEachTreeRowOfCollection(CDaoDatabase& db, qint32 collectionId,
                                const std::function<void(const TreeRow&)>& row)
{
    // Only types used by at least one note of the collection; the IN makes a type with many such
    // notes appear once.
    ForEachTreeRowOf(db,
                     QStringLiteral(" WHERE [TypeID] IN "
                                    "(SELECT [TypeID] FROM [My Collection] WHERE [CollectionId] = ?)"),
                     {collectionId}, row);
}

void ForEachTreeRowOfTypes(CDaoDatabase& db, const QList<qint32>& typeIds,
                           const std::function<void(const TreeRow&)>& row)
{
    // For example, 2500 ids run three statements with 1000, 1000 and 500 placeholders; rows come
    // chunk by chunk, with no order across chunks.
    for (qsizetype from = 0; from < typeIds.size(); from += kTypeIdsPerStatement) {
        const qsizetype count = std::min<qsizetype>(kTypeIdsPerStatement, typeIds.size() - from);
        ForEachTreeRowOf(db, QStringLiteral(" WHERE [TypeID] IN (") + boundsql::Placeholders(count) + u')',
                         boundsql::IdValues(typeIds.mid(from, count)), row);
    }
}

std::optional<TreeRow> TreeRowOf(CDaoDatabase& db, qint32 typeId)
{
    std::optional<TreeRow> found;
    ForEachTreeRowOf(db, QStringLiteral(" WHERE [TypeID] = ?"), {typeId}, [&](const TreeRow& row) {
        if (!found)
            found = row;
    });
    return found;
}

QStringList DistinctCountries(CDaoDatabase& db)
{
    // There is no ORDER BY, so the countries come in whatever order the database gives them.
    return DistinctTexts(db, QStringLiteral("SELECT DISTINCT [Country] FROM [Types]"));
}

QStringList DistinctDenominations(CDaoDatabase& db)
{
    return DistinctTexts(db, QStringLiteral("SELECT DISTINCT [Denomination] FROM [Types]"));
}

} // namespace typestatements
