#include "data/values/money.h"

#include <QLocale>
#include <cmath>
#include <optional>

namespace {

// Groups of three, the minus sign before the symbol and the symbol before
// the number, a zero before the decimal separator of an amount under one
// ("$0.50", never "$.50"). number is the rounded text of the amount.
QString CurrencyText(const QString& number, const QString& symbol, const MoneyNotation& notation)
{
    QString digits = number.trimmed();
    bool negative = false;
    if (digits.startsWith(u'-')) {
        negative = true;
        digits.remove(0, 1);
    }
    const qsizetype point = digits.indexOf(u'.');
    QString whole = point < 0 ? digits : digits.left(point);
    const QString fraction = point < 0 ? QStringLiteral("00") : digits.mid(point + 1);

    while (whole.size() > 1 && whole.startsWith(u'0'))
        whole.remove(0, 1);
    if (whole.isEmpty())
        whole = QStringLiteral("0");
    // A value that rounds to nothing is no loss: no "-$0.00".
    if (whole == QLatin1String("0") && fraction.count(u'0') == fraction.size())
        negative = false;

    QString grouped;
    for (qsizetype i = 0; i < whole.size(); ++i) {
        if (i > 0 && (whole.size() - i) % 3 == 0)
            grouped += notation.group;
        grouped += whole.at(i);
    }
    return (negative ? QStringLiteral("-") : QString()) + symbol + grouped + notation.decimal + fraction;
}

bool IsBlank(QChar c)
{
    return c == u' ' || c == QChar(0x00A0) || c == QChar(0x202F);
}

// The typed text with the separators of its digit groups taken out of the
// whole part of its number; nothing when a separator stands anywhere else.
// A group separator is the locale's or a blank (an ordinary, no-break or
// narrow no-break space: users type a plain blank where the locale groups
// with a no-break one); one kind of separator through the number, each
// between groups of three digits ("1.234.567,5", "1 234,56"). Taking a
// separator anywhere else reads "1234.56" or "12.5" typed under a German
// locale, where "." groups, as 100 or 10 times the amount. Blanks outside
// the number (around a sign or a symbol) are left out.
std::optional<QString> WithoutGroups(const QString& text, const QLocale& locale)
{
    const QString decimal = locale.decimalPoint();
    QString group = locale.groupSeparator();
    if (group.size() == 1 && IsBlank(group[0]))
        group = QStringLiteral(" ");
    QString s = text;
    // A keyboard types the plain apostrophe where the locale groups with the
    // typographic one (de_CH "1’234.50"): it is taken as that separator.
    const bool typographicApostrophe = group == QString(QChar(0x2019));
    for (QChar& c : s) {
        if (IsBlank(c))
            c = u' ';
        else if (typographicApostrophe && c == u'\'')
            c = QChar(0x2019);
    }
    const auto isDigit = [&](qsizetype i) { return i < s.size() && s[i].isDigit() && s[i].unicode() < 128; };
    const auto at = [&](qsizetype i, const QString& what) {
        return !what.isEmpty() && s.mid(i, what.size()) == what;
    };

    // The number: from its first digit, digits, separators and the decimal
    // separator, up to its last digit.
    qsizetype start = 0;
    while (start < s.size() && !isDigit(start))
        ++start;
    if (start == s.size())
        return s;
    qsizetype end = start;
    qsizetype last = start;
    while (end < s.size()) {
        if (isDigit(end)) {
            last = end++;
        } else if (s[end] == u' ') {
            ++end;
        } else if (at(end, group)) {
            end += group.size();
        } else if (at(end, decimal)) {
            end += decimal.size();
        } else {
            break;
        }
    }
    const QString number = s.mid(start, last + 1 - start);
    const bool startsInFraction = start >= decimal.size() && at(start - decimal.size(), decimal);
    qsizetype point = number.indexOf(decimal);
    if (startsInFraction || decimal.isEmpty())
        point = 0;
    const QString whole = point < 0 ? number : number.left(point);
    const QString rest = point < 0 ? QString() : number.mid(point);
    if (rest.contains(u' ') || (group != decimal && !group.isEmpty() && rest.contains(group)))
        return std::nullopt;

    QString digits;
    QString separator;
    int run = 0;
    bool first = true;
    for (qsizetype i = 0; i < whole.size();) {
        if (whole[i].isDigit()) {
            digits += whole[i++];
            ++run;
            continue;
        }
        const QString sep = whole[i] == u' ' ? QStringLiteral(" ") : group;
        // One kind of separator, after a first group of one to three digits
        // and between groups of exactly three.
        if ((!separator.isEmpty() && sep != separator) || run == 0 || run > 3 || (!first && run != 3))
            return std::nullopt;
        separator = sep;
        first = false;
        run = 0;
        i += sep.size();
    }
    if (!first && run != 3)
        return std::nullopt;
    // Blanks elsewhere in the text are no part of the number.
    QString before = s.left(start);
    QString after = s.mid(last + 1);
    return before.remove(u' ') + digits + rest + after.remove(u' ');
}

} // namespace

