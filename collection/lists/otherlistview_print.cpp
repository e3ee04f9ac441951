// The saved queries on the list's page road: the display holder is not an
// open record set, so the printed rows are read by position on a connection
// of their own beside the window (querylistprint); where none can be opened
// each printed row loads the query at its position here and the printed
// cells are the holder's own texts.

#include "collection/lists/otherlistview.h"
#include "collection/lists/querylistprint.h"
#include "data/context/appcontext.h"
#include "data/records/querydisplayset.h"

void COtherListView::MoveDisplaySetToRow(int row)
{
    if (auto* pQuery = dynamic_cast<CQueryDisplaySet*>(m_sets.Display()))
        pQuery->MoveToRow(row);
    else
        CMDListView::MoveDisplaySetToRow(row);
}

QString COtherListView::PrintCellText(int code, int size)
{
    if (auto* pQuery = dynamic_cast<CQueryDisplaySet*>(m_sets.Display()))
        return pQuery->GetFieldText(quint16(code)).left(size - 1);
    return CMDListView::PrintCellText(code, size);
}

std::unique_ptr<listprint::IRowTexts>
COtherListView::OpenRowTextsByPosition(const QList<int>& rows, const QList<int>& codes, int cellSize)
{
    if (auto* pQuery = dynamic_cast<CQueryDisplaySet*>(m_sets.Display()))
        return listprint::OpenQueryRowTexts(Context().File(), *pQuery, rows, codes, cellSize);
    return CMDListView::OpenRowTextsByPosition(rows, codes, cellSize);
}

std::unique_ptr<listprint::IRecordRows> COtherListView::OpenRecordRowsByPosition(const QList<int>& rows)
{
    if (auto* pQuery = dynamic_cast<CQueryDisplaySet*>(m_sets.Display()))
        return listprint::OpenQueryRecordRows(Context().File(), *pQuery, rows);
    return CMDListView::OpenRecordRowsByPosition(rows);
}
