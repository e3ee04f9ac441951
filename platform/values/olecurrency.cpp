/*
 * COleCurrency keeps a count of ten-thousandths together with a status of valid, null or invalid.
 * Arithmetic checks for overflow and turns it into invalid, and null wins over invalid when two
 * values combine. Text enters through ParseCurrency (locale separators, sign, symbol, parentheses)
 * or fromDecimalString (plain '.' text); both feed readNumber and then partsToCount for scaling
 * and half-even rounding. SetDouble goes through fromDecimalString, and the converters registered
 * at load let a QVariant holding a currency convert to double, int, qlonglong and QString.
 */
#include "platform/values/olecurrency.h"

#include "platform/values/olevariant.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace {

// Ten-thousandths per unit: 1.25 is stored as 12500.
constexpr qint64 kScale = 10000;

// A decimal number taken apart: digits (no sign, no separators), the power
// of ten of the last digit, and the sign.
struct DecimalParts
{
    QByteArray digits;
    int exponent = 0;
    bool negative = false;
};

// Scales parts to ten-thousandths, rounding half to even past the fourth
// decimal. False on overflow of a signed 64-bit count.
bool partsToCount(const DecimalParts& parts, qint64& out)
{
    // Leading zeros are dropped so the digit count measures significance; zero in any form,
    // negative zero included, ends as 0.
    QByteArray digits = parts.digits;
    int firstNonZero = 0;
    while (firstNonZero < digits.size() && digits[firstNonZero] == '0')
        ++firstNonZero;
    digits = digits.mid(firstNonZero);
    if (digits.isEmpty()) {
        out = 0;
        return true;
    }

    // shift is the exponent counted in ten-thousandths: "12.34" has exponent -2, so shift is 2 and
    // the count is 1234 * 100 = 123400.
    const int shift = parts.exponent + 4; // digits * 10^shift ten-thousandths
    int keep = digits.size();
    bool roundUp = false;
    if (shift < 0) {
        // keep is how many leading digits survive; it is negative when even the first digit lies
        // beyond the fifth decimal.
        keep = digits.size() + shift;
        // Dropped digits decide the rounding: above half, half, below half.
        const int firstDropped = keep;
        char first = firstDropped >= 0 ? digits[firstDropped] : '0';
        bool restNonZero = false;
        for (int i = std::max(firstDropped + 1, 0); i < digits.size(); ++i) {
            if (digits[i] != '0') {
                restNonZero = true;
                break;
            }
        }
        // Every digit lies beyond the fifth decimal, so the value is below half a step and rounds
        // to zero.
        if (firstDropped < 0) {
            // The whole number lies below the fifth decimal's place.
            first = '0';
            restNonZero = true;
        }
        // Half to even: "1.23456" drops a 6 and rounds up to 1.2346; "0.00015" drops exactly half
        // after an odd 1 and becomes 0.0002; "0.00025" stays 0.0002.
        if (first > '5' || (first == '5' && restNonZero)) {
            roundUp = true;
        } else if (first == '5') {
            // With no kept digit the last one counts as 0, an even digit, so "0.00005" rounds down
            // to zero.
            const char last = keep > 0 ? digits[keep - 1] : '0';
            roundUp = ((last - '0') % 2) == 1;
        }
        if (keep < 0)
            keep = 0;
    } else if (shift > 40) {
        // Any nonzero digit times 10^41 exceeds 64 bits, so this fails before looping over an
        // exponent that can reach tens of thousands.
        return false;
    }

    // Staying at or below kLimit before each multiply guarantees that magnitude * 10 + 9 still
    // fits in 64 unsigned bits.
    constexpr quint64 kLimit = std::numeric_limits<quint64>::max() / 10 - 1;
    quint64 magnitude = 0;
    for (int i = 0; i < keep; ++i) {
        if (magnitude > kLimit)
            return false;
        magnitude = magnitude * 10 + quint64(digits[i] - '0');
    }
    for (int i = 0; i < shift; ++i) {
        if (magnitude > kLimit)
            return false;
        magnitude *= 10;
    }
    if (roundUp)
        ++magnitude;

    const quint64 maxPositive = quint64(std::numeric_limits<qint64>::max());
    if (parts.negative) {
        if (magnitude > maxPositive + 1)
            return false;
        // A negative count may reach 2^63 in magnitude, which only the minimum signed value can
        // hold; -qint64 of it would overflow.
        out = magnitude == maxPositive + 1 ? std::numeric_limits<qint64>::min() : -qint64(magnitude);
    } else {
        if (magnitude > maxPositive)
            return false;
        out = qint64(magnitude);
    }
    return true;
}

