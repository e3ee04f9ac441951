/*
 * Tests COleDateTime and COleDateTimeSpan: conversion between calendar fields and a serial day
 * count whose day 0 is 1899-12-30, rounding to whole seconds, range checks, strftime-style and
 * locale formatting, parsing under US and German locales, arithmetic across day 0, conversion to
 * and from Qt dates, and coercion from COleVariant. Each test builds values either from fields or
 * from a raw serial, then checks fields, m_dt or status. Format and ParseDateTime get an explicit
 * locale where they take one. A fixture pins the default QLocale to US English for the test that
 * passes none, and restores the previous default afterwards.
 */
#include "platform/values/oledatetime.h"
#include "platform/values/olevariant.h"

#include <QLocale>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

// Passed explicitly to Format and ParseDateTime so that expected strings such as "3/1/2024" and
// "01.03.2024" do not depend on the machine's locale.
const QLocale kUS(QLocale::English, QLocale::UnitedStates);
const QLocale kDE(QLocale::German, QLocale::Germany);

// Used by the variant coercion test, which passes no locale; there "3/1/2024" must read month
// first. The saved default is put back in TearDown so later tests see the locale they started
// with.
class OleDateTimeDefaultLocale : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // QLocale() copies the current default, so the copy has to be taken before setDefault
        // replaces it.
        m_saved = QLocale();
        QLocale::setDefault(kUS);
    }
    void TearDown() override { QLocale::setDefault(m_saved); }

private:
    QLocale m_saved;
};

// Gives a default-constructed COleDateTime with only its status changed; the tests get their null
// and invalid values this way.
COleDateTime withStatus(COleDateTime::DateTimeStatus status)
{
    COleDateTime d;
    d.SetStatus(status);
    return d;
}

// Fraction of a day for a time of day, e.g. 14:05:09 is 50709 / 86400 and 12:00:00 is exactly 0.5.
double secondsSerial(int h, int n, int s)
{
    return double(h * 3600 + n * 60 + s) / 86400.0;
}

// One instant with its expected serial, day of week (1 is Sunday, 7 is Saturday, so 1899-12-30 is
// 7) and day of year counted from 1.
struct FieldCase
{
    int y, mo, d, h, mi, s;
    double serial;
    int dayOfWeek;
    int dayOfYear;
};

// The integer part counts days from 1899-12-30, e.g. 1900-01-01 is 2, so 1900-03-01 is 2 + 31 + 28
// = 61. For negative serials the time is the fraction's absolute value: -1.75 is day -1
// (1899-12-29) plus 0.75 day, i.e. 18:00. The rows cover both ends of the range, 100-01-01 and
// 9999-12-31.
const FieldCase kFieldCases[] = {
    {1899, 12, 30, 0, 0, 0, 0.0, 7, 364},
    {1899, 12, 31, 0, 0, 0, 1.0, 1, 365},
    {1900, 1, 1, 0, 0, 0, 2.0, 2, 1},
    {1900, 3, 1, 0, 0, 0, 61.0, 5, 60}, // 1900 is no leap year
    {1970, 1, 1, 0, 0, 0, 25569.0, 5, 1},
    {2000, 2, 29, 0, 0, 0, 36585.0, 3, 60},
    {2024, 3, 1, 0, 0, 0, 45352.0, 6, 61},
    {2024, 3, 1, 12, 0, 0, 45352.5, 6, 61},
    {2024, 3, 1, 14, 5, 9, 45352.0 + secondsSerial(14, 5, 9), 6, 61},
    {2024, 12, 31, 23, 59, 59, 45657.0 + secondsSerial(23, 59, 59), 3, 366},
    {1899, 12, 30, 18, 0, 0, 0.75, 7, 364},
    // Before day 0 the fraction still runs forward through the day.
    {1899, 12, 29, 6, 0, 0, -1.25, 6, 363},
    {1899, 12, 29, 18, 0, 0, -1.75, 6, 363},
    {1800, 1, 1, 0, 0, 0, -36522.0, 4, 1},
    {1776, 7, 4, 12, 0, 0, -45103.5, 5, 186},
    {100, 1, 1, 0, 0, 0, -657434.0, 6, 1},
    {9999, 12, 31, 23, 59, 59, 2958465.0 + secondsSerial(23, 59, 59), 6, 365},
};

