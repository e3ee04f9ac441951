// A keyset read in the background: a statement that reads its table in the
// table's own order takes one road (no index can give its first rows
// sooner), one that sorts still races a second road through an index; and
// a keyset read again after its rows went or came holds exactly its rows,
// however many the last read of the same statement gave.
#include "platform/dao/daoconnection.h"
#include "platform/dao/daokeyreader.h"
#include "test_dao_support.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QList>
#include <QThread>
#include <atomic>

using daotest::DaoFixture;
using daotest::Ids;

namespace {

constexpr int kNotes = 1000;

// The folder is in no index: the keys are read from the table itself.
const QString kFiled = QStringLiteral("SELECT * FROM Notes WHERE Folder >= 0 ");

class DaoTableOrderKeys : public DaoFixture
{
protected:
    void SetUp() override
    {
        DaoFixture::SetUp();
        Exec(QStringLiteral(
            "CREATE TABLE Notes (ID AUTOINCREMENT, TypeID LONG, Grade TEXT(20), Folder LONG)"));
        db.connection()->Exec(
            QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                           "INSERT INTO Notes (TypeID, Grade, Folder) "
                           "SELECT i % 4 + 1, 'G' || (i * 7919 % 7), i % 3 FROM n")
                .arg(kNotes));
        // The id's own index, beside the table's order: a road the reader
        // could race.
        Exec(QStringLiteral("CREATE UNIQUE INDEX PrimaryKey ON Notes (ID)"));
        Exec(QStringLiteral("CREATE INDEX Grade ON Notes (Grade)"));
    }

    // The ids of sql read at once, on this thread.
    QList<qint32> IdsAtOnce(const QString& sql)
    {
        CDaoRecordset rs(&db);
        rs.Open(dbOpenDynaset, sql);
        return Ids(rs);
    }

    // The ids of sql read in the background, every key on the reader.
    QList<qint32> IdsInBackground(const QString& sql)
    {
        CDaoRecordset rs(&db);
        rs.Open(dbOpenDynaset, sql, dbReadKeysInBackground);
        bool complete = rs.IsKeysetComplete();
        rs.SetKeysetCompleteHandler([&] { complete = true; });
        QElapsedTimer t;
        t.start();
        while (!complete && t.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        EXPECT_TRUE(complete);
        rs.CompleteKeyset();
        return Ids(rs);
    }
};

// Holds the plain read at its start until the second road's read has
// started, or half a second at most: a second road, when there is one, is
// seen before the plain read can end and cancel it.
class HeldPlainRead
{
public:
    HeldPlainRead() : m_before(CDaoRecordset::SetFirstKeysTimeLimit(0))
    {
        dao::KeyReader::SetReadHook([this](const dao::KeyRead& read, dao::KeyReader::ReadPoint at) {
            if (at != dao::KeyReader::ReadPoint::Starting)
                return;
            if (read.lead) {
                m_leadSeen = true;
                return;
            }
            QElapsedTimer held;
            held.start();
            while (!m_leadSeen.load() && held.elapsed() < 500 && !read.cancelled.load())
                QThread::msleep(2);
        });
    }
    ~HeldPlainRead()
    {
        dao::KeyReader::SetReadHook({});
        CDaoRecordset::SetFirstKeysTimeLimit(m_before);
    }
    HeldPlainRead(const HeldPlainRead&) = delete;
    HeldPlainRead& operator=(const HeldPlainRead&) = delete;

    bool LeadSeen() const { return m_leadSeen.load(); }

private:
    int m_before;
    std::atomic<bool> m_leadSeen{false};
};

TEST_F(DaoTableOrderKeys, OnlyAStatementThatSortsRacesASecondRoad)
{
    struct Case
    {
        const char* what;
        QString sql;
        bool secondRoad;
        int firstId;
        int lastId;
    };
    const Case cases[] = {
        {"the id order: the table's own", kFiled + QStringLiteral("ORDER BY ID"), false, 1, kNotes},
        {"the id order, descending", kFiled + QStringLiteral("ORDER BY ID DESC"), false, kNotes, 1},
        // 'G0' is the grade of every seventh note, from the seventh; the
        // last 'G6' the last note whose number is 1 more than a multiple of 7
        // (7919 leaves 2 over 7: i * 2 % 7 = 6 for i = 3 + 7k).
        {"a grade order: an index of its own", kFiled + QStringLiteral("ORDER BY Grade"), true, 7, 997},
    };
    dao::KeyReader* leadReader = db.connection()->LeadKeys();
    ASSERT_NE(leadReader, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QList<qint32> expected = IdsAtOnce(c.sql);
        ASSERT_EQ(expected.size(), kNotes);
        EXPECT_EQ(expected.first(), c.firstId);
        EXPECT_EQ(expected.last(), c.lastId);
        const int leadReadsBefore = leadReader->ReadsRun();
        QList<qint32> ids;
        bool leadSeen = false;
        {
            HeldPlainRead held;
            ids = IdsInBackground(c.sql);
            leadSeen = held.LeadSeen();
        }
        EXPECT_EQ(ids, expected);
        EXPECT_EQ(leadSeen, c.secondRoad);
        EXPECT_EQ(leadReader->ReadsRun() > leadReadsBefore, c.secondRoad);
    }
}

TEST_F(DaoTableOrderKeys, AKeysetReadAgainHoldsExactlyItsRows)
{
    struct Step
    {
        const char* what;
        QString change;
        int count;
        int lastId;
    };
    // Each read follows the one before on the same statement; more rows
    // than the first keys, so that the reader reads them.
    const Step steps[] = {
        {"every note", {}, kNotes, kNotes},
        {"read again, as many", {}, kNotes, kNotes},
        {"far fewer than last time", QStringLiteral("DELETE FROM Notes WHERE ID > 400"), 400, 400},
        // The new notes are numbered on from the last number given.
        {"far more than last time",
         QStringLiteral(
             "INSERT INTO Notes (TypeID, Grade, Folder) SELECT TypeID, Grade, Folder FROM Notes AS n "
             "WHERE n.ID <= 400"),
         800, kNotes + 400},
    };
    const QString sql = kFiled + QStringLiteral("ORDER BY ID");
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        if (!s.change.isEmpty())
            Exec(s.change);
        const QList<qint32> ids = IdsInBackground(sql);
        ASSERT_EQ(ids.size(), s.count);
        EXPECT_EQ(ids, IdsAtOnce(sql));
        EXPECT_EQ(ids.last(), s.lastId);
    }
}

} // namespace
