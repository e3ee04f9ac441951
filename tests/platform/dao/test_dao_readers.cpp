// A connection that reads in the background gives way to a commit of
// another connection of the program instead of holding it up.
#include "platform/dao/daoconnection.h"
#include "test_dao_support.h"

#include <QElapsedTimer>
#include <QThread>
#include <atomic>
#include <chrono>
#include <future>
#include <sqlite3.h>
#include <thread>

using daotest::DaoCode;
using daotest::DaoFixture;

namespace {

class DaoReaders : public DaoFixture
{
};

// A progress handler that tells once that its statement runs.
struct Running
{
    std::promise<void> told;
    std::atomic<bool> once{false};

    static int Tell(void* self)
    {
        auto* running = static_cast<Running*>(self);
        if (!running->once.exchange(true))
            running->told.set_value();
        return 0;
    }
};

TEST_F(DaoReaders, ABackgroundReaderIsInterruptedByACommitAndTheCommitGoesThrough)
{
    Exec(QStringLiteral("CREATE TABLE Notes (ID AUTOINCREMENT, Qty LONG)"));
    Exec(QStringLiteral("INSERT INTO Notes (Qty) VALUES (1)"));
    for (int i = 0; i < 10; ++i)
        Exec(QStringLiteral("INSERT INTO Notes (Qty) SELECT Qty FROM Notes"));

    CDaoWorkspace workspace;
    CDaoDatabase reader(&workspace);
    reader.Open(path, false, true, QString());
    reader.connection()->YieldToWriters();
    std::atomic<int> readerCode{-1};
    // Told from inside the reader's statement: it holds the file from then on.
    Running running;
    sqlite3_progress_handler(reader.connection()->handle(), 1000, &Running::Tell, &running);
    // A billion rows: far longer than the test waits, unless interrupted.
    std::thread background([&] {
        readerCode = DaoCode([&] {
            CDaoRecordset rs(&reader);
            rs.Open(dbOpenSnapshot, QStringLiteral("SELECT Count(*) FROM Notes AS a, Notes AS b, Notes AS c"),
                    dbReadOnly);
        });
    });
    EXPECT_EQ(running.told.get_future().wait_for(std::chrono::seconds(20)), std::future_status::ready);
    EXPECT_EQ(readerCode, -1) << "the reader ended before the commit";

    CDaoWorkspace::Default()->BeginTrans();
    Exec(QStringLiteral("INSERT INTO Notes (Qty) VALUES (2)"));
    EXPECT_EQ(DaoCode([] { CDaoWorkspace::Default()->CommitTrans(); }), 0);

    QElapsedTimer waited;
    waited.start();
    while (readerCode == -1 && waited.elapsed() < 20000)
        QThread::msleep(5);
    EXPECT_EQ(readerCode, 3218);
    if (readerCode == -1)
        reader.connection()->Interrupt();
    background.join();
    reader.Close();

    CDaoRecordset count(&db);
    count.Open(dbOpenSnapshot, QStringLiteral("SELECT Count(*) FROM Notes WHERE Qty = 2"));
    EXPECT_EQ(count.GetFieldValue(0).lVal, 1);
}

} // namespace
