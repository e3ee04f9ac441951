/*
 * Converts between OLE serials and calendar fields by counting days from 1970-01-01 with
 * DaysFromCivil and CivilFromDays, then shifting by kEpoch. SplitOleSerial splits a serial into a
 * day number and rounded seconds, then derives the date, time, weekday and day of year; the
 * OleSerial overloads go the other way.
 */
#include "platform/values/olecalendar.h"

#include <array>
#include <cmath>

namespace dao {
namespace {

// Days since 1970-01-01 of a proleptic Gregorian date (valid for any year).
qint64 DaysFromCivil(qint64 y, int m, int d)
{
    // Years start in March here, so January and February count in the previous year and a leap day
    // falls last; m + (m > 2 ? -3 : 9) numbers March 0 through February 11.
    y -= m <= 2 ? 1 : 0;
    const qint64 era = (y >= 0 ? y : y - 399) / 400;
    const qint64 yoe = y - era * 400;
    const qint64 doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const qint64 doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void CivilFromDays(qint64 z, int& y, int& m, int& d)
{
    z += 719468;
    const qint64 era = (z >= 0 ? z : z - 146096) / 146097;
    const qint64 doe = z - era * 146097;
    const qint64 yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const qint64 doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const qint64 mp = (5 * doy + 2) / 153;
    d = int(doy - (153 * mp + 2) / 5 + 1);
    m = int(mp < 10 ? mp + 3 : mp - 9);
    y = int(yoe + era * 400 + (m <= 2 ? 1 : 0));
}

// kMinDay and kMaxDay read kEpoch during dynamic initialization, which runs in definition order
// within this file, so kEpoch must stay above them.
const qint64 kEpoch = DaysFromCivil(1899, 12, 30);
const qint64 kMinDay = DaysFromCivil(100, 1, 1) - kEpoch;    // -657434
const qint64 kMaxDay = DaysFromCivil(9999, 12, 31) - kEpoch; // 2958465

constexpr std::array<const char*, 12> kMonthNames = {"January",   "February", "March",    "April",
                                                     "May",       "June",     "July",     "August",
                                                     "September", "October",  "November", "December"};
constexpr std::array<const char*, 7> kDayNames = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                  "Thursday", "Friday", "Saturday"};

bool IsLeap(int y)
{
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int DaysInMonth(int y, int m)
{
    static constexpr std::array<int, 12> kDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Indexes kDays by m - 1, so m must be 1 to 12; OleFieldsValid tests the month first, and &&
    // stops before this call when the month is out of range.
    return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

} // namespace

bool OleSerialInRange(double serial)
{
    // Strict bounds one day beyond the limits let any fraction of the first and last days through:
    // -657434.5 and 2958465.9 pass, while -657435 fails.
    return std::isfinite(serial) && serial > double(kMinDay - 1) && serial < double(kMaxDay + 1);
}

bool OleFieldsValid(int year, int month, int day, int hour, int minute, int second)
{
    return year >= 100 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
           day <= DaysInMonth(year, month) && hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 &&
           second >= 0 && second <= 59;
}

qint64 OleDayNumber(int year, int month, int day)
{
    return DaysFromCivil(year, month, day) - kEpoch;
}

double OleSerial(qint64 dayNumber, double timeOfDay)
{
    // For a negative day the time is subtracted, so the fraction still runs forward: day -2 with
    // 0.5 gives -2.5, noon on 28 December 1899.
    return dayNumber >= 0 ? double(dayNumber) + timeOfDay : double(dayNumber) - timeOfDay;
}

double OleSerial(int year, int month, int day, int hour, int minute, int second)
{
    return OleSerial(OleDayNumber(year, month, day),
                     double(hour * 3600 + minute * 60 + second) / double(kSecondsPerDay));
}

bool SplitOleSerial(double serial, OleDateParts* parts)
{
    if (!OleSerialInRange(serial))
        return false;
    OleDateParts& p = *parts;
    // The whole part is the day, the distance from it the time of day. A
    // time that rounds to a whole day moves the day on by one, away from day
    // 0 as the framework's rounding does (-1.9999999 is 28 December 1899).
    const double whole = std::trunc(serial);
    qint64 seconds = std::llround(std::fabs(serial - whole) * double(kSecondsPerDay));
    p.dayNumber = qint64(whole);
    if (seconds >= kSecondsPerDay) {
        p.dayNumber += serial >= 0 ? 1 : -1;
        seconds -= kSecondsPerDay;
    }
    p.secondOfDay = int(seconds);
    CivilFromDays(p.dayNumber + kEpoch, p.year, p.month, p.day);
    p.hour = p.secondOfDay / 3600;
    p.minute = (p.secondOfDay / 60) % 60;
    p.second = p.secondOfDay % 60;
    // 30 December 1899 was a Saturday.
    p.dayOfWeek = int(((p.dayNumber + 6) % 7 + 7) % 7);
    // The day of year comes from the same day count: 1 March 2000 gives 60 + 1 = 61 in that leap
    // year.
    p.dayOfYear = int(DaysFromCivil(p.year, p.month, p.day) - DaysFromCivil(p.year, 1, 1) + 1);
    return true;
}

const char* EnglishMonthName(int month)
{
    return month >= 1 && month <= 12 ? kMonthNames[size_t(month - 1)] : "";
}

const char* EnglishDayName(int dayOfWeek)
{
    return dayOfWeek >= 0 && dayOfWeek <= 6 ? kDayNames[size_t(dayOfWeek)] : "";
}

} // namespace dao
