// Dynasets that read their rows a block of positions at a time give the same
// rows as reading each row alone, wherever the block falls, and never a row
// older than the last change made through the file; blocks of some columns
// give those columns' values and never another row's value of the others.
#include "platform/dao/daorowblock.h"
#include "test_dao_support.h"

#include <QList>

using daotest::DaoFixture;

namespace {

constexpr int kNotes = 80;
constexpr int kBlock = dao::RowBlock::kRows;
static_assert(kNotes > 2 * kBlock && kNotes % kBlock != 0,
              "blocks of the set: two whole, one cut at the end");

class DaoRowBlocks : public DaoFixture
{
protected:
    void SetUp() override
    {
        DaoFixture::SetUp();
        Exec(QStringLiteral("CREATE TABLE Types (TypeID LONG, Country TEXT(50))"));
        Exec(QStringLiteral("CREATE TABLE Varieties (VarietyID LONG, TypeID LONG, FRNum TEXT(20))"));
        Exec(QStringLiteral("CREATE TABLE Notes (ID AUTOINCREMENT, VarietyID LONG, Grade TEXT(20), "
                            "[Amount Paid] CURRENCY, [Date Purchased] DATETIME)"));
        Exec(QStringLiteral("INSERT INTO Types (TypeID, Country) VALUES (1, 'Ireland')"));
        Exec(QStringLiteral("INSERT INTO Types (TypeID, Country) VALUES (2, 'Malta')"));
        Exec(QStringLiteral("INSERT INTO Varieties (VarietyID, TypeID, FRNum) VALUES (10, 1, 'FR-10')"));
        Exec(QStringLiteral("INSERT INTO Varieties (VarietyID, TypeID, FRNum) VALUES (20, 2, 'FR-20')"));
        // Grades run against the ids, so a sort by grade reverses the order;
        // every fifth note has no variety and drops out of the inner join.
        for (int i = 0; i < kNotes + kNotes / 4; ++i) {
            const QString variety = i % 5 == 4 ? QStringLiteral("NULL") : QString::number(i % 2 ? 20 : 10);
            Exec(QStringLiteral("INSERT INTO Notes (VarietyID, Grade, [Amount Paid], [Date Purchased]) "
                                "VALUES (%1, 'G%2', %3, #%4/1/2001#)")
                     .arg(variety)
                     .arg(99 - i)
                     .arg(i * 1.25)
                     .arg(i % 12 + 1));
        }
    }

    static QString JoinSql()
    {
        return QStringLiteral("SELECT Notes.*, Varieties.FRNum, Types.Country "
                              "FROM (Notes INNER JOIN Varieties ON Notes.VarietyID = Varieties.VarietyID) "
                              "LEFT JOIN Types ON Varieties.TypeID = Types.TypeID ORDER BY Notes.ID");
    }

    static QList<COleVariant> RowAt(CDaoRecordset& rs, int position)
    {
        rs.SetAbsolutePosition(position);
        QList<COleVariant> row;
        for (int i = 0; i < rs.GetFieldCount(); ++i)
            row << rs.GetFieldValue(i);
        return row;
    }

