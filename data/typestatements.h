// Statements on one row of [Types] that the lists, the catalogue and the
// reports run: the list columns and sort a type keeps, and its
// denomination weight and country. Values are bound (data/boundsql.h).
#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>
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

} // namespace typestatements
