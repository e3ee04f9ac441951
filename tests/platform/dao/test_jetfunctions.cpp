// The Jet functions as the translated SQL calls them on a connection.
#include "platform/jetsql/jetdates.h"
#include "platform/jetsql/jetfunctions.h"
#include "platform/jetsql/jetlike.h"
#include "platform/jetsql/jetsql.h"
#include "platform/values/olecurrency.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

// One expression in Jet syntax and the text it must come back as; every parameterized suite below
// is a list of these, run through the same fixture.
struct Case
{
    const char* expr;   // a Jet expression
    const char* result; // its value as text, "<null>" for Null, "error: ..." for an error
};

// Each test gets its own in-memory database with the Jet functions registered, so nothing one case
// computes or caches can reach another.
class JetFunctionTest : public ::testing::TestWithParam<Case>
{
protected:
    // The functions must be registered before any statement is prepared, because the translated
    // SQL calls them by name; the ASSERT stops the test if the database cannot be opened.
    void SetUp() override
    {
        ASSERT_EQ(sqlite3_open(":memory:", &m_db), SQLITE_OK);
        jet::registerFunctions(m_db);
    }
    void TearDown() override { sqlite3_close(m_db); }

    // The value as the layer reads it: a Currency count as its amount.
    std::string evaluate(const char* expr)
    {
        // The expression is wrapped in a one-column SELECT so the translator parses it as a query;
        // the type it infers for that first column decides below how the stored value is read
        // back.
        const jet::Translation tr = jet::translate(QStringLiteral("SELECT %1").arg(QString::fromUtf8(expr)));
        const QString sql = tr.sql;
        // QList::value gives a default column when the list is empty, so a query with no result
        // columns reads as not Currency. A Currency result is stored as a 64-bit count and
        // converted back here, e.g. CCur('1,234.56') shows as "1234.5600".
        const bool currency = tr.select.resultColumns.value(0).type == jet::ValueType::Currency;
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK)
            return std::string("prepare failed: ") + sqlite3_errmsg(m_db);
        std::string out;
        // A bare expression yields a single row, so one step is enough; the statement is not
        // stepped again.
        const int rc = sqlite3_step(st);
        if (rc == SQLITE_ROW) {
            // Null is tested before the Currency branch, so a Null Currency shows "<null>" rather
            // than a zero amount. Other values use SQLite's own text, which is why a double such
            // as Val('12abc') shows as "12.0".
            out = sqlite3_column_type(st, 0) == SQLITE_NULL ? "<null>"
                  : currency
                      ? COleCurrency(CURRENCY(sqlite3_column_int64(st, 0))).toDecimalString().toStdString()
                      : reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        } else {
            // Anything but a row, SQLITE_DONE included, is reported with the database's message,
            // so an error raised inside a function (Overflow, Type mismatch) arrives as e.g.
            // "error: Overflow".
            out = std::string("error: ") + sqlite3_errmsg(m_db);
        }
        // The column text pointer is valid only until the statement is finalized, so it is copied
        // into out first.
        sqlite3_finalize(st);
        return out;
    }

    sqlite3* m_db = nullptr;
};

TEST_P(JetFunctionTest, Evaluates)
{
    EXPECT_EQ(evaluate(GetParam().expr), std::string(GetParam().result)) << GetParam().expr;
}

// Val reads a leading number, skipping blanks, and stops at the first character it cannot use:
// '1.2.3' gives 1.2, '1,234' gives 1. Text with no number gives 0, Null stays Null, and the result
// is a double, hence the ".0".
INSTANTIATE_TEST_SUITE_P(Val, JetFunctionTest,
                         ::testing::Values(Case{"Val('12abc')", "12.0"}, Case{"Val('')", "0.0"},
                                           Case{"Val(Null)", "<null>"}, Case{"Val(' 1 2 3')", "123.0"},
                                           Case{"Val('-1.5e2x')", "-150.0"}, Case{"Val('&HFF')", "255.0"},
                                           Case{"Val('&O17')", "15.0"}, Case{"Val('abc')", "0.0"},
                                           Case{"Val('.5')", "0.5"}, Case{"Val('1.2.3')", "1.2"},
                                           Case{"Val('2000-A*')", "2000.0"}, Case{"Val('1e')", "1.0"},
                                           Case{"Val('1,234')", "1.0"}, Case{"Val(42)", "42.0"}));

