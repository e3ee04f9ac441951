// A notes list view as the selection the auction, marketplace and browser
// commands walk (display/recordselection.h).
#pragma once

#include "collection/lists/mdlistview.h"
#include "data/context/appcontext.h"
#include "display/recordselection.h"

class CListSelection : public IRecordSelection
{
public:
    explicit CListSelection(CMDListView& list) : m_list(list) {}

    CDisplayRecord* GetSelectionRecordSet() override { return m_list.GetRecordSet(); }
    QList<int> GetSelectedRowsInOrder() override { return m_list.GetSelectedRows(); }
    void SetSelectionRedraw(bool bRedraw) override { m_list.setUpdatesEnabled(bRedraw); }
    CCollectionFile* SelectionFile() override { return &m_list.Context().File(); }

private:
    CMDListView& m_list;
};
