// The formula language as a table: values and types of good formulas, and
// the message and position of bad ones.
#include "reports/engine/formula.h"

#include <QLocale>
#include <gtest/gtest.h>

using namespace rpt;

namespace {

// Builds the field table that the parser and the evaluator both read. names maps each field name
// to its type and an index, and values holds the value at that index, so the two containers must
// grow together.
struct Names
{
    // Keyed by the full dotted name, including names with a hyphen such as "Values.CH-CU"; Parse
    // resolves each name in a formula through this hash.
    QHash<QString, NameInfo> names;
    // Indexed by the first member of each NameInfo. EvalContext points at this vector, so a
    // formula parsed against names must be evaluated with these values.
    QVector<Value> values;

    void Add(const QString& name, ValueType type, const Value& v)
    {
        // The index is taken from values.size() before the append, so the first field gets 0, the
        // second 1 and so on. A name added twice keeps only its last index in the hash.
        names.insert(name, NameInfo{static_cast<int>(values.size()), type, -1});
        values.append(v);
    }

    Names()
    {
        // The expected texts below use US English grouping and currency, such as "1,469.00" and
        // "$1,234.50". The default locale is therefore fixed here, before any value is formatted,
        // and not left to the machine that runs the tests.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        Add(QStringLiteral("BankNote.Country"), ValueType::Text, Value::FromText(QStringLiteral("Canada")));
        Add(QStringLiteral("BankNote.Quantity"), ValueType::Number, Value::FromNumber(3));
        // Defined values arrive as text with a type code. The cost "1234.5" is read as the number
        // that CStr$, Str$ and LocCurr$ print below, and that Round(BankNote.Cost / 7, 2) turns
        // into 176.36.
        Add(QStringLiteral("BankNote.Cost"), ValueType::Number,
            Value::FromDefined(QStringLiteral("1234.5"), kTypeNumber));
        // A number defined as "(NULL)". The good cases expect it to print as empty text through
        // LocCurrL$, to count as empty for Empty, and to add as zero, so "BankNote.Value + 1"
        // prints "1".
        Add(QStringLiteral("BankNote.Value"), ValueType::Number,
            Value::FromDefined(QStringLiteral("(NULL)"), kTypeNumber));
        // The date 2024-03-03 given as eight digits; every date case counts days from it.
        Add(QStringLiteral("BankNote.DatePurchased"), ValueType::Date,
            Value::FromDefined(QStringLiteral("20240303"), kTypeDate));
        // A null date with its own type code. Empty is true for it, Year gives empty text and a
        // comparison with a date gives False in the cases below.
        Add(QStringLiteral("BankNote.DateSold"), ValueType::Date,
            Value::FromDefined(QStringLiteral("(NULL)"), kTypeDateNull));
        // "Yes" must read as true: "Not BankNote.Sell = False" is expected to be True whichever
        // way Not binds.
        Add(QStringLiteral("BankNote.Sell"), ValueType::Bool,
            Value::FromDefined(QStringLiteral("Yes"), kTypeBool));
        // The good cases read "Values.CH-CU" as this one field, while the bad case "Values.CH - 1
        // = 0" reads the shorter name below followed by a subtraction.
        Add(QStringLiteral("Values.CH-CU"), ValueType::Text, Value::FromText(QStringLiteral("12.00")));
        // A text under the shorter name, so that bad case fails on subtracting a number from a
        // text, reported at the "-" at position 10.
        Add(QStringLiteral("Values.CH"), ValueType::Text, Value::FromText(QStringLiteral("wrong")));
        // Amounts, as the program defines money; a year is a plain number.
        Value whole = Value::FromDefined(QStringLiteral("1469"), kTypeNumber);
        // The money flag is set after the Value is built. The good cases expect it to give two
        // decimals that survive sums, differences, a sign, a product with a quantity and a
        // division.
        whole.money = true;
        Add(QStringLiteral("BankNote.AskingPrice"), ValueType::Number, whole);
        Value cents = Value::FromDefined(QStringLiteral("1956.22"), kTypeNumber);
        cents.money = true;
        Add(QStringLiteral("BankNote.SellingPrice"), ValueType::Number, cents);
        // Same type code as the amounts but without the money flag, so it prints "1995" with no
        // grouping and no decimals.
        Add(QStringLiteral("BankNote.Year"), ValueType::Number,
            Value::FromDefined(QStringLiteral("1995"), kTypeNumber));
        // The padding lets Len(Trim$(...)) show 8 characters trimmed to 4, and keeps Empty false
        // for a text that is only padded.
        Add(QStringLiteral("BankNote.Comments"), ValueType::Text,
            Value::FromText(QStringLiteral("  worn  ")));
    }
};

// One formula that must parse without error, with the type Parse gives it and the text
// EvaluateText prints against Names on page 4 of 9.
struct GoodCase
{
    const char* formula;
    ValueType type;
    // Compared as a std::string, so it must match exactly, including the leading spaces of Str$
    // and the empty result of "1 / 0" or of a null date.
    const char* text; // the printed result
};

// Worked values behind the expectations: 1469 * 3 gives 4,407.00 and 1956.22 - 1469 gives 487.22.
// The purchase date lies 31 + 29 + 2 = 62 days after 2024-01-01, a leap year; adding 365 days
// gives 427, and adding 30 days reaches 2024-04-02. In "30 + date - #2024-03-03# + 1" the value
// goes date, then 30 days, then 31.
const GoodCase kGood[] = {
    {"BankNote.Country", ValueType::Text, "Canada"},
    {"\"Note from \" + BankNote.Country", ValueType::Text, "Note from Canada"},
    {"'It''s ' + Upper$(BankNote.Country)", ValueType::Text, "It's CANADA"},
    {"1 + 2 * 3", ValueType::Number, "7"},
    {"(1 + 2) * 3", ValueType::Number, "9"},
    {"-BankNote.Quantity + 10", ValueType::Number, "7"},
    {"7 % 3", ValueType::Number, "1"},
    {"10 / 4", ValueType::Number, "2.50"},
    // An amount shows two decimals, whole or not, and stays one through
    // sums, differences, a sign and a quantity; a year or a count stays plain.
    {"BankNote.AskingPrice", ValueType::Number, "1,469.00"},
    {"BankNote.SellingPrice", ValueType::Number, "1,956.22"},
    {"BankNote.SellingPrice - BankNote.AskingPrice", ValueType::Number, "487.22"},
    {"BankNote.AskingPrice + 1", ValueType::Number, "1,470.00"},
    {"-BankNote.AskingPrice", ValueType::Number, "-1,469.00"},
    {"BankNote.AskingPrice * BankNote.Quantity", ValueType::Number, "4,407.00"},
    {"BankNote.AskingPrice / 2", ValueType::Number, "734.50"},
    {"BankNote.Year", ValueType::Number, "1995"},
    {"BankNote.Year + 1", ValueType::Number, "1996"},
    {"BankNote.Quantity * 1000", ValueType::Number, "3000"},
    {"1 / 0", ValueType::Number, ""},
    {"BankNote.Quantity >= 3 And Not BankNote.Sell = False", ValueType::Bool, "True"},
    {"BankNote.Quantity > 3 Or BankNote.Country <> 'Canada'", ValueType::Bool, "False"},
    {"IIf(BankNote.Quantity > 1, 'many', 'one')", ValueType::Text, "many"},
    {"CStr$(BankNote.Quantity, \"%.0f\")", ValueType::Text, "3"},
    {"CStr$(BankNote.Cost, \"%08.2f\")", ValueType::Text, "01234.50"},
    {"CStr$(BankNote.Cost)", ValueType::Text, "1234.5"},
    {"Str$(BankNote.Cost, 10, 1)", ValueType::Text, "    1234.5"},
    {"LocCurr$(BankNote.Cost)", ValueType::Text, "1,234.50"},
    {"LocCurrL$(BankNote.Cost)", ValueType::Text, "$1,234.50"},
    {"LocCurrL$(BankNote.Value)", ValueType::Text, ""},
    {"BankNote.Value + 1", ValueType::Number, "1"},
    {"Empty(BankNote.Value) And Empty(BankNote.DateSold) And Not Empty(BankNote.Country)", ValueType::Bool,
     "True"},
    {"Empty(BankNote.Comments)", ValueType::Bool, "False"},
    {"Date$(BankNote.DatePurchased, \"%d.%m.%Y\")", ValueType::Text, "03.03.2024"},
    {"Date$(BankNote.DatePurchased + 30, \"%Y-%m-%d\")", ValueType::Text, "2024-04-02"},
    {"BankNote.DatePurchased - #2024-01-01#", ValueType::Number, "62"},
    // A run of "+" and "-" whose value changes type on the way: a date and
    // a count of days give a date, two dates the days between them.
    {"BankNote.DatePurchased + 365 - #2024-01-01#", ValueType::Number, "427"},
    {"30 + BankNote.DatePurchased - #2024-03-03# + 1", ValueType::Number, "31"},
    {"Date$(#2024-03-13# - BankNote.DatePurchased + BankNote.DatePurchased, \"%Y-%m-%d\")", ValueType::Text,
     "2024-03-13"},
    {"'No. ' + CStr$(BankNote.Year) + '/' + CStr$(BankNote.Quantity) + ' of ' + BankNote.Country",
     ValueType::Text, "No. 1995/3 of Canada"},
    {"Year(BankNote.DatePurchased) * 100 + Month(BankNote.DatePurchased)", ValueType::Number, "202403"},
    {"Day(BankNote.DatePurchased)", ValueType::Number, "3"},
    {"BankNote.DatePurchased >= #2024-03-03# And BankNote.DatePurchased <= #2024-04-09#", ValueType::Bool,
     "True"},
    {"BankNote.DateSold >= #2024-03-03#", ValueType::Bool, "False"},
    // Every comparison at equality: numbers, dates and texts.
    {"BankNote.Quantity = 3", ValueType::Bool, "True"},
    {"BankNote.Quantity <> 3", ValueType::Bool, "False"},
    {"BankNote.Quantity < 3", ValueType::Bool, "False"},
    {"BankNote.Quantity <= 3", ValueType::Bool, "True"},
    {"BankNote.Quantity > 3", ValueType::Bool, "False"},
    {"BankNote.Quantity >= 3", ValueType::Bool, "True"},
    {"BankNote.DatePurchased = #2024-03-03#", ValueType::Bool, "True"},
    {"BankNote.DatePurchased <> #2024-03-03#", ValueType::Bool, "False"},
    {"BankNote.DatePurchased < #2024-03-03#", ValueType::Bool, "False"},
    {"BankNote.DatePurchased <= #2024-03-03#", ValueType::Bool, "True"},
    {"BankNote.DatePurchased > #2024-03-03#", ValueType::Bool, "False"},
    {"BankNote.DatePurchased >= #2024-03-03#", ValueType::Bool, "True"},
    {"BankNote.Country = 'Canada'", ValueType::Bool, "True"},
    {"BankNote.Country <> 'Canada'", ValueType::Bool, "False"},
    {"BankNote.Country < 'Canada'", ValueType::Bool, "False"},
    {"BankNote.Country <= 'Canada'", ValueType::Bool, "True"},
    {"BankNote.Country > 'Canada'", ValueType::Bool, "False"},
    {"BankNote.Country >= 'Canada'", ValueType::Bool, "True"},
    {"Year(BankNote.DateSold)", ValueType::Number, ""},
    {"Left$(BankNote.Country, 3) + Mid$(BankNote.Country, 4, 2) + Right$(BankNote.Country, 1)",
     ValueType::Text, "Canada"},
    {"Len(Trim$(BankNote.Comments))", ValueType::Number, "4"},
    {"Values.CH-CU", ValueType::Text, "12.00"},
    {"Val('12.5') * 2", ValueType::Number, "25"},
    {"Round(BankNote.Cost / 7, 2)", ValueType::Number, "176.36"},
    {"Max(BankNote.Quantity, 5) + Min(2, BankNote.Quantity)", ValueType::Number, "7"},
    {"Page()", ValueType::Number, "4"},
    {"LastPage()", ValueType::Bool, "False"},
    {"'Page ' + CStr$(Page()) + ' of ' + CStr$(TotalPages())", ValueType::Text, "Page 4 of 9"},
    {"", ValueType::Text, ""},
};

// One formula that Parse must refuse, with a part of its message and the position it reports.
struct BadCase
{
    const char* formula;
    const char* message; // a part of the message
    // A zero-based character index into the formula. The unknown "Sums" starts at 12, and "1 + "
    // reports 4, its own length, because it ends too early.
    int position;
};

// For a type clash between two operands the position is the operator: 17 in "BankNote.Country +
// 1", 10 in "Values.CH - 1 = 0". For a wrong argument it is that argument: 20 for 'x', 13 for the
// third IIf argument, 9 for the format and 23 for 'Week'.
const BadCase kBad[] = {
    {"BankNote.Contry", "Unknown field or variable \"BankNote.Contry\"", 0},
    {"'Total: ' + Sums(BankNote.Cost)", "Unknown function \"Sums\"", 12},
    {"1 + ", "Formula ends too early", 4},
    {"(1 + 2", "Missing \")\"", 6},
    {"'open", "Text constant not closed", 0},
    {"BankNote.Country + 1", "Cannot add a text and a number", 17},
    {"BankNote.Quantity * 'x'", "needs a number, not a text", 20},
    {"IIf(BankNote.Quantity, 1, 2)", "IIf needs a boolean, not a number", 4},
    {"IIf(True, 1, 'x')", "two results of one type", 13},
    {"BankNote.Country = 3", "Cannot compare a text with a number", 17},
    {"Left$(BankNote.Country)", "Left$ takes 2 arguments", 0},
    {"Year(BankNote.Country)", "needs a date", 5},
    {"#2024-13-01#", "Bad date", 0},
    {"CStr$(1, '%s')", "Bad number format", 9},
    {"1 2", "Unexpected \"2\"", 2},
    {"BankNote.Country ; 1", "Unexpected character", 17},
    {"Sum(BankNote.Quantity, 'Week')", "Unknown sum range", 23},
    {"Values.CH - 1 = 0", "Cannot subtract a text and a number", 10},
};

} // namespace

