#include "collection/lists/rowcache.h"

void CListRowIds::Remember(int row, qint32 id)
{
    // Scrolling through a long list would otherwise keep every row.
    if (m_ids.size() >= kMaxRows && !m_ids.contains(row))
        m_ids.clear();
    m_ids.insert(row, id);
}

std::optional<qint32> CListRowIds::Find(int row) const
{
    const auto it = m_ids.constFind(row);
    if (it == m_ids.constEnd())
        return std::nullopt;
    return *it;
}