// A hexadecimal or octal text reads as a literal does: an Integer while it
// fits in 16 bits, else a Long, each as its two's complement.
INSTANTIATE_TEST_SUITE_P(
    ValRadix, JetFunctionTest,
    ::testing::Values(Case{"Val('&HFFFF')", "-1.0"}, Case{"Val('&H8000')", "-32768.0"},
                      Case{"Val('&H7FFF')", "32767.0"}, Case{"Val('&hffff')", "-1.0"},
                      Case{"Val(' &H 80 00 ')", "-32768.0"}, Case{"Val('&HFFFF&')", "65535.0"},
                      Case{"Val('&H10000')", "65536.0"}, Case{"Val('&HFFFFFFFF')", "-1.0"},
                      Case{"Val('&H80000000')", "-2147483648.0"}, Case{"Val('&H7FFFFFFF')", "2147483647.0"},
                      Case{"Val('&O177777')", "-1.0"}, Case{"Val('&O100000')", "-32768.0"},
                      Case{"Val('&O77777')", "32767.0"}, Case{"Val('&HFFFFx')", "-1.0"}));

// The conversions read commas grouping the thousands, as CCur does; Val
// stops at one.
INSTANTIATE_TEST_SUITE_P(
    ThousandsSeparator, JetFunctionTest,
    ::testing::Values(Case{"CDbl('1,000.5')", "1000.5"}, Case{"CLng('1,000')", "1000"},
                      Case{"CCur('1,234.56')", "1234.5600"}, Case{"CInt('-1,234')", "-1234"},
                      Case{"CDbl('1,234,567')", "1234567.0"}, Case{"CLng(' 2,000.5 ')", "2000"},
                      Case{"CDbl('1,0')", "10.0"}, Case{"IsNumeric('1,000')", "-1"},
                      Case{"'1,000' + 1", "1001.0"}, Case{"Val('1,000')", "1.0"},
                      Case{"CDbl(',5')", "error: Type mismatch"}, Case{"CDbl('1,')", "error: Type mismatch"},
                      Case{"CDbl('1,,0')", "error: Type mismatch"},
                      Case{"CDbl('1.5,0')", "error: Type mismatch"}, Case{"IsNumeric('1.0,0')", "0"}));

// The second section of a text format is the text for Null and for an
// empty text.
INSTANTIATE_TEST_SUITE_P(
    TextFormatSections, JetFunctionTest,
    ::testing::Values(Case{"Format(Null, '@;\"none\"')", "none"}, Case{"Format('', '@;\"none\"')", "none"},
                      Case{"Format('abc', '@;\"none\"')", "abc"},
                      Case{"Format('ab', '>@@@;\"none\"')", " AB"},
                      Case{"Format('', '>@;\"(\"@\")\"')", "( )"}, Case{"Format(Null, '@')", "<null>"},
                      Case{"Format(Null, '0;(0);\"zero\";\"nil\"')", "nil"},
                      Case{"Format(Null, '0;(0)')", "<null>"}, Case{"Format('', '0;(0)')", ""}));

