// The status bar's panes: the item count, total cost and total value of the
// active list, summed again while idle once the listed rows may have changed.
// A notes list is summed by a worker thread; the panes are greyed until its
// answer comes.
#include "app/collectapp.h"
#include "app/collectdoc.h"
#include "app/mainframe.h"
#include "app/totalsworker.h"
#include "collection/lists/mdlistview.h"
#include "collection/lists/notetotals.h"
#include "collection/model/notesquery.h"
#include "data/context/appcontext.h"
#include "data/file/readerconnect.h"
#include "data/records/collectionitemsset.h"
#include "data/session/guarded.h"
#include "data/session/view.h"
#include "data/statements/notestatements.h"
#include "data/values/money.h"
#include "platform/dao/dao.h"
#include "platform/dao/daoconnection.h"
#include "res/commands.h"
#include "res/strings.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QWindow>

namespace {

// The version the totals of the window's file are asked for at: a sort of
// the same rows with nothing written since reuses the last sums.
FileVersion VersionOf(const CDaoDatabase& db)
{
    const std::shared_ptr<dao::Connection> c = db.connection();
    if (!c)
        return {};
    return {c->TotalChanges(), c->QueryInt(QStringLiteral("PRAGMA data_version"), -1)};
}

} // namespace

class CMainFrame::StatusWatcher : public CView
{
public:
    explicit StatusWatcher(CMainFrame* pFrame) : m_pFrame(pFrame) {}
    void OnUpdate(CView*, int lHint, const CHintObject& hint) override
    {
        // Command ids carry enable queries and commands; only the update
        // hints (small numbers) tell of changed rows.
        if (hint.GetKind() != CHintObject::CmdUI && lHint < kHintEnd) {
            m_pFrame->m_bTotalsDirty = true;
            // Once the change is handled (and painted), not at the next idle
            // tick: the sum runs on the worker.
            if (!m_bRefreshPosted) {
                m_bRefreshPosted = true;
                QTimer::singleShot(0, m_pFrame, [this] {
                    m_bRefreshPosted = false;
                    m_pFrame->RefreshStatusPanesIfChanged();
                });
            }
        }
    }

private:
    CMainFrame* m_pFrame;
    bool m_bRefreshPosted = false;
};

std::unique_ptr<CView> CMainFrame::MakeStatusWatcher()
{
    return std::make_unique<StatusWatcher>(this);
}

QLabel* CMainFrame::GetPane(int paneId) const
{
    return m_panes.value(paneId);
}

QString CMainFrame::GetPaneText(int paneId) const
{
    const QLabel* pane = m_panes.value(paneId);
    return pane ? pane->text() : QString();
}

void CMainFrame::SetPaneText(int paneId, const QString& text)
{
    QLabel* pane = m_panes.value(paneId);
    if (!pane)
        return;
    const int width = pane->fontMetrics().horizontalAdvance(text) + 2 * pane->frameWidth() + 8;
    if (paneId == cmd::ID_INDICATOR_ITEMS)
        pane->setMinimumWidth(qMax(kItemPaneWidth, width));
    else
        pane->setMinimumWidth(width);
    if (pane->text() != text)
        pane->setText(text);
    pane->setEnabled(true);
}

bool CMainFrame::HasEnabledPopup() const
{
    const QWindow* own = windowHandle();
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* w : windows) {
        if (w == this || !w->isWindow() || !w->isVisible() || !w->isEnabled())
            continue;
        if (w->parentWidget() && w->parentWidget()->window() == this)
            return true;
        if (own && w->windowHandle() && w->windowHandle()->transientParent() == own)
            return true;
    }
    return false;
}

bool CMainFrame::IsHeldByModalWindow() const
{
    const QWidget* modal = QApplication::activeModalWidget();
    return modal && modal != this && modal->isVisible() && modal->isEnabled();
}

void CMainFrame::OnUpdateItemCountPane()
{
    CMDListView* pList = GetActiveListView();
    if (!pList || IsHeldByModalWindow())
        return;
    // Nothing listed (a page whose tree has no folder chosen) reads as an
    // empty list: the count of the list shown before must not stay.
    if (!pList->GetRecordSet()) {
        pList->Totals().Clear();
        SetPaneText(cmd::ID_INDICATOR_ITEMS, ItemCountText(0));
        return;
    }
    // The real count whatever the list's size: a notes list is summed by the
    // database where its statement can be, not row by row.
    if (pList->UpdateTotals() == 0)
        return;
    SetPaneText(cmd::ID_INDICATOR_ITEMS, ItemCountText(pList->Totals().Quantity()));
}

