// The main window's report members: the commands of the Reporting menu, the
// designer commands, File/Print of the dynamic report, and the forwarding
// through which the lists and trees reach the report drivers.

#include "app/captionbar.h"
#include "app/collectapp.h"
#include "app/collectdoc.h"
#include "app/mainframe.h"
#include "app/mainframe_reporthost.h"
#include "collection/lists/coinlistview.h"
#include "collection/lists/mdlistview.h"
#include "collection/model/collectionmodels.h"
#include "data/context/appcontext.h"
#include "data/session/appinterfaces.h"
#include "data/session/reportcommands.h"
#include "platform/dao/daodatabase.h"
#include "reports/designer/designercommands.h"
#include "reports/designer/newprintdlg.h"
#include "reports/drivers/reportdrivers.h"
#include "reports/engine/reportjob.h"
#include "res/commands.h"

namespace {

// The fixed list reports of the Reporting menu.
constexpr int kFixedReports[] = {
    cmd::ID_REPORT_BY_DENOMINATION,
    cmd::ID_REPORT_BY_SERIES,
    cmd::ID_REPORT_BY_SIGNATURE,
    cmd::ID_REPORT_NOTE_LIST,
    cmd::ID_REPORT_BY_TYPE,
    cmd::ID_REPORT_WITH_BARCODES,
    cmd::ID_REPORT_BY_TYPE_WITH_IMAGE,
    cmd::ID_REPORT_BY_STATUS,
    cmd::ID_REPORT_DETAILED,
    cmd::ID_REPORT_CHECKLIST,
    cmd::ID_REPORT_CHECKLIST_WITH_CONDITIONS,
};

} // namespace

// The host, and with it the drivers, is created on first use and kept in m_pReportHost. Because
// every report member goes through here, none of them depends on ConnectReportCommands having run
// first.
reports::CReportDrivers& CMainFrame::GetReportDrivers()
{
    if (!m_pReportHost)
        m_pReportHost = std::make_unique<ReportHost>(*this);
    return m_pReportHost->Drivers();
}

void CMainFrame::SetReportDateRange(const COleDateTime& start, const COleDateTime& end)
{
    GetReportDrivers().SetReportDateRange(start, end);
}

void CMainFrame::OnPurchasesReport()
{
    // A cancelled date dialog stops the report. An accepted range stays in the drivers, where the
    // NotePurchases.lst report, printed with no node, finds it.
    if (!GetReportDrivers().AskReportDateRange(QStringLiteral("Paper Money Purchases Report Settings")))
        return;
    CCollectionModels::Of(m_context).PrintReportForNode(QStringLiteral("NotePurchases.lst"), nullptr);
}

int CMainFrame::PrintDynamicReport(rpt::CReportJob& job, bool selectedOnly, const QString& sortText)
{
    CMDListView* pView = GetActiveListView();
    // With no active list, the drivers get null rows. Otherwise they get a stack adapter that is
    // valid only for the call.
    if (!pView)
        return GetReportDrivers().PrintDynamicReport(job, nullptr, selectedOnly, sortText);
    reports::ListViewRows rows(*pView);
    return GetReportDrivers().PrintDynamicReport(job, &rows, selectedOnly, sortText);
}

bool CMainFrame::RunListFrameCommand(int id)
{
    // With a list active, the two "using" commands print that list's selection directly and count
    // as handled. In every other case, the id and its result go to OnCommand.
    if (id == cmd::ID_OUTPUT_REPORT_USING || id == cmd::ID_PRINT_LABELS_USING) {
        if (CMDListView* pView = GetActiveListView()) {
            reports::ListViewRows rows(*pView);
            if (id == cmd::ID_OUTPUT_REPORT_USING)
                GetReportDrivers().PrintSelectionReportUsing(rows);
            else
                GetReportDrivers().PrintSelectionLabelsUsing(rows);
            return true;
        }
    }
    return OnCommand(id);
}