// Checks both directions per row. Fields to serial must match within 1e-9 day, about 86
// microseconds. The serial must read back to the same fields, day of week and day of year. A bad
// status ends the test, since the field checks after it would only add noise.
TEST(OleDateTime, FieldsAndSerialAgree)
{
    for (const FieldCase& c : kFieldCases) {
        // Labels every failure with the row's fields; without it the loop reports only the failing
        // line.
        SCOPED_TRACE(QStringLiteral("%1-%2-%3 %4:%5:%6")
                         .arg(c.y)
                         .arg(c.mo)
                         .arg(c.d)
                         .arg(c.h)
                         .arg(c.mi)
                         .arg(c.s)
                         .toStdString());
        const COleDateTime built(c.y, c.mo, c.d, c.h, c.mi, c.s);
        ASSERT_EQ(built.GetStatus(), COleDateTime::valid);
        EXPECT_NEAR(built.m_dt, c.serial, 1e-9);

        const COleDateTime read(c.serial);
        ASSERT_EQ(read.GetStatus(), COleDateTime::valid);
        EXPECT_EQ(read.GetYear(), c.y);
        EXPECT_EQ(read.GetMonth(), c.mo);
        EXPECT_EQ(read.GetDay(), c.d);
        EXPECT_EQ(read.GetHour(), c.h);
        EXPECT_EQ(read.GetMinute(), c.mi);
        EXPECT_EQ(read.GetSecond(), c.s);
        EXPECT_EQ(read.GetDayOfWeek(), c.dayOfWeek);
        EXPECT_EQ(read.GetDayOfYear(), c.dayOfYear);
    }
}

// Builds every second of five days, which include the range ends and both sides of day 0, and
// reads each back from its serial. Mismatches are counted rather than asserted one by one, so a
// broken day gives one failure instead of up to 86400.
TEST(OleDateTime, EverySecondOfADayReadsBackUnchanged)
{
    const int days[][3] = {{100, 1, 1}, {1899, 12, 29}, {1899, 12, 30}, {2024, 2, 29}, {9999, 12, 31}};
    for (const auto& day : days) {
        SCOPED_TRACE(day[0]);
        int mismatches = 0;
        for (int sec = 0; sec < 86400; ++sec) {
            // Splits a second of the day into fields, e.g. 3725 gives 1, 2 and 5.
            const int h = sec / 3600, mi = (sec / 60) % 60, s = sec % 60;
            const COleDateTime dt(day[0], day[1], day[2], h, mi, s);
            const COleDateTime back(dt.m_dt);
            if (back.GetYear() != day[0] || back.GetMonth() != day[1] || back.GetDay() != day[2] ||
                back.GetHour() != h || back.GetMinute() != mi || back.GetSecond() != s) {
                ++mismatches;
            }
        }
        EXPECT_EQ(mismatches, 0);
    }
}

// Reading fields rounds to the nearest second rather than truncating: 10.4 s gives 10 and 10.6 s
// gives 11. Rounding up at 0.4 s before midnight carries into the next date, 2024-03-02. The last
// serial is 0.4 s from -2.0, so it reads as 1899-12-28 00:00:00, the date of serial -2, rather
// than as late on 1899-12-29.
TEST(OleDateTime, FieldsRoundToTheNearestSecond)
{
    const double day = 45352.0; // 2024-03-01
    const double second = 1.0 / 86400.0;
    const struct
    {
        double serial;
        int y, mo, d, h, mi, s;
    } cases[] = {
        {day + 10 * second + 0.4 * second, 2024, 3, 1, 0, 0, 10},
        {day + 10 * second + 0.6 * second, 2024, 3, 1, 0, 0, 11},
        {day + 1.0 - 0.4 * second, 2024, 3, 2, 0, 0, 0},
        {day + 1.0 - 0.6 * second, 2024, 3, 1, 23, 59, 59},
        {-1.0 - (1.0 - 0.4 * second), 1899, 12, 28, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.serial);
        const COleDateTime dt(c.serial);
        EXPECT_EQ(dt.GetYear(), c.y);
        EXPECT_EQ(dt.GetMonth(), c.mo);
        EXPECT_EQ(dt.GetDay(), c.d);
        EXPECT_EQ(dt.GetHour(), c.h);
        EXPECT_EQ(dt.GetMinute(), c.mi);
        EXPECT_EQ(dt.GetSecond(), c.s);
    }
}

