#include "data/values/money.h"

#include <QLocale>
#include <cmath>

namespace {

// Groups of three, the minus sign before the symbol and the symbol before
// the number, a zero before the decimal separator of an amount under one
// ("$0.50", never "$.50"). number is the rounded text of the amount.
QString CurrencyText(const QString& number, const QString& symbol)
{
    const QLocale locale;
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
    const QString group = locale.groupSeparator();
    for (qsizetype i = 0; i < whole.size(); ++i) {
        if (i > 0 && (whole.size() - i) % 3 == 0)
            grouped += group;
        grouped += whole.at(i);
    }
    return (negative ? QStringLiteral("-") : QString()) + symbol + grouped + locale.decimalPoint() + fraction;
}

} // namespace

QString Money::RoundedToCents(double units)
{
    return QString::asprintf("%3.02f", units);
}

std::optional<QString> Money::Format(double factor, qint32 zeroStyle, bool withSymbol) const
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
    const QString symbol = withSymbol ? QLocale().currencySymbol(QLocale::CurrencySymbol) : QString();
    return CurrencyText(RoundedToCents(units), symbol);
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
    QString plain = text.trimmed();
    if (plain.isEmpty()) {
        amount = COleCurrency();
        amount.SetStatus(COleCurrency::null);
        return true;
    }
    const QLocale locale;
    plain.remove(locale.currencySymbol(QLocale::CurrencySymbol));
    plain.remove(QLatin1Char(' '));
    plain.remove(QChar(0x00A0));
    plain.remove(QChar(0x202F));
    // Read as decimal digits, never through a double: every amount the
    // column holds, to its last ten-thousandth, reads back as itself.
    COleCurrency parsed;
    if (!parsed.ParseCurrency(plain, 0, locale))
        return false;
    amount = parsed;
    return true;
}
