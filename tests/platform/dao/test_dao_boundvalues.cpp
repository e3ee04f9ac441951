// Record sets whose statements take bound values: every kind of set reads
// the value as a value, keeps it for Requery, and refuses a wrong count.
#include "platform/dao/daoconnection.h"
#include "platform/dao/daorowblock.h"
#include "test_dao_support.h"
#include "tests/support/statementruns.h"
#include "tests/support/statementtrace.h"

#include <QVariant>
#include <algorithm>

using daotest::DaoCode;
using daotest::DaoFixture;

namespace {

// A text or a Long field as text.
QString Str(const COleVariant& v)
{
    // Text comes back as the string itself. Any other variant is read through lVal, so only text
    // and Long fields read correctly: for example, a Long TypeID of 2 gives "2".
    return v.vt == VT_BSTR ? v.bstrVal : QString::number(v.lVal);
}

// This is exactly the Country of Types row 2, because the setup's INSERT doubles each quote inside
// its literal. Bound as a value, it matches that row alone; pasted into a WHERE, its quotes would
// close the literal and add an OR that holds for every row.
const QString kHostile = QStringLiteral("x' OR '1'='1");

class DaoValues : public DaoFixture
{
protected:
    // Every test starts from the same rows. There are three Types, of which 1 and 3 share Country
    // 'Ireland', and four Notes. The tests take the Notes' AUTOINCREMENT IDs as 1 to 4 in insert
    // order, so ID 4 is the TypeID 3 'VF' note.
    void SetUp() override
    {
        DaoFixture::SetUp();
        Exec(QStringLiteral("CREATE TABLE Types (TypeID LONG, Country TEXT(50))"));
        Exec(QStringLiteral("CREATE INDEX PrimaryKey ON Types (TypeID) WITH PRIMARY"));
        Exec(QStringLiteral("CREATE TABLE Notes (ID AUTOINCREMENT, TypeID LONG, Grade TEXT(20))"));
        Exec(QStringLiteral("INSERT INTO Types (TypeID, Country) VALUES (1, 'Ireland')"));
        Exec(QStringLiteral("INSERT INTO Types (TypeID, Country) VALUES (2, 'x'' OR ''1''=''1')"));
        Exec(QStringLiteral("INSERT INTO Types (TypeID, Country) VALUES (3, 'Ireland')"));
        // The four notes, in order, are TypeID 1 'VF', 1 'EF', 2 'UNC' and 3 'VF'. Each pair is
        // placed between the VALUES parentheses by arg.
        for (const char* row : {"1, 'VF'", "1, 'EF'", "2, 'UNC'", "3, 'VF'"})
            Exec(QStringLiteral("INSERT INTO Notes (TypeID, Grade) VALUES (%1)").arg(QLatin1String(row)));
    }

