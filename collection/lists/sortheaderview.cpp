/*
 * Paints the header of the owner-data lists. The sort section takes a custom path when three
 * things hold: the kind source gives a kind other than -1, a model is set, and the sort indicator
 * is shown. On that path the style draws only the section's frame and background, and
 * DrawSortHeaderItem draws the direction's icon and the title. Every other section is left to
 * QHeaderView. A header whose kind source was never set with SetKindSource always takes the
 * style's path.
 */
#include "collection/lists/sortheaderview.h"

#include "data/values/formatting.h"
#include "platform/ui/icons.h"

#include <QPainter>
#include <QStyleOptionHeader>

CSortHeaderView::CSortHeaderView(QWidget* parent)
    : QHeaderView(Qt::Horizontal, parent), m_ascending(ThemeIcon("view-sort-ascending")),
      m_descending(ThemeIcon("view-sort-descending"))
{
}

// With highlighting off, the base handler is skipped, so a selection change never repaints any
// part of the header.
void CSortHeaderView::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    if (highlightSections())
        QHeaderView::selectionChanged(selected, deselected);
}

void CSortHeaderView::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    // An unset source counts as -1, which hands every section to the style.
    const qint32 kind = m_kind ? m_kind() : -1;
    if (!isSortIndicatorShown() || logicalIndex != sortIndicatorSection() || kind == -1 || !model()) {
        QHeaderView::paintSection(painter, rect, logicalIndex);
        return;
    }
    // The section's frame and background without the style's own arrow.
    QStyleOptionHeader option;
    initStyleOption(&option);
    option.rect = rect;
    option.section = logicalIndex;
    // Text and arrow are cleared so the style draws only the frame; otherwise the title and arrow
    // drawn below would appear twice.
    option.text.clear();
    option.sortIndicator = QStyleOptionHeader::None;
    painter->save();
    style()->drawControl(QStyle::CE_Header, &option, painter, this);
    painter->restore();

    const QString title = model()->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString();
    // The icon's line, centred in the section.
    constexpr int kIconSize = 16;
    const int margin = style()->pixelMetric(QStyle::PM_HeaderMargin, &option, this);
    // A strip 16 pixels high, inset by the header margin on both sides. For example, a section 24
    // pixels high at top 0 gives a strip at top 4.
    const QRect item(rect.left() + margin, rect.top() + (rect.height() - kIconSize) / 2,
                     rect.width() - 2 * margin, kIconSize);
    painter->save();
    painter->setPen(palette().color(QPalette::ButtonText));
    DrawSortHeaderItem(kind, sortIndicatorOrder() == Qt::AscendingOrder ? m_ascending : m_descending,
                       *painter, item, title);
    painter->restore();
}
