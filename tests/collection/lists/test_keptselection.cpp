// The selection a list keeps across a reload, driven without a list: the
// records kept merged and toggled, their rows found in a set's keys or by
// id, and the rows a worker found taken with the records still pending.
#include "collection/lists/keptselection.h"
#include "data/records/collectionitemsset.h"
#include "tests/collection/model/test_nodes_fixture.h"

#include <gtest/gtest.h>

namespace {

using Ranges = std::vector<RowRanges::Range>;

KeptSelection Keys(std::vector<qint64> keys, std::optional<qint64> current = {})
{
    KeptSelection kept;
    kept.keys = std::move(keys);
    kept.currentKey = current;
    return kept;
}

// The records of an earlier reload join those selected now, in key order and
// once each; their current record wins when they have one.
TEST(KeptSelectionTest, MoreRecordsJoinInKeyOrderAndTheirCurrentWins)
{
    struct Case
    {
        const char* what;
        KeptSelection own;
        KeptSelection more;
        std::vector<qint64> keys;
        std::optional<qint64> current;
    } cases[] = {
        {"both", Keys({2, 5, 9}, 9), Keys({1, 5, 7}, 7), {1, 2, 5, 7, 9}, 7},
        {"nothing more", Keys({2, 5}, 5), Keys({}), {2, 5}, 5},
        {"more without a current", Keys({3}, 3), Keys({1, 4}), {1, 3, 4}, 3},
        {"nothing own", Keys({}), Keys({6, 8}, 8), {6, 8}, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KeptSelection kept = c.own;
        kept.Add(c.more);
        EXPECT_EQ(kept.keys, c.keys);
        EXPECT_EQ(kept.currentKey, c.current);
    }
    // Records known by id: added after, the other's current id winning.
    KeptSelection byId;
    byId.ids = {3};
    byId.currentId = 3;
    KeptSelection more;
    more.ids = {4, 1};
    byId.Add(more);
    EXPECT_EQ(byId.ids, (QList<qint32>{3, 4, 1}));
    EXPECT_EQ(byId.currentId, 3);
    more.currentId = 4;
    byId.Add(more);
    EXPECT_EQ(byId.currentId, 4);
}

// A click's row joins the kept records (and is current) when it is selected,
// and leaves them when not; the keys stay in order.
TEST(KeptSelectionTest, AClickedRowsNoteJoinsOrLeavesAsItsRowIsSelected)
{
    struct Case
    {
        qint64 key;
        bool selected;
        std::vector<qint64> keys;
        std::optional<qint64> current;
    } cases[] = {
        {7, true, {2, 5, 7, 9}, 7}, {1, true, {1, 2, 5, 9}, 1}, {9, true, {2, 5, 9}, 9},
        {5, false, {2, 9}, 2},      {4, false, {2, 5, 9}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.key << (c.selected ? " selected" : " not selected"));
        KeptSelection kept = Keys({2, 5, 9}, 2);
        kept.Toggle(c.key, c.selected);
        EXPECT_EQ(kept.keys, c.keys);
        EXPECT_EQ(kept.currentKey, c.current);
    }
}

using KeptRowsOfSets = nodetest::NodeDb;

// Collection 1's notes in id order (1, 2, 5, 6 on rows 0-3): the kept
// records' rows below the count the list shows, by lead keys in a dynaset
// and by id in a snapshot, which holds no keys.
TEST_F(KeptRowsOfSets, TheKeptRecordsRowsAreFoundBelowTheListsCount)
{
    struct Case
    {
        const char* what;
        int openType;
        KeptSelection kept;
        int count;
        Ranges rows;
        int current;
    };
    KeptSelection ids;
    ids.ids = {6, 1, 3};
    ids.currentId = 1;
    KeptSelection idsCurrentLast = ids;
    idsCurrentLast.currentId = 6;
    const Case cases[] = {
        {"keys", dbOpenDynaset, Keys({2, 6, 9}, 6), 4, {{1, 1}, {3, 3}}, 3},
        {"keys, the current past the count", dbOpenDynaset, Keys({2, 6, 9}, 6), 3, {{1, 1}}, -1},
        {"keys, side by side", dbOpenDynaset, Keys({1, 2, 5}, 1), 4, {{0, 2}}, 0},
        {"ids", dbOpenSnapshot, ids, 4, {{0, 0}, {3, 3}}, 0},
        {"ids, one past the count", dbOpenSnapshot, idsCurrentLast, 2, {{0, 0}}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CCollectionItemsSet rows(theSession().Context(), Db());
        CCollectionItemsSet finder(theSession().Context(), Db());
        const QString sql = rows.GetSelectSQL() + QStringLiteral(" WHERE [My Collection].[CollectionId] = 1 "
                                                                 "ORDER BY [My Collection].[ID]");
        rows.Open(c.openType, sql);
        finder.Open(c.openType, sql);
        ASSERT_EQ(rows.HasLeadKeys(), c.openType == dbOpenDynaset);
        const KeptRows found = keptselection::RowsOf(rows, &finder, c.kept, c.count);
        EXPECT_EQ(found.rows.Ranges(), c.rows);
        EXPECT_EQ(found.current, c.current);
    }
}

// The rows a worker found are taken with the records that were pending and
// the scroll to go back to; rows at or past the list's count (come since)
// are left out. A stopped search finds nothing and drops the scroll, the
// records staying pending.
TEST(KeptSelectionTest, TheFoundRowsComeWithTheRecordsPendingAndStopBelowTheCount)
{
    struct Case
    {
        int count;
        Ranges rows;
        int current;
    } cases[] = {{4, {{1, 1}, {3, 3}}, 3}, {3, {{1, 1}}, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        CKeptSelection selection;
        selection.SetPending(Keys({20, 40}, 40));
        selection.StartFinding({10, 20, 30, 40}, 7, nullptr, [] {});
        KeptSelection kept;
        int scrolled = -1;
        const KeptRows found = selection.TakeFound(c.count, kept, scrolled);
        EXPECT_EQ(found.rows.Ranges(), c.rows);
        EXPECT_EQ(found.current, c.current);
        EXPECT_EQ(kept.keys, (std::vector<qint64>{20, 40}));
        EXPECT_EQ(scrolled, 7);
        EXPECT_TRUE(selection.Pending().IsEmpty());
        EXPECT_FALSE(selection.IsFinding());
    }
    CKeptSelection stopped;
    stopped.SetPending(Keys({20}, 20));
    stopped.StartFinding({10, 20}, 5, nullptr, [] {});
    stopped.StopFinding();
    EXPECT_FALSE(stopped.IsFinding());
    EXPECT_EQ(stopped.Pending().keys, (std::vector<qint64>{20}));
    KeptSelection kept;
    int scrolled = 0;
    EXPECT_TRUE(stopped.TakeFound(2, kept, scrolled).rows.IsEmpty());
    EXPECT_EQ(scrolled, -1);
    EXPECT_EQ(kept.keys, (std::vector<qint64>{20}));
}

} // namespace
