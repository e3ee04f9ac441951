// The catalogue lists' drawing of a cell while thumbnails are shown (the
// variety list and the value list): the lists' common look, with the
// catalogue number in blue in a row that is not selected.
#pragma once

#include "collection/lists/listpaint.h"

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QRect>
#include <QString>

class QPainter;

namespace catalogcellpaint {

// The column code of the catalogue (FR) number.
inline constexpr int kCatalogNumberCode = 23;
// The catalogue number's colour in a row that is not selected.
inline const QColor kCatalogNumberColor{0, 0, 255};

// The look of a cell with the column code: white on the highlight when
// selected, else black (the catalogue number blue) on the window colour.
CListCellLook LayoutCell(const QRect& cell, const QString& text, int code, bool selected,
                         const QColor& highlight, const QColor& window);

// Fills the cell with the look's background, draws the picture (if any) at
// its top left - after the background, so a selected row keeps it - and
// then the look's text.
void DrawCell(QPainter& painter, const QRect& cell, const CListCellLook& look, const QFont& font,
              const QPixmap& picture = QPixmap());

} // namespace catalogcellpaint