// CLng and CInt round halves to even: 2.5 gives 2, 3.5 gives 4, -2.5 gives -2. That is why
// CInt(-32768.5) fits at -32768, while CInt(32767.5) rounds to 32768 and overflows. Int floors
// (-2.5 to -3), Fix truncates (-2.5 to -2), CCur keeps four decimals, and True reads back as -1.
INSTANTIATE_TEST_SUITE_P(
    Conversions, JetFunctionTest,
    ::testing::Values(Case{"CLng(2.5)", "2"}, Case{"CLng(3.5)", "4"}, Case{"CLng(-2.5)", "-2"},
                      Case{"CLng(-3.5)", "-4"}, Case{"CLng(1.4999)", "1"}, Case{"CLng('12')", "12"},
                      Case{"CLng(Null)", "<null>"}, Case{"CLng(2147483647.4)", "2147483647"},
                      Case{"CLng(2147483648)", "error: Overflow"},
                      Case{"CLng('abc')", "error: Type mismatch"}, Case{"CInt(32767.5)", "error: Overflow"},
                      Case{"CInt(-32768.5)", "-32768"}, Case{"CCur(12.34567)", "12.3457"},
                      Case{"CCur(-12.34564)", "-12.3456"}, Case{"CDbl('1.5')", "1.5"},
                      Case{"CStr(1.5)", "1.5"}, Case{"CStr(2.0)", "2"}, Case{"CStr(1E+20)", "1E+20"},
                      Case{"CBool('yes')", "-1"}, Case{"CBool(0)", "0"}, Case{"CDate('3/1/2024')", "45352.0"},
                      Case{"Int(-2.5)", "-3"}, Case{"Fix(-2.5)", "-2"}, Case{"Round(2.5)", "2"},
                      Case{"Round(0.125, 2)", "0.12"}, Case{"Round(3.5)", "4"}, Case{"Sgn(-4)", "-1"},
                      Case{"IsNumeric('1.5')", "-1"}, Case{"IsNumeric('x')", "0"},
                      Case{"IsDate('3/1/2024')", "-1"}));

// Without a second argument Nz turns Null into an empty text. An empty text is not Null, so Nz('',
// 'x') stays empty.
INSTANTIATE_TEST_SUITE_P(Nz, JetFunctionTest,
                         ::testing::Values(Case{"Nz(Null)", ""}, Case{"Nz(Null, 0)", "0"},
                                           Case{"Nz(5, 0)", "5"}, Case{"Nz('', 'x')", ""},
                                           Case{"Nz(Null, 'none')", "none"}));

// Unlike CLng, the '0' digit rounds 2.5 up to 3. A negative that rounds to zero, as with -0.001 in
// '0.00', loses its sign. Text that parses as a date is formatted like a date, while text that is
// not a number is returned unchanged under a number format.
INSTANTIATE_TEST_SUITE_P(
    Format, JetFunctionTest,
    ::testing::Values(
        Case{"Format(#3/1/2024#, 'mmmm, yyyy')", "March, 2024"},
        Case{"Format(#3/1/2024#, 'mm/dd/yyyy')", "03/01/2024"}, Case{"Format(#3/1/2024#, 'yyyy')", "2024"},
        Case{"Format(#3/1/2024#, 'dddd')", "Friday"}, Case{"Format(#3/1/2024#, 'Short Date')", "3/1/2024"},
        Case{"Format(#3/1/2024#, 'Long Date')", "Friday, March 1, 2024"},
        Case{"Format(#3/1/2024#, 'Medium Date')", "1-Mar-24"},
        Case{"Format(#3/1/2024#, 'mmm d, \"yr\" yy')", "Mar 1, yr 24"},
        Case{"Format(#3/1/2024 6:05:09 PM#, 'h:nn AM/PM')", "6:05 PM"},
        Case{"Format(#3/1/2024 6:05:09 PM#, 'hh:mm:ss')", "18:05:09"},
        Case{"Format(#3/1/2024 6:05:09 PM#, 'General Date')", "3/1/2024 6:05:09 PM"},
        Case{"Format('3/1/2024', 'mmmm, yyyy')", "March, 2024"}, Case{"Format(Null, 'mmmm, yyyy')", "<null>"},
        Case{"Format(1234.5, 'Currency')", "$1,234.50"}, Case{"Format(-1234.5, 'Currency')", "($1,234.50)"},
        Case{"Format(3.14159, '0.00')", "3.14"}, Case{"Format(2.5, '0')", "3"},
        Case{"Format(0.5, '#.##')", ".5"}, Case{"Format(1234567, '#,##0')", "1,234,567"},
        Case{"Format(0.256, '0.0%')", "25.6%"}, Case{"Format(12345.678, 'Scientific')", "1.23E+04"},
        Case{"Format(0, '0.00;(0.00);\"zero\"')", "zero"}, Case{"Format(-5, '0;(0)')", "(5)"},
        Case{"Format(-5, '0')", "-5"}, Case{"Format(-0.001, '0.00')", "0.00"},
        Case{"Format(7, '000')", "007"}, Case{"Format(1, 'Yes/No')", "Yes"},
        Case{"Format(0, 'True/False')", "False"}, Case{"Format('12.5', 'Fixed')", "12.50"},
        Case{"Format('abc', '>')", "ABC"}, Case{"Format('abc', '0.00')", "abc"}));

