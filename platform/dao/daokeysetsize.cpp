#include "platform/dao/daokeysetsize.h"

#include <QHash>
#include <mutex>

namespace dao {

namespace {

// Statements remembered; past this the memory starts empty again.
constexpr qsizetype kStatementsRemembered = 64;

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
    if (g_rows.size() >= kStatementsRemembered && !g_rows.contains(key))
        g_rows.clear();
    g_rows.insert(key, rows);
}

void ReserveForKeyset(std::vector<qint64>& keys, const QString& keySql, int nKeys)
{
    const qsizetype rows = KeysetRowsLastRead(keySql);
    if (rows > 0 && nKeys > 0)
        keys.reserve(size_t(rows + rows / 64 + 16) * size_t(nKeys));
}

void FitKeyset(std::vector<qint64>& keys)
{
    if (keys.size() < keys.capacity() / 2)
        keys.shrink_to_fit();
}

} // namespace dao