// Each row breaks one rule: February 29 of a non-leap year (2100 included), a year outside
// 100..9999, month 0 or 13, April 31, day 0, or hour 24, minute 60, second 60 or a negative hour.
// SetDateTime must return int(invalid), set the status, and make the getters return
// AFX_OLE_DATETIME_ERROR.
TEST(OleDateTime, OutOfRangeFieldsAndSerialsAreInvalid)
{
    const int bad[][6] = {
        {2023, 2, 29, 0, 0, 0}, {2100, 2, 29, 0, 0, 0}, {99, 12, 31, 0, 0, 0},  {10000, 1, 1, 0, 0, 0},
        {2024, 13, 1, 0, 0, 0}, {2024, 0, 1, 0, 0, 0},  {2024, 4, 31, 0, 0, 0}, {2024, 1, 0, 0, 0, 0},
        {2024, 1, 1, 24, 0, 0}, {2024, 1, 1, 0, 60, 0}, {2024, 1, 1, 0, 0, 60}, {2024, 1, 1, -1, 0, 0},
    };
    for (const auto& f : bad) {
        SCOPED_TRACE(QStringLiteral("%1-%2-%3 %4:%5:%6")
                         .arg(f[0])
                         .arg(f[1])
                         .arg(f[2])
                         .arg(f[3])
                         .arg(f[4])
                         .arg(f[5])
                         .toStdString());
        // Starts valid, so the test shows that a failed SetDateTime overwrites an existing good
        // value.
        COleDateTime dt(2024, 3, 1, 0, 0, 0);
        EXPECT_EQ(dt.SetDateTime(f[0], f[1], f[2], f[3], f[4], f[5]), int(COleDateTime::invalid));
        EXPECT_EQ(dt.GetStatus(), COleDateTime::invalid);
        EXPECT_EQ(dt.GetYear(), AFX_OLE_DATETIME_ERROR);
        EXPECT_EQ(dt.GetMonth(), AFX_OLE_DATETIME_ERROR);
        EXPECT_EQ(dt.GetDayOfWeek(), AFX_OLE_DATETIME_ERROR);
    }

    // These cover one day past each end of the range, a huge value, NaN and infinity. -657434.5
    // still passes because it is 100-01-01 at 12:00 under the negative-fraction rule.
    for (double serial : {2958466.0, -657435.0, 1e12, std::numeric_limits<double>::quiet_NaN(),
                          std::numeric_limits<double>::infinity()}) {
        SCOPED_TRACE(serial);
        EXPECT_EQ(COleDateTime(serial).GetStatus(), COleDateTime::invalid);
    }
    EXPECT_EQ(COleDateTime(-657434.5).GetStatus(), COleDateTime::valid);

    // SetDate leaves time 00:00, so 2024-02-29 is one day before 2024-03-01's 45352. SetTime then
    // replaces the whole value with a time on day 0, dropping the date: 06:00 is 0.25.
    COleDateTime dt;
    EXPECT_EQ(dt.SetDate(2024, 2, 29), int(COleDateTime::valid));
    EXPECT_EQ(dt.m_dt, 45351.0);
    EXPECT_EQ(dt.SetTime(6, 0, 0), int(COleDateTime::valid));
    EXPECT_DOUBLE_EQ(dt.m_dt, 0.25);

    // A null value answers the getters with the same error value as an invalid one.
    const COleDateTime nul = withStatus(COleDateTime::null);
    EXPECT_EQ(nul.GetYear(), AFX_OLE_DATETIME_ERROR);
    EXPECT_EQ(nul.GetDay(), AFX_OLE_DATETIME_ERROR);
}

