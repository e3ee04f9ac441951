// The rows of a list, driven without a list: the sets they own and let go of,
// the rows the sets stand on, and the keys read at once or beside the window.
#include "collection/lists/listrecordsets.h"
#include "data/records/collectionitemsset.h"
#include "platform/dao/daokeyreader.h"
#include "tests/collection/model/test_nodes_fixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <numeric>

namespace {

// A set that says when it is deleted.
class NamedSet : public CCollectionItemsSet
{
public:
    NamedSet(CDaoDatabase* pDatabase, QString name, QStringList& deleted)
        : CCollectionItemsSet(theSession().Context(), pDatabase), name(std::move(name)), m_deleted(deleted)
    {
    }
    ~NamedSet() override { m_deleted << name; }
    const QString name;

private:
    QStringList& m_deleted;
};

using ListRecordSetsTest = nodetest::NodeDb;

// Sets taken over A (display) and B (selection): one given neither time is
// let go of while it still stands, then deleted; the others stay. The rows'
// own end deletes what they hold and tells nothing.
TEST_F(ListRecordSetsTest, ASetIsLetGoOfAndDeletedOnlyWhenNeitherNewSetIsIt)
{
    struct Case
    {
        const char* what;
        const char* display;
        const char* selection;
        QStringList letGo;
        QStringList deleted;
    } cases[] = {
        {"a new pair", "C", "D", {"B", "A"}, {"A", "B"}},
        {"the display set again", "A", "D", {"B"}, {"B"}},
        {"the two swapped", "B", "A", {}, {}},
        {"the selection set as the display set", "B", nullptr, {"A"}, {"A"}},
        {"none", nullptr, nullptr, {"B", "A"}, {"A", "B"}},
    };
    const NotesQuery query = NotesQuery::FromStatement(QStringLiteral("SELECT * FROM [My Collection]"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QStringList deleted;
        QStringList letGo;
        // What was deleted by the time a set was let go of.
        QStringList deletedBeforeLetGo;
        std::map<QString, NamedSet*> sets;
        for (const char* name : {"A", "B", "C", "D"})
            sets[name] = new NamedSet(Db(), QString::fromLatin1(name), deleted);
        const auto pick = [&](const char* name) -> CDisplayRecord* { return name ? sets[name] : nullptr; };
        QStringList held;
        {
            CListRecordSets rows({[&](CDisplayRecord& set) {
                                      letGo << static_cast<NamedSet&>(set).name;
                                      deletedBeforeLetGo += deleted;
                                  },
                                  {},
                                  {}});
            rows.Take(sets["A"], sets["B"]);
            rows.Take(pick(c.display), pick(c.selection), query);
            EXPECT_EQ(letGo, c.letGo);
            EXPECT_TRUE(deletedBeforeLetGo.isEmpty()) << deletedBeforeLetGo.join(',').toStdString();
            EXPECT_EQ(deleted, c.deleted);
            EXPECT_EQ(rows.Display(), pick(c.display));
            EXPECT_EQ(rows.Selection(), pick(c.selection));
            EXPECT_EQ(rows.Query().ToSql(), query.ToSql());
            // The sets the rows do not hold are the test's; those they hold
            // go with them, the display set first.
            for (const char* name : {c.display, c.selection}) {
                if (name)
                    held << QString::fromLatin1(name);
            }
            for (const auto& [name, set] : sets) {
                if (!held.contains(name) && !deleted.contains(name))
                    delete set;
            }
            deleted.clear();
            letGo.clear();
        }
        EXPECT_EQ(deleted, held);
        EXPECT_TRUE(letGo.isEmpty());
    }
}

// Collection 1's notes in id order: 1, 2, 5, 6 on rows 0-3. Each set moves
// by the difference from the row it stands on: moved behind its back (moved
// first), it lands off by as much. From no row it goes straight to the row
// (the display set, when not absolute, from the first row); a row past the
// list's count leaves the display set where it stood and sends the
// selection set straight there.
TEST_F(ListRecordSetsTest, EachSetMovesByTheDifferenceFromTheRowItStandsOn)
{
    auto* display = new CCollectionItemsSet(theSession().Context(), Db());
    auto* selection = new CCollectionItemsSet(theSession().Context(), Db());
    const QString sql = display->GetSelectSQL() + QStringLiteral(" WHERE [My Collection].[CollectionId] = 1 "
                                                                 "ORDER BY [My Collection].[ID]");
    display->Open(dbOpenDynaset, sql);
    selection->Open(dbOpenDynaset, sql);
    CListRecordSets rows({});
    rows.Take(display, selection);
    ASSERT_EQ(rows.DisplayRow(), -1);
    ASSERT_EQ(rows.SelectionRow(), -1);

    struct Step
    {
        const char* what;
        bool onSelection;
        bool forgetFirst;
        int movedFirst;
        int row;
        bool absolute;
        int count;
        qint32 id;
        qint32 standsOn;
    } steps[] = {
        {"display: from none, from the first row", false, false, 0, 2, false, 4, 5, 2},
        {"display: back by the difference", false, false, 0, 0, false, 4, 1, 0},
        {"display: past the count", false, false, 0, 3, true, 3, 1, 0},
        {"display: moved behind its back", false, false, 1, 2, true, 4, 6, 2},
        {"display: from none, straight", false, true, 0, 1, true, 4, 2, 1},
        {"selection: from none, straight", true, false, 0, 3, false, 4, 6, 3},
        {"selection: back by the difference", true, false, 0, 1, false, 4, 2, 1},
        {"selection: moved behind its back", true, false, -1, 2, false, 4, 2, 2},
        {"selection: past the count, straight", true, false, -1, 3, false, 3, 6, 3},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        CDisplayRecord* set = s.onSelection ? selection : display;
        if (s.forgetFirst)
            rows.ForgetRows();
        if (s.movedFirst != 0)
            set->Move(s.movedFirst);
        if (s.onSelection)
            rows.PutSelectionOn(s.row, s.count);
        else
            rows.PutDisplayOn(s.row, s.absolute, s.count);
        EXPECT_EQ(set->GetID(), s.id);
        EXPECT_EQ(s.onSelection ? rows.SelectionRow() : rows.DisplayRow(), s.standsOn);
    }
}

constexpr qint32 kBulk = 3;
constexpr int kBulkFirst = 100;
constexpr int kBulkCount = 300;

// A collection of 300 notes (ids 100-399), more than a set reads at once
// when its keys are read beside the window; each read beside it is held
// where it starts until let go. The opening thread reads the first keys
// itself however slow the run (under a memory checker, say).
class ListRecordSetsKeys : public nodetest::NodeDb
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(NodeDb::SetUp());
        ASSERT_NO_FATAL_FAILURE(
            Exec(QStringLiteral("INSERT INTO [Collections] ([CollectionID], [Name], [Type]) VALUES (%1, "
                                "'Bulk', 0)")
                     .arg(kBulk)));
        CDaoWorkspace* ws = Db()->m_pWorkspace ? Db()->m_pWorkspace : CDaoWorkspace::Default();
        ws->BeginTrans();
        for (int id = kBulkFirst; id < kBulkFirst + kBulkCount; ++id) {
            ASSERT_NO_FATAL_FAILURE(Exec(QStringLiteral("INSERT INTO [My Collection] ([ID], [TypeID], "
                                                        "[VarietyID], [CollectionId]) VALUES (%1, 1, 10, %2)")
                                             .arg(id)
                                             .arg(kBulk)));
        }
        ws->CommitTrans();
        m_limitBefore = CDaoRecordset::SetFirstKeysTimeLimit(3600 * 1000);
        dao::KeyReader::SetReadHook([held = m_held](const dao::KeyRead& read, dao::KeyReader::ReadPoint at) {
            QElapsedTimer waited;
            waited.start();
            while (at == dao::KeyReader::ReadPoint::Starting && held->load() && !read.cancelled.load() &&
                   waited.elapsed() < 10000)
                QThread::msleep(2);
        });
    }
    void TearDown() override
    {
        *m_held = false;
        dao::KeyReader::SetReadHook({});
        CDaoRecordset::SetFirstKeysTimeLimit(m_limitBefore);
        NodeDb::TearDown();
    }

