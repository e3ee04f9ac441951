// The list's look while painting: the rows' height in its font and the
// thumbnails' delegate and icon size (the cells themselves: CListCells).
#include "collection/lists/listpaint.h"
#include "collection/lists/mdlistview.h"

#include <QHeaderView>

void CMDListView::changeEvent(QEvent* event)
{
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        verticalHeader()->setDefaultSectionSize(m_cells.RowHeight(fontMetrics()));
}

void CMDListView::CreateThumbnailImageLists()
{
    m_cells.ShowThumbnails(m_nListKind);
    setItemDelegate(m_pPaintDelegate);
    // The pictures are drawn at their own size, not shrunk to an icon.
    setIconSize(QSize(kThumbnailWidth, kThumbnailHeight));
    verticalHeader()->setDefaultSectionSize(m_cells.RowHeight(fontMetrics()));
    m_pModel->InvalidateRows();
}

void CMDListView::ForgetThumbnailsOf(const QList<qint32>& ids)
{
    m_cells.ForgetThumbnailsOf(ids);
    viewport()->update();
}

void CMDListView::RemoveThumbnails()
{
    m_cells.HideThumbnails();
    setItemDelegate(m_pPlainDelegate);
    setIconSize(QSize());
    verticalHeader()->setDefaultSectionSize(m_cells.RowHeight(fontMetrics()));
    m_pModel->InvalidateRows();
}
