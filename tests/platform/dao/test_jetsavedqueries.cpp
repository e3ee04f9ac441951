// A saved query's name stands wherever a table's name does (FROM, a join,
// a subquery, another saved query), read where it is named; and correlated
// TOP n ... ORDER BY subqueries, each read as a snapshot and as the notes
// list opens it.
#include "jet_stock_fixture.h"
#include "test_dao_support.h"

#include <QList>
#include <QVariant>

using daotest::ReadAs;

namespace {

class JetSavedQueries : public daotest::JetStock
{
protected:
    void SetUp() override
    {
        JetStock::SetUp();
        Exec(QStringLiteral("CREATE TABLE Prices (ID COUNTER, AID LONG, D DATETIME, Price CURRENCY)"));
        // Stock 1's latest price is its second row; stock 3 has two prices
        // on its latest day; stock 5 has none.
        for (const char* row :
             {"(1, #1/1/2024#, 1)", "(1, #3/1/2024#, 2)", "(1, #2/1/2024#, 3)", "(2, #5/1/2024#, 4)",
              "(3, #6/1/2024#, 5)", "(3, #6/1/2024#, 6)", "(4, #1/1/2023#, 7)"})
            Exec(QStringLiteral("INSERT INTO Prices (AID, D, Price) VALUES %1").arg(QLatin1String(row)));
        Save("Cheap (2024)", "SELECT ID, Name, Price FROM Stock WHERE Price < 5");
        Save("Cheaper", "SELECT * FROM [Cheap (2024)] WHERE Price > 0");
        Save("Dear", "SELECT Stock.ID, Stock.Name FROM Stock WHERE Price >= 5");
        Save("ByQty", "PARAMETERS [Least] Long; SELECT ID, Name FROM Stock WHERE Qty >= [Least]");
        Save("Asks", "SELECT ID, Name FROM Stock WHERE Qty >= [Least Qty]");
    }

