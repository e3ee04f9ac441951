/*
 * Runs single-row reads and one update against [Types], each through boundsql with the type id
 * bound to the statement's '?'. Each reader keeps only the first row its callback sees, so a
 * repeated TypeID never changes the answer. ReadColumnRow maps each null column to its ColumnRow
 * default.
 */
#include "data/typestatements.h"

#include "data/boundsql.h"
#include "platform/dao/daoconnection.h"

namespace typestatements {

std::optional<ColumnRow> ReadColumnRow(CDaoDatabase& db, qint32 typeId)
{
    std::optional<ColumnRow> found;
    boundsql::ForEachRow(db,
                         QStringLiteral("SELECT [ColumnsToShow], [SortColumn], [SortDescending], "
                                        "[GradesToShow] FROM [Types] WHERE [TypeID] = ?"),
                         {typeId}, [&](const dao::Statement& st) {
                             // Only the first matching row counts; a second row with the same
                             // TypeID is passed over.
                             if (found)
                                 return;
                             ColumnRow row;
                             row.columnsToShow = st.IsNull(0) ? QByteArray() : st.Blob(0);
                             row.sortColumn = st.IsNull(1) ? -1 : st.Int(1);
                             // Null or 0 reads as ascending; any other value, including the -1
                             // that WriteSort stores, reads as descending.
                             row.sortDescending = !st.IsNull(2) && st.Int(2) != 0;
                             row.gradesToShow = st.IsNull(3) ? QString() : st.Text(3);
                             found = row;
                         });
    return found;
}

void WriteSort(CDaoDatabase& db, qint32 typeId, qint32 sortColumn, bool descending)
{
    // Descending is stored as -1 and ascending as 0; ReadColumnRow treats any nonzero value as
    // descending, so the flag reads back unchanged.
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
                             // No row leaves the optional empty, which is how a missing type
                             // differs from a type with an empty country.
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
    // selectColumn is pasted into the statement as it stands, so callers pass a bracketed column
    // name; only typeId is bound.
    boundsql::ForEachRow(
        db, QStringLiteral("SELECT ") + selectColumn + QStringLiteral(" FROM [Types] WHERE [TypeID] = ?"),
        {typeId}, [&](const dao::Statement& st) {
            // The flag keeps the first row's text; with no row the text stays empty, so a missing
            // type and an empty column read alike.
            if (first)
                text = st.Text(0);
            first = false;
        });
    return text;
}

} // namespace

QString SearchCategory(CDaoDatabase& db, qint32 typeId)
{
    return TextOf(db, QStringLiteral("[eBayID]"), typeId);
}

QString Keywords(CDaoDatabase& db, qint32 typeId)
{
    return TextOf(db, QStringLiteral("[Keywords]"), typeId);
}

} // namespace typestatements
