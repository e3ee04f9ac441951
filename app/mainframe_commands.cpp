// The frame's commands: each menu, toolbar and accelerator command runs the
// handler a view or the document answers for it, else the frame's own; the
// enable and check states are refreshed from the same answers.
#include "app/captionbar.h"
#include "app/collectapp.h"
#include "app/collectdoc.h"
#include "app/detailsview.h"
#include "app/mainframe.h"
#include "app/mainframe_find.h"
#include "app/mainframe_import.h"
#include "app/navigationbar.h"
#include "collection/lists/mdlistview.h"
#include "collection/model/collectionmgr.h"
#include "collection/model/collectionmodels.h"
#include "collection/trees/collfoldertree.h"
#include "data/context/appcontext.h"
#include "data/session/guarded.h"
#include "images/dibview.h"
#include "platform/dao/daoexception.h"
#include "reports/printsetupdlg.h"
#include "res/commands.h"

#include <QAction>
#include <QApplication>
#include <QShortcut>
#include <exception>

// Runs every command id through one path: OnCommand first lets the document claim it through
// RouteCommandUI and RouteCommand, then falls back to the handlers registered with
// SetCommandHandler, each a run function plus an optional enabled test. QueryCommandState asks the
// same two sources in the same order for enable and check states, and UpdateCommandUI pushes those
// onto every action and then copies them onto the accelerator shortcuts. ConnectFrameCommands
// registers the frame's own handlers and then the catalogue, value, report, reference, note-sheet,
// find and View By groups; registering an id again replaces its earlier handler.
QAction* CMainFrame::FindAction(int id) const
{
    return m_actions.value(id);
}

void CMainFrame::SetCommandHandler(int id, std::function<void()> handler, std::function<bool()> enabled)
{
    // Each registration refreshes every action, so the new handler's state shows without waiting
    // for a menu to open.
    m_handlers.insert(id, Handler{std::move(handler), std::move(enabled)});
    UpdateCommandUI();
}

void CMainFrame::ConnectFrameCommands()
{
    SetCommandHandler(cmd::ID_VIEW_TOGGLE_DETAILS, [this] { OnToggleDetailsView(); });
    SetCommandHandler(cmd::ID_VIEW_CAPTION_BAR, [this] { OnViewCaptionBar(); });
    SetCommandHandler(cmd::ID_APP_EXIT, [this] { close(); });
    SetCommandHandler(cmd::ID_FILE_PRINT_SETUP, [this] { DoPrintSetup(this); });
    // The Collections pane is shown first, so the new collection is created with its tree in view.
    SetCommandHandler(cmd::ID_FILE_NEW_COLLECTION, [this] {
        ShowCollectionsPane(true);
        if (CCollectionMgr* pMgr = CCollectionModels::Of(m_context).Manager())
            pMgr->OnNewCollection();
    });
    // The enabled test keeps Export greyed while there is no active list view.
    SetCommandHandler(
        cmd::ID_FILE_EXPORT,
        [this] {
            if (CMDListView* pList = GetActiveListView())
                pList->Export();
        },
        [this] { return GetActiveListView() != nullptr; });
    // Compaction writes into the backup folder and reloads the views itself.
    SetCommandHandler(cmd::ID_COMPACT_DATABASE,
                      [this] { m_context.File().CompactDatabase(QString(), false, true); });
    SetCommandHandler(cmd::ID_REPAIR_DATABASE, [this] { m_context.File().RepairDatabase(); });
    ConnectImportCommands(*this);
    // The keys of the accelerator table that the frame answers itself: copy
    // from the details page, and F6 / Shift+F6 through the panes.
    SetCommandHandler(
        cmd::ID_EDIT_COPY, [this] { m_pDetailsView->OnEditCopy(); },
        [this] {
            return m_pDetailsView && m_pDetailsView->hasFocus() &&
                   m_pDetailsView->textCursor().hasSelection();
        });
    SetCommandHandler(cmd::ID_NEXT_PANE, [this] { OnNextPane(true); });
    SetCommandHandler(cmd::ID_PREV_PANE, [this] { OnNextPane(false); });
    // Made checkable up front; QueryCommandState always reports a check state for this id as well.
    if (QAction* a = FindAction(cmd::ID_VIEW_CAPTION_BAR))
        a->setCheckable(true);
    // The catalogue group also creates the scanner connection and the type sheet opener.
    ConnectCatalogCommands();
    ConnectValueCommands();
    ConnectReportCommands();
    ConnectReferenceCommands();
    ConnectNoteSheetCommands();
    ConnectFindCommands(this);
    ConnectViewByCommands();
}

QList<QWidget*> CMainFrame::GetPanes() const
{
    QList<QWidget*> panes;
    // The first pane is the collection tree when the Collections page is active and has one,
    // otherwise the whole active page; a negative page index adds neither.
    if (GetActiveNavigationPage() == kCollectionsPage && GetCollectionTree())
        panes.append(GetCollectionTree());
    else if (m_pNavigation && GetActiveNavigationPage() >= 0)
        panes.append(m_pNavigation->GetPage(GetActiveNavigationPage()));
    if (m_pListWidget)
        panes.append(m_pListWidget);
    // The details and picture views take part only while the details area is shown.
    if (m_bDetailsShown) {
        panes.append(m_pDetailsView);
        panes.append(m_pPictureView);
    }
    // Drops null entries, such as a view not yet created, so every entry left can take focus.
    panes.removeAll(nullptr);
    return panes;
}

