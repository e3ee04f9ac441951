/*
 * Jet's scalar functions as SQLite user functions, together with the number, Format and LIKE
 * helpers they share. Each callback reads its sqlite3_value arguments through textOf, numberOf or
 * dateOf, and most give Null for a Null argument. They report Jet's error texts through
 * sqlite3_result_error and return -1 for True. registerFunctions has to run on a connection before
 * a statement calls a jet_ name there; it registers each entry of kRegistrations and turns off
 * SQLite's double-quoted string fallback. Format splits a format into sections and renders
 * placeholders, and LIKE compiles a pattern into elements that are matched with backtracking.
 */
#include "platform/dao/jetfunctions.h"

#include "platform/dao/jetdates.h"
#include "platform/dao/jetsql.h"

#include <QList>
#include <QStringList>
#include <cfenv>
#include <cmath>
#include <limits>
#include <memory>
#include <sqlite3.h>

namespace jet {

// ---------------------------------------------------------------- numbers

double val(const QString& text)
{
    // Val first removes every blank, tab and line end, so '1 2 3' gives 123. It then reads the
    // longest number at the start of the text, so '12abc' gives 12, and a text with no digits
    // gives 0.
    QString s;
    s.reserve(text.size());
    for (QChar c : text) {
        if (c != u' ' && c != u'\t' && c != u'\n' && c != u'\r')
            s += c;
    }
    const int n = s.size();
    // &H and &O, and a bare & read as octal, take digits of that base until the first one that
    // does not fit. Example: '&H1F' gives 31, '&17' gives 15 and '&H' gives 0. A lone '&' goes to
    // the decimal path and gives 0.
    if (n >= 2 && s.at(0) == u'&') {
        const QChar kind = s.at(1).toUpper();
        int base = 8;
        int i = 1;
        if (kind == u'H') {
            base = 16;
            i = 2;
        } else if (kind == u'O') {
            i = 2;
        }
        double v = 0;
        for (; i < n; ++i) {
            const int d = s.at(i).isDigit() ? s.at(i).digitValue()
                          : (base == 16 && s.at(i).toUpper() >= u'A' && s.at(i).toUpper() <= u'F')
                              ? s.at(i).toUpper().unicode() - 'A' + 10
                              : -1;
            if (d < 0 || d >= base)
                break;
            v = v * base + d;
        }
        return v;
    }
    int i = 0;
    QString number;
    if (i < n && (s.at(i) == u'+' || s.at(i) == u'-'))
        number += s.at(i++);
    bool digits = false;
    while (i < n && s.at(i) >= u'0' && s.at(i) <= u'9') {
        number += s.at(i++);
        digits = true;
    }
    if (i < n && s.at(i) == u'.') {
        number += s.at(i++);
        while (i < n && s.at(i) >= u'0' && s.at(i) <= u'9') {
            number += s.at(i++);
            digits = true;
        }
    }
    if (!digits)
        return 0;
    // D is accepted as an exponent letter, like E. An exponent with no digits is dropped, so '1e'
    // gives 1 and '2D3' gives 2000.
    if (i < n && (s.at(i).toUpper() == u'E' || s.at(i).toUpper() == u'D')) {
        int j = i + 1;
        QString exponent = QStringLiteral("e");
        if (j < n && (s.at(j) == u'+' || s.at(j) == u'-'))
            exponent += s.at(j++);
        bool expDigits = false;
        while (j < n && s.at(j) >= u'0' && s.at(j) <= u'9') {
            exponent += s.at(j++);
            expDigits = true;
        }
        if (expDigits)
            number += exponent;
    }
    return number.toDouble();
}

// Zero (also -0) is written as '0', and whole values below 1e15 are written without a point. Other
// values get 15 significant digits. Example: 3.0 gives '3', 0.1 + 0.2 gives '0.3' and 1e20 gives
// '1E+20'.
QString numberText(double value)
{
    if (value == 0)
        return QStringLiteral("0");
    if (std::fabs(value) < 1e15 && value == std::trunc(value))
        return QString::number(static_cast<qint64>(value));
    QString s = QString::number(value, 'g', 15);
    const int e = s.indexOf(u'e');
    if (e >= 0) {
        // Qt writes 1e+20; Jet writes 1E+20.
        QString mantissa = s.left(e);
        QString exponent = s.mid(e + 1);
        const QChar sign = exponent.at(0);
        exponent = exponent.mid(1);
        // The exponent gets at least two digits, so 1e-5 becomes '1E-05'.
        while (exponent.size() < 2)
            exponent.prepend(u'0');
        s = mantissa + u'E' + sign + exponent;
    }
    return s;
}

bool parseNumber(const QString& text, double* value)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return false;
    *value = v;
    return true;
}

// Sets round-to-nearest, which breaks ties to even, for nearbyint and then restores the caller's
// mode. Example: 2.5 gives 2 and 3.5 gives 4. With decimals the value is scaled by a power of ten
// first, so the binary value of the scaled product decides a tie.
double roundHalfEven(double value, int decimals)
{
    const int saved = std::fegetround();
    std::fesetround(FE_TONEAREST);
    double result;
    if (decimals == 0) {
        result = std::nearbyint(value);
    } else {
        const double scale = std::pow(10.0, decimals);
        result = std::nearbyint(value * scale) / scale;
    }
    std::fesetround(saved);
    return result;
}

