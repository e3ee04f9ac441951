// Jet semantics the program's SQL relies on, over a table with a column of
// every Jet type: exact Currency, Jet's types of computed columns, date
// texts stored as dates, text compared without regard to case for every
// letter, Find on a result column named with AS, + joining texts, and TOP n
// keeping the rows tied with the n-th.
#include "jet_stock_fixture.h"
#include "test_dao_support.h"

#include <QDateTime>
#include <limits>
#include <utility>

using daotest::DaoCode;
using daotest::DaoFixture;
using daotest::ReadAs;
using daotest::Text;

namespace {

// Each unit of a CY count is a ten-thousandth, so this largest count is the amount
// 922337203685477.5807 that row 3 stores; its partner below is row 4's -922337203685477.5808.
// Either extreme plus or minus one unit leaves the range.
constexpr CY kMaxCount = std::numeric_limits<CY>::max();
constexpr CY kMinCount = std::numeric_limits<CY>::min();

// The fixture gives every test the same five rows and reads results through ReadBothWays, so each
// query is checked once as a snapshot and once as the notes list opens it.
class JetSemantics : public DaoFixture
{
protected:
    void SetUp() override
    {
        DaoFixture::SetUp();
        // Each column letter stands for its Jet type. O is never given a value, because the insert
        // below lists the columns only up to M.
        Exec(
            QStringLiteral("CREATE TABLE AllTypes (ID COUNTER, B YESNO, Y BYTE, I SHORT, L LONG, C CURRENCY, "
                           "S SINGLE, D DOUBLE, T DATETIME, X TEXT(50), M MEMO, O LONGBINARY)"));
        // X is indexed, so the case-blind text comparisons below run over an indexed text column.
        Exec(QStringLiteral("CREATE INDEX XIndex ON AllTypes (X)"));
        // The COUNTER gives these rows IDs 1 to 5 in this order, and the tests name rows by those
        // IDs. Rows 1 and 2, and rows 3 and 4, hold one word in different letter cases. Rows 3 and
        // 4 hold the Currency extremes. Row 5 is all Null, and it is the row the Currency tests
        // overwrite. L runs 2, 5, 3, 1 and D runs 2.5, 2, 2, 3.
        const char* rows[] = {
            "(True, 7, -3, 2, 0.1, 1.5, 2.5, #12/20/2023 6:00#, 'Curaçao', 'memo')",
            "(False, 1, 1, 5, 0.2, 0, 2, #1/1/2024#, 'CURAÇAO', NULL)",
            "(False, 1, 1, 3, 922337203685477.5807, 0, 2, #1/2/2024#, 'ÖSTERREICH', NULL)",
            "(False, 1, 1, 1, -922337203685477.5808, 0, 3, #1/3/2024#, 'österreich', NULL)",
            "(False, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL)",
        };
        for (const char* r : rows)
            Exec(QStringLiteral("INSERT INTO AllTypes (B, Y, I, L, C, S, D, T, X, M) VALUES %1")
                     .arg(QString::fromUtf8(r)));
    }

    // The first row of a snapshot: the value and DAO type of each column.
    // A query's first row read as the notes list reads it is the same.
    struct Field
    {
        // The value as Text renders it, e.g. "0.1000" for a Currency of one thousand units, or
        // "<null>".
        QString text;
        short type = 0;
        // Compares both text and type, so a whole Field can be checked with one EXPECT_EQ.
        bool operator==(const Field&) const = default;
    };
    // With no rows the result is an empty list, so Value's value(0) then yields a default Field
    // with empty text and type 0.
    QList<Field> FirstRow(const QString& sql)
    {
        return ReadBothWays<QList<Field>>(sql, [&](CDaoRecordset& rs, ReadAs how) {
            QList<Field> fields;
            bool seen = false;
            daotest::ForEachRow(rs, how, [&] {
                // std::exchange returns false only on the first row and leaves true behind. Every
                // later row returns at once, yet it is still fetched, so an error in any row still
                // surfaces.
                if (std::exchange(seen, true))
                    return;
                // The DAO type comes from the field info, not from the variant, so a computed
                // column's declared type is what gets compared.
                for (short i = 0; i < rs.GetFieldCount(); ++i) {
                    CDaoFieldInfo info;
                    rs.GetFieldInfo(i, info);
                    fields << Field{Text(rs.GetFieldValue(i)), info.m_nType};
                }
            });
            return fields;
        });
    }
    Field Value(const QString& expr, const QString& where = QStringLiteral("ID = 1"))
    {
        // For example, Value("C + 0.2") reads "SELECT C + 0.2 AS V FROM AllTypes WHERE ID = 1" and
        // keeps only its first column.
        return FirstRow(QStringLiteral("SELECT %1 AS V FROM AllTypes WHERE %2").arg(expr, where)).value(0);
    }
    // One column of a statement's rows, as text (read both ways as above).
    QStringList Column(const QString& sql)
    {
        return ReadBothWays<QStringList>(sql, [&](CDaoRecordset& rs, ReadAs how) {
            QStringList values;
            // Only field 0 is kept, so callers put the column of interest first.
            daotest::ForEachRow(rs, how, [&] { values << Text(rs.GetFieldValue(0)); });
            return values;
        });
    }

