/*
 * Turns the driver's text values into typed Values and back into display text. A type code picks
 * the ValueType, and FromDefined parses the text for it, falling back to a null of that type when
 * it cannot. ToDisplayText formats the value for the current locale, and SameAs compares two
 * values as the renderer's group breaks need.
 */
#include "reports/engine/reportvalue.h"

#include <QLocale>

namespace rpt {

ValueType ValueTypeOfCode(quint32 typeCode)
{
    switch (typeCode) {
    case kTypeNumber:
    case kTypeInteger:
        return ValueType::Number;
    case kTypeDate:
    case kTypeDateNull:
        return ValueType::Date;
    case kTypeBool:
        return ValueType::Bool;
    case kTypeHtml:
        return ValueType::Html;
    case kTypePicture:
        return ValueType::Picture;
    case kTypeCode128:
    case kTypeCode39:
        return ValueType::Barcode;
    // Any code not listed is treated as text.
    default:
        return ValueType::Text;
    }
}

QString ValueTypeName(ValueType t)
{
    switch (t) {
    case ValueType::Text:
        return QStringLiteral("text");
    case ValueType::Number:
        return QStringLiteral("number");
    case ValueType::Date:
        return QStringLiteral("date");
    case ValueType::Bool:
        return QStringLiteral("boolean");
    case ValueType::Html:
        return QStringLiteral("HTML");
    case ValueType::Picture:
        return QStringLiteral("picture");
    case ValueType::Barcode:
        return QStringLiteral("bar code");
    }
    return QString();
}

bool ParseLocaleNumber(const QString& text, double* out)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    bool ok = false;
    // The current locale is tried first, then the C locale, so a point decimal still parses when
    // the current locale rejects it.
    double d = QLocale().toDouble(t, &ok);
    if (!ok)
        d = QLocale::c().toDouble(t, &ok);
    if (!ok)
        return false;
    *out = d;
    return true;
}

Value Value::FromDefined(const QString& text, quint32 typeCode)
{
    const ValueType type = ValueTypeOfCode(typeCode);
    // The literal "(NULL)" and the null-date code give a null of the mapped type; unparsable
    // numbers and dates, and empty booleans, do too.
    if (text == QLatin1String("(NULL)") || typeCode == kTypeDateNull)
        return Null(type);
    switch (type) {
    case ValueType::Number: {
        double d = 0;
        if (!ParseLocaleNumber(text, &d))
            return Null(type);
        return FromNumber(d);
    }
    case ValueType::Date: {
        // Only the yyyyMMdd form parses; anything else is null.
        const QDate d = QDate::fromString(text.trimmed(), QStringLiteral("yyyyMMdd"));
        return d.isValid() ? FromDate(d) : Null(type);
    }
    case ValueType::Bool: {
        const QString t = text.trimmed().toLower();
        if (t.isEmpty())
            return Null(type);
        // Any other nonempty text, such as "no" or "2", is false.
        return FromBool(t == QLatin1String("yes") || t == QLatin1String("t") || t == QLatin1String("true") ||
                        t == QLatin1String("1"));
    }
    case ValueType::Barcode: {
        Value v = FromText(text, type);
        // Code 39 comes only from its own type code; the other bar code type gets Code 128.
        v.symbology = typeCode == kTypeCode39 ? Symbology::Code39 : Symbology::Code128;
        return v;
    }
    default:
        return FromText(text, type);
    }
}

QString Value::ToDisplayText() const
{
    if (null)
        return QString();
    switch (type) {
    case ValueType::Number:
        // Money always shows two decimals. Other numbers show as plain integers when whole,
        // without locale grouping, so 12000.0 gives "12000". Fractions get two locale-formatted
        // decimals.
        if (money)
            return QLocale().toString(number, 'f', 2);
        if (number == static_cast<double>(static_cast<qint64>(number)))
            return QString::number(static_cast<qint64>(number));
        return QLocale().toString(number, 'f', 2);
    case ValueType::Date:
        return QLocale().toString(date, QLocale::ShortFormat);
    case ValueType::Bool:
        return boolean ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return text;
    }
}

bool Value::SameAs(const Value& other) const
{
    // Two nulls are the same, and a null never equals a value. This value's type decides the
    // comparison, so types outside the listed ones compare by text.
    if (null || other.null)
        return null == other.null;
    switch (type) {
    case ValueType::Number:
        return number == other.number;
    case ValueType::Date:
        return date == other.date;
    case ValueType::Bool:
        return boolean == other.boolean;
    default:
        return text == other.text;
    }
}

} // namespace rpt
