// Record sets: keyset dynasets over joins, editing, finding, seeking,
// saved queries, read-only enforcement and field exchange.
#include "test_dao_support.h"

#include <QFileInfo>
#include <algorithm>
#include <vector>

using daotest::DaoCode;
using daotest::DaoFixture;

namespace {

// Fixture that builds the three tables every test here reads: five notes in [My Collection],
// joined to Types through TypeID and to Varieties through VarietyID.
class DaoSets : public DaoFixture
{
protected:
    void SetUp() override
    {
        DaoFixture::SetUp();
        // The primary keys on Types and Varieties are declared. [My Collection] gets none, only an
        // AUTOINCREMENT ID.
        Exec(QStringLiteral("CREATE TABLE Types (TypeID LONG, Country TEXT(50))"));
        Exec(QStringLiteral("CREATE INDEX PrimaryKey ON Types (TypeID) WITH PRIMARY"));
        Exec(QStringLiteral("CREATE TABLE Varieties (VarietyID LONG, TypeID LONG, FRNum TEXT(20))"));
        Exec(QStringLiteral("CREATE INDEX PrimaryKey ON Varieties (VarietyID) WITH PRIMARY"));
        Exec(QStringLiteral("CREATE TABLE [My Collection] (ID AUTOINCREMENT, TypeID LONG, VarietyID LONG, "
                            "Grade TEXT(20), SetId LONG, Sell YESNO, [Amount Paid] CURRENCY, "
                            "[Date Purchased] DATETIME)"));
        // The doubled quote in the second insert stores the country as Côte d'Ivoire. Later
        // criteria and expectations use that apostrophe.
        Exec(QStringLiteral("INSERT INTO Types (TypeID, Country) VALUES (1, 'Ireland')"));
        Exec(QStringLiteral("INSERT INTO Types (TypeID, Country) VALUES (2, 'Côte d''Ivoire')"));
        Exec(QStringLiteral("INSERT INTO Varieties (VarietyID, TypeID, FRNum) VALUES (10, 1, 'FR-10')"));
        Exec(QStringLiteral("INSERT INTO Varieties (VarietyID, TypeID, FRNum) VALUES (20, 2, 'FR-20')"));
        Exec(QStringLiteral("INSERT INTO Varieties (VarietyID, TypeID, FRNum) VALUES (21, 2, 'FR-21')"));
        // The loop pairs these entries by index. IDs come out as 1 to 5 in this order, so ID 1 is
        // VF with variety 10 and ID 4 is G with variety 20.
        const char* grades[] = {"VF", "EF", "UNC", "G", "AU"};
        const int varieties[] = {10, 20, 21, 20, 10};
        // TypeID follows the variety: 10 gives 1 (Ireland) and anything else gives 2. SetId is the
        // index for even i and NULL for odd i, so IDs 1, 3 and 5 hold 0, 2 and 4, while IDs 2 and
        // 4 hold NULL.
        for (int i = 0; i < 5; ++i)
            Exec(
                QStringLiteral(
                    "INSERT INTO [My Collection] (TypeID, VarietyID, Grade, SetId) VALUES (%1, %2, '%3', %4)")
                    .arg(varieties[i] == 10 ? 1 : 2)
                    .arg(varieties[i])
                    .arg(QString::fromLatin1(grades[i]))
                    .arg(i % 2 ? QStringLiteral("NULL") : QString::number(i)));
    }

