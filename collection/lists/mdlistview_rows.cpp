// The rows of a list: the two record sets it reads them from, their keys
// as they come from the reader, and the list read again (a requery, a
// refresh after an edit).
#include "collection/lists/mdlistview.h"
#include "collection/lists/mdlistview_keptrows.h"
#include "collection/lists/silentselection.h"
#include "data/context/appcontext.h"
#include "data/records/displayrecord.h"
#include "data/session/guarded.h"
#include "platform/dao/daokeysetsize.h"
#include "platform/dao/daorowblock.h"

#include <QHeaderView>
#include <QScrollBar>
#include <algorithm>
#include <iterator>
#include <numeric>
#include <utility>

namespace {

// Rows a list that holds them all reads again at once (a sort, a requery).
constexpr int kRowsReadAtOnce = 2000;
// Kept notes whose rows are found at once when the keys come: more are
// looked up on a worker (every row's note among them).
constexpr size_t kKeptFoundAtOnce = 1000;
// Rows whose keys are asked for at once when every row's are taken.
constexpr int kKeysAskedAtOnce = 65536;

// The note's key of every row, in order: asked for a stretch of rows at a
// time, not with a list of a million positions.
std::vector<qint64> LeadKeysOfAllRows(const CDisplayRecord& set, int count)
{
    std::vector<qint64> keys;
    dao::ReserveKeys(keys, size_t(count));
    QList<int> stretch;
    for (int first = 0; first < count; first += kKeysAskedAtOnce) {
        stretch.resize(std::min(kKeysAskedAtOnce, count - first));
        std::iota(stretch.begin(), stretch.end(), first);
        const std::vector<qint64> some = set.LeadKeysAt(stretch);
        keys.insert(keys.end(), some.begin(), some.end());
    }
    return keys;
}

} // namespace

void CMDListView::SetRecordSets(CDisplayRecord* pDisplaySet, CDisplayRecord* pSelSet, NotesQuery query)
{
    // The views showing a record of the sets let go of it before the sets
    // go: none may draw from a freed record afterwards.
    // Each view is told of the set it may show; a view showing a record of
    // another list keeps it.
    const auto freed = [&](const CDisplayRecord* old) { return old && old != pDisplaySet && old != pSelSet; };
    if (freed(m_pSelRecordSet))
        SendHint(kHintClear, CHintObject(static_cast<CDaoRecordset*>(m_pSelRecordSet)));
    if (freed(m_pRecordSet) && m_pRecordSet != m_pSelRecordSet)
        SendHint(kHintClear, CHintObject(static_cast<CDaoRecordset*>(m_pRecordSet)));
    for (CDisplayRecord* old : {m_pRecordSet, m_pSelRecordSet}) {
        if (!freed(old))
            continue;
        // A set that will not close is let go all the same.
        RunReported(DaoReport::Quiet, [old] {
            if (old->IsOpen())
                old->Close();
        });
        delete old;
    }
    m_pRecordSet = pDisplaySet;
    m_pSelRecordSet = pSelSet;
    m_query = std::move(query);
    // What a reload kept selected belongs to the rows that went.
    m_kept.Forget();

    m_bSelectFirstWhenKnown = false;
    m_cells.ForgetSet();
    WatchKeyset();
}

void CMDListView::WatchKeyset()
{
    CDisplayRecord* set = m_pRecordSet;
    if (!set || !set->IsOpen() || set->IsKeysetComplete())
        return;
    // Called from the event loop while the set is still open; the list may
    // have other sets by then.
    set->SetKeysetCompleteHandler([this, set] {
        if (set == m_pRecordSet)
            TakeAllRows(false);
    });
    set->SetFirstKeysHandler([this, set] {
        if (set == m_pRecordSet)
            ShowFirstRows();
    });
}

void CMDListView::ShowFirstRows()
{
    if (GetItemCount() > 0 || HasAllRows())
        return;
    bool taken = false;
    RunReported(DaoReport::Own, [&] {
        taken = m_pRecordSet->TakeFirstKeys();
        if (taken && m_pSelRecordSet && m_pSelRecordSet->IsOpen())
            m_pSelRecordSet->TakeFirstKeys();
    });
    if (!taken)
        return;
    {
        SilentSelection silent(m_bInSync);
        m_pModel->AppendRows(m_pRecordSet->GetRecordCount());
    }
    // The notes a reload keeps are selected as far as their rows came.
    if (!m_kept.Pending().IsEmpty())
        RestoreSelection(KeptSelection(m_kept.Pending()));
    else if (std::exchange(m_bSelectFirstWhenKnown, false) && GetSelectedCount() == 0)
        SelectFirstRow();
}

