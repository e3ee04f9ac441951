// A file from elsewhere holds only what the program makes: every schema
// object the program never makes is named, every layout the program made is
// accepted; and a connection never runs code a file brought with it.
#include "platform/dao/daoconnection.h"
#include "platform/dao/daodefences.h"
#include "platform/jetsql/jetsql.h"
#include "res/openupkeep.h"
#include "res/schema/schemaresources.h"
#include "support/testdb.h"
#include "test_dao_support.h"

#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

using daotest::DaoCode;

// Runs a script on the file outside the layer, as another tool could (with
// the layer's text collation, which the tables name).
void Raw(const QString& path, const char* sql)
{
    // Opens the file directly, with none of the layer's checks in the way, so the script can make
    // what the program never makes.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr),
              SQLITE_OK);
    // Adds the layer's functions and collation to the raw connection. Statements that touch the
    // program's tables need them.
    jet::registerFunctions(db);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &error);
    const QString message = error ? QString::fromUtf8(error) : QString();
    sqlite3_free(error);
    // The error is freed and the connection closed before the assertion, because a failing ASSERT
    // returns at once.
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << message.toStdString();
}

// The connect-string fragment that carries the test files' default password.
QString Password()
{
    return QStringLiteral(";PWD=") + QString::fromLatin1(kDefaultDatabasePassword);
}

// Each test works on a fresh collection file in a temporary folder of its own, which is removed
// with the fixture.
class Defences : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = testsupport::MakeTestDatabase(dir.path(), false);
        // An empty path means the test file could not be made, so nothing below can run.
        ASSERT_FALSE(path.isEmpty());
        // Runs before any test body calls Foreign, which reads the collection schema script.
        res::InitSchemaResources();
    }
    // What the check says of the file, opened read-only through the layer.
    QString Foreign()
    {
        // Opens with the third argument true, the read-only open. The tests that write pass false.
        CDaoDatabase db;
        db.Open(path, false, true, Password());
        // Builds the description of what the program makes: the collection's schema script plus
        // the statements that make the id counters. ForeignSchemaObject measures the file against
        // it.
        dao::ProgramSchema made;
        made.script = res::CollectionSchemaSql();
        for (const char* sql : openupkeep::kCreateIdCounters)
            made.jetStatements << QString::fromLatin1(sql);
        // The text is a sentence naming what the check found, or empty when the file is accepted.
        const QString text = dao::ForeignSchemaObject(*db.connection(), made);
        // Closed before returning, so a following Raw or Open meets no open connection of the
        // layer.
        db.Close();
        return text;
    }
    qint64 Count(CDaoDatabase& db, const QString& table)
    {
        // The name is put in double quotes so that names with spaces, such as My Collection, work.
        // The -1 passed in is the value expected when the query gives none.
        return db.connection()->QueryInt(QStringLiteral("SELECT count(*) FROM \"%1\"").arg(table), -1);
    }

    QTemporaryDir dir;
    QString path;
};

struct Case
{
    const char* what;
    const char* sql;      // run outside the layer on a fresh collection file
    // Compared exactly, so the wording of each sentence is part of what is tested.
    const char* expected; // the sentence of the check; empty: accepted
};

class DefencesCases : public Defences, public ::testing::WithParamInterface<Case>
{
};

TEST_P(DefencesCases, NamesWhatTheProgramDoesNotMake)
{
    const Case& c = GetParam();
    // An empty script checks the fresh file exactly as it was made.
    if (*c.sql) {
        ASSERT_NO_FATAL_FAILURE(Raw(path, c.sql));
    }
    EXPECT_EQ(Foreign(), QString::fromUtf8(c.expected));
}

