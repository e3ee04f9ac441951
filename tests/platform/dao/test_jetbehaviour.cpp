// Jet's behaviour of text order, dates made text, scalar functions, Yes/No
// values, DISTINCTROW, make-table queries, Mod and UPDATE over a join, each
// shown as a table of statements over one small table.
#include "jet_stock_fixture.h"
#include "platform/dao/daostorage.h"
#include "platform/jetsql/jetsql.h"
#include "test_dao_support.h"

#include <QDate>
#include <QFile>
#include <sqlite3.h>

using daotest::DaoCode;
using daotest::DaoFixture;
using daotest::Text;

namespace {

// Adds nothing to JetStock: each test starts from its Stock table, whose eight names appear in the
// first expected text below; Check compares each statement's rows, joined by '|' with fields
// joined by ',', against its text.
class JetBehaviour : public daotest::JetStock
{
};

TEST_F(JetBehaviour, AccentedLettersSortBesideTheirBareLetters)
{
    // Costa Rica precedes Côte d'Ivoire because "cost" < "cote" with the accent set aside; Eire
    // precedes Éire as the unaccented form of equal letters; Österreich sorts among the O words,
    // after Oman.
    Check({
        {"SELECT Name FROM Stock ORDER BY Name",
         "Costa Rica|Côte d'Ivoire|Croatia|Eire|Éire|Oman|Österreich|Zambia"},
        {"SELECT Name FROM Stock ORDER BY Name DESC",
         "Zambia|Österreich|Oman|Éire|Eire|Croatia|Côte d'Ivoire|Costa Rica"},
        {"SELECT Name FROM Stock WHERE Name BETWEEN 'O' AND 'P' ORDER BY Name", "Oman|Österreich"},
        {"SELECT Name FROM Stock WHERE Name > 'cote' AND Name < 'CR' ORDER BY Name", "Côte d'Ivoire"},
        {"SELECT Name FROM Stock WHERE Name >= 'e' AND Name < 'f' ORDER BY Name", "Eire|Éire"},
        // Case never counts; an accent does.
        {"SELECT Name FROM Stock WHERE Name = 'ÉIRE'", "Éire"},
        {"SELECT Name FROM Stock WHERE Name = 'eire'", "Eire"},
        {"SELECT Name FROM Stock WHERE Name = 'osterreich'", ""},
        {"SELECT Name FROM Stock WHERE Name = 'ÖSTERREICH'", "Österreich"},
        {"SELECT Min(Name), Max(Name) FROM Stock WHERE Name < 'P'", "Costa Rica,Österreich"},
        {"SELECT Max(Name) FROM Stock WHERE Name < 'Z'", "Österreich"},
        {"SELECT Count(*) FROM Stock WHERE Name < 'D'", "3"},
    });
}

TEST_F(JetBehaviour, GroupsAndDistinctTextsFoldCaseButKeepAccents)
{
    // Seen has no index, so the same name in any case can be inserted more than once.
    Exec(QStringLiteral("CREATE TABLE Seen (Country TEXT(50))"));
    for (const char* name : {"ÉIRE", "éire", "Eire", "EIRE", "Ögland", "Zulu", "ogland"})
        Exec(QStringLiteral("INSERT INTO Seen VALUES ('%1')").arg(QString::fromUtf8(name)));
    // Eire and EIRE make a group of 2, ÉIRE and éire another 2, then ogland, Ögland and Zulu 1
    // each: five distinct texts; 'OGLAND' finds ogland but not Ögland.
    Check({
        {"SELECT Count(*) FROM Seen GROUP BY Country ORDER BY Country", "2|2|1|1|1"},
        {"SELECT Count(*) FROM (SELECT DISTINCT Country FROM Seen)", "5"},
        {"SELECT Country FROM Seen WHERE Country = 'OGLAND'", "ogland"},
    });
    // Stock already holds Eire, so EIRE, equal but for case, is refused with 3022, while Ôman
    // differs from Oman by an accent and goes in.
    EXPECT_EQ(DaoCode([&] { Exec(QStringLiteral("INSERT INTO Stock (Name) VALUES ('EIRE')")); }), 3022);
    EXPECT_EQ(DaoCode([&] { Exec(QStringLiteral("INSERT INTO Stock (Name) VALUES ('Ôman')")); }), 0);
}

TEST_F(JetBehaviour, HyphensAndApostrophesOnlyBreakTies)
{
    Exec(QStringLiteral("CREATE TABLE Words (Word TEXT(50))"));
    // The unique index refuses any two words it holds equal, so the thirteen inserts show that
    // hyphens, apostrophes, accents and ß against ss all keep words apart.
    Exec(QStringLiteral("CREATE UNIQUE INDEX ByWord ON Words (Word)"));
    for (const char* word : {"cop", "Obrist", "co-op", "O'Brien", "cob", "Oates", "coop", "Penon", "Pénon",
                             "Peñón", "Strassen", "Straße", "Strasse"})
        Exec(QStringLiteral("INSERT INTO Words VALUES (%1)").arg(jet::quoteText(QString::fromUtf8(word))));
    // coop and co-op tie once the hyphen is set aside, the plain one first, and both precede cop;
    // O'Brien reads as obrien, between Oates and Obrist; Straße sits between Strasse and Strassen.
    // Only cob and coop lie below 'co-op', giving 2.
    Check({
        {"SELECT Word FROM Words ORDER BY Word",
         "cob|coop|co-op|cop|Oates|O'Brien|Obrist|Penon|Peñón|Pénon|Strasse|Straße|Strassen"},
        {"SELECT Word FROM Words WHERE Word < 'D' ORDER BY Word DESC", "cop|co-op|coop|cob"},
        {"SELECT Word FROM Words WHERE Word BETWEEN 'ob' AND 'obs' ORDER BY Word", "O'Brien|Obrist"},
        {"SELECT Word FROM Words WHERE Word > 'coop' AND Word < 'cop'", "co-op"},
        {"SELECT Count(*) FROM Words WHERE Word < 'co-op'", "2"},
        {"SELECT Max(Word) FROM Words WHERE Word < 'D'", "cop"},
        {"SELECT Min(Word) FROM Words WHERE Word LIKE 'O*'", "Oates"},
        // Equal only with the same hyphens and apostrophes; case never counts.
        {"SELECT Word FROM Words WHERE Word = 'CO-OP'", "co-op"},
        {"SELECT Word FROM Words WHERE Word = 'coop'", "coop"},
        {"SELECT Word FROM Words WHERE Word = 'obrien'", ""},
        {"SELECT Word FROM Words WHERE Word = 'o''brien'", "O'Brien"},
        {"SELECT Word FROM Words WHERE Word IN ('co-op', 'strasse') ORDER BY Word", "co-op|Strasse"},
        {"SELECT Count(*) FROM (SELECT DISTINCT Word FROM Words WHERE Word LIKE 'co*')", "4"},
        // Texts that are not columns compare alike.
        {"SELECT 'co-op' > 'cob', 'O''Brien' > 'Oates', 'O''Brien' < 'Obrist', 'co-op' = 'coop'",
         "True,True,True,False"},
        {"SELECT StrComp('co-op', 'cob'), StrComp('co-op', 'coop'), StrComp('Straße', 'Strassen')", "1,1,-1"},
        // The first accent from the left decides; ß is ss, after it.
        {"SELECT Word FROM Words WHERE Word LIKE 'P*' ORDER BY Word DESC", "Pénon|Peñón|Penon"},
        {"SELECT Word FROM Words WHERE Word >= 'strasse' AND Word < 'strassen' ORDER BY Word",
         "Strasse|Straße"},
        {"SELECT Word FROM Words WHERE Word = 'STRASSE'", "Strasse"},
    });
    // CO-OP equals co-op and is refused with 3022, while co'op differs from both coop and co-op in
    // its mark and goes in.
    EXPECT_EQ(DaoCode([&] { Exec(QStringLiteral("INSERT INTO Words VALUES ('CO-OP')")); }), 3022);
    EXPECT_EQ(DaoCode([&] { Exec(QStringLiteral("INSERT INTO Words VALUES ('co''op')")); }), 0);
}

TEST_F(JetBehaviour, BadDatesAndUnknownNamesRaiseJetsErrors)
{
    // The message quotes the expression around the bad date literal: the literal alone in a select
    // or VALUES list, the whole comparison in a WHERE or select, the whole DateAdd call in a SET.
    // Unknown names count as parameters once each, so Nome repeated still makes 2.
    const struct
    {
        const char* sql;
        bool query; // opened as a record set, else executed
        int code;
        const char* text;
    } cases[] = {
        {"SELECT #2/30/2024#", true, 3075, "Syntax error in date in query expression '#2/30/2024#'."},
        {"SELECT Name, Bought > #13/45/2024# AS Late FROM Stock", true, 3075,
         "Syntax error in date in query expression 'Bought > #13/45/2024#'."},
        {"SELECT Name FROM Stock WHERE Bought = #2/30/2024# ORDER BY Name", true, 3075,
         "Syntax error in date in query expression 'Bought = #2/30/2024#'."},
        {"INSERT INTO Stock (Name, Bought) VALUES ('Peru', #2/30/2024#)", false, 3075,
         "Syntax error in date in query expression '#2/30/2024#'."},
        {"UPDATE Stock SET Bought = DateAdd('d', 1, #hello#) WHERE Qty = 1", false, 3075,
         "Syntax error in date in query expression 'DateAdd('d', 1, #hello#)'."},
        {"SELECT Nome, Prise FROM Stock", true, 3061, "Too few parameters. Expected 2."},
        {"SELECT Nome, Stock.Prise, Nome FROM Stock", true, 3061, "Too few parameters. Expected 2."},
        {"SELECT Name, Nome FROM Stock WHERE Prise > 1 ORDER BY Name", true, 3061,
         "Too few parameters. Expected 2."},
        {"SELECT Nome FROM Stock", true, 3061, "Too few parameters. Expected 1."},
        {"UPDATE Stock SET Qty = Nome + Prise", false, 3061, "Too few parameters. Expected 2."},
        {"SELECT Name FROM Stock WHERE Bought = #2/29/2024#", true, 0, ""},
    };
    for (const auto& c : cases) {
        // Failure gives the code, a space and the message; the last case, a real leap day, expects
        // "0 ", what it gives when nothing is raised.
        const std::string got = daotest::Failure([&] {
            if (c.query) {
                CDaoRecordset rs(&db);
                rs.Open(dbOpenDynaset, QString::fromUtf8(c.sql));
            } else {
                Exec(QString::fromUtf8(c.sql));
            }
        });
        EXPECT_EQ(got, std::to_string(c.code) + ' ' + c.text) << c.sql;
    }
    // A Find's criteria is no query expression: Jet's 3077 names none.
    CDaoRecordset rs(&db);
    // Opened on a valid statement first, so the bad date reaches only the criteria of FindFirst.
    rs.Open(dbOpenDynaset, QStringLiteral("SELECT Name, Bought FROM Stock"));
    EXPECT_EQ(daotest::Failure([&] { rs.FindFirst(QStringLiteral("Bought = #2/30/2024#")); }),
              "3077 Syntax error in date in expression.");
}

TEST_F(JetBehaviour, ADateMadeTextIsItsGeneralDateText)
{
    // Without a format a date becomes text as month/day/year, with the time only when it is not
    // midnight; Format(Bought, '0.0') gives its day number 45351.0 and Bought + 1 moves Zambia
    // from 2/29 to 3/1. Eire's null gives null from Format but an empty string when joined with &.
    Check({
        {"SELECT Format(Bought) FROM Stock WHERE Name = 'Costa Rica'", "12/5/2023"},
        {"SELECT CStr(Bought) FROM Stock WHERE Name = 'Croatia'", "1/31/2024 1:45:10 PM"},
        {"SELECT Bought & '' FROM Stock WHERE Name = 'Éire'", "12/5/2023 8:00:00 AM"},
        {"SELECT 'On ' & Bought FROM Stock WHERE Name = 'Oman'", "On 12/31/1899"},
        {"SELECT Max(Bought) & '' FROM Stock", "2/29/2024"},
        {"SELECT Name FROM Stock WHERE Bought LIKE '12/5/*' ORDER BY Name", "Costa Rica|Éire"},
        {"SELECT Name FROM Stock WHERE Bought & '' = '7/4/1999'", "Österreich"},
        {"SELECT Format(Bought, 'yyyy-mm-dd') FROM Stock WHERE Name = 'Zambia'", "2024-02-29"},
        {"SELECT Format(Bought, 'Long Date') FROM Stock WHERE Name = 'Zambia'",
         "Thursday, February 29, 2024"},
        {"SELECT Format(Bought, '0.0') FROM Stock WHERE Name = 'Zambia'", "45351.0"},
        {"SELECT Format(Bought + 1) FROM Stock WHERE Name = 'Zambia'", "3/1/2024"},
        {"SELECT Format(Bought) FROM Stock WHERE Name = 'Eire'", "<null>"},
        {"SELECT Bought & '' FROM Stock WHERE Name = 'Eire'", ""},
    });
}

TEST_F(JetBehaviour, DateAndTimeFunctions)
{
    // DateAdd by months clamps to the month's end: January 31 plus one month is February 29, 2024,
    // and February 29 plus a year is February 28, 2025. DateDiff('d') from 12/5/2023 to 2/29/2024
    // is 26 + 31 + 29 = 86, or 12 whole weeks; by months or years it counts boundaries crossed, so
    // one day from 12/31 to 1/1 gives 1 each. Zambia's February 29 is day 60, weekday 5 counting
    // Sunday as 1, and TimeSerial(25, 0, 0) runs past one day into 12/31/1899.
    Check({
        {"SELECT DateAdd('m', 1, Bought) FROM Stock WHERE Name = 'Croatia'", "2024-02-29 13:45:10"},
        {"SELECT DateAdd('yyyy', 1, Bought) FROM Stock WHERE Name = 'Zambia'", "2025-02-28 00:00:00"},
        {"SELECT DateAdd('d', -1, Bought) FROM Stock WHERE Name = 'Zambia'", "2024-02-28 00:00:00"},
        {"SELECT DateAdd('h', 12, Bought) FROM Stock WHERE Name = 'Croatia'", "2024-02-01 01:45:10"},
        {"SELECT DateAdd('n', 15, Bought) FROM Stock WHERE Name = 'Croatia'", "2024-01-31 14:00:10"},
        {"SELECT DateAdd('s', -10, Bought) FROM Stock WHERE Name = 'Croatia'", "2024-01-31 13:45:00"},
        {"SELECT DateAdd('q', 1, Bought) FROM Stock WHERE Name = 'Costa Rica'", "2024-03-05 00:00:00"},
        {"SELECT DateAdd('ww', 2, Bought) FROM Stock WHERE Name = 'Costa Rica'", "2023-12-19 00:00:00"},
        {"SELECT DateAdd('d', 1, Bought) FROM Stock WHERE Name = 'Eire'", "<null>"},
        {"SELECT DateDiff('d', #12/5/2023#, Bought) FROM Stock WHERE Name = 'Zambia'", "86"},
        {"SELECT DateDiff('w', #12/5/2023#, Bought) FROM Stock WHERE Name = 'Zambia'", "12"},
        {"SELECT DateDiff('ww', #12/5/2023#, Bought) FROM Stock WHERE Name = 'Zambia'", "12"},
        {"SELECT DateDiff('m', #12/31/2023#, #1/1/2024#), DateDiff('yyyy', #12/31/2023#, #1/1/2024#)", "1,1"},
        {"SELECT DateDiff('h', #1/31/2024 13:59#, #1/31/2024 14:01#), DateDiff('n', #1/31/2024 13:59:59#, "
         "#1/31/2024 14:00:00#)",
         "1,1"},
        {"SELECT DateDiff('d', Bought, #12/1/2023#) FROM Stock WHERE Name = 'Costa Rica'", "-4"},
        {"SELECT DateDiff('d', Null, #12/1/2023#)", "<null>"},
        {"SELECT DatePart('q', Bought), DatePart('y', Bought), DatePart('w', Bought), DatePart('ww', Bought) "
         "FROM Stock WHERE Name = 'Zambia'",
         "1,60,5,9"},
        {"SELECT DatePart('ww', #1/1/2021#, 2, 2), DatePart('ww', #1/4/2021#, 2, 2), DatePart('ww', "
         "#1/1/2024#, "
         "1, 3), DatePart('ww', #1/7/2024#, 1, 3), DatePart('ww', #12/31/2024#, 2, 2), DatePart('w', "
         "#1/1/2024#, 2)",
         "53,1,53,1,1,1"},
        {"SELECT DatePart('h', Bought), DatePart('n', Bought), DatePart('s', Bought), DatePart('yyyy', "
         "Bought) "
         "FROM Stock WHERE Name = 'Croatia'",
         "13,45,10,2024"},
        {"SELECT Hour(Bought), Minute(Bought), Second(Bought), Weekday(Bought) FROM Stock WHERE Name = "
         "'Croatia'",
         "13,45,10,4"},
        {"SELECT Weekday(Bought, 2) FROM Stock WHERE Name = 'Croatia'", "3"},
        {"SELECT Format(TimeSerial(13, 45, 10)), Format(TimeSerial(25, 0, 0))",
         "1:45:10 PM,12/31/1899 1:00:00 AM"},
        {"SELECT TimeValue('1:45:10 PM') = TimeSerial(13, 45, 10), DateValue('2/29/2024') = #2/29/2024#",
         "True,True"},
        {"SELECT WeekdayName(1), WeekdayName(7, True), WeekdayName(Weekday(Bought)) FROM Stock WHERE Name = "
         "'Zambia'",
         "Sunday,Sat,Thursday"},
        {"SELECT MonthName(2), MonthName(12, True), MonthName(Month(Bought)) FROM Stock WHERE Name = 'Oman'",
         "February,Dec,December"},
        {"SELECT DateDiff('d', Date(), Now()), Int(Now()) = Date(), Time() < 1", "0,True,True"},
    });
    // The year and month of today are built when the test runs, as they follow the clock.
    EXPECT_EQ(Rows(QStringLiteral("SELECT Year(Date()), Month(Now())")).toStdString(),
              QStringLiteral("%1,%2")
                  .arg(QDate::currentDate().year())
                  .arg(QDate::currentDate().month())
                  .toStdString());
}

TEST_F(JetBehaviour, TextAndNumberFunctions)
{
    // Str gives a positive number a leading space (" 2") and a negative none; Oman's Qty is null
    // and its Price -2.5. StrComp with 0 compares codes, so 'a' > 'A'. Round takes halves to even
    // (2.5 to 2, 3.5 to 4), while Int floors -2.5 to -3 and Fix cuts it to -2; Round of a currency
    // stays a currency (8.0000). A failing call such as Log(0) appears as "error 3000".
    Check({
        {"SELECT Str(Qty), Str(-2.5), Str(Price) FROM Stock WHERE Name = 'Oman'", "<null>,-2.5,-2.5"},
        {"SELECT Str(Qty) & '|' FROM Stock WHERE Name = 'Costa Rica'", " 2|"},
        {"SELECT Space(3) & 'x', String(3, '*'), String(2, 65), String(2, 'xyz')", "   x,***,AA,xx"},
        {"SELECT StrComp('abc', 'ABC'), StrComp('abc', 'ABD'), StrComp('b', 'A', 0), StrComp('a', 'A', 0)",
         "0,-1,1,1"},
        {"SELECT StrComp(Null, 'a'), StrReverse('abc'), StrReverse(Name) FROM Stock WHERE Name = 'Oman'",
         "<null>,cba,namO"},
        {"SELECT InStrRev('a-b-c', '-'), InStrRev('a-b-c', '-', 3), InStrRev('abc', 'z'), InStr('a-b-c', "
         "'-')",
         "4,2,0,2"},
        {"SELECT Replace(Name, 'a', 'o'), LTrim('  x '), RTrim(' x  ') & '|' FROM Stock WHERE Name = "
         "'Zambia'",
         "Zombio,x , x|"},
        {"SELECT Asc('A'), Chr(66), Asc(Name) FROM Stock WHERE Name = 'Éire'", "65,B,201"},
        {"SELECT Hex(255), Hex(-1), Hex(65536), Oct(8), Hex(Null)", "FF,FFFF,10000,10,<null>"},
        {"SELECT Format(1234.5, 'Currency'), Format(0.256, 'Percent'), Format('abc', '>'), Format(5, "
         "'Yes/No')",
         "$1,234.50,25.60%,ABC,Yes"},
        {"SELECT Format(1234.5, 'Standard'), Format(2, 'Fixed'), Format(1234.5, '#,##0.0'), Format(Price, "
         "'0.00') FROM Stock WHERE Name = 'Croatia'",
         "1,234.50,2.00,1,234.5,0.25"},
        {"SELECT Format(1234.5, 'Euro'), Format(-3, 'Euro'), Format(0.5, 'Scientific')",
         "€1,234.50,(€3.00),5.00E-01"},
        {"SELECT Format('abc', '@@@@@') & '|', Format('abc', '!@@@@@') & '|', Format('abc', '&&&&&') & '|', "
         "Format('5551234', '@@@-@@@@'), Format(Name, '>@') FROM Stock WHERE Name = 'Oman'",
         "  abc|,abc  |,abc|,555-1234,OMAN"},
        {"SELECT Abs(-2.5), Int(-2.5), Fix(-2.5), Sgn(-2.5), Sqr(16), Exp(0), Log(1)", "2.5,-3,-2,-1,4,1,0"},
        {"SELECT Round(2.5), Round(3.5), Round(-2.5), Round(1.235, 2), Round(Price) FROM Stock WHERE Name = "
         "'Éire'",
         "2,4,-2,1.24,8.0000"},
        {"SELECT Abs(Price), Int(Price), Fix(Price) FROM Stock WHERE Name = 'Oman'",
         "2.5000,-3.0000,-2.0000"},
        {"SELECT Exp(Null), Log(Null), Abs(Null), Str(Null)", "<null>,<null>,<null>,<null>"},
        {"SELECT Log(0)", "error 3000"},
    });
}

TEST_F(JetBehaviour, FormatsWriteTheLongTimeAndScaleByThousands)
{
    // A comma right before the point or at the end divides by 1000 per comma: 1234567 with
    // '#,##0,' is 1234.567, rounded and grouped to 1,235; ',,' divides by a million, so 987654321
    // gives 988M. The section after ';' formats negatives.
    Check({
        // ttttt: the time as the long time format writes it.
        {"SELECT Format(Bought, 'ttttt'), Format(Bought, 'ddddd ttttt') FROM Stock WHERE Name = 'Croatia'",
         "1:45:10 PM,1/31/2024 1:45:10 PM"},
        {"SELECT Format(Bought, 'ttttt') FROM Stock WHERE Name = 'Éire'", "8:00:00 AM"},
        {"SELECT Format(TimeSerial(14, 5, 9), 'ttttt'), Format('14:05:09', 'ttttt'), Format(Null, 'ttttt')",
         "2:05:09 PM,2:05:09 PM,<null>"},
        {"SELECT Name FROM Stock WHERE Format(Bought, 'ttttt') = '12:00:00 AM' AND Qty > 2 ORDER BY Name",
         "Zambia"},
        // A comma before the decimal point, or after the last digit, scales
        // by a thousand; between digits it groups them.
        {"SELECT Format(1234567, '#,##0,'), Format(1234567, '#,##0,,'), Format(1234567, '0,'), "
         "Format(1234567, '#,##0')",
         "1,235,1,1235,1,234,567"},
        {"SELECT Format(1234567, '0.0,'), Format(1234567, '0,.0'), Format(1234567, '#,##0.00,,'), "
         "Format(987654321, '#,##0,,\\M')",
         "1234.6,1234.6,1.23,988M"},
        {"SELECT Format(-1234567, '#,##0,;(#,##0,)'), Format(Price * 1000, '0,\"K\"') FROM Stock WHERE Name "
         "= "
         "'Zambia'",
         "(1,235),12K"},
        {"SELECT Format(Qty * 1000000, '0.0,,') FROM Stock WHERE Qty > 3 ORDER BY Qty", "4.0|5.0"},
    });
}

TEST_F(JetBehaviour, TestAndConversionFunctions)
{
    // Côte d'Ivoire's Price is null, and IsEmpty is False for it. Switch gives the value after the
    // first true test and null when none is true, as for Oman's null Qty; Choose truncates 1.7 to
    // 1 and gives null past its list, as for Zambia's Qty 5. CByte and CInt round halves to even,
    // CByte(256) fails, and CSng loses digits that a double keeps.
    Check({
        {"SELECT IsNull(Price), IsNull(Name), IsEmpty(Price), IsEmpty(Name) FROM Stock WHERE Name = 'Côte "
         "d''Ivoire'",
         "True,False,False,False"},
        {"SELECT IsDate('2/29/2024'), IsDate('2/30/2024'), IsDate(Bought), IsDate(Null) FROM Stock WHERE "
         "Name "
         "= 'Zambia'",
         "True,False,True,False"},
        {"SELECT IsNumeric('12'), IsNumeric('x'), IsNumeric(Bought), IsNumeric(Price), IsNumeric(Null) FROM "
         "Stock WHERE Name = 'Zambia'",
         "True,False,False,True,False"},
        {"SELECT Name, Switch(Qty > 3, 'many', Qty > 1, 'some', Qty = 1, 'one') FROM Stock WHERE Qty IS NULL "
         "OR "
         "Qty <> 2 ORDER BY Name",
         "Côte d'Ivoire,some|Croatia,one|Eire,many|Éire,one|Oman,<null>|Zambia,many"},
        {"SELECT Name, Choose(Qty, 'a', 'b', 'c') FROM Stock WHERE Name < 'E' OR Name = 'Zambia' ORDER BY "
         "Name",
         "Costa Rica,b|Côte d'Ivoire,c|Croatia,a|Zambia,<null>"},
        {"SELECT Choose(1.7, 'a', 'b'), Choose(Null, 'a')", "a,<null>"},
        {"SELECT CBool(Qty), CBool(0), CByte(2.5), CByte(3.5), CInt(2.5), CInt(-3.5), CLng(-2.5) FROM Stock "
         "WHERE Name = 'Zambia'",
         "True,False,2,4,2,-4,-2"},
        {"SELECT CByte(256)", "error 3000"},
        {"SELECT CSng(0.5), CDbl('1.5'), CVar(Qty), CDate('2/29/2024') FROM Stock WHERE Name = 'Zambia'",
         "0.5,1.5,5,2024-02-29 00:00:00"},
        {"SELECT CSng(1/3) = 1/3, CDbl(CSng(0.1)) = 0.1", "False,False"},
    });
}

TEST_F(JetBehaviour, YesNoValuesAreTrueOrFalse)
{
    // Written by SQL as any number, a Yes/No holds True (-1) or False.
    Exec(QStringLiteral("INSERT INTO Stock (Name, Flag, Qty) VALUES ('Peru', 5, 1)"));
    // Oman gets 1, Eire its own non-zero Qty and Zambia the True of Qty > 2; like Peru's 5, each
    // is stored as True.
    Exec(QStringLiteral("UPDATE Stock SET Flag = 1 WHERE Name = 'Oman'"));
    Exec(QStringLiteral("UPDATE Stock SET Flag = Qty WHERE Name = 'Eire'"));
    Exec(QStringLiteral("UPDATE Stock SET Flag = (Qty > 2) WHERE Name = 'Zambia'"));
    Exec(QStringLiteral("UPDATE Stock SET Flag = 0 WHERE Name = 'Costa Rica'"));
    // Seven of the nine rows are True, so Sum(Flag) is 7 × -1 = -7 and Min is True, -1 being below
    // 0. Summing comparisons adds -1 per true row, hence -5 against 5 from IIf.
    Check({
        {"SELECT Name FROM Stock WHERE Flag = True ORDER BY Name",
         "Côte d'Ivoire|Eire|Éire|Oman|Österreich|Peru|Zambia"},
        {"SELECT Count(*), Sum(Flag), Min(Flag) FROM Stock", "9,-7,True"},
        {"SELECT Count(*) FROM Stock WHERE Flag <> 0 AND Flag <> -1", "0"},
        // A comparison used as a value is -1 or 0.
        {"SELECT Qty > 1, Qty = 1, NOT (Qty > 1), (Qty > 1) AND (Qty < 9) FROM Stock WHERE Name = 'Zambia'",
         "True,False,False,True"},
        {"SELECT (Qty > 1) + 0, (Qty > 1) * 2, Qty = 1 FROM Stock WHERE Name = 'Zambia'", "-1,-2,False"},
        {"SELECT Count(*) FROM Stock WHERE (Qty > 1) = True", "5"},
        {"SELECT Count(*) FROM Stock WHERE (Qty > 1) = -1 AND (Name LIKE 'C*') = True", "2"},
        {"SELECT Sum(Qty > 1), Sum(IIf(Qty > 1, 1, 0)) FROM Stock", "-5,5"},
        {"SELECT Name FROM Stock WHERE (Flag = True) = (Qty > 3) ORDER BY Name",
         "Costa Rica|Croatia|Eire|Zambia"},
    });
}

TEST_F(JetBehaviour, DistinctRowGivesEachRowOfTheSelectedTablesOnce)
{
    // Sales joins Stock by ID: stock 1 (Costa Rica) twice, 2 (Croatia) and 7 (Österreich) once
    // each.
    Exec(QStringLiteral("CREATE TABLE Sales (StockID LONG, Amount CURRENCY)"));
    for (const char* r : {"(1, 10)", "(1, 12.5)", "(2, 3)", "(7, 4)"})
        Exec(QStringLiteral("INSERT INTO Sales VALUES %1").arg(QLatin1String(r)));
    const QString join = QStringLiteral(" FROM Stock INNER JOIN Sales ON Stock.ID = Sales.StockID");
    // DISTINCTROW gives each row of the selected tables once: Costa Rica once despite two sales,
    // and Qty 1|2|2 as three stock rows where DISTINCT folds the values to 1|2; with a Sales
    // column selected all four joined rows stay, and without a join it removes nothing.
    const QString sold[] = {
        "SELECT DISTINCTROW Stock.Name" + join + " ORDER BY Stock.Name",
        "SELECT Stock.Name" + join + " ORDER BY Stock.Name",
        "SELECT DISTINCTROW Qty" + join + " ORDER BY Qty",
        "SELECT DISTINCT Qty" + join + " ORDER BY Qty",
        "SELECT DISTINCTROW Stock.*" + join + " ORDER BY Stock.ID",
        "SELECT DISTINCTROW Stock.Name, Sales.Amount" + join + " ORDER BY Sales.Amount",
        "SELECT DISTINCTROW UCase(Stock.Name) AS Shouted" + join + " ORDER BY Shouted",
        "SELECT Count(*) FROM (SELECT DISTINCTROW Stock.ID" + join + ")",
        "SELECT DISTINCTROW Qty FROM Stock WHERE Qty = 2",
    };
    const char* expected[] = {
        "Costa Rica|Croatia|Österreich",
        "Costa Rica|Costa Rica|Croatia|Österreich",
        "1|2|2",
        "1|2",
        "1,Costa Rica,2023-12-05 00:00:00,True,1.5000,2|2,Croatia,2024-01-31 13:45:10,False,0.2500,1|7,"
        "Österreich,1999-07-04 00:00:00,True,100.0000,2",
        "Croatia,3.0000|Österreich,4.0000|Costa Rica,10.0000|Costa Rica,12.5000",
        "COSTA RICA|CROATIA|ÖSTERREICH",
        "3",
        "2|2",
    };
    // sold and expected are read in step, so they must keep the same length and order.
    for (size_t k = 0; k < std::size(sold); ++k)
        EXPECT_EQ(Rows(sold[k]).toStdString(), std::string(expected[k])) << sold[k].toStdString();
}

TEST_F(JetBehaviour, ModRoundsItsOperandsFirst)
{
    // Both operands are rounded half to even before the remainder is taken, which keeps the
    // dividend's sign: 7.5 becomes 8, giving 0; 9.5 becomes 10, giving 1; 10 Mod 2.5 is 10 Mod 2 =
    // 0. Éire's Price 7.5 times 3 is 22.5, rounded to 22, and 22 Mod 4 = 2; Oman's -2.5 rounds to
    // -2, so -2 Mod 3 = -2. Null gives null.
    Check({
        {"SELECT 7.5 Mod 2, 8.5 Mod 3, 9.5 Mod 3, -7 Mod 3, 10 Mod 2.5, 7 Mod -3", "0,2,1,-1,0,1"},
        {"SELECT Price Mod 2, Qty Mod 2, (Price * 3) Mod 4 FROM Stock WHERE Name = 'Éire'", "0,1,2"},
        {"SELECT 5 Mod Null, Qty Mod 2 FROM Stock WHERE Name = 'Oman'", "<null>,<null>"},
        {"SELECT Name FROM Stock WHERE Price Mod 2 = 1 OR Price Mod 3 = -2 ORDER BY Name", "Eire|Oman"},
    });
}

TEST_F(JetBehaviour, MakeTableCopiesFieldsAndTypesOnly)
{
    // A is required in Req, yet ReqCopy made from it below takes a row without A.
    Exec(QStringLiteral("CREATE TABLE Req (A TEXT(10) NOT NULL, B LONG)"));
    Exec(QStringLiteral("INSERT INTO Req VALUES ('x', 1)"));
    // Copy carries no primary key or unique index, so ID 99 with COSTA RICA goes in; once a
    // primary key is made on ID, a second ID 1 is refused with 3022, and a unique index on Name is
    // refused because COSTA RICA and Costa Rica are equal.
    const struct
    {
        const char* sql;
        int code;
    } steps[] = {
        {"SELECT * INTO Copy FROM Stock", 0},
        {"SELECT * INTO ReqCopy FROM Req", 0},
        // No unique index, no primary key and no required field came along.
        {"INSERT INTO Copy (ID, Name) VALUES (99, 'COSTA RICA')", 0},
        {"INSERT INTO ReqCopy (B) VALUES (2)", 0},
        {"CREATE INDEX PrimaryKey ON Copy (ID) WITH PRIMARY", 0},
        {"INSERT INTO Copy (ID, Name) VALUES (1, 'Chile')", 3022},
        {"CREATE UNIQUE INDEX ByName ON Copy (Name)", 3022},
    };
    for (const auto& s : steps)
        EXPECT_EQ(DaoCode([&] { Exec(QString::fromUtf8(s.sql)); }), s.code) << s.sql;
    // The copied columns keep their types: currency, date and Yes/No values read back as such.
    Check({
        {"SELECT ID, Price, Bought, Flag FROM Copy WHERE Name = 'éire'", "5,7.5000,2023-12-05 08:00:00,True"},
        {"SELECT Count(*) FROM Copy WHERE Name = 'costa rica'", "2"},
        {"SELECT Count(*) FROM ReqCopy WHERE A IS NULL", "1"},
    });
}

TEST_F(JetBehaviour, UpdateOverAJoinSetsColumnsOfEitherTable)
{
    Exec(QStringLiteral("CREATE TABLE Sales (StockID LONG, Amount CURRENCY, Note TEXT(20))"));
    for (const char* r : {"(1, 10)", "(1, 12.5)", "(2, 3)", "(7, 4)"})
        Exec(QStringLiteral("INSERT INTO Sales (StockID, Amount) VALUES %1").arg(QLatin1String(r)));
    // Columns on either side of the join can be set, with or without a table name or alias and
    // with either table first. Qty = 2 selects Costa Rica and Österreich, whose sales get their
    // names; Amount = 10 matches one sale, so Costa Rica's Qty 2 becomes 12 once; Österreich's 4
    // doubles to 8.
    const char* updates[] = {
        "UPDATE Stock INNER JOIN Sales ON Stock.ID = Sales.StockID SET Sales.Note = Stock.Name WHERE "
        "Stock.Qty "
        "= 2",
        "UPDATE Stock INNER JOIN Sales ON Stock.ID = Sales.StockID SET Note = 'third' WHERE Amount = 3",
        "UPDATE Stock AS S INNER JOIN Sales AS T ON S.ID = T.StockID SET T.Amount = T.Amount * 2 WHERE "
        "S.Name "
        "= 'österreich'",
        "UPDATE Sales INNER JOIN Stock ON Stock.ID = Sales.StockID SET Stock.Qty = Stock.Qty + 10 WHERE "
        "Sales.Amount = 10",
        "UPDATE Stock INNER JOIN Sales ON Stock.ID = Sales.StockID SET Stock.Flag = True WHERE Sales.Amount "
        "= 3",
    };
    for (const char* sql : updates)
        EXPECT_EQ(DaoCode([&] { Exec(QString::fromUtf8(sql)); }), 0) << sql;
    Check({
        {"SELECT StockID, Amount, Note FROM Sales ORDER BY StockID, Amount",
         "1,10.0000,Costa Rica|1,12.5000,Costa Rica|2,3.0000,third|7,8.0000,Österreich"},
        {"SELECT Name, Qty, Flag FROM Stock WHERE ID IN (1, 2, 7) ORDER BY ID",
         "Costa Rica,12,True|Croatia,1,True|Österreich,2,True"},
    });
}

// A file whose index was built while texts sorted by their folded code
// points is reindexed when it is opened, so that lookups through the index
// find every row.
int FoldedCodePoints(void*, int n1, const void* v1, int n2, const void* v2)
{
    // Decodes each value's n bytes as UTF-8, case-folds it and compares the code point sequences,
    // giving -1, 0 or 1; under it a letter beyond ASCII such as É sorts after z, so Éire follows
    // Zambia.
    const QString a = QString::fromUtf8(static_cast<const char*>(v1), n1).toCaseFolded();
    const QString b = QString::fromUtf8(static_cast<const char*>(v2), n2).toCaseFolded();
    return a.toUcs4() < b.toUcs4() ? -1 : a.toUcs4() == b.toUcs4() ? 0 : 1;
}

// Writes a file of the given storage version whose index T.ByName over
// rows was built in the order of earlier, then opens it read-only and for
// writing: every lookup through the index finds its row, the index is
// whole and the file is marked current.
void ExpectIndexRebuilt(int version, int (*earlier)(void*, int, const void*, int, const void*),
                        const QStringList& rows, const QStringList& lookups)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("EARLIER.MDB"));
    {
        // In its own block so fresh is closed before SQLite opens the file directly.
        CDaoDatabase fresh;
        fresh.Create(path);
    }
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(path).constData(), &raw, SQLITE_OPEN_READWRITE, nullptr),
              SQLITE_OK);
    // The earlier order is registered under the layer's collation name on this connection only, so
    // the unique index is built in that order.
    sqlite3_create_collation_v2(raw, "JETTEXT", SQLITE_UTF8, nullptr, earlier, nullptr);
    QStringList values;
    for (const QString& row : rows)
        values << u'(' + jet::quoteText(row) + u')';
    // user_version is set to the older version so the layer sees a file of that storage.
    const QByteArray script = QStringLiteral("CREATE TABLE T (Name TEXT(50) COLLATE JETTEXT);"
                                             "CREATE UNIQUE INDEX \"T.ByName\" ON T (Name);"
                                             "INSERT INTO T VALUES %1;"
                                             "PRAGMA user_version = %2;")
                                  .arg(values.join(u','))
                                  .arg(version)
                                  .toUtf8();
    ASSERT_EQ(sqlite3_exec(raw, script.constData(), nullptr, nullptr, nullptr), SQLITE_OK)
        << sqlite3_errmsg(raw);
    sqlite3_close(raw);

    // The read-only open comes first, so it meets the file exactly as written, with the index in
    // the earlier order.
    for (const bool readOnly : {true, false}) {
        CDaoDatabase db;
        db.Open(path, false, readOnly);
        for (const QString& name : lookups) {
            CDaoRecordset rs(&db);
            rs.Open(dbOpenSnapshot,
                    QStringLiteral("SELECT Count(*) FROM T WHERE Name = %1").arg(jet::quoteText(name)));
            // Each lookup must count its one row, whatever case it is written in.
            EXPECT_EQ(Text(rs.GetFieldValue(0)), QStringLiteral("1"))
                << name.toStdString() << (readOnly ? " read-only" : "");
        }
    }
    // A new plain connection checks the file after both opens: integrity must be "ok" and
    // user_version the current storage.
    sqlite3* check = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(path).constData(), &check, SQLITE_OPEN_READONLY, nullptr),
              SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(check, "PRAGMA integrity_check", -1, &st, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "ok");
    sqlite3_finalize(st);
    ASSERT_EQ(sqlite3_prepare_v2(check, "PRAGMA user_version", -1, &st, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(st, 0), dao::kStorageVersion);
    sqlite3_finalize(st);
    sqlite3_close(check);
}

TEST(JetTextOrder, AnIndexBuiltInTheEarlierOrderIsRebuiltWhenTheFileIsOpened)
{
    // Bhutan is stored but not looked up; most other names are looked up in another case.
    ExpectIndexRebuilt(
        1, FoldedCodePoints,
        {"Zambia", "Éire", "Oman", "Österreich", "Eire", "Ångström", "Austria", "Bhutan", "Peru"},
        {"zambia", "ÉIRE", "oman", "österreich", "EIRE", "ångström", "austria", "Peru"});
}

// Files of storage 2 sorted hyphens and apostrophes as characters; for
// ASCII texts that is the folded code points' order.
TEST(JetTextOrder, AnIndexBuiltWithHyphensCountedIsRebuiltWhenTheFileIsOpened)
{
    // Every row is looked up, most in another case.
    ExpectIndexRebuilt(
        2, FoldedCodePoints,
        {"co-op", "cob", "coop", "cop", "O'Brien", "Oates", "Obrist", "x-ray", "xerox", "xray"},
        {"CO-OP", "cob", "coop", "cop", "o'brien", "oates", "OBRIST", "X-Ray", "xerox", "xray"});
}

} // namespace
