// The column settings a note type keeps in its own [Types] row (its column
// list, sort column and direction, grade mask), read from and written to the
// collection file of a context.
#pragma once

#include <QtGlobal>

class CAppContext;
struct TypeColumnRow;

// Reads a type's column list, sort column and direction and grade mask
// from [Types] of the context's open file; false when it cannot.
bool ReadTypeColumnRowFromDatabase(CAppContext& context, qint32 typeId, TypeColumnRow& row);

// Writes [SortColumn] and [SortDescending] of a [Types] row of the context's
// open file; false after a database error, reported to the context's session.
bool WriteTypeSortToDatabase(CAppContext& context, qint32 typeId, qint32 sortColumn, bool descending);