// DateSerial carries out-of-range parts. Month 13 of 2024 is 1/1/2025, serial 45658, which is 306
// days after 3/1/2024's 45352. Day 0 is the last day of the month before, 2/29/2024 = 45351.
// TimeValue keeps only the fraction: 6 PM = 18/24 = 0.75.
INSTANTIATE_TEST_SUITE_P(
    Dates, JetFunctionTest,
    ::testing::Values(
        Case{"Year(#3/1/2024#)", "2024"}, Case{"Month(#3/1/2024#)", "3"}, Case{"Day(#3/31/2024#)", "31"},
        Case{"Year('3/1/2024')", "2024"}, Case{"Year(Null)", "<null>"},
        Case{"Year('soon')", "error: Type mismatch"}, Case{"Weekday(#3/1/2024#)", "6"},
        Case{"Hour(#3/1/2024 10:30 PM#)", "22"}, Case{"Minute(#3/1/2024 10:30 PM#)", "30"},
        Case{"DateValue('3/1/2024 10:30 PM')", "45352"}, Case{"DateValue('March 1, 2024')", "45352"},
        Case{"DateValue(#3/1/2024 10:30 PM#)", "45352"}, Case{"TimeValue(#3/1/2024 6:00 PM#)", "0.75"},
        Case{"DateSerial(2024, 13, 1)", "45658.0"}, Case{"DateSerial(2024, 3, 0)", "45351.0"},
        Case{"Year(#12/29/1899 6:00 AM#)", "1899"}, Case{"Day(#12/29/1899 6:00 AM#)", "29"}));

// InStr ignores case unless the compare argument is 0: 'N' is then not found in 'Banknote'. A
// start of 6 lies past the n at 5, giving 0. Len counts characters, not bytes ('Côte' gives 4).
// The & operator treats Null as an empty text.
INSTANTIATE_TEST_SUITE_P(
    Text, JetFunctionTest,
    ::testing::Values(
        Case{"Left('abc', 2)", "ab"}, Case{"Right('abc', 5)", "abc"}, Case{"Mid('abcdef', 2, 3)", "bcd"},
        Case{"Mid('abc', 2)", "bc"}, Case{"Mid('abc', 0)", "error: Invalid procedure call"},
        Case{"Left('abc', -1)", "error: Invalid procedure call"}, Case{"Left(Null, 1)", "<null>"},
        Case{"Len('abc')", "3"}, Case{"Len('Côte')", "4"}, Case{"Len(Null)", "<null>"}, Case{"Len(123)", "3"},
        Case{"InStr('Banknote', 'NOTE')", "5"}, Case{"InStr(6, 'Banknote', 'n')", "0"},
        Case{"InStr(4, 'Banknote', 'n')", "5"}, Case{"InStr(1, 'Banknote', 'N', 0)", "0"},
        Case{"InStr('abc', '')", "1"}, Case{"InStr(Null, 'a')", "<null>"}, Case{"UCase('côte')", "CÔTE"},
        Case{"LCase('ABC')", "abc"}, Case{"Trim('  a b  ')", "a b"}, Case{"LTrim('  a ')", "a "},
        Case{"RTrim('  a ')", "  a"}, Case{"Space(3) & '|'", "   |"},
        Case{"Replace('a-b-c', '-', '+')", "a+b+c"}, Case{"Asc('A')", "65"}, Case{"Chr(66)", "B"},
        Case{"'x' & 1 & Null & 2.5", "x12.5"}));