TEST(OleDateTime, FormatCodes)
{
    const COleDateTime fri(2024, 3, 1, 14, 5, 9);
    const COleDateTime midnight(2024, 1, 7, 0, 0, 0); // a Sunday
    const COleDateTime noon(1905, 11, 20, 12, 30, 0);
    const struct
    {
        const COleDateTime* dt;
        const char* format;
        const char* text;
    } cases[] = {
        {&fri, "%m/%d/%y", "03/01/24"},
        {&fri, "%m %d %y", "03 01 24"},
        {&fri, "%Y%m%d", "20240301"},
        {&fri, "%A, %B %d, %Y", "Friday, March 01, 2024"},
        {&fri, "%b %d %Y", "Mar 01 2024"},
        {&fri, "%a %A", "Fri Friday"},
        {&fri, "%H:%M:%S", "14:05:09"},
        {&fri, "%I %p", "02 PM"},
        {&fri, "%#I:%M %p", "2:05 PM"},
        {&fri, "%#m/%#d/%Y", "3/1/2024"},
        {&fri, "%j %#j", "061 61"},
        {&fri, "%w %U %W", "5 08 09"},
        {&fri, "%m_%d_%Y_%H_%M_%S", "03_01_2024_14_05_09"},
        {&fri, "%x %X", "03/01/24 14:05:09"},
        {&fri, "%c", "03/01/24 14:05:09"},
        {&fri, "%#x", "Friday, March 1, 2024"},
        {&fri, "100%% %q", "100% %q"},
        {&fri, "no codes", "no codes"},
        {&fri, "end %", "end %"},
        {&midnight, "%I %p %w %U %W", "12 AM 0 01 01"},
        {&noon, "%I %p %y %#y", "12 PM 05 5"},
    };
    // Rows hold pointers, so the three dates above must outlive the table.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(c.dt->Format(QString::fromLatin1(c.format)), QString::fromLatin1(c.text));
    }
    // Serial 0 formats as 1899-12-30, and year 100 is padded to four digits. Null formats as an
    // empty QString, while invalid gives the fixed text "Invalid DateTime".
    EXPECT_EQ(COleDateTime(0.0).Format(QStringLiteral("%Y%m%d")), QStringLiteral("18991230"));
    EXPECT_EQ(COleDateTime(100, 1, 1, 0, 0, 0).Format(QStringLiteral("%Y")), QStringLiteral("0100"));
    EXPECT_EQ(withStatus(COleDateTime::null).Format(QStringLiteral("%m/%d/%y")), QString());
    EXPECT_EQ(withStatus(COleDateTime::invalid).Format(QStringLiteral("%m/%d/%y")),
              QStringLiteral("Invalid DateTime"));
}

// Format with flags shows only the parts that are there. A midnight time is left out, a value on
// day 0 shows only its time, and the VAR_ flags keep only one part. Serial 0.0 has neither part
// and shows as a time. US output uses unpadded month/day and a 12-hour clock; German output uses
// dd.MM.yyyy and a 24-hour clock.
TEST(OleDateTime, LocaleFormatShowsOnlyThePartsThatAreThere)
{
    const struct
    {
        COleDateTime dt;
        quint32 flags;
        const char* us;
        const char* de;
    } cases[] = {
        {COleDateTime(2024, 3, 1, 0, 0, 0), 0, "3/1/2024", "01.03.2024"},
        {COleDateTime(2024, 3, 1, 14, 5, 9), 0, "3/1/2024 2:05:09 PM", "01.03.2024 14:05:09"},
        {COleDateTime(2024, 3, 1, 14, 5, 9), VAR_DATEVALUEONLY, "3/1/2024", "01.03.2024"},
        {COleDateTime(2024, 3, 1, 14, 5, 9), VAR_TIMEVALUEONLY, "2:05:09 PM", "14:05:09"},
        {COleDateTime(0.5), 0, "12:00:00 PM", "12:00:00"},
        {COleDateTime(0.0), 0, "12:00:00 AM", "00:00:00"},
        {COleDateTime(1776, 7, 4, 0, 0, 0), 0, "7/4/1776", "04.07.1776"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.us);
        EXPECT_EQ(c.dt.Format(c.flags, kUS), QString::fromLatin1(c.us));
        EXPECT_EQ(c.dt.Format(c.flags, kDE), QString::fromLatin1(c.de));
    }
    EXPECT_EQ(withStatus(COleDateTime::null).Format(0, kUS), QString());
    EXPECT_EQ(withStatus(COleDateTime::invalid).Format(0, kUS), QStringLiteral("Invalid DateTime"));
}

