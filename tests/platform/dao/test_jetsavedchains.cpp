// Saved queries read one inside another: chains as deep as Jet allows, and
// a saved query named more than once in a statement read once, each read
// as a snapshot and as the notes list opens it.
#include "jet_stock_fixture.h"
#include "platform/dao/daoconnection.h"
#include "platform/jetsql/jetsql.h"
#include "support/statementtrace.h"
#include "test_dao_support.h"

#include <QHash>
#include <QString>

namespace {

const char kTooComplex[] = "Query is too complex.";

class JetSavedChains : public daotest::JetStock
{
protected:
    void Save(const QString& name, const QString& sql)
    {
        CDaoQueryDef def(&db);
        def.Create(name, sql);
        def.Append();
    }

    // [prefix 0] is base; [prefix k] reads [prefix k-1] as shape says (%1
    // its name) for k = 1 .. count.
    void SaveChain(const QString& prefix, const QString& base, const QString& shape, int count)
    {
        Save(prefix + QStringLiteral(" 0"), base);
        for (int k = 1; k <= count; ++k)
            Save(QStringLiteral("%1 %2").arg(prefix).arg(k),
                 shape.arg(QStringLiteral("[%1 %2]").arg(prefix).arg(k - 1)));
    }
};

TEST_F(JetSavedChains, AChainOfFiftySavedQueriesOpens)
{
    // Fifty saved queries, the last named by the statement.
    SaveChain(QStringLiteral("Link"), QStringLiteral("SELECT ID, Name, Qty FROM Stock WHERE Qty >= 4"),
              QStringLiteral("SELECT * FROM %1"), 50);
    // Each with a join and an IIf.
    SaveChain(QStringLiteral("Deep"), QStringLiteral("SELECT ID, Name, Qty FROM Stock"),
              QStringLiteral("SELECT D.ID, D.Name, IIf(D.Qty > 2, D.Qty, 0) AS Qty FROM %1 AS D INNER JOIN "
                             "Stock ON D.ID = Stock.ID"),
              50);
    Check({
        {"SELECT Name FROM [Link 49] ORDER BY Name", "Eire|Zambia"},
        {"SELECT Name, Qty FROM [Deep 49] WHERE Qty > 0 ORDER BY Name", "Côte d'Ivoire,3|Eire,4|Zambia,5"},
        {"SELECT Count(*) FROM [Deep 49] AS D INNER JOIN Stock ON D.ID = Stock.ID WHERE D.Qty = 0", "5"},
    });
    // One more is past the limit, however the statement reaches it.
    Save(QStringLiteral("Far 0"), QStringLiteral("SELECT * FROM [Link 30]"));
    for (int k = 1; k <= 20; ++k)
        Save(QStringLiteral("Far %1").arg(k), QStringLiteral("SELECT * FROM [Far %1]").arg(k - 1));
    CheckRefusals({
        {"SELECT Name FROM [Link 50]", true, 3360, kTooComplex},
        {"SELECT Name FROM [Deep 50]", true, 3360, kTooComplex},
        // [Link 30] read first at the top, then again 21 levels down.
        {"SELECT L.Name FROM [Link 30] AS L INNER JOIN [Far 20] AS F ON L.ID = F.ID", true, 3360,
         kTooComplex},
    });
    Check({{"SELECT L.Name FROM [Link 30] AS L INNER JOIN [Far 18] AS F ON L.ID = F.ID ORDER BY L.Name",
            "Eire|Zambia"}});
}

TEST_F(JetSavedChains, ASavedQueryNamedTwiceAtEachLevelGivesItsRows)
{
    SaveChain(QStringLiteral("Twice"), QStringLiteral("SELECT ID, Name, Price FROM Stock WHERE Qty >= 3"),
              QStringLiteral("SELECT A.ID, A.Name, B.Price FROM %1 AS A INNER JOIN %1 AS B ON A.ID = B.ID"),
              12);
    // And once in a subquery as well.
    Save(QStringLiteral("Both"),
         QStringLiteral(
             "SELECT Name FROM [Twice 12] WHERE ID IN (SELECT ID FROM [Twice 11] WHERE Price > 5)"));
    Check({
        {"SELECT Name, Price FROM [Twice 12] ORDER BY Name",
         "Côte d'Ivoire,<null>|Eire,3.0000|Zambia,12.0000"},
        {"SELECT Name FROM Both", "Zambia"},
        {"SELECT Name FROM Stock WHERE ID IN (SELECT ID FROM [Twice 12]) AND ID IN (SELECT ID FROM [Twice "
         "9]) "
         "ORDER BY Name",
         "Côte d'Ivoire|Eire|Zambia"},
    });
}

// A saved query naming the one below twice, level upon level, opens at 18
// levels and at Jet's 50, its parameters asked as the statement's own; the
// 51st is past the limit. Its rows are those of the file as it is when the
// set is opened or read again.
TEST_F(JetSavedChains, ASavedQueryNamedTwiceAtEachOfFiftyLevelsOpens)
{
    SaveChain(QStringLiteral("Twice"), QStringLiteral("SELECT ID, Name, Price FROM Stock WHERE Qty >= 3"),
              QStringLiteral("SELECT A.ID, A.Name, B.Price FROM %1 AS A INNER JOIN %1 AS B ON A.ID = B.ID"),
              50);
    SaveChain(QStringLiteral("Union"), QStringLiteral("SELECT Name, Bought FROM Stock WHERE Flag = True"),
              QStringLiteral("SELECT Name, Bought FROM %1 UNION SELECT Name, Bought FROM %1"), 18);
    SaveChain(QStringLiteral("Asked"),
              QStringLiteral("PARAMETERS [Least] Long; SELECT ID, Name FROM Stock WHERE Qty >= [Least]"),
              QStringLiteral("SELECT A.ID, B.Name FROM %1 AS A INNER JOIN %1 AS B ON A.ID = B.ID"), 18);
    Check({
        {"SELECT Count(*), Sum(Price) FROM [Twice 18]", "3,15.0000"},
        {"SELECT Name, Price FROM [Twice 49] ORDER BY Name",
         "Côte d'Ivoire,<null>|Eire,3.0000|Zambia,12.0000"},
        // Named twice by the statement as well.
        {"SELECT X.Name FROM [Twice 30] AS X INNER JOIN [Twice 49] AS Y ON X.ID = Y.ID WHERE Y.Price > 5",
         "Zambia"},
        {"SELECT Name, Bought FROM [Union 18] WHERE Name LIKE 'C*' ORDER BY Name",
         "Costa Rica,2023-12-05 00:00:00|Côte d'Ivoire,<null>"},
        {"SELECT Count(*) FROM [Union 18] WHERE Name = 'COSTA RICA'", "1"},
    });
    for (const daotest::ReadAs how : {daotest::ReadAs::Snapshot, daotest::ReadAs::ListDynaset}) {
        EXPECT_EQ(Rows(QStringLiteral("SELECT Name FROM [Asked 18] ORDER BY Name"), how, {4}).toStdString(),
                  "Eire|Zambia");
        EXPECT_EQ(Rows(QStringLiteral("SELECT Count(*) FROM [Asked 18]"), how, {1}).toStdString(), "7");
    }
    CheckRefusals({{"SELECT Name FROM [Twice 50]", true, 3360, kTooComplex}});

    // Two sets open at once, each reading the file as it was when it
    // opened, and again as it is once read again.
    for (const daotest::ReadAs how : {daotest::ReadAs::Snapshot, daotest::ReadAs::ListDynaset}) {
        CDaoRecordset first(&db);
        CDaoRecordset second(&db);
        daotest::OpenAs(first, QStringLiteral("SELECT Name FROM [Twice 18]"), how);
        Exec(QStringLiteral("UPDATE Stock SET Qty = 3 WHERE Name = 'Oman'"));
        daotest::OpenAs(second, QStringLiteral("SELECT Name FROM [Twice 17]"), how);
        EXPECT_EQ(first.GetRecordCount(), 3);
        EXPECT_EQ(second.GetRecordCount(), 4);
        first.Requery();
        first.CompleteKeyset();
        EXPECT_EQ(first.GetRecordCount(), 4);
        Exec(QStringLiteral("UPDATE Stock SET Qty = NULL WHERE Name = 'Oman'"));
        second.Requery();
        second.CompleteKeyset();
        EXPECT_EQ(second.GetRecordCount(), 3);
        EXPECT_EQ(first.GetRecordCount(), 4);
        bool found = false;
        EXPECT_EQ(daotest::DaoCode([&] { found = second.FindFirst(QStringLiteral("Name = 'Zambia'")); }), 0);
        EXPECT_TRUE(found);
    }
}

// Listing the saved queries reads their names once, not once for each;
// what changes them, here or through another connection, is listed.
TEST_F(JetSavedChains, ListingTheSavedQueriesReadsTheirNamesOnce)
{
    for (int k = 0; k < 200; ++k)
        Save(QStringLiteral("Q%1").arg(k, 3, 10, QLatin1Char('0')), QStringLiteral("SELECT Name FROM Stock"));
    auto list = [&] {
        QStringList names;
        for (int i = 0; i < db.GetQueryDefCount(); ++i) {
            CDaoQueryDefInfo info;
            db.GetQueryDefInfo(i, info, AFX_DAO_ALL_INFO);
            names << info.m_strName;
        }
        return names;
    };
    QStringList names;
    {
        const testsupport::StatementTrace trace(db.connection()->handle());
        names = list();
        EXPECT_EQ(trace.Statements().filter(QStringLiteral("SELECT Name FROM MSysQueryDefs")).size(), 1);
    }
    ASSERT_EQ(names.size(), 200);
    EXPECT_EQ(names.first(), QStringLiteral("Q000"));
    EXPECT_EQ(names.last(), QStringLiteral("Q199"));

    db.DeleteQueryDef(QStringLiteral("Q000"));
    Save(QStringLiteral("A first"), QStringLiteral("SELECT Name FROM Stock"));
    names = list();
    ASSERT_EQ(names.size(), 200);
    EXPECT_EQ(names.at(0), QStringLiteral("A first"));
    EXPECT_EQ(names.at(1), QStringLiteral("Q001"));

    {
        CDaoDatabase other;
        other.Open(path);
        CDaoQueryDef def(&other);
        def.Create(QStringLiteral("Z last"), QStringLiteral("SELECT Name FROM Stock"));
        def.Append();
    }
    names = list();
    ASSERT_EQ(names.size(), 201);
    EXPECT_EQ(names.last(), QStringLiteral("Z last"));
}

// Each saved query is read once for the statement, however often it is
// named: 24 levels that name the one below twice are 25 readings and a text
// that grows with them, where reading each name afresh would be 33 million.
TEST(JetSavedQueryReading, ASavedQueryNamedTwiceAtEachLevelIsReadOnce)
{
    constexpr int kLevels = 24;
    QHash<QString, int> readings;
    int total = 0;
    jet::TranslateOptions options;
    options.tableColumns = [](const QString& table, const QString&) {
        QList<jet::ColumnInfo> columns;
        if (table.compare(QLatin1String("Stock"), Qt::CaseInsensitive) == 0)
            columns << jet::ColumnInfo{QStringLiteral("ID"), jet::ValueType::Long}
                    << jet::ColumnInfo{QStringLiteral("Name"), jet::ValueType::Text};
        return columns;
    };
    options.savedQuery = [&](const QString& name) -> QString {
        if (!name.startsWith(QLatin1String("Twice ")))
            return {};
        ++readings[name];
        // Read afresh at each name the count would run away: stop it.
        if (++total > 10 * kLevels)
            throw jet::SqlError(3000, QStringLiteral("read again"));
        const int level = name.mid(6).toInt();
        if (level == 0)
            return QStringLiteral("SELECT ID, Name FROM Stock");
        return QStringLiteral(
                   "SELECT A.ID, B.Name FROM [Twice %1] AS A INNER JOIN [Twice %1] AS B ON A.ID = B.ID")
            .arg(level - 1);
    };
    const QString sql =
        QStringLiteral("SELECT X.Name FROM [Twice %1] AS X INNER JOIN [Twice %1] AS Y ON X.ID = Y.ID")
            .arg(kLevels);
    QString text;
    try {
        text = jet::translate(sql, options).sql;
    } catch (const jet::SqlError& e) {
        FAIL() << e.code() << ' ' << e.message().toStdString();
    }
    EXPECT_EQ(readings.size(), kLevels + 1);
    for (auto it = readings.cbegin(); it != readings.cend(); ++it)
        EXPECT_EQ(it.value(), 1) << it.key().toStdString();
    // Each level's text once for each name of it the statement writes.
    EXPECT_LT(text.size(), 2 * 200 * (kLevels + 1)) << text.left(400).toStdString();
}

// Where the layer takes them, the saved queries named at more than one
// place are handed to it to be read into tables, each after those it reads,
// and the statement and they name those tables; one named once stays a WITH
// table of the text that names it.
TEST(JetSavedQueryReading, ASavedQueryNamedAtMoreThanOnePlaceIsReadIntoATableFirst)
{
    jet::TranslateOptions options;
    options.tableColumns = [](const QString& table, const QString&) {
        QList<jet::ColumnInfo> columns;
        if (table.compare(QLatin1String("Stock"), Qt::CaseInsensitive) == 0)
            columns << jet::ColumnInfo{QStringLiteral("ID"), jet::ValueType::Long}
                    << jet::ColumnInfo{QStringLiteral("Name"), jet::ValueType::Text};
        return columns;
    };
    options.savedQuery = [](const QString& name) -> QString {
        if (name.compare(QLatin1String("Once"), Qt::CaseInsensitive) == 0)
            return QStringLiteral("SELECT ID, Name FROM Stock");
        if (name.compare(QLatin1String("Twice 0"), Qt::CaseInsensitive) == 0)
            return QStringLiteral("SELECT S.ID, S.Name FROM [Once] AS S");
        if (!name.startsWith(QLatin1String("Twice ")))
            return {};
        return QStringLiteral(
                   "SELECT A.ID, B.Name FROM [Twice %1] AS A INNER JOIN [Twice %1] AS B ON A.ID = B.ID")
            .arg(name.mid(6).toInt() - 1);
    };
    options.sharedPrefix = QStringLiteral("t_");
    QStringList names;
    QStringList texts;
    QList<QList<jet::ResultColumn>> columns;
    options.shareRows = [&](const QString& name, const QString& sql, const QList<jet::ResultColumn>& read) {
        names << name;
        texts << sql;
        columns << read;
    };
    QString text;
    try {
        text = jet::translate(QStringLiteral("SELECT Name FROM [Twice 3] WHERE ID > 1"), options).sql;
    } catch (const jet::SqlError& e) {
        FAIL() << e.code() << ' ' << e.message().toStdString();
    }
    // [Once] is t_sq0, [Twice 0] t_sq1 ... [Twice 3] t_sq4.
    EXPECT_EQ(names,
              (QStringList{QStringLiteral("t_sq1"), QStringLiteral("t_sq2"), QStringLiteral("t_sq3")}));
    ASSERT_EQ(texts.size(), 3);
    EXPECT_TRUE(texts.at(0).startsWith(QLatin1String("WITH \"t_sq0\" AS MATERIALIZED")))
        << texts.at(0).toStdString();
    EXPECT_EQ(texts.at(1).count(QLatin1String("\"t_sq1\"")), 2) << texts.at(1).toStdString();
    EXPECT_FALSE(texts.at(1).contains(QLatin1String("WITH"))) << texts.at(1).toStdString();
    EXPECT_EQ(texts.at(2).count(QLatin1String("\"t_sq2\"")), 2) << texts.at(2).toStdString();
    EXPECT_EQ(text.count(QLatin1String("\"t_sq3\"")), 2) << text.toStdString();
    // Each with its columns' names and types.
    ASSERT_EQ(columns.size(), 3);
    for (const QList<jet::ResultColumn>& read : std::as_const(columns)) {
        ASSERT_EQ(read.size(), 2);
        EXPECT_EQ(read.at(0).name, QStringLiteral("ID"));
        EXPECT_EQ(read.at(0).type, jet::ValueType::Long);
        EXPECT_EQ(read.at(1).name, QStringLiteral("Name"));
        EXPECT_EQ(read.at(1).type, jet::ValueType::Text);
    }
    EXPECT_FALSE(text.contains(QLatin1String("WITH"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QLatin1String("t_sq0"))) << text.toStdString();
}

} // namespace
