/*
 * A cell's shown text is reused only while its text, box size, flags and font all match the kept
 * entry; otherwise it is made again and counted in m_made.
 */
#include "collection/lists/celltextcache.h"

#include "collection/lists/listpaint.h"

#include <utility>

QString CCellTextCache::Shown(int row, int column, const CListCellLook& look, const QFont& font)
{
    // Row goes in the high 32 bits and column in the low: row 2, column 5 gives key
    // 0x0000000200000005.
    const quint64 key = (quint64(quint32(row)) << 32) | quint32(column);
    const QSize size = look.textRect.size();
    const auto found = m_cells.constFind(key);
    if (found != m_cells.cend() && found->size == size && found->flags == look.flags &&
        found->text == look.text && found->font == font)
        return found->shown;
    if (m_cells.size() >= kMostCells)
        m_cells.clear();
    ++m_made;
    Kept kept{look.text, size, look.flags, font, CListPaintDelegate::ShownText(look, font)};
    return m_cells.insert(key, std::move(kept))->shown;
}