notetotals::SumsStatements CMainFrame::NoteTotalsSql(CMDListView* pList)
{
    return NoteTotalsSql(pList->GetQuery());
}

notetotals::SumsStatements CMainFrame::NoteTotalsSql(const NotesQuery& query)
{
    // The list's own query, without its ORDER BY: sums do not depend on
    // order, and a sorted subquery would make the database sort every row
    // first. A saved statement stays whole (its own TOP and ORDER BY choose
    // its rows).
    const QString listSql = query.ToUnorderedSql();
    if (listSql.isEmpty())
        return {};
    return notetotals::StatementsOf(listSql, notestatements::StatusTotals());
}

bool CMainFrame::StartNoteTotals(CMDListView* pList)
{
    auto* pNotes = pList ? dynamic_cast<CCollectionItemsSet*>(pList->GetRecordSet()) : nullptr;
    CDaoDatabase* pDatabase = m_context.Database();
    if (!pNotes || !pDatabase || !pDatabase->IsOpen() || !pNotes->IsOpen() ||
        (pList->GetItemCount() == 0 && pList->HasAllRows()))
        return false;
    const notetotals::SumsStatements sql = NoteTotalsSql(pList);
    if (sql.all.isEmpty())
        return false;
    m_pTotalsList = pList;
    m_pTotalsSet = pList->GetRecordSet();
    m_nTotalsCount = pList->GetItemCount();
    m_bTotalsKeysPending = !pList->HasAllRows();
    m_nTotalsTicket =
        TotalsWorker()->Request(pDatabase->GetName(), ReaderConnect(m_context.File()), sql.all,
                                VersionOf(*pDatabase), pList->GetQuery().GetValues(), sql.eachAlone);
    // Greyed until the answer comes.
    for (int id : {cmd::ID_INDICATOR_ITEMS, cmd::ID_INDICATOR_COST, cmd::ID_INDICATOR_VALUE}) {
        if (QLabel* pane = m_panes.value(id))
            pane->setEnabled(false);
    }
    return true;
}

CTotalsWorker* CMainFrame::TotalsWorker()
{
    if (!m_pTotalsWorker) {
        m_pTotalsWorker = new CTotalsWorker(this);
        connect(m_pTotalsWorker, &CTotalsWorker::Done, this,
                [this](quint64 ticket, int outcome, StatusSums totals) {
                    OnNoteTotalsDone(ticket, outcome, totals);
                });
    }
    return m_pTotalsWorker;
}

void CMainFrame::PrepareNoteTotals(const NotesQuery& query)
{
    CDaoDatabase* pDatabase = m_context.Database();
    if (m_bTotalsHeld)
        return;
    const notetotals::SumsStatements sql = NoteTotalsSql(query);
    if (!pDatabase || !pDatabase->IsOpen() || sql.all.isEmpty() || IsHeldByModalWindow())
        return;
    // No ticket is kept: the panes wait for the list's own request.
    RunReported(DaoReport::Quiet, [&] {
        TotalsWorker()->Request(pDatabase->GetName(), ReaderConnect(m_context.File()), sql.all,
                                VersionOf(*pDatabase), query.GetValues(), sql.eachAlone);
    });
}

void CMainFrame::OnNoteTotalsDone(quint64 ticket, int outcome, const StatusSums& totals)
{
    // An answer to an earlier request: a newer one holds the panes.
    if (ticket == 0 || ticket != m_nTotalsTicket)
        return;
    m_nTotalsTicket = 0;
    CMDListView* pList = GetActiveListView();
    // Keys that arrived since (and no change told) leave the rows the same:
    // the sum is of the list's whole statement, not of the keys known.
    const int count = pList ? pList->GetItemCount() : -1;
    const bool sameRows =
        pList && pList == m_pTotalsList && pList->GetRecordSet() == m_pTotalsSet &&
        (count == m_nTotalsCount || (m_bTotalsKeysPending && !m_bTotalsDirty && count > m_nTotalsCount));
    // Other rows by now, or stopped for a writer: summed again when idle.
    if (!sameRows || outcome == CTotalsWorker::Interrupted) {
        m_bTotalsDirty = true;
        return;
    }
    if (outcome != CTotalsWorker::Summed) {
        // The worker could not run the statement: summed here as before.
        RunReported(DaoReport::Quiet, [&] {
            OnUpdateItemCountPane();
            OnUpdateTotalCostPane();
            OnUpdateTotalValuePane();
        });
        ++m_nTotalsShown;
        return;
    }
    pList->Totals().Show(totals.quantity, totals.cost, totals.value);
    SetPaneText(cmd::ID_INDICATOR_ITEMS, ItemCountText(pList->Totals().Quantity()));
    OnUpdateTotalCostPane();
    OnUpdateTotalValuePane();
    ++m_nTotalsShown;
}

