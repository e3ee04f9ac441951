// Values between SQLite and COleVariant. The declared column type (Jet's
// type names, kept in the schema) decides the DAO field type and the
// variant type of a value.
#pragma once

#include "platform/jetsql/jetsql.h"
#include "platform/values/olevariant.h"

#include <QString>

namespace dao {

class Statement;

struct ColumnType
{
    short type = 0;        // dbText, dbLong ...; 0 when the column has no declared type
    qint32 size = 0;       // DAO field size
    qint32 attributes = 0; // dbFixedField / dbVariableField / dbAutoIncrField
};

// The DAO type of a declared type ("TEXT(50)", "INTEGER4", "YESNO" ...).
// primaryKeyInteger: the column is the table's INTEGER PRIMARY KEY (the AutoNumber).
ColumnType ColumnTypeFromDecl(const QString& declared, bool primaryKeyInteger = false);

// The declared type to write for a DAO field type and size.
QString DeclFromFieldType(short type, qint32 size, qint32 attributes);

// The translator's type of a DAO field type, and back (0 for Unknown).
jet::ValueType ValueTypeOf(short daoType);
short DaoTypeOf(jet::ValueType type);
// The field type of a value of the translator's type (a text is a Text
// field of 255 characters); no type for Unknown.
ColumnType ColumnTypeOf(jet::ValueType type);

// The variant of column col of the current row, typed by the DAO type. A
// Currency column holds a count of ten-thousandths.
COleVariant ReadColumn(const Statement& st, int col, short type);

// Binds value to parameter index, converted for the DAO type: a Currency
// amount as its count of ten-thousandths, a date as its OLE serial. Throws
// 3421 when the value cannot be converted and 3163 when a text exceeds size.
void BindValue(Statement& st, int index, const COleVariant& value, short type, qint32 size = 0);

// The YESNO storage of a truth value: Jet's True is -1.
inline int YesNoStorage(bool value)
{
    return value ? -1 : 0;
}

} // namespace dao
