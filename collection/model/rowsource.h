// A list's rows as the outputs read them: the report loops print them and
// the HTML export writes them. Both move the list's own display set by
// absolute position and put it back afterwards.
#pragma once

#include <QList>

class CDisplayRecord;

class IRowSource
{
public:
    virtual ~IRowSource() = default;
    // The list's display set; null when the list has none.
    virtual CDisplayRecord* RecordSet() = 0;
    // The rows the list shows.
    virtual int ItemCount() = 0;
    // The positions of the selected rows, in the list's order.
    virtual QList<int> SelectedRows() = 0;
    // Painting stops while the set is moved, and resumes after.
    virtual void SetRedraw(bool) {}
};