QString Money::RoundedToCents(double units)
{
    // The digits "%3.02f" makes (Qt's own rounding, not the C library's),
    // without reading a format: a list or a page writes many amounts.
    return QString::number(units, 'f', 2);
}

MoneyNotation MoneyNotation::OfLocale()
{
    const QLocale locale;
    return {locale.currencySymbol(QLocale::CurrencySymbol), locale.groupSeparator(), locale.decimalPoint()};
}

std::optional<QString> Money::Format(double factor, qint32 zeroStyle, bool withSymbol) const
{
    return Format(factor, zeroStyle, withSymbol, MoneyNotation::OfLocale());
}

std::optional<QString> Money::Format(double factor, qint32 zeroStyle, bool withSymbol,
                                     const MoneyNotation& notation) const
{
    if (m_value.GetStatus() == COleCurrency::invalid)
        return std::nullopt;
    const bool isNull = m_value.GetStatus() == COleCurrency::null;
    const CY amount = isNull ? 0 : m_value.m_cur;
    if (isNull && zeroStyle == NullAsZero)
        return QStringLiteral("0.00");
    if (isNull && zeroStyle == NullAsDashes)
        return QStringLiteral("----");
    if (zeroStyle == ZeroAsEmpty && amount == 0)
        return QString();
    const double units = static_cast<double>(amount) / 10000.0 * factor;
    if (!std::isfinite(units))
        return std::nullopt;
    return CurrencyText(RoundedToCents(units), withSymbol ? notation.symbol : QString(), notation);
}

std::optional<QString> Money::Text(qint32 zeroStyle, bool withSymbol) const
{
    return Format(1.0, zeroStyle, withSymbol);
}

std::optional<QString> Money::Converted(const MoneySettings& settings, qint32 zeroStyle,
                                        bool withSymbol) const
{
    return Format(settings.conversion, zeroStyle, withSymbol);
}

QString Money::Shown(qint32 zeroStyle, bool withSymbol) const
{
    return Text(zeroStyle, withSymbol).value_or(QString());
}

QString Money::Shown(qint32 zeroStyle, const MoneyNotation& notation) const
{
    return Format(1.0, zeroStyle, true, notation).value_or(QString());
}

QString Money::ShownConverted(const MoneySettings& settings, qint32 zeroStyle, bool withSymbol) const
{
    return Converted(settings, zeroStyle, withSymbol).value_or(QString());
}

QString Money::PlainText() const
{
    return m_value.Format(0, QLocale());
}

bool Money::Profit(const Money& cost, const Money& soldFor, COleCurrency& profit, QString& percentage)
{
    if (!cost.IsValid() || !soldFor.IsValid())
        return false;
    const CY paid = cost.m_value.m_cur;
    const CY sold = soldFor.m_value.m_cur;
    if (paid == 0 || sold == 0)
        return false;
    profit = soldFor.m_value - cost.m_value;
    const double gain = static_cast<double>(sold) - static_cast<double>(paid);
    percentage = QString::asprintf("%.02f", gain / static_cast<double>(paid) * 100.0);
    return true;
}

bool Money::Parse(const QString& text, COleCurrency& amount)
{
    const QLocale locale;
    QString plain = text.trimmed();
    if (plain.isEmpty()) {
        amount = COleCurrency();
        amount.SetStatus(COleCurrency::null);
        return true;
    }
    plain.remove(locale.currencySymbol(QLocale::CurrencySymbol));
    const std::optional<QString> ungrouped = WithoutGroups(plain, locale);
    if (!ungrouped)
        return false;
    // Read as decimal digits, never through a double: every amount the
    // column holds, to its last ten-thousandth, reads back as itself.
    COleCurrency parsed;
    if (!parsed.ParseCurrency(*ungrouped, 0, locale))
        return false;
    amount = parsed;
    return true;
}