// The suite covers Jet's wildcards *, ?, # and [..]/[!..]. Brackets make a wildcard literal, while
// % and _ are plain characters. Matching ignores case, non-ASCII letters included; a number is
// matched as its text; an unclosed bracket is an error, and Null gives Null.
INSTANTIATE_TEST_SUITE_P(
    Like, JetFunctionTest,
    ::testing::Values(Case{"'Very FINE' LIKE '*fine*'", "-1"}, Case{"'cat' LIKE '?at'", "-1"},
                      Case{"'at' LIKE '?at'", "0"}, Case{"'9lives' LIKE '#*'", "-1"},
                      Case{"'x9' LIKE '#*'", "0"}, Case{"'Banana' LIKE '[a-c]*'", "-1"},
                      Case{"'banana' LIKE '[!a-c]*'", "0"}, Case{"'zoo' LIKE '[!a-c]*'", "-1"},
                      Case{"'a*b' LIKE 'a[*]b'", "-1"}, Case{"'axb' LIKE 'a[*]b'", "0"},
                      Case{"'#1' LIKE '[#]1'", "-1"}, Case{"'' LIKE '*'", "-1"}, Case{"'a' LIKE ''", "0"},
                      Case{"'aXXbYYc' LIKE 'a*b*c'", "-1"}, Case{"'aXXbYY' LIKE 'a*b*c'", "0"},
                      Case{"'Côte d''Ivoire' LIKE 'CÔTE*'", "-1"}, Case{"'50%_off' LIKE '50%_off'", "-1"},
                      Case{"'50x off' LIKE '50%_off'", "0"}, Case{"Null LIKE '*'", "<null>"},
                      Case{"'x' LIKE '[a-'", "error: Invalid pattern string"},
                      Case{"'abc' NOT LIKE 'a*'", "0"}, Case{"12345 LIKE '*234*'", "-1"}));

// A pattern of '*' and ASCII literals that no other character folds to is
// left to SQLite's own LIKE (no call into the program per row); it must
// match exactly what Jet's matching does, and the rest must stay with it.
TEST_F(JetFunctionTest, APlainPatternGoesToSQLitesLikeAndMatchesTheSame)
{
    // plain is whether translation must leave the pattern to SQLite's LIKE, i.e. emit no jet_like
    // call.
    struct Pattern
    {
        const char* jet;
        bool plain;
    };
    // The plain patterns include bracketed # and *, SQLite's own wildcards % and _, a backslash
    // and a quote, all of which must still match literally. '*k*' and '*S*' are not plain, because
    // the Kelvin sign and the long s fold to k and s. ?, # and ranges need Jet's matcher.
    const Pattern patterns[] = {
        {"*fine*", true}, {"FINE*", true}, {"*104*", true},   {"50%_off", true},
        {"*[#]1*", true}, {"*[*]*", true}, {"a\\b*", true},   {"*o'b*", true},
        {"*zqx*", true},  {"*k*", false},  {"*S*", false},    {"*é*", false},
        {"?at", false},   {"#*", false},   {"[a-c]*", false}, {"[!a]*", false},
    };
    // The values are chosen to hit those folds: the Kelvin sign, the long s, the fi ligature and
    // accented letters, alongside the special characters and an empty text.
    const char* const values[] = {"Very FINE",   "fine", "104",    "x1040",      "50%_off", "50x off",
                                  "#1",          "a*b",  "a\\bc",  "Mr O'Brien", "ZZQXZZ",  "Ünïcode",
                                  "\u212Aelvin", "ſtar", "Késako", "cat",        "9 lives", "",
                                  "Very ﬁne"};
    for (const Pattern& p : patterns) {
        const QString pattern = QString::fromUtf8(p.jet);
        // Whether a pattern is plain depends only on the pattern, so a constant left side is
        // enough to inspect the translation.
        const QString translated =
            jet::translate(QStringLiteral("SELECT 'x' LIKE ") + jet::quoteText(pattern)).sql;
        EXPECT_EQ(!translated.contains(QLatin1String("jet_like")), p.plain)
            << p.jet << " -> " << translated.toStdString();
        // The C++ matcher is the reference. Every evaluated LIKE, whichever route translation
        // picked, must give the same answer, so a plain pattern that SQLite matched differently
        // would fail here.
        const jet::LikeMatcher matcher(pattern);
        for (const char* v : values) {
            const QString value = QString::fromUtf8(v);
            const QString expr = jet::quoteText(value) + QStringLiteral(" LIKE ") + jet::quoteText(pattern);
            EXPECT_EQ(evaluate(expr.toUtf8().constData()), matcher.matches(value) ? "-1" : "0")
                << p.jet << " on " << v;
        }
    }
}

