// The Jet functions as SQLite functions (jet_val, jet_format, jet_like ...);
// the number conversions they share with the rest of the layer are in
// jetnumbers.cpp.
#include "platform/jetsql/jetfunctions.h"

#include "platform/jetsql/jetdates.h"
#include "platform/jetsql/jetlike.h"
#include "platform/jetsql/jetsql.h"
#include "platform/jetsql/jetsqlite.h"

#include <QStringList>
#include <cmath>
#include <limits>
#include <memory>
#include <sqlite3.h>

namespace jet {

namespace detail {

QString textOf(sqlite3_value* v)
{
    // Integers print as whole numbers and reals go through numberText. Null gives an empty
    // QString, and text or blobs are read as UTF-16.
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        return QString::number(sqlite3_value_int64(v));
    case SQLITE_FLOAT:
        return numberText(sqlite3_value_double(v));
    case SQLITE_NULL:
        return QString();
    default: {
        const void* data = sqlite3_value_text16(v);
        const int bytes = sqlite3_value_bytes16(v);
        // sqlite3_value_bytes16 counts bytes, so halving gives the QChar count. It is called after
        // sqlite3_value_text16 so the size matches the converted text.
        return QString(reinterpret_cast<const QChar*>(data), bytes / 2);
    }
    }
}

void resultText(sqlite3_context* ctx, const QString& s)
{
    // The length is in bytes, two per UTF-16 unit. SQLITE_TRANSIENT makes SQLite copy the text
    // before s goes away.
    sqlite3_result_text16(ctx, s.utf16(), static_cast<int>(s.size() * 2), SQLITE_TRANSIENT);
}

void resultError(sqlite3_context* ctx, const char* message)
{
    // A length of -1 makes SQLite read the message up to its terminating NUL.
    sqlite3_result_error(ctx, message, -1);
}

bool anyNull(int argc, sqlite3_value** argv)
{
    for (int k = 0; k < argc; ++k) {
        if (sqlite3_value_type(argv[k]) == SQLITE_NULL)
            return true;
    }
    return false;
}

bool numberOf(sqlite3_value* v, double* out)
{
    // Blobs and Null give false. Text must parse as a number via parseNumber.
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        *out = sqlite3_value_double(v);
        return true;
    case SQLITE_TEXT:
        return parseNumber(textOf(v), out);
    default:
        return false;
    }
}

// A date argument: serials as they are, date texts read as Jet reads them.
bool dateOf(sqlite3_value* v, double* out)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        *out = sqlite3_value_double(v);
        return true;
    case SQLITE_TEXT:
        // Text is tried first as a date, given the current year, and then as a plain number. For
        // example, "2.5" fails as a date text but succeeds as serial 2.5.
        return parseDateText(textOf(v), out, QDate::currentDate().year()) || parseNumber(textOf(v), out);
    default:
        return false;
    }
}

bool numberArg(sqlite3_context* ctx, sqlite3_value* v, double* out)
{
    // On failure the error is already set on ctx, so callers just return.
    if (numberOf(v, out))
        return true;
    resultError(ctx, "Type mismatch");
    return false;
}

} // namespace detail

using namespace detail;

