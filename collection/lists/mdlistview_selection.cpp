// The selection of a list: the selected rows, the selection set standing on
// the current one, finding a record's row, and the selection kept by record
// across a reload of the rows (a sort, a requery after a change).
#include "collection/lists/mdlistview.h"
#include "collection/lists/mdlistview_keptrows.h"
#include "collection/lists/noteselection.h"
#include "collection/lists/rowselectionmodel.h"
#include "collection/lists/silentselection.h"
#include "data/records/displayrecord.h"
#include "data/session/guarded.h"
#include "data/session/view.h"
#include "platform/jetsql/jetsql.h"

#include <QCoreApplication>
#include <QItemSelection>
#include <QItemSelectionModel>
#include <QPaintEvent>
#include <QScrollBar>
#include <algorithm>
#include <utility>

QList<int> CMDListView::GetSelectedRows() const
{
    return m_pRowSelection->Rows().Rows();
}

int CMDListView::GetSelectedCount() const
{
    return m_pRowSelection->Count();
}

bool CMDListView::IsRowSelected(int row) const
{
    return m_pRowSelection->IsRowSelected(row);
}

void CMDListView::paintEvent(QPaintEvent* event)
{
    const QRect area = event->rect();
    const int first = rowAt(area.top());
    const int last = rowAt(area.bottom());
    if (first >= 0)
        m_pRowSelection->ShowAround(first, last >= 0 ? last : GetItemCount() - 1);
    QTableView::paintEvent(event);
}

int CMDListView::DeselectAll()
{
    {
        SilentSelection silent(m_bInSync);
        selectionModel()->clear();
    }
    m_sets.ForgetSelectionRow();
    return GetItemCount();
}

void CMDListView::SelectRow(int row)
{
    if (row < 0 || row >= GetItemCount() || m_pModel->columnCount() == 0)
        return;
    SilentSelection silent(m_bInSync);
    const QModelIndex index = m_pModel->index(row, 0);
    selectionModel()->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
}

void CMDListView::SyncSelRecordSet()
{
    const QModelIndex current = selectionModel()->currentIndex();
    int row = -1;
    if (current.isValid() && IsRowSelected(current.row()))
        row = current.row();
    // A selection made since wins over the notes a reload was to select,
    // and a row chosen over the first row.
    m_kept.Forget();
    if (row >= 0)
        m_bSelectFirstWhenKnown = false;
    if (row == m_sets.SelectionRow())
        return;
    if (row == -1) {
        m_sets.ForgetSelectionRow();
        SendHint(kHintClear, CHintObject(m_sets.Selection()));
        return;
    }
    if (!m_sets.Selection())
        return;
    const bool moved = RunReported(
        DaoReport::Own,
        [&] {
            MoveSelSetToRow(row);
            m_sets.SetSelectionRow(row);
            m_sets.Selection()->SetRecordID(m_sets.Selection()->GetID());
        },
        [&] { m_sets.ForgetSelectionRow(); });
    if (!moved)
        return;
    SendHint(kHintShowRecord, CHintObject(m_sets.Selection()));
}

void CMDListView::MoveSelSetToRow(int row)
{
    m_sets.PutSelectionOn(row, GetItemCount());
}

