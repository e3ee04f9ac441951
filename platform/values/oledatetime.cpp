/*
 * Implements COleDateTime, a date-time held as a double serial day count plus a valid, invalid or
 * null status, and COleDateTimeSpan, a difference in days. Constructors and assignments funnel
 * into operator=(DATE) or SetDateTime, which set the serial and status together. Getters and
 * formatters split the serial into fields through dao::SplitOleSerial and give an error marker or
 * empty text unless the value is valid. Ordering and arithmetic go through SerialToLinear and
 * LinearToSerial, because negative serials are not ordered like plain doubles. ParseDateTime cuts
 * a time out of free text, then reads the rest as numbers and month or day words and picks year,
 * month and day by their count and the locale's order.
 */
#include "platform/values/oledatetime.h"

#include "platform/values/olecalendar.h"
#include "platform/values/olevariant.h"

#include <QRegularExpression>
#include <QTime>
#include <array>
#include <cmath>
#include <optional>

namespace {

using dao::kSecondsPerDay;
using dao::OleDateParts;

// Splits a serial into calendar and clock fields; each getter and formatter calls it afresh, so
// reading several fields repeats the split.
OleDateParts fieldsOf(double dt)
{
    OleDateParts f;
    dao::SplitOleSerial(dt, &f);
    return f;
}

// Treats the C locale as US English for names, patterns and date order; any other locale is used
// as given.
QLocale effectiveLocale(const QLocale& locale)
{
    if (locale.language() == QLocale::C)
        return QLocale(QLocale::English, QLocale::UnitedStates);
    return locale;
}

} // namespace

// --- COleDateTime ----------------------------------------------------------

COleDateTime::COleDateTime(DATE dtSrc)
{
    *this = dtSrc;
}

// Fields go through SetDateTime, so out-of-range fields give invalid with serial 0.
COleDateTime::COleDateTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec)
{
    SetDateTime(nYear, nMonth, nDay, nHour, nMin, nSec);
}

COleDateTime::COleDateTime(const QDateTime& dt)
{
    *this = dt;
}

// A null QDate gives null and a non-null but impossible one gives invalid; otherwise the date
// lands at midnight.
COleDateTime::COleDateTime(const QDate& d)
{
    if (d.isNull()) {
        m_status = null;
        return;
    }
    if (!d.isValid()) {
        m_status = invalid;
        return;
    }
    SetDate(d.year(), d.month(), d.day());
}

COleDateTime::COleDateTime(const COleVariant& varSrc)
{
    *this = varSrc;
}

// Local wall-clock time, cut to whole seconds by operator=(QDateTime).
COleDateTime COleDateTime::GetCurrentTime()
{
    return COleDateTime(QDateTime::currentDateTime());
}

// The serial is stored even when out of range; only the status records that dao::OleSerialInRange
// rejected it.
COleDateTime& COleDateTime::operator=(DATE dtSrc)
{
    m_dt = dtSrc;
    m_status = dao::OleSerialInRange(dtSrc) ? valid : invalid;
    return *this;
}

// Only whole seconds are carried over: milliseconds are dropped and the fields are taken as they
// read, with no time-zone conversion.
COleDateTime& COleDateTime::operator=(const QDateTime& dt)
{
    if (dt.isNull()) {
        m_dt = 0;
        m_status = null;
        return *this;
    }
    if (!dt.isValid()) {
        m_dt = 0;
        m_status = invalid;
        return *this;
    }
    const QDate d = dt.date();
    const QTime t = dt.time();
    SetDateTime(d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second());
    return *this;
}

// Any variant but VT_NULL is coerced to VT_DATE and then assigned as a DATE, so the range check of
// operator=(DATE) still applies.
COleDateTime& COleDateTime::operator=(const COleVariant& varSrc)
{
    if (varSrc.vt == VT_NULL) {
        m_dt = 0;
        m_status = null;
        return *this;
    }
    COleVariant converted;
    if (converted.ChangeType(VT_DATE, &varSrc))
        return *this = converted.date;
    m_dt = 0;
    m_status = invalid;
    return *this;
}

