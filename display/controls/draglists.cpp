/*
 * Handles drag and drop for two list widgets, using a text rule they share. CTextOleDropTarget
 * decides each event: plain text is copied with Ctrl held and moved otherwise, anything else is
 * ignored, and a drop is merely accepted. CTextList packs any dragged selection into one text
 * payload naming the list, and it accepts text drops without changing its rows. COVWDragListBox
 * lets Qt reorder its own rows, then reselects the moved row and sets the move buttons. It answers
 * drags from elsewhere with the text rule only after RegisterDropTarget.
 */
#include "display/controls/draglists.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>

Qt::DropAction CTextOleDropTarget::OnDragOver(const QMimeData* data, Qt::KeyboardModifiers modifiers)
{
    if (!data || !data->hasText())
        return Qt::IgnoreAction;
    return (modifiers & Qt::ControlModifier) ? Qt::CopyAction : Qt::MoveAction;
}

bool CTextOleDropTarget::OnDrop(const QMimeData* data)
{
    return data && data->hasText();
}

void CTextOleDropTarget::AnswerDrag(QDragMoveEvent* event)
{
    const Qt::DropAction action = OnDragOver(event->mimeData(), event->modifiers());
    if (action == Qt::IgnoreAction) {
        event->ignore();
        return;
    }
    event->setDropAction(action);
    event->accept();
}

// ------------------------------------------------------------- CTextList

CTextList::CTextList(QWidget* parent) : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSortingEnabled(true);
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);
}

QString CTextList::DragText() const
{
    // The text is the list's address as a number, so it tells which list a drag came from but
    // carries nothing from the rows.
    return QString::number(reinterpret_cast<quintptr>(this));
}

QStringList CTextList::mimeTypes() const
{
    return {QStringLiteral("text/plain")};
}

QMimeData* CTextList::mimeData(const QList<QListWidgetItem*>& items) const
{
    // An empty selection makes no payload, so no drag starts.
    if (items.isEmpty())
        return nullptr;
    auto* data = new QMimeData;
    data->setText(DragText());
    return data;
}

void CTextList::dragEnterEvent(QDragEnterEvent* event)
{
    CTextOleDropTarget::AnswerDrag(event);
}

void CTextList::dragMoveEvent(QDragMoveEvent* event)
{
    CTextOleDropTarget::AnswerDrag(event);
}

void CTextList::dropEvent(QDropEvent* event)
{
    // Taken, and nothing changes: the rows stay where they were.
    if (CTextOleDropTarget::OnDrop(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

// ------------------------------------------------------- COVWDragListBox

COVWDragListBox::COVWDragListBox(QWidget* parent) : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::InternalMove);
    setDefaultDropAction(Qt::MoveAction);
}

void COVWDragListBox::SetMoveButtons(QWidget* pUp, QWidget* pDown)
{
    m_pUp = pUp;
    m_pDown = pDown;
}

void COVWDragListBox::OnRowDropped(int index)
{
    // An index outside the rows, such as the -1 that row() gives for an item no longer in the
    // list, is ignored.
    if (index < 0 || index >= count())
        return;
    setCurrentRow(index);
    item(index)->setSelected(true);
    // Both buttons must still exist, since the QPointers clear when a widget is deleted. With a
    // single row, index 0 disables both buttons.
    if (m_pUp && m_pDown) {
        m_pUp->setEnabled(index > 0);
        m_pDown->setEnabled(index < count() - 1);
    }
    emit rowDropped(index);
}

void COVWDragListBox::AnswerOutsideDrag(QDragMoveEvent* event)
{
    if (m_bTextDrops)
        CTextOleDropTarget::AnswerDrag(event);
    else
        event->ignore();
}

void COVWDragListBox::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->source() != this) {
        AnswerOutsideDrag(event);
        return;
    }
    QListWidget::dragEnterEvent(event);
}

void COVWDragListBox::dragMoveEvent(QDragMoveEvent* event)
{
    if (event->source() != this) {
        AnswerOutsideDrag(event);
        return;
    }
    QListWidget::dragMoveEvent(event);
}

void COVWDragListBox::dropEvent(QDropEvent* event)
{
    if (event->source() != this) {
        if (m_bTextDrops && CTextOleDropTarget::OnDrop(event->mimeData()))
            event->acceptProposedAction();
        else
            event->ignore();
        return;
    }
    // Under single selection the dragged row is the current one. Its pointer is taken before the
    // base class moves it, so row() can find where it landed.
    QListWidgetItem* moving = currentItem();
    QListWidget::dropEvent(event);
    // The moved row keeps its item; its new place is where it now sits.
    if (moving && event->isAccepted())
        OnRowDropped(row(moving));
}
