// COleDateTime and COleDateTimeSpan: a point in time as an OLE date serial
// (days since 30 December 1899, the fraction being the time of day) with a
// status, and a span of days. Fields are read rounded to the second.
//
// Serials before day 0 keep OLE's shape: the whole part counts days back and
// the fraction still runs forward through that day, so -1.25 is
// 29 December 1899 06:00. Arithmetic and comparisons use the linear time.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QMetaType>
#include <QString>
#include <QtGlobal>

using DATE = double;

// Parse and format flags.
constexpr quint32 VAR_TIMEVALUEONLY = 0x00000001;
constexpr quint32 VAR_DATEVALUEONLY = 0x00000002;
constexpr quint32 LOCALE_NOUSEROVERRIDE = 0x80000000;

// What the field readers answer for a date that is not valid.
constexpr int AFX_OLE_DATETIME_ERROR = -1;

class COleVariant;
class COleDateTimeSpan;

class COleDateTime
{
public:
    enum DateTimeStatus { valid = 0, invalid = 1, null = 2 };

    // Serial 0 (30 December 1899 00:00), valid.
    COleDateTime() = default;
    // A serial as it is; outside 1 Jan 100 .. 31 Dec 9999 it is invalid.
    COleDateTime(DATE dtSrc);
    // Invalid fields give an invalid value.
    COleDateTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec);
    // A null QDateTime/QDate gives null, another unusable one invalid.
    // Milliseconds are dropped.
    explicit COleDateTime(const QDateTime& dt);
    explicit COleDateTime(const QDate& d);
    // The variant coerced to a date; VT_NULL gives null, a failed coercion
    // invalid.
    explicit COleDateTime(const COleVariant& varSrc);

    DATE m_dt = 0.0;
    DateTimeStatus m_status = valid;

    static COleDateTime GetCurrentTime();

    DateTimeStatus GetStatus() const { return m_status; }
    void SetStatus(DateTimeStatus status) { m_status = status; }

    // Each returns the status after the call: 0 valid, 1 invalid. Years run
    // 100 to 9999; hours 0-23, minutes and seconds 0-59.
    int SetDateTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec);
    int SetDate(int nYear, int nMonth, int nDay);
    int SetTime(int nHour, int nMin, int nSec);

    // AFX_OLE_DATETIME_ERROR unless the value is valid.
    int GetYear() const;
    int GetMonth() const;     // 1-12
    int GetDay() const;       // 1-31
    int GetHour() const;      // 0-23
    int GetMinute() const;    // 0-59
    int GetSecond() const;    // 0-59
    int GetDayOfWeek() const; // 1 = Sunday .. 7 = Saturday
    int GetDayOfYear() const; // 1 = 1 January

    // Null and invalid values give QDateTime()/QDate().
    QDateTime toQDateTime() const;
    QDate toQDate() const;

    COleDateTime& operator=(DATE dtSrc);
    COleDateTime& operator=(const QDateTime& dt);
    COleDateTime& operator=(const COleVariant& varSrc);

    // Equal when status and serial are equal; the order is by time.
    bool operator==(const COleDateTime& date) const;
    bool operator!=(const COleDateTime& date) const { return !(*this == date); }
    bool operator<(const COleDateTime& date) const;
    bool operator>(const COleDateTime& date) const;
    bool operator<=(const COleDateTime& date) const;
    bool operator>=(const COleDateTime& date) const;

    // Null wins over invalid; leaving the valid range gives invalid.
    COleDateTime operator+(const COleDateTimeSpan& dateSpan) const;
    COleDateTime operator-(const COleDateTimeSpan& dateSpan) const;
    COleDateTime& operator+=(const COleDateTimeSpan& dateSpan);
    COleDateTime& operator-=(const COleDateTimeSpan& dateSpan);
    COleDateTimeSpan operator-(const COleDateTime& date) const;

    // strftime-style codes with English names: %a %A %b %B %c %d %H %I %j
    // %m %M %p %S %U %w %W %x %X %y %Y %%; a '#' after the '%' drops
    // leading zeros (%#m, %#d ...) and makes %c/%x long. Null gives an empty
    // text, invalid "Invalid DateTime".
    QString Format(const QString& format) const;
    // The locale's own form: the short date with a four-digit year, then the
    // time with seconds when the time is not midnight; only the time when
    // the day is 0 and there is a time. VAR_DATEVALUEONLY and
    // VAR_TIMEVALUEONLY keep one part. The C locale reads as US English.
    QString Format(quint32 dwFlags = 0, const QLocale& locale = QLocale()) const;

    // Reads a date and/or time as a user writes it in the locale's order
    // (m/d/yyyy for US English, d/m/yyyy or yyyy/m/d where the locale says
    // so), ISO yyyy-mm-dd with an optional 'T' or blank before the time,
    // month names ("March 1, 2024", "1 Mar 2024", "March, 2024" = the 1st),
    // two-digit years (00-29 are 20xx, 30-99 are 19xx), and times h:mm,
    // h:mm:ss with optional AM/PM. A time alone is on day 0. The flags
    // drop the time (VAR_DATEVALUEONLY) or the date (VAR_TIMEVALUEONLY).
    // Bad text: false, serial 0 and status invalid.
    bool ParseDateTime(const QString& text, quint32 dwFlags = 0, const QLocale& locale = QLocale());

    // Linear days (no OLE back-counting) <-> serial, for arithmetic.
    static double SerialToLinear(DATE dt);
    static DATE LinearToSerial(double linear);
};

class COleDateTimeSpan
{
public:
    enum DateTimeSpanStatus { valid = 0, invalid = 1, null = 2 };

    COleDateTimeSpan() = default;
    COleDateTimeSpan(double dblSpanSrc) : m_span(dblSpanSrc) {}
    COleDateTimeSpan(qint32 lDays, int nHours, int nMins, int nSecs)
    {
        SetDateTimeSpan(lDays, nHours, nMins, nSecs);
    }

    double m_span = 0.0; // days
    DateTimeSpanStatus m_status = valid;

    DateTimeSpanStatus GetStatus() const { return m_status; }
    void SetStatus(DateTimeSpanStatus status) { m_status = status; }
    void SetDateTimeSpan(qint32 lDays, int nHours, int nMins, int nSecs);

    // Totals as fractions; the parts are whole numbers of the rounded span
    // and carry its sign.
    double GetTotalDays() const { return m_span; }
    double GetTotalHours() const { return m_span * 24.0; }
    double GetTotalSeconds() const { return m_span * 24.0 * 60.0 * 60.0; }
    qint32 GetDays() const;
    int GetHours() const;
    int GetMinutes() const;
    int GetSeconds() const;

    bool operator==(const COleDateTimeSpan& s) const;
    bool operator!=(const COleDateTimeSpan& s) const { return !(*this == s); }
    bool operator<(const COleDateTimeSpan& s) const { return m_span < s.m_span; }
    bool operator>(const COleDateTimeSpan& s) const { return m_span > s.m_span; }
    bool operator<=(const COleDateTimeSpan& s) const { return m_span <= s.m_span; }
    bool operator>=(const COleDateTimeSpan& s) const { return m_span >= s.m_span; }

    COleDateTimeSpan operator+(const COleDateTimeSpan& s) const;
    COleDateTimeSpan operator-(const COleDateTimeSpan& s) const;
    COleDateTimeSpan operator-() const;
    COleDateTimeSpan& operator+=(const COleDateTimeSpan& s);
    COleDateTimeSpan& operator-=(const COleDateTimeSpan& s);
};

Q_DECLARE_METATYPE(COleDateTime)
