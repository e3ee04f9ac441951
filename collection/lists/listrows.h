// The rows of a list view as a row source: its display set, its item count
// and selection, its painting.
#pragma once

#include "collection/model/rowsource.h"

class CMDListView;

class CListViewRows : public IRowSource
{
public:
    explicit CListViewRows(CMDListView& view) : m_view(view) {}
    CDisplayRecord* RecordSet() override;
    int ItemCount() override;
    QList<int> SelectedRows() override;
    void SetRedraw(bool on) override;

    CMDListView& View() const { return m_view; }

private:
    CMDListView& m_view;
};
