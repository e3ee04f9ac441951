/*
 * Draws the value list's catalogue-number cell while the active callback answers true. CellLayout
 * checks the column code, reads the cell text and then the row's marks, and LayoutCell adds a mark
 * in the cell's lower half to the common catalogue look. PaintCell draws that look, then the mark.
 * CValueRowMarksCache holds marks by row and empties itself whole at kMaxRows instead of dropping
 * single rows.
 */
#include "catalog/valuelistpaint.h"

#include "collection/lists/listmodel.h"

#include <QPainter>

const QColor CValueListDelegate::kOwnedFill(255, 255, 215);
const QColor CValueListDelegate::kUnselectedText = catalogcellpaint::kCatalogNumberColor;

void CValueRowMarksCache::Remember(int row, const CValueRowMarks& marks)
{
    // The check comes before the insert, so the 4097th row still clears the cache even when it
    // only replaces a row already held.
    if (m_marks.size() >= kMaxRows)
        m_marks.clear();
    m_marks.insert(row, marks);
}

std::optional<CValueRowMarks> CValueRowMarksCache::Find(int row) const
{
    const auto it = m_marks.constFind(row);
    if (it == m_marks.constEnd())
        return std::nullopt;
    return *it;
}

CValueListDelegate::CValueListDelegate(std::function<std::optional<CValueRowMarks>(int row)> marks,
                                       std::function<bool()> active, QObject* parent)
    : QObject(parent), m_marks(std::move(marks)), m_active(std::move(active))
{
}

CValueCellLayout CValueListDelegate::LayoutCell(const QRect& cell, const QString& text,
                                                const CValueRowMarks& marks, bool selected,
                                                const QColor& selectedBackground, const QColor& base)
{
    CValueCellLayout layout;
    static_cast<CListCellLook&>(layout) =
        catalogcellpaint::LayoutCell(cell, text, kMarkedColumnCode, selected, selectedBackground, base);
    // The upper half rounds down, so an odd height gives the mark the extra pixel: a height of 21
    // puts markRect 10 below the top, 11 high.
    const int upper = cell.height() / 2;
    layout.markRect = QRect(cell.left(), cell.top() + upper, cell.width(), cell.height() - upper);
    // Owned wins over wanted: a row with both shows only "Own: n", and its yellow fill is dropped
    // while the row is selected.
    if (marks.owned > 0) {
        layout.mark = QStringLiteral("Own: ") + QString::number(marks.owned);
        layout.fillMark = !selected;
    } else if (marks.wanted) {
        layout.mark = QStringLiteral("Want");
    }
    return layout;
}

std::optional<CValueCellLayout> CValueListDelegate::CellLayout(const QStyleOptionViewItem& option,
                                                               const QModelIndex& index) const
{
    // An empty or false active callback, or any other column, answers none so the caller draws the
    // cell.
    if (!m_active || !m_active() || index.data(CMDListModel::kCodeRole).toInt() != kMarkedColumnCode)
        return std::nullopt;
    // The text first: reading it reads the row, and the marks with it.
    const QString text = index.data(Qt::DisplayRole).toString();
    // A row whose marks are not read yet draws no mark.
    const CValueRowMarks marks = m_marks ? m_marks(index.row()).value_or(CValueRowMarks{}) : CValueRowMarks{};
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    const QPalette::ColorGroup group =
        option.state.testFlag(QStyle::State_Active) ? QPalette::Active : QPalette::Inactive;
    return LayoutCell(option.rect, text, marks, selected, option.palette.color(group, QPalette::Highlight),
                      option.palette.color(group, QPalette::Base));
}

bool CValueListDelegate::PaintCell(QPainter& painter, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const
{
    const std::optional<CValueCellLayout> layout = CellLayout(option, index);
    if (!layout)
        return false;
    catalogcellpaint::DrawCell(painter, option.rect, *layout, option.font);
    // The pen is set only between save and restore, so the black mark text leaves the painter as
    // it was for the cells drawn after it.
    painter.save();
    if (!layout->mark.isEmpty()) {
        if (layout->fillMark)
            painter.fillRect(layout->markRect, kOwnedFill);
        painter.setPen(QColor(Qt::black));
        painter.drawText(layout->markRect, Qt::AlignCenter, layout->mark);
    }
    painter.restore();
    return true;
}
