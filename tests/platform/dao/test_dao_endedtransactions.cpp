// A statement interrupted inside a transaction: SQLite rolls the whole
// transaction back on its own. The layer's depth follows SQLite, the levels
// the callers opened still close without a second error, and the
// connection goes on writing.
#include "platform/dao/daoconnection.h"
#include "test_dao_support.h"

#include <sqlite3.h>

using daotest::DaoCode;
using daotest::DaoFixture;

namespace {

// Interrupts the connection from inside the next writing statement that
// runs a while, as Cancel does from the window's thread.
class InterruptInside
{
public:
    explicit InterruptInside(dao::Connection& c) : m_c(c)
    {
        sqlite3_progress_handler(m_c.handle(), 50, &InterruptInside::Step, this);
    }
    ~InterruptInside() { sqlite3_progress_handler(m_c.handle(), 0, nullptr, nullptr); }
    InterruptInside(const InterruptInside&) = delete;
    InterruptInside& operator=(const InterruptInside&) = delete;

    bool fired = false;

private:
    static int Step(void* self)
    {
        auto* me = static_cast<InterruptInside*>(self);
        if (!me->fired && me->Writing()) {
            me->fired = true;
            me->m_c.Interrupt();
        }
        return 0;
    }

    bool Writing() const
    {
        for (sqlite3_stmt* st = sqlite3_next_stmt(m_c.handle(), nullptr); st;
             st = sqlite3_next_stmt(m_c.handle(), st)) {
            if (sqlite3_stmt_busy(st) && !sqlite3_stmt_readonly(st))
                return true;
        }
        return false;
    }

    dao::Connection& m_c;
};

class DaoEndedTransactions : public DaoFixture
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(DaoFixture::SetUp());
        Exec(QStringLiteral("CREATE TABLE Notes (ID AUTOINCREMENT, Qty LONG)"));
        Exec(QStringLiteral("INSERT INTO Notes (Qty) VALUES (1)"));
        for (int i = 0; i < 10; ++i)
            Exec(QStringLiteral("INSERT INTO Notes (Qty) SELECT Qty FROM Notes"));
    }

    dao::Connection& Conn() { return db.checkedConnection(); }
    bool Autocommit() { return sqlite3_get_autocommit(Conn().handle()) != 0; }
    qint64 Sum() { return Conn().QueryInt(QStringLiteral("SELECT Sum(Qty) FROM Notes"), -1); }
    qint64 Count() { return Conn().QueryInt(QStringLiteral("SELECT Count(*) FROM Notes"), -1); }

    // Opens depth levels, writes in each, and runs an UPDATE over every row
    // that is interrupted inside: its DAO number.
    int InterruptedAtDepth(int depth)
    {
        for (int level = 1; level <= depth; ++level) {
            CDaoWorkspace::Default()->BeginTrans();
            Exec(QStringLiteral("INSERT INTO Notes (Qty) VALUES (100)"));
            EXPECT_EQ(Conn().transactionDepth(), level);
            EXPECT_FALSE(Autocommit());
        }
        InterruptInside cancel(Conn());
        const int code = DaoCode([&] { Exec(QStringLiteral("UPDATE Notes SET Qty = Qty + 1")); });
        EXPECT_TRUE(cancel.fired) << "the statement ended before the interrupt";
        return code;
    }
};

struct EndedCase
{
    const char* name;
    int depth;
    // How the callers close their levels after the failure.
    bool commit;
};

const EndedCase kEndedCases[] = {
    {"one level, rolled back", 1, false},          {"one level, committed", 1, true},
    {"a nested savepoint, rolled back", 2, false}, {"a nested savepoint, committed", 2, true},
    {"three levels, rolled back", 3, false},
};

TEST_F(DaoEndedTransactions, AnInterruptedWriteEndsEveryLevelAndTheConnectionGoesOn)
{
    const qint64 rows = Count();
    const qint64 sum = Sum();
    ASSERT_EQ(rows, 1024);
    for (const EndedCase& c : kEndedCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(InterruptedAtDepth(c.depth), 3218);
        // SQLite rolled everything back: no savepoint is left, and the depth
        // says so.
        EXPECT_TRUE(Autocommit());
        EXPECT_EQ(Conn().transactionDepth(), 0);
        EXPECT_EQ(Conn().endedLevels(), c.depth);
        EXPECT_EQ(Count(), rows);
        EXPECT_EQ(Sum(), sum);
        // Each caller closes its own level; none raises a second error.
        for (int level = c.depth; level >= 1; --level) {
            EXPECT_EQ(DaoCode([&] {
                          if (c.commit)
                              CDaoWorkspace::Default()->CommitTrans();
                          else
                              CDaoWorkspace::Default()->Rollback();
                      }),
                      0)
                << "closing level " << level;
            EXPECT_EQ(Conn().openLevels(), level - 1);
            EXPECT_EQ(Conn().transactionDepth(), 0);
        }
        // Nothing is left to close.
        EXPECT_EQ(DaoCode([] { CDaoWorkspace::Default()->Rollback(); }), 3034);
        EXPECT_EQ(DaoCode([] { CDaoWorkspace::Default()->CommitTrans(); }), 3034);
        EXPECT_EQ(Count(), rows);

        // A new transaction and a write behave as on a fresh connection.
        CDaoWorkspace::Default()->BeginTrans();
        EXPECT_EQ(Conn().transactionDepth(), 1);
        EXPECT_FALSE(Autocommit());
        Exec(QStringLiteral("UPDATE Notes SET Qty = Qty + 1 WHERE ID = 1"));
        EXPECT_EQ(DaoCode([] { CDaoWorkspace::Default()->CommitTrans(); }), 0);
        EXPECT_EQ(Conn().transactionDepth(), 0);
        EXPECT_TRUE(Autocommit());
        EXPECT_EQ(Sum(), sum + 1);
        Exec(QStringLiteral("UPDATE Notes SET Qty = Qty - 1 WHERE ID = 1"));
    }
}

