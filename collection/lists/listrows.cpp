/*
 * Answers each row-source call from the wrapped list view; turning redraw back on also asks its
 * viewport to repaint.
 */
#include "collection/lists/listrows.h"

#include "collection/lists/mdlistview.h"

CDisplayRecord* CListViewRows::RecordSet()
{
    return m_view.GetRecordSet();
}

int CListViewRows::ItemCount()
{
    return m_view.GetItemCount();
}

QList<int> CListViewRows::SelectedRows()
{
    return m_view.GetSelectedRows();
}

void CListViewRows::SetRedraw(bool on)
{
    m_view.setUpdatesEnabled(on);
    if (on)
        m_view.viewport()->update();
}