// One text with whether parsing must succeed and, if so, the expected fields.
struct ParseCase
{
    const char* text;
    bool ok;
    int y, mo, d, h, mi, s;
};

void checkParse(const ParseCase& c, const QLocale& locale, quint32 flags = 0)
{
    SCOPED_TRACE(c.text);
    // Starts from a distinct valid value, so both success and failure must overwrite it; a failure
    // must leave status invalid and m_dt 0.0.
    COleDateTime dt(2020, 5, 5, 5, 5, 5);
    EXPECT_EQ(dt.ParseDateTime(QString::fromUtf8(c.text), flags, locale), c.ok);
    if (!c.ok) {
        EXPECT_EQ(dt.GetStatus(), COleDateTime::invalid);
        EXPECT_EQ(dt.m_dt, 0.0);
        return;
    }
    ASSERT_EQ(dt.GetStatus(), COleDateTime::valid);
    EXPECT_EQ(dt.GetYear(), c.y);
    EXPECT_EQ(dt.GetMonth(), c.mo);
    EXPECT_EQ(dt.GetDay(), c.d);
    EXPECT_EQ(dt.GetHour(), c.h);
    EXPECT_EQ(dt.GetMinute(), c.mi);
    EXPECT_EQ(dt.GetSecond(), c.s);
}

// Two-digit years of 29 or less land in the 2000s and 30 or more in the 1900s. A month with a year
// but no day gives day 1, and a bare time gives 1899-12-30. 12 AM is hour 0 and 12 PM is hour 12,
// while 0 AM and 13 PM are rejected. Surrounding blanks are allowed, but trailing text, a fourth
// number or a second month name fails the whole parse.
TEST(OleDateTime, ParseDateTimeAcceptsUsDatesIsoDatesAndMonthNames)
{
    const ParseCase cases[] = {
        {"3/1/2024", true, 2024, 3, 1, 0, 0, 0},
        {"03/01/24", true, 2024, 3, 1, 0, 0, 0},
        {"3-1-2024", true, 2024, 3, 1, 0, 0, 0},
        {"3/1/99", true, 1999, 3, 1, 0, 0, 0},
        {"3/1/29", true, 2029, 3, 1, 0, 0, 0},
        {"3/1/30", true, 1930, 3, 1, 0, 0, 0},
        {"12/30/1899", true, 1899, 12, 30, 0, 0, 0},
        {"7/4/1776", true, 1776, 7, 4, 0, 0, 0},
        {"1/1/100", true, 100, 1, 1, 0, 0, 0},
        {"2024-03-01", true, 2024, 3, 1, 0, 0, 0},
        {"2024/3/1", true, 2024, 3, 1, 0, 0, 0},
        {"2024-03-01 14:05:09", true, 2024, 3, 1, 14, 5, 9},
        {"2024-03-01T14:05", true, 2024, 3, 1, 14, 5, 0},
        {"3/1/2024 2:05 PM", true, 2024, 3, 1, 14, 5, 0},
        {"3/1/2024 2:05:09 pm", true, 2024, 3, 1, 14, 5, 9},
        {"3/1/2024 12:00 AM", true, 2024, 3, 1, 0, 0, 0},
        {"3/1/2024 12:30 PM", true, 2024, 3, 1, 12, 30, 0},
        {"3/1/2024 7 AM", true, 2024, 3, 1, 7, 0, 0},
        {"14:05 3/1/2024", true, 2024, 3, 1, 14, 5, 0},
        {"March, 2024", true, 2024, 3, 1, 0, 0, 0},
        {"December, 1999", true, 1999, 12, 1, 0, 0, 0},
        {"March 1, 2024", true, 2024, 3, 1, 0, 0, 0},
        {"1 Mar 2024", true, 2024, 3, 1, 0, 0, 0},
        {"Mar 01 2024", true, 2024, 3, 1, 0, 0, 0},
        {"mar. 1, 2024", true, 2024, 3, 1, 0, 0, 0},
        {"Friday, March 01, 2024", true, 2024, 3, 1, 0, 0, 0},
        {"3/2024", true, 2024, 3, 1, 0, 0, 0},
        {"14:30", true, 1899, 12, 30, 14, 30, 0},
        {"  3/1/2024  ", true, 2024, 3, 1, 0, 0, 0},
        // Not dates.
        {"", false, 0, 0, 0, 0, 0, 0},
        {"   ", false, 0, 0, 0, 0, 0, 0},
        {"abc", false, 0, 0, 0, 0, 0, 0},
        {"2/30/2024", false, 0, 0, 0, 0, 0, 0},
        {"2/29/2023", false, 0, 0, 0, 0, 0, 0},
        {"13/1/2024", false, 0, 0, 0, 0, 0, 0},
        {"3/1/2024 25:00", false, 0, 0, 0, 0, 0, 0},
        {"3/1/2024 13:00 PM", false, 0, 0, 0, 0, 0, 0},
        {"3/1/2024 0:00 AM", false, 0, 0, 0, 0, 0, 0},
        {"3/1/2024 10:60", false, 0, 0, 0, 0, 0, 0},
        {"1/1/10000", false, 0, 0, 0, 0, 0, 0},
        {"1/1/99999", false, 0, 0, 0, 0, 0, 0},
        {"12/31/99 junk", false, 0, 0, 0, 0, 0, 0},
        {"March", false, 0, 0, 0, 0, 0, 0},
        {"March April 2024", false, 0, 0, 0, 0, 0, 0},
        {"1/2/3/4", false, 0, 0, 0, 0, 0, 0},
        {"3/1/2024!", false, 0, 0, 0, 0, 0, 0},
    };
    for (const ParseCase& c : cases)
        checkParse(c, kUS);
}

