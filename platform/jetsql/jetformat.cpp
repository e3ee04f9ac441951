// Format(value, format): the named formats ("Currency", "Short Date" ...)
// and custom number and date formats, as Jet renders them.
#include "platform/jetsql/jetdates.h"
#include "platform/jetsql/jetfunctions.h"

#include <QList>
#include <QStringList>
#include <cmath>

namespace jet {

namespace {

// Rounds to the given number of decimals with halves going away from zero, so the sign does not
// change how a tie rounds: 1.25 at one decimal scales to 12.5, rounds to 13 and gives 1.3, and
// -1.25 gives -1.3.
double roundHalfAway(double value, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    return std::round(value * scale) / scale;
}

// Pairs a format name with the pattern it stands for; the lookups compare these names with the
// trimmed, lower-cased format, so the names must stay lowercase.
struct Named
{
    const char* name;
    const char* pattern;
};

// Each pattern here replaces its name and is then rendered by formatDate's own pattern loop, like
// any custom date format.
const Named kNamedDates[] = {
    {"long date", "dddd, mmmm d, yyyy"}, {"medium date", "d-mmm-yy"},    {"short date", "m/d/yyyy"},
    {"long time", "h:nn:ss AM/PM"},      {"medium time", "hh:nn AM/PM"}, {"short time", "hh:nn"},
};

// A second section after ';' is the one shown for negatives, so the currency and euro patterns
// show negatives in parentheses rather than with a minus.
const Named kNamedNumbers[] = {
    {"currency", "$#,##0.00;($#,##0.00)"},
    {"fixed", "0.00"},
    {"standard", "#,##0.00"},
    {"percent", "0.00%"},
    {"euro", "€#,##0.00;(€#,##0.00)"},
    {"scientific", "0.00E+00"},
};

// Characters of a format outside its quoted and escaped literals.
QString formatSkeleton(const QString& format)
{
    QString out;
    // A quote with no closing quote hides everything after it; a backslash hides the one character
    // after it, so `"Day "0` and `\d0` both leave only "0".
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

// A time as the long time format writes it (2:05:09 PM).
QString longTime(const QTime& t)
{
    // Hour 0 becomes 12 and hours after noon lose 12, so 14:05:09 gives "2:05:09 PM" and 00:30:00
    // gives "12:30:00 AM".
    const int h12 = t.hour() % 12 == 0 ? 12 : t.hour() % 12;
    return QStringLiteral("%1:%2:%3 %4")
        .arg(h12)
        .arg(t.minute(), 2, 10, QLatin1Char('0'))
        .arg(t.second(), 2, 10, QLatin1Char('0'))
        .arg(t.hour() < 12 ? QLatin1String("AM") : QLatin1String("PM"));
}

QString generalDate(double serial)
{
    QDate d;
    QTime t;
    // A serial that fromOleDate cannot convert is shown as a plain number.
    if (!fromOleDate(serial, &d, &t))
        return numberText(serial);
    // Day 0 shows its time alone (12:00:00 AM at midnight), any other day
    // its date, then its time unless midnight.
    const bool hasDate = std::trunc(serial) != 0;
    // Day 0 always shows a time, so serial 0 gives "12:00:00 AM" and 0.5 gives "12:00:00 PM",
    // while 1.0 gives only a date.
    const bool hasTime = t != QTime(0, 0) || !hasDate;
    QString s;
    if (hasDate)
        s = QStringLiteral("%1/%2/%3").arg(d.month()).arg(d.day()).arg(d.year());
    if (hasTime) {
        if (!s.isEmpty())
            s += u' ';
        s += longTime(t);
    }
    return s;
}

QString pad2(int v)
{
    // Pads to at least two digits (7 gives "07"); a value of 100 or more is left as it is.
    return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
}

// A section of a number format: literal prefix, integer placeholders (with
// literals among them), fraction placeholders, exponent, literal suffix.
struct NumberPattern
{
    QString prefix;
    // Digit placeholders and any literals written between them, in order; integerLiteral holds one
    // flag for each character here, true for a literal.
    QString integer; // '0' '#' or literal characters
    QList<bool> integerLiteral;
    // Set when a comma stands between two integer placeholders, as in "#,##0".
    bool group = false;
    bool point = false;
    QString fraction; // '0' and '#'
    bool scientific = false;
    // The '+' or '-' written after E; exponentDigits counts the placeholders after it.
    QChar exponentSign;
    int exponentDigits = 0;
    QString suffix;
    // How many '%' signs the section has; each multiplies the value by 100, and the signs
    // themselves stay in the prefix or suffix as written.
    int percent = 0;
    // Commas right before the decimal point, or after the last digit
    // placeholder: each divides the value by a thousand.
    int thousands = 0;
};

NumberPattern parsePattern(const QString& section)
{
    NumberPattern p;
    // Literals seen in the fraction or exponent switch the state to suffix, so any placeholder
    // after them is kept as plain suffix text.
    int state = 0; // 0 prefix, 1 integer, 2 fraction, 3 exponent, 4 suffix
    // Commas after a digit placeholder, not yet known to group the digits
    // (a digit placeholder follows) or to scale the value.
    int commas = 0;
    // In the integer state a literal is stored among the placeholders, flagged true, so
    // renderPattern can keep it in place, as the '-' in "000-00".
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
            // A quote with no closing quote takes the rest of the section as its literal text.
            literal(section.mid(i + 1, (end < 0 ? section.size() : end) - i - 1));
            i = end < 0 ? section.size() : end;
        } else if (c == u'\\') {
            if (i + 1 < section.size())
                literal(QString(section.at(++i)));
        } else if (c == u'0' || c == u'#') {
            if (state == 0)
                state = 1;
            // Commas counted in the fraction are dropped by the next placeholder, so only commas
            // between integer placeholders turn grouping on.
            if (commas > 0 && state == 1)
                p.group = true;
            commas = 0;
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
            p.thousands += commas;
            commas = 0;
        } else if (c == u',' && (state == 1 || state == 2)) {
            ++commas;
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
    // Trailing commas scale the value: in "#,##0,," the first comma sets grouping and the last two
    // add 2 to thousands, dividing by a million.
    p.thousands += commas;
    // Literals after the last integer placeholder belong to the suffix.
    while (!p.integerLiteral.isEmpty() && p.integerLiteral.last() && !p.point) {
        p.suffix.prepend(p.integer.at(p.integer.size() - 1));
        p.integer.chop(1);
        p.integerLiteral.removeLast();
    }
    return p;
}

// The value a pattern shows: scaled by its percent signs and its
// thousands commas.
double patternValue(double value, const NumberPattern& p)
{
    // For example 0.125 under "0.0%" becomes 12.5, and 1500 under "0," becomes 1.5.
    for (int k = 0; k < p.percent; ++k)
        value *= 100;
    for (int k = 0; k < p.thousands; ++k)
        value /= 1000;
    return value;
}

QString renderPattern(double value, const NumberPattern& p)
{
    value = patternValue(value, p);
    int exponent = 0;
    if (p.scientific && value != 0) {
        int intPlaces = 0;
        for (int k = 0; k < p.integer.size(); ++k)
            intPlaces += p.integerLiteral.at(k) ? 0 : 1;
        // Chooses the exponent so the number of integer placeholders are filled: 12345 under
        // "0.00E+00" has one place, so the exponent is floor(log10 12345) = 4 and the value
        // becomes 1.2345.
        exponent = static_cast<int>(std::floor(std::log10(std::fabs(value)))) - (std::max(intPlaces, 1) - 1);
        value /= std::pow(10.0, exponent);
    }
    const int fracMax = p.fraction.size();
    const int fracMin = p.fraction.count(u'0');
    // The sign is dropped here; formatNumber adds the minus itself, or the negative section shows
    // it.
    value = roundHalfAway(std::fabs(value), fracMax);
    // Rounding can carry into one more integer digit: 9.999 under "0.00E+00" rounds to 10.00, so
    // it is divided back to 1.00 and the exponent becomes 1, giving "1.00E+01".
    if (p.scientific &&
        value >=
            std::pow(10.0, std::max(1, static_cast<int>(p.integer.count(u'0') + p.integer.count(u'#'))))) {
        value /= 10;
        ++exponent;
    }
    QString digits = QString::number(value, 'f', fracMax);
    QString intDigits = digits.section(u'.', 0, 0);
    QString fracDigits = fracMax > 0 ? digits.section(u'.', 1, 1) : QString();
    // Trailing zeros are cut down to the number of '0' placeholders: 1.5 under "0.0#" is printed
    // as "1.50" and shown as "1.5".
    while (fracDigits.size() > fracMin && fracDigits.endsWith(u'0'))
        fracDigits.chop(1);
    // A lone zero is cleared so that '#' places show nothing (0.5 under "#.00" gives ".50") while
    // '0' places still write their own zero.
    if (intDigits == u"0")
        intDigits.clear();

    // Integer placeholders are filled from the right; more digits than
    // placeholders all go to the leftmost one.
    QString intText;
    int d = intDigits.size() - 1;
    int firstPlaceholder = -1;
    for (int k = 0; k < p.integer.size(); ++k) {
        if (!p.integerLiteral.at(k)) {
            firstPlaceholder = k;
            break;
        }
    }
    // Example: 1234 under "000-00" fills '4' and '3', keeps '-', fills '2' and '1', and the
    // leftmost '0' has no digit left, giving "012-34"; 12345 under "00" gives all of "1234" to the
    // leftmost place, then "5".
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
    // Grouping is skipped when literals sit among the integer places; otherwise a comma goes
    // before each group of three counted from the right, so "1234567" becomes "1,234,567".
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
        // A negative exponent always shows '-', a positive one shows '+' only for "E+", and the
        // digits are zero-padded to the number of exponent placeholders.
        if (exponent < 0)
            s += u'-';
        else if (p.exponentSign == u'+')
            s += u'+';
        s +=
            QStringLiteral("%1").arg(std::abs(exponent), std::max(p.exponentDigits, 1), 10, QLatin1Char('0'));
    }
    return s + p.suffix;
}

// A text put into the @ and & places of a text format: @ shows a blank
// where the text has no character, & nothing. The text fills the places
// from the right, or from the left after !; what does not fit goes before
// the first place (after the last with !).
QString fillTextPlaces(const QString& text, const QString& format)
{
    struct Piece
    {
        QString literal;
        QChar place; // '@' or '&'; null for a literal
    };
    QList<Piece> pieces;
    bool fromLeft = false;
    for (int i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        if (c == u'"') {
            const int end = format.indexOf(u'"', i + 1);
            pieces.append({format.mid(i + 1, (end < 0 ? format.size() : end) - i - 1), QChar()});
            i = end < 0 ? format.size() : end;
        } else if (c == u'\\' && i + 1 < format.size()) {
            pieces.append({QString(format.at(++i)), QChar()});
        } else if (c == u'@' || c == u'&') {
            pieces.append({QString(), c});
        } else if (c == u'!') {
            fromLeft = true;
        } else if (c != u'<' && c != u'>') {
            pieces.append({QString(c), QChar()});
        }
    }
    qsizetype places = 0;
    for (const Piece& p : std::as_const(pieces))
        places += p.place.isNull() ? 0 : 1;
    // Characters that do not fit any place; they are written before the first place, or after the
    // last when filling from the left.
    const qsizetype extra = std::max<qsizetype>(0, text.size() - places);
    QString out;
    qsizetype k = 0; // the place
    for (const Piece& p : std::as_const(pieces)) {
        if (p.place.isNull()) {
            out += p.literal;
            continue;
        }
        if (k == 0 && !fromLeft)
            out += text.left(extra);
        // From the left the k-th character; else the text's last
        // characters in the last places.
        const qsizetype at = fromLeft ? k : text.size() - places + k;
        if (at >= 0 && at < text.size())
            out += text.at(at);
        else if (p.place == u'@')
            out += u' ';
        ++k;
    }
    if (fromLeft)
        out += text.mid(places);
    return out;
}

QStringList splitSections(const QString& format)
{
    QStringList sections;
    QString current;
    for (int i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        // Quoted and escaped parts are kept with their quotes and backslashes, so a ';' inside
        // them does not split and later parsers still see them as literals.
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
    // The last section is always appended, so even an empty format yields one empty section and
    // callers can read at(0).
    sections.append(current);
    return sections;
}

} // namespace

bool isDateFormat(const QString& format)
{
    const QString lower = format.trimmed().toLower();
    if (lower == u"general date")
        return true;
    for (const Named& n : kNamedDates) {
        if (lower == QLatin1String(n.name))
            return true;
    }
    // A '0' or '#' outside literals makes the format a number format even if it also has date
    // letters; this check runs before the letter scan.
    if (isNumberFormat(format))
        return false;
    const QString skeleton = formatSkeleton(format).toLower();
    // Any one of these letters outside literals is enough to count as a date format.
    for (QChar c : skeleton) {
        if (QStringLiteral("dmyhnswqc").contains(c))
            return true;
    }
    return skeleton.contains(QLatin1String("am/pm")) || skeleton.contains(QLatin1String("a/p")) ||
           skeleton.contains(QLatin1String("ttttt"));
}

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
    // An empty format, or one of only blanks, falls through the named checks to the custom pattern
    // path.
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
            pattern = QString::fromUtf8(n.pattern);
    }
    const QStringList sections = splitSections(pattern);
    QString section = sections.at(0);
    bool sign = value < 0;
    // The negative section is used only when present and non-empty, so "0;;" still uses the first
    // section and shows a minus; "0;(0)" shows -5 as "(5)".
    if (value < 0 && sections.size() > 1 && !sections.at(1).isEmpty()) {
        section = sections.at(1);
        sign = false; // the negative section shows the sign its own way
    } else if (value == 0 && sections.size() > 2 && !sections.at(2).isEmpty()) {
        section = sections.at(2);
    }
    const NumberPattern p = parsePattern(section);
    QString s = renderPattern(value, p);
    // A negative that rounds to zero shows no sign.
    if (sign && roundHalfAway(std::fabs(patternValue(value, p)), p.fraction.size()) != 0)
        s.prepend(u'-');
    return s;
}

