#include "platform/values/olevariant.h"

#include <QLocale>
#include <cfloat>
#include <cmath>
#include <limits>

namespace {

// The default locale, except that the C locale becomes US English, so number text here is read and
// written the same way COleDateTime::Format treats the C locale.
QLocale effectiveLocale()
{
    const QLocale loc;
    if (loc.language() == QLocale::C)
        return QLocale(QLocale::English, QLocale::UnitedStates);
    return loc;
}

// A numeric value on its way between types: whole numbers stay exact, money
// stays in ten-thousandths, the rest is a double.
struct Number
{
    // kind chooses which of the three fields holds the value; the other two stay zero.
    enum Kind { Integer, Real, Money } kind = Integer;
    qint64 integer = 0;
    double real = 0.0;
    CY money = 0;

    // Money is divided by 10000, so 25000 becomes 2.5. Integers above 2^53 in magnitude lose their
    // low digits in a double.
    double toDouble() const
    {
        switch (kind) {
        case Integer:
            return double(integer);
        case Money:
            return double(money) / 10000.0;
        case Real:
            break;
        }
        return real;
    }
};

Number integerNumber(qint64 v)
{
    Number n;
    n.kind = Number::Integer;
    n.integer = v;
    return n;
}

Number realNumber(double v)
{
    Number n;
    n.kind = Number::Real;
    n.real = v;
    return n;
}

Number moneyNumber(CY v)
{
    Number n;
    n.kind = Number::Money;
    n.money = v;
    return n;
}

// Text read as a number in the user's locale: whole numbers exactly, then
// decimals, then the forms a money amount may take ("$12", "(3.50)").
bool parseNumber(const QString& text, Number& out)
{
    // The order matters: "12" must stay an exact Integer, so the whole-number parse runs first.
    // "1.5" fails it and is read as a Real. "$12" or "(3.50)" fail both and reach the currency
    // parser.
    const QLocale loc = effectiveLocale();
    const QString s = text.trimmed();
    if (s.isEmpty())
        return false;
    bool ok = false;
    const qlonglong whole = loc.toLongLong(s, &ok);
    if (ok) {
        out = integerNumber(whole);
        return true;
    }
    // Infinite and NaN results are refused, so no non-finite value enters as a number.
    const double real = loc.toDouble(s, &ok);
    if (ok && std::isfinite(real)) {
        out = realNumber(real);
        return true;
    }
    COleCurrency money;
    if (money.ParseCurrency(s, 0, loc)) {
        out = moneyNumber(money.m_cur);
        return true;
    }
    return false;
}

// The numeric value of a variant; false for text that is not a number, for
// null, byte arrays and error values.
bool numberOf(const COleVariant& v, Number& out)
{
    // Integer-like types keep their exact value, floating types and dates become Real, and
    // currency stays Money.
    switch (v.vt) {
    case VT_EMPTY:
        out = integerNumber(0);
        return true;
    case VT_UI1:
        out = integerNumber(v.bVal);
        return true;
    case VT_I2:
        out = integerNumber(v.iVal);
        return true;
    case VT_I4:
        out = integerNumber(v.lVal);
        return true;
    case VT_I8:
        out = integerNumber(v.llVal);
        return true;
    case VT_BOOL:
        // A VT_BOOL reads as -1 for true and 0 for false, the same values the text conversion
        // writes.
        out = integerNumber(v.boolVal ? VARIANT_TRUE : VARIANT_FALSE);
        return true;
    case VT_R4:
        out = realNumber(double(v.fltVal));
        return true;
    case VT_R8:
        out = realNumber(v.dblVal);
        return true;
    // A date counts as its OLE serial in days, fraction included.
    case VT_DATE:
        out = realNumber(v.date);
        return true;
    case VT_CY:
        out = moneyNumber(v.cyVal);
        return true;
    case VT_BSTR:
        return parseNumber(v.bstrVal, out);
    // VT_NULL, VT_ERROR, byte arrays and every other type have no numeric value.
    default:
        return false;
    }
}

// Rounds to a whole number, half to even, within [lo, hi].
bool toWhole(const Number& n, qint64 lo, qint64 hi, qint64& out)
{
    qint64 value = 0;
    switch (n.kind) {
    case Number::Integer:
        value = n.integer;
        break;
    case Number::Money: {
        // Truncating division plus the remainder gives half-to-even rounding. 25000 (2.5) gives 2
        // with remainder 5000; 2 is even, so it stays 2. 35000 gives 3, which is odd, so it
        // becomes 4. -15000 gives -1 with remainder -5000, so it moves away from zero to -2.
        value = n.money / 10000;
        const qint64 rest = n.money % 10000; // same sign as money
        const qint64 absRest = rest < 0 ? -rest : rest;
        if (absRest > 5000 || (absRest == 5000 && (value % 2) != 0))
            value += n.money < 0 ? -1 : 1;
        break;
    }
    case Number::Real: {
        if (!std::isfinite(n.real))
            return false;
        const double rounded = std::nearbyint(n.real); // ties to even
        // The bounds are -2^63 and 2^63. Converting a double outside them to qint64 is undefined
        // behaviour, so the check comes before the cast.
        if (rounded < -9223372036854775808.0 || rounded >= 9223372036854775808.0)
            return false;
        value = qint64(rounded);
        break;
    }
    }
    // The caller's range is applied last; 256 for VT_UI1, for example, fails here.
    if (value < lo || value > hi)
        return false;
    out = value;
    return true;
}

bool toMoney(const Number& n, CY& out)
{
    switch (n.kind) {
    case Number::Money:
        out = n.money;
        return true;
    case Number::Integer:
        // Scales whole units to ten-thousandths (12 becomes 120000) and fails when the product
        // leaves the 64-bit range.
        return !__builtin_mul_overflow(n.integer, qint64(10000), &out);
    case Number::Real: {
        // The COleCurrency status decides whether the double fits as money.
        const COleCurrency c(n.real);
        if (c.GetStatus() != COleCurrency::valid)
            return false;
        out = c.m_cur;
        return true;
    }
    }
    return false;
}

QString realText(double d, int precision)
{
    // Formats with 'g' and the given number of significant digits (7 for floats, 15 for doubles).
    // The exponent marker is upper-cased, so 1e+20 becomes "1E+20", and the point becomes the
    // locale's decimal separator, e.g. "2,5" where the comma is used.
    QString text = QString::number(d, 'g', precision);
    text.replace(u'e', u'E');
    const QString decimal = effectiveLocale().decimalPoint();
    if (decimal != QLatin1String("."))
        text.replace(u'.', decimal);
    return text;
}

bool textOf(const COleVariant& v, QString& out)
{
    switch (v.vt) {
    case VT_EMPTY:
        out.clear();
        return true;
    case VT_BSTR:
        out = v.bstrVal;
        return true;
    case VT_UI1:
        out = QString::number(v.bVal);
        return true;
    case VT_I2:
        out = QString::number(v.iVal);
        return true;
    case VT_I4:
        out = QString::number(v.lVal);
        return true;
    case VT_I8:
        out = QString::number(v.llVal);
        return true;
    case VT_BOOL:
        // Booleans become "-1"/"0" rather than words.
        out = v.boolVal ? QStringLiteral("-1") : QStringLiteral("0");
        return true;
    case VT_R4:
        out = realText(double(v.fltVal), 7);
        return true;
    case VT_R8:
        out = realText(v.dblVal, 15);
        return true;
    case VT_CY:
        out = COleCurrency(CURRENCY(v.cyVal)).Format();
        return true;
    case VT_DATE: {
        // A serial outside the valid date range has no text, and the conversion fails.
        const COleDateTime dt(v.date);
        if (dt.GetStatus() != COleDateTime::valid)
            return false;
        out = dt.Format();
        return true;
    }
    // VT_NULL, VT_ERROR and byte arrays cannot become text.
    default:
        return false;
    }
}

bool boolOf(const COleVariant& v, bool& out)
{
    // The six words match case-insensitively after trimming, so " yes " is true. Any other text is
    // tried as a number below.
    if (v.vt == VT_BSTR) {
        const QString s = v.bstrVal.trimmed();
        static const QStringList yes = {QStringLiteral("True"), QStringLiteral("Yes"), QStringLiteral("On")};
        static const QStringList no = {QStringLiteral("False"), QStringLiteral("No"), QStringLiteral("Off")};
        if (yes.contains(s, Qt::CaseInsensitive)) {
            out = true;
            return true;
        }
        if (no.contains(s, Qt::CaseInsensitive)) {
            out = false;
            return true;
        }
    }
    Number n;
    if (!numberOf(v, n))
        return false;
    // Any nonzero value is true, including 0.5 or one ten-thousandth of money.
    switch (n.kind) {
    case Number::Integer:
        out = n.integer != 0;
        break;
    case Number::Money:
        out = n.money != 0;
        break;
    case Number::Real:
        out = n.real != 0.0;
        break;
    }
    return true;
}

bool dateOf(const COleVariant& v, DATE& out)
{
    // Text goes through the date parser with its default flags and the default locale; a time
    // alone lands on day 0.
    if (v.vt == VT_BSTR) {
        COleDateTime dt;
        if (!dt.ParseDateTime(v.bstrVal))
            return false;
        out = dt.m_dt;
        return true;
    }
    Number n;
    if (!numberOf(v, n))
        return false;
    // A number is taken as a serial, and a serial outside the valid range fails.
    const COleDateTime dt(n.toDouble());
    if (dt.GetStatus() != COleDateTime::valid)
        return false;
    out = dt.m_dt;
    return true;
}

} // namespace

