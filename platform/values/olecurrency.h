// COleCurrency: a money amount as a signed 64-bit count of ten-thousandths
// of a currency unit, with a status (valid, invalid or null). All arithmetic
// is exact fixed point; doubles appear only where a caller asks for one.
#pragma once

#include <QLocale>
#include <QMetaType>
#include <QString>
#include <QtGlobal>
#include <concepts>

// The fixed-point count itself: ten-thousandths of a unit.
using CY = qint64;
using CURRENCY = CY;

class COleVariant;

class COleCurrency
{
public:
    enum CurrencyStatus { valid = 0, invalid = 1, null = 2 };

    // A valid zero.
    COleCurrency() = default;
    // A raw count of ten-thousandths.
    explicit COleCurrency(CURRENCY cySrc) : m_cur(cySrc) {}
    // Whole units and ten-thousandths; the amount is negative when either
    // part is (COleCurrency(-3, 5000) is -3.5). Overflow gives invalid.
    COleCurrency(qint64 nUnits, qint64 nFractionalUnits) { SetCurrency(nUnits, nFractionalUnits); }
    // A double rounded to four places, half to even on the decimal digits
    // the double prints as (so 0.1 + 0.2 becomes 0.3000). Not finite or out
    // of range gives invalid.
    template <std::floating_point F> explicit COleCurrency(F dSrc) { SetDouble(static_cast<double>(dSrc)); }
    // The variant coerced to currency; VT_NULL gives null, a failed
    // coercion gives invalid.
    explicit COleCurrency(const COleVariant& varSrc);

    CURRENCY m_cur = 0;
    CurrencyStatus m_status = valid;

    CurrencyStatus GetStatus() const { return m_status; }
    // Status only; the amount is left as it is.
    void SetStatus(CurrencyStatus status) { m_status = status; }

    void SetCurrency(qint64 nUnits, qint64 nFractionalUnits);
    void SetDouble(double dSrc);

    COleCurrency& operator=(CURRENCY cySrc);
    // An amount in units (12.5 is twelve and a half), never a raw count.
    template <std::floating_point F> COleCurrency& operator=(F dSrc)
    {
        SetDouble(static_cast<double>(dSrc));
        return *this;
    }
    COleCurrency& operator=(const COleVariant& varSrc);

    // Null wins over invalid in both operands, as in the framework; an
    // overflow gives invalid.
    COleCurrency operator+(const COleCurrency& cur) const;
    COleCurrency operator-(const COleCurrency& cur) const;
    COleCurrency& operator+=(const COleCurrency& cur);
    COleCurrency& operator-=(const COleCurrency& cur);
    COleCurrency operator-() const;

    // Scaling by a whole number; division truncates toward zero and a zero
    // divisor gives invalid.
    COleCurrency operator*(qint64 nOperand) const;
    COleCurrency operator/(qint64 nOperand) const;
    COleCurrency& operator*=(qint64 nOperand);
    COleCurrency& operator/=(qint64 nOperand);

    // Equal when status and amount are equal.
    bool operator==(const COleCurrency& cur) const;
    bool operator!=(const COleCurrency& cur) const { return !(*this == cur); }
    // Orders by amount; meaningful for valid values only.
    bool operator<(const COleCurrency& cur) const { return m_cur < cur.m_cur; }
    bool operator>(const COleCurrency& cur) const { return m_cur > cur.m_cur; }
    bool operator<=(const COleCurrency& cur) const { return m_cur <= cur.m_cur; }
    bool operator>=(const COleCurrency& cur) const { return m_cur >= cur.m_cur; }

    // The framework's text conversion: shortest decimal form with the
    // locale's decimal separator, a leading '-', no grouping and no symbol
    // ("12.5", "-0.0001", "1234"). Null gives an empty text, invalid gives
    // "Invalid Currency". The C locale reads as US English.
    QString Format(quint32 dwFlags = 0, const QLocale& locale = QLocale()) const;

    // Reads an amount as the user types it: optional blanks, a leading or
    // trailing '-', or parentheses for a negative amount; the locale's
    // currency symbol (and "$") before or after the number; the locale's
    // group separator between digits; the decimal separator; an exponent.
    // More than four decimals round half to even. Bad text or overflow:
    // false, amount 0 and status invalid. Success: true and status valid.
    bool ParseCurrency(const QString& text, quint32 dwFlags = 0, const QLocale& locale = QLocale());

    // The amount in units as a double, for display and ratios.
    double toDouble() const { return static_cast<double>(m_cur) / 10000.0; }

    // Exact decimal text for storage: '-', digits, '.', four digits
    // ("0.3000", "-12.5000"); the same for any status (the caller stores
    // null separately).
    QString toDecimalString() const;
    // Reads what toDecimalString writes, and any plain decimal number
    // ("12", "-0.5", "1e3"); at most four decimals are kept exactly, more
    // round half to even. Bad text gives an invalid value.
    static COleCurrency fromDecimalString(const QString& text);
};

// A QVariant holding a COleCurrency converts to double, int, qlonglong and
// QString as the variant conversions do (whole numbers half to even; Null
// and invalid amounts as 0 or an empty text).
Q_DECLARE_METATYPE(COleCurrency)