// Returns the new status as an int; rejected fields reset the serial to 0 rather than keep the
// previous one.
int COleDateTime::SetDateTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec)
{
    if (!dao::OleFieldsValid(nYear, nMonth, nDay, nHour, nMin, nSec)) {
        m_dt = 0;
        m_status = invalid;
        return m_status;
    }
    m_dt = dao::OleSerial(nYear, nMonth, nDay, nHour, nMin, nSec);
    m_status = valid;
    return m_status;
}

int COleDateTime::SetDate(int nYear, int nMonth, int nDay)
{
    return SetDateTime(nYear, nMonth, nDay, 0, 0, 0);
}

int COleDateTime::SetTime(int nHour, int nMin, int nSec)
{
    // A time alone lies on day 0, 30 December 1899.
    return SetDateTime(1899, 12, 30, nHour, nMin, nSec);
}

// Each getter returns AFX_OLE_DATETIME_ERROR unless the status is valid, so null and invalid
// values are never split.
int COleDateTime::GetYear() const
{
    return m_status == valid ? fieldsOf(m_dt).year : AFX_OLE_DATETIME_ERROR;
}

int COleDateTime::GetMonth() const
{
    return m_status == valid ? fieldsOf(m_dt).month : AFX_OLE_DATETIME_ERROR;
}

int COleDateTime::GetDay() const
{
    return m_status == valid ? fieldsOf(m_dt).day : AFX_OLE_DATETIME_ERROR;
}

int COleDateTime::GetHour() const
{
    return m_status == valid ? fieldsOf(m_dt).hour : AFX_OLE_DATETIME_ERROR;
}

int COleDateTime::GetMinute() const
{
    return m_status == valid ? fieldsOf(m_dt).minute : AFX_OLE_DATETIME_ERROR;
}

int COleDateTime::GetSecond() const
{
    return m_status == valid ? fieldsOf(m_dt).second : AFX_OLE_DATETIME_ERROR;
}

// One-based: the dayOfWeek field that Format passes to dao::EnglishDayName starts at 0, so 0
// becomes 1.
int COleDateTime::GetDayOfWeek() const
{
    return m_status == valid ? fieldsOf(m_dt).dayOfWeek + 1 : AFX_OLE_DATETIME_ERROR;
}

int COleDateTime::GetDayOfYear() const
{
    return m_status == valid ? fieldsOf(m_dt).dayOfYear : AFX_OLE_DATETIME_ERROR;
}

// Null or invalid gives a null QDateTime; otherwise the fields build one in Qt's default local
// time.
QDateTime COleDateTime::toQDateTime() const
{
    if (m_status != valid)
        return QDateTime();
    const OleDateParts f = fieldsOf(m_dt);
    return QDateTime(QDate(f.year, f.month, f.day), QTime(f.hour, f.minute, f.second));
}

QDate COleDateTime::toQDate() const
{
    if (m_status != valid)
        return QDate();
    const OleDateParts f = fieldsOf(m_dt);
    return QDate(f.year, f.month, f.day);
}

// Negative serials count whole days back from day 0 but their fraction still runs forward, so
// -1.25 is day -1 at 06:00. This folds them onto one increasing line: ceil(-1.25) = -1, and -1 +
// (-1 - -1.25) = -0.75. Non-negative serials are already linear.
double COleDateTime::SerialToLinear(DATE dt)
{
    if (dt >= 0)
        return dt;
    const double whole = std::ceil(dt);
    return whole + (whole - dt);
}

// Inverse of SerialToLinear: -0.75 has floor -1 and fraction 0.25, giving -1 - 0.25 = -1.25 again.
DATE COleDateTime::LinearToSerial(double linear)
{
    if (linear >= 0)
        return linear;
    const double whole = std::floor(linear);
    const double fraction = linear - whole;
    // A whole day before day 0 stays as it is; otherwise the fraction runs
    // forward from the (negative) day number.
    if (fraction == 0)
        return whole;
    return whole - fraction;
}