// Reads "[+-]digits[.digits][e[+-]digits]" from text at pos, with the given
// decimal separator and, when allowGroups, group separators between integer
// digits. Advances pos; false when no digit was read.
bool readNumber(const QString& text, qsizetype& pos, const QString& decimal, const QString& group,
                bool allowGroups, DecimalParts& parts)
{
    bool anyDigit = false;
    bool inFraction = false;
    int fractionDigits = 0;
    // Only ASCII digits count. A decimal separator is taken once. A group separator is taken only
    // after a digit, before the decimal part and when a digit follows it, so "1,,2" stops at the
    // first comma. Group spacing is not checked: "12,34" reads as 1234.
    while (pos < text.size()) {
        const QChar c = text[pos];
        if (c.isDigit() && c.unicode() < 128) {
            parts.digits.append(char(c.unicode()));
            if (inFraction)
                ++fractionDigits;
            anyDigit = true;
            ++pos;
        } else if (!inFraction && !decimal.isEmpty() && text.mid(pos, decimal.size()) == decimal) {
            inFraction = true;
            pos += decimal.size();
        } else if (allowGroups && !inFraction && anyDigit && !group.isEmpty() &&
                   text.mid(pos, group.size()) == group && pos + group.size() < text.size() &&
                   text[pos + group.size()].isDigit()) {
            pos += group.size();
        } else {
            break;
        }
    }
    if (!anyDigit)
        return false;
    int exponent = 0;
    // An 'e' without digits after it is left unread, so pos stays on it and callers see trailing
    // text; "1e" fails in both parsers.
    if (pos < text.size() && (text[pos] == u'e' || text[pos] == u'E')) {
        qsizetype p = pos + 1;
        bool expNegative = false;
        if (p < text.size() && (text[p] == u'+' || text[p] == u'-')) {
            expNegative = text[p] == u'-';
            ++p;
        }
        bool expDigit = false;
        while (p < text.size() && text[p].isDigit() && text[p].unicode() < 128) {
            if (exponent < 10000)
                exponent = exponent * 10 + (text[p].unicode() - '0');
            expDigit = true;
            ++p;
        }
        if (expDigit) {
            pos = p;
            if (expNegative)
                exponent = -exponent;
        }
    }
    // Fraction digits lower the exponent: "1.5e2" has digits 15, one fraction digit and exponent
    // 2, giving 15 * 10^1 = 150.
    parts.exponent = exponent - fractionDigits;
    return true;
}

QLocale effectiveLocale(const QLocale& locale)
{
    if (locale.language() == QLocale::C)
        return QLocale(QLocale::English, QLocale::UnitedStates);
    return locale;
}

bool isSpace(QChar c)
{
    return c.isSpace() || c == QChar(0x00A0) || c == QChar(0x202F);
}

} // namespace

namespace {

// Converts through a COleVariant of type vt; a null or invalid currency, or a failed ChangeType,
// gives T().
template <typename T> T Converted(const COleCurrency& c, VARTYPE vt, T (*member)(const COleVariant&))
{
    if (c.GetStatus() != COleCurrency::valid)
        return T();
    COleVariant v(c);
    return v.ChangeType(vt) ? member(v) : T();
}

bool RegisterConverters()
{
    // Registered at load through kConvertersRegistered, so QVariant conversions of a COleCurrency
    // need no setup call. Only the double and QString converters skip the variant route.
    QMetaType::registerConverter<COleCurrency, double>(
        [](const COleCurrency& c) { return c.GetStatus() == COleCurrency::valid ? c.toDouble() : 0.0; });
    QMetaType::registerConverter<COleCurrency, int>([](const COleCurrency& c) {
        return Converted<int>(c, VT_I4, [](const COleVariant& v) { return int(v.lVal); });
    });
    QMetaType::registerConverter<COleCurrency, qlonglong>([](const COleCurrency& c) {
        return Converted<qlonglong>(c, VT_I8, [](const COleVariant& v) { return qlonglong(v.llVal); });
    });
    QMetaType::registerConverter<COleCurrency, QString>(
        [](const COleCurrency& c) { return c.GetStatus() == COleCurrency::valid ? c.Format() : QString(); });
    return true;
}

[[maybe_unused]] const bool kConvertersRegistered = RegisterConverters();

} // namespace