namespace {

// std::round moves ties away from zero: 2.5 gives 3 and -2.5 gives -3. Format rounds this way,
// while the conversion functions use roundHalfEven.
double roundHalfAway(double value, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    return std::round(value * scale) / scale;
}

// ---------------------------------------------------------------- Format

struct Named
{
    const char* name;
    const char* pattern;
};

// A named format is replaced by its pattern only when the whole trimmed, lower-cased format equals
// the name.
const Named kNamedDates[] = {
    {"long date", "dddd, mmmm d, yyyy"}, {"medium date", "d-mmm-yy"},    {"short date", "m/d/yyyy"},
    {"long time", "h:nn:ss AM/PM"},      {"medium time", "hh:nn AM/PM"}, {"short time", "hh:nn"},
};

const Named kNamedNumbers[] = {
    {"currency", "$#,##0.00;($#,##0.00)"},
    {"fixed", "0.00"},
    {"standard", "#,##0.00"},
    {"percent", "0.00%"},
    {"scientific", "0.00E+00"},
};

// Characters of a format outside its quoted and escaped literals.
QString formatSkeleton(const QString& format)
{
    // An unclosed quote hides the rest of the format, and a backslash hides the one character
    // after it.
    QString out;
    for (int i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        if (c == u'"') {
            const int end = format.indexOf(u'"', i + 1);
            i = end < 0 ? format.size() : end;
        } else if (c == u'\\') {
            ++i;
        } else {
            out += c;
        }
    }
    return out;
}

// The date part, m/d/yyyy, is written unless the serial's whole part is 0 while a time is present.
// The time part, h:mm:ss AM/PM, is written unless the time is midnight. Example: 0.5 gives only
// '12:00:00 PM'. A serial fromOleDate rejects is written as a number.
QString generalDate(double serial)
{
    QDate d;
    QTime t;
    if (!fromOleDate(serial, &d, &t))
        return numberText(serial);
    const bool hasDate = std::trunc(serial) != 0;
    const bool hasTime = t != QTime(0, 0);
    QString s;
    if (hasDate || !hasTime)
        s = QStringLiteral("%1/%2/%3").arg(d.month()).arg(d.day()).arg(d.year());
    if (hasTime) {
        if (!s.isEmpty())
            s += u' ';
        const int h12 = t.hour() % 12 == 0 ? 12 : t.hour() % 12;
        s += QStringLiteral("%1:%2:%3 %4")
                 .arg(h12)
                 .arg(t.minute(), 2, 10, QLatin1Char('0'))
                 .arg(t.second(), 2, 10, QLatin1Char('0'))
                 .arg(t.hour() < 12 ? QLatin1String("AM") : QLatin1String("PM"));
    }
    return s;
}

int weekOfYear(const QDate& d)
{
    // Week 1 is the week of January 1; weeks start on Sunday.
    const QDate jan1(d.year(), 1, 1);
    // Qt numbers Monday 1 to Sunday 7, and % 7 makes Sunday 0. Example: when January 1 is a
    // Saturday the offset is 6, so January 2 is (1 + 6) / 7 + 1, which is week 2.
    const int offset = jan1.dayOfWeek() % 7; // Sunday 0
    return (jan1.daysTo(d) + offset) / 7 + 1;
}

QString pad2(int v)
{
    return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
}

// A section of a number format: literal prefix, integer placeholders (with
// literals among them), fraction placeholders, exponent, literal suffix.
struct NumberPattern
{
    QString prefix;
    QString integer; // '0' '#' or literal characters
    // One flag per character of integer: true for a literal kept among the placeholders.
    QList<bool> integerLiteral;
    bool group = false;
    bool point = false;
    QString fraction; // '0' and '#'
    bool scientific = false;
    QChar exponentSign;
    // The number of 0 or # after E+ or E-, used as the minimum width of the exponent.
    int exponentDigits = 0;
    QString suffix;
    // The number of % signs; each one multiplies the value by 100 before rendering.
    int percent = 0;
};

// A state machine over one section. Literals before the first 0 or # form the prefix, and literals
// between integer placeholders stay in integer, flagged. A point starts the fraction, and E+ or E-
// after a placeholder starts the exponent. A comma after the first placeholder only sets group,
// while one in the prefix is a literal. Any literal after the point or exponent moves to the
// suffix.
NumberPattern parsePattern(const QString& section)
{
    NumberPattern p;
    int state = 0; // 0 prefix, 1 integer, 2 fraction, 3 exponent, 4 suffix
    auto literal = [&](const QString& text) {
        switch (state) {
        case 0:
            p.prefix += text;
            break;
        case 1:
            for (QChar c : text) {
                p.integer += c;
                p.integerLiteral.append(true);
            }
            break;
        default:
            state = 4;
            p.suffix += text;
        }
    };
    for (int i = 0; i < section.size(); ++i) {
        const QChar c = section.at(i);
        if (c == u'"') {
            const int end = section.indexOf(u'"', i + 1);
            literal(section.mid(i + 1, (end < 0 ? section.size() : end) - i - 1));
            i = end < 0 ? section.size() : end;
        } else if (c == u'\\') {
            if (i + 1 < section.size())
                literal(QString(section.at(++i)));
        } else if (c == u'0' || c == u'#') {
            if (state == 0)
                state = 1;
            if (state == 1) {
                p.integer += c;
                p.integerLiteral.append(false);
            } else if (state == 2) {
                p.fraction += c;
            } else if (state == 3) {
                ++p.exponentDigits;
            } else {
                p.suffix += c;
            }
        } else if (c == u'.' && state <= 1) {
            state = 2;
            p.point = true;
        } else if (c == u',' && state == 1) {
            p.group = true;
        } else if ((c == u'E' || c == u'e') && (state == 1 || state == 2) && i + 1 < section.size() &&
                   (section.at(i + 1) == u'+' || section.at(i + 1) == u'-')) {
            p.scientific = true;
            p.exponentSign = section.at(++i);
            state = 3;
        } else {
            if (c == u'%')
                ++p.percent;
            literal(QString(c));
        }
    }
    // Literals after the last integer placeholder belong to the suffix.
    while (!p.integerLiteral.isEmpty() && p.integerLiteral.last() && !p.point) {
        // Example: '0 kg' first places ' kg' into integer as literals after the 0. This loop moves
        // them to the suffix so that integer ends with a placeholder. It runs only when the
        // section has no point.
        p.suffix.prepend(p.integer.at(p.integer.size() - 1));
        p.integer.chop(1);
        p.integerLiteral.removeLast();
    }
    return p;
}

QString renderPattern(double value, const NumberPattern& p)
{
    // Each % multiplies the value by 100 once.
    for (int k = 0; k < p.percent; ++k)
        value *= 100;
    int exponent = 0;
    // The exponent is chosen so the mantissa has as many integer digits as there are integer
    // placeholders, at least one. Example: 12345 with '0.00E+00' gives exponent 4 and mantissa
    // 1.2345, which renders as '1.23E+04'.
    if (p.scientific && value != 0) {
        int intPlaces = 0;
        for (int k = 0; k < p.integer.size(); ++k)
            intPlaces += p.integerLiteral.at(k) ? 0 : 1;
        exponent = static_cast<int>(std::floor(std::log10(std::fabs(value)))) - (std::max(intPlaces, 1) - 1);
        value /= std::pow(10.0, exponent);
    }
    const int fracMax = p.fraction.size();
    const int fracMin = p.fraction.count(u'0');
    // The magnitude is rounded away from zero to the number of fraction placeholders. The sign is
    // added by formatNumber.
    value = roundHalfAway(std::fabs(value), fracMax);
    // Rounding can carry the mantissa up to the next power of ten, as 9.996 rounds to 10.00 with
    // two places. The mantissa is then divided by 10 and the exponent raised.
    if (p.scientific &&
        value >=
            std::pow(10.0, std::max(1, static_cast<int>(p.integer.count(u'0') + p.integer.count(u'#'))))) {
        value /= 10;
        ++exponent;
    }
    QString digits = QString::number(value, 'f', fracMax);
    QString intDigits = digits.section(u'.', 0, 0);
    QString fracDigits = fracMax > 0 ? digits.section(u'.', 1, 1) : QString();
    // Trailing zeros are dropped down to the count of 0 placeholders. Example: 1.5 with '0.0##'
    // prints 1.500 and keeps 1.5.
    while (fracDigits.size() > fracMin && fracDigits.endsWith(u'0'))
        fracDigits.chop(1);
    // A zero integer part prints nothing unless a 0 placeholder asks for it. Example: 0.5 with
    // '#.00' gives '.50', and with '0.00' gives '0.50'.
    if (intDigits == u"0")
        intDigits.clear();

    // Integer placeholders are filled from the right; more digits than
    // placeholders all go to the leftmost one.
    QString intText;
    // d walks the digits from the right. firstPlaceholder is the leftmost placeholder, which takes
    // every digit still left over. Example: 12345 with '#0' puts 5 under the 0 and 1234 under the
    // #.
    int d = intDigits.size() - 1;
    int firstPlaceholder = -1;
    for (int k = 0; k < p.integer.size(); ++k) {
        if (!p.integerLiteral.at(k)) {
            firstPlaceholder = k;
            break;
        }
    }
    for (int k = p.integer.size() - 1; k >= 0; --k) {
        const QChar c = p.integer.at(k);
        if (p.integerLiteral.at(k)) {
            intText.prepend(c);
            continue;
        }
        if (k == firstPlaceholder && d >= 0) {
            intText.prepend(intDigits.left(d + 1));
            d = -1;
        } else if (d >= 0) {
            intText.prepend(intDigits.at(d--));
        } else if (c == u'0') {
            intText.prepend(u'0');
        }
    }
    // Commas go every three digits from the right, and only when no literal sits among the integer
    // placeholders. Example: 1234567 with '#,##0' gives '1,234,567'.
    if (p.group && !p.integerLiteral.contains(true)) {
        QString grouped;
        for (int k = 0; k < intText.size(); ++k) {
            if (k > 0 && (intText.size() - k) % 3 == 0)
                grouped += u',';
            grouped += intText.at(k);
        }
        intText = grouped;
    }
    QString s = p.prefix + intText;
    if (p.point)
        s += u'.' + fracDigits;
    if (p.scientific) {
        s += u'E';
        if (exponent < 0)
            s += u'-';
        else if (p.exponentSign == u'+')
            s += u'+';
        s +=
            QStringLiteral("%1").arg(std::abs(exponent), std::max(p.exponentDigits, 1), 10, QLatin1Char('0'));
    }
    return s + p.suffix;
}

// Splits at semicolons that are outside quotes and backslash escapes, and keeps the quotes and
// escapes in each section for parsePattern. Example: '0;(0);"zero"' gives three sections. An empty
// format gives one empty section.
QStringList splitSections(const QString& format)
{
    QStringList sections;
    QString current;
    for (int i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        if (c == u'"') {
            const int end = format.indexOf(u'"', i + 1);
            const int stop = end < 0 ? format.size() - 1 : end;
            current += format.mid(i, stop - i + 1);
            i = stop;
        } else if (c == u'\\' && i + 1 < format.size()) {
            current += c;
            current += format.at(++i);
        } else if (c == u';') {
            sections.append(current);
            current.clear();
        } else {
            current += c;
        }
    }
    sections.append(current);
    return sections;
}

} // namespace