// valid is written on every call, not only on failure: after the malformed pattern clears it, the
// good pattern sets it back to true.
TEST(JetFunctions, LikeMatchReportsAMalformedPattern)
{
    bool valid = true;
    EXPECT_FALSE(jet::likeMatch(QStringLiteral("[abc"), QStringLiteral("a"), &valid));
    EXPECT_FALSE(valid);
    EXPECT_TRUE(jet::likeMatch(QStringLiteral("*[0-9]"), QStringLiteral("note 7"), &valid));
    EXPECT_TRUE(valid);
}

TEST(JetFunctions, LikeOnUtf8BytesAgreesWithTheTextMatch)
{
    // The patterns include case-fold oddities: the Kelvin sign, the long s, final and capital
    // sigma, titlecase ǅ, a supplementary-plane letter, and a combining accent beside a
    // precomposed one.
    const char* patterns[] = {
        "*fine*", "*FINE*",  "*f1-x*",       "*é*",        "*[#]*", "*fi?e*", "fine*",    "*e",     "*",
        "É*",     "*c?té",   "*\u212A*",     "*ſ*",        "[é]*",  "*104*",  "*[#]1*",   "*[[]a*", "*CÔTE*",
        "*s*",    "*K*",     "*[*]*",        "*[!a]*",     "*#*",   "*x?y*",  "",         "*ÿ*",    "*Σ*",
        "*ς*",    "*[é-ë]*", "*\U00010400*", "*s\u017Fs*", "*ǅ*",   "*ǆ*",    "*a\u0301*"};
    // Some values are not valid UTF-8: lone lead bytes, an overlong form, an encoded surrogate,
    // 0xFF. The byte matcher must treat them as QString::fromUtf8 decodes them. The BOM and
    // overlong literals are split before "fine", because f is a hex digit and would otherwise be
    // swallowed into the escape.
    const char* values[] = {"very fine",
                            "Very FINE copy",
                            "FIN",
                            "",
                            "f1-X",
                            "Fine é",
                            "écu fine",
                            "no #1",
                            "fi ne",
                            "fine",
                            "ÉCU",
                            "K\u212A",
                            "kk",
                            "s",
                            "Côté",
                            "cote",
                            "A1040",
                            "x104",
                            "10 4",
                            "[a]",
                            "[A",
                            "a*b",
                            "CÔTE D'IVOIRE",
                            "Ÿ",
                            "ΣΊΣΥΦΟΣ",
                            "σς",
                            "\U00010428",
                            "\U00010400x",
                            "\u017F\u017FS",
                            "ǄǅǆDž",
                            "\xEF\xBB\xBF"
                            "fine",
                            "fi\xC3ne",
                            "\xC3\xA9\xC3",
                            "\xE0\x80\xAF"
                            "fine",
                            "\xED\xA0\x80s",
                            "a\u0301",
                            "\u00E1",
                            "x\xFFy",
                            "1\u212A04",
                            "\u212A"};
    for (const char* pattern : patterns) {
        const jet::LikeMatcher matcher(QString::fromUtf8(pattern));
        for (const char* value : values) {
            const QByteArray utf8(value);
            SCOPED_TRACE(std::string(pattern) + " / " + value);
            // The byte length is passed explicitly, so matchesUtf8 must not read past it; the
            // checks after the loop test exactly that.
            EXPECT_EQ(matcher.matchesUtf8(utf8.constData(), int(utf8.size())),
                      matcher.matches(QString::fromUtf8(utf8)));
        }
    }
    // The byte road sees case and stops at the end of the text.
    const jet::LikeMatcher fine(QStringLiteral("*fine*"));
    // With length 4 only "XFIN" is visible, so the run "fine" is not found; with length 3, "A104"
    // is cut to "A10".
    EXPECT_TRUE(fine.matchesUtf8("XFINEX", 6));
    EXPECT_FALSE(fine.matchesUtf8("XFINEX", 4));
    EXPECT_TRUE(fine.matchesUtf8("Côte fine", int(qstrlen("Côte fine"))));
    const jet::LikeMatcher code(QStringLiteral("*104*"));
    EXPECT_TRUE(code.matchesUtf8("A104", 4));
    EXPECT_FALSE(code.matchesUtf8("A104", 3));
    EXPECT_TRUE(code.matchesUtf8("é104", int(qstrlen("é104"))));
}