void CMainFrame::OnFilePrintDynamic()
{
    // The dialog's context is built at each File/Print: the models' columns, the reports folder,
    // the caption text as the title, the drivers' report data, and the open collection's name when
    // a database exists. The dialog prints back through PrintDynamicReport, which takes the list
    // that is active at that moment.
    rpt::NewPrintContext context;
    context.headerMgr = CCollectionModels::Of(m_context).Columns();
    context.reportsFolder = m_context.Settings().GetReportsDirectory();
    context.documentTitle = GetCaptionBar() ? GetCaptionBar()->GetText() : QString();
    context.reportData = GetReportDrivers().ReportData();
    if (const CDaoDatabase* db = m_context.Database())
        context.openCollection = db->GetName();
    context.printDynamicReport = [this](rpt::CReportJob& job, bool selectedOnly, const QString& sortText) {
        return PrintDynamicReport(job, selectedOnly, sortText);
    };
    rpt::CNewPrintDlg dlg(context, this);
    dlg.exec();
}

void CMainFrame::ConnectReportCommands()
{
    // Called first so that m_pReportHost exists before its pointer is handed to the run and to the
    // models.
    GetReportDrivers();
    m_context.Run().SetReportRoutines(m_pReportHost.get());
    CCollectionModels::Of(m_context).SetReports(m_pReportHost.get());

    for (int id : kFixedReports) {
        // GetReportProject chooses each fixed report's project. Its file-card flag is not used
        // here, and the report runs for no node.
        SetCommandHandler(id, [this, id] {
            bool bFileCard = false;
            const QString project = GetReportProject(id, bFileCard);
            GetReportDrivers().RunReport(project, nullptr);
        });
    }
    SetCommandHandler(cmd::ID_NOTE_DETAILS_REPORT, [this] {
        // The card is for the host's selected node: the document's active pane object, or else the
        // models' current node.
        GetReportDrivers().PrintCardForObject(QStringLiteral("itemdetail.crd"),
                                              m_pReportHost->SelectedNode());
    });
    SetCommandHandler(cmd::ID_OUTPUT_REPORT_USING, [this] {
        CCollectionModels::Of(m_context).OutputReportUsing(m_pReportHost->SelectedNode());
    });
    SetCommandHandler(cmd::ID_OUTPUT_REPORT_ALL, [this] { GetReportDrivers().PrintReportUsing(nullptr); });
    SetCommandHandler(cmd::ID_PRINT_LABELS_USING, [this] {
        CCollectionModels::Of(m_context).PrintLabelsUsing(m_pReportHost->SelectedNode());
    });
    SetCommandHandler(cmd::ID_PRINT_FILE_CARDS, [this] {
        CCollectionModels::Of(m_context).OutputFileCardsUsing(m_pReportHost->SelectedNode());
    });
    SetCommandHandler(cmd::ID_PURCHASES_REPORT, [this] { OnPurchasesReport(); });
    SetCommandHandler(
        cmd::ID_FILE_PRINT, [this] { OnFilePrintDynamic(); },
        [this] { return GetActiveListView() != nullptr; });

    for (const rpt::DesignerCommand& command : rpt::DesignerCommands()) {
        // The designer context is rebuilt each time a command runs, so the reports folder and the
        // open collection follow the current settings and file.
        SetCommandHandler(command.id, [this, run = command.run] {
            rpt::DesignerCommandContext context;
            context.parent = this;
            context.reportsFolder = m_context.Settings().GetReportsDirectory();
            context.reportData = GetReportDrivers().ReportData();
            if (const CDaoDatabase* db = m_context.Database())
                context.openCollection = db->GetName();
            run(context);
        });
    }
}

void CMainFrame::DisconnectReportCommands()
{
    // Each pointer is cleared only while it still refers to this host. A host registered by
    // something else is left in place.
    if (m_pReportHost && m_context.Run().GetReportRoutines() == m_pReportHost.get())
        m_context.Run().SetReportRoutines(nullptr);
    CCollectionModels& models = CCollectionModels::Of(m_context);
    if (m_pReportHost && models.Reports() == m_pReportHost.get())
        models.SetReports(nullptr);
}