// A date name counts as a date format. Otherwise a format counts only if it is not a number format
// and its unquoted characters hold a date or time letter, AM/PM or A/P. So '0.00 d' is a number
// format.
bool isDateFormat(const QString& format)
{
    const QString lower = format.trimmed().toLower();
    if (lower == u"general date")
        return true;
    for (const Named& n : kNamedDates) {
        if (lower == QLatin1String(n.name))
            return true;
    }
    if (isNumberFormat(format))
        return false;
    const QString skeleton = formatSkeleton(format).toLower();
    for (QChar c : skeleton) {
        if (QStringLiteral("dmyhnswqc").contains(c))
            return true;
    }
    return skeleton.contains(QLatin1String("am/pm")) || skeleton.contains(QLatin1String("a/p"));
}

// Named number formats, the Yes/No kinds, and any format with an unquoted 0 or # count as number
// formats.
bool isNumberFormat(const QString& format)
{
    const QString lower = format.trimmed().toLower();
    if (lower == u"general number" || lower == u"yes/no" || lower == u"true/false" || lower == u"on/off")
        return true;
    for (const Named& n : kNamedNumbers) {
        if (lower == QLatin1String(n.name))
            return true;
    }
    const QString skeleton = formatSkeleton(format);
    return skeleton.contains(u'0') || skeleton.contains(u'#');
}

QString formatNumber(double value, const QString& format)
{
    const QString lower = format.trimmed().toLower();
    if (format.isEmpty() || lower == u"general number")
        return numberText(value);
    if (lower == u"yes/no")
        return value != 0 ? QStringLiteral("Yes") : QStringLiteral("No");
    if (lower == u"true/false")
        return value != 0 ? QStringLiteral("True") : QStringLiteral("False");
    if (lower == u"on/off")
        return value != 0 ? QStringLiteral("On") : QStringLiteral("Off");
    QString pattern = format;
    for (const Named& n : kNamedNumbers) {
        if (lower == QLatin1String(n.name))
            pattern = QLatin1String(n.pattern);
    }
    const QStringList sections = splitSections(pattern);
    QString section = sections.at(0);
    bool sign = value < 0;
    // The second section, when present and not empty, is for negatives and shows the sign in its
    // own way. The third, when present and not empty, is for zero. Example: -5 with '0;(0)' gives
    // '(5)', while '0;' has an empty second section and gives '-5'.
    if (value < 0 && sections.size() > 1 && !sections.at(1).isEmpty()) {
        section = sections.at(1);
        sign = false; // the negative section shows the sign its own way
    } else if (value == 0 && sections.size() > 2 && !sections.at(2).isEmpty()) {
        section = sections.at(2);
    }
    const NumberPattern p = parsePattern(section);
    QString s = renderPattern(value, p);
    // A negative that rounds to zero shows no sign.
    if (sign && roundHalfAway(std::fabs(value) * std::pow(100.0, p.percent), p.fraction.size()) != 0)
        s.prepend(u'-');
    // Example: -0.004 with '0.00' rounds to zero, so it prints '0.00', not '-0.00'.
    return s;
}

