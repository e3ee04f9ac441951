// Translation of the program's Jet SQL texts: tokens, exact SQLite output for
// the statements the program builds, statement facts and refused input.
#include "platform/jetsql/jetdates.h"
#include "platform/jetsql/jetsql.h"
#include "platform/jetsql/jettokens.h"

#include <gtest/gtest.h>

namespace {

using jet::StatementKind;
using jet::TokenKind;

// ---------------------------------------------------------------- tokens

struct TokenCase
{
    // The Jet text is tokenized whole. Only its first token is checked, so any text after it shows
    // where that token stops, for example the "+1" after "1.5e3".
    const char* sql;
    TokenKind kind;
    // The token's text after unquoting: doubled quotes inside a string collapse to one, and a name
    // loses its brackets with "]]" reduced to "]".
    const char* text;
};

// A value-parameterised fixture with no state of its own. Each TokenCase becomes one test
// instance.
class JetTokenTest : public ::testing::TestWithParam<TokenCase>
{
};

// Takes the first token and the last token of each case's text. The first must have the expected
// kind and unquoted text. The list must end with an End token, so even a one-token input yields at
// least two entries.
TEST_P(JetTokenTest, FirstTokenIsReadWhole)
{
    const TokenCase& c = GetParam();
    const QList<jet::Token> tokens = jet::tokenize(QString::fromUtf8(c.sql));
    // ASSERT stops this instance before first() or last() could be read from a list too short to
    // hold both a token and the End marker.
    ASSERT_GE(tokens.size(), 2);
    EXPECT_EQ(tokens.first().kind, c.kind) << c.sql;
    EXPECT_EQ(tokens.first().text, QString::fromUtf8(c.text)) << c.sql;
    EXPECT_EQ(tokens.last().kind, TokenKind::End);
}

// Covers comment markers, '#' and brackets inside a quoted string, which stay literal text. It
// covers a bracketed name that contains quotes and '#', and comments skipped before the first real
// token. It also covers a trailing '$' kept as part of a function word, a number with a leading
// dot or an exponent, and two-character operators read as one symbol.
INSTANTIATE_TEST_SUITE_P(Literals, JetTokenTest,
                         ::testing::Values(TokenCase{"'It''s fine' x", TokenKind::String, "It's fine"},
                                           TokenCase{"\"say \"\"hi\"\"\" x", TokenKind::String, "say \"hi\""},
                                           TokenCase{"'*#[a]-- /*' x", TokenKind::String, "*#[a]-- /*"},
                                           TokenCase{"[a]]b] x", TokenKind::Name, "a]b"},
                                           TokenCase{"[My Collection].x", TokenKind::Name, "My Collection"},
                                           TokenCase{"[Select 'x' #1#]", TokenKind::Name, "Select 'x' #1#"},
                                           TokenCase{"-- note\n  Want", TokenKind::Word, "Want"},
                                           TokenCase{"/* a 'b' */ Left$(x)", TokenKind::Word, "Left$"},
                                           TokenCase{"1.5e3+1", TokenKind::Number, "1.5e3"},
                                           TokenCase{".5)", TokenKind::Number, ".5"},
                                           TokenCase{"<>1", TokenKind::Symbol, "<>"},
                                           TokenCase{"<=1", TokenKind::Symbol, "<="},
                                           TokenCase{"?,?", TokenKind::Parameter, "?"}));

// A '#...#' literal becomes a Date token whose serial counts days from 12/30/1899 (0), with the
// time of day as the fraction. For example, 10:30 PM is 22.5/24 = 0.9375, so 3/1/2024 at that time
// is 45352.9375.
TEST(JetTokens, DateLiteralsBecomeOleSerials)
{
    struct
    {
        const char* sql;
        // The expected serial. The day is the whole part and the time the fractional part,
        // measured away from zero.
        double serial;
    } cases[] = {
        {"#3/1/2024#", 45352},
        {"#03/31/2024#", 45382},
        {"#3/1/2024 10:30:00 PM#", 45352.9375},
        {"#3/1/2024 10:30#", 45352.4375},
        {"#2024-03-01#", 45352},
        {"#1/1/20#", 43831}, // two-digit year 00-29 is 20xx
        {"#1/1/99#", 36161}, // 30-99 is 19xx
        {"#12/30/1899#", 0},
        {"#12/29/1899 6:00 AM#", -1.25}, // before the epoch the time stays positive
    };
    for (const auto& c : cases) {
        const QList<jet::Token> tokens = jet::tokenize(QString::fromLatin1(c.sql));
        ASSERT_EQ(tokens.first().kind, TokenKind::Date) << c.sql;
        // Every fraction here (0.9375, 0.4375, 0.25) is exact in binary, so a near-equality check
        // on the double still demands the exact value.
        EXPECT_DOUBLE_EQ(tokens.first().serial, c.serial) << c.sql;
    }
}

// Each serial is written as a literal by dateLiteral and read back by the tokenizer, and must come
// back unchanged. The loop includes a time on the epoch day (0.5) and a negative serial whose time
// part is kept positive.
TEST(JetTokens, DateLiteralRoundTrip)
{
    // For -1.25 the day is -1 (12/29/1899) and the time is 0.25 (6:00 AM). The serial is built as
    // -(1 + 0.25), not -1 + 0.25.
    for (double serial : {45352.0, 45352.9375, 0.5, -1.25, 2958465.0}) {
        const QString literal = jet::dateLiteral(serial);
        const QList<jet::Token> tokens = jet::tokenize(literal);
        ASSERT_EQ(tokens.first().kind, TokenKind::Date) << literal.toStdString();
        EXPECT_DOUBLE_EQ(tokens.first().serial, serial) << literal.toStdString();
    }
    // A whole-day serial is written with no time part, and the month and day are not zero-padded.
    EXPECT_EQ(jet::dateLiteral(45352), QStringLiteral("#3/1/2024#"));
    // A fractional serial gets a 24-hour time with seconds: 0.9375 × 24 = 22.5 hours, so 22:30:00.
    EXPECT_EQ(jet::dateLiteral(45352.9375), QStringLiteral("#3/1/2024 22:30:00#"));
}

// Unterminated strings, names, dates and block comments, a stray '@', and digits running into
// letters must all throw SqlError from the tokenizer with the given code.
TEST(JetTokens, MalformedInputIsRefused)
{
    // A bracket left open is Jet's 3126 (invalid bracketing of a name).
    const std::pair<const char*, int> cases[] = {{"'abc", 3000},      {"[abc", 3126}, {"\"abc", 3000},
                                                 {"#3/1/2024", 3000}, {"/* x", 3000}, {"a @ b", 3000},
                                                 {"12abc", 3000}};
    // Each case must throw; if tokenize returns, the case is recorded as a failure and the loop
    // moves on to the next input.
    for (const auto& [sql, code] : cases) {
        try {
            jet::tokenize(QString::fromLatin1(sql));
            // ADD_FAILURE does not end the test, so every refused input is tried even after one is
            // wrongly accepted.
            ADD_FAILURE() << "accepted: " << sql;
        } catch (const jet::SqlError& e) {
            EXPECT_EQ(e.code(), code) << sql;
        }
    }
}

// A date literal that is no date is a Date token marked so; the
// expression that holds it is refused (3075), named as written.
TEST(JetTokens, ADateLiteralThatIsNoDateIsMarked)
{
    // A bad month or day, text that is no date, a date missing its year, and Feb 30 all still
    // tokenize as Date. Only dateValid is cleared, so the tokenizer itself never throws on them.
    for (const char* sql : {"#13/45/2024#", "#hello#", "#3/1#", "#2/30/2024#"}) {
        const QList<jet::Token> tokens = jet::tokenize(QString::fromLatin1(sql));
        ASSERT_EQ(tokens.first().kind, TokenKind::Date) << sql;
        EXPECT_FALSE(tokens.first().dateValid) << sql;
    }
    // 2024 is a leap year, so Feb 29 is valid while Feb 30 above is not; this pins the
    // day-of-month check to the real calendar.
    EXPECT_TRUE(jet::tokenize(QStringLiteral("#2/29/2024#")).first().dateValid);
    // Each statement holds an invalid date. The error names the expression around it as written:
    // the whole WHERE condition without its ORDER BY, or the whole outer IN condition, not the
    // subquery's own. It may also be the select item without its alias, the single VALUES item, or
    // the SET value. Surrounding spaces are trimmed, as the DELETE case with doubled spaces shows.
    const struct
    {
        const char* sql;
        const char* expression;
    } cases[] = {
        {"SELECT #2/30/2024#", "#2/30/2024#"},
        {"SELECT [A], Year(#13/45/2024#) AS Y FROM T", "Year(#13/45/2024#)"},
        {"SELECT * FROM T WHERE [D] = #2/30/2024# AND [A] = 1 ORDER BY [A]", "[D] = #2/30/2024# AND [A] = 1"},
        {"SELECT * FROM T WHERE [A] IN (SELECT [A] FROM U WHERE [D] < #hello#)",
         "[A] IN (SELECT [A] FROM U WHERE [D] < #hello#)"},
        {"INSERT INTO T ([A], [D]) VALUES (1, #3/1#)", "#3/1#"},
        {"UPDATE T SET [D] = DateAdd('d', 1, #2/30/2024#)", "DateAdd('d', 1, #2/30/2024#)"},
        {"DELETE * FROM T WHERE  [D]>#2/30/2024#  ", "[D]>#2/30/2024#"},
    };
    for (const auto& c : cases) {
        try {
            jet::translate(QString::fromLatin1(c.sql));
            ADD_FAILURE() << "accepted: " << c.sql;
        } catch (const jet::SqlError& e) {
            // The code must be exactly 3075 for every kind of statement, whether the date sits in
            // SELECT, WHERE, VALUES or SET.
            EXPECT_EQ(e.code(), 3075) << c.sql;
            // The message is compared in full, quotes and final period included, so any change to
            // its wording or to how the expression is cut out breaks this check.
            EXPECT_EQ(e.message().toStdString(),
                      "Syntax error in date in query expression '" + std::string(c.expression) + "'.")
                << c.sql;
        }
    }
}

// ---------------------------------------------------------------- translation

struct TranslationCase
{
    const char* jet;
    // The exact SQLite text expected. Spacing around operators and commas is normalised, so the
    // output is compared character for character.
    const char* sqlite;
};

// A value-parameterised fixture shared by the statement and definition suites below.
class JetTranslateTest : public ::testing::TestWithParam<TranslationCase>
{
};

TEST_P(JetTranslateTest, Translates)
{
    const TranslationCase& c = GetParam();
    // Only the translated SQL text is compared; the statement kind and the other facts are checked
    // by separate tests.
    EXPECT_EQ(jet::translate(QString::fromUtf8(c.jet)).sql.toStdString(), std::string(c.sqlite));
}

// Shows several rewrites. "DELETE *" and trailing semicolons drop away, bracketed names become
// double-quoted, and TRUE and yes become -1 while no becomes 0. Dates become serials, and LIKE
// maps * to % unless '#' or brackets force jet_like with the pattern first. Text results get
// COLLATE JETTEXT, and unnamed items become Expr1000, Expr1001, and so on. Comparisons used as
// values are negated to give -1. "/" casts to REAL so SQLite avoids integer division, and TOP n
// PERCENT rounds up: 5 rows at 10% gives (50 + 99) / 100 = 1.
INSTANTIATE_TEST_SUITE_P(
    ProgramStatements, JetTranslateTest,
    ::testing::Values(
        TranslationCase{"DELETE * FROM [My Collection] WHERE [CollectionId] = 666",
                        R"(DELETE FROM "My Collection" WHERE "CollectionId" = 666)"},
        TranslationCase{"DELETE [Sets].* FROM [Sets] WHERE [NameId] = 4;",
                        R"(DELETE FROM "Sets" WHERE "NameId" = 4)"},
        TranslationCase{"DELETE FROM TypesToExpand", R"(DELETE FROM "TypesToExpand")"},
        // TOP n with ORDER BY keeps the rows tied with the n-th.
        TranslationCase{
            "SELECT TOP 1 [VarietyID] FROM [Varieties] ORDER BY [VarietyID] DESC;",
            R"(SELECT "VarietyID" FROM "Varieties" ORDER BY "VarietyID" DESC LIMIT (SELECT count(*) )"
            R"(FROM (SELECT rank() OVER (ORDER BY "VarietyID" DESC) AS jet_rank, count(*) OVER () )"
            R"(AS jet_rows FROM "Varieties") WHERE jet_rank <= 1))"},
        TranslationCase{"UPDATE [Varieties] SET FrNum = ' ' WHERE FrNum IS NULL OR FrNum = '---';",
                        R"(UPDATE "Varieties" SET "FrNum" = ' ' WHERE "FrNum" IS NULL OR "FrNum" = '---')"},
        TranslationCase{"INSERT INTO [Collections] (Name, Type) VALUES (\"Want List\", 7777)",
                        R"(INSERT INTO "Collections" ("Name", "Type") VALUES ('Want List', 7777))"},
        TranslationCase{
            "UPDATE [My Collection] SET CollectionID = 5 WHERE [Want] = TRUE AND [ImportOldID] > 0",
            R"(UPDATE "My Collection" SET "CollectionID" = 5 WHERE "Want" = -1 AND "ImportOldID" > 0)"},
        TranslationCase{"UPDATE [NotebookItems] SET ParentItemID=12, Imported=no WHERE "
                        "[NotebookItems].[ParentItemID] = 3 AND Imported = yes;",
                        R"(UPDATE "NotebookItems" SET "ParentItemID" = 12, "Imported" = 0 WHERE )"
                        R"("NotebookItems"."ParentItemID" = 3 AND "Imported" = -1)"},
        TranslationCase{"UPDATE [My Collection] SET [ImportOldID] = [ImportOldID]+([ImportOldID]*-2) "
                        "WHERE [ImportOldID] < 0",
                        R"(UPDATE "My Collection" SET "ImportOldID" = "ImportOldID" + ("ImportOldID" * -2) )"
                        R"(WHERE "ImportOldID" < 0)"},
        TranslationCase{"UPDATE [My Collection] SET [DealerId] = 12, [Sell] = true WHERE [ID] IN (5, 7 );",
                        R"(UPDATE "My Collection" SET "DealerId" = 12, "Sell" = -1 WHERE "ID" IN (5, 7))"},
        TranslationCase{"UPDATE [My Collection] SET [Comments] = 'It''s ''fine''' WHERE [ID] = 1",
                        R"(UPDATE "My Collection" SET "Comments" = 'It''s ''fine''' WHERE "ID" = 1)"},
        TranslationCase{
            "SELECT * FROM [My Collection] WHERE [My Collection].[Date Purchased] >= #3/1/2024# "
            "AND [My Collection].[Date Purchased] <= #3/31/2024#",
            R"(SELECT * FROM "My Collection" WHERE "My Collection"."Date Purchased" >= 45352 AND )"
            R"("My Collection"."Date Purchased" <= 45382)"},
        TranslationCase{
            "SELECT DISTINCT FORMAT([Date Purchased], 'mmmm, yyyy') AS FormattedDate FROM "
            "[My Collection] WHERE [Date Purchased] IS NOT NULL AND  [My Collection].[CollectionId] "
            "<> 666;",
            R"(SELECT DISTINCT jet_format("Date Purchased", 'mmmm, yyyy') COLLATE JETTEXT AS "FormattedDate" FROM )"
            R"("My Collection" WHERE "Date Purchased" IS NOT NULL AND "My Collection"."CollectionId" )"
            R"(<> 666)"},
        TranslationCase{"SELECT * FROM Varieties ORDER BY Val(FRNum)",
                        R"(SELECT * FROM "Varieties" ORDER BY jet_val("FRNum"))"},
        TranslationCase{"SELECT * FROM [My Collection] WHERE [Comments] LIKE '*fine*'",
                        R"(SELECT * FROM "My Collection" WHERE "Comments" LIKE '%fine%' ESCAPE '\')"},
        TranslationCase{"SELECT * FROM T WHERE [A] NOT LIKE 'x#[!a-c]?'",
                        R"(SELECT * FROM "T" WHERE NOT jet_like('x#[!a-c]?', "A"))"},
        TranslationCase{
            "SELECT [TYPES].Group, [Varieties].Date, [Varieties].Type, [Types].[Series Letters] FROM Types",
            R"(SELECT "TYPES"."Group", "Varieties"."Date", "Varieties"."Type", "Types"."Series Letters" )"
            R"(FROM "Types")"},
        TranslationCase{"SELECT [Select], [From] FROM [Where] WHERE [Order] = 'SELECT * FROM #x# [y]'",
                        R"(SELECT "Select", "From" FROM "Where" WHERE "Order" = 'SELECT * FROM #x# [y]')"},
        TranslationCase{
            "SELECT [Country] & ' ' & [Denomination] AS Name FROM Types",
            R"(SELECT jet_concat("Country", ' ', "Denomination") COLLATE JETTEXT AS "Name" FROM "Types")"},
        TranslationCase{"SELECT 1 + 2 & 'x', [A] + [B] FROM T",
                        // Without the column types, + decides when the query runs.
                        R"sql(SELECT jet_concat(1 + 2, 'x') COLLATE JETTEXT AS "Expr1000", )sql"
                        R"(jet_add("A", "B") AS "Expr1001" FROM "T")"},
        TranslationCase{
            "SELECT * FROM T WHERE NOT [A] Is Not Null AND [B] Mod 2 <> 0 AND [C] BETWEEN 1 AND 5 "
            "AND [D] NOT IN ('x', 'y')",
            R"(SELECT * FROM "T" WHERE NOT "A" IS NOT NULL AND jet_clng("B") % 2 <> 0 AND "C" BETWEEN 1 AND 5 )"
            R"(AND "D" NOT IN ('x', 'y'))"},
        TranslationCase{
            "SELECT IIf([Want], 'Yes', Nz([Grade], '-')) FROM T",
            R"(SELECT (CASE WHEN "Want" THEN 'Yes' ELSE jet_nz("Grade", '-') END) AS "Expr1000" FROM "T")"},
        TranslationCase{
            "SELECT left$([A], 2), UCASE([B]), mid([C], 2, 3), clng([D]) FROM T",
            R"sql(SELECT jet_left("A", 2) COLLATE JETTEXT AS "Expr1000", )sql"
            R"sql(jet_ucase("B") COLLATE JETTEXT AS "Expr1001", )sql"
            R"sql(jet_mid("C", 2, 3) COLLATE JETTEXT AS "Expr1002", jet_clng("D") AS "Expr1003" FROM "T")sql"},
        TranslationCase{"SELECT [A] / 2, [A] - ([B] - [C]), ([A] - [B]) - [C], -[A] ^ 2 FROM T",
                        R"(SELECT CAST("A" AS REAL) / 2 AS "Expr1000", "A" - ("B" - "C") AS "Expr1001", )"
                        R"(("A" - "B") - "C" AS "Expr1002", -jet_pow("A", 2) AS "Expr1003" FROM "T")"},
        TranslationCase{"SELECT [A] FROM T WHERE ([A] = 1 OR [B] = 2) AND [C] = 3",
                        R"(SELECT "A" FROM "T" WHERE ("A" = 1 OR "B" = 2) AND "C" = 3)"},
        TranslationCase{
            "SELECT 'abc' = 'ABC', [A] = 'x'",
            R"(SELECT -('abc' = 'ABC' COLLATE JETTEXT) AS "Expr1000", -("A" = 'x') AS "Expr1001")"},
        TranslationCase{"INSERT INTO [MDVal~1100] ([TypeID], [VarietyID]) SELECT [Varieties].[TypeID], "
                        "[Varieties].[VarietyID] FROM Varieties;",
                        R"(INSERT INTO "MDVal~1100" ("TypeID", "VarietyID") SELECT "Varieties"."TypeID", )"
                        R"("Varieties"."VarietyID" FROM "Varieties")"},
        TranslationCase{"INSERT INTO TypesToExpand (TypeId, CollectionId) VALUES (\"5\",\"7\");",
                        R"(INSERT INTO "TypesToExpand" ("TypeId", "CollectionId") VALUES ('5', '7'))"},
        TranslationCase{
            "DELETE * FROM attachments WHERE ItemID not in (select min(ItemID) from attachments "
            "group by Description, ParentItemID, Path, AttachmentType, Notes);",
            R"(DELETE FROM "attachments" WHERE "ItemID" NOT IN (SELECT min("ItemID") AS "Expr1000" FROM "attachments" )"
            R"(GROUP BY "Description", "ParentItemID", "Path", "AttachmentType", "Notes"))"},
        TranslationCase{
            "SELECT * FROM (A INNER JOIN B ON A.x = B.x) LEFT OUTER JOIN C ON B.y = C.y",
            R"(SELECT * FROM ("A" INNER JOIN "B" ON "A"."x" = "B"."x") LEFT JOIN "C" ON "B"."y" = "C"."y")"},
        TranslationCase{"UPDATE A INNER JOIN B ON A.k = B.k SET A.v = B.v WHERE B.w = 1",
                        R"(UPDATE "A" SET "v" = "B"."v" FROM "B" WHERE "A"."k" = "B"."k" AND "B"."w" = 1)"},
        TranslationCase{
            "SELECT TOP 10 PERCENT [A] FROM T WHERE [B] = 1",
            R"(SELECT "A" FROM "T" WHERE "B" = 1 LIMIT (SELECT (count(*) * 10 + 99) / 100 FROM "T" )"
            R"(WHERE "B" = 1))"},
        TranslationCase{
            "SELECT Count(*) AS N FROM T GROUP BY UCase([A]), Format([D], 'yyyy') HAVING Count(*) > 1 ORDER "
            "BY "
            "Format([D], 'yyyy')",
            R"(SELECT count(*) AS "N" FROM "T" GROUP BY jet_ucase("A") COLLATE JETTEXT, jet_format("D", 'yyyy') )"
            R"(COLLATE JETTEXT HAVING count(*) > 1 ORDER BY jet_format("D", 'yyyy') COLLATE JETTEXT)"},
        TranslationCase{"SELECT [A] FROM T UNION ALL SELECT [A] FROM U ORDER BY 1",
                        R"(SELECT "A" FROM "T" UNION ALL SELECT "A" FROM "U" ORDER BY 1)"},
        TranslationCase{"SELECT * FROM T WHERE [A] = 1 -- a note\n AND /* x */ [B] = 2",
                        R"(SELECT * FROM "T" WHERE "A" = 1 AND "B" = 2)"},
        TranslationCase{"SELECT [A] FROM T WHERE [B] = - -2", R"(SELECT "A" FROM "T" WHERE "B" = - -2)"}));

// DDL rewrites. COUNTER and AUTOINCREMENT become an INTEGER PRIMARY KEY AUTOINCREMENT. TEXT
// without a size becomes TEXT(255), and text columns get JETTEXT collation. YESNO columns become
// NOT NULL DEFAULT 0. Constraint names and the WITH options on indexes are dropped. Index names
// are prefixed with "table." so that two tables' PrimaryKey indexes do not clash in SQLite's
// single index namespace. A primary-key constraint added or dropped through ALTER TABLE becomes a
// unique-index statement.
INSTANTIATE_TEST_SUITE_P(
    Definitions, JetTranslateTest,
    ::testing::Values(
        TranslationCase{
            "CREATE TABLE Attachments (ItemID AUTOINCREMENT NOT NULL, Description TEXT(255),"
            "ParentItemID INTEGER4, Path MEMO, AttachmentType INTEGER4, Notes MEMO, Imported YESNO); ",
            R"(CREATE TABLE "Attachments" ("ItemID" INTEGER PRIMARY KEY AUTOINCREMENT, "Description" )"
            R"(TEXT(255) COLLATE JETTEXT, "ParentItemID" INTEGER4, "Path" LONGTEXT COLLATE JETTEXT, )"
            R"("AttachmentType" INTEGER4, "Notes" LONGTEXT COLLATE JETTEXT, "Imported" YESNO NOT NULL )"
            R"(DEFAULT 0))"},
        TranslationCase{
            "CREATE TABLE T (A COUNTER, B LONG, C INT, D SHORT, E INTEGER2, F BYTE, G TINYINT, H SINGLE, "
            "I REAL, J DOUBLE, K FLOAT, L NUMERIC, M CURRENCY, N MONEY, O DATETIME, P DATE, Q TEXT, "
            "R VARCHAR(20), S CHAR(2) NOT NULL, U LONGTEXT, V NOTE, W BIT, X LOGICAL, Y OLEOBJECT, "
            "Z LONGBINARY, AA IMAGE, AB IEEEDOUBLE, AC ALPHANUMERIC(9))",
            R"(CREATE TABLE "T" ("A" INTEGER PRIMARY KEY AUTOINCREMENT, "B" INTEGER4, "C" INTEGER4, )"
            R"("D" SMALLINT, "E" SMALLINT, "F" BYTE, "G" BYTE, "H" SINGLE, "I" SINGLE, "J" DOUBLE, )"
            R"("K" DOUBLE, "L" DOUBLE, "M" CURRENCY, "N" CURRENCY, "O" DATETIME, "P" DATETIME, )"
            R"("Q" TEXT(255) COLLATE JETTEXT, "R" TEXT(20) COLLATE JETTEXT, "S" TEXT(2) COLLATE JETTEXT )"
            R"(NOT NULL, "U" LONGTEXT COLLATE JETTEXT, "V" LONGTEXT COLLATE JETTEXT, "W" YESNO NOT NULL )"
            R"(DEFAULT 0, "X" YESNO NOT NULL DEFAULT 0, "Y" LONGBINARY, "Z" LONGBINARY, "AA" LONGBINARY, )"
            R"("AB" DOUBLE, "AC" TEXT(9) COLLATE JETTEXT))"},
        TranslationCase{
            "CREATE TABLE K (A LONG CONSTRAINT PK PRIMARY KEY, B TEXT(5), CONSTRAINT U1 UNIQUE (B))",
            R"(CREATE TABLE "K" ("A" INTEGER4 PRIMARY KEY, "B" TEXT(5) COLLATE JETTEXT, UNIQUE ("B")))"},
        TranslationCase{"CREATE INDEX PrimaryKey ON Attachments (ItemID) WITH PRIMARY",
                        R"(CREATE UNIQUE INDEX "Attachments.PrimaryKey" ON "Attachments" ("ItemID"))"},
        TranslationCase{"CREATE INDEX PrimaryKey ON [MDVal~2024] (VarietyID) WITH PRIMARY",
                        R"(CREATE UNIQUE INDEX "MDVal~2024.PrimaryKey" ON "MDVal~2024" ("VarietyID"))"},
        TranslationCase{"CREATE UNIQUE INDEX ByName ON Sets (Name DESC, NameId) WITH DISALLOW NULL",
                        R"(CREATE UNIQUE INDEX "Sets.ByName" ON "Sets" ("Name" DESC, "NameId"))"},
        TranslationCase{"CREATE INDEX Country ON Types ([Country] ASC) WITH IGNORE NULL",
                        R"(CREATE INDEX "Types.Country" ON "Types" ("Country" ASC))"},
        TranslationCase{"DROP INDEX PrimaryKey ON [MDVal~1100]", R"(DROP INDEX "MDVal~1100.PrimaryKey")"},
        TranslationCase{"DROP TABLE [MDVal~2024];", R"(DROP TABLE "MDVal~2024")"},
        TranslationCase{"ALTER TABLE Customers ADD COLUMN CustomerName TEXT(50)",
                        R"(ALTER TABLE "Customers" ADD COLUMN "CustomerName" TEXT(50) COLLATE JETTEXT)"},
        TranslationCase{"ALTER TABLE [My Collection] ADD COLUMN UserValue YESNO",
                        R"(ALTER TABLE "My Collection" ADD COLUMN "UserValue" YESNO NOT NULL DEFAULT 0)"},
        TranslationCase{"ALTER TABLE [TypesToExpand]  ADD COLUMN CollectionId INTEGER4",
                        R"(ALTER TABLE "TypesToExpand" ADD COLUMN "CollectionId" INTEGER4)"},
        TranslationCase{"ALTER TABLE [My Collection] ADD AskingPrice CURRENCY",
                        R"(ALTER TABLE "My Collection" ADD COLUMN "AskingPrice" CURRENCY)"},
        TranslationCase{"ALTER TABLE Customers DROP COLUMN Name",
                        R"(ALTER TABLE "Customers" DROP COLUMN "Name")"},
        TranslationCase{"ALTER TABLE Sets ADD CONSTRAINT PrimaryKey PRIMARY KEY (NameId)",
                        R"(CREATE UNIQUE INDEX "Sets.PrimaryKey" ON "Sets" ("NameId"))"},
        TranslationCase{"ALTER TABLE Sets DROP CONSTRAINT PrimaryKey", R"(DROP INDEX "Sets.PrimaryKey")"}));

// Besides the SQL, translate reports the statement kind, the table the statement changes, and the
// index name without its table prefix. A plain SELECT reports no table, and ALTER TABLE ... ADD
// CONSTRAINT reports CreateIndex because it is translated into one.
TEST(JetTranslate, StatementFactsOfDefinitions)
{
    struct
    {
        const char* jet;
        StatementKind kind;
        const char* table;
        const char* index;
    } cases[] = {
        {"CREATE TABLE NotebookItems (ItemID AUTOINCREMENT NOT NULL, ItemDate DATETIME)",
         StatementKind::CreateTable, "NotebookItems", ""},
        {"CREATE INDEX PrimaryKey ON NotebookItems (ItemID) WITH PRIMARY", StatementKind::CreateIndex,
         "NotebookItems", "PrimaryKey"},
        {"DROP INDEX PrimaryKey ON [MDVal~2024]", StatementKind::DropIndex, "MDVal~2024", "PrimaryKey"},
        {"DROP TABLE [MDVal~2024]", StatementKind::DropTable, "MDVal~2024", ""},
        {"ALTER TABLE Dealers ADD COLUMN DealerName TEXT(50)", StatementKind::AlterTable, "Dealers", ""},
        {"ALTER TABLE Sets ADD CONSTRAINT PK PRIMARY KEY (NameId)", StatementKind::CreateIndex, "Sets", "PK"},
        {"INSERT INTO [Collections] (Name) VALUES ('x')", StatementKind::Insert, "Collections", ""},
        {"UPDATE [Types] SET Country = 'x'", StatementKind::Update, "Types", ""},
        {"DELETE * FROM [Types]", StatementKind::Delete, "Types", ""},
        {"SELECT * FROM [Types]", StatementKind::Select, "", ""},
    };
    for (const auto& c : cases) {
        // fromLatin1 is enough here since every case text is ASCII.
        const jet::Translation t = jet::translate(QString::fromLatin1(c.jet));
        EXPECT_EQ(t.kind, c.kind) << c.jet;
        EXPECT_EQ(t.table, QString::fromLatin1(c.table)) << c.jet;
        EXPECT_EQ(t.indexName, QString::fromLatin1(c.index)) << c.jet;
    }
}

// With an IN clause naming another file, the source table is read from that file, attached under
// the alias jetin1. The INTO part is removed from the SQL and reported separately; an empty
// intoSchema means the target table is in the main database.
TEST(JetTranslate, SelectIntoFromAnotherFile)
{
    const jet::Translation t = jet::translate(
        QStringLiteral("SELECT * INTO [MDVal~2024] FROM [MDVal~2024] IN \"/data/Import/QUILLDB.MDB\""));
    EXPECT_EQ(t.kind, StatementKind::SelectInto);
    EXPECT_EQ(t.intoTable, QStringLiteral("MDVal~2024"));
    EXPECT_TRUE(t.intoSchema.isEmpty());
    ASSERT_EQ(t.attached.size(), 1);
    EXPECT_EQ(t.attached[0].alias, QStringLiteral("jetin1"));
    EXPECT_EQ(t.attached[0].path, QStringLiteral("/data/Import/QUILLDB.MDB"));
    // Only the SELECT part remains, with the source table qualified by the attached alias.
    EXPECT_EQ(t.sql, QStringLiteral(R"(SELECT * FROM "jetin1"."MDVal~2024")"));
    ASSERT_EQ(t.select.tables.size(), 1);
    // The table list carries the alias as its schema, so code reading the parts finds the table in
    // the attached file.
    EXPECT_EQ(t.select.tables[0].schema, QStringLiteral("jetin1"));
}

// When the INTO target is written as "[file].[table]", the bracketed qualifier is taken as a file
// path to attach, and the target table is placed in that file's alias.
TEST(JetTranslate, ExportIntoAFileNamedAsQualifier)
{
    // The list export names the target file in brackets before the table.
    const jet::Translation mdb =
        jet::translate(QStringLiteral(" SELECT [My Collection].* INTO [/home/u/Marrowdale "
                                      "Exports/out.mdb].[My Notes] FROM [My Collection] "
                                      "WHERE [My Collection].[CollectionId] = 3;"));
    EXPECT_EQ(mdb.kind, StatementKind::SelectInto);
    EXPECT_EQ(mdb.intoTable, QStringLiteral("My Notes"));
    EXPECT_EQ(mdb.intoSchema, QStringLiteral("jetin1"));
    ASSERT_EQ(mdb.attached.size(), 1);
    EXPECT_EQ(mdb.attached[0].path, QStringLiteral("/home/u/Marrowdale Exports/out.mdb"));
    // A plain path carries no connect string.
    EXPECT_TRUE(mdb.attached[0].connect.isEmpty());
    EXPECT_EQ(
        mdb.sql,
        QStringLiteral(
            R"(SELECT "My Collection".* FROM "My Collection" WHERE "My Collection"."CollectionId" = 3)"));

    // With "connect;DATABASE=path" in the qualifier, the text before the semicolon becomes the
    // connect string and the DATABASE value becomes the path.
    const jet::Translation xls = jet::translate(QStringLiteral(
        "SELECT [My Collection].* INTO [Excel 8.0;DATABASE=/tmp/out.xls].[Notes] FROM [My Collection]"));
    ASSERT_EQ(xls.attached.size(), 1);
    EXPECT_EQ(xls.attached[0].path, QStringLiteral("/tmp/out.xls"));
    EXPECT_EQ(xls.attached[0].connect, QStringLiteral("Excel 8.0"));
    // The target schema is whatever alias was assigned to that file, not a fixed name.
    EXPECT_EQ(xls.intoSchema, xls.attached[0].alias);
}

// The same path named in both the INSERT target and a joined table yields one attachment. Both
// references use jetin1, so aliases are given per file and not per mention.
TEST(JetTranslate, InsertIntoAnotherFileSharesOneAliasPerFile)
{
    const jet::Translation t =
        jet::translate(QStringLiteral("INSERT INTO [Sets] IN '/x/a.mdb' SELECT * FROM [Sets] AS S INNER JOIN "
                                      "[Dealers] IN '/x/a.mdb' ON S.k = "
                                      "Dealers.k"));
    ASSERT_EQ(t.attached.size(), 1);
    EXPECT_EQ(t.sql, QStringLiteral(R"(INSERT INTO "jetin1"."Sets" SELECT * FROM "Sets" AS "S" INNER JOIN )"
                                    R"("jetin1"."Dealers" ON "S"."k" = "Dealers"."k")"));
}

// Checks the parsed pieces of a SELECT besides its text. These are the translated select list,
// FROM, WHERE and ORDER BY. They also include whether the query is keysetable, and each FROM table
// in order of appearance.
TEST(JetTranslate, SelectPartsOfTheNotesQuery)
{
    const jet::Translation t =
        jet::translate(QStringLiteral("SELECT [My Collection].*, [TYPES].Country FROM ([My Collection] INNER "
                                      "JOIN Types ON [My Collection].TypeID "
                                      "= Types.TypeID) INNER JOIN [Varieties] ON [My Collection].[VarietyID] "
                                      "= [Varieties].[VarietyID] WHERE "
                                      "[My Collection].CollectionId = 3 ORDER BY Val(FRNum) DESC"));
    EXPECT_EQ(t.kind, StatementKind::Select);
    const jet::SelectParts& s = t.select;
    EXPECT_TRUE(s.keysetable);
    EXPECT_FALSE(s.distinct);
    EXPECT_EQ(s.columns, QStringLiteral(R"("My Collection".*, "TYPES"."Country")"));
    EXPECT_EQ(s.from,
              QStringLiteral(R"(("My Collection" INNER JOIN "Types" ON "My Collection"."TypeID" = )"
                             R"("Types"."TypeID") INNER JOIN "Varieties" ON "My Collection"."VarietyID" = )"
                             R"("Varieties"."VarietyID")"));
    EXPECT_EQ(s.where, QStringLiteral(R"("My Collection"."CollectionId" = 3)"));
    EXPECT_EQ(s.orderBy, QStringLiteral(R"(jet_val("FRNum") DESC)"));
    EXPECT_TRUE(s.limit.isEmpty());
    ASSERT_EQ(s.tables.size(), 3);
    EXPECT_EQ(s.tables[0].name, QStringLiteral("My Collection"));
    EXPECT_EQ(s.tables[1].name, QStringLiteral("Types"));
    // A table named without AS reports its own name as its alias.
    EXPECT_EQ(s.tables[2].alias, QStringLiteral("Varieties"));

    const jet::Translation aliased = jet::translate(QStringLiteral("SELECT M.ID FROM [My Collection] AS M"));
    ASSERT_EQ(aliased.select.tables.size(), 1);
    EXPECT_EQ(aliased.select.tables[0].name, QStringLiteral("My Collection"));
    EXPECT_EQ(aliased.select.tables[0].alias, QStringLiteral("M"));
}

// The ORDER BY terms as the translator read them: what the record sets
// choose a road to their keys by, never read back from the SQL text.
TEST(JetTranslate, TheOrderByTermsAsRead)
{
    // The column lookup tells the translator each column's type and text size. It knows only table
    // T, matched case-insensitively. An empty list for any other table means no column is known
    // there.
    jet::TranslateOptions options;
    options.tableColumns = [](const QString& table, const QString&) -> QList<jet::ColumnInfo> {
        if (table.compare(QLatin1String("T"), Qt::CaseInsensitive) != 0)
            return {};
        return {{QStringLiteral("ID"), jet::ValueType::Long},
                {QStringLiteral("A"), jet::ValueType::Text, 50},
                {QStringLiteral("N"), jet::ValueType::Text, 20},
                {QStringLiteral("P"), jet::ValueType::Currency}};
    };
    // One expected ORDER BY term. It gives the translated SQL, the collation and direction, and
    // the table, column and function when the term is a column or one function applied to one
    // column; otherwise these stay empty.
    struct Term
    {
        const char* sql;
        const char* collation;
        bool descending;
        const char* table;
        const char* column;
        const char* function;
    };
    struct Case
    {
        // The statement prefix aliases A as X and lists N second, so "ORDER BY X" and "ORDER BY 2"
        // can be resolved back to those fields.
        const char* order; // after "SELECT A AS X, N FROM T ORDER BY "
        QList<Term> terms;
    };
    // Bang syntax reads as a dot, and a select alias or position resolves to its field. A term is
    // reported as a column only when it is a bare column or one function of one. Parentheses, a
    // CVar wrapper, extra arguments, arithmetic, a sign, a Currency column wrapped in jet_cytext,
    // and three-part names all leave the column and function empty. "X" resolves to A's text and
    // gets JETTEXT collation.
    const Case cases[] = {
        {"A", {{R"("A")", "", false, "", "A", ""}}},
        {"T.A DESC", {{R"("T"."A")", "", true, "T", "A", ""}}},
        {"[T]![A] ASC", {{R"("T"."A")", "", false, "T", "A", ""}}},
        {"Val(N) DESC", {{R"(jet_val("N"))", "", true, "", "N", "jet_val"}}},
        {"Val([T].[N])", {{R"(jet_val("T"."N"))", "", false, "T", "N", "jet_val"}}},
        {"UCase(A)", {{R"(jet_ucase("A"))", "JETTEXT", false, "", "A", "jet_ucase"}}},
        {"A, Val(N) DESC, ID",
         {{R"("A")", "", false, "", "A", ""},
          {R"(jet_val("N"))", "", true, "", "N", "jet_val"},
          {R"("ID")", "", false, "", "ID", ""}}},
        // Not a column, nor one function of one as it stands.
        {"(Val(N))", {{R"((jet_val("N")))", "", false, "", "", ""}}},
        {"CVar(Val(N)) DESC", {{R"((jet_val("N")))", "", true, "", "", ""}}},
        {"Val(P)", {{R"(jet_val(jet_cytext("P")))", "", false, "", "", ""}}},
        {"Left(A, 2)", {{R"(jet_left("A", 2))", "JETTEXT", false, "", "", ""}}},
        {"Len(A) + 1", {{R"(jet_len("A") + 1)", "", false, "", "", ""}}},
        {"1 + Val(N)", {{R"(1 + jet_val("N"))", "", false, "", "", ""}}},
        {"-Val(N) DESC", {{R"(-jet_val("N"))", "", true, "", "", ""}}},
        {"X", {{R"(("A"))", "JETTEXT", false, "", "", ""}}},
        // A place in the SELECT list stands for that field.
        {"2 DESC", {{R"("N")", "", true, "", "N", ""}}},
        {"main.T.A", {{R"("main"."T"."A")", "", false, "", "", ""}}},
        {"Val(main.T.N)", {{R"(jet_val("main"."T"."N"))", "", false, "", "", ""}}},
    };
    for (const Case& c : cases) {
        // SCOPED_TRACE labels every failure inside the loop with the ORDER BY text being tried.
        SCOPED_TRACE(c.order);
        const jet::Translation t = jet::translate(
            QStringLiteral("SELECT A AS X, N FROM T ORDER BY ") + QLatin1String(c.order), options);
        // An ASSERT failure here ends the whole test, not just this case, so a miscount stops the
        // later cases from running.
        ASSERT_EQ(t.select.order.size(), c.terms.size());
        for (qsizetype i = 0; i < c.terms.size(); ++i) {
            const jet::SortTerm& got = t.select.order.at(i);
            const Term& want = c.terms.at(i);
            EXPECT_EQ(got.sql.toStdString(), want.sql);
            EXPECT_EQ(got.collation.toStdString(), want.collation);
            EXPECT_EQ(got.descending, want.descending);
            EXPECT_EQ(got.column.table.toStdString(), want.table);
            EXPECT_EQ(got.column.name.toStdString(), want.column);
            EXPECT_EQ(got.function.toStdString(), want.function);
        }
    }
    // A SELECT without ORDER BY yields an empty term list.
    EXPECT_TRUE(jet::translate(QStringLiteral("SELECT A FROM T"), options).select.order.isEmpty());
}

// The INNER JOINs' ON conditions that equate two columns, in order: what a
// walk of a joined table finds its rows by.
TEST(JetTranslate, TheJoinEqualitiesAsRead)
{
    // One expected join equality: the table and column on each side as written. The table is the
    // alias when one is given.
    struct Equality
    {
        const char* leftTable;
        const char* leftColumn;
        const char* rightTable;
        const char* rightColumn;
    };
    struct Case
    {
        const char* from; // after "SELECT * FROM "
        QList<Equality> equalities;
    };
    // Only an INNER JOIN whose ON condition is a single equality between two columns is recorded,
    // left and right as written. Parentheses and bang syntax are accepted, and the alias W stands
    // in for V. An AND of two equalities, a comparison other than =, a constant side, or a LEFT
    // JOIN's condition records nothing.
    const Case cases[] = {
        {"T INNER JOIN U ON T.a = U.b", {{"T", "a", "U", "b"}}},
        {"(T INNER JOIN U ON (U.b = [T]![a])) INNER JOIN V AS W ON W.c = T.c",
         {{"U", "b", "T", "a"}, {"W", "c", "T", "c"}}},
        {"T INNER JOIN U ON T.a = U.a AND T.b = U.b", {}},
        {"T INNER JOIN U ON T.a > U.a", {}},
        {"T INNER JOIN U ON T.a = 3", {}},
        {"T INNER JOIN U ON T.a = U.a LEFT JOIN V ON V.c = T.c", {{"T", "a", "U", "a"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        const jet::SelectParts s =
            jet::translate(QStringLiteral("SELECT * FROM ") + QLatin1String(c.from)).select;
        // Comparing sizes first keeps the indexed reads below within both lists.
        ASSERT_EQ(s.joinEqualities.size(), c.equalities.size());
        for (qsizetype i = 0; i < c.equalities.size(); ++i) {
            const jet::JoinEquality& got = s.joinEqualities.at(i);
            const Equality& want = c.equalities.at(i);
            EXPECT_EQ(got.left.table.toStdString(), want.leftTable);
            EXPECT_EQ(got.left.name.toStdString(), want.leftColumn);
            EXPECT_EQ(got.right.table.toStdString(), want.rightTable);
            EXPECT_EQ(got.right.name.toStdString(), want.rightColumn);
        }
    }
    // With Currency on one side the other is converted: no longer a column
    // an index finds.
    jet::TranslateOptions options;
    // T.a is Currency and U.a is Long. The comparison wraps one side in a conversion, so it is no
    // longer a bare column pair.
    options.tableColumns = [](const QString& table, const QString&) -> QList<jet::ColumnInfo> {
        if (table == QLatin1String("T"))
            return {{QStringLiteral("a"), jet::ValueType::Currency}};
        return {{QStringLiteral("a"), jet::ValueType::Long}};
    };
    EXPECT_TRUE(jet::translate(QStringLiteral("SELECT * FROM T INNER JOIN U ON T.a = U.a"), options)
                    .select.joinEqualities.isEmpty());
}

// A SELECT is keysetable when each output row maps to rows of its base tables. WHERE subqueries,
// comma joins and DISTINCTROW keep that. DISTINCT, TOP, GROUP BY, aggregates, UNION, a derived
// table, or no FROM at all turn it off.
TEST(JetTranslate, OnlyPlainSelectsAreKeysetable)
{
    struct
    {
        const char* jet;
        bool keysetable;
    } cases[] = {
        {"SELECT * FROM T WHERE [A] IN (SELECT [A] FROM U GROUP BY [A])", true},
        {"SELECT * FROM T, U WHERE T.a = U.a", true},
        {"SELECT DISTINCT [A] FROM T", false},
        {"SELECT DISTINCTROW [A] FROM T", true},
        {"SELECT TOP 1 [A] FROM T", false},
        {"SELECT [A] FROM T GROUP BY [A]", false},
        {"SELECT Max([A]) FROM T", false},
        {"SELECT [A] FROM T UNION SELECT [A] FROM U", false},
        {"SELECT * FROM (SELECT [A] FROM T) AS Q", false},
        {"SELECT 1", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(jet::translate(QString::fromLatin1(c.jet)).select.keysetable, c.keysetable) << c.jet;
}

// Declared parameters are numbered by their place in the PARAMETERS list. Every reference,
// bracketed or bare, reuses the same ?n. A qualified [T].[Name] stays a column, while an
// unqualified [Name] is taken as the parameter.
TEST(JetTranslate, ParametersAreNumberedInDeclarationOrder)
{
    const jet::Translation t =
        jet::translate(QStringLiteral("PARAMETERS [Which] Long, [Name] Text (50); SELECT * FROM T WHERE [ID] "
                                      "= [Which] OR [Parent] = Which OR "
                                      "[T].[Name] = [Name]"));
    EXPECT_EQ(t.parameterCount, 2);
    // Each value is taken as its declared type (5: Long, 10: Text).
    EXPECT_EQ(t.sql, QStringLiteral(R"(SELECT * FROM "T" WHERE "ID" = jet_param(?1, 5) OR "Parent" = )"
                                    R"(jet_param(?1, 5) OR "T"."Name" = jet_param(?2, 10))"));

    // Without a PARAMETERS clause, each '?' counts as its own parameter: two marks give a count of
    // 2.
    const jet::Translation q = jet::translate(QStringLiteral("SELECT * FROM T WHERE [A] = ? AND [B] = ?"));
    EXPECT_EQ(q.parameterCount, 2);
}

// translateExpression translates a lone condition, as used by find and filter strings. It applies
// the same name quoting, yes/no/False to -1/0 mapping and operator spacing as full statements.
// Quoted text, non-ASCII letters and doubled quotes included, is kept as is.
TEST(JetTranslate, ExpressionsForFindAndFilters)
{
    EXPECT_EQ(jet::translateExpression(QStringLiteral("[TypeID] =12")), QStringLiteral(R"("TypeID" = 12)"));
    EXPECT_EQ(jet::translateExpression(QStringLiteral("Country = 'Côte d''Ivoire'")),
              QStringLiteral(R"("Country" = 'Côte d''Ivoire')"));
    EXPECT_EQ(jet::translateExpression(QStringLiteral("Imported = yes AND [Want] <> False")),
              QStringLiteral(R"("Imported" = -1 AND "Want" <> 0)"));
    EXPECT_EQ(jet::translateExpression(QStringLiteral("[FRNum] = '1500'")),
              QStringLiteral(R"("FRNum" = '1500')"));
}

TEST(JetTranslate, QuotingHelpers)
{
    // quoteText wraps the text in single quotes and doubles any inside. An empty or null string
    // gives ''.
    EXPECT_EQ(jet::quoteText(QStringLiteral("It's")), QStringLiteral("'It''s'"));
    EXPECT_EQ(jet::quoteText(QString()), QStringLiteral("''"));
    EXPECT_EQ(jet::quoteName(QStringLiteral("My Collection")), QStringLiteral("[My Collection]"));
    // quoteName brackets a name and doubles any ']' in it, which the tokenizer reads back as one.
    EXPECT_EQ(jet::quoteName(QStringLiteral("a]b")), QStringLiteral("[a]]b]"));
    // sqliteName double-quotes the name and doubles any '"' in it.
    EXPECT_EQ(jet::sqliteName(QStringLiteral("say \"x\"")), QStringLiteral(R"("say ""x""")"));
    // What the helpers produce reads back as the same text and name.
    const QString value = QStringLiteral("O'Neil's \"best\" *#[x]");
    const jet::Translation t =
        jet::translate(QStringLiteral("SELECT %1 FROM %2")
                           .arg(jet::quoteText(value), jet::quoteName(QStringLiteral("a]b"))));
    // A lone text literal in the select list becomes Expr1000 with JETTEXT collation. The name a]b
    // comes out unbracketed inside SQLite double quotes.
    EXPECT_EQ(t.sql,
              QStringLiteral(R"(SELECT 'O''Neil''s "best" *#[x]' COLLATE JETTEXT AS "Expr1000" FROM "a]b")"));
}

struct ErrorCase
{
    // The Jet text, which must be refused.
    const char* jet;
    // The error code translate must throw for that text.
    int code;
};

class JetRefusedTest : public ::testing::TestWithParam<ErrorCase>
{
};

// Each case must throw SqlError with the expected code and a non-empty message. An accepted input
// is reported along with the SQL it produced.
TEST_P(JetRefusedTest, Refused)
{
    const ErrorCase& c = GetParam();
    try {
        const jet::Translation t = jet::translate(QString::fromLatin1(c.jet));
        ADD_FAILURE() << "accepted: " << c.jet << " -> " << t.sql.toStdString();
    } catch (const jet::SqlError& e) {
        EXPECT_EQ(e.code(), c.code) << c.jet << ": " << e.message().toStdString();
        // Besides the code, every refusal must carry text for the user.
        EXPECT_FALSE(e.message().isEmpty());
    }
}

// Pairs refused inputs with their codes. A second statement or empty statement after ';' gives
// 3142. An unknown function gives 3085, a misspelled verb 3129, and a trailing select-list comma
// 3141. A join without ON gives 3135, a subquery with two columns 3306, and a UNION with unequal
// columns 3307. An ORDER BY outside DISTINCT gives 3093, an ungrouped column 3122, and an
// unterminated IN path or alias 3075. Unsupported types, sizes over 255, ALTER COLUMN, TRANSFORM,
// a bare JOIN, a joined DELETE, mixing PARAMETERS with '?', nested SELECT INTO and empty input
// give 3000.
INSTANTIATE_TEST_SUITE_P(
    Statements, JetRefusedTest,
    ::testing::Values(
        ErrorCase{"SELECT * FROM T; DELETE * FROM T", 3142}, ErrorCase{"SELECT * FROM T;;", 3142},
        ErrorCase{"SELECT * FROM T WHERE", 3000}, ErrorCase{"SELECT FROM T", 3000},
        ErrorCase{"SELECT Foo([A]) FROM T", 3085}, ErrorCase{"SELECT * FROM T WHERE [A] = 'open", 3075},
        ErrorCase{"SELECT * FROM T WHERE [D] = #13/45/2024#", 3075},
        ErrorCase{"CREATE TABLE T (A GUID)", 3000}, ErrorCase{"CREATE TABLE T (A TEXT(300))", 3000},
        ErrorCase{"ALTER TABLE T ADD COLUMN ID COUNTER", 3000},
        ErrorCase{"ALTER TABLE T ALTER COLUMN A TEXT(10)", 3000},
        ErrorCase{"TRANSFORM Count(*) SELECT [A] FROM T GROUP BY [A]", 3000}, ErrorCase{"", 3000},
        ErrorCase{"TRANSFORM [B] SELECT [A] FROM T GROUP BY [A] PIVOT [C]", 3000},
        ErrorCase{"SELECT * FROM T WHERE [A] XOR", 3000}, ErrorCase{"SELECT Left([A]) FROM T", 3000},
        ErrorCase{"SELECT * FROM T JOIN U ON T.a = U.a", 3000},
        ErrorCase{"DELETE * FROM T INNER JOIN U ON T.a = U.a", 3000}, ErrorCase{"UPDATE T SET U.a = 1", 3000},
        ErrorCase{"PARAMETERS x Long; SELECT * FROM T WHERE a = ?", 3000},
        ErrorCase{"SELECT * INTO X FROM T WHERE [A] IN (SELECT * INTO Y FROM U)", 3000},
        ErrorCase{"SELEC * FROM T", 3129}, ErrorCase{"INSERT T (a) VALUES (1)", 3000},
        ErrorCase{"SELECT [A], FROM T", 3141}, ErrorCase{"SELECT * FROM T INNER JOIN U WHERE T.a = 1", 3135},
        ErrorCase{"SELECT * FROM T WHERE a IN (SELECT a, b FROM U)", 3306},
        ErrorCase{"SELECT a, (SELECT a, b FROM U) FROM T", 3306},
        ErrorCase{"SELECT a FROM T UNION SELECT a, b FROM U", 3307},
        ErrorCase{"SELECT DISTINCT a FROM T ORDER BY b", 3093}, ErrorCase{"SELECT a, Count(*) FROM T", 3122},
        ErrorCase{"SELECT a, b FROM T GROUP BY a", 3122},
        ErrorCase{"SELECT a, Sum(b) FROM T GROUP BY a HAVING c > 1", 3122},
        ErrorCase{"SELECT * FROM T IN 'other.mdb", 3075}, ErrorCase{"SELECT 'a' AS \"open", 3075}));

} // namespace