// Equal only with the same status and exactly equal serials.
bool COleDateTime::operator==(const COleDateTime& date) const
{
    return m_status == date.m_status && m_dt == date.m_dt;
}

// Ordering compares linear positions and ignores status, so it is meaningful for valid values
// only.
bool COleDateTime::operator<(const COleDateTime& date) const
{
    return SerialToLinear(m_dt) < SerialToLinear(date.m_dt);
}

bool COleDateTime::operator>(const COleDateTime& date) const
{
    return SerialToLinear(m_dt) > SerialToLinear(date.m_dt);
}

bool COleDateTime::operator<=(const COleDateTime& date) const
{
    return SerialToLinear(m_dt) <= SerialToLinear(date.m_dt);
}

bool COleDateTime::operator>=(const COleDateTime& date) const
{
    return SerialToLinear(m_dt) >= SerialToLinear(date.m_dt);
}

// Null in either operand wins over invalid. The sum is taken on the linear scale and converted
// back; assigning the DATE runs the range check, so a result beyond the range becomes invalid.
COleDateTime COleDateTime::operator+(const COleDateTimeSpan& dateSpan) const
{
    COleDateTime result;
    if (m_status == null || dateSpan.m_status == COleDateTimeSpan::null) {
        result.m_status = null;
        return result;
    }
    if (m_status == invalid || dateSpan.m_status == COleDateTimeSpan::invalid) {
        result.m_status = invalid;
        return result;
    }
    result = LinearToSerial(SerialToLinear(m_dt) + dateSpan.m_span);
    return result;
}

// Negating the span keeps its status, so null and invalid follow the rules of operator+.
COleDateTime COleDateTime::operator-(const COleDateTimeSpan& dateSpan) const
{
    return *this + (-dateSpan);
}

COleDateTime& COleDateTime::operator+=(const COleDateTimeSpan& dateSpan)
{
    *this = *this + dateSpan;
    return *this;
}

COleDateTime& COleDateTime::operator-=(const COleDateTimeSpan& dateSpan)
{
    *this = *this - dateSpan;
    return *this;
}

// The difference on the linear scale: -1.25 minus 0.25 is -0.75 - 0.25 = -1.0, one day back.
COleDateTimeSpan COleDateTime::operator-(const COleDateTime& date) const
{
    COleDateTimeSpan span;
    if (m_status == null || date.m_status == null) {
        span.m_status = COleDateTimeSpan::null;
        return span;
    }
    if (m_status == invalid || date.m_status == invalid) {
        span.m_status = COleDateTimeSpan::invalid;
        return span;
    }
    span.m_span = SerialToLinear(m_dt) - SerialToLinear(date.m_dt);
    return span;
}