// Parses and evaluates each good case against one shared set of names, values and page numbers.
TEST(Formula, GoodFormulasHaveTheirTypeAndValue)
{
    Names n;
    // Given so that a Sum could register a definition, though no good case uses Sum.
    std::vector<AggregateDef> aggs;
    ParseEnv env;
    env.names = &n.names;
    env.aggregates = &aggs;
    EvalContext ctx;
    ctx.values = &n.values;
    // Page() is expected to print "4" and TotalPages() "9" from these, with LastPage() false on
    // page 4 of 9.
    ctx.page = 4;
    ctx.totalPages = 9;
    for (const GoodCase& c : kGood) {
        const QString src = QString::fromUtf8(c.formula);
        FormulaError err;
        const CFormula f = CFormula::Parse(src, env, &err);
        // ASSERT stops the whole test at the first formula that fails to parse and prints it with
        // the error text.
        ASSERT_FALSE(err.IsError()) << c.formula << ": " << err.ToText().toStdString();
        EXPECT_EQ(f.Type(), c.type) << c.formula;
        EXPECT_EQ(f.EvaluateText(ctx).toStdString(), c.text) << c.formula;
    }
}

// Each bad case must set the error, return an empty formula, and give the expected message part
// and position.
TEST(Formula, BadFormulasGiveMessageAndPosition)
{
    Names n;
    std::vector<AggregateDef> aggs;
    ParseEnv env;
    env.names = &n.names;
    // The aggregates list is checked after the loop: the failing Sum case must not have added a
    // definition.
    env.aggregates = &aggs;
    for (const BadCase& c : kBad) {
        FormulaError err;
        const CFormula f = CFormula::Parse(QString::fromUtf8(c.formula), env, &err);
        ASSERT_TRUE(err.IsError()) << c.formula;
        EXPECT_TRUE(f.IsEmpty()) << c.formula;
        EXPECT_TRUE(err.message.contains(QString::fromUtf8(c.message)))
            << c.formula << " gave " << err.message.toStdString();
        EXPECT_EQ(err.position, c.position) << c.formula << " gave " << err.ToText().toStdString();
    }
    EXPECT_TRUE(aggs.empty()) << "a failed formula leaves no sums behind";
}