// German order is day.month.year, so "13.1.2024" is January 13. "1.13.2024" fails rather than
// being swapped. ISO dates and German month names such as "März" are still accepted.
TEST(OleDateTime, ParseDateTimeFollowsTheLocaleDayMonthOrder)
{
    const ParseCase cases[] = {
        {"1.3.2024", true, 2024, 3, 1, 0, 0, 0},   {"01.03.24 14:05", true, 2024, 3, 1, 14, 5, 0},
        {"2024-03-01", true, 2024, 3, 1, 0, 0, 0}, {"1. März 2024", true, 2024, 3, 1, 0, 0, 0},
        {"13.1.2024", true, 2024, 1, 13, 0, 0, 0}, {"1.13.2024", false, 0, 0, 0, 0, 0, 0},
    };
    for (const ParseCase& c : cases)
        checkParse(c, kDE);
}

TEST(OleDateTime, ParseDateTimeFlagsDropOnePart)
{
    // The whole text is parsed, then one part is dropped. With VAR_DATEVALUEONLY the time becomes
    // 00:00, and with VAR_TIMEVALUEONLY the time moves onto day 0.
    checkParse({"3/1/2024 14:05", true, 2024, 3, 1, 0, 0, 0}, kUS, VAR_DATEVALUEONLY);
    checkParse({"3/1/2024 14:05", true, 1899, 12, 30, 14, 5, 0}, kUS, VAR_TIMEVALUEONLY);
}

// Format(0, locale) output must parse back to the same serial in both locales, including a
// time-only value and a date before day 0.
TEST(OleDateTime, WhatFormatWritesParseDateTimeReadsBack)
{
    const COleDateTime values[] = {COleDateTime(2024, 3, 1, 0, 0, 0), COleDateTime(2024, 3, 1, 14, 5, 9),
                                   COleDateTime(1999, 12, 31, 23, 59, 59), COleDateTime(1776, 7, 4, 6, 0, 0),
                                   COleDateTime(0.75)};
    for (const QLocale& locale : {kUS, kDE}) {
        for (const COleDateTime& v : values) {
            const QString text = v.Format(0, locale);
            SCOPED_TRACE(text.toStdString());
            COleDateTime back;
            ASSERT_TRUE(back.ParseDateTime(text, 0, locale));
            EXPECT_NEAR(back.m_dt, v.m_dt, 1e-9);
        }
    }
    // The month folders' names.
    COleDateTime month;
    // "%B, %Y" of 2024-03-17 gives "March, 2024", which parses back to March 1, so the day does
    // not survive.
    ASSERT_TRUE(
        month.ParseDateTime(COleDateTime(2024, 3, 17, 0, 0, 0).Format(QStringLiteral("%B, %Y")), 0, kUS));
    EXPECT_EQ(month, COleDateTime(2024, 3, 1, 0, 0, 0));
}

