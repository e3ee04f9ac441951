// SQL as a collector writes it in a saved query: what Jet refuses is
// refused with Jet's number and words, the aggregate and text functions and
// the logical and quantified operators a criterion may use, TRANSFORM, and
// action queries that keep the field rules of the record sets.
#include "jet_stock_fixture.h"
#include "test_dao_support.h"

using daotest::DaoCode;
using daotest::Text;

namespace {

// Adds a Codes table of two TEXT columns to the JetStock fixture, so joins and subqueries can set
// text codes against Stock's number, date and text columns. gtest builds a new fixture for each
// test, so every test starts from the same rows.
class JetUserSql : public daotest::JetStock
{
protected:
    // JetStock::SetUp must run first, because db has to exist before Codes can be created in it.
    void SetUp() override
    {
        JetStock::SetUp();
        Exec(QStringLiteral("CREATE TABLE Codes (Code TEXT(10), Label TEXT(20))"));
        // Three rows, so a subquery selecting every Code yields more than one record (the 3354
        // case), and a later check expects Count(*) of Codes to stay 3.
        for (const char* r : {"('01', 'one')", "('2', 'two')", "('x', 'ex')"})
            Exec(QStringLiteral("INSERT INTO Codes VALUES %1").arg(QLatin1String(r)));
    }
};

// Jet's 3122 text. %1 is filled in by NotAggregated with the expression exactly as it appears in
// the statement.
const char kNotAggregated[] =
    "You tried to execute a query that does not include the specified expression '%1' as part of an "
    "aggregate function.";

// For example, "Qty > 1" gives "...the specified expression 'Qty > 1' as part of...". It returns a
// std::string so the caller can keep the text alive while entries hold its c_str().
std::string NotAggregated(const char* expression)
{
    return QString::fromLatin1(kNotAggregated).arg(QLatin1String(expression)).toStdString();
}

// Each kind of refusal has an accepted statement of the same kind in the second list. Examples are
// a subquery that yields one row, columns that are all grouped, a DISTINCT ordered by its own
// column, and a text that reads as a number ('5' equals Qty 5). This shows that Jet refuses the
// misuse and not the construct. Expected answers join rows with '|' and columns with ',', write
// Null as <null>, and are empty when there are no rows.
TEST_F(JetUserSql, WhatJetRefusesIsRefusedNotAnsweredSilently)
{
    // Kept in locals so that the pointers the entries take from c_str() stay valid for the whole
    // CheckRefusals call.
    const std::string name = NotAggregated("Name");
    const std::string qty = NotAggregated("Qty > 1");
    // Each entry gives the SQL, a flag that is true for the statements that return rows and false
    // for UPDATE and DELETE, Jet's number, and Jet's exact message. A one-value subquery fails
    // with 3354 as soon as it yields two rows. A number compared with text that is not a number
    // fails with 3464, including inside IN and BETWEEN.
    CheckRefusals({
        // A subquery that stands for one value gives at most one row.
        {"SELECT Name FROM Stock WHERE Qty = (SELECT Qty FROM Stock WHERE Flag = True)", true, 3354,
         "At most one record can be returned by this subquery."},
        {"SELECT Name, (SELECT Code FROM Codes) FROM Stock", true, 3354,
         "At most one record can be returned by this subquery."},
        {"UPDATE Stock SET Qty = (SELECT Qty FROM Stock WHERE Name LIKE 'C*') WHERE Name = 'Oman'", false,
         3354, "At most one record can be returned by this subquery."},
        // Two rows are one too many.
        {"SELECT Name FROM Stock WHERE Qty = (SELECT Qty FROM Stock WHERE Qty = 2)", true, 3354,
         "At most one record can be returned by this subquery."},
        // A column neither grouped nor aggregated.
        {"SELECT Name, Count(*) FROM Stock", true, 3122, name.c_str()},
        {"SELECT Flag, Name, Count(*) FROM Stock GROUP BY Flag", true, 3122, name.c_str()},
        {"SELECT Flag, Count(*) FROM Stock GROUP BY Flag ORDER BY Name", true, 3122, name.c_str()},
        {"SELECT Flag, Count(*) FROM Stock GROUP BY Flag HAVING Qty > 1", true, 3122, qty.c_str()},
        // A join of a text with a number.
        {"SELECT Name FROM Stock INNER JOIN Codes ON Stock.Qty = Codes.Code", true, 3615,
         "Type mismatch in expression."},
        {"SELECT Name FROM Codes LEFT JOIN Stock ON Codes.Code = Stock.Qty", true, 3615,
         "Type mismatch in expression."},
        {"SELECT DISTINCT Name FROM Stock ORDER BY Qty", true, 3093,
         "ORDER BY clause (Qty) conflicts with DISTINCT."},
        // A number compared with a text that is no number.
        {"SELECT Name FROM Stock WHERE Qty = 'abc'", true, 3464,
         "Data type mismatch in criteria expression."},
        {"SELECT Name FROM Stock WHERE Price > 'x'", true, 3464,
         "Data type mismatch in criteria expression."},
        {"SELECT Name FROM Stock WHERE Bought = 'hello'", true, 3464,
         "Data type mismatch in criteria expression."},
        {"SELECT Name FROM Stock WHERE Qty IN (1, 'abc')", true, 3464,
         "Data type mismatch in criteria expression."},
        {"DELETE FROM Stock WHERE Qty BETWEEN 'a' AND 'b'", false, 3464,
         "Data type mismatch in criteria expression."},
    });
    // What Jet accepts of the same kinds.
    Check({
        {"SELECT Name FROM Stock WHERE Qty = (SELECT Qty FROM Stock WHERE Name = 'Zambia')", "Zambia"},
        {"SELECT (SELECT Qty FROM Stock WHERE Name = 'Peru'), (SELECT Max(Qty) FROM Stock)", "<null>,5"},
        {"SELECT Name, (SELECT Label FROM Codes WHERE Codes.Code = Stock.Name) FROM Stock WHERE Qty = 5",
         "Zambia,<null>"},
        {"SELECT Flag, Count(*), Max(Name) FROM Stock GROUP BY Flag ORDER BY Flag",
         "True,4,Österreich|False,4,Zambia"},
        {"SELECT Stock.Flag, Count(*) FROM Stock GROUP BY Flag HAVING Count(*) > 3 ORDER BY Count(*), Flag",
         "True,4|False,4"},
        {"SELECT Year(Bought), Count(*) FROM Stock WHERE Bought IS NOT NULL GROUP BY Year(Bought) ORDER BY "
         "Year(Bought) DESC",
         "2024,2|2023,2|1999,1|1899,1"},
        {"SELECT DISTINCT Name FROM Stock WHERE Qty = 1 ORDER BY Stock.Name DESC", "Éire|Croatia"},
        {"SELECT DISTINCT Qty AS Amount FROM Stock WHERE Qty < 3 ORDER BY Amount", "1|2"},
        {"SELECT Name FROM Stock WHERE Qty = '5'", "Zambia"},
        {"SELECT Name FROM Stock WHERE Bought = '7/4/1999'", "Österreich"},
        {"SELECT Name, Label FROM Stock INNER JOIN Codes ON Stock.Name = Codes.Label", ""},
    });
}

// A misspelt verb gives 3129, which lists the verbs Jet expects. An unclosed quote gives 3075,
// which quotes the criterion as written, including the open quote. A dangling comma gives 3141, a
// JOIN without ON gives 3135, a subquery with two fields gives 3306, and unequal UNION column
// counts give 3307.
TEST_F(JetUserSql, MisspeltOrBrokenSqlGetsJetsNumberAndWords)
{
    // The same message whether the trailing comma is followed directly by FROM or by further
    // clauses.
    const char* kPunctuation = "The SELECT statement includes a reserved word or an argument name that is "
                               "misspelled or missing, or the punctuation is incorrect.";
    // Raised both for IN and for a one-value comparison whenever the subquery's SELECT names two
    // fields.
    const char* kSubqueryFields =
        "You have written a subquery that can return more than one field without using the EXISTS reserved "
        "word in the main query's FROM clause. Revise the SELECT statement of the subquery to request only "
        "one field.";
    // For DISTINCT inside an aggregate, the 3075 message quotes the whole select item or HAVING
    // condition around it, for example '1 + Sum(DISTINCT (Qty)) * 2', and not just the call
    // itself. The closing Check counts distinct values the way Jet accepts: Count(*) over a
    // DISTINCT subquery gives 2, one for each Flag value.
    CheckRefusals({
        {"SELEC Name FROM Stock", true, 3129,
         "Invalid SQL statement; expected 'DELETE', 'INSERT', 'PROCEDURE', 'SELECT', or 'UPDATE'."},
        {"UPDAT Stock SET Qty = 1", false, 3129,
         "Invalid SQL statement; expected 'DELETE', 'INSERT', 'PROCEDURE', 'SELECT', or 'UPDATE'."},
        {"SELECT Name FROM Stock WHERE Name = 'Oman", true, 3075,
         "Syntax error in string in query expression 'Name = 'Oman'."},
        {"SELECT Name FROM Stock WHERE Qty > 1 AND Name <> \"Oman", true, 3075,
         "Syntax error in string in query expression 'Qty > 1 AND Name <> \"Oman'."},
        {"SELECT Name, FROM Stock", true, 3141, kPunctuation},
        {"SELECT Name, Qty, FROM Stock WHERE Qty > 1", true, 3141, kPunctuation},
        {"SELECT Name FROM Stock INNER JOIN Codes WHERE Qty = 1", true, 3135,
         "Syntax error in JOIN operation."},
        {"UPDATE Stock INNER JOIN Codes SET Qty = 1", false, 3135, "Syntax error in JOIN operation."},
        {"SELECT Name FROM Stock WHERE Qty IN (SELECT Qty, Name FROM Stock)", true, 3306, kSubqueryFields},
        {"SELECT Name FROM Stock WHERE Qty = (SELECT Qty, Price FROM Stock WHERE Name = 'Oman')", true, 3306,
         kSubqueryFields},
        {"SELECT Name FROM Stock UNION SELECT Name, Qty FROM Stock", true, 3307,
         "The number of columns in the two selected tables or queries of a union query do not match."},
        {"SELECT Name, Qty FROM Stock UNION ALL SELECT Code FROM Codes", true, 3307,
         "The number of columns in the two selected tables or queries of a union query do not match."},
        // Jet's aggregates take no DISTINCT: the whole expression is named.
        {"SELECT Count(DISTINCT Name) FROM Stock", true, 3075,
         "Syntax error (missing operator) in query expression 'Count(DISTINCT Name)'."},
        {"SELECT Flag, Count(DISTINCT Name) AS N FROM Stock GROUP BY Flag", true, 3075,
         "Syntax error (missing operator) in query expression 'Count(DISTINCT Name)'."},
        {"SELECT Flag, 1 + Sum(DISTINCT (Qty)) * 2 FROM Stock GROUP BY Flag", true, 3075,
         "Syntax error (missing operator) in query expression '1 + Sum(DISTINCT (Qty)) * 2'."},
        {"SELECT Flag FROM Stock GROUP BY Flag HAVING Max(DISTINCT Qty) > 1", true, 3075,
         "Syntax error (missing operator) in query expression 'Max(DISTINCT Qty) > 1'."},
    });
    // The count of distinct values as Jet writes it.
    Check({{"SELECT Count(*) FROM (SELECT DISTINCT Flag FROM Stock)", "2"}});
}

TEST_F(JetUserSql, AggregatesOfSpreadAndOfTheFirstAndLastRow)
{
    // For Prices 12 and 7.5 the mean is 9.75 and each deviation is 2.25, so the squares sum to
    // 10.125: Var 10.125/1 and StDevP √(10.125/2) = 2.25. First and Last take rows in table order
    // even when the value is Null (Last(Qty) is <null>). Currency comes out with four decimals and
    // dates as date-time text.
    Check({
        // 5 and 2: mean 3.5, squares 4.5.
        {"SELECT Var(Qty), VarP(Qty), StDevP(Qty), Round(StDev(Qty), 4) FROM Stock WHERE Name IN ('Zambia', "
         "'Costa Rica')",
         "4.5,2.25,1.5,2.1213"},
        // One value has no sample spread; Nulls are left out.
        {"SELECT StDev(Qty), Var(Qty), StDevP(Qty), VarP(Qty) FROM Stock WHERE Name IN ('Zambia', 'Oman')",
         "<null>,<null>,0,0"},
        {"SELECT StDev(Qty), VarP(Qty) FROM Stock WHERE Name = 'Peru'", "<null>,<null>"},
        // Amounts in units: 12 and 7.5.
        {"SELECT Var(Price), StDevP(Price) FROM Stock WHERE Name IN ('Zambia', 'Éire')", "10.125,2.25"},
        {"SELECT Flag, VarP(Qty) FROM Stock WHERE Qty IS NOT NULL GROUP BY Flag ORDER BY Flag",
         "True,0.5|False,2.88888888888889"},
        // The first and last row in the table's order, Null included,
        // each value of its own type.
        {"SELECT First(Name), Last(Name), First(Price), Last(Bought) FROM Stock",
         "Costa Rica,Oman,1.5000,1899-12-31 00:00:00"},
        {"SELECT First(Qty), Last(Qty), Last(Price) FROM Stock", "2,<null>,-2.5000"},
        {"SELECT First(Name), Last(Name) FROM Stock WHERE Qty > 2", "Côte d'Ivoire,Eire"},
    });
}

// StrConv mode 1 gives upper case, 2 lower case and 3 proper case. Proper case lowers everything
// after each word's first letter, so "d'Ivoire" becomes "D'ivoire". Mode 5 is refused with error
// 3000.
TEST_F(JetUserSql, StrConvReplaceAndPartition)
{
    // Replace compares binary unless its last argument is 1. Its result starts at the start
    // position: Replace('abcabc','b','',3) works on "cabc" and gives "cac". With start 2 and count
    // 2, 'aaaa' gives "bba". A start past the end gives an empty text, and start 0 gives error
    // 3000. Partition pads each side to the digits of stop plus one: stop 99 gives width 3, so 7
    // gives "  5:  9". Values past either end give "100:   " or "   : -1", and the top range is
    // cut at stop ("1000: 1010"). Stop below start gives 3000.
    Check({
        {"SELECT StrConv('hello wORLD', 1), StrConv('hello wORLD', 2), StrConv('hello wORLD', 3)",
         "HELLO WORLD,hello world,Hello World"},
        {"SELECT StrConv(Name, 3), StrConv(Null, 1) FROM Stock WHERE Name = 'Côte d''Ivoire'",
         "Côte D'ivoire,<null>"},
        {"SELECT StrConv('x', 5)", "error 3000"},
        // Binary unless told to compare as text; the result starts at start.
        {"SELECT Replace('aXbxc', 'x', '-'), Replace('aXbxc', 'x', '-', 1, -1, 1)", "aXb-c,a-b-c"},
        {"SELECT Replace('abcabc', 'b', '', 3), Replace('aaaa', 'a', 'b', 2, 2), Replace('abc', 'b', 'x', 5) "
         "& '|'",
         "cac,bba,|"},
        {"SELECT Replace(Name, 'A', 'o', 1, 1, 1) FROM Stock WHERE Name = 'Zambia'", "Zombia"},
        {"SELECT Replace('abc', 'b', 'x', 0)", "error 3000"},
        // Each side as wide as stop and one more character.
        {"SELECT Partition(7, 0, 99, 5) & '|', Partition(100, 0, 99, 5) & '|', Partition(-1, 0, 99, 5) & '|'",
         "  5:  9|,100:   |,   : -1|"},
        {"SELECT Partition(1005, 100, 1010, 20), Partition(25, 20, 199, 10), Partition(100, 0, 1000, 1)",
         " 1000: 1010,  20:  29,  100:  100"},
        {"SELECT Partition(Null, 0, 9, 1), Partition(6.5, 0, 9, 2)", "<null>, 6: 7"},
        {"SELECT Partition(5, 10, 5, 1)", "error 3000"},
        {"SELECT Partition(Qty, 0, 9, 2), Count(*) FROM Stock WHERE Qty IS NOT NULL GROUP BY Partition(Qty, "
         "0, "
         "9, 2) ORDER BY 1",
         " 0: 1,2| 2: 3,3| 4: 5,2"},
    });
}

// Null Xor True is Null. Imp is True whenever the left side is False or the right side is True,
// even with a Null on the other side. For the precedence: (1=1 Or 1=2) Xor 1=1 = True Xor True =
// False; (False Xor True) Eqv False = False; True Imp (False Eqv False) = True.
TEST_F(JetUserSql, XorEqvImpAndQuantifiedComparisons)
{
    // ALL over an empty subquery holds for all 8 rows, while ANY over it holds for none. A Null
    // among the compared values leaves >= ALL undecided for every row, so the count is 0; leaving
    // the Null out gives the maximum, Zambia. Name = ANY of UCase(Name) matches 'Zambia', because
    // texts compare without regard to case.
    Check({
        {"SELECT True Xor False, True Xor True, True Eqv True, False Eqv True, Null Xor True",
         "True,False,True,False,<null>"},
        {"SELECT False Imp False, True Imp False, Null Imp True, True Imp Null, False Imp Null",
         "True,False,True,<null>,True"},
        // Or binds tighter than Xor, Xor than Eqv, Eqv than Imp.
        {"SELECT 1 = 1 Or 1 = 2 Xor 1 = 1, 1 = 2 Xor 1 = 1 Eqv 1 = 2, 1 = 1 Imp 1 = 2 Eqv 1 = 2",
         "False,False,True"},
        {"SELECT Name FROM Stock WHERE Flag Xor Qty > 2 ORDER BY Name",
         "Costa Rica|Eire|Éire|Österreich|Zambia"},
        {"SELECT Name FROM Stock WHERE Flag Eqv Qty > 2 ORDER BY Name", "Côte d'Ivoire|Croatia"},
        {"SELECT Name FROM Stock WHERE Qty > ALL (SELECT Qty FROM Stock WHERE Flag = True) ORDER BY Name",
         "Eire|Zambia"},
        {"SELECT Name FROM Stock WHERE Qty = ANY (SELECT Qty FROM Stock WHERE Name LIKE 'C*') ORDER BY Name",
         "Costa Rica|Côte d'Ivoire|Croatia|Éire|Österreich"},
        {"SELECT Name FROM Stock WHERE Qty < SOME (SELECT Qty FROM Stock WHERE Qty > 3) ORDER BY Name",
         "Costa Rica|Côte d'Ivoire|Croatia|Eire|Éire|Österreich"},
        // Over no rows ALL holds and ANY does not; a Null leaves ALL open.
        {"SELECT Count(*) FROM Stock WHERE Qty > ALL (SELECT Qty FROM Stock WHERE Name = 'Peru')", "8"},
        {"SELECT Count(*) FROM Stock WHERE Qty > ANY (SELECT Qty FROM Stock WHERE Name = 'Peru')", "0"},
        {"SELECT Count(*) FROM Stock WHERE Qty >= ALL (SELECT Qty FROM Stock)", "0"},
        {"SELECT Name FROM Stock WHERE Qty >= ALL (SELECT Qty FROM Stock WHERE Qty IS NOT NULL)", "Zambia"},
        {"SELECT Name FROM Stock WHERE Name = ANY (SELECT Label FROM Codes WHERE Code = 'x') OR Name = ANY "
         "(SELECT UCase(Name) FROM Stock WHERE Qty = 5)",
         "Zambia"},
    });
}

// An aggregate compared with ALL / ANY / SOME over the rows of another
// query, in HAVING and in the SELECT list.
TEST_F(JetUserSql, AnAggregateComparedWithAllOrAnyOfASubquery)
{
    // Count(*) >= ALL of the group counts keeps every tied group, here Qty 1 and 2. Count(*) =
    // SOME compares group sizes with Qty values, and the Null Qty group qualifies on its count
    // alone. In the select list, a quantified comparison yields True or False for each group.
    Check({
        // The most frequent value.
        {"SELECT Qty FROM Stock WHERE Qty IS NOT NULL GROUP BY Qty HAVING Count(*) >= ALL (SELECT Count(*) "
         "FROM Stock WHERE Qty IS NOT NULL GROUP BY Qty) ORDER BY Qty",
         "1|2"},
        // A Null sum, or a Null among the prices with none below, leaves it open.
        {"SELECT Qty, Sum(Price) FROM Stock GROUP BY Qty HAVING Sum(Price) > ANY (SELECT Price FROM Stock "
         "WHERE Flag = True) ORDER BY Qty",
         "1,7.7500|2,101.5000|4,3.0000|5,12.0000"},
        {"SELECT Qty FROM Stock GROUP BY Qty HAVING Count(*) = SOME (SELECT Qty FROM Stock WHERE Flag = "
         "False) "
         "ORDER BY Qty",
         "<null>|3|4|5"},
        {"SELECT Qty FROM Stock WHERE Qty IS NOT NULL GROUP BY Qty HAVING Count(*) <> ALL (SELECT Qty FROM "
         "Stock WHERE Qty <> 2) ORDER BY Qty",
         "1|2"},
        {"SELECT Qty FROM Stock WHERE Qty IS NOT NULL GROUP BY Qty HAVING Count(*) < ALL (SELECT Qty FROM "
         "Stock WHERE Qty > 1) ORDER BY Qty",
         "3|4|5"},
        // Texts compare without regard to case.
        {"SELECT Flag FROM Stock GROUP BY Flag HAVING Max(UCase(Name)) >= ALL (SELECT Name FROM Stock)",
         "False"},
        // Over no rows ALL holds and ANY does not.
        {"SELECT Flag FROM Stock GROUP BY Flag HAVING Count(*) > ALL (SELECT Qty FROM Stock WHERE Name = "
         "'Peru') ORDER BY Flag",
         "True|False"},
        {"SELECT Flag FROM Stock GROUP BY Flag HAVING Count(*) > ANY (SELECT Qty FROM Stock WHERE Name = "
         "'Peru') ORDER BY Flag",
         ""},
        {"SELECT Qty, Count(*) >= ALL (SELECT Count(*) FROM Stock WHERE Qty IS NOT NULL GROUP BY Qty) FROM "
         "Stock WHERE Qty < 4 GROUP BY Qty ORDER BY Qty",
         "1,True|2,True|3,False"},
    });
}

// Row headings come from GROUP BY, with one column for each distinct pivot value, sorted with Null
// first. An IN list fixes which columns appear and in what order. An empty cell is Null. A name
// given to the TRANSFORM value with AS does not change the result.
TEST_F(JetUserSql, TransformGivesAColumnForEachPivotValue)
{
    // A column for each Qty, Null's first; an empty cell is Null.
    const QString counted =
        QStringLiteral("TRANSFORM Count(*) SELECT Flag FROM Stock GROUP BY Flag PIVOT Qty");
    // The first case is the counted query itself, so its values are checked here and its headings
    // below.
    Check({
        {"TRANSFORM Count(*) SELECT Flag FROM Stock GROUP BY Flag PIVOT Qty",
         "True,<null>,1,2,1,<null>,<null>|False,1,1,<null>,<null>,1,1"},
        {"TRANSFORM Sum(Price) SELECT Flag FROM Stock GROUP BY Flag PIVOT Qty IN (1, 2)",
         "True,7.5000,101.5000|False,0.2500,<null>"},
        {"TRANSFORM Max(Qty) SELECT Left(Name, 1) AS Initial FROM Stock WHERE Name < 'E' GROUP BY Left(Name, "
         "1) "
         "PIVOT Flag",
         "C,3,1"},
        // A named value (as Access writes every crosstab) gives the same.
        {"TRANSFORM Sum(Qty) SELECT Flag FROM Stock GROUP BY Flag PIVOT Format(Bought, 'mmm') IN ('Jan', "
         "'Feb', 'Dec')",
         "True,<null>,<null>,3|False,1,5,<null>"},
        {"TRANSFORM Sum(Qty) AS S SELECT Flag FROM Stock GROUP BY Flag PIVOT Format(Bought, 'mmm') IN "
         "('Jan', "
         "'Feb', 'Dec')",
         "True,<null>,<null>,3|False,1,5,<null>"},
        {"TRANSFORM Count(*) AS [Count Of Notes] SELECT Flag FROM Stock WHERE Qty > 2 GROUP BY Flag PIVOT "
         "Qty",
         "True,1,<null>,<null>|False,<null>,1,1"},
        {"TRANSFORM Sum(Price) AS SumOfPrice SELECT Left(Name, 1) AS Initial FROM Stock WHERE Name < 'D' "
         "GROUP "
         "BY Left(Name, 1) PIVOT Flag",
         "C,1.5000,0.2500"},
        // The headings come from the rows the WHERE keeps only.
        {"TRANSFORM Count(*) SELECT Flag FROM Stock WHERE Qty > 2 GROUP BY Flag PIVOT Qty",
         "True,1,<null>,<null>|False,<null>,1,1"},
    });
    // Opened as a snapshot only to read the column headings through GetFieldInfo.
    CDaoRecordset rs(&db);
    rs.Open(dbOpenSnapshot, counted);
    QStringList names;
    for (short i = 0; i < rs.GetFieldCount(); ++i) {
        CDaoFieldInfo info;
        rs.GetFieldInfo(i, info);
        names << info.m_strName;
    }
    // The heading of the Null pivot column is "<>", and the numeric values become their digits.
    EXPECT_EQ(names.join(u','), QStringLiteral("Flag,<>,1,2,3,4,5"));
}

// The crosstab's columns are Flag and one for each Name value, so there is no column called Name
// to bind, and the open fails with 3265. The same set opens a plain SELECT with code 0, so the
// refusal comes from the crosstab and not from the binding.
TEST_F(JetUserSql, ATransformCannotStandForTheRowsOfABoundSet)
{
    // A set that binds the fields of rows (as the notes list binds a
    // note's) finds no such field in a crosstab.
    class NameSet : public CDaoRecordset
    {
    public:
        using CDaoRecordset::CDaoRecordset;
        QString m_name;
        // Binds the one output column Name to m_name. m_nFields below has to match this single DFX
        // call.
        void DoFieldExchange(CDaoFieldExchange* pFX) override
        {
            pFX->SetFieldType(CDaoFieldExchange::outputColumn);
            DFX_Text(pFX, QStringLiteral("Name"), m_name);
        }
    };
    NameSet set(&db);
    set.m_nFields = 1;
    // DaoCode runs the lambda and returns the DAO error number it raised, or 0 when it raised
    // none.
    EXPECT_EQ(DaoCode([&] {
                  set.Open(
                      dbOpenDynaset,
                      QStringLiteral("TRANSFORM Count(*) SELECT Flag FROM Stock GROUP BY Flag PIVOT Name"));
              }),
              3265);
    EXPECT_EQ(DaoCode([&] { set.Open(dbOpenDynaset, QStringLiteral("SELECT Name FROM Stock")); }), 0);
}

// Overflow and wrong type give 3421, and text longer than its column gives 3163. This holds for
// literals, for values computed from each row, for INSERT…SELECT, and for the narrower
// whole-number types. A refused statement leaves every table unchanged. Values that fit are
// converted into the column: Qty '7' becomes 7, 2.5 becomes 2, and Éire's Price becomes 8.
TEST_F(JetUserSql, ActionSqlKeepsTheFieldRulesOfTheRecordSets)
{
    // Any existing name of two or more characters with fortyNine appended passes Name's 50
    // characters.
    const QString sixty(60, u'x');
    const QString fortyNine(49, u'y');
    // A name of exactly the 50 characters of its column, with accents (54
    // bytes), one a letter longer, and a shorter Cyrillic one (65 bytes).
    const QString fifty = QStringLiteral("Numismatique de la Côte-d''Émeraude, Genève, Zürich");
    const QString fiftyOne = QStringLiteral("Numismatique de la Côte-d''Émeraude, Genève, Zürich!");
    const QString cyrillic = QStringLiteral("Коллекционер Пётр Ильич Чайковский");
    // Whole numbers narrower than Long: 300 fits an Integer, not a Byte;
    // 70000 a Long, not an Integer.
    Exec(QStringLiteral("CREATE TABLE Small (Amount SHORT, Level BYTE, Big LONG)"));
    Exec(QStringLiteral("INSERT INTO Small VALUES (300, 1, 70000)"));
    const struct
    {
        QString sql;
        int code;
    } cases[] = {
        {"INSERT INTO Stock (Name, Qty) VALUES ('Peru', 3000000000)", 3421},
        {"UPDATE Stock SET Qty = 3000000000 WHERE Name = 'Oman'", 3421},
        {"UPDATE Stock SET Qty = -2147483649 WHERE Name = 'Oman'", 3421},
        {"UPDATE Stock SET Qty = 'abc' WHERE Name = 'Oman'", 3421},
        {"INSERT INTO Stock (Name, Price) VALUES ('Peru', 'abc')", 3421},
        {"INSERT INTO Stock (Name) VALUES ('" + sixty + "')", 3163},
        // Values known only when the row is written.
        {"UPDATE Stock SET Qty = Qty * 1000000000 WHERE Name = 'Zambia'", 3421},
        {"UPDATE Stock SET Qty = Name WHERE Name = 'Zambia'", 3421},
        {"UPDATE Stock SET Qty = Price * 100000000", 3421},
        {"UPDATE Stock SET Name = Name & '" + fortyNine + "' WHERE Qty = 1", 3163},
        {"INSERT INTO Stock (Name, Qty) SELECT Name & 'x', Qty * 1000000000 FROM Stock WHERE Name = 'Zambia'",
         3421},
        {"INSERT INTO Stock (Name) SELECT Name & '" + fortyNine + "' FROM Stock WHERE Name = 'Zambia'", 3163},
        {"INSERT INTO Codes SELECT Name, Name & '" + fortyNine + "' FROM Stock WHERE Name = 'Oman'", 3163},
        {"INSERT INTO Stock (Name) VALUES ('" + fiftyOne + "')", 3163},
        {"UPDATE Stock SET Name = '" + fiftyOne + "' WHERE Name = 'Oman'", 3163},
        {"INSERT INTO Small (Amount) VALUES (32768)", 3421},
        {"UPDATE Small SET Level = 256", 3421},
        {"UPDATE Small SET Level = -1", 3421},
        {"UPDATE Small SET Amount = Big", 3421},
        {"UPDATE Small SET Level = Amount", 3421},
        {"UPDATE Small SET Amount = Amount * 200", 3421},
        {"INSERT INTO Small (Level) SELECT Qty * 100 FROM Stock WHERE Name = 'Zambia'", 3421},
    };
    // The SQL is printed with any mismatch, so a failure names its statement.
    for (const auto& c : cases)
        EXPECT_EQ(DaoCode([&] { Exec(c.sql); }), c.code) << c.sql.toStdString();
    // Nothing of a refused statement was kept.
    Check({
        {"SELECT Count(*), Sum(Qty), Max(Len(Name)) FROM Stock", "8,18,13"},
        {"SELECT Count(*) FROM Codes", "3"},
        {"SELECT Amount, Level, Big FROM Small", "300,1,70000"},
    });
    // What fits is stored as the column holds it.
    for (const char* sql : {"UPDATE Stock SET Qty = '7' WHERE Name = 'Oman'",
                            "UPDATE Stock SET Qty = 2.5 WHERE Name = 'Croatia'",
                            "UPDATE Stock SET Qty = Price WHERE Name = 'Éire'",
                            "INSERT INTO Stock (Name, Qty) VALUES ('Peru', -2147483648)"})
        EXPECT_EQ(DaoCode([&] { Exec(QString::fromUtf8(sql)); }), 0) << sql;
    // "Zambia" has 6 characters and 44 are appended, exactly filling the 50 characters of the
    // column, as the following Len check confirms.
    Exec("UPDATE Stock SET Name = Name & '" + fortyNine.left(44) + "' WHERE Name = 'Zambia'");
    Check({
        {"SELECT Qty FROM Stock WHERE Name IN ('Oman', 'Croatia', 'Éire', 'Peru') ORDER BY Qty",
         "-2147483648|2|7|8"},
        {"SELECT Len(Name) FROM Stock WHERE Name LIKE 'Zambia*'", "50"},
        {"SELECT Count(*) FROM Stock WHERE Qty > 5", "2"},
    });
    // A literal as long as its column, counted in characters, is stored;
    // so are the ends of the narrower whole numbers.
    const QString fitting[] = {
        "INSERT INTO Stock (Name, Qty) VALUES ('" + fifty + "', 9)",
        "UPDATE Stock SET Name = '" + cyrillic + "' WHERE Name = 'Costa Rica'",
        QStringLiteral("UPDATE Small SET Level = 255, Amount = -32768"),
        QStringLiteral("INSERT INTO Small (Amount, Level) VALUES (32767, 0)"),
    };
    for (const QString& sql : fitting)
        EXPECT_EQ(DaoCode([&] { Exec(sql); }), 0) << sql.toStdString();
    // Rows returns the answer in the same row and column text that Check compares.
    EXPECT_EQ(Rows("SELECT Len(Name), Qty FROM Stock WHERE Name = '" + fifty + "'").toStdString(), "50,9");
    // The renamed Costa Rica row keeps its Price. Its length counts 34 characters, not bytes.
    EXPECT_EQ(Rows("SELECT Len(Name), Price FROM Stock WHERE Name = '" + cyrillic + "'").toStdString(),
              "34,1.5000");
    // Both ends of SHORT and of BYTE were stored unchanged.
    Check({{"SELECT Amount, Level FROM Small ORDER BY Amount", "-32768,255|32767,0"}});

    // The record-set path refuses the same values with the same numbers.
    CDaoRecordset rs(&db);
    // A dynaset over the single Oman row, so each Edit below changes that row.
    rs.Open(dbOpenDynaset, QStringLiteral("SELECT Name, Qty FROM Stock WHERE Name = 'Oman'"));
    const struct
    {
        const char* field;
        COleVariant value;
        int code;
    } fields[] = {
        {"Qty", COleVariant(3000000000.0), 3421},
        {"Qty", COleVariant(QStringLiteral("abc")), 3421},
        {"Name", COleVariant(sixty), 3163},
    };
    // Each value is tried through Edit, SetFieldValue and Update, and must be refused with the
    // same number as the SQL path.
    for (const auto& f : fields) {
        EXPECT_EQ(DaoCode([&] {
                      rs.Edit();
                      rs.SetFieldValue(QString::fromLatin1(f.field), f.value);
                      rs.Update();
                  }),
                  f.code)
            << f.field;
        // Discards the pending edit, and any error that raises, so the next Edit starts from the
        // stored row.
        DaoCode([&] { rs.CancelUpdate(); });
    }
}

} // namespace