// Every character of the BMP, folded as it is decoded, against the text
// match: before, inside and after a run the pattern looks for.
TEST(JetFunctions, LikeOnUtf8BytesAgreesForEveryCharacter)
{
    // '*ks*' and '*aσ*' contain letters that other characters fold to, '*é*' is non-ASCII, and
    // '*1-2*' has no fold kin, which gives a control.
    const jet::LikeMatcher matchers[] = {
        jet::LikeMatcher(QStringLiteral("*ks*")), jet::LikeMatcher(QStringLiteral("*1-2*")),
        jet::LikeMatcher(QString::fromUtf8("*é*")), jet::LikeMatcher(QString::fromUtf8("*aσ*"))};
    int disagreements = 0;
    int hits = 0;
    // Surrogate code points are skipped because a lone surrogate has no UTF-8 form of its own.
    for (char32_t c = 1; c < 0x10000; ++c) {
        if (c >= 0xD800 && c < 0xE000)
            continue;
        const QString one = QString(QChar(char16_t(c)));
        // Each candidate lands next to the run a pattern looks for: before an s, after a k, and
        // between a and "1-2".
        for (const QString& value : {one + QStringLiteral("s"), QStringLiteral("k") + one,
                                     QStringLiteral("a") + one + QStringLiteral("1-2")}) {
            const QByteArray utf8 = value.toUtf8();
            for (const jet::LikeMatcher& matcher : matchers) {
                const bool text = matcher.matches(value);
                hits += text ? 1 : 0;
                // Every disagreement is counted, but because of the short-circuit only the first
                // nine are reported, which keeps a systematic fault from flooding the output.
                if (matcher.matchesUtf8(utf8.constData(), int(utf8.size())) != text && ++disagreements < 10)
                    ADD_FAILURE() << "U+" << std::hex << unsigned(c) << " in " << value.toStdString();
            }
        }
    }
    EXPECT_EQ(disagreements, 0);
    // The runs are found where they are: "1-2" in every third value, the
    // folds of K, S, É and Σ and their kin besides.
    EXPECT_GT(hits, 63000);
}