COleVariant::COleVariant(const QString& strSrc) : vt(VT_BSTR), bstrVal(strSrc) {}

COleVariant::COleVariant(const char* lpszSrc) : vt(VT_BSTR), bstrVal(QString::fromUtf8(lpszSrc)) {}

COleVariant::COleVariant(quint8 nSrc) : vt(VT_UI1), bVal(nSrc) {}

// For VT_BOOL, any nonzero input is stored as VARIANT_TRUE (-1), so 5 reads back as -1.
COleVariant::COleVariant(qint16 nSrc, VARTYPE vtSrc)
{
    if (vtSrc == VT_BOOL) {
        vt = VT_BOOL;
        boolVal = nSrc ? VARIANT_TRUE : VARIANT_FALSE;
    } else {
        vt = VT_I2;
        iVal = nSrc;
    }
}

COleVariant::COleVariant(qint32 lSrc, VARTYPE vtSrc)
{
    if (vtSrc == VT_BOOL) {
        vt = VT_BOOL;
        boolVal = lSrc ? VARIANT_TRUE : VARIANT_FALSE;
    } else {
        // Any requested type other than VT_BOOL or VT_ERROR gives VT_I4.
        vt = vtSrc == VT_ERROR ? VT_ERROR : VT_I4;
        lVal = lSrc;
    }
}