    // What read gives of the set opened on sql as a snapshot; for a query,
    // the same read of the set opened as the notes list opens it must give
    // the same, or fail with the same number. A failure is thrown on.
    template <class Result, class Read> Result ReadBothWays(const QString& sql, Read read)
    {
        // Each read opens its own recordset, so the two reads share no cursor state.
        const auto readAs = [&](ReadAs how) {
            CDaoRecordset rs(&db);
            daotest::OpenAs(rs, sql, how);
            return read(rs, how);
        };
        // Only a query is also opened as the list opens it. Any other statement is read only as a
        // snapshot.
        const bool query = daotest::IsQuery(sql);
        Result listed;
        // The list read goes first, and its failure is caught as an error number (0 when it
        // succeeds) rather than thrown. The snapshot read then decides what the caller sees.
        const int listCode = query ? DaoCode([&] { listed = readAs(ReadAs::ListDynaset); }) : 0;
        try {
            Result result = readAs(ReadAs::Snapshot);
            EXPECT_EQ(listCode, 0) << "read as the list reads it: " << sql.toStdString();
            // Both reads must give equal results; the !query term lets a statement that was read
            // only once pass.
            EXPECT_TRUE(listed == result || !query) << "read as the list reads it: " << sql.toStdString();
            return result;
        } catch (CDaoException* e) {
            // A snapshot failure is accepted only if the list read failed with the same number. -1
            // stands for an exception that carries no error info, which can never match a real
            // code.
            if (query) {
                EXPECT_EQ(listCode, e->m_pErrorInfo ? int(e->m_pErrorInfo->m_lErrorCode) : -1)
                    << "read as the list reads it: " << sql.toStdString();
            }
            // The exception is rethrown so that a caller wrapping the read in DaoCode gets the
            // snapshot's error number, e.g. 3349 for the overflowing Sum.
            throw;
        }
    }
};

// ---- Currency: exact counts of ten-thousandths

TEST_F(JetSemantics, CurrencyIsStoredExactlyOverItsWholeRange)
{
    // Amounts from one unit (0.0001) up to the extremes, ending on 0; the Max/Min checks after the
    // loop rely on row 5 being left at 0.
    const CY counts[] = {1, 1000, 3000, 123456, -1, kMaxCount, kMinCount, 0};
    CDaoRecordset rs(&db);
    // A dynaset on the all-Null row 5, so the edits cannot disturb the rows the other checks read.
    rs.Open(dbOpenDynaset, QStringLiteral("SELECT ID, C FROM AllTypes WHERE ID = 5"));
    for (const CY count : counts) {
        SCOPED_TRACE(count);
        rs.Edit();
        rs.SetFieldValue(QStringLiteral("C"), COleVariant(COleCurrency(CURRENCY(count))));
        rs.Update();
        // Requery reads the row back from the file instead of from the edit buffer, so the check
        // covers the stored value.
        rs.Requery();
        const COleVariant v = rs.GetFieldValue(QStringLiteral("C"));
        // The value must come back as a Currency variant; a double would lose units near the
        // extremes.
        ASSERT_EQ(v.vt, VT_CY);
        EXPECT_EQ(v.cyVal, count);
        // The same amount through SQL.
        EXPECT_EQ(Value(QStringLiteral("C"), QStringLiteral("ID = 5")).text,
                  COleCurrency(CURRENCY(count)).toDecimalString());
    }
    // The largest and smallest amounts keep their sign.
    EXPECT_EQ(Value(QStringLiteral("Max(C)"), QStringLiteral("True")).text,
              QStringLiteral("922337203685477.5807"));
    // Row 5 now holds 0, so the minimum is row 4's, printed with its sign and all four decimals.
    EXPECT_EQ(Value(QStringLiteral("Min(C)"), QStringLiteral("True")).text,
              QStringLiteral("-922337203685477.5808"));
}

// A set binding the amount to a member, as the program's sets do.
class AmountSet : public CDaoRecordset
{
public:
    // The two fields counted here match the two DFX calls in DoFieldExchange.
    explicit AmountSet(CDaoDatabase* db) : CDaoRecordset(db) { m_nFields = 2; }
    // The ORDER BY ID makes absolute positions follow IDs, which the test's moves rely on.
    QString GetDefaultSQL() override { return QStringLiteral("SELECT ID, C FROM AllTypes ORDER BY ID"); }
    void DoFieldExchange(CDaoFieldExchange* pFX) override
    {
        pFX->SetFieldType(CDaoFieldExchange::outputColumn);
        DFX_Long(pFX, QStringLiteral("[ID]"), m_ID);
        DFX_Currency(pFX, QStringLiteral("[C]"), m_C);
    }
    qint32 m_ID = 0;
    COleCurrency m_C;
};

TEST_F(JetSemantics, BoundAmountsStayExact)
{
    AmountSet rs(&db);
    rs.Open(dbOpenDynaset);
    // Positions count from 0, so position 2 is ID 3, the row holding the largest count.
    rs.SetAbsolutePosition(2);
    EXPECT_EQ(rs.m_C.m_cur, kMaxCount);
    rs.MoveNext();
    EXPECT_EQ(rs.m_C.m_cur, kMinCount);
    // The new row's amount, one unit under the maximum, must survive the trip through the bound
    // member unchanged.
    rs.AddNew();
    rs.m_C = COleCurrency(CURRENCY(kMaxCount - 1));
    rs.Update();
    // Moving to the last modified bookmark re-reads the added row into m_C and m_ID.
    rs.SetBookmark(rs.GetLastModifiedBookmark());
    EXPECT_EQ(rs.m_C.GetStatus(), COleCurrency::valid);
    EXPECT_EQ(rs.m_C.m_cur, kMaxCount - 1);
    rs.Edit();
    // Subtracting one unit from max - 1 gives max - 2, which SQL then prints as ...5805.
    rs.m_C -= COleCurrency(CURRENCY(1));
    rs.Update();
    EXPECT_EQ(Value(QStringLiteral("C"), QStringLiteral("ID = %1").arg(rs.m_ID)).text,
              QStringLiteral("922337203685477.5805"));
}

// Each expression runs on one row and must yield a Currency column with exactly four decimals. For
// example, C / 3 on row 1 is 0.1 / 3 = 0.03333..., which is kept as 0.0333.
TEST_F(JetSemantics, CurrencyArithmeticIsExact)
{
    const struct
    {
        const char* expr;
        const char* where;
        const char* value;
    } cases[] = {
        {"Sum(C)", "ID IN (1, 2)", "0.3000"},
        {"C + 0.2", "ID = 1", "0.3000"},
        {"C - 0.3", "ID = 1", "-0.2000"},
        {"C * 3", "ID = 1", "0.3000"},
        {"C * C", "ID = 2", "0.0400"},
        {"C / 3", "ID = 1", "0.0333"},
        {"C / 8", "ID = 2", "0.0250"},
        {"Avg(C)", "ID IN (1, 2)", "0.1500"},
        {"Min(C)", "ID IN (1, 2)", "0.1000"},
        {"Max(C)", "ID IN (1, 2)", "0.2000"},
        {"-C", "ID = 3", "-922337203685477.5807"},
        {"C - 0.0001", "ID = 3", "922337203685477.5806"},
        {"C / 2", "ID = 3", "461168601842738.7904"},
        {"Int(-C)", "ID = 1", "-1.0000"},
        {"Fix(-C)", "ID = 1", "0.0000"},
        {"Round(C * 3 / 7, 2)", "ID = 1", "0.0400"},
        // Halves of the last place go to the even neighbour, either sign.
        {"C / 16", "ID = 1", "0.0062"},
        {"-C / 16", "ID = 1", "-0.0062"},
        {"C * 3 / 16", "ID = 1", "0.0188"},
        {"C * 0.5 / 16", "ID = 2", "0.0062"},
        {"Round(C / 8, 2)", "ID = 2", "0.0200"},
        {"Round(-C / 8, 2)", "ID = 2", "-0.0200"},
        {"Round(C * 27 / 20, 2)", "ID = 1", "0.1400"},
        {"CCur(1 / 3)", "ID = 1", "0.3333"},
        {"Nz(C, 5)", "ID = 5", "5.0000"},
        {"IIf(B, C, 1)", "ID = 2", "1.0000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expr);
        // Halves go to even: on row 1, C / 16 = 0.00625 becomes 0.0062 and C * 3 / 16 = 0.01875
        // becomes 0.0188. On row 3, C / 2 = 461168601842738.79035 becomes ...7904.
        const Field f = Value(QString::fromUtf8(c.expr), QString::fromUtf8(c.where));
        EXPECT_EQ(f.type, dbCurrency);
        EXPECT_EQ(f.text, QString::fromUtf8(c.value));
    }
}

TEST_F(JetSemantics, CurrencyComparesAndUpdatesExactly)
{
    // Only row 1 holds 0.1, so after this update only row 1 holds 0.3. A floating sum would miss
    // the exact match below.
    Exec(QStringLiteral("UPDATE AllTypes SET C = C + 0.2 WHERE C = 0.1"));
    EXPECT_EQ(Column(QStringLiteral("SELECT ID FROM AllTypes WHERE C = 0.3")), QStringList{"1"});
    EXPECT_EQ(Column(QStringLiteral("SELECT ID FROM AllTypes WHERE C = 0.30000")), QStringList{"1"});
    // A literal with more decimals than Currency keeps is compared as a number.
    EXPECT_TRUE(Column(QStringLiteral("SELECT ID FROM AllTypes WHERE C = 0.30001")).isEmpty());
    EXPECT_EQ(Column(QStringLiteral("SELECT ID FROM AllTypes WHERE C BETWEEN 0.2 AND 0.3 ORDER BY ID")),
              (QStringList{"1", "2"}));
    EXPECT_EQ(Column(QStringLiteral("SELECT ID FROM AllTypes WHERE C IN (0.2, 7) ORDER BY ID")),
              QStringList{"2"});
    // Mixed types compare by value. C > L holds only for row 3 (the maximum against 3). C < D
    // holds for rows 1, 2 and 4: 0.3 < 2.5, 0.2 < 2 and the minimum < 3.
    EXPECT_EQ(Column(QStringLiteral("SELECT ID FROM AllTypes WHERE C > L ORDER BY ID")), QStringList{"3"});
    EXPECT_EQ(Column(QStringLiteral("SELECT ID FROM AllTypes WHERE C < D ORDER BY ID")),
              (QStringList{"1", "2", "4"}));
    // The quoted text '0.2' is read as the amount 0.2, so it matches row 2.
    EXPECT_EQ(Column(QStringLiteral("SELECT ID FROM AllTypes WHERE C = '0.2'")), QStringList{"2"});
    // Sorting follows the amounts over the whole range.
    EXPECT_EQ(Column(QStringLiteral("SELECT ID FROM AllTypes WHERE C IS NOT NULL ORDER BY C")),
              (QStringList{"4", "2", "1", "3"}));
    // An amount written to a Double column arrives as its number of units.
    Exec(QStringLiteral("UPDATE AllTypes SET D = C, X = C WHERE ID = 2"));
    // Both the Double and the Text column receive 0.2, not 2000 units and not "0.2000".
    EXPECT_EQ(Value(QStringLiteral("D"), QStringLiteral("ID = 2")).text, QStringLiteral("0.2"));
    EXPECT_EQ(Value(QStringLiteral("X"), QStringLiteral("ID = 2")).text, QStringLiteral("0.2"));
}

TEST_F(JetSemantics, AmountsMoveBetweenColumnsAsTheirTypesHoldThem)
{
    Exec(QStringLiteral("CREATE TABLE Amounts (K LONG, V CURRENCY)"));
    Exec(QStringLiteral("CREATE TABLE Numbers (K LONG, V DOUBLE)"));
    // Copies rows 1 and 2 as (2, 0.1) and (5, 0.2). The INSERT below then copies them again, as
    // Doubles.
    Exec(QStringLiteral("INSERT INTO Amounts SELECT L, C FROM AllTypes WHERE ID < 3"));
    Exec(QStringLiteral("INSERT INTO Numbers SELECT * FROM Amounts"));
    // Grouping by L gives one sum per row, so Numbers ends with 0.1 and 0.2 twice each.
    Exec(QStringLiteral("INSERT INTO Numbers (K, V) SELECT L, Sum(C) FROM AllTypes WHERE ID < 3 GROUP BY L"));
    EXPECT_EQ(Column(QStringLiteral("SELECT V FROM Numbers ORDER BY K, V")),
              (QStringList{"0.1", "0.1", "0.2", "0.2"}));
    EXPECT_EQ(Column(QStringLiteral("SELECT V FROM Amounts ORDER BY K")), (QStringList{"0.1000", "0.2000"}));

    // A Currency field's default is an amount.
    CDaoTableDef def(&db);
    def.Create(QStringLiteral("Priced"));
    def.CreateField(QStringLiteral("K"), dbLong, 4);
    CDaoFieldInfo price;
    price.m_strName = QStringLiteral("Price");
    price.m_nType = dbCurrency;
    price.m_lSize = 8;
    // The default is given as the text "2.5". The checks that follow expect the same text back
    // from the field info, and 2.5000 in a row that omits Price.
    price.m_strDefaultValue = QStringLiteral("2.5");
    def.CreateField(price);
    def.Append();
    CDaoFieldInfo read;
    def.GetFieldInfo(QStringLiteral("Price"), read);
    EXPECT_EQ(read.m_strDefaultValue, QStringLiteral("2.5"));
    def.Close();
    Exec(QStringLiteral("INSERT INTO Priced (K) VALUES (1)"));
    EXPECT_EQ(Column(QStringLiteral("SELECT Price FROM Priced")), QStringList{"2.5000"});
}

// Every statement either goes past the Currency range or writes a number outside it. Each must
// fail with 3349 instead of storing a wrapped value.
TEST_F(JetSemantics, CurrencyOverflowIsAnErrorNotAWrappedValue)
{
    const char* statements[] = {
        "UPDATE AllTypes SET C = C + 0.0001 WHERE ID = 3",
        "UPDATE AllTypes SET C = C - 1 WHERE ID = 4",
        "UPDATE AllTypes SET C = C * 2 WHERE ID = 3",
        "UPDATE AllTypes SET C = -C WHERE ID = 4",
        "UPDATE AllTypes SET C = 922337203685478 WHERE ID = 1",
        "UPDATE AllTypes SET C = CCur('1e20') WHERE ID = 1",
        "UPDATE AllTypes SET C = (SELECT Sum(C) FROM AllTypes WHERE ID IN (1, 3)) WHERE ID = 2",
        "INSERT INTO AllTypes (C) VALUES (1e16)",
    };
    for (const char* sql : statements) {
        SCOPED_TRACE(sql);
        EXPECT_EQ(DaoCode([&] { Exec(QString::fromLatin1(sql)); }), 3349);
    }
    // IN (3, 3, 1) still matches each row only once, so the sum is row 3's maximum plus row 1's
    // 0.1. That overflows while reading, and the error reaches DaoCode through the rethrow in
    // ReadBothWays.
    EXPECT_EQ(DaoCode([&] { FirstRow(QStringLiteral("SELECT Sum(C) FROM AllTypes WHERE ID IN (3, 3, 1)")); }),
              3349);
    // Nothing was changed.
    EXPECT_EQ(Column(QStringLiteral("SELECT C FROM AllTypes WHERE C IS NOT NULL ORDER BY ID")),
              (QStringList{"0.1000", "0.2000", "922337203685477.5807", "-922337203685477.5808"}));
}

// ---- Jet's types of computed columns

TEST_F(JetSemantics, ComputedColumnsTakeJetsTypes)
{
    // The expected DAO type of each computed column. For example, on row 2 C * L = 0.2 * 5 stays
    // Currency at 1.0000, while on row 1 C * D = 0.1 * 2.5 becomes the Double 0.25. T - 0.25 takes
    // a quarter day, six hours, off 6:00.
    const struct
    {
        const char* expr;
        const char* where;
        short type;
        const char* value;
    } cases[] = {
        {"Max(T)", "True", dbDate, "2024-01-03 00:00:00"},
        {"Min(T)", "True", dbDate, "2023-12-20 06:00:00"},
        {"T + 1", "ID = 1", dbDate, "2023-12-21 06:00:00"},
        {"T - 0.25", "ID = 1", dbDate, "2023-12-20 00:00:00"},
        {"T - T", "ID = 1", dbDouble, "0"},
        {"DateSerial(2024, 2, 29)", "ID = 1", dbDate, "2024-02-29 00:00:00"},
        {"Max(C)", "ID < 3", dbCurrency, "0.2000"},
        {"Sum(C)", "ID < 3", dbCurrency, "0.3000"},
        {"C * L", "ID = 2", dbCurrency, "1.0000"},
        {"C * D", "ID = 1", dbDouble, "0.25"},
        {"C / C", "ID = 1", dbDouble, "1"},
        {"Avg(D)", "ID < 3", dbDouble, "2.25"},
        {"Count(*)", "True", dbLong, "5"},
        {"Year(T)", "ID = 1", dbInteger, "2023"},
        {"L + Y", "ID = 1", dbLong, "9"},
        {"S * 2", "ID = 1", dbDouble, "3"},
        {"X & M", "ID = 1", dbText, "Curaçaomemo"},
        {"UCase(X)", "ID = 1", dbText, "CURAÇAO"},
        {"IIf(B, T, Null)", "ID = 1", dbDate, "2023-12-20 06:00:00"},
        {"CStr(C)", "ID = 1", dbText, "0.1"},
        {"Format(C, '0.00')", "ID = 1", dbText, "0.10"},
        {"Abs(-C)", "ID = 1", dbCurrency, "0.1000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expr);
        const Field f = Value(QString::fromUtf8(c.expr), QString::fromUtf8(c.where));
        EXPECT_EQ(f.type, c.type);
        EXPECT_EQ(f.text, QString::fromUtf8(c.value));
    }
}

TEST_F(JetSemantics, SelectIntoDeclaresComputedColumnsWithJetsTypes)
{
    // Over rows 1 and 2, Max(T) is 1/1/2024, Sum(C) is 0.3 and Count(*) is 2. The new table's
    // columns must take the Date, Currency and Long types these expressions have.
    Exec(QStringLiteral("SELECT Max(T) AS LastDay, Sum(C) AS Total, Count(*) AS N INTO Summary FROM AllTypes "
                        "WHERE ID < 3"));
    const QList<Field> row = FirstRow(QStringLiteral("SELECT LastDay, Total, N FROM Summary"));
    ASSERT_EQ(row.size(), 3);
    EXPECT_EQ(row[0].type, dbDate);
    EXPECT_EQ(row[0].text, QStringLiteral("2024-01-01 00:00:00"));
    EXPECT_EQ(row[1].type, dbCurrency);
    EXPECT_EQ(row[1].text, QStringLiteral("0.3000"));
    EXPECT_EQ(row[2].type, dbLong);
}

// ---- date texts given to a DATETIME column

TEST_F(JetSemantics, DateTextsBecomeDatesOnInsertAndUpdate)
{
    // The text is stored as a date with midnight time, and reads back as a dbDate Field.
    Exec(QStringLiteral("INSERT INTO AllTypes (L, T) VALUES (100, '12/20/2023')"));
    Exec(QStringLiteral("INSERT INTO AllTypes (L, T) VALUES (101, '12/19/2023')"));
    Exec(QStringLiteral("UPDATE AllTypes SET T = '12/21/2023' WHERE L = 101"));
    EXPECT_EQ(Value(QStringLiteral("T"), QStringLiteral("L = 100")),
              (Field{QStringLiteral("2023-12-20 00:00:00"), dbDate}));
    // The two rows marked by L 100 and 101 are found by L, because their IDs are not named here.
    EXPECT_EQ(Value(QStringLiteral("T"), QStringLiteral("L = 101")).text,
              QStringLiteral("2023-12-21 00:00:00"));
    // They fall into date ranges and sort among the other dates.
    EXPECT_EQ(Column(QStringLiteral("SELECT L FROM AllTypes WHERE T BETWEEN #12/20/2023# AND #12/31/2023# "
                                    "ORDER BY T")),
              (QStringList{"100", "2", "101"}));
    // A text that is no date stays as written in a text column.
    Exec(QStringLiteral("UPDATE AllTypes SET X = '12/22/2023' WHERE L = 100"));
    EXPECT_EQ(Value(QStringLiteral("X"), QStringLiteral("L = 100")).text, QStringLiteral("12/22/2023"));
}

TEST_F(JetSemantics, ComputedDateTextsBecomeDatesAndOtherTextsAreRefused)
{
    // Row 2's memo gets a date text, so the first case can copy a computed text into T.
    Exec(QStringLiteral("UPDATE AllTypes SET M = '12/22/2023 18:30' WHERE ID = 2"));
    const struct
    {
        const char* sql;
        const char* where;
        const char* value;
    } cases[] = {
        {"UPDATE AllTypes SET T = M WHERE ID = 2", "ID = 2", "2023-12-22 18:30:00"},
        {"UPDATE AllTypes SET T = IIf(B, '1/5/2024', T) WHERE ID = 1", "ID = 1", "2024-01-05 00:00:00"},
        {"UPDATE AllTypes SET T = '12/' & L & '/2023' WHERE ID = 3", "ID = 3", "2023-12-03 00:00:00"},
        {"INSERT INTO AllTypes (L, T) SELECT 200, M FROM AllTypes WHERE ID = 2", "L = 200",
         "2023-12-22 18:30:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        Exec(QString::fromUtf8(c.sql));
        EXPECT_EQ(Value(QStringLiteral("T"), QString::fromUtf8(c.where)),
                  (Field{QString::fromUtf8(c.value), dbDate}));
        // Stored as a date, it falls into a date range.
        EXPECT_EQ(Column(QStringLiteral("SELECT ID FROM AllTypes WHERE %1 AND T BETWEEN #12/1/2023# AND "
                                        "#1/31/2024#")
                             .arg(QString::fromUtf8(c.where)))
                      .size(),
                  1);
    }
    // A text that names no date is refused and nothing changes.
    const char* refused[] = {
        "INSERT INTO AllTypes (L, T) VALUES (300, 'not a date')",
        "INSERT INTO AllTypes (L, T) VALUES (300, '')",
        "UPDATE AllTypes SET T = 'soon' WHERE ID = 4",
        "UPDATE AllTypes SET T = X WHERE ID = 4",
        "INSERT INTO AllTypes (L, T) SELECT 300, X FROM AllTypes WHERE ID = 4",
    };
    for (const char* sql : refused) {
        SCOPED_TRACE(sql);
        EXPECT_EQ(DaoCode([&] { Exec(QString::fromUtf8(sql)); }), 3464);
    }
    // The refused INSERTs left no row with L 300, and row 4 keeps its date.
    EXPECT_TRUE(Column(QStringLiteral("SELECT ID FROM AllTypes WHERE L = 300")).isEmpty());
    EXPECT_EQ(Value(QStringLiteral("T"), QStringLiteral("ID = 4")).text,
              QStringLiteral("2024-01-03 00:00:00"));

    // A date text compared with a date is compared as that date.
    const struct
    {
        const char* where;
        const char* ids;
    } compared[] = {
        {"T = '1/5/2024'", "1"},
        {"T > '12/31/2023' AND T < '1/5/2024'", "4"},
        {"T BETWEEN '1/1/2024' AND '1/5/2024'", "1,4"},
        {"T IN ('1/3/2024', '2/2/2024')", "4"},
    };
    for (const auto& c : compared) {
        SCOPED_TRACE(c.where);
        EXPECT_EQ(Column(QStringLiteral("SELECT ID FROM AllTypes WHERE %1 ORDER BY ID")
                             .arg(QString::fromUtf8(c.where)))
                      .join(u','),
                  QString::fromUtf8(c.ids));
    }
}

// ---- text compares without regard to case for every letter

TEST_F(JetSemantics, TextComparesWithoutRegardToCaseForEveryLetter)
{
    const struct
    {
        const char* where;
        const char* ids;
    } cases[] = {
        {"X = 'CURAÇAO'", "1,2"},    {"X = 'curaçao'", "1,2"},
        {"X = 'Österreich'", "3,4"}, {"X <> 'ÖSTERREICH'", "1,2"},
        {"X < 'D'", "1,2"},          {"X > 'N'", "3,4"},
        {"X LIKE 'ö*'", "3,4"},      {"UCase(X) = 'österreich'", "3,4"},
        {"X IN ('curaÇao')", "1,2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        EXPECT_EQ(Column(QStringLiteral("SELECT ID FROM AllTypes WHERE %1 ORDER BY ID")
                             .arg(QString::fromUtf8(c.where)))
                      .join(u','),
                  QString::fromUtf8(c.ids));
    }
    // Only two distinct texts remain once case is ignored.
    EXPECT_EQ(Column(QStringLiteral("SELECT DISTINCT X FROM AllTypes WHERE X IS NOT NULL")).size(), 2);
    // Computed texts too: DISTINCT, UNION and a query over a query.
    EXPECT_EQ(Column(QStringLiteral("SELECT DISTINCT Trim(X) FROM AllTypes WHERE X IS NOT NULL")).size(), 2);
    // UNION drops duplicates case-blind, so rows 1 and 2 and the upper-cased row 2 give one row.
    EXPECT_EQ(Column(QStringLiteral("SELECT X & '' FROM AllTypes WHERE ID < 3 UNION SELECT UCase(X) FROM "
                                    "AllTypes WHERE ID = 2"))
                  .size(),
              1);
    EXPECT_EQ(Column(QStringLiteral("SELECT ID FROM (SELECT ID, Trim(X) AS Name FROM AllTypes) WHERE Name = "
                                    "'ÖSTERREICH' ORDER BY ID")),
              (QStringList{"3", "4"}));
    EXPECT_EQ(Column(QStringLiteral("SELECT Count(*) FROM AllTypes WHERE X IS NOT NULL GROUP BY X")),
              (QStringList{"2", "2"}));
    // Case variants sort together, by their letters, and an accented
    // letter beside its bare letter.
    Exec(QStringLiteral("INSERT INTO AllTypes (X) VALUES ('zebra')"));
    // With the three new rows there are seven non-Null texts. Éclair sorts after both Curaçao rows
    // and before Österreich, so the alias sort puts it at index 3.
    Exec(QStringLiteral("INSERT INTO AllTypes (X) VALUES ('Éclair')"));
    Exec(QStringLiteral("INSERT INTO AllTypes (X) VALUES ('abc')"));
    // An alias in ORDER BY sorts its text the same way (SQLite's own order
    // would put every capital before "abc").
    const QStringList byAlias =
        Column(QStringLiteral("SELECT Trim(X) AS Name FROM AllTypes WHERE X IS NOT NULL ORDER BY Name"));
    ASSERT_EQ(byAlias.size(), 7);
    EXPECT_EQ(byAlias.first(), QStringLiteral("abc"));
    EXPECT_EQ(byAlias.at(3), QStringLiteral("Éclair"));
    EXPECT_EQ(byAlias.last(), QStringLiteral("zebra"));
    const QStringList sorted =
        Column(QStringLiteral("SELECT UCase(X) FROM AllTypes WHERE X IS NOT NULL ORDER BY X"));
    EXPECT_EQ(sorted,
              (QStringList{"ABC", "CURAÇAO", "CURAÇAO", "ÉCLAIR", "ÖSTERREICH", "ÖSTERREICH", "ZEBRA"}));
}

// ---- FindFirst on a result column defined with AS

TEST_F(JetSemantics, FindNamesAResultColumnDefinedWithAs)
{
    // (Row 3 holds the largest amount: C + 1 would overflow there.)
    const QString sql =
        QStringLiteral("SELECT ID, X AS Place, L * 2 AS Twice, C + 1 AS More, X & '!' AS Shout "
                       "FROM AllTypes WHERE ID <> 3 ORDER BY ID");
    // The same finds are checked on a dynaset and on a snapshot, and each open must keep the type
    // it was asked for.
    for (const int type : {dbOpenDynaset, dbOpenSnapshot}) {
        SCOPED_TRACE(type);
        CDaoRecordset rs(&db);
        rs.Open(type, sql);
        ASSERT_EQ(rs.GetType(), type);
        // L * 2 = 10 only where L is 5, which is row 2; no row gives 5, since every L is whole and
        // doubling it gives an even number.
        ASSERT_TRUE(rs.FindFirst(QStringLiteral("Twice = 10")));
        EXPECT_EQ(rs.GetFieldValue(QStringLiteral("ID")).lVal, 2);
        ASSERT_TRUE(rs.FindFirst(QStringLiteral("[Place] = 'curaçao'")));
        EXPECT_EQ(rs.GetFieldValue(QStringLiteral("ID")).lVal, 1);
        ASSERT_TRUE(rs.FindNext(QStringLiteral("[Place] = 'curaçao'")));
        EXPECT_EQ(rs.GetFieldValue(QStringLiteral("ID")).lVal, 2);
        EXPECT_FALSE(rs.FindNext(QStringLiteral("[Place] = 'curaçao'")));
        // On row 2, C + 1 is 0.2 + 1 = 1.2, so the aliased Currency column is found through a
        // decimal literal.
        ASSERT_TRUE(rs.FindFirst(QStringLiteral("More = 1.2")));
        EXPECT_EQ(rs.GetFieldValue(QStringLiteral("ID")).lVal, 2);
        EXPECT_FALSE(rs.FindFirst(QStringLiteral("Twice = 5")));
        // A computed text compares without regard to case as a column does.
        ASSERT_TRUE(rs.FindFirst(QStringLiteral("Shout = 'ÖSTERREICH!'")));
        // Row 3 is left out by the WHERE, so the only match is row 4.
        EXPECT_EQ(rs.GetFieldValue(QStringLiteral("ID")).lVal, 4);
    }
}

// ---- + and & with texts and Null; texts in arithmetic

TEST_F(JetSemantics, PlusJoinsTextsAndArithmeticReadsOtherTextsAsNumbers)
{
    const struct
    {
        const char* expr;
        const char* value;
    } cases[] = {
        {"'a' + 'b'", "ab"},
        {"X + M", "Curaçaomemo"},
        {"X + Null", "<null>"},
        {"'a' & Null", "a"},
        {"Null & Null", "<null>"},
        {"X & ' ' & L", "Curaçao 2"},
        {"'1' + 2", "3"},
        {"L + 1", "3"},
        {"'Total: ' & C", "Total: 0.1"},
        {"L + '1.5'", "3.5"},
        {"Trim(' 7 ') + C", "7.1000"},
        {"'0.25' + C", "0.3500"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expr);
        EXPECT_EQ(Value(QString::fromUtf8(c.expr)).text, QString::fromUtf8(c.value));
    }
    // The other operators read a text as a number too.
    const struct
    {
        const char* expr;
        const char* value;
        short type;
    } arithmetic[] = {
        {"'5' - L", "3", dbDouble},           {"L * '1.5'", "3", dbDouble},
        {"'9' / L", "4.5", dbDouble},         {"C - '0.05'", "0.0500", dbCurrency},
        {"Trim(' 2 ') * C", "0.2", dbDouble},
    };
    for (const auto& c : arithmetic) {
        SCOPED_TRACE(c.expr);
        // Each of these must match both the value and the type. A text with C stays Currency, as C
        // - '0.05' gives 0.0500, while one with L becomes Double.
        EXPECT_EQ(Value(QString::fromUtf8(c.expr)), (Field{QString::fromUtf8(c.value), c.type}));
    }
    // A text that reads as no number does not count as 0.
    for (const char* expr : {"'x' + L", "L + X", "X + C", "'x' + C", "'x' - L", "L * X", "X / 2", "C - X"}) {
        SCOPED_TRACE(expr);
        // Any nonzero error is enough; what counts is that the expression fails rather than giving
        // a result.
        EXPECT_NE(DaoCode([&] { Value(QString::fromUtf8(expr)); }), 0);
    }
}

// ---- TOP n with ORDER BY keeps the rows tied with the n-th

TEST_F(JetSemantics, TopKeepsTheRowsTiedWithTheLast)
{
    // D: 2.5, 2, 2, 3, Null for ID 1..5. Tied rows come in no set order:
    // those cases compare sorted.
    const struct
    {
        const char* sql;
        const char* ids;
        bool ordered;
    } cases[] = {
        {"SELECT TOP 1 ID FROM AllTypes WHERE D IS NOT NULL ORDER BY D, ID", "2", true},
        {"SELECT TOP 1 ID FROM AllTypes WHERE D IS NOT NULL ORDER BY D", "2,3", false},
        {"SELECT TOP 2 ID FROM AllTypes WHERE D IS NOT NULL ORDER BY D", "2,3", false},
        {"SELECT TOP 3 ID FROM AllTypes WHERE D IS NOT NULL ORDER BY D", "1,2,3", false},
        {"SELECT TOP 1 ID FROM AllTypes WHERE D IS NOT NULL ORDER BY D DESC", "4", true},
        {"SELECT TOP 25 PERCENT ID FROM AllTypes WHERE D IS NOT NULL ORDER BY D", "2,3", false},
        {"SELECT TOP 2 ID, D AS Amount FROM AllTypes WHERE D IS NOT NULL ORDER BY Amount DESC, 1", "4,1",
         true},
        {"SELECT TOP 1 D FROM AllTypes WHERE D IS NOT NULL GROUP BY D ORDER BY Count(*) DESC", "2", true},
        {"SELECT DISTINCT TOP 2 D FROM AllTypes WHERE D IS NOT NULL ORDER BY D", "2,2.5", true},
        {"SELECT TOP 2 ID FROM AllTypes WHERE D IS NOT NULL", "1,2", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        QStringList ids = Column(QString::fromUtf8(c.sql));
        // Only the tied cases are sorted before joining; the others must arrive in the statement's
        // own order.
        if (!c.ordered)
            ids.sort();
        EXPECT_EQ(ids.join(u','), QString::fromUtf8(c.ids));
    }
}

} // namespace