    // Every position of blocked, visited in order, against single reads.
    static void ExpectSameRows(CDaoRecordset& blocked, CDaoRecordset& single, const QList<int>& order)
    {
        ASSERT_EQ(blocked.GetRecordCount(), single.GetRecordCount());
        for (const int position : order) {
            SCOPED_TRACE(position);
            const QList<COleVariant> expected = RowAt(single, position);
            const QList<COleVariant> got = RowAt(blocked, position);
            ASSERT_EQ(got.size(), expected.size());
            for (int i = 0; i < got.size(); ++i)
                EXPECT_TRUE(got.at(i) == expected.at(i)) << "column " << i;
        }
    }
};

TEST_F(DaoRowBlocks, BlocksGiveTheRowsOfSingleReads)
{
    CDaoRecordset single(&db);
    single.Open(dbOpenDynaset, JoinSql());
    ASSERT_EQ(single.GetRecordCount(), kNotes);
    const int last = kNotes - 1;
    // First row, last row, a block crossing the end, upwards, jumps over blocks.
    const QList<QList<int>> orders = {
        {0, 1, 2, 3, 4},
        {last},
        {last - 4, last - 3, last - 2, last - 1, last},
        {2 * kBlock + 1, 2 * kBlock, 2 * kBlock - 1, 2 * kBlock - 2},
        {40, 0, 70, 33, 79, 3},
    };
    for (const QList<int>& order : orders) {
        CDaoRecordset blocked(&db);
        blocked.Open(dbOpenDynaset, JoinSql(), dbReadRowsInBlocks);
        ExpectSameRows(blocked, single, order);
    }
    // Moving by steps reads the same rows as positioning.
    CDaoRecordset blocked(&db);
    blocked.Open(dbOpenDynaset, JoinSql(), dbReadRowsInBlocks);
    blocked.MoveFirst();
    for (int position = 0; position < kNotes; ++position, blocked.MoveNext()) {
        single.SetAbsolutePosition(position);
        EXPECT_TRUE(blocked.GetFieldValue(QStringLiteral("Grade")) ==
                    single.GetFieldValue(QStringLiteral("Grade")));
        EXPECT_TRUE(blocked.GetFieldValue(QStringLiteral("Country")) ==
                    single.GetFieldValue(QStringLiteral("Country")));
    }
    EXPECT_TRUE(blocked.IsEOF());
}

TEST_F(DaoRowBlocks, BlocksFollowSortsFiltersAndRequeries)
{
    const int last = kNotes - 1;
    CDaoRecordset blocked(&db);
    blocked.Open(dbOpenDynaset, JoinSql(), dbReadRowsInBlocks);
    CDaoRecordset single(&db);
    single.Open(dbOpenDynaset, JoinSql());
    const QList<int> all = {0, 5, kBlock, last, last - 1, 1};
    ExpectSameRows(blocked, single, all);

    struct Case
    {
        const char* sort;
        const char* filter;
    };
    const Case cases[] = {
        {"Grade", ""}, {"Grade DESC", "Country = 'Malta'"}, {"", "[Amount Paid] > 10"}, {"", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sort);
        for (CDaoRecordset* rs : {&blocked, &single}) {
            rs->m_strSort = QString::fromLatin1(c.sort);
            rs->m_strFilter = QString::fromLatin1(c.filter);
            rs->Requery();
        }
        QList<int> order;
        for (int i = single.GetRecordCount() - 1; i >= 0; --i)
            order << i;
        ExpectSameRows(blocked, single, order);
    }
    // Closed and opened again.
    blocked.Close();
    blocked.Open(dbOpenDynaset, JoinSql(), dbReadRowsInBlocks);
    ExpectSameRows(blocked, single, all);
}

TEST_F(DaoRowBlocks, NoRowOlderThanTheLastChange)
{
    CDaoRecordset blocked(&db);
    blocked.Open(dbOpenDynaset, JoinSql(), dbReadRowsInBlocks);
    CDaoRecordset writer(&db);
    writer.Open(dbOpenDynaset, JoinSql());
    (void)RowAt(blocked, 1); // the first block is read

    // An edit through another set on the same file shows at once.
    writer.SetAbsolutePosition(2);
    writer.Edit();
    writer.SetFieldValue(QStringLiteral("Grade"), COleVariant(QStringLiteral("UNC")));
    writer.Update();
    blocked.SetAbsolutePosition(2);
    EXPECT_EQ(blocked.GetFieldValue(QStringLiteral("Grade")).bstrVal, QStringLiteral("UNC"));

    // So does a statement run on the database.
    Exec(QStringLiteral("UPDATE Types SET Country = 'Eire' WHERE TypeID = 1"));
    blocked.SetAbsolutePosition(0);
    EXPECT_EQ(blocked.GetFieldValue(QStringLiteral("Country")).bstrVal, QStringLiteral("Eire"));

    // A row deleted elsewhere is gone, its neighbours in the block are not.
    writer.SetAbsolutePosition(1);
    const qint32 goneId = writer.GetFieldValue(QStringLiteral("ID")).lVal;
    writer.Delete();
    const QList<COleVariant> before = RowAt(blocked, 0);
    blocked.SetAbsolutePosition(1);
    EXPECT_EQ(daotest::DaoCode([&] { blocked.GetFieldValue(QStringLiteral("Grade")); }), 3167);
    blocked.SetAbsolutePosition(3);
    EXPECT_NE(blocked.GetFieldValue(QStringLiteral("ID")).lVal, goneId);

    // After a requery both sets read the same rows again.
    blocked.Requery();
    writer.Requery();
    EXPECT_EQ(blocked.GetRecordCount(), kNotes - 1);
    QList<int> order;
    for (int i = 0; i < kNotes - 1; ++i)
        order << i;
    ExpectSameRows(blocked, writer, order);
    EXPECT_TRUE(RowAt(blocked, 0) == before);

    // Its own edit shows in its own rows.
    blocked.SetAbsolutePosition(5);
    blocked.Edit();
    blocked.SetFieldValue(QStringLiteral("Grade"), COleVariant(QStringLiteral("AU")));
    blocked.Update();
    blocked.SetAbsolutePosition(4);
    blocked.SetAbsolutePosition(5);
    EXPECT_EQ(blocked.GetFieldValue(QStringLiteral("Grade")).bstrVal, QStringLiteral("AU"));
}

// The set's columns: Notes.*, then FRNum and Country.
enum JoinColumn { kId = 0, kVarietyId, kGrade, kAmountPaid, kDatePurchased, kFrNum, kCountry };

TEST_F(DaoRowBlocks, BlocksOfSomeColumnsNeverServeTheOthersStale)
{
    CDaoRecordset blocked(&db);
    blocked.Open(dbOpenDynaset, JoinSql(), dbReadRowsInBlocks);
    ASSERT_EQ(blocked.GetFieldCount(), 7);
    // Given out of order, twice, and with an index the set has not.
    blocked.SetBlockColumns({kCountry, kGrade, kCountry, 99});
    EXPECT_EQ(blocked.GetBlockColumns(), (std::vector<int>{kGrade, kCountry}));

    // Positions of the join (every fifth note has no variety): the note's
    // id, grade, country and amount paid (ten-thousandths).
    struct Row
    {
        int position;
        qint32 id;
        const char* grade;
        const char* country;
        qint64 paid;
    };
    const Row rows[] = {
        {0, 1, "G99", "Ireland", 0},         {3, 4, "G96", "Malta", 3'7500},
        {4, 6, "G94", "Malta", 6'2500},      {40, 51, "G49", "Ireland", 62'5000},
        {79, 99, "G1", "Ireland", 122'5000}, {1, 2, "G98", "Malta", 1'2500},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.position);
        // The read columns, from the block.
        blocked.SetAbsolutePosition(row.position);
        EXPECT_EQ(blocked.GetFieldValue(kGrade).bstrVal, QString::fromLatin1(row.grade));
        EXPECT_EQ(blocked.GetFieldValue(kCountry).bstrVal, QString::fromLatin1(row.country));
        // Then the others: this row's, not those of the row read whole before.
        EXPECT_EQ(blocked.GetFieldValue(kId).lVal, row.id);
        EXPECT_EQ(blocked.GetFieldValue(kAmountPaid).cyVal, row.paid);
        EXPECT_EQ(blocked.GetFieldValue(QStringLiteral("FRNum")).bstrVal,
                  QString::fromLatin1(row.country[0] == 'I' ? "FR-10" : "FR-20"));
    }

    // Moving on within a block after a whole row: the unread columns of the
    // next row are its own.
    blocked.SetAbsolutePosition(5);
    EXPECT_EQ(blocked.GetFieldValue(kId).lVal, 7);
    blocked.SetAbsolutePosition(6);
    EXPECT_EQ(blocked.GetFieldValue(kGrade).bstrVal, QStringLiteral("G92"));
    EXPECT_EQ(blocked.GetFieldValue(kVarietyId).lVal, 20);
    EXPECT_EQ(blocked.GetFieldValue(kId).lVal, 8);

    // An edit starts from the whole row.
    blocked.SetAbsolutePosition(7);
    EXPECT_EQ(blocked.GetFieldValue(kCountry).bstrVal, QStringLiteral("Ireland"));
    blocked.Edit();
    EXPECT_EQ(blocked.GetFieldValue(kId).lVal, 9);
    EXPECT_EQ(blocked.GetFieldValue(kGrade).bstrVal, QStringLiteral("G91"));
    blocked.SetFieldValue(QStringLiteral("Grade"), COleVariant(QStringLiteral("XF")));
    blocked.Update();
    EXPECT_EQ(blocked.GetFieldValue(kGrade).bstrVal, QStringLiteral("XF"));
    EXPECT_EQ(blocked.GetFieldValue(kId).lVal, 9);

    // Every column again: the blocks of two columns are read again whole.
    blocked.SetBlockColumns({});
    EXPECT_TRUE(blocked.GetBlockColumns().empty());
    CDaoRecordset single(&db);
    single.Open(dbOpenDynaset, JoinSql());
    ExpectSameRows(blocked, single, {8, 0, 79, 3});
    // And two columns again after all of them.
    blocked.SetBlockColumns({kFrNum});
    blocked.SetAbsolutePosition(3);
    EXPECT_EQ(blocked.GetFieldValue(kFrNum).bstrVal, QStringLiteral("FR-20"));
    EXPECT_EQ(blocked.GetFieldValue(kGrade).bstrVal, QStringLiteral("G96"));
}

TEST_F(DaoRowBlocks, BlocksOfSomeColumnsSeeChangesAndGoneRows)
{
    CDaoRecordset blocked(&db);
    blocked.Open(dbOpenDynaset, JoinSql(), dbReadRowsInBlocks);
    blocked.SetBlockColumns({kGrade});
    blocked.SetAbsolutePosition(2);
    EXPECT_EQ(blocked.GetFieldValue(kGrade).bstrVal, QStringLiteral("G97"));
    // A change through the file is seen by the block read again.
    Exec(QStringLiteral("UPDATE Notes SET Grade = 'VF', [Amount Paid] = 40 WHERE ID = 3"));
    blocked.SetAbsolutePosition(1);
    EXPECT_EQ(blocked.GetFieldValue(kGrade).bstrVal, QStringLiteral("G98"));
    blocked.SetAbsolutePosition(2);
    EXPECT_EQ(blocked.GetFieldValue(kGrade).bstrVal, QStringLiteral("VF"));
    EXPECT_EQ(blocked.GetFieldValue(kAmountPaid).cyVal, 40'0000);
    // A row gone is an error for a read column and for an unread one.
    Exec(QStringLiteral("DELETE FROM Notes WHERE ID = 4"));
    blocked.SetAbsolutePosition(3);
    EXPECT_EQ(daotest::DaoCode([&] { blocked.GetFieldValue(kGrade); }), 3167);
    EXPECT_EQ(daotest::DaoCode([&] { blocked.GetFieldValue(kId); }), 3167);
    blocked.SetAbsolutePosition(4);
    EXPECT_EQ(blocked.GetFieldValue(kGrade).bstrVal, QStringLiteral("G94"));
    EXPECT_EQ(blocked.GetFieldValue(kId).lVal, 6);
    // A closed set takes no columns and opens reading all of them.
    blocked.Close();
    blocked.SetBlockColumns({kGrade});
    EXPECT_TRUE(blocked.GetBlockColumns().empty());
    blocked.Open(dbOpenDynaset, JoinSql(), dbReadRowsInBlocks);
    EXPECT_TRUE(blocked.GetBlockColumns().empty());
}

// A snapshot of some columns holds those columns' values as a whole
// snapshot does, through a requery too; a value of another column is
// refused, never given as Null; no columns named: every column again.
TEST_F(DaoRowBlocks, ASnapshotOfSomeColumnsHoldsThoseAndRefusesTheOthers)
{
    CDaoRecordset some(&db);
    // Plain and qualified names, one the statement has not.
    some.SetSnapshotColumns(
        {QStringLiteral("Grade"), QStringLiteral("Types.Country"), QStringLiteral("Nothing")});
    some.Open(dbOpenSnapshot, JoinSql());
    ASSERT_EQ(some.GetFieldCount(), 7);
    ASSERT_EQ(some.GetRecordCount(), kNotes);
    struct Row
    {
        int position;
        const char* grade;
        const char* country;
    };
    const Row rows[] = {
        {0, "G99", "Ireland"}, {3, "G96", "Malta"}, {40, "G49", "Ireland"}, {79, "G1", "Ireland"}};
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "opened" : "requeried");
        for (const Row& row : rows) {
            SCOPED_TRACE(row.position);
            some.SetAbsolutePosition(row.position);
            EXPECT_EQ(some.GetFieldValue(kGrade).bstrVal, QString::fromLatin1(row.grade));
            EXPECT_EQ(some.GetFieldValue(QStringLiteral("Country")).bstrVal,
                      QString::fromLatin1(row.country));
            for (const int other : {kId, kVarietyId, kAmountPaid, kDatePurchased, kFrNum})
                EXPECT_EQ(daotest::DaoCode([&] { some.GetFieldValue(other); }), 3265) << "column " << other;
            EXPECT_EQ(daotest::DaoCode([&] { some.GetFieldValue(QStringLiteral("FRNum")); }), 3265);
        }
        some.Requery();
    }
    some.Close();
    some.SetSnapshotColumns({});
    some.Open(dbOpenSnapshot, JoinSql());
    some.SetAbsolutePosition(40);
    EXPECT_EQ(some.GetFieldValue(kId).lVal, 51);
    EXPECT_EQ(some.GetFieldValue(kFrNum).bstrVal, QStringLiteral("FR-10"));
    EXPECT_EQ(some.GetFieldValue(kAmountPaid).cyVal, 62'5000);
}

// Each column a snapshot of some columns holds is read from the table the
// statement names it by, also where a table is joined twice under another
// name: a row's values are those of the whole snapshot.
TEST_F(DaoRowBlocks, ASnapshotOfSomeColumnsReadsEachFromTheTableTheStatementNamesItBy)
{
    const QString notesAndTypes =
        QStringLiteral("FROM (Notes INNER JOIN Varieties ON Notes.VarietyID = Varieties.VarietyID) LEFT JOIN "
                       "Types ON Varieties.TypeID = Types.TypeID");
    const struct
    {
        const char* name;
        QString sql;
        QStringList held;
    } cases[] = {
        {"own country",
         QStringLiteral("SELECT Notes.ID, Notes.VarietyID, Notes.Grade, Varieties.FRNum, Types.Country ") +
             notesAndTypes,
         {QStringLiteral("ID"), QStringLiteral("Grade"), QStringLiteral("Types.Country")}},
        // Types again as Other: the type of the other variety.
        {"the other country under its alias",
         QStringLiteral("SELECT Notes.ID, Notes.VarietyID, Notes.Grade, Varieties.FRNum, Other.Country AS "
                        "OtherCountry FROM (") +
             notesAndTypes.mid(5) +
             QStringLiteral(") INNER JOIN Types AS Other ON Varieties.VarietyID = 30 - Other.TypeID * 10"),
         {QStringLiteral("ID"), QStringLiteral("Grade"), QStringLiteral("OtherCountry")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CDaoRecordset some(&db);
        some.SetSnapshotColumns(c.held);
        some.Open(dbOpenSnapshot, c.sql);
        int rows = 0;
        for (; !some.IsEOF(); some.MoveNext(), ++rows) {
            // Note i (id i + 1) has variety 10 (Ireland) when i is even, 20 (Malta) when odd.
            const int i = some.GetFieldValue(QStringLiteral("ID")).lVal - 1;
            SCOPED_TRACE(i);
            const bool ireland = i % 2 == 0;
            const bool own = c.held.last() == QLatin1String("Types.Country");
            EXPECT_EQ(some.GetFieldValue(QStringLiteral("Grade")).bstrVal, QStringLiteral("G%1").arg(99 - i));
            EXPECT_EQ(some.GetFieldValue(c.held.last()).bstrVal,
                      QString::fromLatin1(ireland == own ? "Ireland" : "Malta"));
            // The columns between them are not read.
            EXPECT_EQ(daotest::DaoCode([&] { some.GetFieldValue(QStringLiteral("FRNum")); }), 3265);
        }
        EXPECT_EQ(rows, kNotes);
        some.Close();
    }
}

} // namespace
