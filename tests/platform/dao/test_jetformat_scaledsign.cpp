// Format's sign for a negative that rounds to zero is decided on the value the
// pattern shows, after its thousands commas and percent signs have scaled it:
// Format(-400, '0,') shows what Format(-0.4, '0') shows.
#include "platform/jetsql/jetfunctions.h"

#include <gtest/gtest.h>

namespace {

TEST(JetFormatScaledSign, ANegativeIsSignedOnlyWhenItsScaledValueShowsADigit)
{
    struct Case
    {
        double value;
        const char* format;
        const char* shown;
    };
    const Case cases[] = {
        // Scaled down to a zero: no sign.
        {-400, "0,", "0"},
        {-0.4, "0", "0"},
        {-400, "#,##0,", "0"},
        {-1500, "0.0,,", "0.0"},
        {-499999, "0,,", "0"},
        // Scaled down but still a digit: the sign stays.
        {-600, "0,", "-1"},
        {-550000, "0.0,,", "-0.6"},
        // Scaled up by a percent sign into a digit: the sign stays.
        {-0.006, "0%", "-1%"},
        {-0.004, "0%", "0%"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " '" << c.format << "'");
        EXPECT_EQ(jet::formatNumber(c.value, QString::fromLatin1(c.format)).toStdString(),
                  std::string(c.shown));
    }
}

} // namespace
