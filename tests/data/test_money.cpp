// Money: rounding to cents, the zero styles, the conversion factor and the
// report's plain text.
#include "data/values/money.h"

#include <QLocale>
#include <gtest/gtest.h>
#include <limits>

namespace {

COleCurrency Units(qint64 tenThousandths)
{
    return COleCurrency(CURRENCY(tenThousandths));
}

COleCurrency Null()
{
    COleCurrency value;
    value.SetStatus(COleCurrency::null);
    return value;
}

class MoneyText : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_previous = QLocale();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    void TearDown() override { QLocale::setDefault(m_previous); }

private:
    QLocale m_previous;
};

} // namespace

TEST_F(MoneyText, RoundsToCentsAsTheDoubleLies)
{
    const struct
    {
        qint64 units;
        const char* shown;
    } cases[] = {
        // Halves the double holds exactly go away from zero, both signs.
        {1250, "$0.13"},
        {-1250, "-$0.13"},
        {3750, "$0.38"},
        {-3750, "-$0.38"},
        {12345, "$1.23"},
        {-12345, "-$1.23"},
        // Halves the double cannot hold land where their binary value lies.
        {50, "$0.01"},
        {-50, "-$0.01"},
        {10050, "$1.00"},
        {-10050, "-$1.00"},
        {26750, "$2.67"},
        {-26750, "-$2.67"},
        {1234567891, "$123,456.79"},
        // A loss that rounds to nothing shows no sign.
        {-49, "$0.00"},
        {0, "$0.00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Money(Units(c.units)).Text(Money::NullAsDashes), QString::fromUtf8(c.shown)) << c.units;
}

TEST_F(MoneyText, ZeroStylesAndTheSymbol)
{
    const struct
    {
        const char* what;
        COleCurrency value;
        qint32 style;
        bool symbol;
        const char* shown;
    } cases[] = {
        {"null, empty", Null(), Money::ZeroAsEmpty, true, ""},
        {"null, dashes", Null(), Money::NullAsDashes, true, "----"},
        {"null, zero", Null(), Money::NullAsZero, true, "0.00"},
        {"zero, empty", Units(0), Money::ZeroAsEmpty, true, ""},
        {"zero, dashes", Units(0), Money::NullAsDashes, true, "$0.00"},
        {"zero, zero", Units(0), Money::NullAsZero, true, "$0.00"},
        {"no symbol", Units(-12345000), Money::ZeroAsEmpty, false, "-1,234.50"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Money(c.value).Text(c.style, c.symbol), QString::fromUtf8(c.shown)) << c.what;
    COleCurrency invalid = Units(5);
    invalid.SetStatus(COleCurrency::invalid);
    EXPECT_EQ(Money(invalid).Text(Money::NullAsZero), std::nullopt);
}

TEST_F(MoneyText, ConversionMultipliesBeforeRounding)
{
    const struct
    {
        qint64 units;
        double factor;
        const char* shown;
    } cases[] = {
        {100000, 0.75, "$7.50"},      {2500, 0.5, "$0.13"},   // 0.125: away from zero
        {-2500, 0.5, "-$0.13"},                               // both signs
        {7500, 0.5, "$0.38"},                                 // 0.375
        {12345000, 2.0, "$2,469.00"}, {100000, 0.0, "$0.00"}, // converted to nothing, still shown
        {100000, 1.0, "$10.00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Money(Units(c.units)).Converted(MoneySettings{c.factor}, Money::ZeroAsEmpty),
                  QString::fromUtf8(c.shown))
            << c.units << " x " << c.factor;
    // The factor of an unshowable result leaves nothing to show.
    EXPECT_EQ(Money(Units(10000))
                  .Converted(MoneySettings{std::numeric_limits<double>::infinity()}, Money::ZeroAsEmpty),
              std::nullopt);
    // Null and zero keep their style whatever the factor.
    EXPECT_EQ(Money(Null()).Converted(MoneySettings{3.0}, Money::NullAsDashes), QStringLiteral("----"));
    EXPECT_EQ(Money(Units(0)).Converted(MoneySettings{3.0}, Money::ZeroAsEmpty), QString());
}

TEST_F(MoneyText, PlainTextIsExact)
{
    EXPECT_EQ(Money(Units(12345000)).PlainText(), QStringLiteral("1234.5"));
    EXPECT_EQ(Money(Units(-1)).PlainText(), QStringLiteral("-0.0001"));
    EXPECT_EQ(Money(Units(10050)).PlainText(), QStringLiteral("1.005"));
    EXPECT_EQ(Money(Units(0)).PlainText(), QStringLiteral("0"));
    EXPECT_EQ(Money(Null()).PlainText(), QString());
}

// What a user types: the symbol and blanks anywhere are left out, an empty
// text is a null amount, anything else leaves the amount as it was.
TEST_F(MoneyText, ParseReadsTypedAmounts)
{
    const struct
    {
        const char* text;
        bool ok;
        std::optional<qint64> units; // nothing: null
    } cases[] = {
        {"", true, std::nullopt},     {"   ", true, std::nullopt},  {"12.5", true, 125000},
        {"$12.50", true, 125000},     {" $ 12.50 ", true, 125000},  {"-$3.25", true, -32500},
        {"1,234.50", true, 12345000}, {"1 234.50", true, 12345000}, {"1\u00A0234.50", true, 12345000},
        {"0.0001", true, 1},          {"abc", false, 777},          {"12.5.1", false, 777},
        {"1e20", false, 777},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        COleCurrency amount = Units(777);
        EXPECT_EQ(Money::Parse(QString::fromUtf8(c.text), amount), c.ok);
        if (c.units) {
            EXPECT_EQ(amount.GetStatus(), COleCurrency::valid);
            EXPECT_EQ(amount.m_cur, *c.units);
        } else {
            EXPECT_EQ(amount.GetStatus(), COleCurrency::null);
        }
    }
}

// A typed amount is read as its digits: every amount the column holds reads
// back to its last ten-thousandth, the largest and smallest included, and
// one past either end is refused. More than four decimals round half to even.
TEST_F(MoneyText, ParseIsExactAcrossTheWholeRange)
{
    constexpr qint64 kMax = std::numeric_limits<qint64>::max();
    constexpr qint64 kMin = std::numeric_limits<qint64>::min();
    const struct
    {
        const char* text;
        bool ok;
        qint64 units;
    } cases[] = {
        {"922337203685477.5807", true, kMax},
        {"$922,337,203,685,477.5807", true, kMax},
        {"-922337203685477.5808", true, kMin},
        {"-$922,337,203,685,477.5808", true, kMin},
        {"922337203685477.58074", true, kMax},
        {"922337203685477.5806", true, kMax - 1},
        {"922337203685477", true, 9223372036854770000},
        {"900719925474099.3", true, 9007199254740993000},
        {"123456789012.3457", true, 1234567890123457},
        {"0.00005", true, 0},
        {"0.00015", true, 2},
        {"-0.00025", true, -2},
        {"922337203685477.5808", false, 777},
        {"922337203685477.58075", false, 777},
        {"-922337203685477.5809", false, 777},
        {"1000000000000000", false, 777},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        COleCurrency amount = Units(777);
        EXPECT_EQ(Money::Parse(QString::fromUtf8(c.text), amount), c.ok);
        EXPECT_EQ(amount.GetStatus(), COleCurrency::valid);
        EXPECT_EQ(amount.m_cur, c.units);
    }
}

// What a user types under a German, French or American locale: a group
// separator (the locale's, or a blank of any kind) is taken only between
// groups of three digits of the whole part; anywhere else the text is no
// amount, never one 10 or 100 times over.
TEST_F(MoneyText, ParseTakesAGroupSeparatorOnlyBetweenGroupsOfThreeDigits)
{
    const QLocale de(QLocale::German, QLocale::Germany);
    const QLocale fr(QLocale::French, QLocale::France);
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    // Groups with the typographic apostrophe (U+2019).
    const QLocale ch(QLocale::German, QLocale::Switzerland);
    const struct
    {
        QLocale locale;
        const char* text;
        std::optional<qint64> units; // nothing: refused
    } cases[] = {
        {de, "1.234,56", 12345600},
        {de, "0,99", 9900},
        {de, "1 234,56", 12345600},
        {de, "-5,00", -50000},
        {de, "1.234,56 \u20AC", 12345600},
        {de, "\u20AC1.234,56", 12345600},
        {de, "-1.234,56\u20AC", -12345600},
        {de, "1.234", 12340000},
        {de, "1.234.567,5", 12345675000},
        {de, "12,5", 125000},
        {de, ",5", 5000},
        {de, "1234.56", std::nullopt},
        {de, "12.5", std::nullopt},
        {de, "0.99", std::nullopt},
        {de, "1.23.456", std::nullopt},
        {de, "1.2345", std::nullopt},
        {de, "1234.567", std::nullopt},
        {de, "1.234,5.6", std::nullopt},
        {de, "12 34,5", std::nullopt},
        {de, "1.234 567", std::nullopt},
        {de, "1..234", std::nullopt},
        {de, "1.234,5 6", std::nullopt},
        {fr, "1 234,56", 12345600},
        {fr, "1\u00A0234,56", 12345600},
        {fr, "1\u202F234,56", 12345600},
        {fr, "1 234 567,5 \u20AC", 12345675000},
        {fr, "0,99", 9900},
        {fr, "-5,00", -50000},
        {fr, "12 5,5", std::nullopt},
        {fr, "1 2345", std::nullopt},
        {fr, "1234.56", std::nullopt},
        {fr, "1.234,56", std::nullopt},
        {us, "1,234.56", 12345600},
        {us, "1,234,567.5", 12345675000},
        {us, "$1,234.56", 12345600},
        {us, "12,5", std::nullopt},
        {us, "1,23,456", std::nullopt},
        {us, "1,2345.5", std::nullopt},
        {ch, "1\u2019234.50", 12345000},
        // The apostrophe a keyboard types stands for the locale's.
        {ch, "1'234.50", 12345000},
        {ch, "1'234'567.5", 12345675000},
        {ch, "0.99", 9900},
        {ch, "12'34.5", std::nullopt},
        {ch, "1'2345", std::nullopt},
        {ch, "1'234,50", std::nullopt},
        // Elsewhere the apostrophe groups nothing.
        {us, "1'234.50", std::nullopt},
        {de, "1'234,50", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale.name().toStdString() + " " + c.text);
        QLocale::setDefault(c.locale);
        COleCurrency amount = Units(777);
        const bool read = Money::Parse(QString::fromUtf8(c.text), amount);
        EXPECT_EQ(read, c.units.has_value());
        EXPECT_EQ(amount.GetStatus(), COleCurrency::valid);
        EXPECT_EQ(amount.m_cur, c.units.value_or(777));
    }
}