// Expands strftime-like codes with English names whatever the locale; an unknown code is copied as
// written.
QString COleDateTime::Format(const QString& format) const
{
    if (m_status == null)
        return QString();
    if (m_status == invalid)
        return QStringLiteral("Invalid DateTime");

    const OleDateParts f = fieldsOf(m_dt);
    // Hour 0 shows as 12 and hour 13 as 1.
    const int hour12 = f.hour % 12 == 0 ? 12 : f.hour % 12;
    const int yday0 = f.dayOfYear - 1;
    // Week numbers as in strftime: weeks start on Sunday (U) or Monday (W) and days before the
    // first such day are week 0. For a Monday 1 January (dayOfYear 1, dayOfWeek 1), U is (0+7-1)/7
    // = 0 and W is (0+7-0)/7 = 1.
    const int weekSunday = (yday0 + 7 - f.dayOfWeek) / 7;
    const int weekMonday = (yday0 + 7 - (f.dayOfWeek + 6) % 7) / 7;

    QString out;
    out.reserve(format.size() * 2);
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        // A '%' that ends the text is copied as a plain character.
        if (c != u'%' || i + 1 >= format.size()) {
            out += c;
            continue;
        }
        qsizetype j = i + 1;
        // '#' drops zero padding and picks the long forms of %c and %x; a "%#" at the very end is
        // copied literally.
        const bool alt = format[j] == u'#';
        if (alt) {
            ++j;
            if (j >= format.size()) {
                out += format.mid(i);
                break;
            }
        }
        // With '#' day 5 prints as "5", without it as "05".
        auto num = [&](int value, int width) {
            return alt ? QString::number(value)
                       : QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
        };
        const QString month = QString::fromLatin1(dao::EnglishMonthName(f.month));
        const QString dayName = QString::fromLatin1(dao::EnglishDayName(f.dayOfWeek));
        switch (format[j].unicode()) {
        case 'a':
            out += dayName.left(3);
            break;
        case 'A':
            out += dayName;
            break;
        case 'b':
            out += month.left(3);
            break;
        case 'B':
            out += month;
            break;
        case 'c':
            // %c and %x call this method again on fixed patterns, so the short forms are always
            // month/day/two-digit year.
            out += alt ? Format(QStringLiteral("%A, %B %#d, %Y %H:%M:%S"))
                       : Format(QStringLiteral("%m/%d/%y %H:%M:%S"));
            break;
        case 'd':
            out += num(f.day, 2);
            break;
        case 'H':
            out += num(f.hour, 2);
            break;
        case 'I':
            out += num(hour12, 2);
            break;
        case 'j':
            out += num(f.dayOfYear, 3);
            break;
        case 'm':
            out += num(f.month, 2);
            break;
        case 'M':
            out += num(f.minute, 2);
            break;
        case 'p':
            out += f.hour < 12 ? QStringLiteral("AM") : QStringLiteral("PM");
            break;
        case 'S':
            out += num(f.second, 2);
            break;
        case 'U':
            out += num(weekSunday, 2);
            break;
        case 'w':
            out += QString::number(f.dayOfWeek);
            break;
        case 'W':
            out += num(weekMonday, 2);
            break;
        case 'x':
            out += alt ? Format(QStringLiteral("%A, %B %#d, %Y")) : Format(QStringLiteral("%m/%d/%y"));
            break;
        case 'X':
            out += Format(QStringLiteral("%H:%M:%S"));
            break;
        case 'y':
            out += num(f.year % 100, 2);
            break;
        case 'Y':
            out += num(f.year, 4);
            break;
        case '%':
            out += u'%';
            break;
        default:
            // Not a code: kept as written.
            out += format.mid(i, j - i + 1);
            break;
        }
        i = j;
    }
    return out;
}

// Formats for display in the locale; null gives empty text and invalid the same marker as the
// pattern form.
QString COleDateTime::Format(quint32 dwFlags, const QLocale& locale) const
{
    if (m_status == null)
        return QString();
    if (m_status == invalid)
        return QStringLiteral("Invalid DateTime");

    const QLocale loc = effectiveLocale(locale);
    const OleDateParts f = fieldsOf(m_dt);

    // A serial with no day part shows only the time, and one at exactly midnight only the date;
    // the date-only flag wins when both flags are set.
    bool showDate = f.dayNumber != 0;
    bool showTime = f.secondOfDay != 0 || f.dayNumber == 0;
    if (dwFlags & VAR_DATEVALUEONLY) {
        showDate = true;
        showTime = false;
    } else if (dwFlags & VAR_TIMEVALUEONLY) {
        showDate = false;
        showTime = true;
    }

    QStringList parts;
    if (showDate) {
        // The short date, but never with a two-digit year.
        static const QRegularExpression twoDigitYear(QStringLiteral("(?<!y)yy(?!y)"));
        QString pattern = loc.dateFormat(QLocale::ShortFormat);
        pattern.replace(twoDigitYear, QStringLiteral("yyyy"));
        parts << loc.toString(QDate(f.year, f.month, f.day), pattern);
    }
    if (showTime) {
        // The long time without its time zone.
        static const QRegularExpression zone(QStringLiteral("\\s*\\bt+\\b"));
        QString pattern = loc.timeFormat(QLocale::LongFormat);
        pattern.remove(zone);
        parts << loc.toString(QTime(f.hour, f.minute, f.second), pattern.trimmed());
    }
    return parts.join(u' ');
}

