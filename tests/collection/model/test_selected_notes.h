// A notes list in memory for the tests of moving and dropping notes.
#pragma once

#include "collection/model/collection.h"
#include "data/records/collectionitemsset.h"
#include "platform/dao/dao.h"

#include <QList>
#include <utility>

namespace testsupport {

// A notes list in memory: a display set over one collection's notes in id
// order, and the rows the user selected.
class SelectedNotes : public INoteListSource
{
public:
    SelectedNotes(CDaoDatabase* pDatabase, qint32 collectionId, QList<int> selected)
        : m_display(theSession().Context(), pDatabase), m_selected(std::move(selected))
    {
        m_display.Open(dbOpenDynaset,
                       m_display.GetSelectSQL() + QStringLiteral(" WHERE [My Collection].[CollectionId] = %1"
                                                                 " ORDER BY [My Collection].[ID]")
                                                      .arg(collectionId));
    }
    int GetSelectedCount() const override { return int(m_selected.size()); }
    int GetNextSelectedItem(int after) const override
    {
        for (int row : m_selected) {
            if (row > after)
                return row;
        }
        return -1;
    }
    CCollectionItemsSet* GetDisplaySet() override { return &m_display; }

private:
    CCollectionItemsSet m_display;
    QList<int> m_selected;
};

} // namespace testsupport
