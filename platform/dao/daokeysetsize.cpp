/*
 * Keeps, in one mutex-guarded hash shared by all threads, the row count each keyset statement
 * (less its ORDER BY) gave when last read whole, and reserves key vectors from it; ReserveKeys
 * asks Linux for large pages from 4 MiB of room, and FitKeyset trims a vector left mostly unused.
 */
#include "platform/dao/daokeysetsize.h"

#include <QHash>
#include <cstdint>
#include <mutex>
#ifdef __linux__
#include <sys/mman.h>
#endif

namespace dao {

namespace {

// Statements remembered; past this the memory starts empty again.
constexpr qsizetype kStatementsRemembered = 64;
// Room from which on the system is asked for large pages.
constexpr size_t kLargePagesFrom = size_t(4) << 20;

void AskForLargePages(const std::vector<qint64>& keys)
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    const size_t bytes = keys.capacity() * sizeof(qint64);
    if (bytes < kLargePagesFrom)
        return;
    constexpr uintptr_t page = 4096;
    // madvise needs a page-aligned start, so begin rounds the buffer's start up to a 4096 boundary
    // and end rounds its end down: data at 0x1010 with 8 MiB gives 0x2000 to 0x801000.
    const auto begin = (reinterpret_cast<uintptr_t>(keys.data()) + page - 1) & ~(page - 1);
    const auto end = (reinterpret_cast<uintptr_t>(keys.data()) + bytes) & ~(page - 1);
    if (end > begin)
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
    (void)keys;
#endif
}

std::mutex g_mutex;
QHash<QString, qsizetype> g_rows;

QString RowsOf(const QString& keySql)
{
    const qsizetype order = keySql.lastIndexOf(QLatin1String(" ORDER BY "));
    return order < 0 ? keySql : keySql.left(order);
}

} // namespace

qsizetype KeysetRowsLastRead(const QString& keySql)
{
    const std::lock_guard<std::mutex> lock(g_mutex);
    return g_rows.value(RowsOf(keySql), 0);
}

void RememberKeysetRows(const QString& keySql, qsizetype rows)
{
    const QString key = RowsOf(keySql);
    const std::lock_guard<std::mutex> lock(g_mutex);
    // Only a new statement arriving when 64 are held empties the memory; a statement already held
    // is updated in place.
    if (g_rows.size() >= kStatementsRemembered && !g_rows.contains(key))
        g_rows.clear();
    g_rows.insert(key, rows);
}

void ReserveForKeyset(std::vector<qint64>& keys, const QString& keySql, int nKeys)
{
    const qsizetype rows = KeysetRowsLastRead(keySql);
    if (rows <= 0 || nKeys <= 0)
        return;
    // Room for 1/64 more rows plus 16: 6400 rows of 2 keys reserve (6400 + 100 + 16) * 2 = 13032
    // keys.
    ReserveKeys(keys, size_t(rows + rows / 64 + 16) * size_t(nKeys));
}

void ReserveKeys(std::vector<qint64>& keys, size_t count)
{
    if (count <= keys.capacity())
        return;
    keys.reserve(count);
    AskForLargePages(keys);
}

void FitKeyset(std::vector<qint64>& keys)
{
    if (keys.size() < keys.capacity() / 2)
        keys.shrink_to_fit();
}

} // namespace dao
