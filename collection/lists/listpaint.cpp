/*
 * Draws list cells by hand: paint first lets the list draw a cell itself through PaintOwnCell,
 * otherwise LayoutCell chooses the text rectangle, alignment, wrapping and colours, the background
 * and any thumbnail are painted, and the text is drawn by DrawShown from the shown text m_texts
 * gives for the row and column. ShownText and DrawText lay out and draw a look's text for callers
 * that keep no such cache.
 */
#include "collection/lists/listpaint.h"

#include "collection/lists/listmodel.h"
#include "collection/lists/mdlistview.h"
#include "data/records/notecolumns.h"
#include "platform/ui/celltext.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPixmap>

CListPaintDelegate::CListPaintDelegate(CMDListView* pList) : QStyledItemDelegate(pList), m_pList(pList) {}

CListCellLook CListPaintDelegate::LayoutCell(const QRect& cell, const QString& text, bool money,
                                             bool selected, const QColor& highlight, const QColor& window)
{
    CListCellLook look;
    look.textRect = cell.adjusted(1, 1, -1, -1);
    look.text = text;
    // Money replaces the flags, so word wrap goes and the amount stays on one line.
    if (money) {
        look.align = Qt::AlignRight | Qt::AlignTop;
        look.flags = Qt::TextSingleLine;
    }
    // Fixed black and white, not the palette's text colours.
    look.textColor = selected ? QColor(Qt::white) : QColor(Qt::black);
    look.background = selected ? highlight : window;
    return look;
}

void CListPaintDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const
{
    // The caption colours follow the list's focus, not the window's.
    QStyleOptionViewItem cell(option);
    const bool focused = m_pList && m_pList->hasFocus();
    // A selected row takes the inactive highlight once the list loses focus, even while its window
    // is active.
    cell.state.setFlag(QStyle::State_Active, focused);
    if (m_pList && m_pList->PaintOwnCell(*painter, cell, index))
        return;

    const bool selected = cell.state.testFlag(QStyle::State_Selected);
    const QPalette::ColorGroup group = SelectionGroup(focused);
    const int code = index.data(CMDListModel::kCodeRole).toInt();
    const CListCellLook look =
        LayoutCell(cell.rect, index.data(Qt::DisplayRole).toString(), IsMoneyColumnCode(code), selected,
                   cell.palette.color(group, QPalette::Highlight), cell.palette.color(group, QPalette::Base));
    painter->save();
    painter->fillRect(cell.rect, look.background);
    // The picture after the background, so a selected row shows it too.
    const QVariant decoration = index.data(Qt::DecorationRole);
    if (decoration.canConvert<QPixmap>()) {
        const QPixmap pixmap = decoration.value<QPixmap>();
        if (!pixmap.isNull()) {
            // Clipped so a thumbnail larger than the cell does not spill into its neighbours.
            painter->setClipRect(cell.rect);
            painter->drawPixmap(cell.rect.topLeft(), pixmap);
            painter->setClipping(false);
        }
    }
    // An empty cell asks the text cache nothing.
    if (!look.text.isEmpty())
        DrawShown(*painter, look, cell.font, m_texts.Shown(index.row(), index.column(), look, cell.font));
    painter->restore();
}

QString CListPaintDelegate::ShownText(const CListCellLook& look, const QFont& font)
{
    // The wrap flag alone picks multi-line layout; money looks never have it.
    if (look.flags & Qt::TextWordWrap)
        return celltext::Wrapped(font, look.text, look.textRect.size());
    return celltext::OneLine(QFontMetrics(font), look.text, look.textRect.width());
}

void CListPaintDelegate::DrawText(QPainter& painter, const CListCellLook& look, const QFont& font)
{
    if (look.text.isEmpty())
        return;
    DrawShown(painter, look, font, ShownText(look, font));
}

void CListPaintDelegate::DrawShown(QPainter& painter, const CListCellLook& look, const QFont& font,
                                   const QString& shown)
{
    // The lines are laid out already: each fits, none is wrapped again.
    painter.save();
    painter.setFont(font);
    painter.setPen(look.textColor);
    painter.setClipRect(look.textRect);
    // Word wrap is masked off: Qt would otherwise break the already broken lines again.
    painter.drawText(look.textRect, int(look.align) | (look.flags & ~int(Qt::TextWordWrap)), shown);
    painter.restore();
}