COleCurrency::COleCurrency(const COleVariant& varSrc)
{
    *this = varSrc;
}

COleCurrency& COleCurrency::operator=(CURRENCY cySrc)
{
    m_cur = cySrc;
    m_status = valid;
    return *this;
}

COleCurrency& COleCurrency::operator=(const COleVariant& varSrc)
{
    // VT_NULL becomes a null currency; every other type goes through ChangeType to VT_CY, and a
    // failure leaves 0 with invalid status.
    if (varSrc.vt == VT_NULL) {
        m_cur = 0;
        m_status = null;
        return *this;
    }
    COleVariant cy;
    if (cy.ChangeType(VT_CY, &varSrc)) {
        m_cur = cy.cyVal;
        m_status = valid;
    } else {
        m_cur = 0;
        m_status = invalid;
    }
    return *this;
}

void COleCurrency::SetCurrency(qint64 nUnits, qint64 nFractionalUnits)
{
    // If either part is negative the whole is negative, and the magnitudes add: (-3, 2500), (-3,
    // -2500) and (3, -2500) all give -3.25. A fraction of 10000 or more carries, so (1, 15000)
    // gives 2.5.
    const bool negative = nUnits < 0 || nFractionalUnits < 0;
    // Magnitudes as unsigned so that the most negative inputs do not trap.
    const quint64 units = nUnits < 0 ? 0 - quint64(nUnits) : quint64(nUnits);
    const quint64 fraction = nFractionalUnits < 0 ? 0 - quint64(nFractionalUnits) : quint64(nFractionalUnits);
    quint64 magnitude = 0;
    if (__builtin_mul_overflow(units, quint64(kScale), &magnitude) ||
        __builtin_add_overflow(magnitude, fraction, &magnitude)) {
        m_cur = 0;
        m_status = invalid;
        return;
    }
    const quint64 maxPositive = quint64(std::numeric_limits<qint64>::max());
    if (magnitude > maxPositive + (negative ? 1 : 0)) {
        m_cur = 0;
        m_status = invalid;
        return;
    }
    m_cur = negative ? qint64(0 - magnitude) : qint64(magnitude);
    m_status = valid;
}

void COleCurrency::SetDouble(double dSrc)
{
    // Starting as invalid means NaN, infinity and a failed text conversion all end as invalid 0.
    m_cur = 0;
    m_status = invalid;
    if (!std::isfinite(dSrc))
        return;
    // The shortest text that reads back as dSrc: rounding that text, not the
    // binary value, keeps 0.1 + 0.2 at 0.3.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, dSrc);
    if (result.ec != std::errc())
        return;
    // to_chars may write exponent form, such as 1e+20, which fromDecimalString accepts; that value
    // overflows and ends invalid.
    const COleCurrency parsed = fromDecimalString(QString::fromLatin1(buffer, int(result.ptr - buffer)));
    *this = parsed;
}

namespace {

COleCurrency makeStatus(COleCurrency::CurrencyStatus status)
{
    COleCurrency c;
    c.m_status = status;
    return c;
}

// Null wins over invalid, as in the framework.
bool combineStatus(const COleCurrency& a, const COleCurrency& b, COleCurrency& result)
{
    // False means result already holds the outcome; true leaves result for the caller to fill.
    if (a.m_status == COleCurrency::null || b.m_status == COleCurrency::null) {
        result = makeStatus(COleCurrency::null);
        return false;
    }
    if (a.m_status == COleCurrency::invalid || b.m_status == COleCurrency::invalid) {
        result = makeStatus(COleCurrency::invalid);
        return false;
    }
    return true;
}

} // namespace