namespace {

// Argument readers that put Jet's error on ctx when the argument cannot be
// read: a date, a length (a whole number, not negative); numberArg above.

bool dateArg(sqlite3_context* ctx, sqlite3_value* v, double* out)
{
    if (dateOf(v, out))
        return true;
    resultError(ctx, "Type mismatch");
    return false;
}

// Length argument of Left/Right/Mid: a whole number, not negative.
bool lengthOf(sqlite3_value* v, qint64* out)
{
    double d = 0;
    if (!numberOf(v, &d))
        return false;
    // The value is rounded half to even before the range check: 2.5 gives 2 and 3.5 gives 4. -0.4
    // rounds to 0 and is accepted, while -0.6 rounds to -1 and is refused.
    const double r = roundHalfEven(d);
    if (r < 0 || r > std::numeric_limits<int>::max())
        return false;
    *out = static_cast<qint64>(r);
    return true;
}

bool lengthArg(sqlite3_context* ctx, sqlite3_value* v, qint64* out)
{
    if (lengthOf(v, out))
        return true;
    // Left, Right and Space report a bad length as "Invalid procedure call", not "Type mismatch".
    resultError(ctx, "Invalid procedure call");
    return false;
}

void resultNumber(sqlite3_context* ctx, double v)
{
    // Whole values below 9e15 in size are returned as integers; 9e15 is under 2^53, so the
    // conversion is exact. For example, 3.0 gives integer 3, and 3.5 or 1e16 stay reals.
    if (v == std::trunc(v) && std::fabs(v) < 9e15)
        sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(v));
    else
        sqlite3_result_double(ctx, v);
}

void fnVal(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    // The result is always a real, even for an integer argument. Text goes through val.
    switch (sqlite3_value_type(argv[0])) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        sqlite3_result_double(ctx, sqlite3_value_double(argv[0]));
        return;
    default:
        sqlite3_result_double(ctx, val(textOf(argv[0])));
    }
}

// jet_datetext(serial): a date made text.
void fnDateText(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    double serial = 0;
    // formatDateValue is called with an empty format, so the serial's default text form is used.
    if (dateArg(ctx, argv[0], &serial))
        resultText(ctx, formatDateValue(serial, QString()));
}

enum DatePart { kYear, kMonth, kDay, kHour, kMinute, kSecond, kWeekday };

template <DatePart part> void fnDatePart(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    double serial = 0;
    QDate d;
    QTime t;
    // Both a value that is not a date and a serial that fromOleDate cannot convert give "Type
    // mismatch".
    if (!dateOf(argv[0], &serial) || !fromOleDate(serial, &d, &t)) {
        resultError(ctx, "Type mismatch");
        return;
    }
    int v = 0;
    switch (part) {
    case kYear:
        v = d.year();
        break;
    case kMonth:
        v = d.month();
        break;
    case kDay:
        v = d.day();
        break;
    case kHour:
        v = t.hour();
        break;
    case kMinute:
        v = t.minute();
        break;
    case kSecond:
        v = t.second();
        break;
    case kWeekday:
        // QDate numbers Monday 1 to Sunday 7. Taking it modulo 7 plus 1 gives Sunday 7→1, Monday
        // 1→2 and Saturday 6→7.
        v = d.dayOfWeek() % 7 + 1; // Sunday 1
        break;
    }
    sqlite3_result_int(ctx, v);
}

void fnDateValue(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    double serial = 0;
    if (!dateArg(ctx, argv[0], &serial))
        return;
    // Truncation drops the time fraction toward zero. For example, 45000.75 gives 45000.
    sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(std::trunc(serial)));
}

void fnTimeValue(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    double serial = 0;
    if (!dateArg(ctx, argv[0], &serial))
        return;
    // The absolute fractional part is the time. For example, -1.25 gives -1.25 - (-1) = -0.25,
    // which becomes 0.25.
    sqlite3_result_double(ctx, std::fabs(serial - std::trunc(serial)));
}

void fnDateSerial(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    double y = 0, m = 0, dd = 0;
    if (!numberArg(ctx, argv[0], &y) || !numberArg(ctx, argv[1], &m) || !numberArg(ctx, argv[2], &dd))
        return;
    int year = static_cast<int>(roundHalfEven(y));
    // Two-digit years are windowed: 0..29 become 2000..2029 and 30..99 become 1930..1999. For
    // example, 29 gives 2029 and 30 gives 1930.
    if (year >= 0 && year < 30)
        year += 2000;
    else if (year >= 30 && year < 100)
        year += 1900;
    // Months and days may overflow and are carried from 1 January. For example, (2020, 14, 0)
    // gives 2020-01-01 + 13 months = 2021-02-01, then −1 day = 2021-01-31.
    const QDate date = QDate(year, 1, 1)
                           .addMonths(static_cast<int>(roundHalfEven(m)) - 1)
                           .addDays(static_cast<qint64>(roundHalfEven(dd)) - 1);
    // Only years 100..9999 are accepted after the carry.
    if (!date.isValid() || date.year() < 100 || date.year() > 9999) {
        resultError(ctx, "Invalid procedure call");
        return;
    }
    sqlite3_result_double(ctx, toOleDate(date));
}

