// The rows of a list shown: the sets and keys of its rows (CListRecordSets)
// put into the list as they come, and the list read again (a requery, a
// refresh after an edit).
#include "collection/lists/mdlistview.h"
#include "collection/lists/mdlistview_keptrows.h"
#include "collection/lists/silentselection.h"
#include "data/context/appcontext.h"
#include "data/records/displayrecord.h"
#include "data/session/guarded.h"

#include <QScrollBar>
#include <algorithm>
#include <utility>

namespace {

// Rows a list that holds them all reads again at once (a sort, a requery).
constexpr int kRowsReadAtOnce = 2000;
// Kept notes whose rows are found at once when the keys come: more are
// looked up on a worker (every row's note among them).
constexpr size_t kKeptFoundAtOnce = 1000;
} // namespace

void CMDListView::SetRecordSets(CDisplayRecord* pDisplaySet, CDisplayRecord* pSelSet, NotesQuery query)
{
    // The views showing a record of the sets that go let go of it first.
    m_sets.Take(pDisplaySet, pSelSet, std::move(query));
    // What a reload kept selected belongs to the rows that went.
    m_kept.Forget();

    m_bSelectFirstWhenKnown = false;
    m_cells.ForgetSet();
}

void CMDListView::ShowFirstRows()
{
    if (GetItemCount() > 0 || HasAllRows())
        return;
    bool taken = false;
    RunReported(DaoReport::Own, [&] { taken = m_sets.TakeFirstKeys(); });
    if (!taken)
        return;
    {
        SilentSelection silent(m_bInSync);
        m_pModel->AppendRows(m_sets.Display()->GetRecordCount());
    }
    // The notes a reload keeps are selected as far as their rows came.
    if (!m_kept.Pending().IsEmpty())
        RestoreSelection(KeptSelection(m_kept.Pending()));
    else if (std::exchange(m_bSelectFirstWhenKnown, false) && GetSelectedCount() == 0)
        SelectFirstRow();
}

bool CMDListView::HasAllRows() const
{
    return m_sets.HasAllKeys() && !m_kept.IsFinding();
}

void CMDListView::EnsureAllRows()
{
    TakeAllRows(true);
}

void CMDListView::TakeAllRows(bool wait)
{
    if (m_kept.IsFinding()) {
        if (wait)
            SelectFoundKeptRows();
        return;
    }
    if (HasAllRows())
        return;
    // The selected records, while the rows still stand where they were read.
    // Those an earlier reload has still to select are added only when the
    // rows come back in another order: a million of them are not copied
    // and merged on the window's thread for nothing.
    KeptSelection selected;
    if (GetSelectedCount() > 0) {
        KeptSelection pending = m_kept.TakePending();
        selected = KeepSelection();
        m_kept.SetPending(std::move(pending));
    }
    bool kept = true;
    const bool taken = RunReported(DaoReport::Own, [&] { kept = m_sets.CompleteKeysets(); });
    if (!taken || !m_sets.Display() || !m_sets.Display()->IsOpen())
        return;
    const int count = m_sets.Display()->GetRecordCount();
    if (kept && count >= GetItemCount()) {
        {
            SilentSelection silent(m_bInSync);
            m_pModel->AppendRows(count);
        }
        // The notes a reload kept have their rows now, and the rows the
        // user looked at are shown again unless another row was chosen.
        const int scrolled = std::exchange(m_nScrollWhenKnown, -1);
        if (m_kept.Pending().keys.size() > kKeptFoundAtOnce && !wait && count > kRowsReadAtOnce &&
            m_sets.Display()->HasLeadKeys()) {
            // The rows are shown now; their selection follows from the
            // worker, which looks every row's note up among the kept ones.
            std::vector<qint64> rowKeys = m_sets.LeadKeysOfAllRows(count);
            if (int(rowKeys.size()) == count) {
                m_kept.StartFinding(std::move(rowKeys), scrolled, this, [this] { SelectFoundKeptRows(); });
                return;
            }
        }
        if (!m_kept.Pending().IsEmpty()) {
            RestoreSelection(KeptSelection(m_kept.Pending()));
            if (scrolled >= 0)
                verticalScrollBar()->setValue(scrolled);
        } else if (std::exchange(m_bSelectFirstWhenKnown, false) && count > 0 && GetSelectedCount() == 0) {
            SelectFirstRow();
        } else if (scrolled >= 0 && GetSelectedCount() == 0) {
            verticalScrollBar()->setValue(scrolled);
        }
        return;
    }
    // The rows shown came back in another order (rows that sort equal):
    // the list is read again, on the notes it had selected and those it had
    // still to select (their current one first).
    selected.Add(m_kept.Pending());
    m_sets.ForgetRows();
    SetItemCount(count);
    RestoreSelection(selected);
}

