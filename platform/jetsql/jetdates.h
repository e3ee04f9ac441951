// Date helpers shared by the Jet translator and the Jet functions: the OLE
// date serial (days since 1899-12-30, time as the fraction) and the date
// texts that Jet reads in #...# literals and in CDate/DateValue.
#pragma once

#include <QDate>
#include <QString>
#include <QTime>

namespace jet {

// OLE serial of a date and time. Dates before 1899-12-30 keep the time as a
// positive fraction below the (negative) day number, as OLE dates do.
double toOleDate(const QDate& date, const QTime& time = QTime(0, 0));

// Splits a serial into date and time (time to the nearest second). False for
// a serial outside the years 100..9999 or not a number.
bool fromOleDate(double serial, QDate* date, QTime* time);

// Reads a date and/or time text the way Jet reads a #...# literal or
// CDate("..."): m/d/yyyy (d/m/yyyy when the first number cannot be a month),
// m/d/yy (00-29 -> 2000s), yyyy-m-d, "March 1, 2024", "1 Mar 2024",
// "March, 2024" (first of the month), with an optional time h:nn[:ss]
// [AM|PM] or h AM. A time alone gives a serial below 1. Texts that name no
// full date (no year) are refused, so that results do not depend on today.
// defaultYear: the year of a date written without one (the functions take
// the current year); 0, such a text is no date (a #literal# needs its year).
bool parseDateText(const QString& text, double* serial, int defaultYear = 0);

// The #m/d/yyyy# (or #m/d/yyyy h:nn:ss#, 24-hour clock) literal of a serial.
QString formatDateLiteral(double serial);

// Weeks as DatePart, DateDiff and Format count them. firstDay: 1 Sunday ..
// 7 Saturday. firstWeek: 1 (or 0) the week of January 1, 2 the first week
// with four days of the year, 3 the first full week.
int weekday(const QDate& d, int firstDay); // 1 for firstDay .. 7
QDate weekStart(const QDate& d, int firstDay);
int weekOfYear(const QDate& d, int firstDay, int firstWeek);

// English month and day names used by Format and by the date reader.
QString monthName(int month, bool shortName);
QString dayName(int dayOfWeek, bool shortName); // 1 = Monday .. 7 = Sunday

} // namespace jet