TEST_F(DaoEndedTransactions, ALevelOpenedAfterTheEndIsARealSavepointAboveTheEndedOnes)
{
    const qint64 sum = Sum();
    ASSERT_EQ(InterruptedAtDepth(1), 3218);
    // The caller of the ended level goes on with a nested level of its own:
    // it writes in a real transaction, which its rollback undoes.
    CDaoWorkspace::Default()->BeginTrans();
    EXPECT_EQ(Conn().transactionDepth(), 1);
    EXPECT_EQ(Conn().openLevels(), 2);
    Exec(QStringLiteral("UPDATE Notes SET Qty = Qty + 5"));
    EXPECT_EQ(DaoCode([] { CDaoWorkspace::Default()->Rollback(); }), 0);
    EXPECT_EQ(Sum(), sum);
    EXPECT_EQ(DaoCode([] { CDaoWorkspace::Default()->Rollback(); }), 0);
    EXPECT_EQ(Conn().openLevels(), 0);
    EXPECT_TRUE(Autocommit());
}

TEST_F(DaoEndedTransactions, AStatementSavepointAfterTheEndTellsTheStatementsOwnError)
{
    // SELECT ... INTO runs in a savepoint of its own: its failure is the
    // interrupt, not the savepoint SQLite dropped.
    CDaoWorkspace::Default()->BeginTrans();
    int code = 0;
    {
        InterruptInside cancel(Conn());
        code = DaoCode(
            [&] { Exec(QStringLiteral("SELECT a.ID, a.Qty INTO Copied FROM Notes AS a, Notes AS b")); });
        EXPECT_TRUE(cancel.fired);
    }
    EXPECT_EQ(code, 3218);
    EXPECT_EQ(DaoCode([] { CDaoWorkspace::Default()->Rollback(); }), 0);
    EXPECT_EQ(Conn().openLevels(), 0);
    EXPECT_EQ(Conn().QueryInt(QStringLiteral("SELECT Count(*) FROM sqlite_master WHERE name = 'Copied'"), -1),
              0);
}

TEST_F(DaoEndedTransactions, ClosingADatabaseWhoseTransactionSqliteEndedRaisesNothing)
{
    const qint64 sum = Sum();
    {
        CDaoWorkspace workspace;
        CDaoDatabase writer(&workspace);
        writer.Open(path);
        dao::Connection& c = writer.checkedConnection();
        workspace.BeginTrans();
        writer.Execute(QStringLiteral("UPDATE Notes SET Qty = 7 WHERE ID = 1"));
        {
            InterruptInside cancel(c);
            EXPECT_EQ(DaoCode([&] { writer.Execute(QStringLiteral("UPDATE Notes SET Qty = Qty + 1")); }),
                      3218);
        }
        // The caller went away without closing its level: closing the
        // database must not raise for it, here nor in its destructor.
        EXPECT_EQ(DaoCode([&] { writer.Close(); }), 0);
        writer.Open(path);
        workspace.BeginTrans();
        writer.Execute(QStringLiteral("UPDATE Notes SET Qty = 7 WHERE ID = 1"));
        {
            InterruptInside cancel(writer.checkedConnection());
            EXPECT_EQ(DaoCode([&] { writer.Execute(QStringLiteral("UPDATE Notes SET Qty = Qty + 1")); }),
                      3218);
        }
        // The destructors of the database and the workspace close it.
    }
    EXPECT_EQ(Sum(), sum);
}

TEST_F(DaoEndedTransactions, ClosingADatabaseRollsBackALiveTransaction)
{
    const qint64 sum = Sum();
    {
        CDaoWorkspace workspace;
        CDaoDatabase writer(&workspace);
        writer.Open(path);
        workspace.BeginTrans();
        workspace.BeginTrans();
        writer.Execute(QStringLiteral("UPDATE Notes SET Qty = Qty + 1"));
        EXPECT_EQ(DaoCode([&] { writer.Close(); }), 0);
    }
    EXPECT_EQ(Sum(), sum);
}

} // namespace
