// The saved queries by position, as the saved-queries list shows them: a
// span of positions read in one statement gives the same names, statements
// and ids as the queries' own lookup, in the file's order; beside the
// window the positions are read a chunk at a time on a worker with a
// connection of its own, in the order given, and a Cancel or a position
// that holds no query stops the reading.
#include "data/context/appcontext.h"
#include "data/file/collectionfile.h"
#include "data/records/querydisplayset.h"
#include "data/records/queryrowsbeside.h"
#include "data/statements/savedqueries.h"
#include "data/statements/savedqueryrows.h"
#include "platform/dao/daoexception.h"
#include "tests/data/referencefixture.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <atomic>
#include <memory>

namespace {

using namespace reftest;

// The code of the error a call threw; 0 when it threw none.
template <class Call> long DaoErrorOf(Call call)
{
    try {
        call();
    } catch (CDaoException* e) {
        const long code = e->m_pErrorInfo ? e->m_pErrorInfo->m_lErrorCode : -1;
        e->Delete();
        return code;
    }
    return 0;
}

class SavedQueryRows : public ReferenceDb
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ReferenceDb::SetUp());
        // Stored out of the file's order.
        for (const char* name : {"\xc3\xa4hnlich", "Zebra <b>&amp;</b>", "apple", "Banana"})
            savedqueries::Create(*Db(), QString::fromUtf8(name),
                                 QStringLiteral("SELECT * FROM [My Collection] WHERE [Notes] = '%1'")
                                     .arg(QString::fromUtf8(name)));
    }
};

TEST_F(SavedQueryRows, EachPositionGivesTheQueryTheListShowsThere)
{
    // The file's order: by name, letters compared as the user's language
    // does (the umlaut beside its letter), case ignored.
    const QStringList byName = {QString::fromUtf8("\xc3\xa4hnlich"), QStringLiteral("apple"),
                                QStringLiteral("Banana"), QStringLiteral("Zebra <b>&amp;</b>")};
    const struct
    {
        const char* what;
        QList<int> positions;
    } kCases[] = {
        {"every position", {0, 1, 2, 3}},
        {"out of order, one twice", {3, 0, 2, 0}},
        {"the last alone", {3}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        const QList<savedqueries::SavedQuery> read = savedqueryrows::At(*Db(), c.positions);
        ASSERT_EQ(read.size(), c.positions.size());
        for (qsizetype i = 0; i < read.size(); ++i) {
            savedqueries::SavedQuery own;
            ASSERT_TRUE(savedqueries::At(*Db(), c.positions[i], own));
            EXPECT_EQ(read[i].name.toStdString(), byName[c.positions[i]].toStdString());
            EXPECT_EQ(read[i].sql.toStdString(),
                      QStringLiteral("SELECT * FROM [My Collection] WHERE [Notes] = '%1'")
                          .arg(byName[c.positions[i]])
                          .toStdString());
            EXPECT_EQ(read[i].name.toStdString(), own.name.toStdString());
            EXPECT_EQ(read[i].id, own.id);
            EXPECT_GT(read[i].id, 0);
        }
    }
    // A span past the end holds the queries there are.
    const QList<savedqueries::SavedQuery> tail = savedqueryrows::Span(*Db(), 2, 10);
    ASSERT_EQ(tail.size(), 2);
    EXPECT_EQ(tail[0].name.toStdString(), byName[2].toStdString());
    EXPECT_EQ(tail[1].name.toStdString(), byName[3].toStdString());
}

TEST_F(SavedQueryRows, APositionThatHoldsNoQueryIsNoCurrentRecord)
{
    for (const QList<int>& positions : {QList<int>{4}, QList<int>{0, 4}, QList<int>{-1, 0}}) {
        SCOPED_TRACE(positions.size());
        EXPECT_EQ(DaoErrorOf([&] { savedqueryrows::At(*Db(), positions); }), 3021);
    }
    EXPECT_EQ(DaoErrorOf([&] { savedqueryrows::At(*Db(), {}); }), 0);
}

class QueryRowsBeside : public ReferenceDb
{
protected:
    static constexpr int kQueries = 3300;
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ReferenceDb::SetUp());
        ASSERT_NO_FATAL_FAILURE(testsupport::SqliteExecOrFail(
            *Db(),
            QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                           "INSERT INTO MSysQueryDefs (Name, SQL, Id) SELECT printf('Q%05d', %2 - i), "
                           "'SELECT * FROM Types', 1000 + i FROM n;")
                .arg(kQueries - 1)
                .arg(kQueries)));
        m_list = std::make_unique<CQueryDisplaySet>(theSession().Context());
    }
    // Positions from the last down, every third left out.
    static QList<int> Chosen()
    {
        QList<int> positions;
        for (int p = kQueries - 1; p >= 0; --p)
            if (p % 3 != 0)
                positions << p;
        return positions;
    }
    std::unique_ptr<CQueryDisplaySet> m_list;
};