    void Save(const char* name, const char* sql)
    {
        CDaoQueryDef def(&db);
        def.Create(QString::fromUtf8(name), QString::fromUtf8(sql));
        def.Append();
    }
};

TEST_F(JetSavedQueries, ASavedQueryStandsWhereATableDoes)
{
    Check({
        {"SELECT Name FROM [Cheap (2024)] ORDER BY Name", "Costa Rica|Croatia|Eire|Oman"},
        {"SELECT C.Name, C.Price FROM [Cheap (2024)] AS C WHERE C.Price > 1 ORDER BY C.Price DESC",
         "Eire,3.0000|Costa Rica,1.5000"},
        {"SELECT * FROM [Cheap (2024)] WHERE ID = 2", "2,Croatia,0.2500"},
        {"SELECT S.Name, C.Price FROM Stock AS S INNER JOIN [Cheap (2024)] AS C ON S.ID = C.ID WHERE "
         "S.Qty > 1 ORDER BY S.Name",
         "Costa Rica,1.5000|Eire,3.0000"},
        {"SELECT S.Name, Dear.Name FROM Stock AS S LEFT JOIN Dear ON S.ID = Dear.ID WHERE S.Qty >= 3 ORDER "
         "BY S.ID",
         "Côte d'Ivoire,<null>|Zambia,Zambia|Eire,<null>"},
        {"SELECT Count(*), Sum(Price) FROM [Cheap (2024)]", "4,2.2500"},
        {"SELECT Name FROM Stock WHERE ID IN (SELECT ID FROM [Cheap (2024)]) AND Qty >= 2 ORDER BY Name",
         "Costa Rica|Eire"},
        {"SELECT Name FROM Stock WHERE EXISTS (SELECT * FROM Dear WHERE Dear.ID = Stock.ID) ORDER BY Name",
         "Éire|Österreich|Zambia"},
        // A saved query over another saved query.
        {"SELECT Name FROM Cheaper ORDER BY Name", "Costa Rica|Croatia|Eire"},
        {"SELECT Cheaper.Name FROM Cheaper INNER JOIN Dear ON Cheaper.ID = Dear.ID", ""},
        // A table of the name comes first.
        {"SELECT Count(*) FROM Stock", "8"},
    });
}

TEST_F(JetSavedQueries, ItsParametersAreTheOuterQuerys)
{
    for (const ReadAs how : {ReadAs::Snapshot, ReadAs::ListDynaset}) {
        EXPECT_EQ(Rows(QStringLiteral("SELECT Name FROM ByQty ORDER BY Name"), how, {4}).toStdString(),
                  std::string("Eire|Zambia"));
        EXPECT_EQ(
            Rows(QStringLiteral("SELECT Name FROM ByQty WHERE ID > 5 ORDER BY Name"), how, {2}).toStdString(),
            std::string("Eire|Österreich"));
        EXPECT_EQ(Rows(QStringLiteral("SELECT Name FROM ByQty"), how).toStdString(),
                  std::string("error 3061"));
        EXPECT_EQ(Rows(QStringLiteral("SELECT Name FROM Asks"), how).toStdString(),
                  std::string("error 3061"));
    }
}

TEST_F(JetSavedQueries, ACycleOrAChainTooLongIsRefused)
{
    Save("Loop A", "SELECT * FROM [Loop B]");
    Save("Loop B", "SELECT * FROM [Loop A]");
    Save("Self", "SELECT * FROM Stock WHERE ID IN (SELECT ID FROM Self)");
    // Names are one in any letter case: the loop is seen as one.
    Save("Ring A", "SELECT * FROM [ring b]");
    Save("Ring B", "SELECT * FROM [RING A]");
    Save("Chain 0", "SELECT ID, Name FROM Stock WHERE ID = 3");
    for (int i = 1; i <= 60; ++i)
        Save(QStringLiteral("Chain %1").arg(i).toUtf8().constData(),
             QStringLiteral("SELECT * FROM [Chain %1]").arg(i - 1).toUtf8().constData());
    CheckRefusals({
        {"SELECT * FROM [Loop A]", true, 3102, "Circular reference caused by 'Loop A'."},
        {"SELECT Name FROM Stock WHERE ID IN (SELECT ID FROM Self)", true, 3102,
         "Circular reference caused by 'Self'."},
        {"SELECT * FROM [Ring A]", true, 3102, "Circular reference caused by 'RING A'."},
        {"SELECT * FROM [Chain 60]", true, 3360, "Query is too complex."},
    });
    Check({{"SELECT Name FROM [Chain 10]", "Côte d'Ivoire"}});
}

TEST_F(JetSavedQueries, ACorrelatedTopSubqueryTakesItsOrder)
{
    Check({
        {"SELECT S.Name, (SELECT TOP 1 P.Price FROM Prices AS P WHERE P.AID = S.ID ORDER BY P.D DESC) AS "
         "Latest FROM Stock AS S WHERE S.ID IN (1, 2, 5) ORDER BY S.ID",
         "Costa Rica,2.0000|Croatia,4.0000|Éire,<null>"},
        {"SELECT S.Name, (SELECT TOP 1 P.Price FROM Prices AS P WHERE P.AID = S.ID ORDER BY P.D) FROM Stock "
         "AS S WHERE S.ID = 1",
         "Costa Rica,1.0000"},
        {"SELECT P.AID, P.Price FROM Prices AS P WHERE P.ID IN (SELECT TOP 1 p2.ID FROM Prices AS p2 WHERE "
         "p2.AID = P.AID ORDER BY p2.D DESC) ORDER BY P.AID, P.Price",
         "1,2.0000|2,4.0000|3,5.0000|3,6.0000|4,7.0000"},
        {"SELECT Name FROM Stock WHERE Price < (SELECT TOP 1 Price FROM Prices WHERE Prices.AID = Stock.ID "
         "ORDER BY D DESC, Price DESC) ORDER BY Name",
         "Costa Rica|Croatia"},
        {"SELECT S.Name, (SELECT TOP 2 Sum(P.Price) FROM Prices AS P WHERE P.AID = S.ID) FROM Stock AS S "
         "WHERE "
         "S.ID = 1",
         "Costa Rica,6.0000"},
        // n percent of the inner rows, rounded up, as without the outer
        // query: two of stock 1's three prices, stock 2's one price, and
        // stock 3's two tied on their day.
        {"SELECT TOP 50 PERCENT P.Price FROM Prices AS P WHERE P.AID = 1 ORDER BY P.D DESC", "2.0000|3.0000"},
        {"SELECT P.AID, P.Price FROM Prices AS P WHERE P.ID IN (SELECT TOP 50 PERCENT p2.ID FROM Prices AS "
         "p2 "
         "WHERE p2.AID = P.AID ORDER BY p2.D DESC) ORDER BY P.AID, P.Price",
         "1,2.0000|1,3.0000|2,4.0000|3,5.0000|3,6.0000|4,7.0000"},
    });
    CheckRefusals({
        {"SELECT S.Name, (SELECT TOP 1 P.Price FROM Prices AS P WHERE P.AID = S.ID ORDER BY P.D DESC) FROM "
         "Stock AS S",
         true, 3354, "At most one record can be returned by this subquery."},
    });
}

} // namespace

