/*
 * Tests for COleCurrency, which holds an amount as a 64-bit count of ten-thousandths in m_cur
 * together with a status of valid, null or invalid. The tests build amounts from locale text
 * (ParseCurrency), from doubles, from units and a fraction, and from variants. They check that
 * Format and the decimal storage text (toDecimalString and fromDecimalString) read back exactly,
 * and that arithmetic and comparisons carry the status along and catch overflow. Tests that depend
 * on the default locale run in the OleCurrencyDefaultLocale fixture, which pins that locale to US
 * English and restores it afterwards.
 */
#include "platform/values/olecurrency.h"
#include "platform/values/olevariant.h"

#include <QLocale>
#include <gtest/gtest.h>
#include <limits>

namespace {

// Explicit locales are passed to ParseCurrency and Format, so these tests do not depend on the
// user's settings.
const QLocale kUS(QLocale::English, QLocale::UnitedStates);
const QLocale kDE(QLocale::German, QLocale::Germany);
// With four decimals these are 922337203685477.5807 and -922337203685477.5808.
constexpr qint64 kMax = std::numeric_limits<qint64>::max();
constexpr qint64 kMin = std::numeric_limits<qint64>::min();

// Gives a currency with any status, including null and invalid, which the other constructors used
// here do not produce from good input.
COleCurrency withStatus(COleCurrency::CurrencyStatus status)
{
    COleCurrency c;
    c.SetStatus(status);
    return c;
}

// The user's locale is global state: pin it to US English for the tests
// that rely on the default and put it back afterwards.
class OleCurrencyDefaultLocale : public ::testing::Test
{
protected:
    // The current default is saved before it is replaced, so TearDown can put it back.
    void SetUp() override
    {
        m_saved = QLocale();
        QLocale::setDefault(kUS);
    }
    void TearDown() override { QLocale::setDefault(m_saved); }

private:
    QLocale m_saved;
};

// cur is the expected m_cur in ten-thousandths, and 0 for every refused text.
struct ParseCase
{
    const char* text;
    bool ok;
    qint64 cur;
};

TEST(OleCurrency, ParseCurrencyReadsWhatUsersTypeInTheUsLocale)
{
    // "1e3" is 1000 units, so 10000000. Past the fourth decimal, halves round to even: 0.00015 is
    // 1.5 ticks and gives 2, 0.00025 is 2.5 and gives 2, and 0.000251 gives 3. ".58074" rounds
    // down to kMax, while ".58075" would round past it and is refused. "-….58085" rounds to the
    // even 5808, giving kMin. 9007199254740993 is odd and above 2^53, so the parse stays exact.
    const ParseCase cases[] = {
        {"12", true, 120000},
        {"12.5", true, 125000},
        {"0.0001", true, 1},
        {".5", true, 5000},
        {"1,234.56", true, 12345600},
        {"1,234,567", true, 12345670000},
        {"$12", true, 120000},
        {"$ 12.00", true, 120000},
        {"12$", true, 120000},
        {"-3.5", true, -35000},
        {"+3.5", true, 35000},
        {"3.5-", true, -35000},
        {"-$3.50", true, -35000},
        {"$-3.50", true, -35000},
        {"(3.50)", true, -35000},
        {"($3.50)", true, -35000},
        {"  7  ", true, 70000},
        {"1e3", true, 10000000},
        {"2.5E-2", true, 250},
        // Past the fourth decimal: half to even.
        {"0.00005", true, 0},
        {"0.00015", true, 2},
        {"0.00025", true, 2},
        {"0.000251", true, 3},
        {"-0.00015", true, -2},
        {"1.23456", true, 12346},
        // The ends of the 64-bit range.
        {"922337203685477.5807", true, kMax},
        {"-922337203685477.5808", true, kMin},
        {"922337203685477.5808", false, 0},
        {"-922337203685477.5809", false, 0},
        {"922,337,203,685,477.5807", true, kMax},
        {"922337203685477.5806", true, kMax - 1},
        {"-922337203685477.5807", true, kMin + 1},
        {"922337203685477.58074", true, kMax},
        {"922337203685477.58075", false, 0},
        {"-922337203685477.58085", true, kMin},
        {"-922337203685477.58086", false, 0},
        {"900719925474099.3", true, 9007199254740993000},
        {"92233720368547.75807", true, 922337203685477581},
        {"0.9223372036854775807e15", true, kMax},
        {"1e20", false, 0},
        // Not amounts.
        {"", false, 0},
        {"   ", false, 0},
        {"abc", false, 0},
        {"12abc", false, 0},
        {"1.2.3", false, 0},
        {"(3.50", false, 0},
        {"3.50)", false, 0},
        {"(-3.50)", false, 0},
        {"--3", false, 0},
        {"-3-", false, 0},
        {"$", false, 0},
        {"$$12", false, 0},
        {",12", false, 0},
        {"1,,2", false, 0},
        {"12,", false, 0},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.text);
        // Starting from 777 shows that a refused parse resets m_cur to 0 and sets the status to
        // invalid.
        COleCurrency cur(CURRENCY(777));
        EXPECT_EQ(cur.ParseCurrency(QString::fromUtf8(c.text), 0, kUS), c.ok);
        EXPECT_EQ(cur.m_cur, c.cur);
        EXPECT_EQ(cur.GetStatus(), c.ok ? COleCurrency::valid : COleCurrency::invalid);
    }
}

