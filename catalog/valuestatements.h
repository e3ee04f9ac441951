// Statements on the storage table of one value table: the note types it
// prices, whether it has the price layout, and the statement a table node
// keeps. The table's name is written as a bracketed name (a name cannot be
// bound); values are bound.
#pragma once

#include <QString>
#include <QtGlobal>
#include <functional>

class CDaoDatabase;

namespace valuestatements {

// A note type with prices in the table.
struct PricedType
{
    qint32 typeId = 0;
    QString description;
    QString country;
    QString denomination;
    qint32 denomWeight = 0;
    qint32 typeWeight = 0;
};

// Each type with a row in the table, in the order [Types] gives them, read
// once straight off the statement. Throws CDaoException* on failure.
void ForEachPricedType(CDaoDatabase& db, const QString& tableName,
                       const std::function<void(const PricedType&)>& each);

// Reads the first row of the key and grade columns; throws CDaoException*
// when the table or one of them is missing.
void ProbeLayout(CDaoDatabase& db, const QString& tableName);

// The statement a table node keeps with itself in the archive.
QString NodeSelect(const QString& tableName);

// Each row's key (SQLite's rowid, what a dynaset keeps of it) and variety,
// for the rows whose keys are bound to its count '?'.
QString VarietiesOfRowsSql(const QString& tableName, int count);

} // namespace valuestatements