void CMainFrame::OnNextPane(bool bForward)
{
    const QList<QWidget*> panes = GetPanes();
    if (panes.isEmpty())
        return;
    const QWidget* focus = QApplication::focusWidget();
    qsizetype at = -1;
    // There is no break, so the last pane that is or contains the focus wins.
    for (qsizetype i = 0; i < panes.size(); ++i) {
        if (focus && (focus == panes.at(i) || panes.at(i)->isAncestorOf(focus)))
            at = i;
    }
    const qsizetype n = panes.size();
    // With 4 panes and focus in pane 0, backward gives (0 + 3) % 4 = 3, the last pane, and forward
    // from 3 gives 0; focus outside every pane goes to pane 0 in either direction.
    const qsizetype next = at < 0 ? 0 : (at + (bForward ? 1 : n - 1)) % n;
    panes.at(next)->setFocus(bForward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
}

bool CMainFrame::OnCommand(int id)
{
    // While a modeless editor is open the main window's commands do nothing,
    // but Add Note(s) brings the open note sheet to the top.
    if (m_pNoteSheet && id == cmd::ID_ADD_NOTES && !m_pTypesManager) {
        AddNotes(QString());
        return true;
    }
    // Any other command is swallowed, reported as handled, while either editor is open.
    if (m_pNoteSheet || m_pTypesManager)
        return true;
    // A command the gate refuses is reported as not handled.
    if (!PassesCommandGate(id))
        return false;
    // A failure is reported; the command counts as handled.
    return ReportFailures(DaoReport::Own, true, [&] {
        if (m_pDocument) {
            CCmdUI ui(id);
            // When RouteCommandUI returns true the document runs the command and the frame's
            // handlers are skipped.
            if (m_pDocument->RouteCommandUI(&ui)) {
                m_pDocument->RouteCommand(id);
                return true;
            }
        }
        const auto it = m_handlers.constFind(id);
        if (it == m_handlers.constEnd() || !it->run)
            return false;
        // A frame handler whose enabled test fails leaves the command unhandled.
        if (it->enabled && !it->enabled())
            return false;
        it->run();
        return true;
    });
}

bool CMainFrame::QueryCommandState(int id, int& check) const
{
    bool enabled = false;
    // A check of -1 means no check state to show.
    check = -1;
    if (m_pDocument) {
        CCmdUI ui(id);
        m_pDocument->RouteCommandUI(&ui);
        if (ui.m_bHandled) {
            enabled = ui.m_bEnabled;
            check = ui.m_nCheck;
        }
    }
    // The frame's handler is asked only when the document did not enable the id, so a document
    // that reports an id but disables it can still be overruled by an enabled frame handler.
    if (!enabled) {
        const auto h = m_handlers.constFind(id);
        if (h != m_handlers.constEnd() && h->run)
            enabled = !h->enabled || h->enabled();
    }
    // The gate applies to both sources, after either has enabled the id.
    if (enabled && !PassesCommandGate(id))
        enabled = false;
    // These two ids take their check state from the frame's own widgets, overriding whatever the
    // document reported.
    if (id == cmd::ID_VIEW_CAPTION_BAR)
        check = m_pCaptionBar && !m_pCaptionBar->isHidden() ? 1 : 0;
    else if (id == cmd::ID_VIEW_TOGGLE_DETAILS)
        check = m_bDetailsShown ? 1 : 0;
    return enabled;
}

bool CMainFrame::IsCommandEnabled(int id) const
{
    int check = -1;
    return QueryCommandState(id, check);
}

void CMainFrame::UpdateCommandUI()
{
    for (auto it = m_actions.constBegin(); it != m_actions.constEnd(); ++it) {
        QAction* action = it.value();
        int check = -1;
        const bool enabled = QueryCommandState(it.key(), check);
        if (action->isEnabled() != enabled)
            action->setEnabled(enabled);
        // An action becomes checkable the first time any check state is reported and stays
        // checkable afterwards.
        if (check >= 0) {
            action->setCheckable(true);
            action->setChecked(check != 0);
        }
    }
    // A key is live only while its command is: a disabled Delete or Ctrl+C
    // leaves the key to the focused control.
    for (auto a = m_accelerators.constBegin(); a != m_accelerators.constEnd(); ++a) {
        // A shortcut copies the enabled state just set on its action; a command with no action is
        // queried directly.
        const QAction* action = m_actions.value(a.key());
        a.value()->setEnabled(action ? action->isEnabled() : IsCommandEnabled(a.key()));
    }
}

void CMainFrame::OnViewCaptionBar()
{
    if (!m_pCaptionBar)
        return;
    // Shows a hidden bar and hides a shown one.
    m_pCaptionBar->setVisible(m_pCaptionBar->isHidden());
}
