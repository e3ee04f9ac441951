// The date and time functions: Date, Time, Now, DateAdd, DateDiff,
// DatePart, TimeSerial, Weekday with its first day, WeekdayName and
// MonthName. Intervals are Jet's ("yyyy", "q", "m", "y", "d", "w", "ww",
// "h", "n", "s"); weeks start on the given day, Sunday (1) unless told.
#include "platform/jetsql/jetdates.h"
#include "platform/jetsql/jetfunctions.h"
#include "platform/jetsql/jetsqlite.h"

#include <QDateTime>
#include <cmath>
#include <sqlite3.h>

namespace jet::detail {
namespace {

// Interval codes as intervalOf reads them. None stands for text that names no interval, and every
// caller reports it as "Invalid procedure call".
enum class Interval { Year, Quarter, Month, DayOfYear, Day, Weekday, Week, Hour, Minute, Second, None };

Interval intervalOf(sqlite3_value* v)
{
    // Surrounding spaces and case are ignored, so " WW " is Week. Otherwise the match is exact, so
    // "yy" or "mm" give None.
    const QString t = textOf(v).trimmed().toLower();
    static const struct
    {
        const char* name;
        Interval interval;
    } kNames[] = {
        {"yyyy", Interval::Year},   {"q", Interval::Quarter}, {"m", Interval::Month},
        {"y", Interval::DayOfYear}, {"d", Interval::Day},     {"w", Interval::Weekday},
        {"ww", Interval::Week},     {"h", Interval::Hour},    {"n", Interval::Minute},
        {"s", Interval::Second},
    };
    for (const auto& n : kNames) {
        if (t == QLatin1String(n.name))
            return n.interval;
    }
    return Interval::None;
}

// A date argument split into its day and time; Jet's error when it is none.
bool dateParts(sqlite3_context* ctx, sqlite3_value* v, QDate* d, QTime* t)
{
    // Both reading the value as a date and splitting its serial must succeed; fromOleDate refuses
    // years outside 100..9999. On false the error is already set on the context, so the caller
    // must return without setting another result.
    double serial = 0;
    if (!dateOf(v, &serial) || !fromOleDate(serial, d, t)) {
        resultError(ctx, "Type mismatch");
        return false;
    }
    return true;
}

bool wholeArg(sqlite3_context* ctx, sqlite3_value* v, qint64* out)
{
    double d = 0;
    // Magnitudes above 1e12 are refused, so products made later, such as h * 3600 in fnTimeSerial,
    // stay well inside qint64. The value is then rounded to a whole number by roundHalfEven.
    if (!numberOf(v, &d) || std::fabs(d) > 1e12) {
        resultError(ctx, "Type mismatch");
        return false;
    }
    *out = static_cast<qint64>(roundHalfEven(d));
    return true;
}

// The first day of the week (1 Sunday .. 7 Saturday) of an optional
// argument; 0 means the system's, which is Sunday here.
bool firstDayArg(sqlite3_context* ctx, int argc, sqlite3_value** argv, int at, int* firstDay)
{
    *firstDay = 1;
    // An absent or Null argument keeps Sunday. Otherwise the value must round to 0..7.
    if (argc <= at || sqlite3_value_type(argv[at]) == SQLITE_NULL)
        return true;
    qint64 v = 0;
    if (!wholeArg(ctx, argv[at], &v))
        return false;
    if (v < 0 || v > 7) {
        resultError(ctx, "Invalid procedure call");
        return false;
    }
    *firstDay = v == 0 ? 1 : int(v);
    return true;
}

// Whole seconds from the Julian day origin; milliseconds are dropped. DateAdd and DateDiff do time
// arithmetic on this count so that it carries across days.
qint64 secondsOf(const QDate& d, const QTime& t)
{
    return d.toJulianDay() * 86400 + t.msecsSinceStartOfDay() / 1000;
}

void resultDate(sqlite3_context* ctx, const QDate& d, const QTime& t)
{
    // Every computed date passes through here. A date QDate marks invalid, or one that leaves the
    // years 100..9999, becomes "Invalid procedure call" instead of a serial.
    if (!d.isValid() || d.year() < 100 || d.year() > 9999) {
        resultError(ctx, "Invalid procedure call");
        return;
    }
    sqlite3_result_double(ctx, toOleDate(d, t));
}

void fnDate(sqlite3_context* ctx, int, sqlite3_value**)
{
    // toOleDate's time defaults to midnight, so Date gives a whole serial.
    sqlite3_result_double(ctx, toOleDate(QDate::currentDate()));
}

QTime nowToTheSecond()
{
    // Milliseconds are dropped so Time returns whole seconds, as fromOleDate reads them back.
    const QTime now = QTime::currentTime();
    return QTime(now.hour(), now.minute(), now.second());
}

void fnTime(sqlite3_context* ctx, int, sqlite3_value**)
{
    // A time alone sits on day zero, giving a serial below 1; 18:00:00 gives 0.75.
    sqlite3_result_double(ctx, toOleDate(QDate(1899, 12, 30), nowToTheSecond()));
}

void fnNow(sqlite3_context* ctx, int, sqlite3_value**)
{
    // Date and time come from one reading, so they cannot fall on two sides of midnight.
    const QDateTime now = QDateTime::currentDateTime();
    const QTime t = now.time();
    sqlite3_result_double(ctx, toOleDate(now.date(), QTime(t.hour(), t.minute(), t.second())));
}

void fnDateAdd(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    // The checks run in order: interval, then number, then date. The first failure sets the error
    // and ends the call.
    const Interval interval = intervalOf(argv[0]);
    double number = 0;
    QDate d;
    QTime t;
    if (interval == Interval::None) {
        resultError(ctx, "Invalid procedure call");
        return;
    }
    if (!numberOf(argv[1], &number) || std::fabs(number) > 1e12) {
        resultError(ctx, "Type mismatch");
        return;
    }
    if (!dateParts(ctx, argv[2], &d, &t))
        return;
    // Jet rounds a number of intervals that is not whole, half to even.
    const auto n = static_cast<qint64>(std::nearbyint(number));
    // Calendar intervals move the date by months or days and keep the time unchanged. "y", "d" and
    // "w" all add days. Qt's addMonths clamps to the month's last day, so Jan 31 plus one month is
    // Feb 29 in 2024.
    switch (interval) {
    case Interval::Year:
        return resultDate(ctx, d.addYears(int(n)), t);
    case Interval::Quarter:
        return resultDate(ctx, d.addMonths(int(3 * n)), t);
    case Interval::Month:
        return resultDate(ctx, d.addMonths(int(n)), t);
    case Interval::DayOfYear:
    case Interval::Day:
    case Interval::Weekday:
        return resultDate(ctx, d.addDays(n), t);
    case Interval::Week:
        return resultDate(ctx, d.addDays(7 * n), t);
    default: {
        // Hours, minutes and seconds are added to the absolute second count, then split back into
        // a day and a time. For example, "h", 30 from 2024-01-01 00:00 adds 108000 s, which is one
        // day and 21600 s, giving 2024-01-02 06:00.
        const qint64 unit = interval == Interval::Hour ? 3600 : interval == Interval::Minute ? 60 : 1;
        const qint64 total = secondsOf(d, t) + n * unit;
        // Floor division keeps the remainder in 0..86399 even for a negative total: -1 gives day
        // -1 at 23:59:59.
        const qint64 day = total >= 0 ? total / 86400 : -((-total + 86399) / 86400);
        return resultDate(ctx, QDate::fromJulianDay(day), QTime(0, 0).addSecs(int(total - day * 86400)));
    }
    }
}

qint64 floorDiv(qint64 a, qint64 b)
{
    // Rounds toward minus infinity for a positive b, so floorDiv(-1, 3600) is -1, not 0. Counting
    // steps stays even on both sides of zero.
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// DateDiff counts the boundaries crossed from the first date to the second, not whole elapsed
// units. The result is negative when the second date is earlier.
void fnDateDiff(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    const Interval interval = intervalOf(argv[0]);
    QDate d1, d2;
    QTime t1, t2;
    int firstDay = 1;
    if (interval == Interval::None) {
        resultError(ctx, "Invalid procedure call");
        return;
    }
    if (!dateParts(ctx, argv[1], &d1, &t1) || !dateParts(ctx, argv[2], &d2, &t2) ||
        !firstDayArg(ctx, argc, argv, 3, &firstDay))
        return;
    qint64 v = 0;
    switch (interval) {
    case Interval::Year:
        // Only the year numbers count, so 2023-12-31 to 2024-01-01 gives 1.
        v = d2.year() - d1.year();
        break;
    case Interval::Quarter:
        // Each date becomes a quarter index, year * 4 + 0..3, so Mar 31 to Apr 1 gives 1.
        v = (d2.year() * 4 + (d2.month() - 1) / 3) - (d1.year() * 4 + (d1.month() - 1) / 3);
        break;
    case Interval::Month:
        v = (d2.year() * 12 + d2.month()) - (d1.year() * 12 + d1.month());
        break;
    case Interval::DayOfYear:
    case Interval::Day:
        v = d2.toJulianDay() - d1.toJulianDay();
        break;
    case Interval::Weekday:
        // "w" counts whole weeks of elapsed days, truncated toward zero: 13 days gives 1 and -13
        // gives -1.
        v = (d2.toJulianDay() - d1.toJulianDay()) / 7;
        break;
    case Interval::Week:
        // Both dates are moved back to their week's first day, so the difference is a multiple of
        // 7. A Saturday to the next Sunday, with Sunday first, gives 1.
        v = (weekStart(d2, firstDay).toJulianDay() - weekStart(d1, firstDay).toJulianDay()) / 7;
        break;
    case Interval::Hour:
        // Counts hour boundaries: 10:59:59 to 11:00:00 is 1.
        v = floorDiv(secondsOf(d2, t2), 3600) - floorDiv(secondsOf(d1, t1), 3600);
        break;
    case Interval::Minute:
        v = floorDiv(secondsOf(d2, t2), 60) - floorDiv(secondsOf(d1, t1), 60);
        break;
    default:
        v = secondsOf(d2, t2) - secondsOf(d1, t1);
        break;
    }
    sqlite3_result_int64(ctx, v);
}

void fnDatePart(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    const Interval interval = intervalOf(argv[0]);
    QDate d;
    QTime t;
    int firstDay = 1;
    if (interval == Interval::None) {
        resultError(ctx, "Invalid procedure call");
        return;
    }
    if (!dateParts(ctx, argv[1], &d, &t) || !firstDayArg(ctx, argc, argv, 2, &firstDay))
        return;
    qint64 firstWeek = 1;
    // The first week rule is optional: absent or Null means 1. Values outside 0..3 are refused.
    if (argc > 3 && sqlite3_value_type(argv[3]) != SQLITE_NULL) {
        if (!wholeArg(ctx, argv[3], &firstWeek))
            return;
        if (firstWeek < 0 || firstWeek > 3) {
            resultError(ctx, "Invalid procedure call");
            return;
        }
    }
    int v = 0;
    switch (interval) {
    case Interval::Year:
        v = d.year();
        break;
    case Interval::Quarter:
        v = (d.month() - 1) / 3 + 1;
        break;
    case Interval::Month:
        v = d.month();
        break;
    case Interval::DayOfYear:
        v = d.dayOfYear();
        break;
    case Interval::Day:
        v = d.day();
        break;
    case Interval::Weekday:
        // Counts from firstDay: with Monday first (2), a Monday gives 1.
        v = weekday(d, firstDay);
        break;
    case Interval::Week:
        // weekOfYear treats every value but 2 and 3 like 1, so 0 and 1 read the same.
        v = weekOfYear(d, firstDay, int(firstWeek));
        break;
    case Interval::Hour:
        v = t.hour();
        break;
    case Interval::Minute:
        v = t.minute();
        break;
    default:
        v = t.second();
        break;
    }
    sqlite3_result_int(ctx, v);
}

void fnWeekday(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    QDate d;
    QTime t;
    int firstDay = 1;
    // firstDay is taken from an optional argv[1] when argc reaches it.
    if (!dateParts(ctx, argv[0], &d, &t) || !firstDayArg(ctx, argc, argv, 1, &firstDay))
        return;
    sqlite3_result_int(ctx, weekday(d, firstDay));
}

void fnTimeSerial(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    qint64 h = 0, m = 0, s = 0;
    if (!wholeArg(ctx, argv[0], &h) || !wholeArg(ctx, argv[1], &m) || !wholeArg(ctx, argv[2], &s))
        return;
    // Parts may be negative or out of range and carry over. TimeSerial(25, 0, 0) is 90000 s: one
    // day and 01:00, on 1899-12-31. TimeSerial(0, -1, 0) is -60 s: day -1 at 23:59, on 1899-12-29.
    const qint64 total = h * 3600 + m * 60 + s;
    const qint64 day = floorDiv(total, 86400);
    resultDate(ctx, QDate(1899, 12, 30).addDays(day), QTime(0, 0).addSecs(int(total - day * 86400)));
}

bool truthy(int argc, sqlite3_value** argv, int at)
{
    // An optional flag: absent, Null or a value whose double is 0 is false.
    return argc > at && sqlite3_value_type(argv[at]) != SQLITE_NULL && sqlite3_value_double(argv[at]) != 0;
}

void fnWeekdayName(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    // argv[1] is the abbreviate flag and argv[2] the first day, so the first day is read from
    // index 2.
    qint64 n = 0;
    int firstDay = 1;
    if (!wholeArg(ctx, argv[0], &n) || !firstDayArg(ctx, argc, argv, 2, &firstDay))
        return;
    if (n < 1 || n > 7) {
        resultError(ctx, "Invalid procedure call");
        return;
    }
    const int jetDay = int((n - 1 + firstDay - 1) % 7) + 1; // 1 Sunday
    // n counts from firstDay and is turned into Jet numbering (1 Sunday), then into dayName's (1
    // Monday .. 7 Sunday). For example, n = 1 with Monday first (2) gives jetDay 2, then
    // dayName(1), Monday.
    resultText(ctx, dayName(jetDay == 1 ? 7 : jetDay - 1, truthy(argc, argv, 1)));
}

void fnMonthName(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    qint64 n = 0;
    if (!wholeArg(ctx, argv[0], &n))
        return;
    if (n < 1 || n > 12) {
        resultError(ctx, "Invalid procedure call");
        return;
    }
    // The flag cuts the name to its first three letters.
    resultText(ctx, monthName(int(n), truthy(argc, argv, 1)));
}

// Each accepted argument count is its own entry under the same name; the functions look at argc to
// learn which optional arguments were given.
const Registration kDates[] = {
    {"jet_date", 0, kSeesNull, fnDate, true},
    {"jet_time", 0, kSeesNull, fnTime, true},
    {"jet_now", 0, kSeesNull, fnNow, true},
    {"jet_dateadd", 3, kNullGivesNull, fnDateAdd},
    {"jet_datediff", 3, kNullGivesNull, fnDateDiff},
    {"jet_datediff", 4, kNullGivesNull, fnDateDiff},
    {"jet_datediff", 5, kNullGivesNull, fnDateDiff},
    {"jet_datepart", 2, kNullGivesNull, fnDatePart},
    {"jet_datepart", 3, kNullGivesNull, fnDatePart},
    {"jet_datepart", 4, kNullGivesNull, fnDatePart},
    {"jet_weekday", 2, kNullGivesNull, fnWeekday},
    {"jet_timeserial", 3, kNullGivesNull, fnTimeSerial},
    {"jet_weekdayname", 1, kNullGivesNull, fnWeekdayName},
    {"jet_weekdayname", 2, kNullGivesNull, fnWeekdayName},
    {"jet_weekdayname", 3, kNullGivesNull, fnWeekdayName},
    {"jet_monthname", 1, kNullGivesNull, fnMonthName},
    {"jet_monthname", 2, kNullGivesNull, fnMonthName},
};

} // namespace

std::span<const Registration> dateFunctions()
{
    // The span refers to the static table, so it stays valid for the whole program.
    return kDates;
}

} // namespace jet::detail
