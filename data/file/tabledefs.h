// The tables of a collection file.
#pragma once

#include <QString>

class CDaoDatabase;

// Whether the open database has a table definition of exactly that name;
// false for no open database or a reported failure.
bool HasTable(CDaoDatabase* pDatabase, const QString& tableName);
