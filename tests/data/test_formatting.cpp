/*
 * Checks the helpers that turn values into text against fixed expectations. They cover money shown
 * with or without conversion and symbol, profit and percentage from a cost and a sale price, which
 * column codes are money, days in a month, colours and fonts as HTML fragments, alignment names,
 * and text cut down with dots to fit a width. Money cases run under UsLocale, which swaps the
 * default QLocale in SetUp and restores it in TearDown, so their expected strings do not depend on
 * the machine's locale. TestSession supplies the settings that hold the conversion factor. Each
 * parameterised case carries a name, which PrintTo and the name generators use in gtest output.
 */
#include "data/records/notecolumns.h"
#include "data/session/printfont.h"
#include "data/values/formatting.h"
#include "data/values/money.h"
#include "platform/values/olecurrency.h"
#include "platform/values/oledatetime.h"
#include "support/testsession.h"

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QLocale>
#include <QPainter>
#include <QRegularExpression>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

// Formatting follows the default locale; the cases are written for the
// United States one.
class UsLocale : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Saved before the default is replaced, so TearDown can put back whatever the process had
        // and later tests see the same locale as before.
        m_previous = QLocale();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    void TearDown() override { QLocale::setDefault(m_previous); }

private:
    QLocale m_previous;
};

COleCurrency Amount(double units)
{
    return COleCurrency(units);
}

// Gives a currency whose status is null, not a zero amount. The Null cases show that zeroStyle
// alone decides its text ("0.00", "----" or empty), always without the symbol.
COleCurrency NullMoney()
{
    COleCurrency c;
    c.SetStatus(COleCurrency::null);
    return c;
}

struct MoneyCase
{
    const char* name;
    COleCurrency value;
    // Written into the session settings for every case, but it only changes the result when
    // convert is true.
    double factor;
    bool convert;
    // Passed as a raw number to Shown or ShownConverted. The cases use 0, 1 and 2.
    qint32 zeroStyle;
    const char* expected;
};

// Makes gtest print the case name, instead of a byte dump of the struct, when a parameter appears
// in a failure.
void PrintTo(const MoneyCase& c, std::ostream* os)
{
    *os << c.name;
}

class ShownMoneyCases : public UsLocale, public ::testing::WithParamInterface<MoneyCase>
{
};

// A converted amount takes the factor from the session's settings.
TEST_P(ShownMoneyCases, GivesTheMoneyText)
{
    const MoneyCase& c = GetParam();
    TestSession app;
    // The unconverted cases show the factor has no effect there: 1234.5 at factor 2 shows
    // $1,234.50 unconverted but $2,469.00 converted.
    app.Settings().SetCurrencyConversion(c.factor);
    const QString text = c.convert
                             ? Money(c.value).ShownConverted(app.Settings().GetMoneySettings(), c.zeroStyle)
                             : Money(c.value).Shown(c.zeroStyle);
    EXPECT_EQ(text, QString::fromUtf8(c.expected));
}

// Worked outcomes. 1234.5678 rounds to $1,234.57, and -0.004 rounds to zero cents, so its minus
// sign goes. Style 0 empties only an unconverted zero: 0.5 still shows $0.50, and 10 converted at
// factor 0 still shows $0.00. A null under style 2 gives "0.00" without the symbol, while a real
// zero gives "$0.00".
INSTANTIATE_TEST_SUITE_P(
    Cases, ShownMoneyCases,
    ::testing::Values(MoneyCase{"NullAsZero", NullMoney(), 1.0, false, 2, "0.00"},
                      MoneyCase{"NullAsDashes", NullMoney(), 1.0, false, 1, "----"},
                      MoneyCase{"NullAsEmpty", NullMoney(), 1.0, false, 0, ""},
                      MoneyCase{"ZeroStyle2HasALeadingZero", Amount(0), 1.0, false, 2, "$0.00"},
                      MoneyCase{"ZeroStyle1IsFormatted", Amount(0), 1.0, false, 1, "$0.00"},
                      MoneyCase{"ZeroStyle0IsEmpty", Amount(0), 1.0, false, 0, ""},
                      MoneyCase{"HalfAUnit", Amount(0.5), 1.0, false, 0, "$0.50"},
                      MoneyCase{"Converted", Amount(1234.5), 2.0, true, 0, "$2,469.00"},
                      MoneyCase{"FactorIgnoredWithoutConvert", Amount(1234.5), 2.0, false, 0, "$1,234.50"},
                      MoneyCase{"Negative", Amount(-1234.5), 1.0, false, 0, "-$1,234.50"},
                      MoneyCase{"NegativeBelowOne", Amount(-0.25), 1.0, false, 0, "-$0.25"},
                      MoneyCase{"RoundsToCents", Amount(1234.5678), 1.0, false, 0, "$1,234.57"},
                      MoneyCase{"RoundsDown", Amount(2.4449), 1.0, false, 0, "$2.44"},
                      MoneyCase{"TinyNegativeLosesItsSign", Amount(-0.004), 1.0, false, 1, "$0.00"},
                      MoneyCase{"Millions", Amount(1234567.891), 1.0, false, 0, "$1,234,567.89"},
                      MoneyCase{"ExactThousand", Amount(1000), 1.0, false, 0, "$1,000.00"},
                      MoneyCase{"ConvertedByAFraction", Amount(10), 0.75, true, 0, "$7.50"},
                      MoneyCase{"ConvertedToZeroStillFormatted", Amount(10), 0.0, true, 0, "$0.00"}),
    [](const ::testing::TestParamInfo<MoneyCase>& info) { return std::string(info.param.name); });