QString formatDate(double serial, const QString& format, const WeekRule& week)
{
    QString lower = format.trimmed().toLower();
    if (format.isEmpty() || lower == u"general date")
        return generalDate(serial);
    QString pattern = format;
    for (const Named& n : kNamedDates) {
        if (lower == QLatin1String(n.name))
            pattern = QString::fromUtf8(n.pattern);
    }
    QDate d;
    QTime t;
    // A serial that fromOleDate cannot convert is shown as a plain number.
    if (!fromOleDate(serial, &d, &t))
        return numberText(serial);
    const QString skeleton = formatSkeleton(pattern).toLower();
    // Any AM/PM, A/P or AMPM marker anywhere in the pattern switches every 'h' in it to a 12-hour
    // clock.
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
            // Quoted and escaped literals continue without resetting lastWasHour, so "h\:mm" still
            // shows minutes.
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
            // The marker keeps the case written in the pattern: "am/pm" shows "am" or "pm",
            // "AM/PM" shows "AM" or "PM".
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
        // A run is a stretch of the same letter in any case, so "Dd" counts as "dd" and "MMM" as
        // "mmm".
        int run = 1;
        while (i + run < n && pattern.at(i + run).toLower() == lc)
            ++run;
        bool hour = false;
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
            // One or two m's right after an hour, with only literals between, mean minutes: "h:mm"
            // shows minutes, while "h:mmm" still shows the month name.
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
            // A single y is the day of the year; yy is the last two digits of the year; three or
            // more give the full year.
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
            // A single w is the day of the week and ww or more the week of the year, both counted
            // under the given WeekRule.
            out += run == 1 ? QString::number(weekday(d, week.firstDay))
                            : QString::number(weekOfYear(d, week.firstDay, week.firstWeek));
        } else if (lc == u'q') {
            // Months 1 to 3 give quarter 1 and so on; November gives (11 - 1) / 3 + 1 = 4.
            out += QString::number((d.month() - 1) / 3 + 1);
        } else if (lc == u'c') {
            out += generalDate(serial);
        } else if (lc == u't' && run == 5) {
            out += longTime(t);
        } else {
            // Letters with no meaning are copied as they stand, run and all.
            out += pattern.mid(i, run);
            i += run;
            continue; // a literal keeps the hour context (h:mm)
        }
        lastWasHour = hour;
        i += run;
    }
    return out;
}

