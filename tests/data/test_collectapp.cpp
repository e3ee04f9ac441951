/*
 * Checks the collection file object at session level: how amounts show under a conversion rate,
 * how each of the three identifier counters lifts a stored highest id to its floor, where the
 * database password comes from, and how DAO errors become one message box. Each test builds its
 * own TestSession. The error tests set up their scripted prompt answers before creating that
 * session.
 */
#include "data/file/databasepassword.h"
#include "data/values/money.h"
#include "platform/core/settings.h"
#include "platform/dao/daoexception.h"
#include "platform/ui/scriptedprompts.h"
#include "platform/values/olecurrency.h"
#include "res/defaults.h"
#include "support/testdb.h"
#include "support/testsession.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

using testsupport::TempHome;

// A fresh application shows amounts as stored: the conversion applies only
// once a rate is set.
TEST(CollectAppState, AFreshApplicationShowsAmountsAsStoredUntilARateIsSet)
{
    TestSession app;
    // 12 units and 5000 ten-thousandths, which is 12.5; at a rate of 2.0 it must show as 25 whole
    // units.
    const COleCurrency amount(12, 5000);
    const QString stored = Money(amount).Shown(Money::NullAsZero);
    EXPECT_FALSE(stored.isEmpty());
    // With no rate set, the converted text equals the stored text.
    EXPECT_EQ(Money(amount).ShownConverted(app.Settings().GetMoneySettings(), Money::NullAsZero), stored);
    app.Settings().SetCurrencyConversion(2.0);
    EXPECT_EQ(Money(amount).ShownConverted(app.Settings().GetMoneySettings(), Money::NullAsZero),
              Money(COleCurrency(25, 0)).Shown(Money::NullAsZero));
}

// One identifier counter: the highest stored id, then the first and
// second numbers handed out.
struct CounterCase
{
    const char* name;
    // Picks both which seed SetIDSeeds receives and which Next method is called.
    int counter; // 0 type, 1 variety, 2 value table
    // Highest id as stored. The first id handed out is seed + 1 once that reaches the counter's
    // threshold, else the floor: a type seed of 5000 gives 9100000, while 8999999 gives 9000000.
    qint32 seed;
    qint32 first;
    qint32 second;
};

// Prints only the case name, so gtest failure output names the case instead of dumping the struct.
void PrintTo(const CounterCase& c, std::ostream* os)
{
    *os << c.name;
}

class IdCounters : public ::testing::TestWithParam<CounterCase>
{
};

TEST_P(IdCounters, RaiseByOneAndLiftToTheFloor)
{
    const CounterCase& c = GetParam();
    TestSession app;
    // A pointer to member selects the counter, so one test body covers all three.
    qint32 (CCollectionFile::*next)() = c.counter == 0   ? &CCollectionFile::NextTypeID
                                        : c.counter == 1 ? &CCollectionFile::NextVarietyID
                                                         : &CCollectionFile::NextValueTableNumber;
    // SetIDSeeds takes the variety, type and table seeds in that order; the counters not under
    // test get 1.
    app.File().SetIDSeeds(c.counter == 1 ? c.seed : 1, c.counter == 0 ? c.seed : 1,
                          c.counter == 2 ? c.seed : 1);
    EXPECT_EQ((app.File().*next)(), c.first);
    // The second call must be one above the first, not back at the floor.
    EXPECT_EQ((app.File().*next)(), c.second);
}

INSTANTIATE_TEST_SUITE_P(
    Floors, IdCounters,
    ::testing::Values(CounterCase{"TypeBelowFloor", 0, 5000, 9100000, 9100001},
                      CounterCase{"TypeAboveFloor", 0, 9200000, 9200001, 9200002},
                      CounterCase{"TypeEmptyTable", 0, 1, 9100000, 9100001},
                      CounterCase{"TypeJustBelowThreshold", 0, 8999998, 9100000, 9100001},
                      CounterCase{"TypeReachesThreshold", 0, 8999999, 9000000, 9000001},
                      CounterCase{"VarietyBelowFloor", 1, 5000, 10100000, 10100001},
                      CounterCase{"VarietyAboveFloor", 1, 10100005, 10100006, 10100007},
                      CounterCase{"VarietyReachesThreshold", 1, 9999999, 10000000, 10000001},
                      CounterCase{"TableBelowFloor", 2, 5, 1100, 1101},
                      CounterCase{"TableAboveFloor", 2, 1200, 1201, 1202},
                      CounterCase{"TableReachesThreshold", 2, 999, 1000, 1001}),
    [](const ::testing::TestParamInfo<CounterCase>& info) { return std::string(info.param.name); });