TEST_F(UsLocale, InvalidValueShowsNothing)
{
    TestSession app;
    // The status is made invalid after construction, so whatever amount it holds, both Shown and
    // ShownConverted must give an empty string even under NullAsZero.
    COleCurrency invalid(qint64(5), qint64(0));
    invalid.SetStatus(COleCurrency::invalid);
    EXPECT_EQ(Money(invalid).Shown(Money::NullAsZero), QString());
    EXPECT_EQ(Money(invalid).ShownConverted(app.Settings().GetMoneySettings(), Money::NullAsZero, true),
              QString());
}

TEST_F(UsLocale, OptionalSymbol)
{
    TestSession app;
    // The last argument of Shown, and the third of ShownConverted, chooses whether the symbol is
    // shown. Without it the converted -2469 keeps only its sign and digits.
    app.Settings().SetCurrencyConversion(2.0);
    EXPECT_EQ(Money(Amount(1234.5)).Shown(Money::ZeroAsEmpty, false), QStringLiteral("1,234.50"));
    EXPECT_EQ(Money(Amount(1234.5)).Shown(Money::ZeroAsEmpty, true), QStringLiteral("$1,234.50"));
    EXPECT_EQ(
        Money(Amount(-1234.5)).ShownConverted(app.Settings().GetMoneySettings(), Money::ZeroAsEmpty, false),
        QStringLiteral("-2,469.00"));
    EXPECT_EQ(Money(NullMoney()).Shown(Money::NullAsDashes, false), QStringLiteral("----"));
}

// This test has no UsLocale fixture. It sets the German locale itself and restores the previous
// default before asserting, so a failed expectation cannot leave the locale changed.
TEST(ShownMoneyLocale, UsesTheLocaleSeparatorsAndSymbol)
{
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QString text = Money(Amount(1234.5)).Shown(Money::ZeroAsEmpty);
    QLocale::setDefault(previous);
    // German swaps the separators, with '.' grouping thousands and ',' before the decimals, while
    // the symbol stays in front.
    EXPECT_EQ(text, QStringLiteral("€1.234,50"));
}

struct ProfitCase
{
    const char* name;
    double cost;
    double soldFor;
    // The expected profit. -999 matches the sentinel set in the test, which means Profit must not
    // write this output.
    double profit;
    // The expected percentage text with two decimals, or "untouched" where Profit must leave it
    // alone.
    const char* percentage;
};

void PrintTo(const ProfitCase& c, std::ostream* os)
{
    *os << c.name;
}

class ComputeProfitCases : public ::testing::TestWithParam<ProfitCase>
{
};

TEST_P(ComputeProfitCases, SetsProfitAndPercentage)
{
    const ProfitCase& c = GetParam();
    // Sentinels let the NoCost and NotSold cases prove that Profit writes neither output when the
    // cost or the sale price is zero.
    COleCurrency profit = Amount(-999);
    QString percentage = QStringLiteral("untouched");
    Money::Profit(Money(Amount(c.cost)), Money(Amount(c.soldFor)), profit, percentage);
    EXPECT_EQ(profit, Amount(c.profit));
    EXPECT_EQ(percentage, QString::fromLatin1(c.percentage));
}