// BankNote.Country appears twice in the formula but must be reported once. LastPage() must mark
// the formula as using the page count, and the Sum must add exactly one definition.
TEST(Formula, NamesAndPageCountAreCollected)
{
    Names n;
    std::vector<AggregateDef> aggs;
    ParseEnv env;
    env.names = &n.names;
    env.aggregates = &aggs;
    FormulaError err;
    const CFormula f = CFormula::Parse(
        QStringLiteral("IIf(LastPage(), BankNote.Country + CStr$(Sum(BankNote.Quantity)), BankNote.Country)"),
        env, &err);
    ASSERT_FALSE(err.IsError()) << err.ToText().toStdString();
    EXPECT_EQ(f.Names(),
              QStringList({QStringLiteral("BankNote.Country"), QStringLiteral("BankNote.Quantity")}));
    EXPECT_TRUE(f.UsesPageCount());
    EXPECT_TRUE(f.UsesAggregates());
    ASSERT_EQ(aggs.size(), 1u);
    // A Sum with no range argument gets the report scope.
    EXPECT_EQ(aggs[0].scope, AggScope::Report);

    // Without a place for sums (a label), Sum is refused.
    ParseEnv noSums;
    noSums.names = &n.names;
    // The error object from the first parse, which held no error, is reused here. IsError can only
    // become true from this call, with env.aggregates left unset.
    CFormula::Parse(QStringLiteral("Sum(BankNote.Quantity)"), noSums, &err);
    EXPECT_TRUE(err.IsError());
}

