// A header click: the list's own query reopened in the clicked column's
// order, the selected notes kept.
#include "collection/columns/headermgr.h"
#include "collection/lists/listheader.h"
#include "collection/lists/mdlistview.h"
#include "collection/model/catalognodes.h"
#include "collection/model/coincollobject.h"
#include "collection/model/collectionmodels.h"
#include "data/records/displayrecord.h"
#include "data/session/guarded.h"
#include "platform/ui/waitcursor.h"

QList<CColumnInfo*>* CMDListView::GetColumnArray()
{
    CHeaderMgr* mgr = CCollectionModels::Of(m_context).Columns();
    return mgr ? mgr->GetColumnArray(kKindNotesPrint) : nullptr;
}

bool CMDListView::RestoreSort()
{
    return GetSelectedNode() != nullptr;
}

void CMDListView::OnColumnClick(int column)
{
    CWaitCursor wait;
    SortByColumn(column, true, true);
}

bool CMDListView::SortByColumn(int column, bool bToggle, bool bReselect)
{
    if (column < 0 || !m_sets.Display())
        return false;
    CHeaderMgr* mgr = CCollectionModels::Of(m_context).Columns();
    if (!mgr)
        return false;
    return ReportFailures(
        DaoReport::Own, false,
        [&] {
            // The selected notes (and those an earlier sort is still to
            // select) stay selected in the new order.
            const KeptSelection kept = bReselect ? KeepSelection() : KeptSelection();
            m_kept.SetPending({});
            CCoinCollObject* node = GetSelectedNode();
            CListHeaders headers(*mgr);
            auto* type = dynamic_cast<CType*>(node);
            if (type && bToggle)
                headers.OnTypeHeaderClick(m_pModel, type->GetID(), column);
            else
                headers.OnHeaderClick(m_pModel, node ? node->GetSortKind() : kKindCollection, column);

            // The list's own query in the clicked column's order.
            NotesQuery sorted = GetQuery();
            sorted.SetOrderBy(SortOrderBy(node, *mgr));
            const QString sql = sorted.ToSql();
            if (sql.isEmpty())
                return false;
            // The rows of the new order come from the first one; the keys
            // past them, and a selected note among them, while the window turns.
            const int count = ReopenSets(sql, sorted.GetValues(), true);
            m_sets.SetQuery(sorted);
            m_sets.ForgetRows();
            SetItemCount(count);
            if (!HasAllRows())
                scrollToTop();
            RestoreSelection(kept);
            return true;
        },
        [&] { m_sets.ForgetRows(); });
}

QString CMDListView::SortOrderBy(const CCoinCollObject* node, const CHeaderMgr& columns)
{
    return node ? NotesOrderBy(*node, columns) : columns.GetOrderByColumns(kKindCollection);
}