void fnCDate(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    double serial = 0;
    if (!dateArg(ctx, argv[0], &serial))
        return;
    sqlite3_result_double(ctx, serial);
}

// jet_todate(value): a value stored in a date column. A text that reads as
// no date is refused rather than stored as text.
void fnToDate(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    double serial = 0;
    // This reports a different message than the other date readers.
    if (!dateOf(argv[0], &serial)) {
        resultError(ctx, "Data type mismatch in criteria expression.");
        return;
    }
    sqlite3_result_double(ctx, serial);
}

template <qint64 low, qint64 high> void fnCInteger(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    double v = 0;
    if (!numberArg(ctx, argv[0], &v))
        return;
    const double r = roundHalfEven(v);
    // Rounding comes before the range check. For example, jet_cint(32767.5) rounds to 32768 and
    // gives "Overflow", while 32766.5 rounds to 32766.
    if (r < static_cast<double>(low) || r > static_cast<double>(high)) {
        resultError(ctx, "Overflow");
        return;
    }
    sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(r));
}

void fnCDbl(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    double v = 0;
    if (!numberArg(ctx, argv[0], &v))
        return;
    sqlite3_result_double(ctx, v);
}

void fnCBool(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    double v = 0;
    const QString text = textOf(argv[0]);
    // Only a text argument is compared with the words, after trimming and lowering case. Any other
    // text must read as a number, so "abc" gives "Type mismatch".
    if (sqlite3_value_type(argv[0]) == SQLITE_TEXT) {
        const QString lower = text.trimmed().toLower();
        if (lower == u"true" || lower == u"yes" || lower == u"on") {
            sqlite3_result_int(ctx, -1);
            return;
        }
        if (lower == u"false" || lower == u"no" || lower == u"off") {
            sqlite3_result_int(ctx, 0);
            return;
        }
    }
    if (!numberArg(ctx, argv[0], &v))
        return;
    // Any nonzero number is -1 (True) and 0 is 0.
    sqlite3_result_int(ctx, v != 0 ? -1 : 0);
}

void fnCStr(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    resultText(ctx, textOf(argv[0]));
}

template <bool fromLeft> void fnLeftRight(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    qint64 n = 0;
    if (!lengthArg(ctx, argv[1], &n))
        return;
    const QString s = textOf(argv[0]);
    // A count beyond the text's length gives the whole text.
    resultText(ctx, fromLeft ? s.left(n) : s.right(n));
}

void fnMid(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    qint64 start = 0, length = -1;
    // Start is 1-based and must be at least 1. The default length of -1 lets mid take the rest of
    // the text. For example, Mid("abcdef", 3, 2) gives mid(2, 2) = "cd".
    if (!lengthOf(argv[1], &start) || start < 1 || (argc > 2 && !lengthOf(argv[2], &length))) {
        resultError(ctx, "Invalid procedure call");
        return;
    }
    resultText(ctx, textOf(argv[0]).mid(start - 1, length));
}

void fnLen(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    sqlite3_result_int64(ctx, textOf(argv[0]).size());
}