namespace {

// Month number 1-12 of a month name or abbreviation, 0 when not a month.
int monthFromWord(const QString& word, const QLocale& loc)
{
    // Matches full and three-letter English names and the locale's long, short and standalone
    // forms, ignoring case. A trailing dot is dropped from each name, since the parser's words
    // hold only letters; empty names are skipped so they never match.
    for (int m = 1; m <= 12; ++m) {
        const QString english = QString::fromLatin1(dao::EnglishMonthName(m));
        const QStringList names = {english,
                                   english.left(3),
                                   loc.monthName(m, QLocale::LongFormat),
                                   loc.monthName(m, QLocale::ShortFormat),
                                   loc.standaloneMonthName(m, QLocale::LongFormat),
                                   loc.standaloneMonthName(m, QLocale::ShortFormat)};
        for (QString name : names) {
            if (name.endsWith(u'.'))
                name.chop(1);
            if (!name.isEmpty() && word.compare(name, Qt::CaseInsensitive) == 0)
                return m;
        }
    }
    return 0;
}

bool isDayName(const QString& word, const QLocale& loc)
{
    // Same matching as monthFromWord for weekday names; the parser only accepts and ignores such
    // words.
    for (int d = 0; d < 7; ++d) {
        const QString english = QString::fromLatin1(dao::EnglishDayName(d));
        // Qt numbers days 1 = Monday .. 7 = Sunday.
        const int qtDay = d == 0 ? 7 : d;
        const QStringList names = {english, english.left(3), loc.dayName(qtDay, QLocale::LongFormat),
                                   loc.dayName(qtDay, QLocale::ShortFormat)};
        for (QString name : names) {
            if (name.endsWith(u'.'))
                name.chop(1);
            if (!name.isEmpty() && word.compare(name, Qt::CaseInsensitive) == 0)
                return true;
        }
    }
    return false;
}

// One run of ASCII digits: its value and how many digits were written, since "024" and "24" expand
// differently.
struct NumberToken
{
    int value = 0;
    int digits = 0;
};

// A written year: one or two digits follow the 1930-2029 window.
int expandYear(const NumberToken& t)
{
    // "29" gives 2029, "30" gives 1930 and "7" gives 2007; three or more digits are taken as
    // written, so "024" is year 24.
    if (t.digits <= 2)
        return t.value < 30 ? 2000 + t.value : 1900 + t.value;
    return t.value;
}

bool looksLikeYear(const NumberToken& t)
{
    // A number that cannot be a day: three or more digits or above 31, such as "45" or "2024";
    // "24" does not count.
    return t.digits >= 3 || t.value > 31;
}

enum class Order { MDY, DMY, YMD };

Order localeOrder(const QLocale& loc)
{
    // Compares where 'd', 'M' and 'y' first appear in the short pattern: "yyyy-MM-dd" gives YMD,
    // "dd.MM.yy" gives DMY, anything else MDY.
    const QString pattern = loc.dateFormat(QLocale::ShortFormat);
    const qsizetype d = pattern.indexOf(u'd');
    const qsizetype m = pattern.indexOf(u'M');
    const qsizetype y = pattern.indexOf(u'y');
    if (y >= 0 && (m < 0 || y < m) && (d < 0 || y < d))
        return Order::YMD;
    if (d >= 0 && m >= 0 && d < m)
        return Order::DMY;
    return Order::MDY;
}

struct ParsedTime
{
    int hour = 0, minute = 0, second = 0;
};

// Takes a time out of text (removing it) when there is one. nullopt with
// ok=false when a time is there but malformed.
std::optional<ParsedTime> takeTime(QString& text, bool& ok)
{
    ok = true;
    // The clock form needs a colon, as in "14:05" or "2:05:09.5 pm"; fractional seconds are
    // matched but dropped. The hour-only form needs a marker with 'm', as in "3 pm", and must not
    // follow a digit, ':', '/', '.' or '-', so part of a date is not read as an hour.
    static const QRegularExpression clock(
        QStringLiteral("(?<![\\d:])(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2})(?:\\.\\d+)?)?(?![\\d:])"
                       "(?:\\s*([AaPp])\\.?[Mm]?\\.?(?![A-Za-z]))?"));
    static const QRegularExpression hourOnly(
        QStringLiteral("(?<![\\d:/.-])(\\d{1,2})\\s*([AaPp])\\.?[Mm]\\.?(?![A-Za-z])"));

    QRegularExpressionMatch match = clock.match(text);
    ParsedTime t;
    QString meridiem;
    if (match.hasMatch()) {
        t.hour = match.captured(1).toInt();
        t.minute = match.captured(2).toInt();
        t.second = match.captured(3).isEmpty() ? 0 : match.captured(3).toInt();
        meridiem = match.captured(4).toUpper();
    } else {
        match = hourOnly.match(text);
        if (!match.hasMatch())
            return std::nullopt;
        t.hour = match.captured(1).toInt();
        meridiem = match.captured(2).toUpper();
    }
    // The time is cut out so the date tokenizer never sees its digits or marker.
    text.remove(match.capturedStart(0), match.capturedLength(0));

    if (!meridiem.isEmpty()) {
        // With a marker the hour must be 1-12: "12 AM" becomes 0, "12 PM" stays 12, "3 PM" becomes
        // 15 and "13 PM" fails.
        if (t.hour < 1 || t.hour > 12) {
            ok = false;
            return std::nullopt;
        }
        if (meridiem == QLatin1String("P") && t.hour != 12)
            t.hour += 12;
        else if (meridiem == QLatin1String("A") && t.hour == 12)
            t.hour = 0;
    }
    // Without a marker only the 24-hour ranges apply.
    if (t.hour > 23 || t.minute > 59 || t.second > 59) {
        ok = false;
        return std::nullopt;
    }
    return t;
}

} // namespace

