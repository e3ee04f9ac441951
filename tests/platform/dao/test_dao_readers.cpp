// A connection that reads in the background gives way to a commit of
// another connection of the program instead of holding it up.
#include "platform/dao/daoconnection.h"
#include "test_dao_support.h"

#include <QElapsedTimer>
#include <QThread>
#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <sqlite3.h>
#include <thread>

using daotest::DaoCode;
using daotest::DaoFixture;

namespace {

// Adds nothing to the fixture; it only groups the background-reader test.
class DaoReaders : public DaoFixture
{
};

// A progress handler that tells once that its statement runs.
struct Running
{
    std::promise<void> told;
    // Guards set_value, which would throw std::future_error if the handler ran a second time on
    // the same promise.
    std::atomic<bool> once{false};

    static int Tell(void* self)
    {
        auto* running = static_cast<Running*>(self);
        if (!running->once.exchange(true))
            running->told.set_value();
        // Returning 0 lets the statement go on; a nonzero return from a SQLite progress handler
        // would interrupt it.
        return 0;
    }
};

TEST_F(DaoReaders, ABackgroundReaderIsInterruptedByACommitAndTheCommitGoesThrough)
{
    Exec(QStringLiteral("CREATE TABLE Notes (ID AUTOINCREMENT, Qty LONG)"));
    Exec(QStringLiteral("INSERT INTO Notes (Qty) VALUES (1)"));
    // One row doubled ten times gives 1024 rows, so the triple cross join below counts 1024 * 1024
    // * 1024 = 1,073,741,824 combinations.
    for (int i = 0; i < 10; ++i)
        Exec(QStringLiteral("INSERT INTO Notes (Qty) SELECT Qty FROM Notes"));

    CDaoWorkspace workspace;
    CDaoDatabase reader(&workspace);
    reader.Open(path, false, true, QString());
    // Set on the reader before its read starts; the test expects the other connection's commit to
    // end that read with code 3218.
    reader.connection()->YieldToWriters();
    // -1 means the read is still running; DaoCode's result replaces it once the background thread
    // returns.
    std::atomic<int> readerCode{-1};
    // Told from inside the reader's statement: it holds the file from then on.
    Running running;
    // SQLite calls Tell every 1000 virtual machine steps of the reader's statement.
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

    // The commit goes through the default workspace on the fixture's connection and must return 0
    // while the reader still runs.
    CDaoWorkspace::Default()->BeginTrans();
    Exec(QStringLiteral("INSERT INTO Notes (Qty) VALUES (2)"));
    EXPECT_EQ(DaoCode([] { CDaoWorkspace::Default()->CommitTrans(); }), 0);

    QElapsedTimer waited;
    waited.start();
    // Polls every 5 ms for at most 20 seconds for the reader to stop.
    while (readerCode == -1 && waited.elapsed() < 20000)
        QThread::msleep(5);
    EXPECT_EQ(readerCode, 3218);
    // If the reader never stopped, it is interrupted so that join does not wait for the whole
    // count.
    if (readerCode == -1)
        reader.connection()->Interrupt();
    background.join();
    reader.Close();

    // The row inserted inside the transaction must be there exactly once after the commit.
    CDaoRecordset count(&db);
    count.Open(dbOpenSnapshot, QStringLiteral("SELECT Count(*) FROM Notes WHERE Qty = 2"));
    EXPECT_EQ(count.GetFieldValue(0).lVal, 1);
}

class ForwardOnlyReaders : public DaoFixture
{
protected:
    void SetUp() override
    {
        DaoFixture::SetUp();
        Exec(QStringLiteral("CREATE TABLE Types (TypeID LONG, Country TEXT(50))"));
        Exec(QStringLiteral("CREATE TABLE Notes (ID AUTOINCREMENT, TypeID LONG, Qty LONG)"));
        Exec(QStringLiteral("INSERT INTO Types (TypeID, Country) VALUES (1, 'Ireland')"));
        Exec(QStringLiteral("INSERT INTO Types (TypeID, Country) VALUES (2, 'Chile')"));
        // i % 2 + 1 gives odd i TypeID 2 (Chile) and even i TypeID 1 (Ireland), so the ordered
        // query lists Chile with Qty 39 down to 1, then Ireland with 40 down to 2.
        for (int i = 1; i <= 40; ++i)
            Exec(QStringLiteral("INSERT INTO Notes (TypeID, Qty) VALUES (%1, %2)").arg(i % 2 + 1).arg(i));
    }
    const QString sql = QStringLiteral("SELECT Notes.ID, Types.Country, Notes.Qty FROM Notes INNER JOIN "
                                       "Types ON Types.TypeID = Notes.TypeID ORDER BY Types.Country, "
                                       "Notes.Qty DESC");
};

// Each row of the set: its fields joined.
QString RowText(CDaoRecordset& rs)
{
    return QStringLiteral("%1 %2 %3")
        .arg(rs.GetFieldValue(0).lVal)
        .arg(rs.GetFieldValue(1).bstrVal)
        .arg(rs.GetFieldValue(2).lVal);
}

TEST_F(ForwardOnlyReaders, GiveTheDynasetsRowsInItsOrderReadingOneRowAtATime)
{
    QStringList keyed;
    // The dynaset reading gives the reference order the forward-only set must match.
    CDaoRecordset dynaset(&db);
    dynaset.Open(dbOpenDynaset, sql);
    for (; !dynaset.IsEOF(); dynaset.MoveNext())
        keyed << RowText(dynaset);
    ASSERT_EQ(keyed.size(), 40);

    QStringList streamed;
    QList<int> countsSeen;
    CDaoRecordset rs(&db);
    rs.Open(dbOpenForwardOnly, sql, dbReadOnly);
    EXPECT_EQ(rs.GetType(), dbOpenForwardOnly);
    EXPECT_FALSE(rs.CanUpdate());
    // MoveFirst before any move is allowed; the refusing test shows it fails after one.
    rs.MoveFirst();
    for (; !rs.IsEOF(); rs.MoveNext()) {
        streamed << RowText(rs);
        countsSeen << rs.GetRecordCount();
    }
    EXPECT_EQ(streamed, keyed);
    // Only the rows read so far are known: the set does not read ahead.
    EXPECT_EQ(countsSeen.first(), 1);
    EXPECT_EQ(countsSeen.at(9), 10);
    EXPECT_EQ(rs.GetRecordCount(), 40);
    // Past the last row, both moving on and reading a field raise 3021.
    EXPECT_EQ(DaoCode([&] { rs.MoveNext(); }), 3021);
    EXPECT_EQ(DaoCode([&] { rs.GetFieldValue(0); }), 3021);

    // Requery starts the read over at the first row, and the count goes back to the one row read.
    rs.Requery();
    ASSERT_FALSE(rs.IsEOF());
    EXPECT_EQ(RowText(rs), keyed.first());
    EXPECT_EQ(rs.GetRecordCount(), 1);
}

TEST_F(ForwardOnlyReaders, RefuseTheMovesAndEditsThatGoBackOrJump)
{
    const struct
    {
        const char* name;
        std::function<void(CDaoRecordset&)> action;
        int code;
    } cases[] = {
        {"MoveLast", [](CDaoRecordset& rs) { rs.MoveLast(); }, 3219},
        {"MovePrev", [](CDaoRecordset& rs) { rs.MovePrev(); }, 3219},
        {"MoveFirst after a move", [](CDaoRecordset& rs) { rs.MoveFirst(); }, 3219},
        {"Move", [](CDaoRecordset& rs) { rs.Move(2); }, 3219},
        {"SetAbsolutePosition", [](CDaoRecordset& rs) { rs.SetAbsolutePosition(0); }, 3219},
        {"SetBookmark", [](CDaoRecordset& rs) { rs.SetBookmark(COleVariant(QByteArray(8, '\0'))); }, 3219},
        {"Find", [](CDaoRecordset& rs) { rs.Find(AFX_DAO_FIRST, QStringLiteral("Qty = 3")); }, 3219},
        {"Edit", [](CDaoRecordset& rs) { rs.Edit(); }, 3027},
        {"AddNew", [](CDaoRecordset& rs) { rs.AddNew(); }, 3027},
    };
    for (const auto& c : cases) {
        CDaoRecordset rs(&db);
        rs.Open(dbOpenForwardOnly, QStringLiteral("SELECT * FROM Notes ORDER BY ID"));
        // Every case first moves once, from ID 1 to ID 2, so a refused action can be checked to
        // leave the set where it stood.
        rs.MoveNext();
        EXPECT_EQ(DaoCode([&] { c.action(rs); }), c.code) << c.name;
        // The set reads on where it stood.
        EXPECT_EQ(rs.GetFieldValue(QStringLiteral("ID")).lVal, 2) << c.name;
    }
}

TEST_F(ForwardOnlyReaders, AnEmptyResultIsAtItsEndAtOnce)
{
    CDaoRecordset rs(&db);
    rs.Open(dbOpenForwardOnly, QStringLiteral("SELECT * FROM Notes WHERE Qty < 0"));
    EXPECT_TRUE(rs.IsBOF());
    EXPECT_TRUE(rs.IsEOF());
    EXPECT_EQ(rs.GetRecordCount(), 0);
    EXPECT_EQ(DaoCode([&] { rs.MoveNext(); }), 3021);
    // On an empty set, MoveFirst fails with the same code as a move past the end.
    EXPECT_EQ(DaoCode([&] { rs.MoveFirst(); }), 3021);
}

} // namespace