namespace {

// The queries list reads a statement's kind from its first words.
TEST_F(JetSavedQueries, TheListTellsASelectFromAnActionByItsFirstWords)
{
    struct Kind
    {
        const char* sql;
        short type;
    };
    const Kind kinds[] = {
        {"PARAMETERS [x] Long; SELECT * FROM Stock WHERE Qty = [x]", dbQSelect},
        {"SELECT Name INTO Copied FROM Stock", dbQAction},
        {"SELECT Name FROM Stock WHERE ID IN (SELECT ID FROM Stock) ORDER BY Name", dbQSelect},
        {"SELECT Name FROM Stock UNION SELECT Name FROM Stock", dbQSelect},
        {"TRANSFORM Count(*) SELECT Name FROM Stock GROUP BY Name PIVOT Flag", dbQSelect},
        {"UPDATE Stock SET Qty = 1", dbQAction},
        {"DELETE FROM Stock", dbQAction},
    };
    int n = 0;
    for (const Kind& k : kinds) {
        const QString name = QStringLiteral("Kind %1").arg(++n);
        CDaoQueryDefInfo info;
        ASSERT_EQ(daotest::Failure([&] {
                      Save(name.toUtf8().constData(), k.sql);
                      db.GetQueryDefInfo(name, info, AFX_DAO_ALL_INFO);
                  }),
                  "0 ")
            << k.sql;
        EXPECT_EQ(info.m_nType, k.type) << k.sql;
        EXPECT_EQ(info.m_bReturnsRecords, k.type == dbQSelect) << k.sql;
    }
}

} // namespace

namespace {

// Access ends a query it saves for its owner's rights so.
TEST_F(JetSavedQueries, OwnerAccessIsReadAsJetReadsIt)
{
    Check({
        {"SELECT Name FROM Stock WHERE Qty = 5 WITH OWNERACCESS OPTION;", "Zambia"},
        {"SELECT Name FROM Stock WHERE Qty = 5 WITH OWNERACCESS OPTION", "Zambia"},
        {"SELECT Name FROM Dear ORDER BY Name WITH OWNERACCESS OPTION;", "Éire|Österreich|Zambia"},
    });
}

} // namespace