// The compiled patterns kept for a statement stay those of their texts: a
// pattern per row, and several patterns in one statement.
TEST(JetFunctions, LikeKeepsEachPatternApart)
{
    // A plain database is used here so jet_like can be called directly by name, with a pattern
    // that changes from row to row.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    jet::registerFunctions(db);
    // The rows vary the pattern in p and add one row with a Null pattern and one with a Null
    // value.
    const char* setup = "CREATE TABLE t(k INTEGER PRIMARY KEY, p TEXT, v TEXT);"
                        "INSERT INTO t(p, v) VALUES ('*a*', 'cat'), ('*b*', 'cat'), ('c*', 'cat'),"
                        "('*A*', 'CAT'), ('?at', 'cat'), ('#*', '9x'), ('*e*', 'ÉTÉ'), ('*a*', 'dog'),"
                        "('[!c]*', 'cat'), ('*t', 'cat'), (NULL, 'cat'), ('*', NULL)";
    ASSERT_EQ(sqlite3_exec(db, setup, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    // The first column's pattern changes on every row, while the other five stay constant. A
    // cached compiled pattern reused across rows, or shared between columns, would change the
    // results.
    ASSERT_EQ(sqlite3_prepare_v2(db,
                                 "SELECT jet_like(p, v), jet_like('*a*', v), jet_like('*t*', v), "
                                 "jet_like('c*', v), jet_like('*o*', v), jet_like('*g', v) FROM t ORDER BY k",
                                 -1, &st, nullptr),
              SQLITE_OK);
    std::string rows;
    while (sqlite3_step(st) == SQLITE_ROW) {
        for (int k = 0; k < 6; ++k) {
            const int type = sqlite3_column_type(st, k);
            // Each row becomes six characters, n for Null, 1 for a match and 0 otherwise, followed
            // by a space.
            rows += type == SQLITE_NULL ? "n" : sqlite3_column_int(st, k) ? "1" : "0";
        }
        rows += ' ';
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    // Row 1 ('*a*', 'cat') gives 111100; row 8 ('*a*', 'dog') gives 000011. Row 7 ('*e*', 'ÉTÉ')
    // gives 001000: é does not match e, but T matches *t* regardless of case. A Null pattern gives
    // n only in the first column, and a Null value makes every column Null.
    EXPECT_EQ(rows, "111100 011100 111100 111100 111100 100000 001000 000011 011100 111100 n11100 nnnnnn ");
}

// Month-first is tried first, but 13/1/2024 has no month 13, so it reads day-first as January 13,
// serial 45304 (48 days before March 1). A month with a year and no day gives the first of the
// month, and a time alone gives only the fraction: 10 PM is 22/24.
TEST(JetFunctions, DateTextsJetReads)
{
    struct
    {
        const char* text;
        double serial;
    } ok[] = {
        {"3/1/2024", 45352},
        {"13/1/2024", 45304},
        {"2024-03-01", 45352},
        {"March 1, 2024", 45352},
        {"1 Mar 2024", 45352},
        {"March, 2024", 45352},
        {"3/1/2024 10:30 PM", 45352.9375},
        {"10 PM", 22.0 / 24},
        {"12:00 AM", 0},
    };
    for (const auto& c : ok) {
        // serial starts at -99 so that a success that leaves it unwritten fails the value check;
        // the bad texts check only the return value.
        double serial = -99;
        EXPECT_TRUE(jet::parseDateText(QString::fromLatin1(c.text), &serial)) << c.text;
        EXPECT_DOUBLE_EQ(serial, c.serial) << c.text;
    }
    for (const char* bad :
         {"", "2/30/2024", "3/1", "March", "13/13/2024", "25:00", "3/1/2024 13:00 PM", "Smarch 1, 2024"}) {
        double serial = 0;
        EXPECT_FALSE(jet::parseDateText(QString::fromLatin1(bad), &serial)) << bad;
    }
}

TEST(JetFunctions, FormatDecidesDateOrNumberByTheFormat)
{
    EXPECT_TRUE(jet::isDateFormat(QStringLiteral("mmmm, yyyy")));
    EXPECT_TRUE(jet::isDateFormat(QStringLiteral("Short Date")));
    EXPECT_FALSE(jet::isDateFormat(QStringLiteral("0.00")));
    EXPECT_FALSE(jet::isDateFormat(QStringLiteral("Currency")));
    EXPECT_FALSE(jet::isDateFormat(QStringLiteral("\"day\" 0"))); // quoted letters are literal
    EXPECT_EQ(jet::formatNumber(1234.5, QStringLiteral("\"day\" 0")), QStringLiteral("day 1235"));
    // numberText hides binary noise: the double 0.1 + 0.2 is slightly above 0.3 but shows as
    // "0.3". A tiny magnitude switches to E notation with a two-digit exponent.
    EXPECT_EQ(jet::numberText(0.1 + 0.2), QStringLiteral("0.3"));
    EXPECT_EQ(jet::numberText(-1e-7), QStringLiteral("-1E-07"));
}

} // namespace