bool COleDateTime::ParseDateTime(const QString& text, quint32 dwFlags, const QLocale& locale)
{
    // Starts invalid with serial 0, so every early false return leaves that state.
    m_dt = 0;
    m_status = invalid;

    const QLocale loc = effectiveLocale(locale);
    QString s = text.trimmed();
    if (s.isEmpty())
        return false;

    // ISO date and time joined by 'T'.
    static const QRegularExpression isoJoin(QStringLiteral("^(\\d{3,4}-\\d{1,2}-\\d{1,2})[Tt](\\d)"));
    // "2024-03-05T10:20" becomes "2024-03-05 10:20"; otherwise the 'T' left after the time is cut
    // out would be an unknown word and fail.
    s.replace(isoJoin, QStringLiteral("\\1 \\2"));

    bool timeOk = true;
    const std::optional<ParsedTime> time = takeTime(s, timeOk);
    if (!timeOk)
        return false;

    // The date part: numbers and words; separators between them are free.
    QList<NumberToken> numbers;
    int monthByName = 0;
    qsizetype i = 0;
    while (i < s.size()) {
        const QChar c = s[i];
        // Only ASCII digits form numbers; other digits are neither letters nor separators and fail
        // below.
        if (c.isDigit() && c.unicode() < 128) {
            NumberToken t;
            while (i < s.size() && s[i].isDigit() && s[i].unicode() < 128) {
                // A sixth digit fails the parse, which keeps the value well inside an int.
                if (t.digits >= 5)
                    return false;
                t.value = t.value * 10 + (s[i].unicode() - '0');
                ++t.digits;
                ++i;
            }
            numbers << t;
        } else if (c.isLetter()) {
            qsizetype start = i;
            while (i < s.size() && s[i].isLetter())
                ++i;
            const QString word = s.mid(start, i - start);
            const int m = monthFromWord(word, loc);
            if (m != 0) {
                // A second month name fails; day names are accepted and ignored, never checked
                // against the date.
                if (monthByName != 0)
                    return false;
                monthByName = m;
            } else if (!isDayName(word, loc)) {
                return false;
            }
            if (i < s.size() && s[i] == u'.')
                ++i;
        } else if (c == u'/' || c == u'-' || c == u'.' || c == u',' || c.isSpace()) {
            ++i;
        } else {
            return false;
        }
    }

    // Day 0 is the default, so text holding only a time gives that time on 30 December 1899.
    int year = 1899, month = 12, day = 30;
    const int currentYear = QDate::currentDate().year();
    const bool hasDate = !numbers.isEmpty() || monthByName != 0;
    if (!hasDate) {
        if (!time)
            return false;
    } else if (monthByName != 0) {
        month = monthByName;
        // With a month name, one number is a year ("March 2024" gives 1 March 2024) or a day in
        // the current year ("Mar 5").
        if (numbers.size() == 1) {
            if (looksLikeYear(numbers[0])) {
                year = expandYear(numbers[0]);
                day = 1;
            } else {
                year = currentYear;
                day = numbers[0].value;
            }
        } else if (numbers.size() == 2) {
            // Of two numbers the year-like one is the year; when neither looks like one the day
            // comes first, so "Mar 1 24" is 1 March 2024, and two year-like numbers fail.
            int yearIndex = looksLikeYear(numbers[0]) ? 0 : 1;
            if (!looksLikeYear(numbers[0]) && !looksLikeYear(numbers[1]))
                yearIndex = 1; // "Mar 1 24", "1 Mar 24": the day comes first
            else if (looksLikeYear(numbers[0]) && looksLikeYear(numbers[1]))
                return false;
            year = expandYear(numbers[yearIndex]);
            day = numbers[1 - yearIndex].value;
        } else {
            return false;
        }
    } else if (numbers.size() == 3) {
        Order order = localeOrder(loc);
        // Three numbers follow the locale's order unless the first has three or more digits:
        // "3/4/24" is 4 March 2024 in a month-first locale and 3 April 2024 in a day-first one,
        // while "2024-3-4" is always year first.
        if (numbers[0].digits >= 3)
            order = Order::YMD;
        NumberToken y, m, d;
        switch (order) {
        case Order::MDY:
            m = numbers[0];
            d = numbers[1];
            y = numbers[2];
            break;
        case Order::DMY:
            d = numbers[0];
            m = numbers[1];
            y = numbers[2];
            break;
        case Order::YMD:
            y = numbers[0];
            m = numbers[1];
            d = numbers[2];
            break;
        }
        // Month and day may have at most two digits; their ranges are checked with the other
        // fields at the end.
        if (m.digits > 2 || d.digits > 2)
            return false;
        year = expandYear(y);
        month = m.value;
        day = d.value;
    } else if (numbers.size() == 2) {
        const Order order = localeOrder(loc);
        // A year-like second number gives month and year ("3/2024" is 1 March 2024), a year-like
        // first one year and month; otherwise day and month in the current year, swapped only for
        // DMY locales, so YMD reads as month then day.
        if (looksLikeYear(numbers[1])) {
            // Month and year: the first of the month.
            month = numbers[0].value;
            year = expandYear(numbers[1]);
            day = 1;
        } else if (looksLikeYear(numbers[0])) {
            year = expandYear(numbers[0]);
            month = numbers[1].value;
            day = 1;
        } else {
            year = currentYear;
            month = order == Order::DMY ? numbers[1].value : numbers[0].value;
            day = order == Order::DMY ? numbers[0].value : numbers[1].value;
        }
    } else {
        return false;
    }

    ParsedTime t = time.value_or(ParsedTime());
    // Flags apply after parsing: date-only drops the parsed time, and time-only moves the time to
    // day 0 before the check, so the parsed date is not validated then.
    if (dwFlags & VAR_DATEVALUEONLY)
        t = ParsedTime();
    if (dwFlags & VAR_TIMEVALUEONLY) {
        year = 1899;
        month = 12;
        day = 30;
    }
    // All fields, from any branch above, go through dao::OleFieldsValid together before the serial
    // is built.
    if (!dao::OleFieldsValid(year, month, day, t.hour, t.minute, t.second))
        return false;
    m_dt = dao::OleSerial(year, month, day, t.hour, t.minute, t.second);
    m_status = valid;
    return true;
}