namespace {

TEST_F(JetSavedQueries, GroupingJetRefusesIsRefusedWithItsWords)
{
    CheckRefusals({
        {"SELECT * FROM Stock GROUP BY Name", true, 3121, "Cannot group on fields selected with '*'."},
        {"SELECT Stock.*, Count(*) FROM Stock GROUP BY Name", true, 3120,
         "Cannot group on fields selected with '*' (Stock)."},
        {"SELECT Max(Count(*)) FROM Stock GROUP BY Name", true, 3095,
         "Cannot have aggregate function in expression (Max(Count(*)))."},
        {"SELECT Name, Sum(Max(Qty) + 1) AS S FROM Stock GROUP BY Name", true, 3095,
         "Cannot have aggregate function in expression (Sum(Max(Qty) + 1))."},
        {"SELECT Count(*) FROM Stock GROUP BY Count(*)", true, 3098,
         "Cannot have aggregate function in GROUP BY clause (Count(*))."},
        {"SELECT Flag, Count(*) FROM Stock GROUP BY Flag, Sum(Qty)", true, 3098,
         "Cannot have aggregate function in GROUP BY clause (Sum(Qty))."},
    });
    // What Jet takes is kept.
    Check({{"SELECT Flag, Count(*) FROM Stock GROUP BY Flag ORDER BY Flag", "True,4|False,4"}});
}

// Statements past what the engine reads are too complex, as deep nesting is.
TEST_F(JetSavedQueries, StatementsPastTheEnginesLimitsAreTooComplex)
{
    QString unions = QStringLiteral("SELECT ID FROM Stock");
    for (int i = 0; i < 2000; ++i)
        unions += QStringLiteral(" UNION ALL SELECT ID FROM Stock");
    QString joins = QStringLiteral("SELECT T0.ID FROM ");
    QString chain = QStringLiteral("Stock AS T0");
    for (int i = 1; i <= 70; ++i)
        chain = QStringLiteral("(%1 INNER JOIN Stock AS T%2 ON T%2.ID = T0.ID)").arg(chain).arg(i);
    joins += chain;
    QString flatJoins = QStringLiteral("SELECT T0.ID FROM Stock AS T0");
    for (int i = 1; i <= 70; ++i)
        flatJoins += QStringLiteral(" INNER JOIN Stock AS T%1 ON T%1.ID = T0.ID").arg(i);
    QString concat = QStringLiteral("SELECT Name");
    for (int i = 0; i < 1100; ++i)
        concat += QStringLiteral(" & 'x'");
    concat += QStringLiteral(" FROM Stock");
    QString columns = QStringLiteral("SELECT ID");
    for (int i = 0; i < 2100; ++i)
        columns += QStringLiteral(", Qty AS Q%1").arg(i);
    columns += QStringLiteral(" FROM Stock");
    for (const QString& sql : {unions, joins, flatJoins, concat, columns}) {
        for (const ReadAs how : {ReadAs::Snapshot, ReadAs::ListDynaset}) {
            EXPECT_EQ(daotest::Failure([&] {
                          CDaoRecordset rs(&db);
                          daotest::OpenAs(rs, sql, how);
                      }),
                      "3360 Query is too complex.")
                << sql.left(80).toStdString();
        }
    }
}

} // namespace

namespace {

// TABLE A is SELECT * FROM A; a parameter may be named as a form's control.
TEST_F(JetSavedQueries, StatementsAccessWritesAreReadAsJetReadsThem)
{
    Exec(QStringLiteral("CREATE TABLE Extra (ID LONG, Name TEXT(50), Bought DATETIME, Flag YESNO, Price "
                        "CURRENCY, Qty LONG)"));
    Exec(QStringLiteral("INSERT INTO Extra VALUES (20, 'Fiji', NULL, True, 2, 7)"));
    Check({
        {"TABLE Extra UNION ALL SELECT * FROM Stock WHERE ID = 4",
         "20,Fiji,<null>,True,2.0000,7|4,Zambia,2024-02-29 "
         "00:00:00,False,12.0000,5"},
        {"SELECT Name FROM Stock WHERE ID = 4 UNION ALL TABLE Extra", "error 3307"},
        {"SELECT Name FROM [Cheap (2024)] WHERE ID = 1 UNION SELECT Name FROM Extra ORDER BY Name",
         "Costa Rica|Fiji"},
    });
    for (const ReadAs how : {ReadAs::Snapshot, ReadAs::ListDynaset}) {
        EXPECT_EQ(
            Rows(QStringLiteral("PARAMETERS [Forms]![Main]![MinQty] Short; SELECT Name FROM Stock WHERE "
                                "Qty >= [Forms]![Main]![MinQty] ORDER BY Name"),
                 how, {4})
                .toStdString(),
            std::string("Eire|Zambia"));
    }
}

} // namespace

namespace {

// A number of intervals that is not whole is rounded (half to even), not cut.
TEST_F(JetSavedQueries, DateAddRoundsItsNumberOfIntervals)
{
    Check({
        {"SELECT DateAdd('d', 1.6, #1/1/2024#)", "2024-01-03 00:00:00"},
        {"SELECT DateAdd('d', 2.5, #1/1/2024#)", "2024-01-03 00:00:00"},
        {"SELECT DateAdd('d', 1.5, #1/1/2024#)", "2024-01-03 00:00:00"},
        {"SELECT DateAdd('yyyy', -0.6, #6/1/2024#)", "2023-06-01 00:00:00"},
        {"SELECT DateAdd('m', 0.4, #6/1/2024#)", "2024-06-01 00:00:00"},
        {"SELECT DateAdd('h', 1.7, #6/1/2024#)", "2024-06-01 02:00:00"},
    });
}

} // namespace