// Walks the pattern once. Quoted text and escaped characters are copied, the AM/PM, A/P and AMPM
// markers are replaced, and each run of one repeated letter is a token whose length picks its
// form. Any other character is copied as a literal.
QString formatDate(double serial, const QString& format)
{
    QString lower = format.trimmed().toLower();
    if (format.isEmpty() || lower == u"general date")
        return generalDate(serial);
    QString pattern = format;
    for (const Named& n : kNamedDates) {
        if (lower == QLatin1String(n.name))
            pattern = QLatin1String(n.pattern);
    }
    QDate d;
    QTime t;
    if (!fromOleDate(serial, &d, &t))
        return numberText(serial);
    const QString skeleton = formatSkeleton(pattern).toLower();
    // A marker anywhere in the pattern puts every h token on a 12-hour clock.
    const bool twelveHour = skeleton.contains(QLatin1String("am/pm")) ||
                            skeleton.contains(QLatin1String("a/p")) ||
                            skeleton.contains(QLatin1String("ampm"));

    QString out;
    bool lastWasHour = false;
    const int n = pattern.size();
    for (int i = 0; i < n;) {
        const QChar c = pattern.at(i);
        const QChar lc = c.toLower();
        if (c == u'"') {
            const int end = pattern.indexOf(u'"', i + 1);
            out += pattern.mid(i + 1, (end < 0 ? n : end) - i - 1);
            i = end < 0 ? n : end + 1;
            continue;
        }
        if (c == u'\\') {
            if (i + 1 < n)
                out += pattern.at(i + 1);
            i += 2;
            continue;
        }
        if (pattern.mid(i, 5).compare(QLatin1String("AM/PM"), Qt::CaseInsensitive) == 0) {
            // The marker keeps the pattern's own case, so 'am/pm' gives 'am' or 'pm'.
            const QString marker = t.hour() < 12 ? pattern.mid(i, 2) : pattern.mid(i + 3, 2);
            out += marker;
            i += 5;
            continue;
        }
        if (pattern.mid(i, 3).compare(QLatin1String("A/P"), Qt::CaseInsensitive) == 0) {
            out += t.hour() < 12 ? pattern.at(i) : pattern.at(i + 2);
            i += 3;
            continue;
        }
        if (pattern.mid(i, 4).compare(QLatin1String("AMPM"), Qt::CaseInsensitive) == 0) {
            out += t.hour() < 12 ? QLatin1String("AM") : QLatin1String("PM");
            i += 4;
            continue;
        }
        int run = 1;
        while (i + run < n && pattern.at(i + run).toLower() == lc)
            ++run;
        bool hour = false;
        // d, dd, ddd and dddd give the day, the padded day, and the short and long day names.
        // ddddd gives the short date and six or more give the long date, both without the time.
        if (lc == u'd') {
            if (run == 1)
                out += QString::number(d.day());
            else if (run == 2)
                out += pad2(d.day());
            else if (run == 3)
                out += dayName(d.dayOfWeek(), true);
            else if (run == 4)
                out += dayName(d.dayOfWeek(), false);
            else if (run == 5)
                out += formatDate(std::trunc(serial), QStringLiteral("m/d/yyyy"));
            else
                out += formatDate(std::trunc(serial), QStringLiteral("dddd, mmmm d, yyyy"));
        } else if (lc == u'm') {
            // m or mm right after an h token, with only literals between as in h:mm, means
            // minutes, not the month. mmm and longer always give month names.
            if (lastWasHour && run <= 2) {
                out += run == 1 ? QString::number(t.minute()) : pad2(t.minute());
            } else if (run == 1) {
                out += QString::number(d.month());
            } else if (run == 2) {
                out += pad2(d.month());
            } else if (run == 3) {
                out += monthName(d.month(), true);
            } else {
                out += monthName(d.month(), false);
            }
        } else if (lc == u'y') {
            // y alone gives the day of the year, yy the year in two digits, and three or more
            // letters the full year.
            if (run == 1)
                out += QString::number(d.dayOfYear());
            else if (run == 2)
                out += pad2(d.year() % 100);
            else
                out += QString::number(d.year());
        } else if (lc == u'h') {
            int h = t.hour();
            if (twelveHour)
                h = h % 12 == 0 ? 12 : h % 12;
            out += run == 1 ? QString::number(h) : pad2(h);
            hour = true;
        } else if (lc == u'n') {
            out += run == 1 ? QString::number(t.minute()) : pad2(t.minute());
        } else if (lc == u's') {
            out += run == 1 ? QString::number(t.second()) : pad2(t.second());
        } else if (lc == u'w') {
            // w gives the weekday with Sunday as 1, and ww or longer gives weekOfYear.
            out += run == 1 ? QString::number(d.dayOfWeek() % 7 + 1) : QString::number(weekOfYear(d));
        } else if (lc == u'q') {
            out += QString::number((d.month() - 1) / 3 + 1);
        } else if (lc == u'c') {
            out += generalDate(serial);
        } else {
            // A letter with no meaning is copied as it stands, and lastWasHour is left unchanged.
            out += pattern.mid(i, run);
            i += run;
            continue; // a literal keeps the hour context (h:mm)
        }
        lastWasHour = hour;
        i += run;
    }
    return out;
}

// ---------------------------------------------------------------- LIKE