// Each case runs on its own fresh file, so no case sees another's changes.
const Case kCases[] = {
    // Refused: code and constraints the program never writes.
    {"a trigger that empties the notes",
     "CREATE TRIGGER wipe AFTER INSERT ON [My Collection] BEGIN DELETE FROM [My Collection]; END",
     "It holds a trigger \"wipe\"."},
    {"a trigger that deletes the password row",
     "CREATE TRIGGER unlock AFTER UPDATE ON Types BEGIN DELETE FROM MSysPassword; END",
     "It holds a trigger \"unlock\"."},
    {"a trigger on the password table",
     "CREATE TRIGGER keep AFTER INSERT ON MSysPassword BEGIN DELETE FROM MSysPassword; END",
     "It holds a trigger \"keep\"."},
    {"a view", "CREATE VIEW Everything AS SELECT * FROM [My Collection]", "It holds a view \"Everything\"."},
    {"a virtual table",
     "PRAGMA writable_schema = ON; INSERT INTO sqlite_master (type, name, tbl_name, rootpage, sql) VALUES "
     "('table', 'Search', 'Search', 0, 'CREATE VIRTUAL TABLE Search USING fts5(Comments)')",
     "It holds a virtual table \"Search\"."},
    {"a CHECK that refuses every location",
     "ALTER TABLE Locations ADD COLUMN Guard INTEGER4 CHECK (Guard > 0)",
     "It holds a constraint (CHECK) on its table \"Locations\"."},
    {"a CHECK that refuses every note", "ALTER TABLE [My Collection] ADD COLUMN Guard INTEGER4 CHECK (0)",
     "It holds a constraint (CHECK) on its table \"My Collection\"."},
    {"a foreign key", "ALTER TABLE Locations ADD COLUMN Owner INTEGER4 REFERENCES Customers (CustomerID)",
     "It holds a constraint (REFERENCES) on its table \"Locations\"."},
    {"a conflict clause that drops rows",
     "ALTER TABLE Locations ADD COLUMN Quiet YESNO NOT NULL ON CONFLICT IGNORE DEFAULT 0",
     "It holds a constraint (CONFLICT) on its table \"Locations\"."},
    {"a generated column", "ALTER TABLE Locations ADD COLUMN Shown INTEGER4 GENERATED ALWAYS AS (1) VIRTUAL",
     "It holds a generated column \"Shown\" in its table \"Locations\"."},
    {"a column of the program made required",
     "PRAGMA writable_schema = ON; UPDATE sqlite_master SET sql = replace(sql, '[LocationName] TEXT(255) "
     "COLLATE JETTEXT', '[LocationName] TEXT(255) COLLATE JETTEXT NOT NULL') WHERE name = 'Locations'",
     "It holds a constraint (NOT NULL) on the column \"LocationName\" of its table \"Locations\"."},
    {"an unknown column required without a default", "CREATE TABLE Extra (A INTEGER4 NOT NULL)",
     "It holds a constraint (NOT NULL) on the column \"A\" of its table \"Extra\"."},
    {"a unique index the program does not make",
     "CREATE UNIQUE INDEX [Locations.Name] ON Locations (LocationName)",
     "It holds a constraint (UNIQUE) on its table \"Locations\"."},
    {"a unique column",
     "CREATE TABLE Sets2 (A INTEGER4 UNIQUE); DROP TABLE Sets; ALTER TABLE Sets2 RENAME TO Sets",
     "It holds a constraint (UNIQUE) on its table \"Sets\"."},
    {"a partial index", "CREATE INDEX Some ON Locations (LocationName) WHERE LocationId > 1",
     "It holds an index \"Some\" the program does not make."},
    {"an index on an expression", "CREATE INDEX Shifted ON Locations (LocationId + 1)",
     "It holds an index \"Shifted\" the program does not make."},
    // Accepted: what the program itself made, now or in earlier versions.
    {"a fresh collection", "", ""},
    {"an older layout",
     "DROP INDEX [My Collection.By Status]; ALTER TABLE [My Collection] DROP COLUMN Status; "
     "ALTER TABLE Varieties DROP COLUMN Design; "
     "ALTER TABLE Customers DROP COLUMN CustomerName; ALTER TABLE Customers ADD COLUMN Name TEXT(50); "
     "DROP TABLE NotebookItems; DROP TABLE CollectionTemplate",
     ""},
    {"the first storage (NOCASE texts)",
     "PRAGMA writable_schema = ON; UPDATE sqlite_master SET sql = replace(sql, 'JETTEXT', 'NOCASE'); "
     "PRAGMA user_version = 0",
     ""},
    {"an unknown column required with a default", "CREATE TABLE Extra (A YESNO NOT NULL DEFAULT 0)", ""},
    {"a plain index of its own", "CREATE INDEX [Locations.Name] ON Locations (LocationName)", ""},
    {"a unique index on a table the program does not know", "CREATE TABLE Extra (A INTEGER4 UNIQUE)", ""},
    // A price table is held to the value template's shape, as the starter
    // collection's own is made.
    {"a price table in the template's shape",
     "CREATE TABLE [MDVal~7] ([TypeID] INTEGER4, [VarietyID] INTEGER4 NOT NULL, [ValueID] INTEGER4, "
     "[ValueTableID] INTEGER4, [G] CURRENCY, [VF] CURRENCY); "
     "CREATE UNIQUE INDEX [MDVal~7.PrimaryKey] ON [MDVal~7] ([VarietyID])",
     ""},
    {"a price table with a grade required",
     "CREATE TABLE [MDVal~8] ([TypeID] INTEGER4, [VarietyID] INTEGER4 NOT NULL, [G] CURRENCY NOT NULL)",
     "It holds a constraint (NOT NULL) on the column \"G\" of its table \"MDVal~8\"."},
};