namespace {

// A date written without its year is in the current year.
TEST_F(JetSavedQueries, ADateWithoutAYearIsInTheCurrentYear)
{
    Check({
        {"SELECT IIf(Year(DateValue('12/24')) = Year(Date()), 'this year', 'another'), "
         "Month(DateValue('12/24')), Day(DateValue('12/24'))",
         "this year,12,24"},
        {"SELECT IIf(Year(CDate('Dec 24')) = Year(Date()), 'this year', 'another'), Month(CDate('Dec 24')), "
         "Day(CDate('24 December'))",
         "this year,12,24"},
        {"SELECT IsDate('12/24'), IsDate('24/12'), IsDate('13/13'), IsDate('Dec 24')",
         "True,True,False,True"},
    });
}

} // namespace

namespace {

// Format takes the first day of the week and the first week of the year.
TEST_F(JetSavedQueries, FormatTakesTheWeeksFirstDayAndTheYearsFirstWeek)
{
    Check({
        {"SELECT Format(#1/7/2024#, 'ww'), Format(#1/7/2024#, 'ww', 2), Format(#1/7/2024#, 'w', 2)", "2,1,7"},
        {"SELECT Format(#1/1/2021#, 'ww', 2, 2), Format(#1/4/2021#, 'ww', 2, 2)", "53,1"},
        {"SELECT Format(#1/3/2021#, 'ww', 1, 3), Format(#1/2/2021#, 'ww', 1, 3)", "1,52"},
        {"SELECT Format(Bought, 'w'), Format(Bought, 'w', 2), Format(Bought, 'ww', 2) FROM Stock WHERE ID = "
         "4",
         "5,4,9"},
    });
}

// A week holding four days of the next year is its week 1, whether
// DatePart or Format counts it.
TEST_F(JetSavedQueries, TheLastDaysOfAYearMayBeWeekOneOfTheNext)
{
    Check({
        {"SELECT DatePart('ww', #12/31/2024#, 2, 2), Format(#12/31/2024#, 'ww', 2, 2), DatePart('ww', "
         "#12/30/2024#, 2, 2), Format(#12/29/2024#, 'ww', 2, 2)",
         "1,1,1,52"},
        // Weeks from Sunday: Sunday 12/29/2024 starts the week of January 1.
        {"SELECT DatePart('ww', #12/29/2024#, 1, 2), Format(#12/31/2024#, 'ww', 1, 2), DatePart('ww', "
         "#12/28/2024#, 1, 2)",
         "1,1,52"},
        // 2026 ends on a Thursday: its last days stay in its week 53.
        {"SELECT DatePart('ww', #12/31/2026#, 2, 2), Format(#12/31/2026#, 'ww', 2, 2), DatePart('ww', "
         "#1/3/2027#, 2, 2), DatePart('ww', #1/4/2027#, 2, 2)",
         "53,53,53,1"},
        // The week of January 1, or the first full week, stays in its year.
        {"SELECT DatePart('ww', #12/31/2024#, 2, 1), Format(#12/31/2024#, 'ww', 2, 3), DatePart('ww', "
         "#12/31/2024#)",
         "53,53,53"},
        {"SELECT DatePart('ww', DateSerial(2024, 12, 31), 2, 2) FROM Stock WHERE ID = 1", "1"},
    });
}

} // namespace

namespace {

// A crosstab's pivot columns are the values its rows take with the
// parameters given.
TEST_F(JetSavedQueries, ACrosstabReadsItsPivotValuesWithItsParameters)
{
    const QString sql =
        QStringLiteral("PARAMETERS [Least] Long; TRANSFORM Count(*) SELECT Flag FROM Stock WHERE "
                       "Qty >= [Least] GROUP BY Flag PIVOT Qty");
    EXPECT_EQ(Rows(sql, ReadAs::Snapshot, {4}).toStdString(), std::string("False,1,1"));
    EXPECT_EQ(Rows(sql, ReadAs::Snapshot, {3}).toStdString(),
              std::string("True,1,<null>,<null>|False,<null>,1,1"));
}

} // namespace
