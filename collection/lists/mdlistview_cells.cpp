// The cells of a list as places: which cell lies under a point, the editor
// opened over one, and the tip shown for one.
#include "collection/lists/mdlistview.h"
#include "data/session/guarded.h"
#include "platform/ui/inplaceedit.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QStyle>
#include <QToolTip>
#include <algorithm>

bool CMDListView::CellAt(const QPoint& point, int& row, int& column) const
{
    row = rowAt(point.y());
    column = columnAt(point.x());
    if (row < 0 || row >= GetItemCount() || column < 0) {
        row = -1;
        column = -1;
        return false;
    }
    return true;
}

// ------------------------------------------------------------ in-place editing

void CMDListView::OnLButtonDown(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    // The focused row as it was before this click.
    const QModelIndex current = currentIndex();
    const int focused = current.isValid() && IsRowSelected(current.row()) ? current.row() : -1;
    QTableView::mousePressEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    int row = -1;
    int column = -1;
    if (!CellAt(point, row, column) || !IsCellEditable(row, column))
        return;
    // A click with Ctrl or Shift only changes the selection.
    const bool plain = (event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier)) == 0;
    if (row != focused || column == 0 || !plain) {
        if (plain && !IsRowSelected(row)) {
            SelectRow(row);
            SyncSelRecordSet();
        }
        return;
    }
    if (m_bLabelEditing)
        EditCell(row, column);
}

CInPlaceEdit* CMDListView::EditCell(int row, int column)
{
    if (row < 0 || row >= GetItemCount() || m_pModel->columnCount() == 0)
        return nullptr;
    // The row comes into view first, whatever the column; the columns
    // already in view stay.
    const int shownColumn = std::max(0, columnAt(0));
    scrollTo(m_pModel->index(row, shownColumn), QAbstractItemView::EnsureVisible);
    if (column < 0 || column >= m_pModel->columnCount() || columnWidth(column) <= 4)
        return nullptr;
    const QModelIndex index = m_pModel->index(row, column);
    scrollTo(index, QAbstractItemView::EnsureVisible);
    const QRect cell = visualRect(index);
    const int left = cell.left() + 4;
    const int width = std::min(columnWidth(column) - 3, viewport()->width() - left);
    if (width <= 0)
        return nullptr;

    auto* pEditor = new CInPlaceEdit(row, column, GetCellEditText(row, column), viewport(), this);
    pEditor->setObjectName(QStringLiteral("CellEditor"));
    const Qt::Alignment align = m_pModel->GetColumns().at(column).align & Qt::AlignHorizontal_Mask;
    pEditor->setAlignment((align ? align : Qt::AlignLeft) | Qt::AlignVCenter);
    pEditor->setGeometry(left, cell.top(), width, cell.height());
    connect(pEditor, &CInPlaceEdit::endEdit, this,
            [this, pEditor](int item, int subItem, const QString& text, bool cancelled) {
                if (!cancelled && pEditor->IsTextChanged())
                    OnEndLabelEdit(item, subItem, text);
            });
    m_nEditColumn = column;
    m_nEditRow = row;
    m_pEditor = pEditor;
    pEditor->show();
    pEditor->setFocus(Qt::OtherFocusReason);
    pEditor->selectAll();
    return pEditor;
}

void CMDListView::OnEndLabelEdit(int row, int column, const QString& text)
{
    // The edit ends in the event loop: a failed write is reported here.
    RunReported(DaoReport::Own, [&] { SetCellEditText(row, column, text); });
}

bool CMDListView::event(QEvent* event)
{
    if (event->type() == CCellEditEvent::EventType()) {
        const auto* pMove = static_cast<CCellEditEvent*>(event);
        OnCellEditMove(pMove->GetMessage(), pMove->GetWParam());
        return true;
    }
    return QTableView::event(event);
}

// ------------------------------------------------------------------ tool tips

int CMDListView::OnToolHitTest(const QPoint& point, ToolInfo* pInfo) const
{
    int row = -1;
    int column = -1;
    if (!CellAt(point, row, column))
        return -1;
    QRect rect = visualRect(m_pModel->index(row, column));
    rect.setRight(std::min(rect.right(), viewport()->rect().right()));
    const int id = CellToolId(row, column);
    if (pInfo) {
        pInfo->id = id;
        pInfo->rect = rect;
        pInfo->row = row;
        pInfo->column = column;
    }
    return id;
}

QString CMDListView::GetToolTipText(int row, int column)
{
    const QString text = m_pModel->data(m_pModel->index(row, column), Qt::DisplayRole).toString();
    if (text.isEmpty())
        return {};
    // The margins the item delegate leaves on each side of a cell's text.
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    const bool fits = fontMetrics().horizontalAdvance(text) + 2 * margin <= columnWidth(column);
    return fits ? QString() : text;
}

bool CMDListView::viewportEvent(QEvent* event)
{
    if (event->type() != QEvent::ToolTip)
        return QTableView::viewportEvent(event);
    auto* pHelp = static_cast<QHelpEvent*>(event);
    ToolInfo tool;
    const QString text =
        OnToolHitTest(pHelp->pos(), &tool) == -1 ? QString() : GetToolTipText(tool.row, tool.column);
    if (text.isEmpty()) {
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    // The tip stays while the mouse is in the cell it belongs to.
    QToolTip::showText(pHelp->globalPos(), text, viewport(), tool.rect);
    return true;
}
