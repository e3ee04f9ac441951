// The column settings a note type keeps in its own [Types] row (its column
// list, sort column and direction, grade mask), read from and written to the
// open collection database.
#pragma once

#include <QtGlobal>

struct TypeColumnRow;

// Reads a type's column list, sort column and direction and grade mask
// from [Types] in the open collection database; false when it cannot.
bool ReadTypeColumnRowFromDatabase(qint32 typeId, TypeColumnRow& row);

// Writes [SortColumn] and [SortDescending] of a [Types] row in the open
// collection database; false after a reported database error.
bool WriteTypeSortToDatabase(qint32 typeId, qint32 sortColumn, bool descending);
