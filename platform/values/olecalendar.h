// The calendar of OLE dates, shared by COleDateTime and the Jet date
// functions. A serial counts days from 30 December 1899 and its fraction is
// the time of day; before day 0 the whole part counts back while the
// fraction still runs forward through that day, so -1.25 is 29 December
// 1899 06:00. Valid serials lie between 1 January 100 and 31 December 9999.
#pragma once

#include <QtGlobal>

namespace dao {

constexpr qint64 kSecondsPerDay = 86400;

// A serial taken apart, rounded to the second.
struct OleDateParts
{
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    int dayOfWeek = 0; // 0 = Sunday
    int dayOfYear = 0; // 1 = 1 January
    qint64 dayNumber = 0;
    int secondOfDay = 0;
};

bool OleSerialInRange(double serial);
// Years 100 to 9999, real days of the month, hours 0-23, minutes and
// seconds 0-59.
bool OleFieldsValid(int year, int month, int day, int hour, int minute, int second);
// The day number (days since 30 December 1899) of a date of the proleptic
// Gregorian calendar.
qint64 OleDayNumber(int year, int month, int day);
// The serial of a day number and a time of day (a fraction below 1).
double OleSerial(qint64 dayNumber, double timeOfDay);
double OleSerial(int year, int month, int day, int hour, int minute, int second);
// False for a serial out of range or not a number.
bool SplitOleSerial(double serial, OleDateParts* parts);

// English names: month 1-12, day of the week 0 (Sunday) to 6.
const char* EnglishMonthName(int month);
const char* EnglishDayName(int dayOfWeek);

} // namespace dao
