// A scoped transaction whose statement was interrupted: SQLite rolled the
// whole transaction back, the scopes close without raising, no level stays
// open, and the next transaction writes.
#include "data/statements/scopedtransaction.h"
#include "platform/dao/dao.h"
#include "platform/dao/daoconnection.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>
#include <sqlite3.h>

namespace {

// Interrupts the connection once from inside the next statement that writes.
struct InterruptOnce
{
    dao::Connection* c = nullptr;
    bool fired = false;

    // This is SQLite's progress callback. It walks the connection's prepared statements and, the
    // first time one is running and not read-only, interrupts the connection. fired stops both the
    // walk and any later interrupt. Returning 0 lets SQLite carry on, so the only stop comes from
    // Interrupt.
    static int Step(void* context)
    {
        auto* self = static_cast<InterruptOnce*>(context);
        sqlite3* h = self->c->handle();
        for (sqlite3_stmt* st = sqlite3_next_stmt(h, nullptr); st && !self->fired;
             st = sqlite3_next_stmt(h, st)) {
            if (sqlite3_stmt_busy(st) && !sqlite3_stmt_readonly(st)) {
                self->fired = true;
                self->c->Interrupt();
            }
        }
        return 0;
    }
};

class ScopedTransactionEnded : public ::testing::Test
{
protected:
    // Ten doublings of one row give 1024 rows. That is enough that the full-table UPDATE runs
    // through many 50-instruction progress intervals before it finishes.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        db.Create(dir.filePath(QStringLiteral("QUILLDB.MDB")));
        db.Execute(QStringLiteral("CREATE TABLE Notes (ID AUTOINCREMENT, Qty LONG)"));
        db.Execute(QStringLiteral("INSERT INTO Notes (Qty) VALUES (1)"));
        for (int i = 0; i < 10; ++i)
            db.Execute(QStringLiteral("INSERT INTO Notes (Qty) SELECT Qty FROM Notes"));
    }

    dao::Connection& Conn() { return db.checkedConnection(); }
    qint64 Sum() { return Conn().QueryInt(QStringLiteral("SELECT Sum(Qty) FROM Notes"), -1); }

    QTemporaryDir dir;
    CDaoWorkspace workspace;
    CDaoDatabase db{&workspace};
};

TEST_F(ScopedTransactionEnded, AnInterruptedBodyLeavesNoLevelOpenAndTheNextTransactionWrites)
{
    const qint64 sum = Sum();
    // At depth 1 the failing UPDATE runs in the outer transaction only. At depth 2 a
    // ScopedTransaction nested inside it must close as well.
    for (const int depth : {1, 2}) {
        SCOPED_TRACE(depth);
        int code = 0;
        InterruptOnce interrupt{&Conn()};
        try {
            services::InTransaction(db, [&] {
                std::optional<services::ScopedTransaction> inner;
                if (depth == 2)
                    inner.emplace(db);
                db.Execute(QStringLiteral("UPDATE Notes SET Qty = 5 WHERE ID = 1"));
                // The handler is installed after the first UPDATE has finished, so only the
                // following full-table UPDATE can be interrupted.
                sqlite3_progress_handler(Conn().handle(), 50, &InterruptOnce::Step, &interrupt);
                db.Execute(QStringLiteral("UPDATE Notes SET Qty = Qty + 1"));
            });
        } catch (CDaoException* e) {
            code = e->m_pErrorInfo ? e->m_pErrorInfo->m_lErrorCode : -1;
            e->Delete();
        }
        // The handler is cleared before the checks, so Sum and the follow-up transaction run
        // without it.
        sqlite3_progress_handler(Conn().handle(), 0, nullptr, nullptr);
        EXPECT_TRUE(interrupt.fired);
        EXPECT_EQ(code, 3218);
        EXPECT_EQ(Conn().openLevels(), 0);
        EXPECT_NE(sqlite3_get_autocommit(Conn().handle()), 0);
        // An unchanged sum shows that the completed first UPDATE (Qty = 5 on ID 1) was undone
        // together with the interrupted one.
        EXPECT_EQ(Sum(), sum);

        services::InTransaction(
            db, [&] { db.Execute(QStringLiteral("UPDATE Notes SET Qty = Qty + 1 WHERE ID = 1")); });
        EXPECT_EQ(Conn().openLevels(), 0);
        EXPECT_EQ(Sum(), sum + 1);
        // ID 1 is reset after its +1, so the next depth starts again from a sum of 1024.
        db.Execute(QStringLiteral("UPDATE Notes SET Qty = 1 WHERE ID = 1"));
    }
}

} // namespace