// Each test is named Case plus its index in kCases. The descriptions hold spaces, which gtest does
// not allow in test names.
INSTANTIATE_TEST_SUITE_P(Files, DefencesCases, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return "Case" + std::to_string(info.index);
                         });

// The tables and indexes the program's own statements make (its start-up
// upgrade, its id marks, a price table, a selection, a saved query) are its
// own.
TEST_F(Defences, WhatTheProgramsStatementsMakeIsAccepted)
{
    {
        CDaoDatabase db;
        db.Open(path, false, false, Password());
        // Drops Attachments and makes it again with the program's own statement, followed by its
        // primary index written WITH PRIMARY.
        db.Execute(QStringLiteral("DROP TABLE Attachments"), dbFailOnError);
        db.Execute(
            QStringLiteral("CREATE TABLE Attachments (ItemID AUTOINCREMENT NOT NULL, Description "
                           "TEXT(255), ParentItemID INTEGER4, Path MEMO, AttachmentType INTEGER4, Notes "
                           "MEMO, Imported YESNO)"),
            dbFailOnError);
        db.Execute(QStringLiteral("CREATE INDEX PrimaryKey ON Attachments (ItemID) WITH PRIMARY"),
                   dbFailOnError);
        // Dropping and adding back a column leaves UserValue as YESNO, the layout the program's
        // own upgrade writes.
        db.Execute(QStringLiteral("ALTER TABLE [My Collection] DROP COLUMN UserValue"), dbFailOnError);
        db.Execute(QStringLiteral("ALTER TABLE [My Collection] ADD COLUMN UserValue YESNO"), dbFailOnError);
        // SELECT ... INTO copies ValueTemplate into a new price table, MDVal~1100.
        db.Execute(QStringLiteral("SELECT * INTO [MDVal~1100] FROM [ValueTemplate]"), dbFailOnError);
        for (const char* sql : openupkeep::kCreateIdCounters)
            db.Execute(QString::fromLatin1(sql), dbFailOnError);
        // A Selection table with a named primary key constraint, made through the layer.
        db.Execute(QStringLiteral("CREATE TABLE [Selection] ([ID] LONG, CONSTRAINT [PrimaryKey] PRIMARY KEY "
                                  "([ID]))"),
                   dbFailOnError);
        // A saved query, Mine, is appended to the file as well.
        CDaoQueryDef query(&db);
        query.Create(QStringLiteral("Mine"), QStringLiteral("SELECT * FROM Types"));
        query.Append();
        db.Close();
    }
    // Foreign opens the file only after the inner scope has closed the writing database.
    EXPECT_EQ(Foreign(), QString());
}

// A trigger a file brought never runs: adding a note keeps the notes.
TEST_F(Defences, TriggersOfTheFileDoNotRun)
{
    // Two triggers are added outside the layer. One would empty the notes on every insert, and the
    // other would empty the password table on an insert into Locations.
    ASSERT_NO_FATAL_FAILURE(Raw(
        path, "CREATE TRIGGER wipe AFTER INSERT ON [My Collection] BEGIN DELETE FROM [My Collection]; END; "
              "CREATE TRIGGER unlock AFTER INSERT ON Locations BEGIN DELETE FROM MSysPassword; END"));
    CDaoDatabase db;
    db.Open(path, false, false, Password());
    db.Execute(QStringLiteral("INSERT INTO [My Collection] (Quantity) VALUES (1)"), dbFailOnError);
    db.Execute(QStringLiteral("INSERT INTO [My Collection] (Quantity) VALUES (2)"), dbFailOnError);
    db.Execute(QStringLiteral("INSERT INTO Locations (LocationName) VALUES ('Safe')"), dbFailOnError);
    // Two notes remain after two inserts, and MSysPassword keeps its one row, so neither trigger
    // ran.
    EXPECT_EQ(Count(db, QStringLiteral("My Collection")), 2);
    EXPECT_EQ(Count(db, QStringLiteral("MSysPassword")), 1);
    db.Close();
}