void CMainFrame::OnUpdateTotalCostPane()
{
    CMDListView* pList = GetActiveListView();
    if (!pList)
        return;
    const COleCurrency cost = pList->Totals().Cost();
    QString text;
    if (cost.GetStatus() != COleCurrency::valid) {
        text = QStringLiteral("---");
    } else {
        text = QStringLiteral("Total Cost: ") +
               Money(cost).ShownConverted(m_context.Settings().GetMoneySettings(), Money::NullAsZero);
    }
    SetPaneText(cmd::ID_INDICATOR_COST, text);
}

void CMainFrame::OnUpdateTotalValuePane()
{
    CMDListView* pList = GetActiveListView();
    if (!pList)
        return;
    const COleCurrency value = pList->Totals().Value();
    QString text;
    if (value.GetStatus() != COleCurrency::valid) {
        text = QStringLiteral("---");
    } else {
        text = QStringLiteral("Total Value: ") +
               Money(value).ShownConverted(m_context.Settings().GetMoneySettings(), Money::NullAsDashes);
    }
    SetPaneText(cmd::ID_INDICATOR_VALUE, text);
}

void CMainFrame::UpdateStatusPanes()
{
    // The list reports its own failures; a stray one must not reach the
    // event loop.
    RunReported(DaoReport::Quiet, [&] {
        CMDListView* pList = GetActiveListView();
        if (pList && !IsHeldByModalWindow() && StartNoteTotals(pList))
            return;
        // Summed here: whatever the worker still sums is of no use.
        if (m_pTotalsWorker && m_nTotalsTicket != 0)
            m_pTotalsWorker->Cancel();
        m_nTotalsTicket = 0;
        OnUpdateItemCountPane();
        OnUpdateTotalCostPane();
        OnUpdateTotalValuePane();
        ++m_nTotalsShown;
    });
}

void CMainFrame::ReleaseTotals()
{
    m_bTotalsHeld = false;
    RefreshStatusPanesIfChanged();
}

void CMainFrame::RefreshStatusPanesIfChanged()
{
    if (m_bTotalsHeld)
        return;
    CMDListView* pList = GetActiveListView();
    const void* pSet = pList ? static_cast<const void*>(pList->GetRecordSet()) : nullptr;
    const int count = pList ? pList->GetItemCount() : -1;
    QString query;
    if (pList) {
        query = pList->GetQuery().ToUnorderedSql();
        for (const QVariant& value : pList->GetQuery().GetValues())
            query += u'\x1f' + value.toString();
    }
    const bool sameSet =
        pList == m_pLastTotalsList && pSet == m_pLastTotalsSet && query == m_strLastTotalsQuery;
    if (sameSet && !m_bTotalsDirty && m_bLastTotalsKeysPending && count > m_nLastTotalsCount) {
        // The same rows, more of their keys known: the sums stand.
        m_nLastTotalsCount = count;
        m_bLastTotalsKeysPending = !pList->HasAllRows();
        return;
    }
    const bool changed = !sameSet || count != m_nLastTotalsCount;
    if (!changed && !m_bTotalsDirty)
        return;
    // An open modal window holds the panes; they are summed once it closes.
    if (IsHeldByModalWindow())
        return;
    m_pLastTotalsList = pList;
    m_strLastTotalsQuery = query;
    m_pLastTotalsSet = pSet;
    m_nLastTotalsCount = count;
    m_bLastTotalsKeysPending = pList && !pList->HasAllRows();
    m_bTotalsDirty = false;
    UpdateStatusPanes();
}