// FormatPrintf formats one number with a printf format and must refuse a format it cannot apply to
// that number.
TEST(Formula, PrintfFormatsAreCheckedNotPassedOn)
{
    struct Case
    {
        const char* format;
        double value;
        const char* out; // nullptr: refused
    } cases[] = {
        {"%.0f", 2.4, "2"}, {"%5.1f%%", 12.34, " 12.3%"}, {"%-6d|", 42, "42    |"},
        {"%+d", 7, "+7"},   {"%s", 1, nullptr},           {"%d %d", 1, nullptr},
        {"%n", 1, nullptr}, {"%999f", 1, nullptr},        {"no conversion", 1, "no conversion"},
    };
    // Refused: %s, a second conversion, %n and a width of 999. Accepted: %f and %d with flags, a
    // literal %%, and text with no conversion, which comes back unchanged.
    for (const Case& c : cases) {
        bool ok = false;
        const QString out = FormatPrintf(c.value, QString::fromLatin1(c.format), &ok);
        // For a refused format only ok is checked, so the returned text is left unspecified.
        EXPECT_EQ(ok, c.out != nullptr) << c.format;
        if (c.out) {
            EXPECT_EQ(out.toStdString(), c.out) << c.format;
        }
    }
}

// 100,000 nested parentheses, Not words, minus signs or Len calls must each be refused with
// "nested too deeply". 50 parentheses and a flat sum of 20,001 terms are accepted.
TEST(Formula, DeepNestingIsRefusedNotOverflowingTheStack)
{
    Names n;
    ParseEnv env;
    env.names = &n.names;
    // No aggregates list is set, since none of these formulas uses Sum.
    const struct
    {
        QString formula;
        bool ok;
    } cases[] = {
        {QString(50, QLatin1Char('(')) + QStringLiteral("1") + QString(50, QLatin1Char(')')), true},
        {QString(100000, QLatin1Char('(')) + QStringLiteral("1") + QString(100000, QLatin1Char(')')), false},
        {QStringLiteral("Not ").repeated(100000) + QStringLiteral("True"), false},
        {QStringLiteral("-").repeated(100000) + QStringLiteral("1"), false},
        {QStringLiteral("Len(").repeated(100000) + QStringLiteral("'x'") + QString(100000, QLatin1Char(')')),
         false},
        {QStringLiteral("1").append(QStringLiteral(" + 1").repeated(20000)), true}, // long, not deep
        // A chain whose every operand opens one more parenthesis is deep.
        {QStringLiteral("(1 + ").repeated(100000) + QStringLiteral("1") + QString(100000, QLatin1Char(')')),
         false},
        {QStringLiteral("(True And ").repeated(100000) + QStringLiteral("True") +
             QString(100000, QLatin1Char(')')),
         false},
    };
    for (const auto& c : cases) {
        FormulaError err;
        const CFormula f = CFormula::Parse(c.formula, env, &err);
        EXPECT_EQ(err.IsError(), !c.ok)
            << c.formula.left(20).toStdString() << ": " << err.ToText().toStdString();
        if (!c.ok) {
            EXPECT_TRUE(err.message.contains(QStringLiteral("nested too deeply")))
                << err.message.toStdString();
        }
    }
}

