// Typed values of the report engine. Every field and variable reaches the
// engine as text with a type code; the declared type code decides how that
// text is read ("(NULL)" is an empty value of the declared type).
#pragma once

#include <QDate>
#include <QString>
#include <QtGlobal>

namespace rpt {

// The type codes that the program passes with typed fields and variables.
enum TypeCode : quint32 {
    kTypeText = 0, // define field / define variable without a code
    kTypeNumber = 0x08000000u,
    kTypeInteger = 0x08000002u,
    kTypeDate = 0x04000007u,
    kTypeDateNull = 0x04000008u,
    kTypeBool = 0x02000000u,
    kTypeHtml = 0x00800000u,
    kTypePicture = 0x20000000u,
    kTypeCode128 = 0x4000000Du,
    kTypeCode39 = 0x40000004u,
};

enum class ValueType { Text, Number, Date, Bool, Html, Picture, Barcode };

enum class Symbology { Code128, Code39 };

// Text-like types share the operators of text (concatenation, comparison).
inline bool IsTextLike(ValueType t)
{
    return t == ValueType::Text || t == ValueType::Html || t == ValueType::Picture || t == ValueType::Barcode;
}

ValueType ValueTypeOfCode(quint32 typeCode);
QString ValueTypeName(ValueType t);

struct Value
{
    ValueType type = ValueType::Text;
    bool null = true;
    QString text;
    double number = 0;
    QDate date;
    bool boolean = false;
    Symbology symbology = Symbology::Code128;
    // An amount of money: a currency field, a sum or difference of amounts,
    // or a money text (LocCurr$, number holding the amount). An amount shows
    // two decimals even when whole, and an output that keeps numbers (a
    // workbook) writes it as one.
    bool money = false;

    static Value Null(ValueType t)
    {
        Value v;
        v.type = t;
        return v;
    }
    static Value FromText(const QString& s, ValueType t = ValueType::Text)
    {
        Value v;
        v.type = t;
        v.null = false;
        v.text = s;
        return v;
    }
    static Value FromNumber(double d)
    {
        Value v;
        v.type = ValueType::Number;
        v.null = false;
        v.number = d;
        return v;
    }
    static Value FromDate(const QDate& d)
    {
        Value v;
        v.type = ValueType::Date;
        v.null = !d.isValid();
        v.date = d;
        return v;
    }
    static Value FromBool(bool b)
    {
        Value v;
        v.type = ValueType::Bool;
        v.null = false;
        v.boolean = b;
        return v;
    }

    // The value read from the text a driver defines, by the declared type
    // code: "(NULL)" and unreadable numbers or dates give an empty value.
    static Value FromDefined(const QString& text, quint32 typeCode);

    // The text printed for the value: numbers in the locale without group
    // separators beyond what the locale gives, dates in the locale's short
    // form, booleans "True"/"False", empty values as empty text.
    QString ToDisplayText() const;
    // Equality for group changes (same type assumed; nulls equal each other).
    bool SameAs(const Value& other) const;
};

// Reads a number written either in the user's locale or in the C locale.
bool ParseLocaleNumber(const QString& text, double* out);

} // namespace rpt