// The percentage is profit over cost. Gain gives 10 / 40 = 25.00, and Loss gives -10 / 50 =
// -20.00. FullPrecision gives 1.0001 / 3 = 33.336..., shown as 33.34; a profit first rounded to
// 1.00 would give 33.33.
INSTANTIATE_TEST_SUITE_P(Cases, ComputeProfitCases,
                         ::testing::Values(ProfitCase{"Gain", 40, 50, 10, "25.00"},
                                           ProfitCase{"Loss", 50, 40, -10, "-20.00"},
                                           ProfitCase{"LargeAmounts", 500000, 600000, 100000, "20.00"},
                                           ProfitCase{"FullPrecision", 3, 4.0001, 1.0001, "33.34"},
                                           ProfitCase{"NoCost", 0, 50, -999, "untouched"},
                                           ProfitCase{"NotSold", 40, 0, -999, "untouched"}),
                         [](const ::testing::TestParamInfo<ProfitCase>& info) {
                             return std::string(info.param.name);
                         });

// A null cost is treated like a zero one, so both outputs keep their prior values.
TEST(ComputeProfit, NullCostChangesNothing)
{
    COleCurrency profit = Amount(7);
    QString percentage = QStringLiteral("x");
    Money::Profit(Money(NullMoney()), Money(Amount(50)), profit, percentage);
    EXPECT_EQ(profit, Amount(7));
    EXPECT_EQ(percentage, QStringLiteral("x"));
}

TEST(IsMoneyColumn, ExactlyTheMoneyCodes)
{
    const QList<int> money{7, 9, 10, 14, 42, 43, 44, 45, 46, 47, 48, 49, 50, 82, 83};
    // Sweeps every code from -1 to 200, so any code in that range outside the list, negatives
    // included, must be reported as not a money column.
    for (int code = -1; code <= 200; ++code)
        EXPECT_EQ(IsMoneyColumnCode(code), money.contains(code)) << "code " << code;
}

TEST(GetDaysInMonth, CountsTheDaysOfTheDatesMonth)
{
    const struct
    {
        int year, month, day, days;
    } cases[] = {{2024, 2, 15, 29},  {2023, 2, 1, 28},  {1900, 2, 28, 28}, {2000, 2, 3, 29},
                 {2023, 12, 31, 31}, {2024, 4, 30, 30}, {2024, 1, 1, 31}};
    for (const auto& c : cases) {
        // Each date carries a time of day, which must not change the count. 1900 is not a leap
        // year while 2000 is, which covers both century rules.
        EXPECT_EQ(GetDaysInMonth(COleDateTime(c.year, c.month, c.day, 13, 30, 0)), c.days)
            << c.year << "-" << c.month;
    }
    COleDateTime invalid;
    invalid.SetStatus(COleDateTime::invalid);
    // An invalid date gives 0 rather than a day count.
    EXPECT_EQ(GetDaysInMonth(invalid), 0);
}

TEST(HtmlColor, HexDigitsInRedGreenBlueOrder)
{
    // Two upper-case, zero-padded hex digits per channel, so (1, 2, 254) gives #0102FE.
    EXPECT_EQ(HtmlColor(QColor(255, 128, 0)), QStringLiteral("#FF8000"));
    EXPECT_EQ(HtmlColor(QColor(0, 0, 0)), QStringLiteral("#000000"));
    EXPECT_EQ(HtmlColor(QColor(1, 2, 254)), QStringLiteral("#0102FE"));
}

// Fills only the fields these tests read. The height is stored as given and is read as tenths of a
// point, as the size cases below show.
LogFont HtmlFont(int tenthsOfPoint, int weight, bool italic, bool underline, const QString& face)
{
    LogFont lf;
    lf.lfHeight = tenthsOfPoint;
    lf.lfWeight = weight;
    lf.lfItalic = italic ? 1 : 0;
    lf.lfUnderline = underline ? 1 : 0;
    lf.lfFaceName = face;
    return lf;
}

TEST(AppendHtmlFontText, TagsInTheProgramsOrder)
{
    // The target already holds text, which shows the function appends rather than replaces.
    QString target = QStringLiteral("<p>");
    // The tags nest as strong, em, u, then font, each only when the font asks for it. Weight 700
    // adds strong and 400 does not; height 100 gives size 2 and 120 gives size 3.
    AppendHtmlFontText(target, QStringLiteral("Note"), HtmlFont(100, 700, true, false, "Arial"),
                       QColor(0, 0, 0));
    EXPECT_EQ(target,
              QStringLiteral("<p><strong><em><font style=\"font-family: &quot;Arial&quot;\" size=\"2\" "
                             "color=\"#000000\">Note</font></em></strong>"));

    QString plain;
    AppendHtmlFontText(plain, QStringLiteral("x"), HtmlFont(120, 400, false, true, "Times"),
                       QColor(255, 0, 16));
    EXPECT_EQ(plain, QStringLiteral("<u><font style=\"font-family: &quot;Times&quot;\" size=\"3\" "
                                    "color=\"#FF0010\">x</font></u>"));
}