// A run of one operator is as long as the text makes it, of any operator
// and mixed with others: it gives its value, read and evaluated from the
// left without a call per operand.
TEST(Formula, ChainsOfAHundredThousandTermsGiveTheirValue)
{
    Names n;
    std::vector<AggregateDef> aggs;
    ParseEnv env;
    env.names = &n.names;
    env.aggregates = &aggs;
    EvalContext ctx;
    ctx.values = &n.values;
    // Each case holds exactly kTerms operands. For example, a run of three terms repeated 33,333
    // times after one base operand gives 1 + 3 * 33,333 = 100,000.
    constexpr int kTerms = 100000;
    // Repeats a Latin-1 fragment count times; the base text before it supplies the first operand.
    const auto run = [](const char* term, int count) { return QString::fromLatin1(term).repeated(count); };
    const struct
    {
        QString formula;
        ValueType type;
        double number; // a number's value; a condition's truth (1 or 0)
    } cases[] = {
        {QStringLiteral("1") + run(" + 1", kTerms - 1), ValueType::Number, 100000},
        {QStringLiteral("100000") + run(" - 1", kTerms - 1), ValueType::Number, 1},
        {QStringLiteral("-1") + run(" * -1", kTerms - 1), ValueType::Number, 1},  // an even count of -1
        {QStringLiteral("-1") + run(" * -1", kTerms - 2), ValueType::Number, -1}, // an odd count
        {QStringLiteral("64") + run(" / 2 * 2", kTerms / 2 - 1) + QStringLiteral(" / 2"), ValueType::Number,
         32},
        {QStringLiteral("1") + run(" + 2 * 3 - 5", (kTerms - 1) / 3), ValueType::Number, 33334},
        {QStringLiteral("BankNote.Quantity") +
             run(" - BankNote.Quantity + BankNote.Quantity + 1", kTerms / 3),
         ValueType::Number, 3 + kTerms / 3},
        {QStringLiteral("(1 + 1)") + run(" + (1 - 1) * 7 + (2 * 3 - 4)", kTerms / 6), ValueType::Number,
         2 + 2 * (kTerms / 6)},
        {QStringLiteral("Len('a'") + run(" + 'a'", kTerms - 1) + QStringLiteral(")"), ValueType::Number,
         100000},
        {QStringLiteral("Year(#2024-01-01#") + run(" + 1", kTerms - 1) + QStringLiteral(")"),
         ValueType::Number, 2297},
        {QStringLiteral("True") + run(" = True", kTerms - 1), ValueType::Bool, 1},
        {QStringLiteral("1 < 2") + run(" = False", kTerms - 2), ValueType::Bool,
         1}, // an even count of "= False"
        {QStringLiteral("True") + run(" And True", kTerms - 2) + QStringLiteral(" And False"),
         ValueType::Bool, 0},
        {QStringLiteral("False") + run(" Or False", kTerms - 2) + QStringLiteral(" Or True"), ValueType::Bool,
         1},
        {run("1 = 1 And ", kTerms / 2) + QStringLiteral("2 > 1 Or False"), ValueType::Bool, 1},
    };
    // Worked values: " + 2 * 3 - 5" adds 1 per run, so 33,333 runs after 1 give 33,334. " - Q + Q
    // + 1" with Q = 3 also adds 1 per run. Each "(1 - 1) * 7 + (2 * 3 - 4)" run adds 2. " / 2 * 2"
    // leaves 64 until the final " / 2" gives 32. 99,999 days after 2024-01-01 fall in 2297.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.formula.left(40).toStdString());
        FormulaError err;
        const CFormula f = CFormula::Parse(c.formula, env, &err);
        ASSERT_FALSE(err.IsError()) << err.ToText().toStdString();
        EXPECT_EQ(f.Type(), c.type);
        const Value v = f.Evaluate(ctx);
        // A null result would make the number or boolean read below meaningless, so the case stops
        // here first.
        ASSERT_FALSE(v.null);
        if (c.type == ValueType::Bool) {
            EXPECT_EQ(v.boolean, c.number != 0);
        } else {
            // Exact equality on doubles holds because every step in these chains stays on whole
            // numbers.
            EXPECT_EQ(v.number, c.number);
        }
    }
}

