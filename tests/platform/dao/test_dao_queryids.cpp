// The stable ids of saved queries: handed out on append, kept by a rename,
// and given to the queries of a file written before the id column existed.
#include "platform/dao/daoqueryids.h"
#include "test_dao_support.h"

#include <QFile>
#include <algorithm>
#include <sqlite3.h>

using daotest::DaoFixture;

namespace {

// Creates a saved query over Types, the table SetUp makes, and appends it; each append is where a
// new id is handed out.
void Store(CDaoDatabase& db, const QString& name)
{
    CDaoQueryDef def(&db);
    def.Create(name, QStringLiteral("SELECT * FROM Types"));
    def.Append();
}

class QueryIds : public DaoFixture
{
protected:
    void SetUp() override
    {
        DaoFixture::SetUp();
        Exec(QStringLiteral("CREATE TABLE Types (TypeID LONG, Country TEXT(50))"));
    }
};

TEST_F(QueryIds, AppendHandsOutNewIdsAndARenameKeepsThem)
{
    Store(db, QStringLiteral("a"));
    Store(db, QStringLiteral("b"));
    const qint32 a = dao::QueryDefId(db, QStringLiteral("a"));
    // The query was stored as "b", so this lookup by "B" giving an id shows names are matched
    // without regard to case.
    const qint32 b = dao::QueryDefId(db, QStringLiteral("B"));
    EXPECT_GT(a, 0);
    EXPECT_GT(b, a);
    // A rename through Open, SetName and Close must keep the id, while the old name then finds
    // nothing and gives 0.
    CDaoQueryDef def(&db);
    def.Open(QStringLiteral("b"));
    def.SetName(QStringLiteral("c"));
    def.Close();
    EXPECT_EQ(dao::QueryDefId(db, QStringLiteral("c")), b);
    EXPECT_EQ(dao::QueryDefId(db, QStringLiteral("b")), 0);
    db.DeleteQueryDef(QStringLiteral("a"));
    // With "a" deleted, the new query still gets an id above b, the largest handed out so far.
    Store(db, QStringLiteral("d"));
    EXPECT_GT(dao::QueryDefId(db, QStringLiteral("d")), b);
}

TEST_F(QueryIds, QueriesOfAnOlderFileGetIdsWhenItOpens)
{
    // Closes the fixture's connection so the file can be rewritten through a raw SQLite handle
    // without this program's layer in between.
    db.Close();
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(path).constData(), &raw, SQLITE_OPEN_READWRITE, nullptr),
              SQLITE_OK);
    // Swaps the query table for one with only a name and its SQL and no id column, holding two
    // queries, as a file written before the ids existed would.
    const char* sql = "DROP TABLE MSysQueryDefs;"
                      "CREATE TABLE MSysQueryDefs (Name TEXT(64) PRIMARY KEY, SQL LONGTEXT);"
                      "INSERT INTO MSysQueryDefs VALUES ('old one', 'SELECT * FROM Types');"
                      "INSERT INTO MSysQueryDefs VALUES ('old two', 'SELECT * FROM Types');";
    ASSERT_EQ(sqlite3_exec(raw, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(raw);
    sqlite3_close(raw);

    // Read-only, the ids are the rows' numbers; written, they are stored.
    CDaoDatabase readOnly;
    readOnly.Open(path, false, true);
    const qint32 first = dao::QueryDefId(readOnly, QStringLiteral("old one"));
    const qint32 second = dao::QueryDefId(readOnly, QStringLiteral("old two"));
    EXPECT_GT(first, 0);
    EXPECT_NE(first, second);
    readOnly.Close();

    // Opened writable, the same two queries keep the ids the read-only open gave them, and the
    // next appended query is numbered above both.
    db.Open(path);
    EXPECT_EQ(dao::QueryDefId(db, QStringLiteral("old one")), first);
    EXPECT_EQ(dao::QueryDefId(db, QStringLiteral("old two")), second);
    Store(db, QStringLiteral("new"));
    EXPECT_GT(dao::QueryDefId(db, QStringLiteral("new")), std::max(first, second));
}

} // namespace