int CMDListView::RowsInUse() const
{
    // Selected rows past these are selected when their keys come (the
    // kept selection waits for them): a selection down to the last of a
    // million rows must not read every key on the window's thread.
    int rows = std::max(currentIndex().row(), int(m_sets.SelectionRow()));
    const int lastShown = rowAt(viewport()->height() - 1);
    rows = std::max(rows, lastShown >= 0 ? lastShown : GetItemCount() - 1);
    return std::min(rows + 1, GetItemCount());
}

void CMDListView::SetItemCount(int count)
{
    // A list filled after the thumbnail setting changed follows it.
    if (m_context.ShowThumbnails() != HasThumbnails()) {
        if (HasThumbnails())
            RemoveThumbnails();
        else
            CreateThumbnailImageLists();
    }
    SilentSelection silent(m_bInSync);
    m_pModel->SetItemCount(count);
}

int CMDListView::GetItemCount() const
{
    return m_pModel->GetItemCount();
}

void CMDListView::ResetRecordPositions()
{
    m_sets.ForgetRows();
    m_pModel->InvalidateRows();
}

void CMDListView::ClearList()
{
    SetRecordSets(nullptr, nullptr);
    m_sets.ForgetRows();
    SetItemCount(0);
}

bool CMDListView::DeleteAllItems()
{
    SetItemCount(0);
    return true;
}

int CMDListView::ReopenSets(const QString& sql, const QList<QVariant>& values, bool fromTop)
{
    // A sort shows its rows from the top as they come, whatever the list
    // showed before: it waits for none of them.
    const int rowsInUse = fromTop ? 0 : RowsInUse();
    const int scrolled = verticalScrollBar()->value();
    // A list that holds all of its few rows reads them again at once: their
    // keys come in a few milliseconds.
    const bool inBackground = !HasAllRows() || GetItemCount() > kRowsReadAtOnce;
    // A search for the rows of kept notes belongs to the keys that go; the
    // notes stay pending, for whoever keeps the selection now.
    m_kept.StopFinding();
    const CListRecordSets::Reopened reopened = m_sets.Reopen(sql, values, inBackground, rowsInUse);
    if (!m_sets.Display())
        return 0;
    // Rows the user stands on or sees past the first ones come with the
    // rest of the keys: the list shows its first rows until then and goes
    // back to where it stood.
    m_nScrollWhenKnown = reopened.rowsInUseToCome ? scrolled : -1;
    return reopened.count;
}

void CMDListView::Requery()
{
    m_sets.ForgetRows();
    if (!m_sets.Display())
        return;
    const int count = ReopenSets(m_sets.Display()->GetSQL(), m_sets.Display()->GetParameterValues());
    m_sets.ForgetDisplayRow();
    SetItemCount(count);
}

void CMDListView::RereadRowsInPlace()
{
    // Another connection changed the rows: the sets' own count of changes
    // does not see it, so what they read ahead goes.
    for (CDisplayRecord* set : {m_sets.Display(), m_sets.Selection()}) {
        if (set && set->IsOpen())
            set->ForgetRowsRead();
    }
    m_sets.ForgetRows();
    m_pModel->InvalidateRows();
    SyncSelRecordSet();
}

void CMDListView::RequeryAdjustCount(int change)
{
    m_sets.ForgetRows();
    const int oldCount = GetItemCount();
    if (!m_sets.Display())
        return;
    bool complete = true;
    if (!RunReported(DaoReport::Own, [&] {
            ReopenSets(m_sets.Display()->GetSQL(), m_sets.Display()->GetParameterValues());
            complete = m_sets.Display()->IsKeysetComplete();
        }))
        return;
    m_sets.ForgetDisplayRow();
    // Keys still coming: the rows known now, the rest when they are in.
    const int count = complete ? std::max(0, oldCount + change) : m_sets.Display()->GetRecordCount();
    SetItemCount(count);
    if (count == 0)
        SendHint(kHintClear, CHintObject());
}

void CMDListView::RefreshAfterEdit(CDisplayRecord* pEditedSet)
{
    if (GetSelectedCount() == 0 || !pEditedSet)
        return;
    // The saved note may have left the listed folder or moved in its order.
    RunReported(DaoReport::Own, [&] { RequeryKeepingSelection(); });
}