TEST(AppendHtmlFontText, TagsCloseInReverseOrderForEveryStyle)
{
    // The three low bits of style pick bold, italic and underline, so the eight values cover every
    // combination.
    for (int style = 0; style < 8; ++style) {
        const bool bold = style & 1, italic = style & 2, underline = style & 4;
        QString html;
        AppendHtmlFontText(html, QStringLiteral("<b>in</b>"),
                           HtmlFont(100, bold ? 700 : 400, italic, underline, "F"), QColor());
        // Walk the tags with a stack: every end tag must close the last one
        // opened, and nothing may stay open.
        QStringList open;
        // Captures an optional slash and the tag name and skips the attributes. The body's own <b>
        // and </b> are matched too, and must balance inside font.
        const QRegularExpression tag(QStringLiteral("<(/?)([a-z]+)[^>]*>"));
        for (auto it = tag.globalMatch(html); it.hasNext();) {
            const auto m = it.next();
            if (m.captured(1).isEmpty()) {
                open << m.captured(2);
            } else {
                // An end tag with nothing open ends this case at once, since takeLast would have
                // no element to take.
                ASSERT_FALSE(open.isEmpty()) << style << ": " << qPrintable(html);
                EXPECT_EQ(open.takeLast(), m.captured(2)) << style << ": " << qPrintable(html);
            }
        }
        EXPECT_TRUE(open.isEmpty()) << style << ": " << qPrintable(html);
        EXPECT_EQ(html.contains(QStringLiteral("<strong>")), bold) << style;
        EXPECT_EQ(html.contains(QStringLiteral("<em>")), italic) << style;
        EXPECT_EQ(html.contains(QStringLiteral("<u>")), underline) << style;
        // The fragment handed in is markup already and goes in unchanged.
        EXPECT_TRUE(html.contains(QStringLiteral("\"><b>in</b></font>")))
            << style << ": " << qPrintable(html);
    }
}

// The size bands in tenths of a point are: below 100 gives 1, 100-119 gives 2, 120-139 gives 3,
// 140-159 gives 4, 160-199 gives 5, 200-279 gives 6, and 280 and up gives 7. Each band is tested
// at both ends.
TEST(AppendHtmlFontText, SizeFromThePointSize)
{
    const struct
    {
        int tenths;
        const char* size;
    } cases[] = {{0, "1"},   {90, "1"},  {99, "1"},  {100, "2"}, {119, "2"},
                 {120, "3"}, {139, "3"}, {140, "4"}, {159, "4"}, {160, "5"},
                 {199, "5"}, {200, "6"}, {279, "6"}, {280, "7"}, {720, "7"}};
    for (const auto& c : cases) {
        QString html;
        // The text is empty, yet the font tag and its size attribute are still written.
        AppendHtmlFontText(html, QString(), HtmlFont(c.tenths, 400, false, false, "A"), QColor());
        EXPECT_TRUE(html.contains(QStringLiteral("size=\"%1\"").arg(QLatin1String(c.size))))
            << c.tenths << ": " << qPrintable(html);
    }
}

TEST(AppendHtmlFontText, FaceNameCannotBreakOutOfTheAttribute)
{
    QString html;
    // A double quote in the face comes out as a backslash followed by &quot;. The style attribute
    // therefore never ends early, and no second attribute appears.
    AppendHtmlFontText(html, QStringLiteral("t"), HtmlFont(100, 400, false, false, "X\" onload=\"evil()"),
                       QColor());
    EXPECT_FALSE(html.contains(QStringLiteral("\" onload=\"")));
    EXPECT_TRUE(html.startsWith(
        QStringLiteral("<font style=\"font-family: &quot;X\\&quot; onload=\\&quot;evil()&quot;\" ")))
        << qPrintable(html);
}