    // Reads one field from the current row to EOF. It starts wherever the cursor stands and leaves
    // the set at EOF, so tests call it right after an open or a requery to see every row.
    static QStringList Column(CDaoRecordset& rs, const QString& name)
    {
        QStringList seen;
        while (!rs.IsEOF()) {
            seen << Str(rs.GetFieldValue(name));
            rs.MoveNext();
        }
        return seen;
    }
};

// One kind of record set to open. The open type and option flags go straight to OpenWithValues,
// and the label goes to SCOPED_TRACE.
struct OpenCase
{
    const char* what;
    int type;
    int options;
};

// The first four kinds scroll and the forward-only one comes last. The find test copies the first
// four by index and relies on this order.
const OpenCase kOpenCases[] = {
    {"dynaset", dbOpenDynaset, 0},
    {"dynaset read in blocks", dbOpenDynaset, dbReadRowsInBlocks},
    {"dynaset with keys in background", dbOpenDynaset, dbReadKeysInBackground},
    {"snapshot", dbOpenSnapshot, 0},
    {"forward-only", dbOpenForwardOnly, 0},
};

TEST_F(DaoValues, AQuotedValueStaysTextInEveryKindOfSet)
{
    for (const OpenCase& c : kOpenCases) {
        SCOPED_TRACE(c.what);
        // A new trace is made for each kind before its open, so the check on Statements() below
        // covers what this kind's open and reads send.
        testsupport::StatementTrace trace(db.connection()->handle());
        CDaoRecordset rs(&db);
        rs.OpenWithValues(
            c.type, QStringLiteral("SELECT TypeID, Country FROM Types WHERE Country = ? ORDER BY TypeID"),
            {kHostile}, c.options);
        // Only TypeID 2 has kHostile as its Country, so the bound value yields the single row "2".
        EXPECT_EQ(Column(rs, QStringLiteral("TypeID")), QStringList{QStringLiteral("2")});
        // No statement text may hold the value's own OR '1'. This shows the value was never pasted
        // into any SQL sent, including statements the set makes to read its rows.
        for (const QString& sql : trace.Statements())
            EXPECT_FALSE(sql.contains(QLatin1String("OR '1'"))) << qPrintable(sql);
    }
}

TEST_F(DaoValues, ValuesInTheColumnsJoinAndWhereMeetTheRowKeys)
{
    // The value in the SELECT list sits in the statement that reads a row by
    // its keys, beside the set's own placeholders.
    const QString sql =
        QStringLiteral("SELECT Notes.Grade, Types.Country, ? AS Tag FROM Notes INNER JOIN Types "
                       "ON Notes.TypeID = Types.TypeID WHERE Types.Country = ? AND Notes.Grade "
                       "<> ? ORDER BY Notes.ID");
    // Notes joined to an 'Ireland' Type are IDs 1 'VF', 2 'EF' and 4 'VF'. Dropping 'EF' leaves
    // two 'VF' rows, each carrying Tag "tag" from the first value.
    for (const OpenCase& c : kOpenCases) {
        SCOPED_TRACE(c.what);
        CDaoRecordset rs(&db);
        rs.OpenWithValues(
            c.type, sql, {QStringLiteral("tag"), QStringLiteral("Ireland"), QStringLiteral("EF")}, c.options);
        // Asserted so the Tag read below never runs on an empty set.
        ASSERT_FALSE(rs.IsEOF());
        EXPECT_EQ(Str(rs.GetFieldValue(QStringLiteral("Tag"))), QStringLiteral("tag"));
        // Reading Tag did not move the cursor, so Column still starts at the first row and sees
        // both rows.
        EXPECT_EQ(Column(rs, QStringLiteral("Grade")),
                  (QStringList{QStringLiteral("VF"), QStringLiteral("VF")}));
    }
}

TEST_F(DaoValues, RequeryKeepsTheValuesAndTakesNewOnes)
{
    CDaoRecordset rs(&db);
    // Grade 'VF' matches notes 1 and 4, hence the count of 2.
    rs.OpenWithValues(dbOpenDynaset, QStringLiteral("SELECT * FROM Notes WHERE Grade = ? ORDER BY ID"),
                      {QStringLiteral("VF")});
    EXPECT_EQ(rs.GetRecordCount(), 2);
    // Both new notes have TypeID 2 and sort after the first four by ID. Only the first matches the
    // kept value 'VF'.
    Exec(QStringLiteral("INSERT INTO Notes (TypeID, Grade) VALUES (2, 'VF')"));
    Exec(QStringLiteral("INSERT INTO Notes (TypeID, Grade) VALUES (2, 'G')"));
    // With no new values, Requery reruns with 'VF'. The rows, by ID, are TypeIDs 1, 3 and the new
    // 2.
    rs.Requery();
    EXPECT_EQ(Column(rs, QStringLiteral("TypeID")),
              (QStringList{QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("2")}));
    // These are the values the next Requery binds. 'G' matches only the row inserted above.
    rs.SetParameterValues({QStringLiteral("G")});
    rs.Requery();
    EXPECT_EQ(Column(rs, QStringLiteral("Grade")), QStringList{QStringLiteral("G")});
    // GetParameterValues gives back what SetParameterValues stored.
    EXPECT_EQ(rs.GetParameterValues(), QList<QVariant>{QStringLiteral("G")});
    // A later open takes values of its own: none left from before.
    rs.Close();
    // With no value for its placeholder the open fails with 3061. That is the code the wrong-count
    // test reads together with the "Too few parameters" text.
    EXPECT_EQ(
        DaoCode([&] { rs.Open(dbOpenSnapshot, QStringLiteral("SELECT * FROM Notes WHERE Grade = ?")); }),
        3061);
    // A bare table name with no values still opens. The six rows are the four from the setup plus
    // the two inserted above.
    rs.Open(dbOpenDynaset, QStringLiteral("Notes"));
    EXPECT_EQ(rs.GetRecordCount(), 6);
}

// A snapshot requeried with other values reads the rows those values give
// now, through the statement its open prepared: a reader of many chunks of
// ids prepares one statement, whatever columns or filter it reads.
TEST_F(DaoValues, ASnapshotRequeriedWithOtherValuesRunsTheStatementItsOpenPrepared)
{
    // The cases differ only in the columns handed to SetSnapshotColumns or the filter set before
    // the open. Value 1 gives notes 1 'VF' and 2 'EF' (Ireland), which the filter trims to 'VF'.
    // Value 2 gives note 3 'UNC' and the new 'G' note, both with kHostile's Country. Value 3 gives
    // note 4 after its change to 'XF'.
    const struct
    {
        const char* what;
        QStringList held;
        QString filter;
        QList<QStringList> rows; // each read's Grade|Country, sorted
    } cases[] = {
        {"every column",
         {},
         {},
         {{"EF|Ireland", "VF|Ireland"}, {"G|" + kHostile, "UNC|" + kHostile}, {"XF|Ireland"}}},
        {"some columns",
         {QStringLiteral("Grade"), QStringLiteral("Country")},
         {},
         {{"EF|Ireland", "VF|Ireland"}, {"G|" + kHostile, "UNC|" + kHostile}, {"XF|Ireland"}}},
        {"a filter",
         {},
         QStringLiteral("Grade <> 'EF'"),
         {{"VF|Ireland"}, {"G|" + kHostile, "UNC|" + kHostile}, {"XF|Ireland"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new counter is made for each case before the open, so the counts checked below belong
        // to this case alone.
        testsupport::StatementRuns runs(db.connection()->handle());
        CDaoRecordset rs(&db);
        rs.SetSnapshotColumns(c.held);
        rs.m_strFilter = c.filter;
        // The statement has no ORDER BY, so the reader sorts the Grade|Country texts before
        // comparing them. Both fields are text, so bstrVal is read directly.
        const auto read = [&] {
            QStringList rows;
            for (; !rs.IsEOF(); rs.MoveNext())
                rows << rs.GetFieldValue(QStringLiteral("Grade")).bstrVal + u'|' +
                            rs.GetFieldValue(QStringLiteral("Country")).bstrVal;
            std::sort(rows.begin(), rows.end());
            return rows;
        };
        rs.OpenWithValues(dbOpenSnapshot,
                          QStringLiteral("SELECT Notes.ID, Notes.Grade, Types.Country FROM Notes INNER JOIN "
                                         "Types ON Notes.TypeID = Types.TypeID WHERE Notes.TypeID = ?"),
                          {1});
        EXPECT_EQ(read(), c.rows.at(0));
        // This note has TypeID 2, so only the requery with value 2 reads it.
        Exec(QStringLiteral("INSERT INTO Notes (TypeID, Grade) VALUES (2, 'G')"));
        rs.SetParameterValues({2});
        rs.Requery();
        EXPECT_EQ(read(), c.rows.at(1));
        // ID 4 is the TypeID 3 note, so the third read shows the change.
        Exec(QStringLiteral("UPDATE Notes SET Grade = 'XF' WHERE ID = 4"));
        rs.SetParameterValues({3});
        rs.Requery();
        EXPECT_EQ(read(), c.rows.at(2));
        // One statement read the rows, run by the open and each requery.
        EXPECT_EQ(runs.CountsOf(QStringLiteral("Country")), (QList<int>{0, 1, 2}));
        // The cleanup below deletes the 'G' note and gives ID 4 back its 'VF', so every case
        // starts from the setup's rows. The new note's ID differs from case to case, but no read
        // depends on it.
        rs.Close();
        // The rows as the next case begins.
        Exec(QStringLiteral("DELETE FROM Notes WHERE Grade = 'G'"));
        Exec(QStringLiteral("UPDATE Notes SET Grade = 'VF' WHERE ID = 4"));
    }
}

TEST_F(DaoValues, FindAndAddNewKeepTheValues)
{
    CDaoRecordset rs(&db);
    rs.OpenWithValues(
        dbOpenDynaset,
        QStringLiteral("SELECT Notes.*, Types.Country FROM Notes INNER JOIN Types ON Notes.TypeID = "
                       "Types.TypeID WHERE Types.Country = ? ORDER BY Notes.ID"),
        {QStringLiteral("Ireland")});
    // The 'Ireland' notes are IDs 1, 2 and 4, hence the count of 3.
    ASSERT_EQ(rs.GetRecordCount(), 3);
    // Find searches only the set's rows. 'EF' is note 2 with TypeID 1. 'UNC' belongs to TypeID 2,
    // whose Country is not 'Ireland', so it is not found.
    ASSERT_TRUE(rs.FindFirst(QStringLiteral("Grade = 'EF'")));
    EXPECT_EQ(Str(rs.GetFieldValue(QStringLiteral("TypeID"))), QStringLiteral("1"));
    EXPECT_FALSE(rs.FindFirst(QStringLiteral("Grade = 'UNC'")));
    // A row added through a join finds its other keys with the values bound.
    rs.AddNew();
    // TypeID 3 is 'Ireland' in Types, so after Update the joined Country reads 'Ireland'. The
    // added row then belongs to the set, bringing its count to 4.
    rs.SetFieldValue(QStringLiteral("TypeID"), COleVariant(qint32(3)));
    rs.SetFieldValue(QStringLiteral("Grade"), QStringLiteral("AU"));
    rs.Update();
    // The last-modified bookmark moves the cursor onto the added row, so the Country below is read
    // from that row.
    rs.SetBookmark(rs.GetLastModifiedBookmark());
    EXPECT_EQ(Str(rs.GetFieldValue(QStringLiteral("Country"))), QStringLiteral("Ireland"));
    EXPECT_EQ(rs.GetRecordCount(), 4);
}

TEST_F(DaoValues, FindCriteriaTakeValuesOfTheirOwnBesideTheSets)
{
    // The set's own value and the criteria's values are numbered apart; a
    // hostile text stays text and finds exactly its row.
    const OpenCase scrollable[] = {kOpenCases[0], kOpenCases[1], kOpenCases[2], kOpenCases[3]};
    // The set holds notes 1 (TypeID 1, 'VF', Ireland), 3 (TypeID 2, 'UNC', kHostile's text) and 4
    // (TypeID 3, 'VF', Ireland), ordered by ID. Every find below searches these three rows.
    for (const OpenCase& c : scrollable) {
        SCOPED_TRACE(c.what);
        testsupport::StatementTrace trace(db.connection()->handle());
        CDaoRecordset rs(&db);
        rs.OpenWithValues(c.type,
                          QStringLiteral("SELECT Notes.ID, Notes.Grade, Types.Country FROM Notes INNER JOIN "
                                         "Types ON Notes.TypeID = Types.TypeID WHERE Notes.Grade <> ? "
                                         "ORDER BY Notes.ID"),
                          {QStringLiteral("EF")}, c.options);
        struct Case
        {
            QString criteria;
            QList<QVariant> values;
            const char* ids; // every row FindFirst then FindNext reach
        };
        // kHostile finds only note 3. A text with a double quote, and 'Ireland' in brackets, stay
        // literal and match no Country. 'EF' lies outside the set. Like with Jet's * wildcard
        // reaches notes 1 and 4, and an integer value compares against ID.
        const Case cases[] = {
            {QStringLiteral("Country = ?"), {kHostile}, "3"},
            {QStringLiteral("Country = ?"), {QStringLiteral("Ireland")}, "1,4"},
            {QStringLiteral("Country = ?"), {QStringLiteral("\" OR 1=1")}, ""},
            {QStringLiteral("Country = ? AND Grade = ?"),
             {QStringLiteral("Ireland"), QStringLiteral("VF")},
             "1,4"},
            {QStringLiteral("Grade = ?"), {QStringLiteral("EF")}, ""},
            {QStringLiteral("Country = ?"), {QStringLiteral("[Ireland]")}, ""},
            {QStringLiteral("Country Like ?"), {QStringLiteral("Ire*")}, "1,4"},
            {QStringLiteral("ID = ?"), {4}, "4"},
        };
        for (const Case& k : cases) {
            // Every case has at least one value, which first() needs.
            SCOPED_TRACE(qPrintable(k.criteria + u' ' + k.values.first().toString()));
            QStringList found;
            // FindFirst runs, then FindNext with the same criteria and values until a call returns
            // false. found lists the IDs in the order they were reached.
            for (bool more = rs.FindFirst(k.criteria, k.values); more;
                 more = rs.FindNext(k.criteria, k.values))
                found << Str(rs.GetFieldValue(QStringLiteral("ID")));
            EXPECT_EQ(found.join(u','), QLatin1String(k.ids));
        }
        // Neither kHostile's OR nor "Ireland" may appear in any statement sent, so the criteria's
        // values also travelled as bound values.
        for (const QString& sql : trace.Statements())
            EXPECT_FALSE(sql.contains(QLatin1String("OR '1'")) || sql.contains(QLatin1String("Ireland")))
                << qPrintable(sql);
        // The criteria's count is checked as a statement's is.
        EXPECT_EQ(DaoCode([&] { rs.FindFirst(QStringLiteral("Country = ? OR Grade = ?"), {kHostile}); }),
                  3061);
        // One placeholder with two values is one too many, and it gives the same 3061 an open
        // gives.
        EXPECT_EQ(DaoCode([&] { rs.FindFirst(QStringLiteral("Country = ?"), {kHostile, 1}); }), 3061);
    }
}

TEST_F(DaoValues, SetsOnOtherValuesDoNotShareKeys)
{
    const QString sql = QStringLiteral("SELECT * FROM Notes WHERE TypeID = ? ORDER BY ID");
    CDaoRecordset first(&db);
    // Binding TypeID 1 gives notes 1 and 2.
    first.OpenWithValues(dbOpenDynaset, sql, {1});
    CDaoRecordset second(&db);
    second.ShareKeysetOnNextOpen(&first);
    // Although second was asked to share first's keys, it binds 3. It sees only note 4's 'VF', and
    // first keeps its own count of 2.
    second.OpenWithValues(dbOpenDynaset, sql, {3});
    EXPECT_EQ(first.GetRecordCount(), 2);
    EXPECT_EQ(Column(second, QStringLiteral("Grade")), QStringList{QStringLiteral("VF")});
}

TEST_F(DaoValues, NamedParametersTakeTheValuesInTheirOrder)
{
    CDaoRecordset rs(&db);
    // The values fill the PARAMETERS in their declared order: Which is 1 and Skip is 'VF'. That
    // leaves note 2's 'EF'.
    rs.OpenWithValues(
        dbOpenDynaset,
        QStringLiteral("PARAMETERS [Which] LONG, [Skip] TEXT(20); SELECT * FROM Notes WHERE TypeID = [Which] "
                       "AND Grade <> [Skip]"),
        {1, QStringLiteral("VF")});
    EXPECT_EQ(Column(rs, QStringLiteral("Grade")), QStringList{QStringLiteral("EF")});
}

TEST_F(DaoValues, AWrongCountIsRefusedWithJetsError)
{
    struct Case
    {
        const char* what;
        QList<QVariant> values;
        const char* message;
    };
    // With two placeholders, zero or one value gives "Too few" and three give "Too many". Each
    // message names the expected count.
    const Case cases[] = {
        {"none", {}, "Too few parameters. Expected 2."},
        {"one short", {1}, "Too few parameters. Expected 2."},
        {"one over", {1, 2, 3}, "Too many parameters. Expected 2, given 3."},
    };
    const QString sql = QStringLiteral("SELECT * FROM Notes WHERE TypeID = ? OR TypeID = ?");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case is tried as a dynaset and as a snapshot, with a new set each time.
        for (const int type : {int(dbOpenDynaset), int(dbOpenSnapshot)}) {
            CDaoRecordset rs(&db);
            QString message;
            // The exception arrives as a pointer and is freed with Delete after its code and text
            // are read. If nothing is thrown, message stays empty and the comparison below fails.
            try {
                rs.OpenWithValues(type, sql, c.values);
            } catch (CDaoException* e) {
                EXPECT_EQ(e->m_pErrorInfo->m_lErrorCode, 3061);
                message = e->m_pErrorInfo->m_strDescription;
                e->Delete();
            }
            EXPECT_EQ(message, QLatin1String(c.message));
            // A refused open leaves the set closed.
            EXPECT_FALSE(rs.IsOpen());
        }
    }
    // A table opened as a table takes no values.
    CDaoRecordset table(&db);
    // A table opened by name has no placeholders, so any value is one too many.
    EXPECT_EQ(DaoCode([&] { table.OpenWithValues(dbOpenTable, QStringLiteral("Notes"), {1}); }), 3061);
}

TEST_F(DaoValues, ARequeryWithAWrongCountLeavesTheSetAsItWas)
{
    CDaoRecordset rs(&db);
    // Opened on TypeID 1, the set holds 'VF' then 'EF'. MoveNext leaves the cursor on 'EF'.
    rs.OpenWithValues(dbOpenDynaset, QStringLiteral("SELECT * FROM Notes WHERE TypeID = ? ORDER BY ID"), {1});
    rs.MoveNext();
    rs.SetParameterValues({1, 2});
    // Two values for one placeholder make the requery fail with 3061.
    EXPECT_EQ(DaoCode([&] { rs.Requery(); }), 3061);
    ASSERT_TRUE(rs.IsOpen());
    // The set is still open and still on the 'EF' row where it stood before the failed requery.
    EXPECT_EQ(Str(rs.GetFieldValue(QStringLiteral("Grade"))), QStringLiteral("EF"));
    rs.SetParameterValues({3});
    // With values that fit, Requery works as usual again: TypeID 3 gives note 4's 'VF'.
    rs.Requery();
    EXPECT_EQ(Column(rs, QStringLiteral("Grade")), QStringList{QStringLiteral("VF")});
}

} // namespace