bool CMDListView::HasAllRows() const
{
    const auto complete = [](const CDisplayRecord* set) {
        return !set || !set->IsOpen() || set->IsKeysetComplete();
    };
    return complete(m_pRecordSet) && complete(m_pSelRecordSet) && !m_kept.IsFinding();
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
    const bool taken = RunReported(DaoReport::Own, [&] {
        kept = m_pRecordSet->CompleteKeyset();
        if (m_pSelRecordSet && m_pSelRecordSet->IsOpen())
            kept = m_pSelRecordSet->CompleteKeyset() && kept;
    });
    if (!taken || !m_pRecordSet || !m_pRecordSet->IsOpen())
        return;
    const int count = m_pRecordSet->GetRecordCount();
    if (kept && count >= GetItemCount()) {
        {
            SilentSelection silent(m_bInSync);
            m_pModel->AppendRows(count);
        }
        // The notes a reload kept have their rows now, and the rows the
        // user looked at are shown again unless another row was chosen.
        const int scrolled = std::exchange(m_nScrollWhenKnown, -1);
        if (m_kept.Pending().keys.size() > kKeptFoundAtOnce && !wait && count > kRowsReadAtOnce &&
            m_pRecordSet->HasLeadKeys()) {
            // The rows are shown now; their selection follows from the
            // worker, which looks every row's note up among the kept ones.
            std::vector<qint64> rowKeys = LeadKeysOfAllRows(*m_pRecordSet, count);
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
    m_lCrntRecord = -1;
    m_lCrntSelRecord = -1;
    SetItemCount(count);
    RestoreSelection(selected);
}

int CMDListView::RowsInUse() const
{
    // Selected rows past these are selected when their keys come (the
    // kept selection waits for them): a selection down to the last of a
    // million rows must not read every key on the window's thread.
    int rows = std::max(currentIndex().row(), int(m_lCrntSelRecord));
    const int lastShown = rowAt(viewport()->height() - 1);
    rows = std::max(rows, lastShown >= 0 ? lastShown : GetItemCount() - 1);
    return std::min(rows + 1, GetItemCount());
}

int CMDListView::RowsOnFirstPage() const
{
    const int rowHeight = std::max(1, verticalHeader()->defaultSectionSize());
    return std::min(viewport()->height() / rowHeight + 1, GetItemCount());
}

void CMDListView::SetItemCount(int count)
{
    // A list filled after the thumbnail setting changed follows it.
    if (m_context.ShowThumbnails() != m_bThumbnails) {
        if (m_bThumbnails)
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
    m_lCrntRecord = -1;
    m_lCrntSelRecord = -1;
    m_pModel->InvalidateRows();
}

void CMDListView::ClearList()
{
    SetRecordSets(nullptr, nullptr);
    m_lCrntRecord = -1;
    m_lCrntSelRecord = -1;
    SetItemCount(0);
}

bool CMDListView::DeleteAllItems()
{
    SetItemCount(0);
    return true;
}

int CMDListView::ReopenSets(const QString& sql, const QList<QVariant>& values, bool fromTop)
{
    const int rowsInUse = fromTop ? RowsOnFirstPage() : RowsInUse();
    const int scrolled = verticalScrollBar()->value();
    // A list that holds all of its few rows reads them again at once: their
    // keys come in a few milliseconds.
    const bool inBackground = !HasAllRows() || GetItemCount() > kRowsReadAtOnce;
    // A search for the rows of kept notes belongs to the keys that go; the
    // notes stay pending, for whoever keeps the selection now.
    m_kept.StopFinding();
    for (CDisplayRecord* set : {m_pRecordSet, m_pSelRecordSet}) {
        if (!set)
            continue;
        if (set->IsOpen())
            set->Close();
        // The selection set takes the list's fresh keys rather than query them again.
        if (set == m_pSelRecordSet && m_pRecordSet && m_pRecordSet->IsOpen())
            set->ShareKeysetOnNextOpen(m_pRecordSet);
        // The painted rows come a block at a time, the keys past the first
        // rows on the connection's reader.
        set->OpenWithValues(
            dbOpenDynaset, sql, values,
            set == m_pRecordSet ? dbReadRowsInBlocks | (inBackground ? dbReadKeysInBackground : 0) : 0);
    }
    if (!m_pRecordSet)
        return 0;
    // Rows the user stands on or sees past the first ones come with the
    // rest of the keys, on the reader: the list shows its first rows until
    // then and goes back to where it stood (a sort shows its rows from the
    // top as they come). Keys read at once are all there is.
    m_nScrollWhenKnown = -1;
    if (!fromTop && m_pRecordSet->GetRecordCount() < rowsInUse) {
        if (inBackground && !m_pRecordSet->IsKeysetComplete()) {
            m_nScrollWhenKnown = scrolled;
        } else {
            m_pRecordSet->CompleteKeyset();
            if (m_pSelRecordSet)
                m_pSelRecordSet->CompleteKeyset();
        }
    }
    WatchKeyset();
    return m_pRecordSet->GetRecordCount();
}

void CMDListView::Requery()
{
    m_lCrntRecord = -1;
    m_lCrntSelRecord = -1;
    if (!m_pRecordSet)
        return;
    const int count = ReopenSets(m_pRecordSet->GetSQL(), m_pRecordSet->GetParameterValues());
    m_lCrntRecord = -1;
    SetItemCount(count);
}

void CMDListView::RereadRowsInPlace()
{
    // Another connection changed the rows: the sets' own count of changes
    // does not see it, so what they read ahead goes.
    for (CDisplayRecord* set : {m_pRecordSet, m_pSelRecordSet}) {
        if (set && set->IsOpen())
            set->ForgetRowsRead();
    }
    m_lCrntRecord = -1;
    m_lCrntSelRecord = -1;
    m_pModel->InvalidateRows();
    SyncSelRecordSet();
}

void CMDListView::RequeryAdjustCount(int change)
{
    m_lCrntRecord = -1;
    m_lCrntSelRecord = -1;
    const int oldCount = GetItemCount();
    if (!m_pRecordSet)
        return;
    bool complete = true;
    if (!RunReported(DaoReport::Own, [&] {
            ReopenSets(m_pRecordSet->GetSQL(), m_pRecordSet->GetParameterValues());
            complete = m_pRecordSet->IsKeysetComplete();
        }))
        return;
    m_lCrntRecord = -1;
    // Keys still coming: the rows known now, the rest when they are in.
    const int count = complete ? std::max(0, oldCount + change) : m_pRecordSet->GetRecordCount();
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