// Spans add and subtract across month ends; February 2024 has 29 days, so March 1 minus February 1
// is 29.
TEST(OleDateTime, ArithmeticRunsOnTheLinearTimeLine)
{
    const COleDateTime mar1(2024, 3, 1, 0, 0, 0);
    EXPECT_EQ(mar1 + COleDateTimeSpan(1, 0, 0, 0), COleDateTime(2024, 3, 2, 0, 0, 0));
    EXPECT_EQ(mar1 - COleDateTimeSpan(1, 0, 0, 0), COleDateTime(2024, 2, 29, 0, 0, 0));
    EXPECT_DOUBLE_EQ((mar1 - COleDateTime(2024, 2, 1, 0, 0, 0)).GetTotalDays(), 29.0);

    // Across day 0 a serial is not a plain number line.
    const COleDateTime early(1899, 12, 29, 6, 0, 0); // -1.25
    const COleDateTime late(1899, 12, 29, 18, 0, 0); // -1.75
    // -1.25 (06:00) compares less than -1.75 (18:00) although it is numerically greater, so
    // comparison and difference go by time, not by the raw double.
    EXPECT_LT(early, late);
    EXPECT_GT(late, early);
    EXPECT_LE(early, early);
    EXPECT_DOUBLE_EQ((late - early).GetTotalHours(), 12.0);
    EXPECT_DOUBLE_EQ((COleDateTime(1899, 12, 30, 6, 0, 0) - early).GetTotalDays(), 1.0);
    // One day after 1899-12-29 06:00 is 1899-12-30 06:00, serial 0.25.
    const COleDateTime plusDay = early + COleDateTimeSpan(1, 0, 0, 0);
    EXPECT_DOUBLE_EQ(plusDay.m_dt, 0.25);
    // 0.25 minus 12 hours is 1899-12-29 18:00, i.e. -1.75, whereas plain subtraction of 0.5 would
    // give -0.25.
    const COleDateTime back = COleDateTime(0.25) - COleDateTimeSpan(0, 12, 0, 0);
    EXPECT_DOUBLE_EQ(back.m_dt, -1.75);
    EXPECT_EQ(back.GetHour(), 18);
    EXPECT_DOUBLE_EQ((COleDateTime(0.25) - COleDateTimeSpan(1, 0, 0, 0)).m_dt, -1.25);

    // += and -= behave like + and -: 36 hours from midnight is noon the next day, and one second
    // less is 11:59:59.
    COleDateTime moving = mar1;
    moving += COleDateTimeSpan(0, 36, 0, 0);
    EXPECT_EQ(moving, COleDateTime(2024, 3, 2, 12, 0, 0));
    moving -= COleDateTimeSpan(0, 0, 0, 1);
    EXPECT_EQ(moving.GetSecond(), 59);

    // A result past 9999-12-31 is invalid, and null stays null under arithmetic. A difference
    // involving an invalid date gives an invalid span, and one involving a null date gives a null
    // span.
    EXPECT_EQ((COleDateTime(9999, 12, 31, 0, 0, 0) + COleDateTimeSpan(1, 0, 0, 0)).GetStatus(),
              COleDateTime::invalid);
    EXPECT_EQ((withStatus(COleDateTime::null) + COleDateTimeSpan(1, 0, 0, 0)).GetStatus(),
              COleDateTime::null);
    EXPECT_EQ((withStatus(COleDateTime::invalid) - mar1).GetStatus(), COleDateTimeSpan::invalid);
    EXPECT_EQ((mar1 - withStatus(COleDateTime::null)).GetStatus(), COleDateTimeSpan::null);
}