// With totalAtLeast set, the total of 5 is only a lower bound. TotalPages() is expected to print
// as "at least 5" in text, LastPage() to stay false even on page 5, and arithmetic to use 5, so
// TotalPages() + 1 gives 6.
TEST(Formula, APageCountThatIsOnlyTheLeastIsShownSoAndNeverTheLastPage)
{
    Names n;
    std::vector<AggregateDef> aggs;
    ParseEnv env;
    env.names = &n.names;
    env.aggregates = &aggs;
    struct Case
    {
        const char* formula;
        int page;
        const char* text;
    };
    const Case cases[] = {
        {"'Page ' + CStr$(Page()) + ' of ' + CStr$(TotalPages())", 4, "Page 4 of at least 5"},
        {"LastPage()", 5, "False"},
        {"CStr$(TotalPages() + 1)", 2, "6"},
    };
    for (const Case& c : cases) {
        // A fresh context per case, since the page differs.
        EvalContext ctx;
        ctx.values = &n.values;
        ctx.page = c.page;
        ctx.totalPages = 5;
        ctx.totalAtLeast = true;
        FormulaError err;
        const CFormula f = CFormula::Parse(QString::fromUtf8(c.formula), env, &err);
        ASSERT_FALSE(err.IsError()) << c.formula << ": " << err.ToText().toStdString();
        EXPECT_EQ(f.EvaluateText(ctx).toStdString(), c.text) << c.formula;
    }
}

