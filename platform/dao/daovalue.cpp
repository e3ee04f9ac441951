/*
 * Converts values between SQLite storage and COleVariant, with the DAO field type deciding each
 * direction. ColumnTypeFromDecl parses a declared column type into a DAO type, size and
 * attributes, and DeclFromFieldType writes a declaration that parses back the same way, so
 * ColumnTypeOf can pass a translator type through both. ReadColumn builds a variant for a column
 * of the current row, typed by the field type, or by the stored type when the field type is not
 * one it knows. BindValue goes the other way, converting and range-checking a variant before
 * binding it. Failed conversions raise 3421 and over-long text raises 3163.
 */
#include "platform/dao/daovalue.h"

#include "platform/dao/daoconnection.h"
#include "platform/dao/daoconst.h"
#include "platform/dao/daoexception.h"

#include <QRegularExpression>
#include <cmath>
#include <limits>

namespace dao {
namespace {

// Unlike Converted, a failed conversion does not throw: the text comes back as a string variant,
// so a non-numeric text in a numeric column still reads.
COleVariant FromText(const QString& text, VARTYPE target)
{
    COleVariant v(text);
    COleVariant out;
    if (out.ChangeType(target, &v))
        return out;
    return v;
}

// A value already of the target type is returned as is; otherwise a failed conversion throws 3421.
COleVariant Converted(const COleVariant& value, VARTYPE target)
{
    if (value.vt == target)
        return value;
    COleVariant out;
    if (!out.ChangeType(target, &value))
        ThrowDaoError(3421);
    return out;
}

// A Currency column holds the count; a text put there by other means is
// read as the amount it writes.
CY CurrencyFromStorage(const Statement& st, int col)
{
    // Integer storage is already the count of ten-thousandths.
    switch (st.ColumnStorage(col)) {
    case Statement::Storage::Integer:
        return CY(st.Int64(col));
    case Statement::Storage::Real: {
        // A real is rounded to a whole count and clamped to CY's range, so 1e30 reads as the
        // largest CY instead of overflowing the conversion.
        const double count = std::nearbyint(st.Double(col));
        return count >= 9223372036854775807.0    ? std::numeric_limits<CY>::max()
               : count <= -9223372036854775808.0 ? std::numeric_limits<CY>::min()
                                                 : CY(count);
    }
    default:
        // Text storage is read as a decimal amount, which becomes its count.
        return COleCurrency::fromDecimalString(st.Text(col)).m_cur;
    }
}

} // namespace

ColumnType ColumnTypeFromDecl(const QString& declared, bool primaryKeyInteger)
{
    ColumnType t;
    // Example: " text(50) not null" becomes "TEXT(50) NOT NULL", size becomes 50, and d becomes
    // "TEXT". Without parentheses, the first word is kept, so "INTEGER NOT NULL" gives "INTEGER".
    QString d = declared.trimmed().toUpper();
    qint32 size = -1;
    const qsizetype paren = d.indexOf(u'(');
    if (paren >= 0) {
        const qsizetype close = d.indexOf(u')', paren);
        size = d.mid(paren + 1, close - paren - 1).trimmed().toInt();
        d = d.left(paren).trimmed();
    }
    const qsizetype blank = d.indexOf(u' ');
    if (blank >= 0)
        d = d.left(blank);

    auto set = [&](short type, qint32 sz, qint32 attr) {
        t.type = type;
        t.size = sz;
        t.attributes = attr;
    };
    // This is tested before the general INTEGER branch, so only the table's INTEGER PRIMARY KEY
    // becomes an AutoNumber. A name matching no branch leaves the default ColumnType with type 0.
    // The parsed size is used only for text, and plain "TEXT" gets 255.
    if (d == QLatin1String("INTEGER") && primaryKeyInteger)
        set(dbLong, 4, dbFixedField | dbAutoIncrField);
    else if (d == QLatin1String("INTEGER4") || d == QLatin1String("INTEGER") || d == QLatin1String("INT") ||
             d == QLatin1String("LONG") || d == QLatin1String("BIGINT"))
        set(dbLong, 4, dbFixedField);
    else if (d == QLatin1String("SMALLINT") || d == QLatin1String("SHORT") || d == QLatin1String("INTEGER2"))
        set(dbInteger, 2, dbFixedField);
    else if (d == QLatin1String("BYTE") || d == QLatin1String("TINYINT") || d == QLatin1String("INTEGER1"))
        set(dbByte, 1, dbFixedField);
    else if (d == QLatin1String("SINGLE") || d == QLatin1String("FLOAT4") || d == QLatin1String("IEEESINGLE"))
        set(dbSingle, 4, dbFixedField);
    else if (d == QLatin1String("DOUBLE") || d == QLatin1String("REAL") || d == QLatin1String("FLOAT") ||
             d == QLatin1String("FLOAT8") || d == QLatin1String("NUMERIC") || d == QLatin1String("NUMBER"))
        set(dbDouble, 8, dbFixedField);
    else if (d == QLatin1String("CURRENCY") || d == QLatin1String("MONEY"))
        set(dbCurrency, 8, dbFixedField);
    else if (d == QLatin1String("DATETIME") || d == QLatin1String("DATE") || d == QLatin1String("TIMESTAMP"))
        set(dbDate, 8, dbFixedField);
    else if (d == QLatin1String("TEXT") || d == QLatin1String("VARCHAR") || d == QLatin1String("CHAR") ||
             d == QLatin1String("ALPHANUMERIC"))
        set(dbText, size > 0 ? size : 255, dbVariableField);
    else if (d == QLatin1String("LONGTEXT") || d == QLatin1String("MEMO") || d == QLatin1String("NOTE") ||
             d == QLatin1String("CLOB"))
        set(dbMemo, 0, dbVariableField);
    else if (d == QLatin1String("YESNO") || d == QLatin1String("BOOLEAN") || d == QLatin1String("BIT") ||
             d == QLatin1String("LOGICAL"))
        set(dbBoolean, 1, dbFixedField);
    else if (d == QLatin1String("LONGBINARY") || d == QLatin1String("BLOB") ||
             d == QLatin1String("OLEOBJECT") || d == QLatin1String("BINARY") || d == QLatin1String("IMAGE"))
        set(dbLongBinary, 0, dbVariableField);
    return t;
}

// Writes the names ColumnTypeFromDecl recognises, so a declaration reads back as its DAO type,
// except that dbBinary is written as LONGBINARY and reads back as dbLongBinary. Size matters only
// for text and attributes only for dbLong. Any other type throws 3259.
QString DeclFromFieldType(short type, qint32 size, qint32 attributes)
{
    switch (type) {
    case dbBoolean:
        return QStringLiteral("YESNO NOT NULL DEFAULT 0");
    case dbByte:
        return QStringLiteral("BYTE");
    case dbInteger:
        return QStringLiteral("SMALLINT");
    case dbLong:
        return (attributes & dbAutoIncrField) ? QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT")
                                              : QStringLiteral("INTEGER4");
    case dbCurrency:
        return QStringLiteral("CURRENCY");
    case dbSingle:
        return QStringLiteral("SINGLE");
    case dbDouble:
        return QStringLiteral("DOUBLE");
    case dbDate:
        return QStringLiteral("DATETIME");
    case dbText:
        // Text and memo columns both get the collation named by jet::kTextCollation.
        return QStringLiteral("TEXT(%1) COLLATE %2")
            .arg(size > 0 ? size : 255)
            .arg(QLatin1String(jet::kTextCollation));
    case dbMemo:
        return QStringLiteral("LONGTEXT COLLATE ") + QLatin1String(jet::kTextCollation);
    case dbBinary:
    case dbLongBinary:
        return QStringLiteral("LONGBINARY");
    default:
        ThrowDaoError(3259);
    }
}

namespace {

// The DAO field types and the translator's types they stand for; the first
// of a type is the one a computed value gets.
struct TypePair
{
    short dao;
    jet::ValueType type;
};
// Order matters: DaoTypeOf returns the first match, so Text maps back to dbText rather than
// dbMemo, and Binary to dbLongBinary.
constexpr TypePair kTypePairs[] = {
    {dbBoolean, jet::ValueType::Boolean},   {dbByte, jet::ValueType::Byte},
    {dbInteger, jet::ValueType::Integer},   {dbLong, jet::ValueType::Long},
    {dbCurrency, jet::ValueType::Currency}, {dbSingle, jet::ValueType::Single},
    {dbDouble, jet::ValueType::Double},     {dbDate, jet::ValueType::Date},
    {dbText, jet::ValueType::Text},         {dbMemo, jet::ValueType::Text},
    {dbLongBinary, jet::ValueType::Binary}, {dbBinary, jet::ValueType::Binary},
};

} // namespace

jet::ValueType ValueTypeOf(short daoType)
{
    for (const TypePair& p : kTypePairs) {
        if (p.dao == daoType)
            return p.type;
    }
    return jet::ValueType::Unknown;
}

short DaoTypeOf(jet::ValueType type)
{
    for (const TypePair& p : kTypePairs) {
        if (p.type == type)
            return p.dao;
    }
    return 0;
}

ColumnType ColumnTypeOf(jet::ValueType type)
{
    // Unknown has no pair, so it yields 0 and an empty ColumnType, and DeclFromFieldType, which
    // would throw 3259, is never called with it. Size 0 makes a Text field 255 characters.
    const short dao = DaoTypeOf(type);
    return dao == 0 ? ColumnType() : ColumnTypeFromDecl(DeclFromFieldType(dao, 0, 0));
}

COleVariant ReadColumn(const Statement& st, int col, short type)
{
    using Storage = Statement::Storage;
    const Storage storage = st.ColumnStorage(col);
    // SQL NULL reads as a null variant, whatever the field type.
    if (storage == Storage::Null) {
        COleVariant v;
        v.SetNull();
        return v;
    }
    auto text = [&] { return st.Text(col); };
    // For most numeric types, text or blob storage goes through FromText, so a number stored as
    // text still reads as a number.
    const bool numeric = storage == Storage::Integer || storage == Storage::Real;
    switch (type) {
    case dbBoolean:
        if (storage == Storage::Text)
            return FromText(text(), VT_BOOL);
        // Any nonzero number is true, so a stored -1 and a stored 1 both read as true.
        return COleVariant(st.Double(col) != 0.0);
    case dbByte:
        if (!numeric)
            return FromText(text(), VT_UI1);
        // The value is cut to the field's width without a range check: a stored 300 in a Byte
        // field reads as 44.
        return COleVariant(quint8(st.Int(col)));
    case dbInteger:
        if (!numeric)
            return FromText(text(), VT_I2);
        return COleVariant(qint16(st.Int(col)), VT_I2);
    case dbLong:
        if (!numeric)
            return FromText(text(), VT_I4);
        return COleVariant(qint32(st.Int64(col)), VT_I4);
    case dbSingle:
        if (!numeric)
            return FromText(text(), VT_R4);
        return COleVariant(float(st.Double(col)));
    case dbDouble:
        if (!numeric)
            return FromText(text(), VT_R8);
        return COleVariant(st.Double(col));
    case dbCurrency:
        // For Currency, only blob storage goes through FromText; text storage is parsed by
        // CurrencyFromStorage as an amount.
        if (storage == Storage::Blob)
            return FromText(text(), VT_CY);
        return COleVariant(COleCurrency(CURRENCY(CurrencyFromStorage(st, col))));
    case dbDate:
        if (!numeric)
            return FromText(text(), VT_DATE);
        // Numeric storage is the OLE serial date, a count of days.
        return COleVariant(COleDateTime(DATE(st.Double(col))));
    case dbText:
    case dbMemo:
        return COleVariant(text());
    case dbBinary:
    case dbLongBinary:
        return COleVariant(st.Blob(col));
    default:
        break;
    }
    // For an undeclared or unlisted field type, the stored class decides. Integers within 32 bits
    // become VT_I4, and larger ones become double, so 5000000000 reads as 5e9.
    switch (storage) {
    case Storage::Integer: {
        const qint64 v = st.Int64(col);
        if (v >= std::numeric_limits<qint32>::min() && v <= std::numeric_limits<qint32>::max())
            return COleVariant(qint32(v), VT_I4);
        return COleVariant(double(v));
    }
    case Storage::Real:
        return COleVariant(st.Double(col));
    case Storage::Blob:
        return COleVariant(st.Blob(col));
    default:
        return COleVariant(text());
    }
}

void BindValue(Statement& st, int index, const COleVariant& value, short type, qint32 size)
{
    // Null and empty bind SQL NULL for every field type, before any conversion.
    if (value.vt == VT_NULL || value.vt == VT_EMPTY) {
        st.BindNull(index);
        return;
    }
    switch (type) {
    case dbBoolean: {
        const COleVariant b = Converted(value, VT_BOOL);
        st.BindInt64(index, YesNoStorage(b.boolVal != 0));
        return;
    }
    case dbByte:
    case dbInteger:
    case dbLong: {
        // The value is first converted to a 32-bit integer and then checked against the field's
        // range: 300 or -1 into a Byte throws 3421.
        const COleVariant n = Converted(value, VT_I4);
        const qint64 lo = type == dbByte      ? 0
                          : type == dbInteger ? -32768
                                              : std::numeric_limits<qint32>::min();
        const qint64 hi = type == dbByte      ? 255
                          : type == dbInteger ? 32767
                                              : std::numeric_limits<qint32>::max();
        if (n.lVal < lo || n.lVal > hi)
            ThrowDaoError(3421);
        st.BindInt64(index, n.lVal);
        return;
    }
    case dbSingle:
    case dbDouble: {
        // A Single is bound at double precision, without narrowing to float.
        const COleVariant d = Converted(value, VT_R8);
        st.BindDouble(index, d.dblVal);
        return;
    }
    case dbCurrency:
        // The raw count is bound, so 12.34 stores 123400, which ReadColumn's integer case reads
        // back.
        st.BindInt64(index, Converted(value, VT_CY).cyVal);
        return;
    case dbDate: {
        const COleVariant d = Converted(value, VT_DATE);
        st.BindDouble(index, d.date);
        return;
    }
    case dbText:
    case dbMemo: {
        const COleVariant s = Converted(value, VT_BSTR);
        // Only a Text field with a positive size is checked, against the string's size(). Memo is
        // never limited.
        if (type == dbText && size > 0 && s.bstrVal.size() > size)
            ThrowDaoError(3163);
        st.BindText(index, s.bstrVal);
        return;
    }
    case dbBinary:
    case dbLongBinary:
        // Binary accepts a byte array, or a string stored as its UTF-8 bytes; anything else throws
        // 3421.
        if (value.vt == (VT_ARRAY | VT_UI1)) {
            st.BindBlob(index, value.parray);
            return;
        }
        if (value.vt == VT_BSTR) {
            st.BindBlob(index, value.bstrVal.toUtf8());
            return;
        }
        ThrowDaoError(3421);
    default:
        break;
    }
    // With no known field type, the variant's own type chooses the storage.
    switch (value.vt) {
    case VT_BOOL:
        st.BindInt64(index, YesNoStorage(value.boolVal != 0));
        return;
    case VT_UI1:
        st.BindInt64(index, value.bVal);
        return;
    case VT_I2:
        st.BindInt64(index, value.iVal);
        return;
    case VT_I4:
        st.BindInt64(index, value.lVal);
        return;
    case VT_I8:
        st.BindInt64(index, value.llVal);
        return;
    case VT_R4:
        st.BindDouble(index, value.fltVal);
        return;
    case VT_R8:
        st.BindDouble(index, value.dblVal);
        return;
    case VT_CY:
        // Here a currency is stored as its decimal amount, not as the count a Currency field gets:
        // a cyVal of 123400 binds 12.34.
        st.BindDouble(index, double(value.cyVal) / 10000.0);
        return;
    case VT_DATE:
        st.BindDouble(index, value.date);
        return;
    case VT_ARRAY | VT_UI1:
        st.BindBlob(index, value.parray);
        return;
    default:
        // Any other variant type is stored as text, and 3421 is thrown if it cannot become one.
        st.BindText(index, Converted(value, VT_BSTR).bstrVal);
        return;
    }
}

} // namespace dao