TEST(IdCountersIndependent, EachCounterKeepsItsOwnValue)
{
    TestSession app;
    // Variety 10100010 continues to 10100011, type 5000 lifts to 9100000, and table 1200 continues
    // to 1201.
    app.File().SetIDSeeds(10100010, 5000, 1200);
    EXPECT_EQ(app.File().NextTypeID(), 9100000);
    // NextTempTypeId draws from the same counter as NextTypeID, hence 9100001.
    EXPECT_EQ(app.File().NextTempTypeId(), 9100001);
    EXPECT_EQ(app.File().NextVarietyID(), 10100011);
    EXPECT_EQ(app.File().NextValueTableNumber(), 1201);
    EXPECT_EQ(app.File().GetLastTypeId(), 9100001);
    EXPECT_EQ(app.File().GetLastVarietyId(), 10100011);
    EXPECT_EQ(app.File().GetLastTableId(), 1201);
}

TEST(IdCountersIndependent, HighestIdDoesNotWrapNegative)
{
    TestSession app;
    // A type seed at the qint32 maximum must not overflow into a negative next id.
    app.File().SetIDSeeds(1, std::numeric_limits<qint32>::max(), 1);
    EXPECT_GT(app.File().NextTypeID(), 0);
}

class DatabasePasswordSetting : public TempHome
{
};

TEST_F(DatabasePasswordSetting, DefaultsToTheBuiltInPasswordAndIsNeverWritten)
{
    // With nothing stored, the stored password reads as the built-in default.
    EXPECT_EQ(GetStoredDatabasePassword(), QString::fromLatin1(kDefaultDatabasePassword));
    TestSession app;
    // The typed password is held by the file object only; the setting entry stays absent.
    app.File().SetTypedPassword(QStringLiteral("typed secret"));
    EXPECT_EQ(app.File().GetTypedPassword(), QStringLiteral("typed secret"));
    EXPECT_FALSE(Settings::HasEntry(QString(), QString::fromLatin1(kDatabasePasswordSetting)));
    EXPECT_EQ(GetStoredDatabasePassword(), QString::fromLatin1(kDefaultDatabasePassword));
}

TEST_F(DatabasePasswordSetting, ASetPasswordReplacesTheDefault)
{
    // The quote and ampersand check that the value is read back verbatim.
    ASSERT_TRUE(Settings::WriteProfileString(QString(), QStringLiteral("DatabasePassword"),
                                             QStringLiteral("O'Brien&1")));
    EXPECT_EQ(GetStoredDatabasePassword(), QStringLiteral("O'Brien&1"));
}

TEST(ReportDaoError, ShowsDescriptionAndNumber)
{
    ScopedScriptedPrompts prompts;
    prompts.AnswerMessage(IDOK);
    TestSession app;
    try {
        dao::ThrowDaoError(3010, QStringList{QStringLiteral("Côte d'Ivoire")});
    } catch (CDaoException* e) {
        app.File().ReportDaoError(e);
        // These exceptions are caught by pointer and freed with Delete.
        e->Delete();
    }
    ASSERT_EQ(prompts.Questions().size(), 1);
    // The text is the description, then the number in parentheses, then two line breaks.
    EXPECT_EQ(prompts.Questions().at(0).text,
              QStringLiteral("Table 'Côte d'Ivoire' already exists. (3010)\n\n"));
    EXPECT_TRUE(prompts.Satisfied());
}

TEST(ReportDaoError, WithoutErrorInformationShowsTheExceptionsOwnText)
{
    ScopedScriptedPrompts prompts;
    prompts.AnswerMessage(IDOK);
    TestSession app;
    try {
        dao::ThrowAfxDaoError(AFX_DAO_ERROR_OBJECT_NOT_OPEN);
    } catch (CDaoException* e) {
        app.File().ReportDaoError(e);
        e->Delete();
    }
    ASSERT_EQ(prompts.Questions().size(), 1);
    // Without DAO error information, the text carries no number and no trailing breaks.
    EXPECT_EQ(prompts.Questions().at(0).text, QStringLiteral("The database object is not open."));
}

} // namespace