TEST(OleCurrency, ParseCurrencyFollowsTheLocaleSeparators)
{
    // kDE groups with '.' and marks decimals with ','. The US form "1,234.56" is refused there.
    const ParseCase cases[] = {
        {"1.234,56", true, 12345600},
        {"12,5", true, 125000},
        {"12,5 \xe2\x82\xac", true, 125000}, // trailing euro sign
        {"1,234.56", false, 0},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.text);
        COleCurrency cur;
        EXPECT_EQ(cur.ParseCurrency(QString::fromUtf8(c.text), 0, kDE), c.ok);
        EXPECT_EQ(cur.m_cur, c.cur);
    }
}

TEST(OleCurrency, FormatGivesTheShortestTextWithoutSymbolOrGrouping)
{
    const struct
    {
        qint64 cur;
        const char* us;
        const char* de;
    } cases[] = {
        {125000, "12.5", "12,5"},
        {10000, "1", "1"},
        {0, "0", "0"},
        {-1, "-0.0001", "-0,0001"},
        {12345600, "1234.56", "1234,56"},
        {-35000, "-3.5", "-3,5"},
        {kMax, "922337203685477.5807", "922337203685477,5807"},
        {kMin, "-922337203685477.5808", "-922337203685477,5808"},
    };
    // Format writes no symbol and no grouping, and drops trailing zeros, for example 12345600
    // gives "1234.56". Its output then parses back in the same locale.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.us);
        const COleCurrency cur{CURRENCY(c.cur)};
        EXPECT_EQ(cur.Format(0, kUS), QString::fromLatin1(c.us));
        EXPECT_EQ(cur.Format(0, kDE), QString::fromLatin1(c.de));
        // What Format writes, ParseCurrency reads back exactly.
        COleCurrency back;
        ASSERT_TRUE(back.ParseCurrency(cur.Format(0, kDE), 0, kDE));
        EXPECT_EQ(back.m_cur, c.cur);
    }
    // A null amount formats as an empty string, and an invalid one as a fixed text.
    EXPECT_EQ(withStatus(COleCurrency::null).Format(0, kUS), QString());
    EXPECT_EQ(withStatus(COleCurrency::invalid).Format(0, kUS), QStringLiteral("Invalid Currency"));
}

// A C-locale default reads like US English, so "$" and "," grouping are accepted and Format writes
// a '.' decimal.
TEST_F(OleCurrencyDefaultLocale, TheCLocaleReadsAsUsEnglish)
{
    QLocale::setDefault(QLocale::c());
    COleCurrency cur;
    ASSERT_TRUE(cur.ParseCurrency(QStringLiteral("$1,234.50")));
    EXPECT_EQ(cur.m_cur, 12345000);
    EXPECT_EQ(cur.Format(), QStringLiteral("1234.5"));
}

