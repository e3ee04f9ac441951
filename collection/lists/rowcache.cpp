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

std::optional<QImage> CListPictureThumbnails::Find(const QString& path) const
{
    const auto it = m_thumbs.constFind(path);
    if (it == m_thumbs.constEnd())
        return std::nullopt;
    return *it;
}

void CListPictureThumbnails::Remember(const QString& path, const QImage& thumb)
{
    if (m_thumbs.size() >= kMaxPictures && !m_thumbs.contains(path))
        m_thumbs.clear();
    m_thumbs.insert(path, thumb);
    ++m_nMade;
}
