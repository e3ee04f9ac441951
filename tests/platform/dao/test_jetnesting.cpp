// A statement nested deeper than Jet takes (parentheses, calls, NOT, signs,
// subqueries, joins in parentheses) is refused with Jet's 3360 instead of
// running the program out of stack; one nested a little less still runs.
#include "jet_stock_fixture.h"
#include "test_dao_support.h"

#include <string>

using daotest::DaoCode;
using daotest::ReadAs;

namespace {

// Adds nothing to JetStock; it gives these tests their own suite name.
class JetNesting : public daotest::JetStock
{
};

// Returns an empty string when times is zero or less.
std::string Repeat(const char* text, int times)
{
    std::string out;
    for (int k = 0; k < times; ++k)
        out += text;
    return out;
}

// text nested times deep: open, text, close, each repeated.
std::string Nested(const char* open, const char* text, const char* close, int times)
{
    // For example, Nested("(", "Qty", ")", 2) is "((Qty))".
    return Repeat(open, times) + text + Repeat(close, times);
}

// The words that go with 3360 in every refusal here.
constexpr const char* kTooComplex = "Query is too complex.";

// Depths from 1000 to 100000 check that the refusal comes before the program's stack runs out. The
// closing Sum of 18 shows that the refused UPDATE changed nothing.
TEST_F(JetNesting, AStatementNestedTooDeepIsTooComplex)
{
    const std::string parentheses = "SELECT " + Nested("(", "Qty", ")", 1000) + " FROM Stock";
    const std::string iifs = "SELECT " + Nested("IIf(Qty > 1, ", "0", ", 1)", 1000) + " FROM Stock";
    const std::string abs = "SELECT Name FROM Stock WHERE " + Nested("Abs(", "Qty", ")", 5000) + " > 1";
    const std::string nots = "SELECT Name FROM Stock WHERE " + Repeat("NOT ", 100000) + "Flag";
    const std::string signs = "SELECT " + Repeat("- ", 100000) + "Qty FROM Stock";
    const std::string in = "SELECT Name FROM Stock WHERE Qty IN (" +
                           Nested("SELECT Qty FROM Stock WHERE Qty IN (", "1", ")", 999) + ")";
    const std::string exists =
        "SELECT Name FROM Stock WHERE " + Nested("EXISTS (SELECT * FROM Stock WHERE ", "Flag", ")", 1000);
    const std::string lists =
        "SELECT Name FROM Stock WHERE Flag IN (" + Nested("Flag IN (", "1", ")", 999) + ")";
    const std::string joins = "SELECT * FROM " + Nested("(", "Stock", ")", 1000);
    const std::string derived = "SELECT * FROM " + Nested("(SELECT * FROM ", "Stock", ")", 1000);
    const std::string update = "UPDATE Stock SET Qty = " + Nested("(", "1", ")", 1000);
    // Just past the limit, and what SQLite's own parser cannot take below it.
    const std::string past = "SELECT " + Nested("(", "Qty", ")", 65) + " FROM Stock";
    // 64 nested Abs calls are refused, though 64 bare parentheses run in the next test. Likewise,
    // 60 parenthesised tables are refused, though 40 run.
    const std::string calls = "SELECT " + Nested("Abs(", "Qty", ")", 64) + " FROM Stock";
    const std::string tables = "SELECT * FROM " + Nested("(", "Stock", ")", 60);
    CheckRefusals({
        {parentheses.c_str(), true, 3360, kTooComplex},
        {iifs.c_str(), true, 3360, kTooComplex},
        {abs.c_str(), true, 3360, kTooComplex},
        {nots.c_str(), true, 3360, kTooComplex},
        {signs.c_str(), true, 3360, kTooComplex},
        {in.c_str(), true, 3360, kTooComplex},
        {exists.c_str(), true, 3360, kTooComplex},
        {lists.c_str(), true, 3360, kTooComplex},
        {joins.c_str(), true, 3360, kTooComplex},
        {derived.c_str(), true, 3360, kTooComplex},
        {update.c_str(), false, 3360, kTooComplex},
        {past.c_str(), true, 3360, kTooComplex},
        {calls.c_str(), true, 3360, kTooComplex},
        {tables.c_str(), true, 3360, kTooComplex},
    });
    // The table is as it was.
    Check({{"SELECT Sum(Qty) FROM Stock", "18"}});
}

// These depths sit at or near the limit and must still give rows.
TEST_F(JetNesting, AStatementNestedJustUnderTheLimitRuns)
{
    const std::string parentheses =
        "SELECT " + Nested("(", "Qty", ")", 64) + " FROM Stock WHERE Name = 'Zambia'";
    // 64 NOTs, an even number, cancel out to Flag, which is true on 4 rows.
    const std::string nots = "SELECT Count(*) FROM Stock WHERE " + Repeat("NOT ", 64) + "Flag";
    // 63 minus signs, an odd number, leave one negation, so Zambia's 5 reads -5.
    const std::string signs = "SELECT " + Repeat("- ", 63) + "Qty FROM Stock WHERE Name = 'Zambia'";
    const std::string abs = "SELECT " + Nested("Abs(", "-Qty", ")", 20) + " FROM Stock WHERE Name = 'Zambia'";
    // Rows with Qty over 1 give Name at every level; the others give 'one'.
    const std::string iifs =
        "SELECT " + Nested("IIf(Qty > 1, ", "Name", ", 'one')", 8) + " FROM Stock WHERE Qty < 3 ORDER BY ID";
    const std::string joins = "SELECT Count(*) FROM " + Nested("(", "Stock", ")", 40);
    const std::string in = "SELECT Name FROM Stock WHERE Qty IN (" +
                           Nested("SELECT Qty FROM Stock WHERE Qty IN (", "5", ")", 10) + ")";
    Check({
        {parentheses.c_str(), "5"},
        {nots.c_str(), "4"},
        {signs.c_str(), "-5"},
        {abs.c_str(), "5"},
        {iifs.c_str(), "Costa Rica|one|one|Österreich"},
        {joins.c_str(), "8"},
        {in.c_str(), "Zambia"},
    });
}

// Find criteria have the same limit, and the recordset refused at depth 1000 still finds at depth
// 30.
TEST_F(JetNesting, CriteriaNestedTooDeepAreTooComplex)
{
    CDaoRecordset rs(&db);
    rs.Open(dbOpenDynaset, QStringLiteral("SELECT * FROM Stock ORDER BY ID"));
    const std::string deep = Nested("(", "Qty = 5", ")", 1000);
    EXPECT_EQ(DaoCode([&] { rs.FindFirst(QString::fromStdString(deep)); }), 3360);
    EXPECT_TRUE(rs.FindFirst(QString::fromStdString(Nested("(", "Qty = 5", ")", 30))));
    EXPECT_EQ(rs.GetFieldValue(QStringLiteral("Name")).bstrVal, QStringLiteral("Zambia"));
}

} // namespace