// A double is rounded on its shortest decimal form, halves to even. 1.23455 is 12345.5 ticks and
// gives 12346, 1.23445 gives 12344, and 0.1+0.2 (0.30000000000000004) gives 3000. Values beyond
// the range, and NaN or infinity, become invalid with m_cur 0.
TEST(OleCurrency, DoublesRoundToFourPlacesOnTheirDecimalDigits)
{
    const struct
    {
        double value;
        COleCurrency::CurrencyStatus status;
        qint64 cur;
    } cases[] = {
        {0.1, COleCurrency::valid, 1000},
        {0.1 + 0.2, COleCurrency::valid, 3000},
        {12.5, COleCurrency::valid, 125000},
        {-2.5, COleCurrency::valid, -25000},
        {1.23455, COleCurrency::valid, 12346},
        {1.23445, COleCurrency::valid, 12344},
        {0.00005, COleCurrency::valid, 0},
        {0.00015, COleCurrency::valid, 2},
        {-0.00015, COleCurrency::valid, -2},
        {1e-300, COleCurrency::valid, 0},
        {9.99999, COleCurrency::valid, 100000},
        {922337203685477.0, COleCurrency::valid, 9223372036854770000},
        {1e15, COleCurrency::invalid, 0},
        {-1e15, COleCurrency::invalid, 0},
        {std::numeric_limits<double>::quiet_NaN(), COleCurrency::invalid, 0},
        {std::numeric_limits<double>::infinity(), COleCurrency::invalid, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        const COleCurrency cur(c.value);
        EXPECT_EQ(cur.GetStatus(), c.status);
        EXPECT_EQ(cur.m_cur, c.cur);
    }
    // A float rounds the same way: 12.5f gives 125000.
    EXPECT_EQ(COleCurrency(12.5f).m_cur, 125000);

    // Assigning a double means units; assigning a count means ten-thousandths.
    COleCurrency assigned;
    // Starts as null, to show that assigning a double also makes the status valid.
    assigned.SetStatus(COleCurrency::null);
    assigned = 12.5;
    EXPECT_EQ(assigned.m_cur, 125000);
    EXPECT_EQ(assigned.GetStatus(), COleCurrency::valid);
    assigned = CURRENCY(7);
    EXPECT_EQ(assigned.m_cur, 7);
}

// toDecimalString always writes four decimals and fromDecimalString reads them back exactly,
// across the whole range.
TEST(OleCurrency, DecimalStorageTextIsExactBothWays)
{
    const struct
    {
        qint64 cur;
        const char* text;
    } cases[] = {
        {3000, "0.3000"},
        {-125000, "-12.5000"},
        {0, "0.0000"},
        {-1, "-0.0001"},
        {1, "0.0001"},
        {12345678, "1234.5678"},
        {kMax, "922337203685477.5807"},
        {kMin, "-922337203685477.5808"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const COleCurrency cur{CURRENCY(c.cur)};
        EXPECT_EQ(cur.toDecimalString(), QString::fromLatin1(c.text));
        const COleCurrency back = COleCurrency::fromDecimalString(QString::fromLatin1(c.text));
        EXPECT_EQ(back.GetStatus(), COleCurrency::valid);
        EXPECT_EQ(back.m_cur, c.cur);
    }

    // The case that drifts in binary floating point.
    const COleCurrency sum = COleCurrency(0.1) + COleCurrency(0.2);
    EXPECT_EQ(sum.toDecimalString(), QStringLiteral("0.3000"));
    EXPECT_EQ(COleCurrency::fromDecimalString(sum.toDecimalString()), COleCurrency(0, 3000));
}

TEST(OleCurrency, DecimalStorageTextAcceptsPlainNumbersAndRejectsTheRest)
{
    // Plain decimal text only: a sign and an exponent are allowed, but grouping, a symbol or a ','
    // decimal is refused. Fifth decimals round half to even: 12.34565 gives 123456 and 12.34575
    // gives 123458.
    const struct
    {
        const char* text;
        bool ok;
        qint64 cur;
    } cases[] = {
        {"12", true, 120000},
        {"-0.5", true, -5000},
        {"+7.25", true, 72500},
        {"1e3", true, 10000000},
        {"12.34565", true, 123456},
        {"12.34575", true, 123458},
        {"0.30000000000000004", true, 3000},
        {"", false, 0},
        {"abc", false, 0},
        {"1,5", false, 0},
        {"$1", false, 0},
        {"1.2.3", false, 0},
        {"1e30", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const COleCurrency cur = COleCurrency::fromDecimalString(QString::fromLatin1(c.text));
        EXPECT_EQ(cur.GetStatus(), c.ok ? COleCurrency::valid : COleCurrency::invalid);
        EXPECT_EQ(cur.m_cur, c.cur);
    }
}

// A negative in either part makes the whole amount negative: (-3, 5000) and (3, -5000) both give
// -35000. A result outside the 64-bit count becomes invalid with m_cur 0.
TEST(OleCurrency, UnitsAndFractionTakeTheSignOfEitherPart)
{
    const struct
    {
        qint64 units;
        qint64 fraction;
        COleCurrency::CurrencyStatus status;
        qint64 cur;
    } cases[] = {
        {12, 5000, COleCurrency::valid, 125000},
        {-3, 5000, COleCurrency::valid, -35000},
        {3, -5000, COleCurrency::valid, -35000},
        {0, -5, COleCurrency::valid, -5},
        {0, 0, COleCurrency::valid, 0},
        {922337203685477, 5807, COleCurrency::valid, kMax},
        {-922337203685477, 5808, COleCurrency::valid, kMin},
        {922337203685477, 5808, COleCurrency::invalid, 0},
        {kMax, 0, COleCurrency::invalid, 0},
        {kMin, 0, COleCurrency::invalid, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.units);
        const COleCurrency cur(c.units, c.fraction);
        EXPECT_EQ(cur.GetStatus(), c.status);
        EXPECT_EQ(cur.m_cur, c.cur);
    }
}

TEST(OleCurrency, AdditionAndSubtractionPropagateStatusAndCatchOverflow)
{
    // v is 12.5 and w is 0.25. top and bottom sit at the range ends, so adding one tick overflows.
    const COleCurrency v(12, 5000);
    const COleCurrency w(0, 2500);
    const COleCurrency nul = withStatus(COleCurrency::null);
    const COleCurrency bad = withStatus(COleCurrency::invalid);
    const COleCurrency top{CURRENCY(kMax)};
    const COleCurrency bottom{CURRENCY(kMin)};
    const COleCurrency tick{CURRENCY(1)};

    const struct
    {
        const char* what;
        COleCurrency result;
        COleCurrency::CurrencyStatus status;
        qint64 cur;
    } cases[] = {
        {"v+w", v + w, COleCurrency::valid, 127500},
        {"v-w", v - w, COleCurrency::valid, 122500},
        {"w-v", w - v, COleCurrency::valid, -122500},
        {"-v", -v, COleCurrency::valid, -125000},
        {"v+null", v + nul, COleCurrency::null, 0},
        {"null+v", nul + v, COleCurrency::null, 0},
        {"v+invalid", v + bad, COleCurrency::invalid, 0},
        {"null+invalid", nul + bad, COleCurrency::null, 0},
        {"invalid-null", bad - nul, COleCurrency::null, 0},
        {"max+tick", top + tick, COleCurrency::invalid, 0},
        {"min-tick", bottom - tick, COleCurrency::invalid, 0},
        {"max-(-tick)", top - (-tick), COleCurrency::invalid, 0},
        {"min+max", bottom + top, COleCurrency::valid, -1},
        {"-min", -bottom, COleCurrency::invalid, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.result.GetStatus(), c.status);
        if (c.status == COleCurrency::valid) {
            EXPECT_EQ(c.result.m_cur, c.cur);
        }
    }

    // 12.5 + 0.25 + 12.5 = 25.25. Taking v away again leaves 12.75.
    COleCurrency total; // a valid zero, as the list totals start
    for (const COleCurrency& x : {v, w, v})
        total += x;
    EXPECT_EQ(total, COleCurrency(25, 2500));
    total -= v;
    EXPECT_EQ(total, COleCurrency(12, 7500));
}

TEST(OleCurrency, ScalingByAWholeNumberIsExact)
{
    // 12.3456 is 123456 ticks. Scaling works on that count, and division truncates toward zero, so
    // 10/3 is 3 and -10/3 is -3.
    const COleCurrency price(12, 3456);
    const struct
    {
        const char* what;
        COleCurrency result;
        COleCurrency::CurrencyStatus status;
        qint64 cur;
    } cases[] = {
        {"price*3", price * 3, COleCurrency::valid, 370368},
        {"price*0", price * 0, COleCurrency::valid, 0},
        {"price*-2", price * -2, COleCurrency::valid, -246912},
        {"price/2", price / 2, COleCurrency::valid, 61728},
        {"10/3", COleCurrency(CURRENCY(10)) / 3, COleCurrency::valid, 3},
        {"-10/3", COleCurrency(CURRENCY(-10)) / 3, COleCurrency::valid, -3},
        {"price/0", price / 0, COleCurrency::invalid, 0},
        {"max*2", COleCurrency(CURRENCY(kMax)) * 2, COleCurrency::invalid, 0},
        {"min/-1", COleCurrency(CURRENCY(kMin)) / -1, COleCurrency::invalid, 0},
        {"null*3", withStatus(COleCurrency::null) * 3, COleCurrency::null, 0},
        {"invalid/3", withStatus(COleCurrency::invalid) / 3, COleCurrency::invalid, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.result.GetStatus(), c.status);
        if (c.status == COleCurrency::valid) {
            EXPECT_EQ(c.result.m_cur, c.cur);
        }
    }
    // 123456 × 10 = 1234560, and dividing by 4 gives 308640 with nothing lost.
    COleCurrency scaled = price;
    scaled *= 10;
    scaled /= 4;
    EXPECT_EQ(scaled.m_cur, 308640);
    EXPECT_DOUBLE_EQ(price.toDouble(), 12.3456);
}

// Equality compares the status as well as m_cur, so a default valid zero differs from a null
// amount. Ordering follows the amounts.
TEST(OleCurrency, EqualityTakesTheStatusIntoAccount)
{
    EXPECT_EQ(COleCurrency(1, 0), COleCurrency(CURRENCY(10000)));
    EXPECT_NE(COleCurrency(1, 0), COleCurrency(1, 1));
    EXPECT_NE(COleCurrency(), withStatus(COleCurrency::null));
    EXPECT_NE(withStatus(COleCurrency::null), withStatus(COleCurrency::invalid));
    EXPECT_LT(COleCurrency(-1, 0), COleCurrency(0, 1));
    EXPECT_GT(COleCurrency(2, 0), COleCurrency(1, 9999));
}

// A Null variant gives a null status. Text is parsed in the default locale pinned by the fixture,
// and a double is rounded as above. Byte arrays are refused as invalid.
TEST_F(OleCurrencyDefaultLocale, AVariantCoercesToCurrency)
{
    COleVariant nullVar;
    nullVar.SetNull();
    const struct
    {
        const char* what;
        COleVariant var;
        COleCurrency::CurrencyStatus status;
        qint64 cur;
    } cases[] = {
        {"null", nullVar, COleCurrency::null, 0},
        {"cy", COleVariant(COleCurrency(4, 2)), COleCurrency::valid, 40002},
        {"text", COleVariant(QStringLiteral("$1,234.5")), COleCurrency::valid, 12345000},
        {"bad text", COleVariant(QStringLiteral("dozen")), COleCurrency::invalid, 0},
        {"i4", COleVariant(qint32(7)), COleCurrency::valid, 70000},
        {"r8", COleVariant(0.1 + 0.2), COleCurrency::valid, 3000},
        {"bytes", COleVariant(QByteArray("x")), COleCurrency::invalid, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const COleCurrency cur(c.var);
        EXPECT_EQ(cur.GetStatus(), c.status);
        EXPECT_EQ(cur.m_cur, c.cur);
    }
}

} // namespace
