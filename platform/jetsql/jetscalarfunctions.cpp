// Text and number functions beside the first set of jetfunctions.cpp: Str,
// String, StrComp, StrReverse, InStrRev, Hex, Oct, Exp, Log, IsEmpty,
// IsNumeric, CByte, CSng, StrConv, ChrW and Partition; and the checks
// of a value stored into a column by INSERT or UPDATE.
#include "platform/jetsql/jetfunctions.h"
#include "platform/jetsql/jetsqlite.h"
#include "platform/jetsql/jettranslator.h"
#include "platform/values/olecurrency.h"

#include <QList>
#include <QLocale>
#include <QRegularExpression>
#include <cmath>
#include <limits>
#include <sqlite3.h>

namespace jet {
namespace {

QString caseMapped(const QString& text, bool upper)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text.at(i).unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            ++i;
        }
        const char32_t mapped = upper ? QChar::toUpper(c) : QChar::toLower(c);
        if (QChar::requiresSurrogates(mapped)) {
            out += QChar(QChar::highSurrogate(mapped));
            out += QChar(QChar::lowSurrogate(mapped));
        } else {
            out += QChar(char16_t(mapped));
        }
    }
    return out;
}

} // namespace

QString upperCase(const QString& text)
{
    return caseMapped(text, true);
}

QString lowerCase(const QString& text)
{
    return caseMapped(text, false);
}

bool isNumericText(const QString& text)
{
    double number = 0;
    if (parseNumber(text, &number))
        return true;
    // A literal of at most 32 bits, an optional '&' marking it Long.
    static const QRegularExpression radix(QStringLiteral("^&(?:H[0-9A-F]{1,8}|O?[0-3]?[0-7]{1,10})&?$"),
                                          QRegularExpression::CaseInsensitiveOption);
    const QString trimmed = text.trimmed();
    if (radix.match(trimmed).hasMatch())
        return true;
    COleCurrency amount;
    return amount.ParseCurrency(trimmed, 0, QLocale::c()) && amount.GetStatus() == COleCurrency::valid;
}