namespace {

// One pattern element: a case-folded literal, ? for any one character, # for a digit, * for any
// run, or a bracket class of inclusive ranges.
struct LikeElement
{
    enum Kind { Literal, One, Digit, Any, Class } kind;
    QChar c;
    QList<QPair<QChar, QChar>> ranges;
    bool negate = false;
};

struct LikePattern
{
    QList<LikeElement> elements;
    bool valid = true;
};

// Runs of * collapse into one element. An unclosed [ makes the whole pattern invalid and empty.
LikePattern compileLike(const QString& pattern)
{
    LikePattern p;
    const int n = pattern.size();
    for (int i = 0; i < n; ++i) {
        const QChar c = pattern.at(i);
        LikeElement e{LikeElement::Literal, c.toCaseFolded(), {}, false};
        if (c == u'*') {
            if (!p.elements.isEmpty() && p.elements.last().kind == LikeElement::Any)
                continue;
            e.kind = LikeElement::Any;
        } else if (c == u'?') {
            e.kind = LikeElement::One;
        } else if (c == u'#') {
            e.kind = LikeElement::Digit;
        } else if (c == u'[') {
            const int end = pattern.indexOf(u']', i + 1);
            if (end < 0) {
                p.valid = false;
                p.elements.clear();
                return p;
            }
            QString body = pattern.mid(i + 1, end - i - 1);
            i = end;
            // [] adds no element, so it matches the empty string.
            if (body.isEmpty())
                continue; // [] matches the empty string
            e.kind = LikeElement::Class;
            // A leading ! negates only when more follows it, so [!] matches '!'.
            if (body.size() > 1 && body.at(0) == u'!') {
                e.negate = true;
                body = body.mid(1);
            }
            for (int k = 0; k < body.size(); ++k) {
                const QChar lo = body.at(k).toCaseFolded();
                // A - between two characters makes a range. A leading or trailing -, as in [-a] or
                // [a-], is a literal.
                if (k + 2 < body.size() && body.at(k + 1) == u'-') {
                    e.ranges.append({lo, body.at(k + 2).toCaseFolded()});
                    k += 2;
                } else {
                    e.ranges.append({lo, lo});
                }
            }
        }
        p.elements.append(e);
    }
    return p;
}

// Compares against a character of the already case-folded value. Any never matches here, because
// matchCompiled handles it itself.
bool elementMatches(const LikeElement& e, QChar c)
{
    switch (e.kind) {
    case LikeElement::Literal:
        return e.c == c;
    case LikeElement::One:
        return true;
    case LikeElement::Digit:
        return c >= u'0' && c <= u'9';
    case LikeElement::Class: {
        bool in = false;
        for (const auto& r : e.ranges) {
            if (c >= r.first && c <= r.second) {
                in = true;
                break;
            }
        }
        // in != negate flips the result for a [!...] class.
        return in != e.negate;
    }
    case LikeElement::Any:
        break;
    }
    return false;
}

// A greedy scan with one backtrack point. On a mismatch it returns to the last *, lets it take one
// more character and tries again. Example: with '*c' against 'acbc', the first c matches but text
// remains, so the * widens until the final c ends the match.
bool matchCompiled(const LikePattern& p, const QString& value)
{
    if (!p.valid)
        return false;
    const QString v = value.toCaseFolded();
    const QList<LikeElement>& el = p.elements;
    const int m = el.size();
    const int n = v.size();
    int pi = 0, si = 0, starP = -1, starS = 0;
    while (si < n) {
        if (pi < m && el.at(pi).kind != LikeElement::Any && elementMatches(el.at(pi), v.at(si))) {
            ++pi;
            ++si;
        } else if (pi < m && el.at(pi).kind == LikeElement::Any) {
            starP = pi++;
            starS = si;
        } else if (starP >= 0) {
            pi = starP + 1;
            si = ++starS;
        } else {
            return false;
        }
    }
    // Any * left at the end of the pattern matches the empty rest.
    while (pi < m && el.at(pi).kind == LikeElement::Any)
        ++pi;
    return pi == m;
}

} // namespace

// Compiles the pattern on each call. valid, when given, tells whether every bracket closed, and an
// invalid pattern matches nothing.
bool likeMatch(const QString& pattern, const QString& value, bool* valid)
{
    const LikePattern p = compileLike(pattern);
    if (valid)
        *valid = p.valid;
    return matchCompiled(p, value);
}

// ---------------------------------------------------------------- SQLite glue

namespace {

// Integers are written as decimal digits, and reals through numberText, so a real 2.0 reads as
// '2'. Null gives a null QString. Text and blob come in SQLite's UTF-16 form, whose byte count is
// halved into code units.
QString textOf(sqlite3_value* v)
{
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
        return QString(reinterpret_cast<const QChar*>(data), bytes / 2);
    }
    }
}

// SQLITE_TRANSIENT makes SQLite copy the UTF-16 before the QString goes away, and the length is
// given in bytes.
void resultText(sqlite3_context* ctx, const QString& s)
{
    sqlite3_result_text16(ctx, s.utf16(), static_cast<int>(s.size() * 2), SQLITE_TRANSIENT);
}

void resultError(sqlite3_context* ctx, const char* message)
{
    sqlite3_result_error(ctx, message, -1);
}

// True when any of the first argc arguments is SQL Null.
bool anyNull(int argc, sqlite3_value** argv)
{
    for (int k = 0; k < argc; ++k) {
        if (sqlite3_value_type(argv[k]) == SQLITE_NULL)
            return true;
    }
    return false;
}

// A number argument: numbers as they are, texts that read as numbers.
bool numberOf(sqlite3_value* v, double* out)
{
    // A blob or Null is no number, and a text counts only when parseNumber reads all of it.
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
    // A text is tried as a date first. One that parseDateText rejects is tried as a number and
    // used as a serial.
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        *out = sqlite3_value_double(v);
        return true;
    case SQLITE_TEXT:
        return parseDateText(textOf(v), out) || parseNumber(textOf(v), out);
    default:
        return false;
    }
}

// A whole value below 9e15 is returned as an SQLite integer, and any other value stays real.
// Example: a floor of 2.7 returns integer 2, and 2.5 returns real 2.5.
void resultNumber(sqlite3_context* ctx, double v)
{
    if (v == std::trunc(v) && std::fabs(v) < 9e15)
        sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(v));
    else
        sqlite3_result_double(ctx, v);
}

// A number passes as a real, and anything that is neither number nor Null, blob included, is read
// as text by val().
void fnVal(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    switch (sqlite3_value_type(argv[0])) {
    case SQLITE_NULL:
        sqlite3_result_null(ctx);
        return;
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        sqlite3_result_double(ctx, sqlite3_value_double(argv[0]));
        return;
    default:
        sqlite3_result_double(ctx, val(textOf(argv[0])));
    }
}