COleCurrency COleCurrency::operator+(const COleCurrency& cur) const
{
    COleCurrency result;
    if (!combineStatus(*this, cur, result))
        return result;
    // The builtin writes the sum into result and reports overflow, which makes the result invalid:
    // the maximum count plus 0.0001 is invalid.
    if (__builtin_add_overflow(m_cur, cur.m_cur, &result.m_cur))
        return makeStatus(invalid);
    return result;
}

COleCurrency COleCurrency::operator-(const COleCurrency& cur) const
{
    COleCurrency result;
    if (!combineStatus(*this, cur, result))
        return result;
    if (__builtin_sub_overflow(m_cur, cur.m_cur, &result.m_cur))
        return makeStatus(invalid);
    return result;
}

COleCurrency& COleCurrency::operator+=(const COleCurrency& cur)
{
    *this = *this + cur;
    return *this;
}

COleCurrency& COleCurrency::operator-=(const COleCurrency& cur)
{
    *this = *this - cur;
    return *this;
}

COleCurrency COleCurrency::operator-() const
{
    if (m_status != valid)
        return *this;
    if (m_cur == std::numeric_limits<qint64>::min())
        return makeStatus(invalid);
    return COleCurrency(CURRENCY(-m_cur));
}

COleCurrency COleCurrency::operator*(qint64 nOperand) const
{
    if (m_status != valid)
        return *this;
    COleCurrency result;
    // Multiplies the count by a plain integer: 1.5 (15000) * 3 gives 45000, that is 4.5.
    if (__builtin_mul_overflow(m_cur, nOperand, &result.m_cur))
        return makeStatus(invalid);
    return result;
}

COleCurrency COleCurrency::operator/(qint64 nOperand) const
{
    if (m_status != valid)
        return *this;
    // A zero divisor gives invalid, and so does the minimum count divided by -1, whose quotient
    // exceeds the maximum.
    if (nOperand == 0 || (nOperand == -1 && m_cur == std::numeric_limits<qint64>::min()))
        return makeStatus(invalid);
    // Integer division truncates toward zero: 1 / 3 gives 3333, that is 0.3333, and -1 / 3 gives
    // -0.3333.
    return COleCurrency(CURRENCY(m_cur / nOperand));
}

COleCurrency& COleCurrency::operator*=(qint64 nOperand)
{
    *this = *this * nOperand;
    return *this;
}

COleCurrency& COleCurrency::operator/=(qint64 nOperand)
{
    *this = *this / nOperand;
    return *this;
}

bool COleCurrency::operator==(const COleCurrency& cur) const
{
    return m_status == cur.m_status && m_cur == cur.m_cur;
}

QString COleCurrency::Format(quint32 dwFlags, const QLocale& locale) const
{
    if (m_status == null)
        return QString();
    if (m_status == invalid)
        return QStringLiteral("Invalid Currency");
    const QLocale loc = effectiveLocale(locale);
    const bool negative = m_cur < 0;
    // Negating in unsigned arithmetic handles the minimum count, whose magnitude no signed value
    // holds.
    const quint64 magnitude = negative ? 0 - quint64(m_cur) : quint64(m_cur);
    QString text = negative ? QStringLiteral("-") : QString();
    // The integer part has no group separators, and the fraction keeps up to four digits without
    // trailing zeros. So -125000 prints as -12.5 (or -12,5 in a comma locale), and 30000 prints as
    // 3.
    text += QString::number(magnitude / quint64(kScale));
    quint64 fraction = magnitude % quint64(kScale);
    if (fraction != 0) {
        // Padding to four digits first keeps leading zeros: 500 becomes 0500, then 05, giving .05.
        QString digits = QStringLiteral("%1").arg(fraction, 4, 10, QLatin1Char('0'));
        while (digits.endsWith(u'0'))
            digits.chop(1);
        text += loc.decimalPoint() + digits;
    }
    return text;
}