namespace {

// A text format's second section is the text for Null and for an empty
// text; a number or date format has none of its own.
bool emptyTextSection(const QString& format, QString* text)
{
    // Only a text format, neither a number nor a date one, has this section.
    if (isNumberFormat(format) || isDateFormat(format))
        return false;
    const QStringList sections = splitSections(format);
    if (sections.size() < 2)
        return false;
    *text = fillTextPlaces(QString(), sections.at(1));
    return true;
}

} // namespace

QString formatText(const QString& text, const QString& format, const WeekRule& week)
{
    double v = 0;
    // Text that parses as a date or a number is formatted as that value when the format is of that
    // kind; only otherwise is it treated as text.
    if (isDateFormat(format) && parseDateText(text, &v))
        return formatDate(v, format, week);
    if (isNumberFormat(format) && parseNumber(text, &v))
        return formatNumber(v, format);
    QString empty;
    if (text.isEmpty() && emptyTextSection(format, &empty))
        return empty;
    const QString skeleton = formatSkeleton(format);
    // '>' is checked first, so a format with both case marks upper-cases the text.
    const QString cased = skeleton.contains(u'>')   ? upperCase(text)
                          : skeleton.contains(u'<') ? lowerCase(text)
                                                    : text;
    if (!skeleton.contains(u'@') && !skeleton.contains(u'&'))
        return cased;
    // Only the first section is used to place non-empty text.
    return fillTextPlaces(cased, splitSections(format).at(0));
}

QString formatValue(double value, const QString& format, const WeekRule& week)
{
    // The date check comes first; isDateFormat itself lets number formats through to the branch
    // below.
    if (isDateFormat(format))
        return formatDate(value, format, week);
    if (isNumberFormat(format) || format.isEmpty())
        return formatNumber(value, format);
    const QString text = numberText(value);
    return format.contains(u'>') ? upperCase(text) : format.contains(u'<') ? lowerCase(text) : text;
}

QString formatDateValue(double serial, const QString& format, const WeekRule& week)
{
    // A number format shows the serial as a number; an empty format goes to formatDate, which
    // shows the general date.
    if (!format.isEmpty() && isNumberFormat(format))
        return formatNumber(serial, format);
    return formatDate(serial, format, week);
}

bool formatNull(const QString& format, QString* text)
{
    if (emptyTextSection(format, text))
        return true;
    // The fourth section of a number format is the text for Null.
    const QStringList sections = splitSections(format);
    // A number format needs four sections for this; with three or fewer, nothing is returned for
    // Null.
    if (sections.size() <= 3 || !isNumberFormat(format))
        return false;
    *text = renderPattern(0, parsePattern(sections.at(3)));
    return true;
}

} // namespace jet