// Every part of a span carries the sign of the whole, so negating 1d 2h 3m 4s gives -1, -2, -3,
// -4. In seconds this span is 86400 + 7200 + 180 + 4 = 93784. Adding a null span gives null.
TEST(OleDateTime, SpanPartsCarryTheSign)
{
    const COleDateTimeSpan span(1, 2, 3, 4);
    EXPECT_EQ(span.GetDays(), 1);
    EXPECT_EQ(span.GetHours(), 2);
    EXPECT_EQ(span.GetMinutes(), 3);
    EXPECT_EQ(span.GetSeconds(), 4);
    EXPECT_NEAR(span.GetTotalSeconds(), 93784.0, 1e-6);

    const COleDateTimeSpan neg = -span;
    EXPECT_EQ(neg.GetDays(), -1);
    EXPECT_EQ(neg.GetHours(), -2);
    EXPECT_EQ(neg.GetMinutes(), -3);
    EXPECT_EQ(neg.GetSeconds(), -4);

    EXPECT_EQ((span + neg).GetTotalDays(), 0.0);
    COleDateTimeSpan nul;
    nul.SetStatus(COleDateTimeSpan::null);
    EXPECT_EQ((span + nul).GetStatus(), COleDateTimeSpan::null);
    EXPECT_LT(neg, span);
}

TEST(OleDateTime, QtDatesConvertBothWays)
{
    // Milliseconds are dropped, not rounded: 14:05:09.999 becomes 14:05:09.
    const COleDateTime dt(QDateTime(QDate(2024, 3, 1), QTime(14, 5, 9, 999)));
    ASSERT_EQ(dt.GetStatus(), COleDateTime::valid);
    EXPECT_EQ(dt, COleDateTime(2024, 3, 1, 14, 5, 9));
    EXPECT_EQ(dt.toQDateTime(), QDateTime(QDate(2024, 3, 1), QTime(14, 5, 9)));
    EXPECT_EQ(dt.toQDate(), QDate(2024, 3, 1));
    // A QDate converts at midnight, so 1776-07-04 is exactly -45103.0.
    EXPECT_EQ(COleDateTime(QDate(1776, 7, 4)).m_dt, -45103.0);

    // Invalid Qt values become null, while a real date before year 100 becomes invalid. Null and
    // invalid convert back to invalid Qt values.
    EXPECT_EQ(COleDateTime(QDateTime()).GetStatus(), COleDateTime::null);
    EXPECT_EQ(COleDateTime(QDate()).GetStatus(), COleDateTime::null);
    EXPECT_EQ(COleDateTime(QDate(50, 1, 1)).GetStatus(), COleDateTime::invalid);
    EXPECT_FALSE(withStatus(COleDateTime::null).toQDateTime().isValid());
    EXPECT_FALSE(withStatus(COleDateTime::invalid).toQDate().isValid());
}

// The result must lie between two wall-clock readings. The lower bound has its milliseconds
// removed, so a result cut to the whole second still passes.
TEST(OleDateTime, CurrentTimeIsNowToTheSecond)
{
    const QDateTime before = QDateTime::currentDateTime();
    const COleDateTime now = COleDateTime::GetCurrentTime();
    const QDateTime after = QDateTime::currentDateTime();
    ASSERT_EQ(now.GetStatus(), COleDateTime::valid);
    const QDateTime seen = now.toQDateTime();
    const QDateTime floorBefore = before.addMSecs(-before.time().msec());
    EXPECT_GE(seen, floorBefore);
    EXPECT_LE(seen, after);
}

// Coercion takes VT_NULL to null status, a date as is and an i4 as a day count. Text is parsed,
// here under the US default set by the fixture. Text that is no date and out-of-range numbers
// become invalid; the null and invalid cases must also leave m_dt 0.0.
TEST_F(OleDateTimeDefaultLocale, AVariantCoercesToADate)
{
    COleVariant nullVar;
    nullVar.SetNull();
    const struct
    {
        const char* what;
        COleVariant var;
        COleDateTime::DateTimeStatus status;
        double serial;
    } cases[] = {
        {"null", nullVar, COleDateTime::null, 0.0},
        {"date", COleVariant(COleDateTime(45352.5)), COleDateTime::valid, 45352.5},
        {"text", COleVariant(QStringLiteral("3/1/2024")), COleDateTime::valid, 45352.0},
        {"bad text", COleVariant(QStringLiteral("soon")), COleDateTime::invalid, 0.0},
        {"i4", COleVariant(qint32(45352)), COleDateTime::valid, 45352.0},
        {"r8 out of range", COleVariant(1e10), COleDateTime::invalid, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const COleDateTime dt(c.var);
        EXPECT_EQ(dt.GetStatus(), c.status);
        EXPECT_EQ(dt.m_dt, c.serial);
    }
}

} // namespace
