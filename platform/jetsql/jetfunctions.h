// The Jet functions behind the jet_* SQLite functions, callable from C++ as
// well (the layer and its tests use them directly).
#pragma once

#include <QString>

namespace jet {

// Val: the number at the start of a text. Blanks, tabs and line ends are
// ignored anywhere; &H / &O introduce hexadecimal / octal; reading stops at
// the first character that cannot continue the number. "" gives 0.
double val(const QString& text);

// The text Jet gives a number (CStr): integers without a decimal point, at
// most 15 significant digits, "1E+20" for large magnitudes.
QString numberText(double value);

// Reads a whole text as a number (blanks around allowed, commas grouping
// the thousands of the whole part). False when the text is not a number.
bool parseNumber(const QString& text, double* value);

// IsNumeric of a text: a number as parseNumber reads it, an amount as CCur
// reads it ("$1,000", "(12.50)"), or a hexadecimal or octal literal
// ("&H1F", "&O17", "&HFFFF&").
bool isNumericText(const QString& text);

// UCase and LCase: each character by its own case mapping, so that a text
// keeps its length ("ß" stays "ß", where a full mapping would give "SS").
QString upperCase(const QString& text);
QString lowerCase(const QString& text);

// Format(value, format) for a number or a date serial, with the named
// formats ("Currency", "Short Date", "General Number" ...) and custom ones
// ("mmmm, yyyy", "mm/dd/yyyy", "0.00", "#,##0", "$#,##0.00;($#,##0.00)").
// isDate tells a date-looking format from a number format: when the format
// is a date format, value is read as an OLE date serial.
QString formatNumber(double value, const QString& format);
// Format's firstdayofweek (1 Sunday ... 7 Saturday; 0 the system's, Sunday)
// and firstweekofyear (1 the week of January 1, 2 the first with four days,
// 3 the first full week; 0 the system's, 1), for w and ww.
struct WeekRule
{
    int firstDay = 1;
    int firstWeek = 1;
};
QString formatDate(double serial, const QString& format, const WeekRule& week = {});
bool isDateFormat(const QString& format);
bool isNumberFormat(const QString& format);
// Format of a number (a date serial under a date format), of a text (read as
// a date or number when the format is one; > and < change its case), and of
// Null: true with the text of a number format's fourth section, false when
// Null stays Null.
QString formatValue(double value, const QString& format, const WeekRule& week = {});
// Format of a date serial: the General Date text without a format ("12/5/2023",
// "1/31/2024 1:45:10 PM", "8:00:00 AM"), the serial itself under a number
// format.
QString formatDateValue(double serial, const QString& format, const WeekRule& week = {});
QString formatText(const QString& text, const QString& format, const WeekRule& week = {});
bool formatNull(const QString& format, QString* text);

// Jet's LIKE: * any run, ? one character, # one digit, [abc] [a-z] [!a-z]
// classes; case is ignored. valid is cleared for a malformed pattern
// (an unclosed '['), which then matches nothing.
bool likeMatch(const QString& pattern, const QString& value, bool* valid = nullptr);

// Rounds half to even (banker's rounding), as CLng, CInt and Round do.
double roundHalfEven(double value, int decimals = 0);

} // namespace jet