COleVariant::COleVariant(qint64 llSrc) : vt(VT_I8), llVal(llSrc) {}

COleVariant::COleVariant(bool bSrc) : vt(VT_BOOL), boolVal(bSrc ? VARIANT_TRUE : VARIANT_FALSE) {}

COleVariant::COleVariant(float fltSrc) : vt(VT_R4), fltVal(fltSrc) {}

COleVariant::COleVariant(double dblSrc) : vt(VT_R8), dblVal(dblSrc) {}

COleVariant::COleVariant(const COleCurrency& curSrc) : vt(VT_CY), cyVal(curSrc.m_cur) {}

COleVariant::COleVariant(const COleDateTime& dateSrc) : vt(VT_DATE), date(dateSrc.m_dt) {}

COleVariant::COleVariant(const QByteArray& arrSrc) : vt(VT_ARRAY | VT_UI1), parray(arrSrc) {}

// Assigning a default variant first returns every member to zero or empty before the type is set,
// as the header requires.
void COleVariant::reset(VARTYPE newType)
{
    *this = COleVariant();
    vt = newType;
}

void COleVariant::Clear()
{
    reset(VT_EMPTY);
}

void COleVariant::SetNull()
{
    reset(VT_NULL);
}

COleVariant& COleVariant::operator=(const QString& strSrc)
{
    return *this = COleVariant(strSrc);
}

COleVariant& COleVariant::operator=(const char* lpszSrc)
{
    return *this = COleVariant(lpszSrc);
}

COleVariant& COleVariant::operator=(quint8 nSrc)
{
    return *this = COleVariant(nSrc);
}

COleVariant& COleVariant::operator=(qint16 nSrc)
{
    // A variant that is already VT_BOOL stays boolean, so assigning qint16(5) to it stores
    // VARIANT_TRUE.
    return *this = COleVariant(nSrc, vt == VT_BOOL ? VT_BOOL : VT_I2);
}

COleVariant& COleVariant::operator=(qint32 lSrc)
{
    // VT_BOOL and VT_ERROR survive a qint32 assignment; VT_ERROR then keeps the number as its code
    // in lVal.
    VARTYPE keep = VT_I4;
    if (vt == VT_BOOL || vt == VT_ERROR)
        keep = vt;
    return *this = COleVariant(lSrc, keep);
}

COleVariant& COleVariant::operator=(qint64 llSrc)
{
    return *this = COleVariant(llSrc);
}

COleVariant& COleVariant::operator=(bool bSrc)
{
    return *this = COleVariant(bSrc);
}

