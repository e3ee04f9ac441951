// Saved queries as the notes list opens them (a dynaset read a block of rows
// at a time, its keys past the first rows on the key reader) give the rows
// a snapshot of the same SQL gives: outer joins that leave a table without a
// row, joins nested on the right, aliases named by later fields, the text
// functions and checks, Jet's refusals and typed parameters.
#include "jet_stock_fixture.h"
#include "test_dao_support.h"

#include <QList>
#include <QVariant>

using daotest::ReadAs;

namespace {

// Adds four note tables beside JetStock's own data; Stock, read by one test below, is not made
// here. The rows are chosen so every outer join has a row with no partner on each side.
class JetListedQueries : public daotest::JetStock
{
protected:
    // The base SetUp runs first so Exec has a database to run on, and each table is created before
    // the inserts that fill it.
    void SetUp() override
    {
        JetStock::SetUp();
        // ID is a COUNTER, so notes A to D take IDs 1 to 4 in insert order; the tests rely on this
        // in ORDER BY ID and WHERE ID = 2. The table name has a space, so every query must bracket
        // it.
        Exec(QStringLiteral("CREATE TABLE [My Collection] (ID COUNTER, Name TEXT(50), DealerId LONG, "
                            "VarietyID LONG, Qty LONG, Bought DATETIME, Price CURRENCY, Flag YESNO)"));
        // Dealers has no key, so a repeated DealerId is accepted; a later test copies dealer 1 and
        // then counts two rows.
        Exec(QStringLiteral("CREATE TABLE Dealers (DealerId LONG, DealerName TEXT(50))"));
        Exec(QStringLiteral("CREATE TABLE Types (TypeID LONG, Country TEXT(50))"));
        // Series is text, so '1928' and the other years compare and print as text, not as numbers.
        Exec(QStringLiteral("CREATE TABLE Varieties (VarietyID LONG, TypeID LONG, Series TEXT(20))"));
        // B has no dealer and D a dealer that is not there; C's variety has
        // no type, D has no variety; dealer 3 and variety 40 have no notes.
        for (const char* row :
             {"('A', 1, 10, 1, #12/5/2023#, 1.5, True)", "('B', NULL, 20, 2, #1/31/2024#, 2.5, False)",
              "('C', 2, 30, 3, #2/29/2024#, 1000, True)", "('D', 9, NULL, 4, NULL, NULL, False)"})
            Exec(QStringLiteral(
                     "INSERT INTO [My Collection] (Name, DealerId, VarietyID, Qty, Bought, Price, Flag) "
                     "VALUES %1")
                     .arg(QLatin1String(row)));
        // Dealer 3 has no note, so it shows only when Dealers is the kept side of an outer join.
        for (const char* row : {"(1, 'Lyn')", "(2, 'Spink')", "(3, 'Unused')"})
            Exec(QStringLiteral("INSERT INTO Dealers VALUES %1").arg(QLatin1String(row)));
        for (const char* row : {"(1, 'Ireland')", "(2, 'Malta')"})
            Exec(QStringLiteral("INSERT INTO Types VALUES %1").arg(QLatin1String(row)));
        // Variety 30 points at type 7, which Types lacks; variety 40 has no note.
        for (const char* row : {"(10, 1, '1928')", "(20, 2, '1914')", "(30, 7, '1940')", "(40, 1, '1976')"})
            Exec(QStringLiteral("INSERT INTO Varieties VALUES %1").arg(QLatin1String(row)));
    }
};

// Each note stays whatever its dealer: B has a null DealerId, which equals nothing, and D's dealer
// 9 is not in Dealers, so both get a null DealerName.
TEST_F(JetListedQueries, ARightJoinListsEveryRowOfItsRightTable)
{
    // With the tables swapped, all three dealers appear: Lyn with A, Spink with C, and Unused with
    // null because no note has DealerId 3. In the last case B reaches Malta through variety 20 and
    // type 2. C's variety 30 finds no type 7, so its Country is null.
    Check({
        {"SELECT [My Collection].Name, Dealers.DealerName FROM Dealers RIGHT JOIN [My Collection] ON "
         "Dealers.DealerId = [My Collection].DealerId ORDER BY [My Collection].ID",
         "A,Lyn|B,<null>|C,Spink|D,<null>"},
        {"SELECT [My Collection].Name, Dealers.DealerName FROM Dealers RIGHT OUTER JOIN [My Collection] ON "
         "Dealers.DealerId = [My Collection].DealerId WHERE Dealers.DealerId IS NULL ORDER BY Name",
         "B,<null>|D,<null>"},
        // A star lists the tables in the order they are written.
        {"SELECT [My Collection].*, Dealers.DealerName FROM Dealers RIGHT JOIN [My Collection] ON "
         "Dealers.DealerId = [My Collection].DealerId ORDER BY ID",
         "1,A,1,10,1,2023-12-05 00:00:00,1.5000,True,Lyn|2,B,<null>,20,2,2024-01-31 "
         "00:00:00,2.5000,False,<null>|"
         "3,C,2,30,3,2024-02-29 00:00:00,1000.0000,True,Spink|4,D,9,<null>,4,<null>,<null>,False,<null>"},
        {"SELECT * FROM Dealers AS D RIGHT JOIN [My Collection] AS N ON D.DealerId = N.DealerId WHERE N.Qty "
         "< 3 "
         "ORDER BY N.Qty",
         "1,Lyn,1,A,1,10,1,2023-12-05 00:00:00,1.5000,True|<null>,<null>,2,B,<null>,20,2,2024-01-31 "
         "00:00:00,2.5000,False"},
        {"SELECT Dealers.DealerName, [My Collection].Name FROM [My Collection] RIGHT JOIN Dealers ON "
         "Dealers.DealerId = [My Collection].DealerId ORDER BY Dealers.DealerId",
         "Lyn,A|Spink,C|Unused,<null>"},
        // After a join of its own.
        {"SELECT [My Collection].Name, Varieties.Series FROM (Types INNER JOIN Varieties ON Types.TypeID = "
         "Varieties.TypeID) RIGHT JOIN [My Collection] ON Varieties.VarietyID = [My Collection].VarietyID "
         "ORDER "
         "BY [My Collection].Name",
         "A,1928|B,1914|C,<null>|D,<null>"},
        {"SELECT * FROM (Types INNER JOIN Varieties ON Types.TypeID = Varieties.TypeID) RIGHT JOIN [My "
         "Collection] ON Varieties.VarietyID = [My Collection].VarietyID WHERE [My Collection].Qty >= 2 "
         "ORDER BY "
         "[My Collection].Qty",
         "2,Malta,20,2,1914,2,B,<null>,20,2,2024-01-31 "
         "00:00:00,2.5000,False|<null>,<null>,<null>,<null>,<null>,3,"
         "C,2,30,3,2024-02-29 "
         "00:00:00,1000.0000,True|<null>,<null>,<null>,<null>,<null>,4,D,9,<null>,4,<null>,"
         "<null>,False"},
        {"SELECT [My Collection].Name, Dealers.DealerName, Types.Country FROM (Dealers RIGHT JOIN [My "
         "Collection] ON Dealers.DealerId = [My Collection].DealerId) LEFT JOIN Varieties ON "
         "Varieties.VarietyID = [My Collection].VarietyID LEFT JOIN Types ON Types.TypeID = Varieties.TypeID "
         "ORDER BY [My Collection].Name DESC",
         "D,<null>,<null>|C,Spink,<null>|B,<null>,Malta|A,Lyn,Ireland"},
    });
}

// A parenthesised join after ON must be built whole before the outer ON applies; its inner
// condition must not be lost.
TEST_F(JetListedQueries, AJoinNestedOnTheRightKeepsItsCondition)
{
    // The inner join of Types and Varieties drops variety 30 because type 7 is missing, so C is
    // gone from the INNER JOIN results and gets nulls under LEFT JOIN. D has no VarietyID in
    // either. In the case joining Dealers on Types.TypeID, types 1 and 2 match dealers 1 and 2, so
    // A and B remain. In the last case the INNER JOIN with Dealers drops B (null dealer) and D
    // (dealer 9).
    Check({
        {"SELECT [My Collection].Name, Types.Country, Varieties.Series FROM [My Collection] INNER JOIN "
         "(Types "
         "INNER JOIN Varieties ON Types.TypeID = Varieties.TypeID) ON [My Collection].VarietyID = "
         "Varieties.VarietyID ORDER BY [My Collection].Name",
         "A,Ireland,1928|B,Malta,1914"},
        {"SELECT [My Collection].Name, Types.Country, Varieties.Series FROM [My Collection] LEFT JOIN (Types "
         "INNER JOIN Varieties ON Types.TypeID = Varieties.TypeID) ON [My Collection].VarietyID = "
         "Varieties.VarietyID ORDER BY [My Collection].Name",
         "A,Ireland,1928|B,Malta,1914|C,<null>,<null>|D,<null>,<null>"},
        // A variety without a type is kept by the inner LEFT JOIN.
        {"SELECT [My Collection].Name, Varieties.Series, Types.Country FROM [My Collection] INNER JOIN "
         "(Varieties LEFT JOIN Types ON Types.TypeID = Varieties.TypeID) ON [My Collection].VarietyID = "
         "Varieties.VarietyID ORDER BY [My Collection].Name",
         "A,1928,Ireland|B,1914,Malta|C,1940,<null>"},
        // Stars in the order the tables are written.
        {"SELECT * FROM [My Collection] INNER JOIN (Types INNER JOIN Varieties ON Types.TypeID = "
         "Varieties.TypeID) ON [My Collection].VarietyID = Varieties.VarietyID WHERE [My Collection].Name = "
         "'A'",
         "1,A,1,10,1,2023-12-05 00:00:00,1.5000,True,1,Ireland,10,1,1928"},
        {"SELECT * FROM [My Collection] LEFT JOIN (Types INNER JOIN Varieties ON Types.TypeID = "
         "Varieties.TypeID) ON [My Collection].VarietyID = Varieties.VarietyID WHERE [My Collection].Qty > 2 "
         "ORDER BY [My Collection].Qty",
         "3,C,2,30,3,2024-02-29 "
         "00:00:00,1000.0000,True,<null>,<null>,<null>,<null>,<null>|4,D,9,<null>,4,<null>,"
         "<null>,False,<null>,<null>,<null>,<null>,<null>"},
        // Two levels, and a RIGHT JOIN over a nested join.
        {"SELECT N.Name, D.DealerName, T.Country FROM Dealers AS D RIGHT JOIN ([My Collection] AS N INNER "
         "JOIN "
         "(Types AS T INNER JOIN Varieties AS V ON T.TypeID = V.TypeID) ON N.VarietyID = V.VarietyID) ON "
         "D.DealerId = N.DealerId ORDER BY N.Name",
         "A,Lyn,Ireland|B,<null>,Malta"},
        {"SELECT [My Collection].Name, Varieties.Series FROM [My Collection] INNER JOIN ((Types INNER JOIN "
         "Varieties ON Types.TypeID = Varieties.TypeID) INNER JOIN Dealers ON Dealers.DealerId = "
         "Types.TypeID) ON "
         "[My Collection].VarietyID = Varieties.VarietyID ORDER BY [My Collection].Name",
         "A,1928|B,1914"},
        // Joins on both sides of a LEFT JOIN.
        {"SELECT [My Collection].Name, Dealers.DealerName, Types.Country FROM ([My Collection] INNER JOIN "
         "Dealers ON Dealers.DealerId = [My Collection].DealerId) LEFT JOIN (Types INNER JOIN Varieties ON "
         "Types.TypeID = Varieties.TypeID) ON [My Collection].VarietyID = Varieties.VarietyID ORDER BY "
         "[My Collection].Name",
         "A,Lyn,Ireland|C,Spink,<null>"},
    });
}

// An ORDER BY number counts the select list from 1. It can name a computed item, or a field that a
// star expands into.
TEST_F(JetListedQueries, AFieldNamedByItsPlaceSortsTheListedRows)
{
    // Ascending, Oman's null Qty sorts first; ties on Qty fall to Name, so Croatia comes before
    // Éire. The self join pairs each row with rows whose Qty is one less. The two 2s each meet the
    // two 1s, Côte d'Ivoire's 3 meets both 2s, and Eire and Zambia meet one row each: eight rows
    // in all. Null Qty matches nothing. In the GROUP BY case both counts are 4, so the second key
    // decides, and True, stored as -1, sorts before False.
    Check({
        {"SELECT Name, Qty FROM Stock ORDER BY 2, 1",
         "Oman,<null>|Croatia,1|Éire,1|Costa Rica,2|Österreich,2|Côte d'Ivoire,3|Eire,4|Zambia,5"},
        {"SELECT Name, Qty FROM Stock WHERE Qty IS NOT NULL ORDER BY 2 DESC, Name",
         "Zambia,5|Eire,4|Côte d'Ivoire,3|Costa Rica,2|Österreich,2|Croatia,1|Éire,1"},
        {"SELECT Name FROM Stock ORDER BY Price DESC, 1",
         "Österreich|Zambia|Éire|Eire|Costa Rica|Croatia|Oman|Côte d'Ivoire"},
        {"SELECT Stock.Name, S2.Name FROM Stock INNER JOIN Stock AS S2 ON Stock.Qty = S2.Qty + 1 ORDER BY 1, "
         "2",
         "Costa Rica,Croatia|Costa Rica,Éire|Côte d'Ivoire,Costa Rica|Côte d'Ivoire,Österreich|Eire,Côte "
         "d'Ivoire|Österreich,Croatia|Österreich,Éire|Zambia,Eire"},
        // The fields of a star count one by one.
        {"SELECT * FROM Stock WHERE Qty > 3 ORDER BY 2",
         "6,Eire,<null>,False,3.0000,4|4,Zambia,2024-02-29 00:00:00,False,12.0000,5"},
        {"SELECT Name & '' AS Word, Qty FROM Stock WHERE Qty < 3 ORDER BY 1 DESC",
         "Österreich,2|Éire,1|Croatia,1|Costa Rica,2"},
        {"SELECT Flag, Count(*) FROM Stock GROUP BY Flag ORDER BY 2 DESC, 1", "True,4|False,4"},
    });
}

// An alias may be used by any later item: Qty 1 to 4 doubles to 2, 4, 6, 8, and Plus gives 3, 5,
// 7, 9. For ID 2, Q is 2, T is 20 and U is 22. When an alias equals a column name and the column
// is qualified in its own item, a later bare Qty still reads the column. So Stock.Qty * 2 AS Qty
// gives 4, but Qty + 1 gives 3. With the column unqualified, Jet refuses the query with error
// 3103.
TEST_F(JetListedQueries, ALaterFieldMayNameAnEarlierAlias)
{
    // The GROUP BY case skips B because its DealerId is null. Each of dealers 1, 2 and 9 has one
    // note, so N is 1 and Twice is 2.
    Check({
        {"SELECT Qty * 2 AS Dbl, Dbl + 1 AS Plus FROM [My Collection] ORDER BY ID", "2,3|4,5|6,7|8,9"},
        {"SELECT Qty AS Q, Q * 10 AS T, T + Q AS U FROM [My Collection] WHERE ID = 2", "2,20,22"},
        {"SELECT Name & '!' AS Shout, Len(Shout), UCase(Shout) FROM [My Collection] WHERE ID = 1", "A!,2,A!"},
        {"SELECT Price * 2 AS Twice, Twice + 1 AS More FROM [My Collection] WHERE ID = 2", "5.0000,6.0000"},
        {"SELECT DealerId, Count(*) AS N, N * 2 AS Twice FROM [My Collection] WHERE DealerId IS NOT NULL "
         "GROUP BY "
         "DealerId ORDER BY DealerId",
         "1,1,2|2,1,2|9,1,2"},
        {"SELECT Qty * 2 AS Dbl, Dbl + 1 AS Plus FROM [My Collection] ORDER BY Plus DESC", "8,9|6,7|4,5|2,3"},
        // An alias that is a column's name: a later field still reads the
        // column.
        {"SELECT Stock.Qty * 2 AS Qty, Qty + 1 AS Q1 FROM [My Collection] AS Stock WHERE ID = 2", "4,3"},
        {"SELECT [My Collection].Qty * 10 AS Qty, Qty AS Q, Name FROM [My Collection] WHERE ID < 3 ORDER BY "
         "ID",
         "10,1,A|20,2,B"},
    });
    // Named unqualified in its own item, the alias would stand for itself.
    CheckRefusals({
        {"SELECT Qty * 2 AS Qty, Qty + 1 AS Q1 FROM [My Collection] WHERE ID = 2", true, 3103,
         "Circular reference caused by alias 'Qty' in query definition's SELECT list."},
        {"SELECT Qty * 10 AS Qty, Qty AS Q, Name FROM [My Collection] WHERE ID < 3 ORDER BY ID", true, 3103,
         "Circular reference caused by alias 'Qty' in query definition's SELECT list."},
    });
}

// CCur of a value that is already currency must not move it, even when nested several times or
// used inside WHERE and ORDER BY.
TEST_F(JetListedQueries, CCurOfAnAmountIsThatAmount)
{
    // D gets 0.3333 so that Price * 3 is exactly 0.9999 in currency, and CCur inside or outside
    // the product gives the same value.
    Exec(QStringLiteral("UPDATE [My Collection] SET Price = 0.3333 WHERE ID = 4"));
    // Quantity is bracketed in the query to match how collectors write the expression; both forms
    // name the same column.
    Exec(QStringLiteral("CREATE TABLE Holdings (ID COUNTER, Grade TEXT(10), [Current Value] CURRENCY, "
                        "Quantity LONG)"));
    // AU has a null value, so its worth is null and WHERE drops it. UNC's 922337203685 times 10
    // gives 9223372036850.0000.
    for (const char* row :
         {"('VF', 0.3333, 3)", "('XF', 12.5, 2)", "('AU', NULL, 1)", "('UNC', 922337203685, 10)"})
        Exec(QStringLiteral("INSERT INTO Holdings (Grade, [Current Value], Quantity) VALUES %1")
                 .arg(QLatin1String(row)));
    // Only B (2.5) and C (1000) pass CCur(Price) > 2: A is 1.5 and D is 0.3333. For B, Qty / 3 is
    // 2/3, which is rounded to four places as 0.6667. The sum over IDs 1 and 2 is 0.9999 + 25 =
    // 25.9999. Sorted by Grade, UNC comes before XF, and VF's 0.9999 is not above 1.
    Check({
        {"SELECT CCur(Price) FROM [My Collection] WHERE ID = 4", "0.3333"},
        {"SELECT CCur(Price * 3), CCur(Price) * 3 FROM [My Collection] WHERE ID = 4", "0.9999,0.9999"},
        {"SELECT CCur(CCur(1.5)), CCur(CCur(CCur(Price))) FROM [My Collection] WHERE ID = 1",
         "1.5000,1.5000"},
        {"SELECT Name FROM [My Collection] WHERE CCur(Price * 3) = 0.9999", "D"},
        {"SELECT Name FROM [My Collection] WHERE CCur(Price) > 2 ORDER BY CCur(Price) DESC", "C|B"},
        // Of a number or a text, the amount it reads as.
        {"SELECT CCur(Qty), CCur(Qty / 3), CCur('1,234.50'), CCur('0.3333') FROM [My Collection] WHERE ID = "
         "2",
         "2.0000,0.6667,1234.5000,0.3333"},
        // A worth column, as collectors write it.
        {"SELECT Grade, CCur([Current Value] * [Quantity]) AS Worth FROM Holdings ORDER BY ID",
         "VF,0.9999|XF,25.0000|AU,<null>|UNC,9223372036850.0000"},
        {"SELECT Sum(CCur([Current Value] * [Quantity])) FROM Holdings WHERE ID < 3", "25.9999"},
        {"SELECT Grade FROM Holdings WHERE CCur([Current Value] * [Quantity]) > 1 ORDER BY 1", "UNC|XF"},
    });
}

// Case changes must keep each letter as it is, and IsNumeric must accept exactly the texts that
// CCur and Val can read.
TEST_F(JetListedQueries, TextFunctionsKeepEachLetterAndIsNumericReadsAmountsAndRadixTexts)
{
    // W is 20 letters wide, enough for each of the four texts inserted below.
    Exec(QStringLiteral("CREATE TABLE Words (W TEXT(20))"));
    // fromUtf8 carries the ß of Straße into the query text unchanged.
    for (const char* w : {"Straße", "$1,000", "&H1F", "x1"})
        Exec(QStringLiteral("INSERT INTO Words VALUES ('%1')").arg(QString::fromUtf8(w)));
    // Of the four words, only '$1,000' and '&H1F' are numeric, so the count is 2. Val reads &H1F
    // as hex 31. ChrW wraps a negative code by 65536, so -1 and 65535 give the same letter; 97.4
    // rounds to 97, 'a'. Codes outside -32768 to 65535 and AscW of an empty text give error 3000,
    // and a null gives null for both.
    Check({
        // ß has no capital of one letter: it stays.
        {"SELECT UCase(W), Len(UCase(W)), LCase(W), StrConv(W, 1), StrConv(W, 3), Format(W, '>'), Format(W, "
         "'<') "
         "FROM Words WHERE W LIKE 'S*'",
         "STRAßE,6,straße,STRAßE,Straße,STRAßE,straße"},
        {"SELECT IsNumeric('$1,000'), IsNumeric('&H1F'), IsNumeric('&O17'), IsNumeric('&hffff&'), "
         "IsNumeric(' 1,000 '), IsNumeric('(12.50)')",
         "True,True,True,True,True,True"},
        {"SELECT IsNumeric('12abc'), IsNumeric('&HG'), IsNumeric('&H'), IsNumeric('$'), IsNumeric(''), "
         "IsNumeric(Null), IsNumeric('&H123456789')",
         "False,False,False,False,False,False,False"},
        // IsNumeric agrees with what CCur and Val read.
        {"SELECT Count(*) FROM Words WHERE IsNumeric(W)", "2"},
        {"SELECT CCur(W) FROM Words WHERE IsNumeric(W) AND W LIKE '$*'", "1000.0000"},
        {"SELECT Val(W) FROM Words WHERE IsNumeric(W) AND W LIKE '&*'", "31"},
        {"SELECT ChrW(8364), AscW('€uro'), ChrW(-1) = ChrW(65535), AscW(ChrW(40000)), ChrW(65) & ChrW(97.4)",
         "€,8364,True,40000,Aa"},
        {"SELECT ChrW(65536)", "error 3000"},
        {"SELECT ChrW(-32769)", "error 3000"},
        {"SELECT AscW('')", "error 3000"},
        {"SELECT ChrW(Null), AscW(Null)", "<null>,<null>"},
    });
}

// Jet's error number and wording must match for an aggregate in WHERE and for an INSERT whose
// field list and values differ.
TEST_F(JetListedQueries, AggregatesInWhereAndInsertsThatDoNotFitAreRefusedInJetsWords)
{
    // %1 is filled with the unknown field's name as written in the query.
    const char* kUnknownField = "The INSERT INTO statement contains the following unknown field name: '%1'. "
                                "Make sure you have typed the name correctly, and try the operation again.";
    // The message is kept in a std::string that lives until the end of the test, so the c_str
    // pointers given to CheckRefusals stay valid.
    const std::string nmae = QString::fromLatin1(kUnknownField).arg(QLatin1String("Nmae")).toStdString();
    const char* kCounts = "Number of query values and destination fields are not the same.";
    // The WHERE message quotes the whole condition, not only its aggregate, as the second case
    // shows with Qty > 1 AND Count(*) > 1. Error 3346 covers both too few and too many values,
    // whether they come from VALUES or from a SELECT.
    CheckRefusals({
        {"SELECT Name FROM [My Collection] WHERE Sum(Qty) > 1", true, 3096,
         "Cannot have aggregate function in WHERE clause (Sum(Qty) > 1)."},
        {"SELECT DealerId, Count(*) FROM [My Collection] WHERE Qty > 1 AND Count(*) > 1 GROUP BY DealerId",
         true, 3096, "Cannot have aggregate function in WHERE clause (Qty > 1 AND Count(*) > 1)."},
        {"DELETE FROM [My Collection] WHERE Max(Qty) = 4", false, 3096,
         "Cannot have aggregate function in WHERE clause (Max(Qty) = 4)."},
        {"INSERT INTO Dealers (DealerId, Nmae) VALUES (4, 'x')", false, 3127, nmae.c_str()},
        {"INSERT INTO Dealers (Nmae) SELECT Name FROM [My Collection]", false, 3127, nmae.c_str()},
        {"INSERT INTO Dealers (DealerId, DealerName) VALUES (4)", false, 3346, kCounts},
        {"INSERT INTO Dealers VALUES (4)", false, 3346, kCounts},
        {"INSERT INTO Dealers VALUES (4, 'x', 5)", false, 3346, kCounts},
        {"INSERT INTO Dealers (DealerId) SELECT ID, Name FROM [My Collection]", false, 3346, kCounts},
        {"INSERT INTO Dealers (DealerId, DealerName) SELECT ID FROM [My Collection]", false, 3346, kCounts},
    });
    // What Jet accepts beside them.
    Exec(QStringLiteral("INSERT INTO Dealers VALUES (4, 'Baldwin')"));
    // Fields may be listed in any order. The note with the largest Qty is D, ID 4, so it adds
    // dealer 14 named D.
    Exec(
        QStringLiteral("INSERT INTO Dealers (DealerName, DealerId) SELECT Name, ID + 10 FROM [My Collection] "
                       "WHERE Qty = (SELECT Max(Qty) FROM [My Collection])"));
    // The table is copied into itself, so dealer 1 now has two rows.
    Exec(QStringLiteral("INSERT INTO Dealers SELECT * FROM Dealers WHERE DealerId = 1"));
    // Among flagged notes, A has Qty 1 and C has Qty 3, so the subquery's maximum is 3 and only C
    // matches. The groups are 1 (1), null (2), 2 (3) and 9 (4); HAVING keeps the last two, and the
    // null group is dropped because its sum is 2.
    Check({
        {"SELECT DealerId, DealerName FROM Dealers WHERE DealerId > 3 ORDER BY DealerId", "4,Baldwin|14,D"},
        {"SELECT Count(*) FROM Dealers WHERE DealerId = 1", "2"},
        {"SELECT Name FROM [My Collection] WHERE Qty = (SELECT Max(Qty) FROM [My Collection] WHERE Flag)",
         "C"},
        {"SELECT DealerId, Sum(Qty) FROM [My Collection] GROUP BY DealerId HAVING Sum(Qty) > 2 ORDER BY "
         "DealerId",
         "2,3|9,4"},
    });
}

// Each case is read both as a snapshot and as the list reads it, and the two readings must agree.
TEST_F(JetListedQueries, AValueForATypedParameterIsTakenAsItsType)
{
    const struct
    {
        const char* sql;
        // One value for each declared parameter, in the order the PARAMETERS clause declares them.
        QList<QVariant> values;
        // Rows joined by a bar and fields by a comma; a refusal is written as error with Jet's
        // number.
        const char* expected;
    } cases[] = {
        {"PARAMETERS [Since] DateTime; SELECT Name FROM [My Collection] WHERE Bought >= [Since] ORDER BY "
         "Name",
         {QStringLiteral("1/1/2024")},
         "B|C"},
        {"PARAMETERS Since DATETIME; SELECT Name FROM [My Collection] WHERE Bought < Since ORDER BY Name",
         {QStringLiteral("2024-01-31")},
         "A"},
        {"PARAMETERS [N] Long; SELECT Name FROM [My Collection] WHERE Qty = [N]", {QStringLiteral("3")}, "C"},
        {"PARAMETERS [N] Short; SELECT Name FROM [My Collection] WHERE Qty = [N]",
         {QStringLiteral(" 2.0 ")},
         "B"},
        // INTEGER is Jet SQL's Long; SHORT and SMALLINT the 16-bit one.
        {"PARAMETERS [N] Integer; SELECT [N] * 2, Name FROM [My Collection] WHERE ID = 1",
         {40000},
         "80000,A"},
        {"PARAMETERS [N] INTEGER; SELECT Name FROM [My Collection] WHERE Qty * 10000 < [N] ORDER BY Name",
         {QStringLiteral("40000")},
         "A|B|C"},
        {"PARAMETERS [N] Short; SELECT [N]", {40000}, "error 3464"},
        {"PARAMETERS [N] SmallInt; SELECT [N]", {40000}, "error 3464"},
        {"PARAMETERS [N] SmallInt; SELECT [N]", {-32768}, "-32768"},
        {"PARAMETERS [P] Currency; SELECT Name FROM [My Collection] WHERE Price >= [P] ORDER BY Name",
         {QStringLiteral("$2.50")},
         "B|C"},
        {"PARAMETERS [P] Currency; SELECT [P] + Price FROM [My Collection] WHERE ID = 1",
         {QStringLiteral("0.1")},
         "1.6000"},
        {"PARAMETERS [F] YesNo; SELECT Name FROM [My Collection] WHERE Flag = [F] ORDER BY Name",
         {QStringLiteral("True")},
         "A|C"},
        {"PARAMETERS [F] Bit; SELECT Name FROM [My Collection] WHERE Flag = [F] ORDER BY Name", {5}, "A|C"},
        {"PARAMETERS [T] Text; SELECT [T] & 'x', Len([T])", {12}, "12x,2"},
        {"PARAMETERS [D] DateTime, [X] Double; SELECT [D], [X] * 2",
         {QStringLiteral("7/4/1999"), QStringLiteral("1.25")},
         "1999-07-04 00:00:00,2.5"},
        {"PARAMETERS [D] DateTime; SELECT Count(*) FROM [My Collection] WHERE Bought = [D]",
         {QVariant()},
         "0"},
        // A value the type cannot take is refused.
        {"PARAMETERS [Since] DateTime; SELECT Name FROM [My Collection] WHERE Bought >= [Since]",
         {QStringLiteral("hello")},
         "error 3464"},
        {"PARAMETERS [N] Long; SELECT Name FROM [My Collection] WHERE Qty = [N]",
         {QStringLiteral("abc")},
         "error 3464"},
        {"PARAMETERS [N] Long; SELECT Name FROM [My Collection] WHERE Qty = [N]", {3e9}, "error 3464"},
        {"PARAMETERS [N] Byte; SELECT Name FROM [My Collection] WHERE Qty = [N]", {-1}, "error 3464"},
        {"PARAMETERS [F] YesNo; SELECT Name FROM [My Collection] WHERE Flag = [F]",
         {QStringLiteral("maybe")},
         "error 3464"},
        {"PARAMETERS [P] Currency; SELECT Name FROM [My Collection] WHERE Price = [P]",
         {QStringLiteral("cheap")},
         "error 3464"},
        // A value of no declared type is taken as it comes.
        {"PARAMETERS [V] Value; SELECT Name FROM [My Collection] WHERE Name = [V]",
         {QStringLiteral("d")},
         "D"},
    };
    // In the cases, '1/1/2024' keeps B (1/31/2024) and C (2/29/2024), and A's 12/5/2023 and D's
    // null date fail. ' 2.0 ' read as Short is 2, matching B. Integer takes 40000 and doubles it
    // to 80000, but Short and SmallInt refuse it, since -32768 is their lowest and 32767 their
    // highest. '$2.50' keeps B and C. Bit 5 is nonzero, so it reads as True and finds A and C. A
    // null date equals nothing, giving 0. 3e9 is past Long's 2147483647, and Byte refuses -1. 'd'
    // finds D because Jet compares text without case.
    for (const auto& c : cases) {
        const QString sql = QString::fromUtf8(c.sql);
        // The message after << names the query, so a failure shows which case broke.
        EXPECT_EQ(Rows(sql, ReadAs::Snapshot, c.values).toStdString(), std::string(c.expected)) << c.sql;
        // The list reading uses the same values, so any difference comes from how the rows are
        // read.
        EXPECT_EQ(Rows(sql, ReadAs::ListDynaset, c.values).toStdString(), std::string(c.expected))
            << "read as the list reads it: " << c.sql;
    }
}

} // namespace
