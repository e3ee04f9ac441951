// The room a keyset is read into: the rows the last whole read of the same
// rows gave (another order of them included), and the room given back only
// by a keyset far smaller than it.
#include "platform/dao/daokeysetsize.h"

#include <gtest/gtest.h>

namespace {

const QString kRows = QStringLiteral(R"(SELECT "Notes".rowid FROM "Notes" WHERE ("Folder" = 7))");

TEST(DaoKeysetSize, TheRowsOfTheLastReadOfTheSameRows)
{
    dao::RememberKeysetRows(kRows + QStringLiteral(R"( ORDER BY "ID", "Notes".rowid)"), 1500);
    struct Case
    {
        const char* what;
        QString sql;
        qsizetype rows;
    };
    const Case cases[] = {
        {"the same statement", kRows + QStringLiteral(R"( ORDER BY "ID", "Notes".rowid)"), 1500},
        {"the same rows in another order", kRows + QStringLiteral(R"( ORDER BY "Grade", "Notes".rowid)"),
         1500},
        {"the same rows in no order", kRows, 1500},
        {"other rows", QStringLiteral(R"(SELECT "Notes".rowid FROM "Notes" WHERE ("Folder" = 8))"), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(dao::KeysetRowsLastRead(c.sql), c.rows);
    }
    // A later read of them tells how many they are now.
    dao::RememberKeysetRows(kRows, 20);
    EXPECT_EQ(dao::KeysetRowsLastRead(kRows + QStringLiteral(R"( ORDER BY "ID")")), 20);
}

TEST(DaoKeysetSize, RoomForTheRowsAndBackWhenFarFewerCame)
{
    const QString sql = QStringLiteral(R"(SELECT "Types".rowid, "Notes".rowid FROM "Types", "Notes")");
    dao::RememberKeysetRows(sql, 6400);
    std::vector<qint64> keys;
    dao::ReserveForKeyset(keys, sql, 2);
    // 6400 rows of two keys, and a sixty-fourth more (and 16) for rows added since.
    EXPECT_EQ(keys.capacity(), size_t((6400 + 100 + 16) * 2));

    std::vector<qint64> none;
    dao::ReserveForKeyset(none, QStringLiteral("SELECT 1"), 2);
    EXPECT_EQ(none.capacity(), 0u);

    struct Case
    {
        const char* what;
        size_t filled;
        size_t capacityAfter;
    };
    const Case cases[] = {
        {"half of it: left as it is", 6516, 13032},
        {"all of it", 13032, 13032},
        {"under half: fitted", 6515, 6515},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<qint64> read;
        read.reserve(13032);
        read.assign(c.filled, 5);
        dao::FitKeyset(read);
        EXPECT_EQ(read.size(), c.filled);
        EXPECT_EQ(read.capacity(), c.capacityAfter);
    }
}

TEST(DaoKeysetSize, RoomForAGivenNumberOfKeys)
{
    struct Case
    {
        const char* what;
        size_t before;
        size_t asked;
        size_t capacityAfter;
    };
    const Case cases[] = {
        {"none yet, a few asked", 0, 10, 10},
        {"none yet, large pages' worth asked", 0, size_t(1) << 20, size_t(1) << 20},
        {"more than asked already: left", 50, 20, 50},
        {"nothing asked: the three keys' own room", 0, 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<qint64> keys;
        keys.reserve(c.before);
        keys.assign({1, 2, 3});
        dao::ReserveKeys(keys, c.asked);
        EXPECT_EQ(keys.capacity(), c.capacityAfter);
        EXPECT_EQ(keys, (std::vector<qint64>{1, 2, 3}));
        // The room is written to its end.
        keys.resize(keys.capacity(), 7);
        EXPECT_EQ(keys.size(), c.capacityAfter);
    }
}

} // namespace