COleVariant& COleVariant::operator=(float fltSrc)
{
    return *this = COleVariant(fltSrc);
}

COleVariant& COleVariant::operator=(double dblSrc)
{
    return *this = COleVariant(dblSrc);
}

COleVariant& COleVariant::operator=(const COleCurrency& curSrc)
{
    return *this = COleVariant(curSrc);
}

COleVariant& COleVariant::operator=(const COleDateTime& dateSrc)
{
    return *this = COleVariant(dateSrc);
}

COleVariant& COleVariant::operator=(const QByteArray& arrSrc)
{
    return *this = COleVariant(arrSrc);
}

bool COleVariant::ChangeType(VARTYPE vartype, const COleVariant* pSrc)
{
    // Without pSrc the variant converts itself.
    const COleVariant& src = pSrc ? *pSrc : *this;
    // Same type: nothing is converted. With pSrc, its value is simply copied in.
    if (src.vt == vartype) {
        if (pSrc)
            *this = *pSrc;
        return true;
    }
    // VT_EMPTY and VT_NULL targets succeed from any source, including VT_ERROR or arrays.
    if (vartype == VT_EMPTY) {
        Clear();
        return true;
    }
    if (vartype == VT_NULL) {
        SetNull();
        return true;
    }
    // Past this point VT_NULL cannot become any other type.
    if (src.vt == VT_NULL)
        return false;

    // The result is built in a fresh variant and copied into *this only at the end. A failure
    // therefore leaves *this unchanged, and on success all members except the new one are zero.
    COleVariant result;
    result.vt = vartype;
    Number n;
    qint64 whole = 0;
    switch (vartype) {
    case VT_BSTR:
        if (!textOf(src, result.bstrVal))
            return false;
        break;
    case VT_UI1:
        if (!numberOf(src, n) || !toWhole(n, 0, 255, whole))
            return false;
        result.bVal = quint8(whole);
        break;
    case VT_I2:
        if (!numberOf(src, n) || !toWhole(n, -32768, 32767, whole))
            return false;
        result.iVal = qint16(whole);
        break;
    case VT_I4:
        if (!numberOf(src, n) ||
            !toWhole(n, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max(), whole))
            return false;
        result.lVal = qint32(whole);
        break;
    case VT_I8:
        if (!numberOf(src, n) ||
            !toWhole(n, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max(), whole))
            return false;
        result.llVal = whole;
        break;
    case VT_R4: {
        if (!numberOf(src, n))
            return false;
        const double d = n.toDouble();
        // Finite doubles beyond the float range, such as 1e39, fail instead of becoming infinite.
        if (!std::isfinite(d) || std::fabs(d) > double(FLT_MAX))
            return false;
        result.fltVal = float(d);
        break;
    }
    case VT_R8:
        if (!numberOf(src, n) || !std::isfinite(n.toDouble()))
            return false;
        result.dblVal = n.toDouble();
        break;
    case VT_CY:
        // Text is parsed as currency directly, so an amount like "0.1" stays exact in
        // ten-thousandths instead of passing through a double.
        if (src.vt == VT_BSTR) {
            COleCurrency c;
            if (!c.ParseCurrency(src.bstrVal))
                return false;
            result.cyVal = c.m_cur;
        } else if (!numberOf(src, n) || !toMoney(n, result.cyVal)) {
            return false;
        }
        break;
    case VT_DATE:
        if (!dateOf(src, result.date))
            return false;
        break;
    case VT_BOOL: {
        bool b = false;
        if (!boolOf(src, b))
            return false;
        result.boolVal = b ? VARIANT_TRUE : VARIANT_FALSE;
        break;
    }
    default:
        return false;
    }
    *this = result;
    return true;
}

bool COleVariant::operator==(const COleVariant& other) const
{
    // Variants of different types are never equal, so VT_I2 1 differs from VT_I4 1.
    if (vt != other.vt)
        return false;
    switch (vt) {
    case VT_EMPTY:
    case VT_NULL:
        return true;
    case VT_UI1:
        return bVal == other.bVal;
    case VT_I2:
        return iVal == other.iVal;
    case VT_I4:
    case VT_ERROR:
        return lVal == other.lVal;
    case VT_I8:
        return llVal == other.llVal;
    case VT_R4:
        return fltVal == other.fltVal;
    case VT_R8:
        return dblVal == other.dblVal;
    case VT_BOOL:
        // Booleans compare by truth, so any two nonzero boolVal values are equal.
        return (boolVal != 0) == (other.boolVal != 0);
    case VT_CY:
        return cyVal == other.cyVal;
    case VT_DATE:
        return date == other.date;
    case VT_BSTR:
        return bstrVal == other.bstrVal;
    case VT_ARRAY | VT_UI1:
        return parray == other.parray;
    default:
        return false;
    }
}

