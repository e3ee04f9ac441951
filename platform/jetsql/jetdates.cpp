/*
 * Converts between QDate/QTime and OLE date serials through dao's calendar helpers, reads Jet date
 * texts, writes #...# literals and does Jet's week arithmetic. parseDateText works in three
 * passes: it cuts the text into numbers, words and separators; takes out one h:nn[:ss] time and an
 * AM/PM word; then reads the numbers left, with at most one month word, as a date. weekday and
 * weekStart underlie firstWeekStart and weekOfYear. toOleDate and fromOleDate are the one
 * conversion used both by the reader and by the date functions.
 */
#include "platform/jetsql/jetdates.h"

#include "platform/values/olecalendar.h"

#include <QList>
#include <cmath>

namespace jet {

namespace {

// Day zero of the serial; a text with only a time is placed on it.
const QDate kEpoch(1899, 12, 30);

// One piece of a date text. value is set only for Number. text keeps the digits as written, so
// "05" and "2005" can be told apart when choosing the year.
struct Part
{
    enum Kind { Number, Word, Separator } kind;
    QString text;
    int value = 0;
};

// Month number of an English month name or its abbreviation (3+ letters).
int monthOfWord(const QString& word)
{
    if (word.size() < 3)
        return 0;
    // Months are tried in calendar order and the word must be a prefix: "Jun" gives 6, "Jul" gives
    // 7, and "Junes" gives 0.
    for (int m = 1; m <= 12; ++m) {
        if (QLatin1String(dao::EnglishMonthName(m)).startsWith(word, Qt::CaseInsensitive))
            return m;
    }
    return 0;
}

int expandYear(const Part& p)
{
    // One or two digits are a short year: 29 gives 2029, 30 gives 1930, "5" gives 2005. Longer
    // numbers are taken as written.
    if (p.text.size() <= 2)
        return p.value < 30 ? 2000 + p.value : 1900 + p.value;
    return p.value;
}

} // namespace

double toOleDate(const QDate& date, const QTime& time)
{
    // An invalid time adds nothing, so the serial is the day alone.
    const double fraction = time.isValid() ? time.msecsSinceStartOfDay() / 86400000.0 : 0.0;
    return dao::OleSerial(dao::OleDayNumber(date.year(), date.month(), date.day()), fraction);
}

bool fromOleDate(double serial, QDate* date, QTime* time)
{
    dao::OleDateParts p;
    if (!dao::SplitOleSerial(serial, &p))
        return false;
    // Either output may be null. Nothing is written when the serial cannot be split.
    if (date)
        *date = QDate(p.year, p.month, p.day);
    if (time)
        *time = QTime(p.hour, p.minute, p.second);
    return true;
}

bool parseDateText(const QString& text, double* serial, int defaultYear)
{
    QList<Part> parts;
    const int n = text.size();
    // A run of more than four digits, or any character other than a digit, letter, space or one of
    // / - : , . refuses the whole text.
    for (int i = 0; i < n;) {
        const QChar c = text.at(i);
        if (c.isSpace()) {
            ++i;
        } else if (c.isDigit()) {
            int j = i;
            while (j < n && text.at(j).isDigit())
                ++j;
            if (j - i > 4)
                return false;
            Part p{Part::Number, text.mid(i, j - i)};
            p.value = p.text.toInt();
            parts.append(p);
            i = j;
        } else if (c.isLetter()) {
            int j = i;
            while (j < n && text.at(j).isLetter())
                ++j;
            parts.append(Part{Part::Word, text.mid(i, j - i)});
            i = j;
        } else if (c == u'/' || c == u'-' || c == u':' || c == u',' || c == u'.') {
            parts.append(Part{Part::Separator, QString(c)});
            ++i;
        } else {
            return false;
        }
    }

    // Time: h:nn[:ss], then an optional AM/PM word (also "10 PM").
    int hour = -1, minute = 0, second = 0;
    int ampm = 0; // 1 AM, 2 PM
    QList<Part> rest;
    // Pieces that belong to no time are copied to rest in order, separators included. A second
    // h:nn time refuses the text.
    for (int i = 0; i < parts.size(); ++i) {
        const Part& p = parts.at(i);
        if (p.kind == Part::Number && i + 2 < parts.size() && parts.at(i + 1).text == u":" &&
            parts.at(i + 2).kind == Part::Number) {
            if (hour >= 0)
                return false;
            hour = p.value;
            minute = parts.at(i + 2).value;
            i += 2;
            if (i + 2 < parts.size() && parts.at(i + 1).text == u":" &&
                parts.at(i + 2).kind == Part::Number) {
                second = parts.at(i + 2).value;
                i += 2;
            }
            continue;
        }
        if (p.kind == Part::Word) {
            const QString w = p.text.toUpper();
            if (w == u"AM" || w == u"A" || w == u"PM" || w == u"P") {
                if (ampm)
                    return false;
                ampm = w.startsWith(u'A') ? 1 : 2;
                if (hour < 0) {
                    // "10 PM": the number before the word is the hour.
                    if (rest.isEmpty() || rest.last().kind != Part::Number)
                        return false;
                    // In "10 PM" the last number kept so far is the hour; a word with no number
                    // before it is refused.
                    hour = rest.takeLast().value;
                }
                continue;
            }
        }
        rest.append(p);
    }
    if (ampm) {
        if (hour < 1 || hour > 12)
            return false;
        // 12 AM becomes 0, 12 PM stays 12, and 1 PM becomes 13.
        hour = (hour % 12) + (ampm == 2 ? 12 : 0);
    }
    if (hour < 0)
        hour = 0;
    if (hour > 23 || minute > 59 || second > 59)
        return false;
    const QTime time(hour, minute, second);

    QList<Part> numbers;
    int month = 0;
    // Separators are dropped here, so "2024-3-1" and "2024/3/1" read alike. The order of the
    // numbers is kept.
    for (const Part& p : rest) {
        if (p.kind == Part::Number) {
            numbers.append(p);
        } else if (p.kind == Part::Word) {
            const int m = monthOfWord(p.text);
            if (m == 0 || month != 0)
                return false;
            month = m;
        }
    }

    QDate date;
    if (month != 0) {
        int day = 1, year = 0;
        if (numbers.size() == 2) {
            // "March 1, 2024" / "1 March 2024"; a 4-digit or >31 number is the year.
            const Part& a = numbers.at(0);
            const Part& b = numbers.at(1);
            // "March 1, 2024": "1" is no year, so the day is 1 and the year 2024. "2024 March 1"
            // reads the same with the two numbers swapped.
            const bool aIsYear = a.text.size() > 2 || a.value > 31;
            day = aIsYear ? b.value : a.value;
            year = aIsYear ? expandYear(a) : expandYear(b);
        } else if (numbers.size() == 1) {
            const Part& a = numbers.at(0);
            // A number of one or two digits up to 31 is a day and needs defaultYear. Any other
            // number is the year, on the first of the month, as in "March, 2024".
            if (a.text.size() <= 2 && a.value <= 31) {
                // A day without a year.
                if (defaultYear == 0)
                    return false;
                day = a.value;
                year = defaultYear;
            } else {
                year = expandYear(a);
            }
        } else {
            return false;
        }
        date = QDate(year, month, day);
    } else if (numbers.size() == 3) {
        const Part& a = numbers.at(0);
        const Part& b = numbers.at(1);
        const Part& c = numbers.at(2);
        // A first number of three or more digits means y-m-d. Otherwise "13/5/24" swaps to month
        // 5, day 13, giving 2024-05-13.
        if (a.text.size() > 2) {
            date = QDate(a.value, b.value, c.value);
        } else {
            int m = a.value, d = b.value;
            if (m > 12 && d <= 12)
                std::swap(m, d); // d/m/y when the first cannot be a month
            date = QDate(expandYear(c), m, d);
        }
    } else if (numbers.size() == 2 && defaultYear != 0 && numbers.at(0).text.size() <= 2 &&
               numbers.at(1).text.size() <= 2) {
        // Month and day without a year.
        int m = numbers.at(0).value, d = numbers.at(1).value;
        if (m > 12 && d <= 12)
            std::swap(m, d);
        date = QDate(defaultYear, m, d);
    } else if (numbers.isEmpty()) {
        // Only a time is left, such as "10:30". A blank text, or leftover separators, is refused.
        if (parts.isEmpty() || !rest.isEmpty())
            return false;
        *serial = toOleDate(kEpoch, time);
        return true;
    } else {
        return false;
    }
    // QDate refuses days such as Feb 30; years below 100 are refused too.
    if (!date.isValid() || date.year() < 100)
        return false;
    *serial = toOleDate(date, time);
    return true;
}

QString formatDateLiteral(double serial)
{
    QDate d;
    QTime t;
    if (!fromOleDate(serial, &d, &t))
        return QString();
    // The time is left out at midnight. The hour is not padded but minutes and seconds are, so
    // 09:05 on 2024-03-01 gives "#3/1/2024 9:05:00#".
    QString s = QStringLiteral("#%1/%2/%3").arg(d.month()).arg(d.day()).arg(d.year());
    if (t != QTime(0, 0))
        s += QStringLiteral(" %1:%2:%3")
                 .arg(t.hour())
                 .arg(t.minute(), 2, 10, QLatin1Char('0'))
                 .arg(t.second(), 2, 10, QLatin1Char('0'));
    return s + u'#';
}

int weekday(const QDate& d, int firstDay)
{
    // Qt's 1 Monday .. 7 Sunday becomes 1 Sunday .. 7 Saturday, then is shifted so that firstDay
    // is 1. A Wednesday is Jet's 4; with Monday first (2) it gives (4 - 2 + 7) % 7 + 1 = 3.
    return (d.dayOfWeek() % 7 + 1 - firstDay + 7) % 7 + 1;
}

QDate weekStart(const QDate& d, int firstDay)
{
    // The most recent firstDay on or before d; d itself if it is one.
    return d.addDays(1 - weekday(d, firstDay));
}

namespace {

// The first day of week 1 of year.
QDate firstWeekStart(int year, int firstDay, int firstWeek)
{
    const QDate jan1(year, 1, 1);
    const QDate start = weekStart(jan1, firstDay);
    // before is 0..6. Rule 2 keeps the week of Jan 1 only if at least four of its days are in the
    // new year (before <= 3). Rule 3 keeps it only when Jan 1 starts it. Every other rule keeps
    // it.
    const qint64 before = start.daysTo(jan1); // days of the week still in the old year
    if ((firstWeek == 2 && before > 3) || (firstWeek == 3 && before > 0))
        return start.addDays(7);
    return start;
}

} // namespace

int weekOfYear(const QDate& d, int firstDay, int firstWeek)
{
    // A week of four days of the next year is its week 1; the week of
    // January 1 and the first full week count within the year.
    if (firstWeek == 2 && d >= firstWeekStart(d.year() + 1, firstDay, firstWeek))
        return 1;
    QDate first = firstWeekStart(d.year(), firstDay, firstWeek);
    if (d < first) // the last week of the year before
        first = firstWeekStart(d.year() - 1, firstDay, firstWeek);
    // Whole weeks from the start of week 1, plus 1; a date inside week 1 gives 1.
    return int(first.daysTo(weekStart(d, firstDay)) / 7) + 1;
}

QString monthName(int month, bool shortName)
{
    const QString name = QString::fromLatin1(dao::EnglishMonthName(month));
    // The short form is the first three letters, as in "Mar".
    return shortName ? name.left(3) : name;
}

QString dayName(int dayOfWeek, bool shortName)
{
    if (dayOfWeek < 1 || dayOfWeek > 7)
        return QString();
    // Sunday (7) reaches dao::EnglishDayName as 0; the other days are passed unchanged.
    const QString name = QString::fromLatin1(dao::EnglishDayName(dayOfWeek % 7));
    return shortName ? name.left(3) : name;
}

} // namespace jet