void fnFormat(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    const QString format = argc > 1 ? textOf(argv[1]) : QString();
    const int type = sqlite3_value_type(argv[0]);
    // Example: Format(Null, '0;-0;"zero";"none"') gives 'none'. Without four sections, or when the
    // format is not a number format, the result is Null.
    if (type == SQLITE_NULL) {
        // The fourth section of a number format is the text for Null.
        const QStringList sections = splitSections(format);
        if (sections.size() > 3 && isNumberFormat(format))
            resultText(ctx, renderPattern(0, parsePattern(sections.at(3))));
        else
            sqlite3_result_null(ctx);
        return;
    }
    // A number with a date format is read as a serial, and with a number format or no format it is
    // formatted as a number. Any other format only applies > or < to the number's text.
    if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) {
        const double v = sqlite3_value_double(argv[0]);
        if (isDateFormat(format))
            resultText(ctx, formatDate(v, format));
        else if (isNumberFormat(format) || format.isEmpty())
            resultText(ctx, formatNumber(v, format));
        else
            resultText(ctx, format.contains(u'>')   ? numberText(v).toUpper()
                            : format.contains(u'<') ? numberText(v).toLower()
                                                    : numberText(v));
        return;
    }
    // A text is formatted as a date or number only when it reads as one. Otherwise only an
    // unquoted > or < applies to it.
    const QString text = textOf(argv[0]);
    double v = 0;
    if (isDateFormat(format) && parseDateText(text, &v)) {
        resultText(ctx, formatDate(v, format));
    } else if (isNumberFormat(format) && parseNumber(text, &v)) {
        resultText(ctx, formatNumber(v, format));
    } else if (formatSkeleton(format).contains(u'>')) {
        resultText(ctx, text.toUpper());
    } else if (formatSkeleton(format).contains(u'<')) {
        resultText(ctx, text.toLower());
    } else {
        resultText(ctx, text);
    }
}

enum DatePart { kYear, kMonth, kDay, kHour, kMinute, kSecond, kWeekday };

template <DatePart part> void fnDatePart(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    double serial = 0;
    QDate d;
    QTime t;
    // A value that is neither number nor date text, or a serial fromOleDate rejects, is a Type
    // mismatch, not Null.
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
        v = d.dayOfWeek() % 7 + 1; // Sunday 1
        break;
    }
    sqlite3_result_int(ctx, v);
}

void fnDateValue(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    double serial = 0;
    if (!dateOf(argv[0], &serial)) {
        resultError(ctx, "Type mismatch");
        return;
    }
    // The whole part of the serial, cut toward zero, returned as an integer.
    sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(std::trunc(serial)));
}

void fnTimeValue(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    double serial = 0;
    if (!dateOf(argv[0], &serial)) {
        resultError(ctx, "Type mismatch");
        return;
    }
    // fabs keeps the fraction of a negative serial positive: -1.25 gives 0.25.
    sqlite3_result_double(ctx, std::fabs(serial - std::trunc(serial)));
}

void fnDateSerial(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (anyNull(argc, argv)) {
        sqlite3_result_null(ctx);
        return;
    }
    double y = 0, m = 0, dd = 0;
    if (!numberOf(argv[0], &y) || !numberOf(argv[1], &m) || !numberOf(argv[2], &dd)) {
        resultError(ctx, "Type mismatch");
        return;
    }
    int year = static_cast<int>(roundHalfEven(y));
    // Two-digit years are widened: 0 to 29 become 2000 to 2029, and 30 to 99 become 1930 to 1999.
    if (year >= 0 && year < 30)
        year += 2000;
    else if (year >= 30 && year < 100)
        year += 1900;
    // Month and day offsets spill over into the next months and years. Example: DateSerial(2000,
    // 14, 0) adds 13 months to January 1, 2000 and then -1 day, which gives January 31, 2001.
    const QDate date = QDate(year, 1, 1)
                           .addMonths(static_cast<int>(roundHalfEven(m)) - 1)
                           .addDays(static_cast<qint64>(roundHalfEven(dd)) - 1);
    // A result outside the years 100 to 9999 is an Invalid procedure call.
    if (!date.isValid() || date.year() < 100 || date.year() > 9999) {
        resultError(ctx, "Invalid procedure call");
        return;
    }
    sqlite3_result_double(ctx, toOleDate(date));
}

void fnCDate(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    double serial = 0;
    if (!dateOf(argv[0], &serial)) {
        resultError(ctx, "Type mismatch");
        return;
    }
    sqlite3_result_double(ctx, serial);
}

template <qint64 low, qint64 high> void fnCInteger(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    double v = 0;
    if (!numberOf(argv[0], &v)) {
        resultError(ctx, "Type mismatch");
        return;
    }
    // Rounds half to even, then checks the range the template gives: 32 bits for jet_clng and
    // -32768 to 32767 for jet_cint. Example: CInt(2.5) is 2, and CInt(32767.5) rounds to 32768,
    // which is an Overflow.
    const double r = roundHalfEven(v);
    if (r < static_cast<double>(low) || r > static_cast<double>(high)) {
        resultError(ctx, "Overflow");
        return;
    }
    sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(r));
}

void fnCDbl(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    double v = 0;
    if (!numberOf(argv[0], &v)) {
        resultError(ctx, "Type mismatch");
        return;
    }
    sqlite3_result_double(ctx, v);
}

void fnCCur(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    double v = 0;
    if (!numberOf(argv[0], &v)) {
        resultError(ctx, "Type mismatch");
        return;
    }
    // Rounded half to even to four decimal places and returned as a real.
    sqlite3_result_double(ctx, roundHalfEven(v, 4));
}

void fnCBool(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    double v = 0;
    const QString text = textOf(argv[0]);
    // Only a text can be one of the words True, Yes, On, False, No or Off, compared after trimming
    // and without regard to case. Anything else must be a number, where nonzero gives -1.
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
    if (!numberOf(argv[0], &v)) {
        resultError(ctx, "Type mismatch");
        return;
    }
    sqlite3_result_int(ctx, v != 0 ? -1 : 0);
}

void fnCStr(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    resultText(ctx, textOf(argv[0]));
}

