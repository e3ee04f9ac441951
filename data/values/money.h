// An amount of money as the database keeps it (an exact four-decimal
// currency value), the one way the program rounds and shows one and the one
// way it reads one typed: lists, pages, print-outs, reports and edits go
// through it.
#pragma once

#include "platform/values/olecurrency.h"

#include <QString>
#include <QtGlobal>
#include <optional>

// The application's settings shown amounts depend on, handed over by value
// from the caller's context.
struct MoneySettings
{
    // The factor a converted amount is multiplied by.
    double conversion = 1.0;
};

// The locale's notation of amounts, read once for the many amounts of a
// run (reading it costs more than writing an amount).
struct MoneyNotation
{
    QString symbol;
    QString group;
    QString decimal;
    // The notation of the default locale now.
    static MoneyNotation OfLocale();
};

class Money
{
public:
    // What an amount without a value (null), or a zero, shows.
    enum ZeroStyle : qint32 {
        ZeroAsEmpty = 0,  // null and zero show nothing
        NullAsDashes = 1, // null shows "----", zero "$0.00"
        NullAsZero = 2,   // null shows "0.00", zero "$0.00"
    };

    explicit Money(const COleCurrency& value) : m_value(value) {}

    const COleCurrency& Currency() const { return m_value; }
    bool IsValid() const { return m_value.GetStatus() == COleCurrency::valid; }

    // The amount rounded to cents, grouped, with the locale's separators and
    // (withSymbol) its currency symbol before the number: "-$1,234.50",
    // "$0.25". Nothing for an invalid amount.
    std::optional<QString> Text(qint32 zeroStyle, bool withSymbol = true) const;
    // The same, the amount first multiplied by the settings' conversion
    // factor.
    std::optional<QString> Converted(const MoneySettings& settings, qint32 zeroStyle,
                                     bool withSymbol = true) const;
    // Text and Converted, empty for an amount that cannot be shown.
    QString Shown(qint32 zeroStyle, bool withSymbol = true) const;
    QString ShownConverted(const MoneySettings& settings, qint32 zeroStyle, bool withSymbol = true) const;
    // Shown with its symbol in a notation read beforehand.
    QString Shown(qint32 zeroStyle, const MoneyNotation& notation) const;
    // The exact amount without symbol or grouping ("1234.5"), the text the
    // report fields carry; empty for null.
    QString PlainText() const;

    // The profit of a sale and its percentage of the cost ("25.00"). False,
    // and nothing set, when an amount is missing or zero.
    static bool Profit(const Money& cost, const Money& soldFor, COleCurrency& profit, QString& percentage);

    // Reads a typed amount in the user's locale; the currency symbol and
    // blanks anywhere are left out. An empty text is a null amount. False,
    // and amount unchanged, for a text that is no amount or out of range.
    static bool Parse(const QString& text, COleCurrency& amount);

    // The rounding every shown amount takes: "%3.02f" of the amount as a
    // double. A half the double holds exactly (0.125) goes away from zero;
    // any other lands on the side its binary value lies (1.005 is 1.00).
    static QString RoundedToCents(double units);

private:
    std::optional<QString> Format(double factor, qint32 zeroStyle, bool withSymbol) const;
    std::optional<QString> Format(double factor, qint32 zeroStyle, bool withSymbol,
                                  const MoneyNotation& notation) const;

    COleCurrency m_value;
};
