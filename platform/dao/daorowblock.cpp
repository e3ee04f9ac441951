/*
 * Caches the rows of one block of slots, so a list that paints rows one after the other can fetch
 * a block of them with one statement. Begin opens a block at a slot and records the connection's
 * change count; Keep stores each row read for it; Find returns a row only while that count is
 * unchanged and the wanted columns are among those held. SetSize and SetColumns drop the prepared
 * block statements, because the number of bound keys or the chosen columns change the statement
 * text that Sql builds.
 */
#include "platform/dao/daorowblock.h"

#include <algorithm>

namespace dao {

void RowBlock::SetSize(int rows)
{
    // Negative sizes become 0 (each row read alone) and sizes above kMaxRows are cut to 256.
    const int size = std::clamp(rows, 0, kMaxRows);
    if (size == m_size)
        return;
    m_size = size;
    // The statements bind one value per row of a block.
    m_st = Statement();
    m_partSt = Statement();
    // Rows held under the old size no longer line up with blocks of the new size.
    Clear();
}

void RowBlock::SetColumns(std::vector<int> columns)
{
    m_columns = std::move(columns);
    // Choosing every column leaves m_partColumns and m_partSt as they are, so returning to the
    // same choice reuses its statement.
    if (!m_columns.empty() && m_columns != m_partColumns) {
        m_partColumns = m_columns;
        m_partSt = Statement();
    }
}

void RowBlock::Clear()
{
    m_held.clear();
    m_first = -1;
    m_changes = -1;
    m_rows.clear();
}

QString RowBlock::Sql(const QStringList& keyExprs, int lead, const QString& columnsSql, const QString& from,
                      int columnCount) const
{
    QStringList marks;
    marks.reserve(m_size);
    for (int i = 0; i < m_size; ++i)
        marks << QStringLiteral("?%1").arg(i + 1);
    const QString rows = QStringLiteral("SELECT ") + keyExprs.join(QLatin1String(", ")) +
                         QLatin1String(", ") + columnsSql + QLatin1String(" FROM ") + from +
                         QLatin1String(" WHERE ") + keyExprs.at(lead) + QLatin1String(" IN (") +
                         marks.join(QLatin1String(", ")) + u')';
    if (m_columns.empty())
        return rows;
    // The rows' columns named by position (a "*" gives no names of its
    // own); SQLite flattens the one use, so the others are never worked out.
    QStringList names;
    QStringList picked;
    for (int k = 0; k < keyExprs.size(); ++k) {
        names << QStringLiteral("k%1").arg(k);
        picked << names.last();
    }
    for (int i = 0; i < columnCount; ++i)
        names << QStringLiteral("c%1").arg(i);
    for (const int i : m_columns)
        picked << QStringLiteral("c%1").arg(i);
    // Example: two key expressions, columnCount 3 and columns {2} name the block's columns k0, k1,
    // c0, c1, c2 and select k0, k1, c2.
    return QStringLiteral("WITH b(") + names.join(QLatin1String(", ")) + QLatin1String(") AS (") + rows +
           QLatin1String(") SELECT ") + picked.join(QLatin1String(", ")) + QLatin1String(" FROM b");
}

RowBlock::Range RowBlock::RangeOf(qsizetype slot, qsizetype count) const
{
    if (m_size <= 0)
        return {slot, std::min(slot + 1, count)};
    // Example: size 32, slot 70, count 80 gives first 64 and end min(96, 80) = 80.
    const qsizetype first = slot - slot % m_size;
    return {first, std::min(first + m_size, count)};
}

const QList<COleVariant>* RowBlock::Find(qsizetype slot, qint64 changes) const
{
    // A block that was never begun, was read before a later change, or lies elsewhere holds
    // nothing for this slot.
    if (m_first < 0 || changes != m_changes || slot < m_first || slot >= m_first + qsizetype(m_rows.size()))
        return nullptr;
    // Every wanted column among those held.
    if (!m_held.empty() && (m_columns.empty() ||
                            !std::includes(m_held.begin(), m_held.end(), m_columns.begin(), m_columns.end())))
        return nullptr;
    // A slot whose key brought no row stays empty and gives null.
    const std::optional<QList<COleVariant>>& row = m_rows[size_t(slot - m_first)];
    return row ? &*row : nullptr;
}

void RowBlock::Begin(qsizetype first, qint64 changes)
{
    m_first = first;
    m_changes = changes;
    // The block remembers the columns its statement was read with, so a later SetColumns cannot
    // make Find hand out rows missing a wanted column.
    m_held = m_columns;
    // With size 0 the block has no slots, so Find and Keep never match.
    m_rows.assign(size_t(m_size), std::nullopt);
}

void RowBlock::Keep(qsizetype slot, QList<COleVariant> row)
{
    if (m_first < 0 || slot < m_first || slot >= m_first + qsizetype(m_rows.size()))
        return;
    m_rows[size_t(slot - m_first)] = std::move(row);
}

} // namespace dao