// Length argument of Left/Right/Mid: a whole number, not negative.
bool lengthOf(sqlite3_value* v, qint64* out)
{
    // The value is rounded half to even, and a negative value or one above the int range fails.
    // Example: Left('abc', 1.5) takes 2 characters.
    double d = 0;
    if (!numberOf(v, &d))
        return false;
    const double r = roundHalfEven(d);
    if (r < 0 || r > std::numeric_limits<int>::max())
        return false;
    *out = static_cast<qint64>(r);
    return true;
}

template <bool fromLeft> void fnLeftRight(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (anyNull(argc, argv)) {
        sqlite3_result_null(ctx);
        return;
    }
    qint64 n = 0;
    if (!lengthOf(argv[1], &n)) {
        resultError(ctx, "Invalid procedure call");
        return;
    }
    const QString s = textOf(argv[0]);
    resultText(ctx, fromLeft ? s.left(n) : s.right(n));
}

void fnMid(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (anyNull(argc, argv)) {
        sqlite3_result_null(ctx);
        return;
    }
    qint64 start = 0, length = -1;
    // start is 1-based and must be at least 1. length stays -1 when there is no third argument,
    // and QString::mid reads -1 as up to the end.
    if (!lengthOf(argv[1], &start) || start < 1 || (argc > 2 && !lengthOf(argv[2], &length))) {
        resultError(ctx, "Invalid procedure call");
        return;
    }
    resultText(ctx, textOf(argv[0]).mid(start - 1, length));
}

void fnLen(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    // Counts UTF-16 code units of the text form, so a number counts its printed characters:
    // Len(12.5) is 4.
    sqlite3_result_int64(ctx, textOf(argv[0]).size());
}

void fnInStr(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    int first = 0;
    qint64 start = 1;
    // With three or four arguments the first is the start position. A Null start is an error,
    // while a Null text gives Null.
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
    // Only a fourth argument of exactly 0 makes the search case-sensitive, and a Null compare
    // argument keeps it case-insensitive.
    if (argc == 4 && sqlite3_value_type(argv[3]) != SQLITE_NULL && sqlite3_value_int(argv[3]) == 0)
        cs = Qt::CaseSensitive;
    const QString s = textOf(argv[first]);
    const QString find = textOf(argv[first + 1]);
    // A start past the end gives 0, even for an empty search text. Otherwise an empty search text
    // gives the start.
    if (start > s.size()) {
        sqlite3_result_int(ctx, 0);
        return;
    }
    if (find.isEmpty()) {
        sqlite3_result_int64(ctx, start);
        return;
    }
    // indexOf gives -1 when nothing is found, which becomes 0, and a hit becomes 1-based. Example:
    // InStr(2, 'abcabc', 'A') finds the second a and gives 4.
    sqlite3_result_int64(ctx, s.indexOf(find, start - 1, cs) + 1);
}

enum TextOp { kUpper, kLower, kTrim, kLTrim, kRTrim };