// --- COleDateTimeSpan ------------------------------------------------------

void COleDateTimeSpan::SetDateTimeSpan(qint32 lDays, int nHours, int nMins, int nSecs)
{
    // Days plus fractions of a day: (1, 12, 0, 0) gives 1.5. The parts are not range-checked, may
    // differ in sign, and the status always becomes valid.
    m_span = double(lDays) + double(nHours) / 24.0 + double(nMins) / (24.0 * 60.0) +
             double(nSecs) / double(kSecondsPerDay);
    m_status = valid;
}

namespace {

qint64 roundedSeconds(double span)
{
    // Rounds to whole seconds so floating error in the fraction cannot turn 12:00:00 into
    // 11:59:59.
    return std::llround(span * double(kSecondsPerDay));
}

} // namespace

qint32 COleDateTimeSpan::GetDays() const
{
    // Division truncates toward zero and % keeps the dividend's sign, so -1.5 days (-129600 s)
    // gives -1 day and -12 hours.
    return qint32(roundedSeconds(m_span) / kSecondsPerDay);
}

int COleDateTimeSpan::GetHours() const
{
    return int((roundedSeconds(m_span) % kSecondsPerDay) / 3600);
}

int COleDateTimeSpan::GetMinutes() const
{
    return int((roundedSeconds(m_span) % 3600) / 60);
}