    std::shared_ptr<std::atomic<bool>> m_held = std::make_shared<std::atomic<bool>>(true);
    int m_limitBefore = CDaoRecordset::kFirstKeysMillis;
};

// Both sets reopened on the bulk collection's notes: read at once they hold
// every row; read beside the window they hold the first 256 until the
// rest come, when the list is told and both sets take them (the selection
// set the display set's). Rows in use past the first ones are said to come
// with the rest rather than waited for.
TEST_F(ListRecordSetsKeys, ReopenedSetsHoldTheFirstKeysUntilTheRestAreTold)
{
    struct Case
    {
        const char* what;
        bool inBackground;
        int rowsInUse;
        int count;
        bool rowsInUseToCome;
    } cases[] = {
        {"at once", false, 280, kBulkCount, false},
        {"beside, the rows in use among the first", true, 10, 256, false},
        {"beside, the rows in use past the first", true, 280, 256, true},
    };
    std::vector<qint64> allKeys(kBulkCount);
    std::iota(allKeys.begin(), allKeys.end(), kBulkFirst);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        *m_held = true;
        int told = 0;
        CListRecordSets rows({{}, {}, [&] { ++told; }});
        auto* display = new CCollectionItemsSet(theSession().Context(), Db());
        NotesQuery query(*display);
        query.AddCondition(QStringLiteral("[My Collection].[CollectionId] = %1").arg(kBulk))
            .SetOrderBy(QStringLiteral("[My Collection].[ID]"));
        rows.Take(display, new CCollectionItemsSet(theSession().Context(), Db()), query);

        const CListRecordSets::Reopened reopened =
            rows.Reopen(query.ToSql(), query.GetValues(), c.inBackground, c.rowsInUse);
        EXPECT_EQ(reopened.count, c.count);
        EXPECT_EQ(reopened.rowsInUseToCome, c.rowsInUseToCome);
        EXPECT_EQ(rows.Selection()->GetRecordCount(), c.count);
        EXPECT_EQ(rows.HasAllKeys(), !c.inBackground);

        *m_held = false;
        if (c.inBackground) {
            QElapsedTimer waited;
            waited.start();
            while (told == 0 && waited.elapsed() < 20000)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            EXPECT_EQ(told, 1);
            EXPECT_TRUE(rows.CompleteKeysets());
        }
        EXPECT_TRUE(rows.HasAllKeys());
        EXPECT_EQ(rows.Display()->GetRecordCount(), kBulkCount);
        EXPECT_EQ(rows.Selection()->GetRecordCount(), kBulkCount);
        EXPECT_EQ(rows.LeadKeysOfAllRows(kBulkCount), allKeys);
        EXPECT_EQ(told, c.inBackground ? 1 : 0);
    }
}

} // namespace