void CMDListView::SelectRecord(qint32 id, bool bClear, bool bPump)
{
    if (!m_sets.Selection() || !m_sets.Display())
        return;
    if (bPump) {
        // Let a window that just closed repaint before the list moves.
        for (int i = 0; i < 120 && !QCoreApplication::closingDown(); ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    RunReported(DaoReport::Own, [&]() {
        const QString filter =
            m_sets.Display()->GetFieldName(-1) + QStringLiteral(" = ") + QString::number(id);
        // Among the rows shown first, or else among them all: those still
        // coming are waited for with the window's events turning (a cancel
        // selects nothing).
        if (!m_sets.Selection()->FindAmongKnown(AFX_DAO_FIRST, filter)) {
            if (HasAllRows() || !WaitForAllRows(QStringLiteral("Find")))
                return;
            if (!m_sets.Selection() || !m_sets.Selection()->FindFirst(filter))
                return;
        }
        SelectFoundRow(bClear);
    });
}

void CMDListView::SelectFoundRow(bool bClear)
{
    const int row = m_sets.Selection()->GetAbsolutePosition();
    if (bClear)
        DeselectAll();
    // The selection set already stands on the row.
    m_sets.ForgetSelectionRow();
    SelectRow(row);
    m_sets.ForgetSelectionRow();
    SyncSelRecordSet();
    scrollTo(m_pModel->index(row, 0), QAbstractItemView::EnsureVisible);
}

void CMDListView::SelectFirstRow()
{
    DeselectAll();
    SelectRow(0);
    SyncSelRecordSet();
}

void CMDListView::SelectFirstWhenKnown()
{
    if (GetItemCount() > 0)
        SelectFirstRow();
    else
        m_bSelectFirstWhenKnown = !HasAllRows();
}

int CMDListView::FindItemByFrNum(const QString& text)
{
    if (!m_sets.Display() || !m_sets.Selection() || GetItemCount() == 0)
        return -1;
    // A row found past the first ones must be there to be selected: the
    // keys still coming are waited for with the window's events turning.
    if (!WaitForAllRows(QStringLiteral("Find")) || !m_sets.Display() || !m_sets.Selection())
        return -1;
    int found = -1;
    qint32 saved = -1;
    RunReported(DaoReport::Own, [&] {
        saved = m_sets.Selection()->GetAbsolutePosition();
        QString search = text;
        for (int attempt = 0; attempt < 2; ++attempt) {
            // The typed text enters the criteria only through the layer's quoting.
            const QString filter = QStringLiteral(" [FrNum] = ") + jet::quoteText(search);
            if (m_sets.Selection()->FindNext(filter) || m_sets.Selection()->FindFirst(filter)) {
                found = m_sets.Selection()->GetAbsolutePosition();
                DeselectAll();
                SelectRow(found);
                m_sets.ForgetSelectionRow();
                SyncSelRecordSet();
                scrollTo(m_pModel->index(found, 0), QAbstractItemView::EnsureVisible);
                return;
            }
            const int dash = search.indexOf(QLatin1Char('-'));
            if (attempt > 0 || dash < 0)
                break;
            search = search.left(dash);
        }
        if (saved >= 0)
            m_sets.Selection()->SetAbsolutePosition(saved);
    });
    return found;
}

// ------------------------------------------------- the selection by record

CMDListView::KeptSelection CMDListView::KeepSelection()
{
    KeptSelection kept;
    const QList<int> rows = GetSelectedRows();
    if (!rows.isEmpty() && m_sets.Display() && m_sets.Display()->IsOpen()) {
        const QModelIndex current = currentIndex();
        const int currentRow =
            current.isValid() && IsRowSelected(current.row()) ? current.row() : rows.first();
        if (m_sets.Display()->HasLeadKeys()) {
            // The keys are in memory: no row is read, however many are selected.
            kept.keys = m_sets.Display()->LeadKeysAt(rows);
            const std::vector<qint64> currentKey = m_sets.Display()->LeadKeysAt({currentRow});
            if (!currentKey.empty())
                kept.currentKey = currentKey.front();
        } else {
            // A snapshot holds its rows in memory: their ids are read there.
            kept.ids = noteselection::ReadIds(*m_sets.Display(), rows);
            kept.currentId = kept.ids.value(rows.indexOf(currentRow));
            m_sets.ForgetDisplayRow();
        }
    }
    // Records an earlier reload has still to select stay kept; its current
    // record stays the current one.
    std::sort(kept.keys.begin(), kept.keys.end());
    kept.keys.erase(std::unique(kept.keys.begin(), kept.keys.end()), kept.keys.end());
    kept.Add(m_kept.Pending());
    return kept;
}

void CMDListView::RestoreSelection(const KeptSelection& kept)
{
    m_kept.SetPending({});
    if (kept.IsEmpty())
        return;
    m_bSelectFirstWhenKnown = false;
    KeptRows rows;
    if (m_sets.Display()) {
        rows = keptselection::RowsOf(*m_sets.Display(), m_sets.Selection(), kept, GetItemCount());
        // The selection set was moved to find them by id.
        if (!m_sets.Display()->HasLeadKeys() && m_sets.Selection() && !kept.ids.isEmpty())
            m_sets.ForgetSelectionRow();
    }
    SelectKeptRows(rows.rows, rows.current, kept);
}

void CMDListView::SelectKeptRows(const RowRanges& rows, int current, const KeptSelection& kept)
{
    // A current record whose row is still to come stays the current one:
    // no other row stands in for it meanwhile, and the panes keep it.
    const bool currentToCome = current < 0 && !HasAllRows() && (kept.currentKey || kept.currentId != 0);
    if (currentToCome) {
        SilentSelection silent(m_bInSync);
        m_pRowSelection->SetRows(rows);
        m_kept.SetPending(kept);
        return;
    }
    if (current < 0 && !rows.IsEmpty())
        current = rows.First();
    {
        SilentSelection silent(m_bInSync);
        m_pRowSelection->SetRows(rows);
        selectionModel()->setCurrentIndex(current >= 0 ? m_pModel->index(current, 0) : QModelIndex(),
                                          QItemSelectionModel::NoUpdate);
    }
    // The panes show the current record as it reads now.
    m_sets.ForgetSelectionRow();
    SyncSelRecordSet();
    if (current >= 0)
        scrollTo(m_pModel->index(current, 0), QAbstractItemView::EnsureVisible);
    if (!HasAllRows()) {
        // The rest are selected when their rows come, unless the user chooses first.
        m_kept.SetPending(kept);
    } else if (rows.IsEmpty()) {
        // None of the records stayed: nothing may go on showing one.
        SendHint(kHintClear, CHintObject());
    }
}

void CMDListView::SelectFoundKeptRows()
{
    if (!m_kept.IsFinding())
        return;
    KeptSelection kept;
    int scrolled = -1;
    const KeptRows found = m_kept.TakeFound(GetItemCount(), kept, scrolled);
    SelectKeptRows(found.rows, found.current, kept);
    if (scrolled >= 0)
        verticalScrollBar()->setValue(scrolled);
}

void CMDListView::RequeryKeepingSelection()
{
    const KeptSelection kept = KeepSelection();
    Requery();
    RestoreSelection(kept);
}