// A list of faces is a list of families, each quoted but the generic ones,
// which a browser only takes unquoted.
TEST(AppendHtmlFontText, FaceListsBecomeFamilyLists)
{
    // Spaces around each face are trimmed, and an empty entry after a trailing comma is dropped.
    // Generic names are lower-cased and left unquoted, and a backslash is doubled. An empty face
    // still gives an empty quoted family.
    const struct
    {
        const char* face;
        const char* family;
    } cases[] = {
        {"Arial", "&quot;Arial&quot;"},
        {"Times New Roman", "&quot;Times New Roman&quot;"},
        {"Arial, Verdana, Helvetica, sans-serif",
         "&quot;Arial&quot;, &quot;Verdana&quot;, &quot;Helvetica&quot;, sans-serif"},
        {" Georgia ,SERIF,", "&quot;Georgia&quot;, serif"},
        {"Back\\slash", "&quot;Back\\\\slash&quot;"},
        {"", "&quot;&quot;"},
    };
    for (const auto& c : cases) {
        QString html;
        AppendHtmlFontText(html, QStringLiteral("t"), HtmlFont(100, 400, false, false, c.face), QColor());
        EXPECT_TRUE(html.startsWith(QStringLiteral("<font style=\"font-family: ") +
                                    QString::fromUtf8(c.family) + QStringLiteral("\" ")))
            << c.face << ": " << qPrintable(html);
    }
}

TEST(GetAlignmentName, FromTheJustificationBits)
{
    EXPECT_EQ(GetAlignmentName(0), QStringLiteral("left"));
    EXPECT_EQ(GetAlignmentName(1), QStringLiteral("right"));
    EXPECT_EQ(GetAlignmentName(2), QStringLiteral("center"));
    // Both low bits set gives an empty name, not one of the three.
    EXPECT_EQ(GetAlignmentName(3), QString());
    // Setting 0x4000 alongside the low bits leaves the name unchanged.
    EXPECT_EQ(GetAlignmentName(0x4000 | 1), QStringLiteral("right"));
    EXPECT_EQ(GetAlignmentName(0x4000 | 2), QStringLiteral("center"));
}

class EllipsisText : public ::testing::Test
{
protected:
    // Paints into an off-screen 400 x 40 image, so text can be drawn and measured without a
    // window. The 14-pixel font fixes the metrics from which the width cases compute.
    EllipsisText() : m_image(400, 40, QImage::Format_ARGB32), m_painter(&m_image)
    {
        QFont font;
        font.setPixelSize(14);
        m_painter.setFont(font);
    }
    QFontMetrics Metrics() const { return m_painter.fontMetrics(); }

    // Must stay declared before m_painter: members are built in declaration order, and the
    // painter's constructor begins painting on this image.
    QImage m_image;
    QPainter m_painter;
};

TEST_F(EllipsisText, TextThatFitsIsUnchanged)
{
    QString text = QStringLiteral("Mexico");
    // Two pixels of slack beyond the text's advance. The long case shows the text must fit in
    // width minus 2, so this is just enough to leave it whole.
    const int width = Metrics().horizontalAdvance(text) + 2;
    // The text is passed by reference and left holding the shortened form, which is what these
    // tests inspect.
    DrawEllipsisText(m_painter, Metrics(), text, QRect(0, 0, width, 20), width);
    EXPECT_EQ(text, QStringLiteral("Mexico"));
}

TEST_F(EllipsisText, ShortTextTooWideLosesCharactersWithoutDots)
{
    QString text = QStringLiteral("abc");
    // At 3 pixels "abc" does not fit, and the result is "ab" with no dots added.
    DrawEllipsisText(m_painter, Metrics(), text, QRect(0, 0, 3, 20), 3);
    EXPECT_EQ(text, QStringLiteral("ab"));
}

TEST_F(EllipsisText, LongTextIsTheLongestPrefixThatFitsWithDots)
{
    const QString original = QStringLiteral("Federal Reserve Note, Series 1928");
    const int width = Metrics().horizontalAdvance(QStringLiteral("Federal Reserve...")) + 2;
    QString text = original;
    DrawEllipsisText(m_painter, Metrics(), text, QRect(0, 0, width, 20), width);
    ASSERT_TRUE(text.endsWith(QStringLiteral("...")));
    const QString kept = text.chopped(3);
    EXPECT_TRUE(original.startsWith(kept));
    // The kept prefix plus the dots must fit in width minus 2, the same slack as in the first
    // case.
    EXPECT_LE(Metrics().horizontalAdvance(text), width - 2);
    // One more character would not have fitted.
    const QString longer = original.left(kept.size() + 1) + QStringLiteral("...");
    EXPECT_GT(Metrics().horizontalAdvance(longer), width - 2);
}

} // namespace
