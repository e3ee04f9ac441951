/*
 * Draws catalogue list cells using the shared list look, recolouring the catalogue number and
 * drawing a thumbnail under the text.
 */
#include "catalog/catalogcellpaint.h"

#include <QPainter>

namespace catalogcellpaint {

CListCellLook LayoutCell(const QRect& cell, const QString& text, int code, bool selected,
                         const QColor& highlight, const QColor& window)
{
    CListCellLook look = CListPaintDelegate::LayoutCell(cell, text, false, selected, highlight, window);
    // Blue only in unselected rows, so a selected row keeps the highlight's text colour.
    if (!selected && code == kCatalogNumberCode)
        look.textColor = kCatalogNumberColor;
    return look;
}

void DrawCell(QPainter& painter, const QRect& cell, const CListCellLook& look, const QFont& font,
              const QPixmap& picture)
{
    painter.save();
    painter.fillRect(cell, look.background);
    if (!picture.isNull()) {
        // Clipped to the cell so a larger thumbnail cannot paint over neighbouring cells; clipping
        // is dropped again before the text.
        painter.setClipRect(cell);
        painter.drawPixmap(cell.topLeft(), picture);
        painter.setClipping(false);
    }
    CListPaintDelegate::DrawText(painter, look, font);
    painter.restore();
}

} // namespace catalogcellpaint
