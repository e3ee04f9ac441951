// How the engine is set up for the whole process.
#include "test_dao_support.h"

#include <sqlite3.h>

using daotest::DaoFixture;

namespace {

using DaoEngine = DaoFixture;

// The allocation counters take one lock that every connection shares: with
// them on, a reader on another thread holds up the window's statements.
TEST_F(DaoEngine, KeepsNoAllocationCountersThatConnectionsWouldShare)
{
    Exec(QStringLiteral("CREATE TABLE Notes (ID AUTOINCREMENT, Name TEXT(50))"));
    for (int i = 0; i < 20; ++i)
        Exec(QStringLiteral("INSERT INTO Notes (Name) VALUES ('%1')").arg(i));
    CDaoRecordset rows(&db);
    rows.Open(dbOpenSnapshot, QStringLiteral("SELECT * FROM [Notes] ORDER BY [Name]"));
    EXPECT_FALSE(rows.IsEOF());
    sqlite3_int64 current = -1;
    sqlite3_int64 highest = -1;
    ASSERT_EQ(sqlite3_status64(SQLITE_STATUS_MEMORY_USED, &current, &highest, 0), SQLITE_OK);
    EXPECT_EQ(current, 0);
    EXPECT_EQ(highest, 0);
    rows.Close();
}

} // namespace