QVariant COleVariant::toQVariant() const
{
    // VT_EMPTY, VT_ERROR and other unlisted types fall to the default branch and give an invalid
    // QVariant.
    switch (vt) {
    case VT_NULL:
        return QVariant::fromValue(nullptr);
    case VT_UI1:
        return QVariant::fromValue(bVal);
    case VT_I2:
        return QVariant::fromValue(iVal);
    case VT_I4:
        return QVariant(int(lVal));
    case VT_I8:
        return QVariant(qlonglong(llVal));
    case VT_R4:
        return QVariant(fltVal);
    case VT_R8:
        return QVariant(dblVal);
    case VT_BOOL:
        return QVariant(boolVal != 0);
    case VT_CY:
        return QVariant::fromValue(COleCurrency(CURRENCY(cyVal)));
    case VT_DATE:
        // A serial outside the valid range gives a null QDateTime.
        return QVariant(COleDateTime(date).toQDateTime());
    case VT_BSTR:
        return QVariant(bstrVal);
    case VT_ARRAY | VT_UI1:
        return QVariant(parray);
    default:
        return QVariant();
    }
}

COleVariant COleVariant::fromQVariant(const QVariant& value)
{
    COleVariant v;
    // An invalid QVariant becomes VT_EMPTY, the reverse of toQVariant.
    if (!value.isValid())
        return v;
    // The null test comes before the type dispatch, so a null QString or QDateTime also becomes
    // VT_NULL.
    if (value.isNull() || value.metaType() == QMetaType::fromType<std::nullptr_t>()) {
        v.SetNull();
        return v;
    }
    const QMetaType type = value.metaType();
    // Unsupported or invalid sources become VT_ERROR with code 0.
    auto error = [] { return COleVariant(qint32(0), VT_ERROR); };
    if (type == QMetaType::fromType<COleCurrency>()) {
        const COleCurrency c = value.value<COleCurrency>();
        if (c.GetStatus() == COleCurrency::null)
            v.SetNull();
        else if (c.GetStatus() == COleCurrency::invalid)
            return error();
        else
            v = COleVariant(c);
        return v;
    }
    if (type == QMetaType::fromType<COleDateTime>()) {
        const COleDateTime d = value.value<COleDateTime>();
        if (d.GetStatus() == COleDateTime::null)
            v.SetNull();
        else if (d.GetStatus() == COleDateTime::invalid)
            return error();
        else
            v = COleVariant(d);
        return v;
    }
    switch (type.id()) {
    case QMetaType::Bool:
        return COleVariant(value.toBool());
    case QMetaType::UChar:
        return COleVariant(quint8(value.value<uchar>()));
    case QMetaType::Char:
    case QMetaType::SChar:
        return COleVariant(qint16(value.toInt()), VT_I2);
    case QMetaType::Short:
        return COleVariant(value.value<qint16>(), VT_I2);
    case QMetaType::UShort:
    // UShort fits in VT_I4.
    case QMetaType::Int:
        return COleVariant(qint32(value.toInt()), VT_I4);
    // UInt may exceed the qint32 range, so it goes to VT_I8 together with the signed 64-bit types.
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
        return COleVariant(qint64(value.toLongLong()));
    case QMetaType::ULong:
    case QMetaType::ULongLong: {
        // Values above the qint64 maximum become VT_R8. They keep their magnitude but not all of
        // their digits.
        const qulonglong u = value.toULongLong();
        if (u > qulonglong(std::numeric_limits<qint64>::max()))
            return COleVariant(double(u));
        return COleVariant(qint64(u));
    }
    case QMetaType::Float:
        return COleVariant(value.toFloat());
    case QMetaType::Double:
        return COleVariant(value.toDouble());
    case QMetaType::QString:
        return COleVariant(value.toString());
    case QMetaType::QByteArray:
        return COleVariant(value.toByteArray());
    case QMetaType::QDateTime: {
        const COleDateTime d(value.toDateTime());
        return d.GetStatus() == COleDateTime::valid ? COleVariant(d) : error();
    }
    case QMetaType::QDate: {
        const COleDateTime d(value.toDate());
        return d.GetStatus() == COleDateTime::valid ? COleVariant(d) : error();
    }
    default:
        return error();
    }
}