void fnInStr(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    int first = 0;
    qint64 start = 1;
    // With three or four arguments the first one is the start position, and the texts move to
    // argv[1] and argv[2]. A Null start is an error rather than Null.
    if (argc >= 3) {
        if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
            resultError(ctx, "Invalid use of Null");
            return;
        }
        if (!lengthOf(argv[0], &start) || start < 1) {
            resultError(ctx, "Invalid procedure call");
            return;
        }
        first = 1;
    }
    if (sqlite3_value_type(argv[first]) == SQLITE_NULL ||
        sqlite3_value_type(argv[first + 1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    // Queries compare texts without regard to case unless told binary (0).
    Qt::CaseSensitivity cs = Qt::CaseInsensitive;
    if (argc == 4 && sqlite3_value_type(argv[3]) != SQLITE_NULL && sqlite3_value_int(argv[3]) == 0)
        cs = Qt::CaseSensitive;
    const QString s = textOf(argv[first]);
    const QString find = textOf(argv[first + 1]);
    // A start beyond the text gives 0 before the empty-find check.
    if (start > s.size()) {
        sqlite3_result_int(ctx, 0);
        return;
    }
    // An empty search text is found at the start position itself.
    if (find.isEmpty()) {
        sqlite3_result_int64(ctx, start);
        return;
    }
    // indexOf's -1 for no match becomes 0. For example, InStr(3, "abcabc", "b") searches from
    // index 2, finds index 4 and returns 5.
    sqlite3_result_int64(ctx, s.indexOf(find, start - 1, cs) + 1);
}

enum TextOp { kUpper, kLower, kTrim, kLTrim, kRTrim };

template <TextOp op> void fnText(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    QString s = textOf(argv[0]);
    switch (op) {
    case kUpper:
        s = upperCase(s);
        break;
    case kLower:
        s = lowerCase(s);
        break;
    default: {
        // Trim removes blanks only, not tabs or line ends.
        int b = 0, e = s.size();
        // LTrim skips only this loop, RTrim only the next, and Trim runs both.
        if (op != kRTrim)
            while (b < e && s.at(b) == u' ')
                ++b;
        if (op != kLTrim)
            while (e > b && s.at(e - 1) == u' ')
                --e;
        s = s.mid(b, e - b);
    }
    }
    resultText(ctx, s);
}

void fnSpace(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    qint64 n = 0;
    if (!lengthArg(ctx, argv[0], &n))
        return;
    // n is at most INT_MAX, as checked by lengthOf.
    resultText(ctx, QString(n, u' '));
}

// Replace(text, find, with[, start[, count[, compare]]]): the text from
// start on, with count (-1: every) finds replaced; compared binary (0) or as
// text (1, 2: case ignored).
void fnReplace(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    double start = 1, count = -1, compare = 0;
    if ((argc > 3 && !numberArg(ctx, argv[3], &start)) || (argc > 4 && !numberArg(ctx, argv[4], &count)) ||
        (argc > 5 && !numberArg(ctx, argv[5], &compare)))
        return;
    // The three numbers are rounded before their ranges are checked. compare -1 and 0 are binary,
    // while 1 and 2 ignore case.
    start = roundHalfEven(start);
    count = roundHalfEven(count);
    compare = roundHalfEven(compare);
    if (start < 1 || count < -1 || compare < -1 || compare > 2) {
        resultError(ctx, "Invalid procedure call");
        return;
    }
    const QString whole = textOf(argv[0]);
    // A start past the end gives an empty text, not Null.
    if (start > whole.size()) {
        resultText(ctx, QString());
        return;
    }
    // The text before start is dropped from the result. For example, Replace("abcabc", "b", "x",
    // 3) works on "cabc" and gives "caxc".
    QString s = whole.mid(qsizetype(start) - 1);
    const QString find = textOf(argv[1]);
    const QString with = textOf(argv[2]);
    const Qt::CaseSensitivity cs = compare >= 1 ? Qt::CaseInsensitive : Qt::CaseSensitive;
    if (find.isEmpty() || count == 0) {
        resultText(ctx, s);
        return;
    }
    QString out;
    qsizetype from = 0;
    // A negative count, -1 after the range check, replaces every match. Otherwise done counts the
    // replacements made.
    for (qint64 done = 0; count < 0 || done < qint64(count); ++done) {
        const qsizetype at = s.indexOf(find, from, cs);
        if (at < 0)
            break;
        out += QStringView(s).mid(from, at - from);
        out += with;
        // The search resumes after the replaced text, so matches never overlap and text that has
        // been put in is not searched again.
        from = at + find.size();
    }
    out += QStringView(s).mid(from);
    resultText(ctx, out);
}

enum MathOp { kInt, kFix, kSgn, kSqr };

template <MathOp op> void fnMath(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    double v = 0;
    if (!numberArg(ctx, argv[0], &v))
        return;
    switch (op) {
    case kInt:
        // Int rounds down and Fix rounds toward zero. For example, -2.5 gives -3 and -2
        // respectively.
        resultNumber(ctx, std::floor(v));
        break;
    case kFix:
        resultNumber(ctx, std::trunc(v));
        break;
    case kSgn:
        sqlite3_result_int(ctx, v > 0 ? 1 : v < 0 ? -1 : 0);
        break;
    case kSqr:
        if (v < 0)
            resultError(ctx, "Invalid procedure call");
        else
            sqlite3_result_double(ctx, std::sqrt(v));
        break;
    }
}

void fnRound(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    double v = 0, places = 0;
    // Both value and places report "Type mismatch" here, unlike numberArg callers elsewhere.
    if (!numberOf(argv[0], &v) || (argc > 1 && !numberOf(argv[1], &places))) {
        resultError(ctx, "Type mismatch");
        return;
    }
    if (places < 0 || places > 15) {
        resultError(ctx, "Invalid procedure call");
        return;
    }
    // A fractional places value is cut by the cast, so 2.7 places rounds to 2 digits.
    const double r = roundHalfEven(v, static_cast<int>(places));
    // With no places the result can come back as an integer through resultNumber. Otherwise it
    // stays a real.
    if (places == 0)
        resultNumber(ctx, r);
    else
        sqlite3_result_double(ctx, r);
}

void fnAsc(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const QString s = textOf(argv[0]);
    if (s.isEmpty()) {
        resultError(ctx, "Invalid procedure call");
        return;
    }
    // This is the first UTF-16 unit, not a full code point.
    sqlite3_result_int(ctx, s.at(0).unicode());
}

void fnChr(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    qint64 code = 0;
    // lengthOf already refuses negatives, so codes 0..0xFFFF pass.
    if (!lengthOf(argv[0], &code) || code > 0xFFFF) {
        resultError(ctx, "Invalid procedure call");
        return;
    }
    resultText(ctx, QString(QChar(static_cast<ushort>(code))));
}

void fnNz(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    // A non-Null value is returned unchanged with its SQLite type.
    if (sqlite3_value_type(argv[0]) != SQLITE_NULL)
        sqlite3_result_value(ctx, argv[0]);
    else if (argc > 1)
        sqlite3_result_value(ctx, argv[1]);
    else
        sqlite3_result_text(ctx, "", 0, SQLITE_STATIC); // Nz(Null) in a query is ""
}

void fnIsDate(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    double v = 0;
    // Only text that reads as a date counts. Numbers, even valid serials, give 0 (False).
    const bool date = sqlite3_value_type(argv[0]) == SQLITE_TEXT &&
                      parseDateText(textOf(argv[0]), &v, QDate::currentDate().year());
    sqlite3_result_int(ctx, date ? -1 : 0);
}

void fnPow(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    double a = 0, b = 0;
    if (!numberArg(ctx, argv[0], &a) || !numberArg(ctx, argv[1], &b))
        return;
    sqlite3_result_double(ctx, std::pow(a, b));
}

// a & b & ...: Null counts as "", and only all-Null gives Null.
void fnConcat(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    QString s;
    bool any = false;
    // Null arguments are skipped, and any non-Null argument, even an empty text, makes the result
    // text.
    for (int k = 0; k < argc; ++k) {
        if (sqlite3_value_type(argv[k]) == SQLITE_NULL)
            continue;
        any = true;
        s += textOf(argv[k]);
    }
    if (any)
        resultText(ctx, s);
    else
        sqlite3_result_null(ctx);
}

// jet_like(pattern, value): -1 (Jet's True) or 0.
void fnLike(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    // A text pattern is compiled once and kept for the thread: a statement
    // calls LIKE with it on every column of every row.
    std::unique_ptr<LikeMatcher> fresh;
    const LikeMatcher* matcher = nullptr;
    if (sqlite3_value_type(argv[0]) == SQLITE_TEXT) {
        const auto* pattern = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
        // sqlite3_value_text is called before sqlite3_value_bytes so the byte count is of the
        // UTF-8 form. The matcher is returned by reference from the per-thread cache.
        matcher = &cachedLikeMatcher(pattern, sqlite3_value_bytes(argv[0]));
    } else {
        // A pattern that is not text is built for this call only, and unique_ptr frees it on
        // return.
        fresh = std::make_unique<LikeMatcher>(textOf(argv[0]));
        matcher = fresh.get();
    }
    if (!matcher->valid()) {
        resultError(ctx, "Invalid pattern string");
        return;
    }
    // A text is matched on its UTF-8 bytes where the pattern allows it.
    bool hit = false;
    if (sqlite3_value_type(argv[1]) == SQLITE_TEXT) {
        const auto* data = reinterpret_cast<const char*>(sqlite3_value_text(argv[1]));
        hit = matcher->matchesUtf8(data, sqlite3_value_bytes(argv[1]));
    } else {
        hit = matcher->matches(textOf(argv[1]));
    }
    sqlite3_result_int(ctx, hit ? -1 : 0);
}

void nullGivesNull(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (anyNull(argc, argv)) {
        sqlite3_result_null(ctx);
        return;
    }
    // The user data is the Registration that registerFunctions passed for this function. After the
    // Null check the call goes on to its real fn.
    static_cast<const Registration*>(sqlite3_user_data(ctx))->fn(ctx, argc, argv);
}

// These are the bounds for CLng; CInt uses -32768..32767.
constexpr qint64 kInt32Min = std::numeric_limits<qint32>::min();
constexpr qint64 kInt32Max = std::numeric_limits<qint32>::max();

// kNullGivesNull entries are wrapped so any Null argument gives Null before fn runs. kSeesNull
// functions handle Null themselves. An argument count of -1 registers jet_concat for any number of
// arguments.
const Registration kRegistrations[] = {
    {"jet_val", 1, kNullGivesNull, fnVal},
    {"jet_datetext", 1, kNullGivesNull, fnDateText},
    {"jet_year", 1, kNullGivesNull, fnDatePart<kYear>},
    {"jet_month", 1, kNullGivesNull, fnDatePart<kMonth>},
    {"jet_day", 1, kNullGivesNull, fnDatePart<kDay>},
    {"jet_hour", 1, kNullGivesNull, fnDatePart<kHour>},
    {"jet_minute", 1, kNullGivesNull, fnDatePart<kMinute>},
    {"jet_second", 1, kNullGivesNull, fnDatePart<kSecond>},
    {"jet_weekday", 1, kNullGivesNull, fnDatePart<kWeekday>},
    {"jet_datevalue", 1, kNullGivesNull, fnDateValue},
    {"jet_timevalue", 1, kNullGivesNull, fnTimeValue},
    {"jet_dateserial", 3, kNullGivesNull, fnDateSerial},
    {"jet_cdate", 1, kNullGivesNull, fnCDate},
    {"jet_todate", 1, kNullGivesNull, fnToDate},
    {"jet_clng", 1, kNullGivesNull, fnCInteger<kInt32Min, kInt32Max>},
    {"jet_cint", 1, kNullGivesNull, fnCInteger<-32768, 32767>},
    {"jet_cdbl", 1, kNullGivesNull, fnCDbl},
    {"jet_cbool", 1, kNullGivesNull, fnCBool},
    {"jet_cstr", 1, kNullGivesNull, fnCStr},
    {"jet_left", 2, kNullGivesNull, fnLeftRight<true>},
    {"jet_right", 2, kNullGivesNull, fnLeftRight<false>},
    {"jet_mid", 2, kNullGivesNull, fnMid},
    {"jet_mid", 3, kNullGivesNull, fnMid},
    {"jet_len", 1, kNullGivesNull, fnLen},
    {"jet_instr", 2, kSeesNull, fnInStr},
    {"jet_instr", 3, kSeesNull, fnInStr},
    {"jet_instr", 4, kSeesNull, fnInStr},
    {"jet_ucase", 1, kNullGivesNull, fnText<kUpper>},
    {"jet_lcase", 1, kNullGivesNull, fnText<kLower>},
    {"jet_trim", 1, kNullGivesNull, fnText<kTrim>},
    {"jet_ltrim", 1, kNullGivesNull, fnText<kLTrim>},
    {"jet_rtrim", 1, kNullGivesNull, fnText<kRTrim>},
    {"jet_space", 1, kNullGivesNull, fnSpace},
    {"jet_replace", 3, kNullGivesNull, fnReplace},
    {"jet_replace", 4, kNullGivesNull, fnReplace},
    {"jet_replace", 5, kNullGivesNull, fnReplace},
    {"jet_replace", 6, kNullGivesNull, fnReplace},
    {"jet_int", 1, kNullGivesNull, fnMath<kInt>},
    {"jet_fix", 1, kNullGivesNull, fnMath<kFix>},
    {"jet_sgn", 1, kNullGivesNull, fnMath<kSgn>},
    {"jet_sqr", 1, kNullGivesNull, fnMath<kSqr>},
    {"jet_round", 1, kNullGivesNull, fnRound},
    {"jet_round", 2, kNullGivesNull, fnRound},
    {"jet_asc", 1, kNullGivesNull, fnAsc},
    {"jet_chr", 1, kNullGivesNull, fnChr},
    {"jet_nz", 1, kSeesNull, fnNz},
    {"jet_nz", 2, kSeesNull, fnNz},
    {"jet_isdate", 1, kSeesNull, fnIsDate},
    {"jet_pow", 2, kNullGivesNull, fnPow},
    {"jet_concat", -1, kSeesNull, fnConcat},
    {"jet_like", 2, kNullGivesNull, fnLike},
};

} // namespace

void registerFunctions(sqlite3* db)
{
    // This walks this file's table and then the currency, date, format and scalar tables,
    // registering each entry under its name and argument count.
    for (const std::span<const Registration> table :
         {std::span<const Registration>(kRegistrations), currencyFunctions(), dateFunctions(),
          formatFunctions(), scalarFunctions()}) {
        for (const Registration& r : table) {
            const bool wrapped = r.nulls == kNullGivesNull;
            // Entries marked clock are not flagged deterministic, so SQLite does not fold repeated
            // calls with equal arguments.
            const int flags = SQLITE_UTF8 | SQLITE_INNOCUOUS | (r.clock ? 0 : SQLITE_DETERMINISTIC);
            // The Registration's address is passed as user data, which nullGivesNull reads. It
            // stays valid because the tables have static storage.
            const int rc =
                sqlite3_create_function_v2(db, r.name, r.args, flags, const_cast<Registration*>(&r),
                                           wrapped ? nullGivesNull : r.fn, nullptr, nullptr, nullptr);
            if (rc != SQLITE_OK)
                throw SqlError(3000,
                               QStringLiteral("Cannot register the function %1.").arg(QLatin1String(r.name)));
        }
    }
    registerCurrencyAggregates(db);
    registerAggregates(db);
    registerTextCollation(db);
    // A "name" that matches no column must be an error, not a text.
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 0, static_cast<int*>(nullptr));
    // Both DML and DDL are covered, so a double-quoted unknown name fails in both kinds of
    // statement.
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DDL, 0, static_cast<int*>(nullptr));
}

} // namespace jet
