// The saved queries on the list's page road: the display holder is not an
// open record set, so each printed row loads the query at its position and
// the printed cells are the holder's own texts.

#include "collection/lists/otherlistview.h"
#include "data/records/querydisplayset.h"

// TODO: the rows are loaded here on the window's thread, two statements a
// position (about 3 s for 10,000 queries); a reader of the queries by
// position on a connection of its own would put them beside the window.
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