int COleDateTimeSpan::GetSeconds() const
{
    return int(roundedSeconds(m_span) % 60);
}

bool COleDateTimeSpan::operator==(const COleDateTimeSpan& s) const
{
    // Exact double comparison: spans built by different routes can differ in their last bits.
    return m_status == s.m_status && m_span == s.m_span;
}

namespace {

COleDateTimeSpan combine(const COleDateTimeSpan& a, const COleDateTimeSpan& b, double value)
{
    // The caller computes value in every case, but it is stored only when both operands are valid;
    // null wins over invalid.
    COleDateTimeSpan result;
    if (a.m_status == COleDateTimeSpan::null || b.m_status == COleDateTimeSpan::null)
        result.m_status = COleDateTimeSpan::null;
    else if (a.m_status == COleDateTimeSpan::invalid || b.m_status == COleDateTimeSpan::invalid)
        result.m_status = COleDateTimeSpan::invalid;
    else
        result.m_span = value;
    return result;
}

} // namespace

COleDateTimeSpan COleDateTimeSpan::operator+(const COleDateTimeSpan& s) const
{
    return combine(*this, s, m_span + s.m_span);
}

COleDateTimeSpan COleDateTimeSpan::operator-(const COleDateTimeSpan& s) const
{
    return combine(*this, s, m_span - s.m_span);
}

COleDateTimeSpan COleDateTimeSpan::operator-() const
{
    // Only the amount flips; the status, null or invalid included, is kept.
    COleDateTimeSpan result = *this;
    result.m_span = -m_span;
    return result;
}

COleDateTimeSpan& COleDateTimeSpan::operator+=(const COleDateTimeSpan& s)
{
    *this = *this + s;
    return *this;
}

COleDateTimeSpan& COleDateTimeSpan::operator-=(const COleDateTimeSpan& s)
{
    *this = *this - s;
    return *this;
}
