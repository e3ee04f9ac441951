// Dragging the selected notes out of a list, onto a collection of the
// collections tree, which moves or copies them.
#include "collection/lists/mdlistview.h"
#include "collection/model/collection.h"
#include "data/records/collectionitemsset.h"
#include "data/session/guarded.h"

#include <QDrag>
#include <QMimeData>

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
    // The drop takes the notes from this list while this drag lasts.
    return m_drag.Start();
}

bool CMDListView::IsOwnDrag(const QMimeData* data) const
{
    return m_drag.Carries(data);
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
    m_drag.End();
    if (result != Qt::MoveAction)
        return;
    // The moved notes that left the list leave its selection and the panes.
    RunReported(DaoReport::Own, [&] { RequeryKeepingSelection(); });
}
