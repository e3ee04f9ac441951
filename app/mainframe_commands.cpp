// The frame's commands: each menu, toolbar and accelerator command runs the
// handler a view or the document answers for it, else the frame's own; the
// enable and check states are refreshed from the same answers.
#include "app/captionbar.h"
#include "app/collectdoc.h"
#include "app/mainframe.h"
#include "app/mainframe_import.h"
#include "collection/lists/mdlistview.h"
#include "collection/model/collectionmgr.h"
#include "data/collectapp.h"
#include "data/guarded.h"
#include "platform/dao/daoexception.h"
#include "reports/printsetupdlg.h"
#include "res/commands.h"

#include <QAction>
#include <QShortcut>
#include <exception>

QAction* CMainFrame::FindAction(int id) const
{
    return m_actions.value(id);
}

void CMainFrame::SetCommandHandler(int id, std::function<void()> handler, std::function<bool()> enabled)
{
    m_handlers.insert(id, Handler{std::move(handler), std::move(enabled)});
    UpdateCommandUI();
}

void CMainFrame::ConnectFrameCommands()
{
    SetCommandHandler(cmd::ID_VIEW_TOGGLE_DETAILS, [this] { OnToggleDetailsView(); });
    SetCommandHandler(cmd::ID_VIEW_CAPTION_BAR, [this] { OnViewCaptionBar(); });
    SetCommandHandler(cmd::ID_APP_EXIT, [this] { close(); });
    SetCommandHandler(cmd::ID_FILE_PRINT_SETUP, [this] { DoPrintSetup(this); });
    SetCommandHandler(cmd::ID_FILE_NEW_COLLECTION, [this] {
        ShowCollectionsPane(true);
        if (CCollectionMgr* pMgr = theApp().GetCollectionMgr())
            pMgr->OnNewCollection();
    });
    SetCommandHandler(
        cmd::ID_FILE_EXPORT,
        [this] {
            if (CMDListView* pList = GetActiveListView())
                pList->Export();
        },
        [this] { return GetActiveListView() != nullptr; });
    // Compaction writes into the backup folder and reloads the views itself.
    SetCommandHandler(cmd::ID_COMPACT_DATABASE, [] { theApp().CompactDatabase(QString(), false, true); });
    SetCommandHandler(cmd::ID_REPAIR_DATABASE, [] { theApp().RepairDatabase(); });
    ConnectImportCommands(*this);
    if (QAction* a = FindAction(cmd::ID_VIEW_CAPTION_BAR))
        a->setCheckable(true);
    ConnectCatalogCommands();
    ConnectReportCommands();
}

bool CMainFrame::OnCommand(int id)
{
    // While a modeless editor is open the main window's commands do nothing.
    if (m_pNoteSheet || m_pTypesManager)
        return true;
    if (!PassesCommandGate(id))
        return false;
    // A failure is reported; the command counts as handled.
    return ReportFailures(DaoReport::Own, true, [&] {
        if (m_pDocument) {
            CCmdUI ui(id);
            if (m_pDocument->RouteCommandUI(&ui)) {
                m_pDocument->RouteCommand(id);
                return true;
            }
        }
        const auto it = m_handlers.constFind(id);
        if (it == m_handlers.constEnd() || !it->run)
            return false;
        if (it->enabled && !it->enabled())
            return false;
        it->run();
        return true;
    });
}

void CMainFrame::UpdateCommandUI()
{
    for (auto it = m_actions.constBegin(); it != m_actions.constEnd(); ++it) {
        const int id = it.key();
        QAction* action = it.value();
        bool enabled = false;
        int check = -1;
        if (m_pDocument) {
            CCmdUI ui(id);
            m_pDocument->RouteCommandUI(&ui);
            if (ui.m_bHandled) {
                enabled = ui.m_bEnabled;
                check = ui.m_nCheck;
            }
        }
        if (!enabled) {
            const auto h = m_handlers.constFind(id);
            if (h != m_handlers.constEnd() && h->run)
                enabled = !h->enabled || h->enabled();
        }
        if (enabled && !PassesCommandGate(id))
            enabled = false;
        if (id == cmd::ID_VIEW_CAPTION_BAR)
            check = m_pCaptionBar && !m_pCaptionBar->isHidden() ? 1 : 0;
        else if (id == cmd::ID_VIEW_TOGGLE_DETAILS)
            check = m_bDetailsShown ? 1 : 0;
        if (action->isEnabled() != enabled)
            action->setEnabled(enabled);
        for (auto a = m_accelerators.constFind(id); a != m_accelerators.constEnd() && a.key() == id; ++a)
            a.value()->setEnabled(enabled);
        if (check >= 0) {
            action->setCheckable(true);
            action->setChecked(check != 0);
        }
    }
}

void CMainFrame::OnViewCaptionBar()
{
    if (!m_pCaptionBar)
        return;
    m_pCaptionBar->setVisible(m_pCaptionBar->isHidden());
}