namespace detail {
namespace {

// Str: a number's text with a blank where a positive number's sign goes.
void fnStr(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    double v = 0;
    if (!numberArg(ctx, argv[0], &v))
        return;
    const QString text = numberText(v);
    resultText(ctx, v < 0 ? text : u' ' + text);
}

// String(n, character): n times the character (a text's first, or the
// character of a code).
void fnString(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    double n = 0;
    if (!numberArg(ctx, argv[0], &n))
        return;
    const double count = roundHalfEven(n);
    QChar c;
    if (sqlite3_value_type(argv[1]) == SQLITE_TEXT) {
        const QString s = textOf(argv[1]);
        if (!s.isEmpty())
            c = s.at(0);
    } else {
        double code = 0;
        // A code past 255 is taken modulo 256.
        if (numberOf(argv[1], &code) && code >= 0 && code < 65536)
            c = QChar(static_cast<ushort>(static_cast<int>(roundHalfEven(code)) % 256));
    }
    if (count < 0 || count > std::numeric_limits<int>::max() / 2 || c.isNull()) {
        resultError(ctx, "Invalid procedure call");
        return;
    }
    resultText(ctx, QString(qsizetype(count), c));
}

// StrComp(a, b[, compare]): -1, 0 or 1; compared as the column's text
// (case ignored) unless told binary (0).
void fnStrComp(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    const QString a = textOf(argv[0]);
    const QString b = textOf(argv[1]);
    const bool binary = argc > 2 && sqlite3_value_double(argv[2]) == 0;
    const int order = binary ? QString::compare(a, b, Qt::CaseSensitive) : compareJetText(a, b);
    sqlite3_result_int(ctx, order < 0 ? -1 : order > 0 ? 1 : 0);
}

void fnStrReverse(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const QList<uint> chars = textOf(argv[0]).toUcs4();
    QList<uint> reversed(chars.crbegin(), chars.crend());
    resultText(ctx,
               QString::fromUcs4(reinterpret_cast<const char32_t*>(reversed.constData()), reversed.size()));
}

// InStrRev(text, find[, start[, compare]]): the last place of find that
// ends at or before start (the end when start is -1 or missing).
void fnInStrRev(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    const QString s = textOf(argv[0]);
    const QString find = textOf(argv[1]);
    qint64 start = -1;
    if (argc > 2) {
        double v = 0;
        if (!numberArg(ctx, argv[2], &v))
            return;
        start = static_cast<qint64>(roundHalfEven(v));
        if (start == 0 || start < -1) {
            resultError(ctx, "Invalid procedure call");
            return;
        }
    }
    if (start == -1)
        start = s.size();
    if (start > s.size()) {
        sqlite3_result_int(ctx, 0);
        return;
    }
    if (find.isEmpty()) {
        sqlite3_result_int64(ctx, start);
        return;
    }
    const Qt::CaseSensitivity cs =
        argc > 3 && sqlite3_value_double(argv[3]) == 0 ? Qt::CaseSensitive : Qt::CaseInsensitive;
    const qsizetype from = start - find.size();
    sqlite3_result_int64(ctx, from < 0 ? 0 : s.lastIndexOf(find, from, cs) + 1);
}

// Hex and Oct of a whole number; a negative one as its two's complement in
// 16 bits when it fits an Integer, else in 32.
template <int base> void fnRadix(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    double v = 0;
    if (!numberArg(ctx, argv[0], &v))
        return;
    const double r = roundHalfEven(v);
    if (r < double(std::numeric_limits<qint32>::min()) || r > double(std::numeric_limits<quint32>::max())) {
        resultError(ctx, "Overflow");
        return;
    }
    auto n = static_cast<qint64>(r);
    if (n < 0)
        n &= n >= -32768 ? 0xFFFF : 0xFFFFFFFF;
    resultText(ctx, QString::number(n, base).toUpper());
}

void fnExp(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    double v = 0;
    if (!numberArg(ctx, argv[0], &v))
        return;
    const double r = std::exp(v);
    if (!std::isfinite(r))
        resultError(ctx, "Overflow");
    else
        sqlite3_result_double(ctx, r);
}

void fnLog(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    double v = 0;
    if (!numberArg(ctx, argv[0], &v))
        return;
    if (v <= 0)
        resultError(ctx, "Invalid procedure call");
    else
        sqlite3_result_double(ctx, std::log(v));
}

// IsEmpty: a value of a query is never Empty (Null is not).
void fnIsEmpty(sqlite3_context* ctx, int, sqlite3_value**)
{
    sqlite3_result_int(ctx, 0);
}

void fnCByte(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    double v = 0;
    if (!numberArg(ctx, argv[0], &v))
        return;
    const double r = roundHalfEven(v);
    if (r < 0 || r > 255)
        resultError(ctx, "Overflow");
    else
        sqlite3_result_int(ctx, int(r));
}

void fnCSng(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    double v = 0;
    if (!numberArg(ctx, argv[0], &v))
        return;
    if (std::fabs(v) > double(std::numeric_limits<float>::max()))
        resultError(ctx, "Overflow");
    else
        sqlite3_result_double(ctx, double(static_cast<float>(v)));
}

// StrConv(text, conversion): 1 upper case, 2 lower case, 3 the first
// letter of every word upper case and the others lower; 64 and 128 (to and
// from Unicode) leave the text as it is, a text being Unicode already.
void fnStrConv(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    double how = 0;
    if (!numberArg(ctx, argv[1], &how))
        return;
    const QString s = textOf(argv[0]);
    switch (int(roundHalfEven(how))) {
    case 1:
        resultText(ctx, upperCase(s));
        return;
    case 2:
        resultText(ctx, lowerCase(s));
        return;
    case 3: {
        QString out = lowerCase(s);
        bool wordStart = true;
        for (QChar& c : out) {
            if (wordStart && c.isLetter())
                c = c.toUpper();
            wordStart = c.isSpace() || c.isNull();
        }
        resultText(ctx, out);
        return;
    }
    case 64:
    case 128:
        resultText(ctx, s);
        return;
    default:
        resultError(ctx, "Invalid procedure call");
    }
}

// Partition(number, start, stop, interval): "lower:upper", the range of
// interval numbers from start that holds number (the last one ends at stop;
// below start ":start-1", past stop "stop+1:"), each side padded with blanks
// to one character more than stop has. The arguments are rounded first.
void fnPartition(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    double in[4] = {};
    for (int k = 0; k < 4; ++k) {
        if (!numberArg(ctx, argv[k], &in[k]))
            return;
        in[k] = roundHalfEven(in[k]);
    }
    const qint64 number = qint64(in[0]), start = qint64(in[1]), stop = qint64(in[2]),
                 interval = qint64(in[3]);
    if (start < 0 || stop <= start || interval < 1) {
        resultError(ctx, "Invalid procedure call");
        return;
    }
    QString lower, upper;
    if (interval == 1) {
        lower = upper = QString::number(number);
    } else if (number < start) {
        upper = QString::number(start - 1);
    } else if (number > stop) {
        lower = QString::number(stop + 1);
    } else {
        const qint64 low = start + (number - start) / interval * interval;
        lower = QString::number(low);
        upper = QString::number(std::min(low + interval - 1, stop));
    }
    const qsizetype width = QString::number(stop).size() + 1;
    resultText(ctx, lower.rightJustified(width, u' ') + u':' + upper.rightJustified(width, u' '));
}

// jet_storewhole(value, low, high): a value stored into a Byte, Integer or
// Long column, rounded to a whole number; a text that is no number or a
// number out of range is refused as the record sets refuse it.
void fnStoreWhole(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    double v = 0;
    if (!numberOf(argv[0], &v)) {
        resultError(ctx, kConversionError);
        return;
    }
    const double whole = roundHalfEven(v);
    if (whole < sqlite3_value_double(argv[1]) || whole > sqlite3_value_double(argv[2])) {
        resultError(ctx, kConversionError);
        return;
    }
    sqlite3_result_int64(ctx, sqlite3_int64(whole));
}

// jet_storereal(value): a value stored into a Single or Double column.
void fnStoreReal(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    double v = 0;
    if (!numberOf(argv[0], &v)) {
        resultError(ctx, kConversionError);
        return;
    }
    sqlite3_result_double(ctx, v);
}

// jet_storetext(value, size): a value stored into a TEXT(size) column.
void fnStoreText(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (textOf(argv[0]).size() > sqlite3_value_int64(argv[1])) {
        resultError(ctx, kTooLongError);
        return;
    }
    sqlite3_result_value(ctx, argv[0]);
}

// jet_param(value, type): a value bound to a parameter declared with a
// type (PARAMETERS), as that type; a value it cannot be is refused. A
// Currency parameter's text stays text, for jet_cy to read exactly.
void fnParam(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    static const char kMismatch[] = "Data type mismatch in criteria expression.";
    const auto type = ValueType(sqlite3_value_int(argv[1]));
    const bool text = sqlite3_value_type(argv[0]) == SQLITE_TEXT;
    double v = 0;
    switch (type) {
    case ValueType::Text:
        resultText(ctx, textOf(argv[0]));
        return;
    case ValueType::Date:
        if (!dateOf(argv[0], &v))
            break;
        sqlite3_result_double(ctx, v);
        return;
    case ValueType::Boolean: {
        const QString word = text ? textOf(argv[0]).trimmed().toLower() : QString();
        if (word == u"true" || word == u"yes" || word == u"on")
            v = -1;
        else if (!(word == u"false" || word == u"no" || word == u"off") && !numberOf(argv[0], &v))
            break;
        sqlite3_result_int(ctx, v != 0 ? -1 : 0);
        return;
    }
    case ValueType::Byte:
    case ValueType::Integer:
    case ValueType::Long: {
        const double low = type == ValueType::Byte ? 0 : type == ValueType::Integer ? -32768 : -2147483648.0;
        const double high = type == ValueType::Byte ? 255 : type == ValueType::Integer ? 32767 : 2147483647.0;
        if (!numberOf(argv[0], &v) || roundHalfEven(v) < low || roundHalfEven(v) > high)
            break;
        sqlite3_result_int64(ctx, sqlite3_int64(roundHalfEven(v)));
        return;
    }
    case ValueType::Currency:
        if (text ? !isNumericText(textOf(argv[0])) : !numberOf(argv[0], &v))
            break;
        sqlite3_result_value(ctx, argv[0]);
        return;
    default:
        if (!numberOf(argv[0], &v))
            break;
        sqlite3_result_double(ctx, v);
        return;
    }
    resultError(ctx, kMismatch);
}

// IsNumeric: a number, or a text as isNumericText reads it; Null is not.
void fnIsNumeric(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    bool numeric = false;
    switch (sqlite3_value_type(argv[0])) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        numeric = true;
        break;
    case SQLITE_TEXT:
        numeric = isNumericText(textOf(argv[0]));
        break;
    default:
        break;
    }
    sqlite3_result_int(ctx, numeric ? -1 : 0);
}

// ChrW(code): the character of a UTF-16 code, -32768 to -1 standing for
// 32768 to 65535.
void fnChrW(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    double v = 0;
    if (!numberArg(ctx, argv[0], &v))
        return;
    const double code = roundHalfEven(v);
    if (code < -32768 || code > 65535) {
        resultError(ctx, "Invalid procedure call");
        return;
    }
    resultText(ctx, QString(QChar(char16_t(code < 0 ? code + 65536 : code))));
}

const Registration kScalars[] = {
    {"jet_param", 2, kNullGivesNull, fnParam},
    {"jet_isnumeric", 1, kSeesNull, fnIsNumeric},
    {"jet_chrw", 1, kNullGivesNull, fnChrW},
    {"jet_strconv", 2, kNullGivesNull, fnStrConv},
    {"jet_strconv", 3, kNullGivesNull, fnStrConv},
    {"jet_partition", 4, kNullGivesNull, fnPartition},
    {"jet_storewhole", 3, kNullGivesNull, fnStoreWhole},
    {"jet_storereal", 1, kNullGivesNull, fnStoreReal},
    {"jet_storetext", 2, kNullGivesNull, fnStoreText},
    {"jet_str", 1, kNullGivesNull, fnStr},
    {"jet_string", 2, kNullGivesNull, fnString},
    {"jet_strcomp", 2, kNullGivesNull, fnStrComp},
    {"jet_strcomp", 3, kNullGivesNull, fnStrComp},
    {"jet_strreverse", 1, kNullGivesNull, fnStrReverse},
    {"jet_instrrev", 2, kNullGivesNull, fnInStrRev},
    {"jet_instrrev", 3, kNullGivesNull, fnInStrRev},
    {"jet_instrrev", 4, kNullGivesNull, fnInStrRev},
    {"jet_hex", 1, kNullGivesNull, fnRadix<16>},
    {"jet_oct", 1, kNullGivesNull, fnRadix<8>},
    {"jet_exp", 1, kNullGivesNull, fnExp},
    {"jet_log", 1, kNullGivesNull, fnLog},
    {"jet_isempty", 1, kSeesNull, fnIsEmpty},
    {"jet_cbyte", 1, kNullGivesNull, fnCByte},
    {"jet_csng", 1, kNullGivesNull, fnCSng},
};

} // namespace

std::span<const Registration> scalarFunctions()
{
    return kScalars;
}

} // namespace detail
} // namespace jet