bool COleCurrency::ParseCurrency(const QString& text, quint32 dwFlags, const QLocale& locale)
{
    // Resetting first means every early return leaves invalid with 0.
    m_cur = 0;
    m_status = invalid;

    const QLocale loc = effectiveLocale(locale);
    const QString decimal = loc.decimalPoint();
    QString group = loc.groupSeparator();
    const QString symbol = loc.currencySymbol(QLocale::CurrencySymbol);
    const bool groupIsSpace = group.size() == 1 && isSpace(group[0]);

    QString s = text;
    // When the locale groups with a blank of any kind, every blank in the text becomes ' ', and so
    // does the group separator, before trimming.
    if (groupIsSpace) {
        // Users type an ordinary blank where the locale groups with a
        // no-break space.
        for (QChar& c : s) {
            if (isSpace(c))
                c = u' ';
        }
        group = QStringLiteral(" ");
    }
    s = s.trimmed();

    qsizetype pos = 0;
    bool paren = false;
    bool sign = false;
    bool negative = false;
    bool seenSymbol = false;
    auto skipBlanks = [&] {
        while (pos < s.size() && s[pos] == u' ')
            ++pos;
    };
    // Accepts the locale's currency symbol, else '$'.
    auto takeSymbol = [&]() -> bool {
        if (seenSymbol)
            return false;
        if (!symbol.isEmpty() && s.mid(pos, symbol.size()) == symbol) {
            pos += symbol.size();
        } else if (pos < s.size() && s[pos] == u'$') {
            ++pos;
        } else {
            return false;
        }
        seenSymbol = true;
        return true;
    };
    // A sign and a symbol, in either order, each at most once.
    auto takeSignAndSymbol = [&] {
        // Round one takes the sign or the symbol and round two the other, so both orders pass.
        for (int round = 0; round < 2; ++round) {
            skipBlanks();
            if (!sign && pos < s.size() && (s[pos] == u'-' || s[pos] == u'+')) {
                sign = true;
                negative = s[pos] == u'-';
                ++pos;
                continue;
            }
            takeSymbol();
        }
        skipBlanks();
    };

    // Prefix: '(' first, then a sign and a symbol in either order.
    if (pos < s.size() && s[pos] == u'(') {
        paren = true;
        ++pos;
    }
    // In an English locale the accepted shapes include "-$1,234.50", "$-1,234.50", "1,234.50-",
    // "1,234.50 $" and "($1,234.50)".
    takeSignAndSymbol();

    DecimalParts parts;
    if (!readNumber(s, pos, decimal, group, true, parts))
        return false;

    // Suffix: symbol, sign, closing parenthesis.
    takeSignAndSymbol();
    if (paren) {
        // Parentheses mean negative and rule out any explicit sign before or after the number, so
        // "(-5)" fails.
        if (sign || pos >= s.size() || s[pos] != u')')
            return false;
        ++pos;
        negative = true;
    }
    skipBlanks();
    if (pos != s.size())
        return false;

    parts.negative = negative;
    qint64 count = 0;
    // Overflow of the scaled count fails the parse.
    if (!partsToCount(parts, count))
        return false;
    m_cur = count;
    m_status = valid;
    return true;
}

QString COleCurrency::toDecimalString() const
{
    // Always writes four decimals with '.', using only the stored count: -1.5 gives "-1.5000".
    const bool negative = m_cur < 0;
    const quint64 magnitude = negative ? 0 - quint64(m_cur) : quint64(m_cur);
    return QStringLiteral("%1%2.%3")
        .arg(negative ? QStringLiteral("-") : QString())
        .arg(magnitude / quint64(kScale))
        .arg(magnitude % quint64(kScale), 4, 10, QLatin1Char('0'));
}

COleCurrency COleCurrency::fromDecimalString(const QString& text)
{
    const QString s = text.trimmed();
    qsizetype pos = 0;
    DecimalParts parts;
    // Reads at most one sign, and no currency symbol is accepted.
    if (pos < s.size() && (s[pos] == u'-' || s[pos] == u'+')) {
        parts.negative = s[pos] == u'-';
        ++pos;
    }
    qint64 count = 0;
    // Only ASCII digits, '.' and an exponent follow, with no group separators. Any leftover text
    // gives invalid, and "1.23456e1" gives 12.3456.
    if (!readNumber(s, pos, QStringLiteral("."), QString(), false, parts) || pos != s.size() ||
        !partsToCount(parts, count)) {
        return makeStatus(invalid);
    }
    return COleCurrency(CURRENCY(count));
}
