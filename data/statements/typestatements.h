// Statements on one row of [Types] that the lists, the catalogue and the
// reports run: the list columns and sort a type keeps, and its
// denomination weight and country. Values are bound (data/statements/boundsql.h).
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <functional>
#include <optional>

class CDaoDatabase;

namespace typestatements {

// What a type keeps for its notes list.
struct ColumnRow
{
    QByteArray columnsToShow; // one column code a byte; empty for null
    qint32 sortColumn = -1;   // -1 for null
    bool sortDescending = false;
    QString gradesToShow; // null for null
};

// The type's column row; none when there is no such type. Throws
// CDaoException* on failure.
std::optional<ColumnRow> ReadColumnRow(CDaoDatabase& db, qint32 typeId);

// Keeps the sort column and direction of the type's notes list. Throws
// CDaoException* on failure.
void WriteSort(CDaoDatabase& db, qint32 typeId, qint32 sortColumn, bool descending);

// The type's denomination weight; 0 when there is no such type or it has
// none. Throws CDaoException* on failure.
qint32 DenomWeight(CDaoDatabase& db, qint32 typeId);

// The type's country; none when there is no such type. Throws
// CDaoException* on failure.
std::optional<QString> Country(CDaoDatabase& db, qint32 typeId);

// The statement of a record set on the type's row: its '?' takes the type id
// (CDaoRecordset::OpenWithValues).
QString RowSql();

// The type's search category and its search keywords; empty when there is
// no such type or it has none. Throws CDaoException* on failure.
QString SearchCategory(CDaoDatabase& db, qint32 typeId);
QString Keywords(CDaoDatabase& db, qint32 typeId);

// Where a type files in the folder trees.
struct Place
{
    QString country;
    QString denomination;
};

// The type's country and denomination; none when there is no such type.
// Throws CDaoException* on failure.
std::optional<Place> PlaceOf(CDaoDatabase& db, qint32 typeId);

// What the folder trees show of a type (a null text reads empty, a null
// weight 0).
struct TreeRow
{
    qint32 typeId = 0;
    QString country;
    QString denomination;
    QString description;
    QString yearsPrinted;
    qint32 typeWeight = 0;
    qint32 denomWeight = 0;
};

// The tree row of every type, or of the types the collection's notes are
// of, in the file's order; a row with a null id is left out. Throw
// CDaoException* on failure.
void ForEachTreeRow(CDaoDatabase& db, const std::function<void(const TreeRow&)>& row);
void ForEachTreeRowOfCollection(CDaoDatabase& db, qint32 collectionId,
                                const std::function<void(const TreeRow&)>& row);

// The tree rows of the types typeIds names (each id once; an id without a
// row is passed over), a chunk of ids to a statement, the ids bound: a read
// that grows with the ids, not with a collection's notes. Throws
// CDaoException* on failure.
void ForEachTreeRowOfTypes(CDaoDatabase& db, const QList<qint32>& typeIds,
                           const std::function<void(const TreeRow&)>& row);

// The type's tree row; none when there is no such type. Throws
// CDaoException* on failure.
std::optional<TreeRow> TreeRowOf(CDaoDatabase& db, qint32 typeId);

// Every country and every denomination the types name, once each (a null
// reads empty). Throw CDaoException* on failure.
QStringList DistinctCountries(CDaoDatabase& db);
QStringList DistinctDenominations(CDaoDatabase& db);

} // namespace typestatements