TEST_F(QueryRowsBeside, EveryPositionComesInTheGivenOrderOnAWorker)
{
    const QList<int> chosen = Chosen();
    ASSERT_GT(chosen.size(), 2 * queryrowsbeside::kPerChunk);
    const std::unique_ptr<CQueryDisplaySet> holder = m_list->NewHolderBeside();
    QStringList names;
    QList<qint32> ids;
    QList<qsizetype> indexes;
    bool onWindow = false;
    const besiderows::Outcome read = queryrowsbeside::ReadBeside(
        theSession().Context().File(), *holder, chosen,
        [&](CQueryDisplaySet& row, qsizetype index) {
            onWindow = onWindow || QThread::currentThread() == QCoreApplication::instance()->thread();
            names << row.GetName();
            ids << row.GetID();
            indexes << index;
        },
        [](qint64) { return true; });
    EXPECT_FALSE(read.cancelled);
    EXPECT_FALSE(read.failure);
    EXPECT_FALSE(onWindow);
    ASSERT_EQ(names.size(), chosen.size());
    for (qsizetype i = 0; i < chosen.size(); ++i) {
        // Position p holds "Q<p + 1>", stored as query kQueries - p - 1.
        EXPECT_EQ(names[i], QStringLiteral("Q%1").arg(chosen[i] + 1, 5, 10, QLatin1Char('0'))) << i;
        EXPECT_EQ(ids[i], 1000 + kQueries - 1 - chosen[i]) << i;
        EXPECT_EQ(indexes[i], i);
    }
}

TEST_F(QueryRowsBeside, ACancelOrAPositionGoneStopsTheReading)
{
    const std::unique_ptr<CQueryDisplaySet> holder = m_list->NewHolderBeside();
    {
        SCOPED_TRACE("cancelled while the first chunk is read");
        // The first row waits for the window's first turn, which cancels.
        std::atomic<bool> turned{false};
        qsizetype visited = 0;
        const besiderows::Outcome read = queryrowsbeside::ReadBeside(
            theSession().Context().File(), *holder, Chosen(),
            [&](CQueryDisplaySet&, qsizetype index) {
                const QDeadlineTimer giveUp(10000);
                while (index == 0 && !turned && !giveUp.hasExpired())
                    QThread::msleep(1);
                ++visited;
            },
            [&](qint64) {
                turned = true;
                return false;
            });
        EXPECT_TRUE(read.cancelled);
        EXPECT_FALSE(read.failure);
        EXPECT_EQ(visited, queryrowsbeside::kPerChunk);
    }
    {
        SCOPED_TRACE("a position past the last query");
        qsizetype visited = 0;
        QList<int> positions = Chosen();
        positions.append(kQueries);
        const besiderows::Outcome read = queryrowsbeside::ReadBeside(
            theSession().Context().File(), *holder, positions,
            [&](CQueryDisplaySet&, qsizetype) { ++visited; }, [](qint64) { return true; });
        EXPECT_FALSE(read.cancelled);
        ASSERT_TRUE(read.failure);
        EXPECT_EQ(DaoErrorOf([&] { std::rethrow_exception(read.failure); }), 3021);
        // The chunk holding it visits none of its rows.
        EXPECT_EQ(visited, 2 * queryrowsbeside::kPerChunk);
    }
}

} // namespace