    // The join returns TypeID twice, once from [My Collection].* and once from Varieties, so tests
    // must read it by its qualified name. Sorting by Grade puts the IDs in the order 5, 2, 4, 3,
    // 1.
    static QString JoinSql()
    {
        return QStringLiteral(
            "SELECT [My Collection].*, [Types].Country, [Varieties].FRNum, [Varieties].TypeID "
            "FROM ([My Collection] INNER JOIN Types ON [My Collection].TypeID = Types.TypeID) "
            "INNER JOIN [Varieties] ON [My Collection].[VarietyID] = [Varieties].[VarietyID] "
            "ORDER BY [My Collection].Grade");
    }
};

TEST_F(DaoSets, KeysetOverThreeTableJoin)
{
    CDaoRecordset rs(&db);
    rs.Open(dbOpenDynaset, JoinSql());
    EXPECT_EQ(rs.GetType(), dbOpenDynaset);
    ASSERT_EQ(rs.GetRecordCount(), 5);
    // ORDER BY Grade: AU, EF, G, UNC, VF
    const char* order[] = {"AU", "EF", "G", "UNC", "VF"};
    for (int i = 0; i < 5; ++i) {
        // Positions are set from last to first. This shows that absolute positioning lands on the
        // right row even when moving backwards through the keyset.
        rs.SetAbsolutePosition(4 - i);
        EXPECT_EQ(rs.GetAbsolutePosition(), 4 - i);
        EXPECT_EQ(rs.GetFieldValue(QStringLiteral("Grade")).bstrVal, QString::fromLatin1(order[4 - i]));
    }
    // Position 2 is G, which is ID 4 with variety 20 and type 2. The bookmark taken here returns
    // to it after MoveFirst has moved away.
    rs.SetAbsolutePosition(2);
    const COleVariant mark = rs.GetBookmark();
    rs.MoveFirst();
    EXPECT_EQ(rs.GetFieldValue(QStringLiteral("[Types].[Country]")).bstrVal, QStringLiteral("Ireland"));
    rs.SetBookmark(mark);
    EXPECT_EQ(rs.GetFieldValue(QStringLiteral("grade")).bstrVal, QStringLiteral("G"));
    // The name that appears twice is reachable qualified.
    EXPECT_EQ(rs.GetFieldValue(QStringLiteral("Varieties.TypeID")).lVal, 2);
    EXPECT_EQ(rs.GetFieldValue(QStringLiteral("[My Collection].TypeID")).lVal, 2);

    // First table columns are written; the joined ones are not.
    ASSERT_TRUE(rs.CanUpdate());
    // Grade belongs to [My Collection], the first table of the join, so it can be written. Country
    // comes from the joined Types table, so setting it must fail with its own code while the edit
    // stays open for Update.
    rs.Edit();
    rs.SetFieldValue(QStringLiteral("Grade"), COleVariant(QStringLiteral("CH CU")));
    EXPECT_EQ(DaoCode([&] { rs.SetFieldValue(QStringLiteral("Country"), COleVariant(QStringLiteral("X"))); }),
              3164);
    rs.Update();
    EXPECT_EQ(rs.GetAbsolutePosition(), 2); // the keyset keeps its order
    EXPECT_EQ(rs.GetFieldValue(QStringLiteral("Grade")).bstrVal, QStringLiteral("CH CU"));
    EXPECT_EQ(rs.GetFieldValue(QStringLiteral("Country")).bstrVal, QStringLiteral("Côte d'Ivoire"));
    // After the requery the new grade CH CU sorts between AU and EF. The edited row therefore
    // moves from position 2 to position 1, which MoveNext reaches.
    rs.Requery();
    EXPECT_EQ(rs.GetFieldValue(QStringLiteral("Grade")).bstrVal, QStringLiteral("AU"));
    rs.MoveNext();
    EXPECT_EQ(rs.GetFieldValue(QStringLiteral("Grade")).bstrVal, QStringLiteral("CH CU"));
}

TEST_F(DaoSets, MovesAtTheEnds)
{
    CDaoRecordset rs(&db);
    // The set is ordered by ID, so positions match IDs minus one. Opening leaves it on the first
    // row, not at BOF.
    rs.Open(dbOpenDynaset, QStringLiteral("SELECT * FROM [My Collection] ORDER BY ID"));
    EXPECT_FALSE(rs.IsBOF());
    // The first MovePrev only reaches BOF. A second one past BOF raises an error instead of
    // staying there.
    rs.MovePrev();
    EXPECT_TRUE(rs.IsBOF());
    EXPECT_EQ(DaoCode([&] { rs.MovePrev(); }), 3021);
    rs.MoveLast();
    rs.MoveNext();
    EXPECT_TRUE(rs.IsEOF());
    // Reading a field while at EOF raises the same error as moving past BOF.
    EXPECT_EQ(DaoCode([&] { rs.GetFieldValue(0); }), 3021);
    rs.MoveFirst();
    // Move(3) from ID 1 lands on ID 4. Move(10) goes beyond the last row and leaves the set at EOF
    // without raising an error.
    rs.Move(3);
    EXPECT_EQ(rs.GetFieldValue(QStringLiteral("ID")).lVal, 4);
    rs.Move(10);
    EXPECT_TRUE(rs.IsEOF());
    rs.Close();
    // No row matches, so BOF and EOF are both true at once and the count is zero.
    rs.Open(dbOpenDynaset, QStringLiteral("SELECT * FROM [My Collection] WHERE ID < 0"));
    EXPECT_TRUE(rs.IsBOF() && rs.IsEOF());
    EXPECT_EQ(rs.GetRecordCount(), 0);
}

TEST_F(DaoSets, AddNewHandsOutTheIdAtOnce)
{
    CDaoRecordset rs(&db);
    rs.Open(dbOpenDynaset, JoinSql());
    rs.MoveFirst();
    // The AutoNumber is assigned as soon as AddNew is called, before Update. With five rows
    // already present it is 6.
    rs.AddNew();
    const qint32 burnt = rs.GetFieldValue(QStringLiteral("ID")).lVal;
    EXPECT_EQ(burnt, 6);
    rs.CancelUpdate();
    rs.AddNew();
    const qint32 id = rs.GetFieldValue(QStringLiteral("ID")).lVal;
    EXPECT_EQ(id, 7); // a cancelled AddNew burns its number
    rs.SetFieldValue(QStringLiteral("TypeID"), COleVariant(qint32(1), VT_I4));
    rs.SetFieldValue(QStringLiteral("VarietyID"), COleVariant(qint32(10), VT_I4));
    rs.SetFieldValue(QStringLiteral("Grade"), COleVariant(QStringLiteral("F")));
    rs.Update();
    EXPECT_EQ(rs.GetAbsolutePosition(), 0); // still on the record it was on
    EXPECT_EQ(rs.GetRecordCount(), 6);
    // The new row is reached only through the last-modified bookmark. Its grade F would sort
    // before G, but the keyset shows it after all existing rows.
    rs.SetBookmark(rs.GetLastModifiedBookmark());
    EXPECT_EQ(rs.GetAbsolutePosition(), 5); // added rows show at the end
    EXPECT_EQ(rs.GetFieldValue(QStringLiteral("ID")).lVal, id);
    EXPECT_EQ(rs.GetFieldValue(QStringLiteral("Country")).bstrVal, QStringLiteral("Ireland"));
    // Sell was never set, yet it reads false, the column default, rather than NULL.
    EXPECT_FALSE(rs.GetFieldValue(QStringLiteral("Sell")).boolVal); // the column default

    // The next insert by SQL does not reuse a handed-out number either.
    Exec(QStringLiteral("INSERT INTO [My Collection] (Grade) VALUES ('X')"));
    CDaoRecordset last(&db);
    last.Open(dbOpenSnapshot, QStringLiteral("SELECT max(ID) AS M FROM [My Collection]"));
    // IDs 6 and 7 were handed out, one of them cancelled. The SQL insert therefore gets 8, and
    // max(ID) shows that.
    EXPECT_EQ(last.GetFieldValue(QStringLiteral("M")).lVal, 8);
}

TEST_F(DaoSets, SharedKeysetMatchesItsOwnAndSeparatesOnChange)
{
    CDaoRecordset list(&db);
    list.Open(dbOpenDynaset, JoinSql());
    CDaoRecordset sel(&db);
    // Sharing must be requested before Open. Both sets use the same statement and list has not
    // changed, so sel takes list's keys and its order.
    sel.ShareKeysetOnNextOpen(&list);
    sel.Open(dbOpenDynaset, JoinSql());
    ASSERT_EQ(sel.GetRecordCount(), 5);
    for (int i = 0; i < 5; ++i) {
        list.SetAbsolutePosition(i);
        sel.SetAbsolutePosition(i);
        EXPECT_EQ(sel.GetFieldValue(QStringLiteral("ID")).lVal,
                  list.GetFieldValue(QStringLiteral("ID")).lVal);
    }
    // A row added through one set leaves the other's keys as they were.
    sel.AddNew();
    sel.SetFieldValue(QStringLiteral("TypeID"), COleVariant(qint32(1), VT_I4));
    sel.SetFieldValue(QStringLiteral("VarietyID"), COleVariant(qint32(10), VT_I4));
    sel.Update();
    // Update appends the new key only to sel's keyset, so list still counts five.
    EXPECT_EQ(sel.GetRecordCount(), 6);
    EXPECT_EQ(list.GetRecordCount(), 5);

    // A lender on another statement, or changed since its keys were taken,
    // lends nothing: the set takes its own keys.
    CDaoRecordset other(&db);
    // sel has gained a row since its keys were taken, so other builds its own keyset. It sees all
    // six rows in the database.
    other.ShareKeysetOnNextOpen(&sel);
    other.Open(dbOpenDynaset, JoinSql());
    EXPECT_EQ(other.GetRecordCount(), 6);
    CDaoRecordset narrow(&db);
    // The statement differs from list's, so nothing is shared. TypeID = 2 matches only IDs 2, 3
    // and 4.
    narrow.ShareKeysetOnNextOpen(&list);
    narrow.Open(dbOpenDynaset, QStringLiteral("SELECT * FROM [My Collection] WHERE TypeID = 2 ORDER BY ID"));
    EXPECT_EQ(narrow.GetRecordCount(), 3);
}

TEST_F(DaoSets, DeleteLeavesADeletedSlot)
{
    CDaoRecordset rs(&db);
    rs.Open(dbOpenDynaset, QStringLiteral("SELECT * FROM [My Collection] ORDER BY ID"));
    // Position 1 in ID order is ID 2.
    rs.SetAbsolutePosition(1);
    // Delete does not move the current row. It stays on the deleted slot, and reading or editing
    // that slot raises an error.
    rs.Delete();
    EXPECT_TRUE(rs.IsDeleted());
    EXPECT_EQ(DaoCode([&] { rs.GetFieldValue(QStringLiteral("ID")); }), 3167);
    EXPECT_EQ(DaoCode([&] { rs.Edit(); }), 3167);
    EXPECT_EQ(rs.GetRecordCount(), 4);
    // The slot stays in the keyset. MoveNext from it reaches ID 3, and MovePrev comes back to the
    // deleted slot.
    rs.MoveNext();
    EXPECT_EQ(rs.GetFieldValue(QStringLiteral("ID")).lVal, 3);
    rs.MovePrev();
    EXPECT_TRUE(rs.IsDeleted());
    // The requery drops the slot from the keyset, and the count stays at four.
    rs.Requery();
    EXPECT_EQ(rs.GetRecordCount(), 4);
}

TEST_F(DaoSets, FindWithCriteria)
{
    CDaoRecordset rs(&db);
    rs.Open(dbOpenDynaset, JoinSql());
    // In grade order the Côte d'Ivoire rows are EF, G and UNC (IDs 2, 4 and 3). FindFirst stops at
    // the earliest of them.
    EXPECT_TRUE(rs.FindFirst(QStringLiteral("Country = 'Côte d''Ivoire'")));
    EXPECT_EQ(rs.GetFieldValue(QStringLiteral("Grade")).bstrVal, QStringLiteral("EF"));
    // The criterion here is lower case and bracketed, but it still matches. Text comparison in
    // criteria ignores case.
    EXPECT_TRUE(rs.FindNext(QStringLiteral("[Country] = 'côte d''ivoire'")));
    EXPECT_EQ(rs.GetFieldValue(QStringLiteral("Grade")).bstrVal, QStringLiteral("G"));
    EXPECT_TRUE(rs.FindNext(QStringLiteral("Country = 'Côte d''Ivoire'")));
    EXPECT_EQ(rs.GetFieldValue(QStringLiteral("Grade")).bstrVal, QStringLiteral("UNC"));
    // A failed FindNext returns false and leaves the current row where it was.
    EXPECT_FALSE(rs.FindNext(QStringLiteral("Country = 'Côte d''Ivoire'")));
    EXPECT_EQ(rs.GetFieldValue(QStringLiteral("Grade")).bstrVal, QStringLiteral("UNC")); // stays put
    // FR-10 belongs to variety 10, which is IDs 5 (AU) and 1 (VF). FindLast reaches VF, and
    // FindPrev steps back to AU.
    EXPECT_TRUE(rs.FindLast(QStringLiteral("[Varieties].[FRNum] = 'FR-10'")));
    EXPECT_EQ(rs.GetFieldValue(QStringLiteral("Grade")).bstrVal, QStringLiteral("VF"));
    EXPECT_TRUE(rs.FindPrev(QStringLiteral("[Varieties].[FRNum] = 'FR-10'")));
    EXPECT_EQ(rs.GetFieldValue(QStringLiteral("Grade")).bstrVal, QStringLiteral("AU"));
    EXPECT_FALSE(rs.FindFirst(QStringLiteral("Country = 'Nowhere'")));
}

// A row known by its lead key (the first table's row key, a note's ID) is
// found again at its new position after a requery reordered the rows; a
// deleted row, a position not in the set and a snapshot give none.
TEST_F(DaoSets, LeadKeysFindTheSameRowsAfterTheOrderChanged)
{
    CDaoRecordset rs(&db);
    rs.Open(dbOpenDynaset, JoinSql());
    // By grade: AU (5), EF (2), G (4), UNC (3), VF (1).
    ASSERT_TRUE(rs.HasLeadKeys());
    // Positions 2 and 0 hold IDs 4 and 5. Position 9 is past the five rows and is dropped, so two
    // keys come back for three positions.
    std::vector<qint64> keys = rs.LeadKeysAt({2, 0, 9});
    EXPECT_EQ(keys, (std::vector<qint64>{4, 5}));
    // The new grades A and Z move ID 4 to the front and ID 5 to the end of the grade order.
    Exec(QStringLiteral("UPDATE [My Collection] SET Grade = 'A' WHERE ID = 4"));
    Exec(QStringLiteral("UPDATE [My Collection] SET Grade = 'Z' WHERE ID = 5"));
    rs.Requery();
    // A (4), EF (2), UNC (3), VF (1), Z (5).
    std::sort(keys.begin(), keys.end());
    // The keys are sorted ascending before this call. {4, 5} map to their new positions 0 and 4,
    // and an empty key list gives no positions.
    EXPECT_EQ(rs.PositionsOfLeadKeys(keys), (QList<int>{0, 4}));
    EXPECT_TRUE(rs.PositionsOfLeadKeys({}).isEmpty());

    CDaoRecordset notes(&db);
    notes.Open(dbOpenDynaset, QStringLiteral("SELECT * FROM [My Collection] ORDER BY Grade"));
    notes.SetAbsolutePosition(0);
    // This set has no join, so its lead key is plain ID. Position 0 is ID 4, which gets deleted.
    // Only ID 5 is found afterwards, at position 4, and the deleted slot yields no key.
    notes.Delete();
    EXPECT_EQ(notes.PositionsOfLeadKeys(keys), QList<int>{4});
    EXPECT_TRUE(notes.LeadKeysAt({0}).empty());

    CDaoRecordset snapshot(&db);
    // A snapshot has no lead keys, so both lookups return empty results.
    snapshot.Open(dbOpenSnapshot, QStringLiteral("SELECT Grade FROM [My Collection]"));
    EXPECT_FALSE(snapshot.HasLeadKeys());
    EXPECT_TRUE(snapshot.LeadKeysAt({0}).empty());
    EXPECT_TRUE(snapshot.PositionsOfLeadKeys(keys).isEmpty());
}

TEST_F(DaoSets, SeekOnThePrimaryKey)
{
    // The rows are inserted as 30, 10, 20, out of key order. VF is the key times 1.5, so key 30
    // holds 45.
    Exec(QStringLiteral("CREATE TABLE Vals (VarietyID LONG, VF CURRENCY)"));
    Exec(QStringLiteral("CREATE INDEX PrimaryKey ON Vals (VarietyID) WITH PRIMARY"));
    for (int id : {30, 10, 20})
        Exec(QStringLiteral("INSERT INTO Vals (VarietyID, VF) VALUES (%1, %2)").arg(id).arg(id * 1.5));
    CDaoRecordset rs(&db);
    rs.Open(dbOpenTable, QStringLiteral("Vals"));
    EXPECT_EQ(rs.GetType(), dbOpenTable);
    // Seek on a table-type set fails until an index is chosen.
    EXPECT_EQ(DaoCode([&] {
                  COleVariant k(qint32(10), VT_I4);
                  rs.Seek(QStringLiteral("="), &k);
              }),
              3019);
    // Choosing the index moves to the first row in index order, which is key 10, not the first row
    // inserted.
    rs.SetCurrentIndex(QStringLiteral("PrimaryKey"));
    EXPECT_EQ(rs.GetFieldValue(QStringLiteral("VarietyID")).lVal, 10); // index order
    struct Case
    {
        const char* op;
        qint32 key;
        bool found;
        qint32 row;
    };
    // The keys present are 10, 20 and 30. For example, >= 25 finds 30 and <= 25 finds 20, while =
    // 25 and < 10 find nothing, and in those cases the row is not checked.
    const Case cases[] = {{"=", 20, true, 20}, {"=", 25, false, 0}, {">=", 25, true, 30},
                          {">", 20, true, 30}, {"<", 20, true, 10}, {"<=", 25, true, 20},
                          {"<", 10, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.op) + " " + std::to_string(c.key));
        COleVariant key(c.key, VT_I4);
        EXPECT_EQ(rs.Seek(QString::fromLatin1(c.op), &key), c.found);
        if (c.found) {
            EXPECT_EQ(rs.GetFieldValue(QStringLiteral("VarietyID")).lVal, c.row);
        }
    }
    COleVariant key(qint32(30), VT_I4);
    ASSERT_TRUE(rs.Seek(QStringLiteral("="), &key));
    // CURRENCY holds ten-thousandths, so 45'0000 is 45.0000, which is 30 times 1.5.
    EXPECT_EQ(rs.GetFieldValue(QStringLiteral("VF")).cyVal, 45'0000);
    rs.Edit();
    rs.SetFieldValue(QStringLiteral("VF"), COleVariant(COleCurrency(CURRENCY(12'3400))));
    rs.Update();
    EXPECT_EQ(rs.GetFieldValue(QStringLiteral("VF")).cyVal, 12'3400);
}

TEST_F(DaoSets, QueryDefsAreStoredEnumeratedRenamedAndDeleted)
{
    CDaoQueryDef q(&db);
    // Append stores the query under its name. Close then releases this object without removing the
    // stored query.
    q.Create(QStringLiteral("Irish notes"), QStringLiteral("SELECT * FROM Types WHERE Country = 'Ireland'"));
    q.Append();
    q.Close();
    CDaoQueryDef dup(&db);
    dup.Create(QStringLiteral("irish NOTES"), QStringLiteral("SELECT * FROM Types"));
    // The name differs from Irish notes only in case, yet Append refuses it. Query names are
    // compared without regard to case.
    EXPECT_EQ(DaoCode([&] { dup.Append(); }), 3012);
    CDaoQueryDef other(&db);
    other.Create(QStringLiteral("All types"), QStringLiteral("SELECT * FROM Types"));
    other.Append();

    ASSERT_EQ(db.GetQueryDefCount(), 2);
    CDaoQueryDefInfo info;
    // Index 0 is All types, which was appended later, so enumeration does not follow append order.
    db.GetQueryDefInfo(0, info, AFX_DAO_ALL_INFO);
    EXPECT_EQ(info.m_strName, QStringLiteral("All types"));
    db.GetQueryDefInfo(1, info, AFX_DAO_ALL_INFO);
    EXPECT_EQ(info.m_strSQL, QStringLiteral("SELECT * FROM Types WHERE Country = 'Ireland'"));

    CDaoQueryDef open(&db);
    open.Open(QStringLiteral("Irish notes"));
    // Renaming to a name that differs from an existing one only in case is refused. Renaming to a
    // new name and changing the SQL both succeed on the opened query.
    EXPECT_EQ(DaoCode([&] { open.SetName(QStringLiteral("All Types")); }), 3012);
    open.SetName(QStringLiteral("Eire"));
    open.SetSQL(QStringLiteral("SELECT * FROM Types WHERE TypeID = 1"));
    CDaoRecordset rs(&db);
    rs.Open(&open);
    EXPECT_EQ(rs.GetRecordCount(), 1);
    EXPECT_FALSE(rs.CanUpdate()); // a saved query only reads
    rs.Close();
    rs.Open(dbOpenDynaset, QStringLiteral("Eire"));
    EXPECT_EQ(rs.GetFieldValue(QStringLiteral("Country")).bstrVal, QStringLiteral("Ireland"));
    rs.Close();
    open.Close();

    // Deleting by a name in a different case works. Once it is gone, both delete and open by that
    // name fail with the same error.
    db.DeleteQueryDef(QStringLiteral("eire"));
    EXPECT_EQ(db.GetQueryDefCount(), 1);
    EXPECT_EQ(DaoCode([&] { db.DeleteQueryDef(QStringLiteral("Eire")); }), 3265);
    EXPECT_EQ(DaoCode([&] {
                  CDaoQueryDef g(&db);
                  g.Open(QStringLiteral("Eire"));
              }),
              3265);

    // A temporary query runs the program's statement and is not stored.
    CDaoQueryDef temp(&db);
    // An empty name makes the query temporary. It runs its statement directly, reports one
    // affected row and leaves the stored count at one.
    temp.Create(QString(), QStringLiteral("UPDATE Types SET Country = 'Eire' WHERE TypeID = 1"));
    temp.Execute(dbSeeChanges);
    EXPECT_EQ(temp.GetRecordsAffected(), 1);
    EXPECT_EQ(db.GetQueryDefCount(), 1);
}

TEST_F(DaoSets, StoredQueriesAndOpenOnlyRead)
{
    CDaoQueryDef bad(&db);
    // The statement is stored, but it cannot be run through either a record set or Execute.
    bad.Create(QStringLiteral("Wipe"), QStringLiteral("DELETE * FROM Types"));
    bad.Append();
    CDaoRecordset rs(&db);
    // Each attempt here must end in an error. None of them may change or drop anything, as the
    // final count of Types checks.
    EXPECT_NE(DaoCode([&] { rs.Open(dbOpenDynaset, QStringLiteral("Wipe")); }), 0);
    EXPECT_NE(DaoCode([&] { bad.Execute(); }), 0);
    EXPECT_NE(DaoCode([&] { rs.Open(dbOpenDynaset, QStringLiteral("DELETE * FROM Types")); }), 0);
    EXPECT_NE(DaoCode([&] { rs.Open(dbOpenDynaset, QStringLiteral("SELECT 1; DROP TABLE Types")); }), 0);
    EXPECT_NE(DaoCode([&] {
                  CDaoQueryDef q(&db);
                  q.Create(QStringLiteral("Two"), QStringLiteral("SELECT 1; DROP TABLE Types"));
              }),
              0);
    EXPECT_NE(DaoCode([&] { Exec(QStringLiteral("UPDATE Types SET Country = 'x'; DROP TABLE Types")); }), 0);
    const QString other = dir.filePath(QStringLiteral("other.mdb"));
    // ATTACH is refused, and it must not create the named file as a side effect.
    EXPECT_NE(DaoCode([&] { Exec(QStringLiteral("ATTACH DATABASE '%1' AS x").arg(other)); }), 0);
    EXPECT_FALSE(QFileInfo::exists(other));
    // The system table MSysPassword cannot be opened even as a snapshot.
    EXPECT_NE(DaoCode([&] { rs.Open(dbOpenSnapshot, QStringLiteral("SELECT * FROM MSysPassword")); }), 0);

    CDaoRecordset types(&db);
    types.Open(dbOpenDynaset, QStringLiteral("Types"));
    EXPECT_EQ(types.GetRecordCount(), 2); // nothing was deleted or dropped
}

TEST_F(DaoSets, SelectIntoAnotherFileKeepsDeclaredTypes)
{
    // The inner scope closes the freshly created database before the SELECT INTO writes to it.
    const QString target = dir.filePath(QStringLiteral("export.mdb"));
    {
        CDaoDatabase created;
        created.Create(target);
    }
    Exec(QStringLiteral(
             "SELECT [My Collection].ID, Grade, Sell, [Amount Paid], [Date Purchased], Types.Country "
             "INTO Export IN '%1' FROM [My Collection] INNER JOIN Types ON "
             "[My Collection].TypeID = Types.TypeID")
             .arg(target));
    // All five notes have a matching type, so the inner join copies five rows.
    EXPECT_EQ(db.GetRecordsAffected(), 5);
    CDaoDatabase out;
    out.Open(target);
    CDaoTableDef td(&out);
    td.Open(QStringLiteral("Export"));
    struct Case
    {
        const char* field;
        short type;
    };
    // Each column copied by SELECT INTO must keep the type declared in the source table, including
    // the joined Country.
    const Case cases[] = {{"ID", dbLong},
                          {"Grade", dbText},
                          {"Sell", dbBoolean},
                          {"Amount Paid", dbCurrency},
                          {"Date Purchased", dbDate},
                          {"Country", dbText}};
    ASSERT_EQ(td.GetFieldCount(), 6);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        CDaoFieldInfo info;
        td.GetFieldInfo(QString::fromLatin1(c.field), info);
        EXPECT_EQ(info.m_nType, c.type);
    }
    CDaoRecordset rs(&out);
    // Only IDs 1 and 5 are Irish. Matching them with IRELAND shows the text column still compares
    // without regard to case.
    rs.Open(dbOpenDynaset, QStringLiteral("SELECT Country FROM Export WHERE Country = 'IRELAND'"));
    EXPECT_EQ(rs.GetRecordCount(), 2); // the copied text column still ignores case
}

TEST_F(DaoSets, TableDefsCreateCopyAndRename)
{
    CDaoTableDef td(&db);
    td.Create(QStringLiteral("Fresh"));
    // ItemID is an AutoNumber field. Name is limited to 30 characters.
    td.CreateField(QStringLiteral("ItemID"), dbLong, 4, dbAutoIncrField);
    td.CreateField(QStringLiteral("Name"), dbText, 30);
    // idx keeps a pointer to the local f, so f must stay alive until CreateIndex has read it.
    CDaoIndexInfo idx;
    CDaoIndexFieldInfo f;
    f.m_strName = QStringLiteral("Name");
    idx.m_strName = QStringLiteral("ByName");
    idx.m_pFieldInfos = &f;
    idx.m_nFields = 1;
    idx.m_bUnique = true;
    td.CreateIndex(idx);
    td.Append();
    // The table name differs from Fresh only in case and is refused. The lambda's table is never
    // appended.
    EXPECT_EQ(DaoCode([&] {
                  CDaoTableDef again(&db);
                  again.Create(QStringLiteral("fresh"));
                  again.CreateField(QStringLiteral("X"), dbLong, 4);
                  again.Append();
              }),
              3010);
    // A field named name clashes with Name, so it is refused even after the table was appended.
    EXPECT_EQ(DaoCode([&] { td.CreateField(QStringLiteral("name"), dbText, 10); }), 3380);
    td.SetName(QStringLiteral("Renamed"));
    td.Close();

    CDaoTableDef back(&db);
    back.Open(QStringLiteral("Renamed"));
    // The primary key is counted alongside ByName, even though only ByName was created explicitly.
    ASSERT_EQ(back.GetIndexCount(), 2); // the key and ByName
    CDaoIndexInfo info;
    back.GetIndexInfo(QStringLiteral("ByName"), info);
    EXPECT_TRUE(info.m_bUnique);
    ASSERT_EQ(info.m_nFields, 1);
    EXPECT_EQ(info.m_pFieldInfos[0].m_strName, QStringLiteral("Name"));
    Exec(QStringLiteral("INSERT INTO Renamed (Name) VALUES ('a')"));
    // ByName is unique and ignores case, so inserting A after a is rejected.
    EXPECT_EQ(DaoCode([&] { Exec(QStringLiteral("INSERT INTO Renamed (Name) VALUES ('A')")); }), 3022);

    // System tables are reported with the system attribute.
    bool sawSystem = false;
    // The loop checks every table whose name starts with MSys. At least one such table must exist
    // for the test to pass.
    for (short i = 0; i < db.GetTableDefCount(); ++i) {
        CDaoTableDefInfo t;
        db.GetTableDefInfo(i, t);
        if (t.m_strName.startsWith(QLatin1String("MSys"))) {
            EXPECT_EQ(t.m_lAttributes & dbSystemObject, dbSystemObject);
            sawSystem = true;
        }
    }
    EXPECT_TRUE(sawSystem);
}

// A bound record set as the program writes them.
class NotesSet : public CDaoRecordset
{
public:
    // m_nFields must match the six DFX calls in DoFieldExchange.
    explicit NotesSet(CDaoDatabase* db) : CDaoRecordset(db) { m_nFields = 6; }
    // Open with no arguments uses this text, here a bare table name, as its source.
    QString GetDefaultSQL() override { return QStringLiteral("[My Collection]"); }
    void DoFieldExchange(CDaoFieldExchange* pFX) override
    {
        // Every binding below is an output column. The bracketed names must exist in the opened
        // source, or Open fails.
        pFX->SetFieldType(CDaoFieldExchange::outputColumn);
        DFX_Long(pFX, QStringLiteral("[ID]"), m_ID);
        DFX_Text(pFX, QStringLiteral("[Grade]"), m_Grade);
        DFX_Long(pFX, QStringLiteral("[SetId]"), m_SetId);
        DFX_Bool(pFX, QStringLiteral("[Sell]"), m_Sell);
        DFX_Currency(pFX, QStringLiteral("[Amount Paid]"), m_AmountPaid);
        DFX_DateTime(pFX, QStringLiteral("[Date Purchased]"), m_DatePurchased);
    }

    qint32 m_ID = 0;
    QString m_Grade;
    qint32 m_SetId = 0;
    bool m_Sell = false;
    COleCurrency m_AmountPaid;
    COleDateTime m_DatePurchased;
};

TEST_F(DaoSets, FieldExchangeBindsByNameAndWritesOnlyChangedFields)
{
    NotesSet rs(&db);
    rs.Open();
    // The default source has no ORDER BY, yet it opens on ID 1 (VF), whose SetId is 0.
    EXPECT_EQ(rs.m_ID, 1);
    EXPECT_EQ(rs.m_Grade, QStringLiteral("VF"));
    EXPECT_EQ(rs.m_SetId, 0);
    rs.MoveNext();
    EXPECT_EQ(rs.m_ID, 2);
    // ID 2 has a NULL SetId. A NULL Long shows as the pseudo-null value in the member, and
    // IsFieldNull confirms it.
    EXPECT_EQ(rs.m_SetId, AFX_RFX_LONG_PSEUDO_NULL); // NULL Long
    EXPECT_TRUE(rs.IsFieldNull(&rs.m_SetId));
    EXPECT_EQ(rs.m_AmountPaid.GetStatus(), COleCurrency::null);

    // Another writer changes Grade; this set changes only Sell and the amount.
    Exec(QStringLiteral("UPDATE [My Collection] SET Grade = 'XF' WHERE ID = 2"));
    // Only m_Sell and m_AmountPaid change before Update. Grade was changed meanwhile by another
    // writer.
    rs.Edit();
    rs.m_Sell = true;
    rs.m_AmountPaid = COleCurrency(CURRENCY(5'2500));
    // After Update the members are read back from the row. m_Grade now shows XF because the stale
    // VF was not written.
    rs.Update();
    EXPECT_EQ(rs.m_Grade, QStringLiteral("XF")); // not written back over
    EXPECT_TRUE(rs.m_Sell);
    EXPECT_EQ(rs.m_SetId, AFX_RFX_LONG_PSEUDO_NULL); // still NULL, not 0x4A4D4120
    // A separate snapshot reads the stored row to confirm that SetId is still NULL and that the
    // two changed fields were saved.
    CDaoRecordset check(&db);
    check.Open(dbOpenSnapshot,
               QStringLiteral("SELECT SetId, Sell, [Amount Paid] FROM [My Collection] WHERE ID = 2"));
    EXPECT_EQ(check.GetFieldValue(0).vt, VT_NULL);
    EXPECT_EQ(check.GetFieldValue(1).boolVal, VARIANT_TRUE);
    EXPECT_EQ(check.GetFieldValue(2).cyVal, 5'2500);
    check.Close();

    // AddNew: the AutoNumber is in the bound member right away.
    rs.AddNew();
    const qint32 newId = rs.m_ID;
    // Five rows already exist, so the bound ID member holds 6 before Update is called.
    EXPECT_EQ(newId, 6);
    rs.m_Grade = QStringLiteral("GEM CU");
    // SetFieldNull marks SetId as NULL, and it reads back as the pseudo-null value after the
    // bookmark move.
    rs.SetFieldNull(&rs.m_SetId);
    rs.Update();
    rs.SetBookmark(rs.GetLastModifiedBookmark());
    EXPECT_EQ(rs.m_ID, newId);
    EXPECT_EQ(rs.m_Grade, QStringLiteral("GEM CU"));
    EXPECT_EQ(rs.m_SetId, AFX_RFX_LONG_PSEUDO_NULL);

    // Moving past the end leaves the members null.
    rs.MoveLast();
    rs.MoveNext();
    // At EOF the bound members are set to null values: the pseudo-null Long and an empty string.
    EXPECT_EQ(rs.m_ID, AFX_RFX_LONG_PSEUDO_NULL);
    EXPECT_TRUE(rs.m_Grade.isEmpty());
}

TEST_F(DaoSets, BindingAnUnknownColumnFails)
{
    class Broken : public NotesSet
    {
    public:
        using NotesSet::NotesSet;
        // This source returns only ID, but the inherited DoFieldExchange also binds Grade and four
        // other columns.
        QString GetDefaultSQL() override { return QStringLiteral("SELECT ID FROM [My Collection]"); }
    };
    Broken rs(&db);
    // The failing binding raises an error during Open and leaves the set closed.
    EXPECT_EQ(DaoCode([&] { rs.Open(); }), 3265);
    EXPECT_FALSE(rs.IsOpen());
}

TEST_F(DaoSets, FilterAndSortApplyOnOpenAndRequery)
{
    CDaoRecordset rs(&db);
    // The filter and sort are set before Open and are applied to the bare table source.
    rs.m_strFilter = QStringLiteral("[TypeID] = 2");
    rs.m_strSort = QStringLiteral("[Grade] DESC");
    rs.Open(dbOpenDynaset, QStringLiteral("[My Collection]"));
    // TypeID 2 matches IDs 2, 3 and 4 with grades EF, UNC and G. Sorted descending, UNC comes
    // first.
    EXPECT_EQ(rs.GetRecordCount(), 3);
    EXPECT_EQ(rs.GetFieldValue(QStringLiteral("Grade")).bstrVal, QStringLiteral("UNC"));
    rs.m_strFilter = QStringLiteral("[TypeID] = 1");
    // Requery applies the new filter while keeping the sort. TypeID 1 gives VF and AU, with VF
    // first.
    rs.Requery();
    EXPECT_EQ(rs.GetRecordCount(), 2);
    EXPECT_EQ(rs.GetFieldValue(QStringLiteral("Grade")).bstrVal, QStringLiteral("VF"));
}

TEST_F(DaoSets, AggregatesOpenAsSnapshots)
{
    CDaoRecordset rs(&db);
    // GROUP BY cannot be opened as a dynaset, so the set silently opens as a snapshot and refuses
    // edits.
    rs.Open(dbOpenDynaset,
            QStringLiteral("SELECT TypeID, Count(*) AS N FROM [My Collection] GROUP BY TypeID"));
    EXPECT_EQ(rs.GetType(), dbOpenSnapshot);
    EXPECT_FALSE(rs.CanUpdate());
    EXPECT_EQ(DaoCode([&] { rs.Edit(); }), 3027);
    ASSERT_EQ(rs.GetRecordCount(), 2);
    // TypeID 2 has three notes and TypeID 1 has two, so N = 3 finds TypeID 2.
    EXPECT_TRUE(rs.FindFirst(QStringLiteral("N = 3")));
    EXPECT_EQ(rs.GetFieldValue(QStringLiteral("TypeID")).lVal, 2);
    rs.Close();
    // The trailing semicolon is accepted. TOP 1 on descending VarietyID returns 21.
    rs.Open(dbOpenDynaset,
            QStringLiteral("SELECT TOP 1 [VarietyID] FROM [Varieties] ORDER BY [VarietyID] DESC;"));
    ASSERT_EQ(rs.GetRecordCount(), 1);
    EXPECT_EQ(rs.GetFieldValue(QStringLiteral("VarietyID")).lVal, 21);
}

} // namespace
