// Dragging the selected notes out of a list, onto a collection of the
// collections tree, which moves or copies them.
#include "collection/lists/mdlistview.h"
#include "collection/model/collection.h"
#include "data/records/collectionitemsset.h"
#include "data/session/guarded.h"

#include <QCoreApplication>
#include <QDrag>
#include <QMimeData>
#include <QUuid>

namespace {

// The drop moves the selected rows of the list that started the drag as
// notes: a list of other records, or one that cannot hand out its selected
// notes, offers nothing to drop.
bool OffersNotes(const CMDListView& list)
{
    return dynamic_cast<const CCollectionItemsSet*>(list.GetRecordSet()) != nullptr &&
           dynamic_cast<const INoteListSource*>(&list) != nullptr;
}

} // namespace

QStringList CMDListView::DragMimeTypes() const
{
    if (!OffersNotes(*this))
        return {};
    return {QString::fromLatin1(kNotesDragMimeType)};
}

QMimeData* CMDListView::CreateDragData(const QList<int>& rows)
{
    if (rows.isEmpty() || !OffersNotes(*this))
        return nullptr;
    // The drop takes the notes from this list: the data names this process
    // and this drag, which no drag of another process carries and which ends
    // with the drag.
    m_dragMark = QStringLiteral("pid %1 drag %2")
                     .arg(QCoreApplication::applicationPid())
                     .arg(QUuid::createUuid().toString(QUuid::WithoutBraces))
                     .toLatin1();
    auto* data = new QMimeData;
    data->setData(QString::fromLatin1(kNotesDragMimeType), m_dragMark);
    return data;
}

bool CMDListView::IsOwnDrag(const QMimeData* data) const
{
    return data && !m_dragMark.isEmpty() && data->data(QString::fromLatin1(kNotesDragMimeType)) == m_dragMark;
}

void CMDListView::startDrag(Qt::DropActions)
{
    QMimeData* data = CreateDragData(GetSelectedRows());
    if (!data)
        return;
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    OnDragFinished(drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, Qt::MoveAction));
}

void CMDListView::OnDragFinished(Qt::DropAction result)
{
    m_dragMark.clear();
    if (result != Qt::MoveAction)
        return;
    // The moved notes that left the list leave its selection and the panes.
    RunReported(DaoReport::Own, [&] { RequeryKeepingSelection(); });
}