TEST_F(Defences, ViewsOfTheFileDoNotRun)
{
    // A view over the password table is added outside the layer.
    ASSERT_NO_FATAL_FAILURE(Raw(path, "CREATE VIEW Everything AS SELECT * FROM MSysPassword"));
    CDaoDatabase db;
    db.Open(path, false, true, Password());
    // The expected -1 is the value QueryInt is given, not a row count, so reading through the view
    // yields no count.
    EXPECT_EQ(db.connection()->QueryInt(QStringLiteral("SELECT count(*) FROM Everything"), -1), -1);
    db.Close();
}

// The program's statements make no code; the layer's own may not write the
// schema table outside the storage upgrade; functions do not run from the
// schema.
TEST_F(Defences, ConnectionsRunDefensively)
{
    CDaoDatabase db;
    db.Open(path, false, false, Password());
    dao::Connection& c = *db.connection();
    // Triggers and views, both stored and TEMP. Each must be refused when the program runs it
    // through the layer.
    const char* const made[] = {
        "CREATE TRIGGER wipe AFTER INSERT ON Locations BEGIN DELETE FROM Locations; END",
        "CREATE TEMP TRIGGER wipe AFTER INSERT ON Locations BEGIN DELETE FROM Locations; END",
        "CREATE VIEW Everything AS SELECT * FROM Locations",
        "CREATE TEMP VIEW Everything AS SELECT * FROM Locations",
    };
    for (const char* sql : made) {
        SCOPED_TRACE(sql);
        // A nonzero DAO number means Exec refused the statement.
        EXPECT_NE(DaoCode([&] { c.Exec(QString::fromLatin1(sql), dao::Access::Program); }), 0);
    }
    // The program may still make tables and indexes.
    EXPECT_EQ(DaoCode([&] {
                  c.Exec(QStringLiteral("CREATE INDEX \"Locations.Name\" ON Locations (LocationName)"),
                         dao::Access::Program);
              }),
              0);
    // The layer's connection runs with SQLite's trusted_schema setting off.
    EXPECT_EQ(c.QueryInt(QStringLiteral("PRAGMA trusted_schema"), -1), 0);
    // Even with writable_schema turned on, a write to sqlite_master through Exec must fail,
    // because it is not the storage upgrade.
    c.Exec(QStringLiteral("PRAGMA writable_schema = ON"));
    EXPECT_NE(DaoCode([&] {
                  c.Exec(QStringLiteral("UPDATE sqlite_master SET sql = sql WHERE name = 'Locations'"));
              }),
              0);
    db.Close();
}

} // namespace

namespace {

// Returns, sorted, the names of tables matching a LIKE pattern. The file is read through a raw
// read-only connection. If the open or the prepare fails, the list comes back empty.
QStringList TablesNamed(const QString& path, const char* like)
{
    QStringList names;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) ==
        SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(
                db, "SELECT name FROM sqlite_master WHERE type = 'table' AND name LIKE ?1 ORDER BY name", -1,
                &st, nullptr) == SQLITE_OK) {
            // SQLITE_STATIC is enough because like outlives every step before the statement is
            // finalized.
            sqlite3_bind_text(st, 1, like, -1, SQLITE_STATIC);
            while (sqlite3_step(st) == SQLITE_ROW)
                names << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        }
        sqlite3_finalize(st);
    }
    // The handle is closed even when the open failed, because SQLite can hand one back then.
    sqlite3_close_v2(db);
    return names;
}

} // namespace

// The planner's statistics of a file (the program writes none) are dropped;
// the rows of the program's tables stay.
TEST_F(Defences, PlannerStatisticsAreDroppedAndTheRowsStay)
{
    // One row is put into Sets so that a row of the program's table exists to be kept. ANALYZE
    // then writes the planner statistics.
    Raw(path, "INSERT INTO [Sets] ([Name]) VALUES ('kept'); ANALYZE");
    // Pins that sqlite_stat1 is the only statistics table before the drop.
    ASSERT_EQ(TablesNamed(path, "sqlite_stat%"), QStringList{QStringLiteral("sqlite_stat1")});
    EXPECT_TRUE(dao::DropPlannerStatistics(path));
    EXPECT_EQ(TablesNamed(path, "sqlite_stat%"), QStringList());
    CDaoDatabase db;
    db.Open(path, false, true, Password());
    // The row inserted before ANALYZE is still there after the statistics are dropped.
    EXPECT_EQ(Count(db, QStringLiteral("Sets")), 1);
    db.Close();
    // A file without them is left as it was.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The bytes are read after the first drop, so the comparison below shows that the second drop
    // wrote nothing.
    const QByteArray before = file.readAll();
    file.close();
    EXPECT_TRUE(dao::DropPlannerStatistics(path));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
}