template <TextOp op> void fnText(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    QString s = textOf(argv[0]);
    switch (op) {
    case kUpper:
        s = s.toUpper();
        break;
    case kLower:
        s = s.toLower();
        break;
    default: {
        // Trim removes blanks only, not tabs or line ends.
        int b = 0, e = s.size();
        // Trim strips both ends, LTrim skips the right end and RTrim skips the left end.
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
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    qint64 n = 0;
    if (!lengthOf(argv[0], &n)) {
        resultError(ctx, "Invalid procedure call");
        return;
    }
    resultText(ctx, QString(n, u' '));
}

void fnReplace(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (anyNull(argc, argv)) {
        sqlite3_result_null(ctx);
        return;
    }
    QString s = textOf(argv[0]);
    const QString find = textOf(argv[1]);
    // Replaces every occurrence, left to right and case-sensitively. An empty search text leaves
    // the text as it is.
    if (!find.isEmpty())
        s.replace(find, textOf(argv[2]));
    resultText(ctx, s);
}

enum MathOp { kInt, kFix, kSgn, kSqr };

template <MathOp op> void fnMath(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    double v = 0;
    if (!numberOf(argv[0], &v)) {
        resultError(ctx, "Type mismatch");
        return;
    }
    switch (op) {
    case kInt:
        // Int floors and Fix truncates: Int(-2.5) is -3, while Fix(-2.5) is -2. Both return an
        // integer when the result is whole.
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
    if (anyNull(argc, argv)) {
        sqlite3_result_null(ctx);
        return;
    }
    double v = 0, places = 0;
    if (!numberOf(argv[0], &v) || (argc > 1 && !numberOf(argv[1], &places))) {
        resultError(ctx, "Type mismatch");
        return;
    }
    // The places count must be 0 to 15, and a fractional count is cut by the cast. With 0 places a
    // whole result comes back as an integer, so Round(3.5) is 4. Otherwise the result stays real.
    if (places < 0 || places > 15) {
        resultError(ctx, "Invalid procedure call");
        return;
    }
    const double r = roundHalfEven(v, static_cast<int>(places));
    if (places == 0)
        resultNumber(ctx, r);
    else
        sqlite3_result_double(ctx, r);
}

void fnAsc(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const QString s = textOf(argv[0]);
    if (s.isEmpty()) {
        resultError(ctx, "Invalid procedure call");
        return;
    }
    // The first UTF-16 code unit of the text form. An empty text is an error.
    sqlite3_result_int(ctx, s.at(0).unicode());
}

void fnChr(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    qint64 code = 0;
    // The code, rounded half to even, must be 0 to 65535, and becomes one UTF-16 code unit.
    if (!lengthOf(argv[0], &code) || code > 0xFFFF) {
        resultError(ctx, "Invalid procedure call");
        return;
    }
    resultText(ctx, QString(QChar(static_cast<ushort>(code))));
}

void fnNz(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    // sqlite3_result_value returns the argument with its own SQLite type, so Nz(5, 'x') stays an
    // integer.
    if (sqlite3_value_type(argv[0]) != SQLITE_NULL)
        sqlite3_result_value(ctx, argv[0]);
    else if (argc > 1)
        sqlite3_result_value(ctx, argv[1]);
    else
        sqlite3_result_text(ctx, "", 0, SQLITE_STATIC); // Nz(Null) in a query is ""
}

void fnIsNumeric(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    double v = 0;
    // Null and blob count as not numeric. A number is numeric, and a text is when parseNumber
    // reads all of it.
    sqlite3_result_int(ctx, numberOf(argv[0], &v) ? -1 : 0);
}

void fnIsDate(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    double v = 0;
    // Only a text that parseDateText reads counts as a date, so a number or Null gives 0.
    const bool date = sqlite3_value_type(argv[0]) == SQLITE_TEXT && parseDateText(textOf(argv[0]), &v);
    sqlite3_result_int(ctx, date ? -1 : 0);
}

void fnPow(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (anyNull(argc, argv)) {
        sqlite3_result_null(ctx);
        return;
    }
    double a = 0, b = 0;
    if (!numberOf(argv[0], &a) || !numberOf(argv[1], &b)) {
        resultError(ctx, "Type mismatch");
        return;
    }
    // Both operands must be numbers, and the result is always real.
    sqlite3_result_double(ctx, std::pow(a, b));
}

// a & b & ...: Null counts as "", and only all-Null gives Null.
void fnConcat(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    QString s;
    bool any = false;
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

// The destructor SQLite calls when it frees the aux data of fnLike.
void deleteLikePattern(void* p)
{
    delete static_cast<LikePattern*>(p);
}

// jet_like(pattern, value): -1 (Jet's True) or 0; Null when either is Null.
void fnLike(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (anyNull(argc, argv)) {
        sqlite3_result_null(ctx);
        return;
    }
    // A literal pattern is compiled once per statement.
    auto* cached = static_cast<LikePattern*>(sqlite3_get_auxdata(ctx, 0));
    // sqlite3_get_auxdata returns the pattern compiled on an earlier row while argument 0 stays
    // the same constant. Otherwise the pattern is compiled for this row alone.
    std::unique_ptr<LikePattern> fresh;
    if (!cached) {
        fresh = std::make_unique<LikePattern>(compileLike(textOf(argv[0])));
        cached = fresh.get();
    }
    if (!cached->valid) {
        resultError(ctx, "Invalid pattern string");
        return;
    }
    const bool match = matchCompiled(*cached, textOf(argv[1]));
    sqlite3_result_int(ctx, match ? -1 : 0);
    // Ownership passes to SQLite only after the match. SQLite may free the pattern at once, so
    // cached must not be used after this call.
    if (fresh)
        sqlite3_set_auxdata(ctx, 0, fresh.release(), deleteLikePattern);
}

struct Registration
{
    const char* name;
    // One registration covers one argument count, so a function that takes 2 or 3 arguments needs
    // two entries. -1 takes any count.
    int args; // -1: any number
    void (*fn)(sqlite3_context*, int, sqlite3_value**);
};

constexpr qint64 kInt32Min = std::numeric_limits<qint32>::min();
constexpr qint64 kInt32Max = std::numeric_limits<qint32>::max();

// Each SQLite name together with each argument count it accepts. jet_format, jet_mid, jet_instr,
// jet_round and jet_nz appear once per count.
const Registration kRegistrations[] = {
    {"jet_val", 1, fnVal},
    {"jet_format", 1, fnFormat},
    {"jet_format", 2, fnFormat},
    {"jet_year", 1, fnDatePart<kYear>},
    {"jet_month", 1, fnDatePart<kMonth>},
    {"jet_day", 1, fnDatePart<kDay>},
    {"jet_hour", 1, fnDatePart<kHour>},
    {"jet_minute", 1, fnDatePart<kMinute>},
    {"jet_second", 1, fnDatePart<kSecond>},
    {"jet_weekday", 1, fnDatePart<kWeekday>},
    {"jet_datevalue", 1, fnDateValue},
    {"jet_timevalue", 1, fnTimeValue},
    {"jet_dateserial", 3, fnDateSerial},
    {"jet_cdate", 1, fnCDate},
    {"jet_clng", 1, fnCInteger<kInt32Min, kInt32Max>},
    {"jet_cint", 1, fnCInteger<-32768, 32767>},
    {"jet_cdbl", 1, fnCDbl},
    {"jet_ccur", 1, fnCCur},
    {"jet_cbool", 1, fnCBool},
    {"jet_cstr", 1, fnCStr},
    {"jet_left", 2, fnLeftRight<true>},
    {"jet_right", 2, fnLeftRight<false>},
    {"jet_mid", 2, fnMid},
    {"jet_mid", 3, fnMid},
    {"jet_len", 1, fnLen},
    {"jet_instr", 2, fnInStr},
    {"jet_instr", 3, fnInStr},
    {"jet_instr", 4, fnInStr},
    {"jet_ucase", 1, fnText<kUpper>},
    {"jet_lcase", 1, fnText<kLower>},
    {"jet_trim", 1, fnText<kTrim>},
    {"jet_ltrim", 1, fnText<kLTrim>},
    {"jet_rtrim", 1, fnText<kRTrim>},
    {"jet_space", 1, fnSpace},
    {"jet_replace", 3, fnReplace},
    {"jet_int", 1, fnMath<kInt>},
    {"jet_fix", 1, fnMath<kFix>},
    {"jet_sgn", 1, fnMath<kSgn>},
    {"jet_sqr", 1, fnMath<kSqr>},
    {"jet_round", 1, fnRound},
    {"jet_round", 2, fnRound},
    {"jet_asc", 1, fnAsc},
    {"jet_chr", 1, fnChr},
    {"jet_nz", 1, fnNz},
    {"jet_nz", 2, fnNz},
    {"jet_isnumeric", 1, fnIsNumeric},
    {"jet_isdate", 1, fnIsDate},
    {"jet_pow", 2, fnPow},
    {"jet_concat", -1, fnConcat},
    {"jet_like", 2, fnLike},
};

} // namespace

void registerFunctions(sqlite3* db)
{
    for (const Registration& r : kRegistrations) {
        // SQLITE_DETERMINISTIC tells SQLite that equal arguments give equal results.
        // SQLITE_INNOCUOUS lets schema objects such as views call the functions.
        const int rc = sqlite3_create_function_v2(db, r.name, r.args,
                                                  SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS,
                                                  nullptr, r.fn, nullptr, nullptr, nullptr);
        // The first failing registration throws, so the entries after it are left unregistered.
        if (rc != SQLITE_OK)
            throw SqlError(3000,
                           QStringLiteral("Cannot register the function %1.").arg(QLatin1String(r.name)));
    }
    // A "name" that matches no column must be an error, not a text.
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 0, static_cast<int*>(nullptr));
    // The same setting for DDL, so a double-quoted name in a schema statement that matches no
    // column is also an error.
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DDL, 0, static_cast<int*>(nullptr));
}

} // namespace jet
