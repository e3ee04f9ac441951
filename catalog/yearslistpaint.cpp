/*
 * Draws the variety list's cells itself while the list shows thumbnails. Each cell is laid out by
 * the catalogue cell painter from the model's text, its column code and the selection colours,
 * then drawn with any pixmap the model gives as decoration.
 */
#include "catalog/yearslistpaint.h"

#include "catalog/catalogcellpaint.h"
#include "catalog/yearslistctrl.h"
#include "collection/lists/listmodel.h"

#include <QPixmap>

CYearsListDelegate::CYearsListDelegate(CYearsListCtrl* pList) : QStyledItemDelegate(pList), m_pList(pList) {}

void CYearsListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const
{
    // With no list, or with thumbnails off, the cell is drawn by the standard styled delegate.
    if (!m_pList || !m_pList->ShowsThumbnails()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    // The caption colours follow the list's focus, not the window's.
    const QPalette::ColorGroup group = CListPaintDelegate::SelectionGroup(m_pList->hasFocus());
    // The layout gets the display text, the column code from the model's code role, the selection
    // state, and the highlight and base colours of the group picked by focus.
    const CListCellLook look = catalogcellpaint::LayoutCell(
        option.rect, index.data(Qt::DisplayRole).toString(), index.data(CMDListModel::kCodeRole).toInt(),
        selected, option.palette.color(group, QPalette::Highlight),
        option.palette.color(group, QPalette::Base));
    const QVariant decoration = index.data(Qt::DecorationRole);
    // A decoration that is absent or not a pixmap becomes a null pixmap passed to DrawCell.
    const QPixmap picture = decoration.canConvert<QPixmap>() ? decoration.value<QPixmap>() : QPixmap();
    catalogcellpaint::DrawCell(*painter, option.rect, look, option.font, picture);
}