// Whether a Sum prints as money comes from its AggregateState at evaluation time. Two sums of the
// same 1469 print "1,469.00" and "1469", and only the money flag differs between them.
TEST(Formula, ASumOfAmountsIsShownAsMoneyAndACountIsNot)
{
    Names n;
    std::vector<AggregateDef> aggs;
    ParseEnv env;
    env.names = &n.names;
    env.aggregates = &aggs;
    FormulaError err;
    const CFormula amounts = CFormula::Parse(QStringLiteral("Sum(BankNote.AskingPrice)"), env, &err);
    ASSERT_FALSE(err.IsError()) << err.ToText().toStdString();
    const CFormula quantities = CFormula::Parse(QStringLiteral("Sum(BankNote.Quantity)"), env, &err);
    ASSERT_FALSE(err.IsError()) << err.ToText().toStdString();
    // Each parsed Sum adds one definition in turn. The test relies on state i belonging to
    // definition i: state 0 to the amounts, state 1 to the quantities.
    ASSERT_EQ(aggs.size(), 2u);
    // What the renderer gathered over the rows printed.
    std::vector<AggregateState> states(2);
    states[0].sum = 1469;
    states[0].money = true;
    states[1].sum = 1469;
    EvalContext ctx;
    ctx.values = &n.values;
    ctx.aggregates = &states;
    EXPECT_EQ(amounts.EvaluateText(ctx), QStringLiteral("1,469.00"));
    EXPECT_EQ(quantities.EvaluateText(ctx), QStringLiteral("1469"));
}
