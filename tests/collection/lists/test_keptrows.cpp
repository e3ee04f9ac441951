// The rows of kept notes found among a list's row keys: rows in the keys'
// own order, in any order, a note on two rows, notes no row has; and a
// search stopped before it ends finds none.
#include "collection/lists/mdlistview_keptrows.h"

#include <atomic>
#include <gtest/gtest.h>

namespace {

using Ranges = std::vector<RowRanges::Range>;

TEST(KeptRows, FindsTheRowsOfTheKeptNotes)
{
    // Expected rows are inclusive [first, last] row-index ranges; currentRow is -1 when the
    // current note is on no row or there is none.
    struct Case
    {
        const char* what;
        std::vector<qint64> rowKeys;
        std::vector<qint64> kept; // ascending
        std::optional<qint64> current;
        Ranges rows;
        int currentRow;
    };
    // E.g. rows in no order: keys 3 and 40 sit on rows 1 and 2, merging into {1, 2}, and 60 on row
    // 5 gives {5, 5} and the current row 5.
    const Case cases[] = {
        {"rows in the keys' order, every other one kept",
         {10, 11, 12, 13, 14, 15},
         {10, 12, 14},
         12,
         {{0, 0}, {2, 2}, {4, 4}},
         2},
        {"rows in no order", {50, 3, 40, 8, 7, 60}, {3, 40, 60}, 60, {{1, 2}, {5, 5}}, 5},
        {"the keys turning back past the last found", {20, 30, 10, 40}, {10, 20, 30, 40}, 10, {{0, 3}}, 2},
        {"a note on two rows, one after the other", {5, 5, 6, 7, 7}, {5, 7}, {}, {{0, 1}, {3, 4}}, -1},
        {"kept notes no row has, and rows past every kept note",
         {1, 100, 2, 51},
         {0, 2, 50},
         50,
         {{2, 2}},
         -1},
        {"nothing kept", {1, 2, 3}, {}, 2, {}, -1},
        {"no rows", {}, {1, 2}, 1, {}, -1},
        {"far apart: the search gallops over many kept notes",
         {3, 1000, 1001, 5000},
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 999, 1001, 4999, 5000},
         5000,
         {{0, 0}, {2, 3}},
         3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const KeptRows found = CKeptRowsFinder::Find(c.rowKeys, c.kept, c.current);
        EXPECT_EQ(found.rows.Ranges(), c.rows);
        EXPECT_EQ(found.current, c.currentRow);
    }
}

TEST(KeptRows, AMillionRowsByIdWithEveryThirdKept)
{
    std::vector<qint64> rowKeys;
    std::vector<qint64> kept;
    // Ids with id % 3 == 1 are kept: 1, 4, ..., 1000000, which is 333334 notes; kept rows are
    // three apart, so no two ranges merge and the range count equals the row count.
    for (qint64 id = 1; id <= 1000000; ++id) {
        rowKeys.push_back(id);
        if (id % 3 == 1)
            kept.push_back(id);
    }
    const KeptRows found = CKeptRowsFinder::Find(rowKeys, kept, 500002);
    EXPECT_EQ(found.rows.Count(), 333334);
    ASSERT_EQ(found.rows.Ranges().size(), 333334u);
    EXPECT_EQ(found.rows.Ranges().front(), (RowRanges::Range{0, 0}));
    EXPECT_EQ(found.rows.Ranges()[1], (RowRanges::Range{3, 3}));
    EXPECT_EQ(found.rows.Ranges().back(), (RowRanges::Range{999999, 999999}));
    // Note 500002 is on row 500001.
    EXPECT_EQ(found.current, 500001);
}

TEST(KeptRows, AStoppedSearchFindsNone)
{
    // Already stopped before Find runs, so even fully matching keys give no rows and no current
    // row.
    const std::atomic<bool> stopped{true};
    const KeptRows found = CKeptRowsFinder::Find({1, 2, 3}, {1, 2, 3}, 2, &stopped);
    EXPECT_TRUE(found.rows.IsEmpty());
    EXPECT_EQ(found.current, -1);
}

} // namespace
