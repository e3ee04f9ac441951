// The main window as the report drivers and the application's report
// forwarding see it, and the rows of a list view for the selection loops.
#pragma once

#include "app/captionbar.h"
#include "app/collectapp.h"
#include "app/collectdoc.h"
#include "app/mainframe.h"
#include "app/reportdates.h"
#include "app/staleworkfiles.h"
#include "catalog/catalogreporttables.h"
#include "catalog/valuelistview.h"
#include "collection/lists/coinlistview.h"
#include "collection/lists/listrows.h"
#include "collection/lists/mdlistview.h"
#include "collection/lists/noteselection.h"
#include "collection/model/collectionmodels.h"
#include "collection/model/folderroutines.h"
#include "data/context/appcontext.h"
#include "data/session/appinterfaces.h"
#include "notes/notebookitemdlgs.h"
#include "reports/drivers/reportdrivers.h"
#include "reports/modal.h"

namespace reports {

// The rows of a list view for the selection loops.
class ListViewRows : public IReportRows
{
public:
    // Wraps CListViewRows, which refers to the view, so an instance must not outlive its view. The
    // report members create one on the stack around a single driver call.
    explicit ListViewRows(CMDListView& view) : m_rows(view) {}
    CDisplayRecord* RecordSet() override { return m_rows.RecordSet(); }
    QList<int> SelectedRows() override { return m_rows.SelectedRows(); }
    int ItemCount() override { return m_rows.ItemCount(); }
    // Both list kinds are told apart by the view's dynamic type alone.
    bool IsNotesList() override { return dynamic_cast<CCoinListView*>(&m_rows.View()) != nullptr; }
    bool IsValuesList() override { return dynamic_cast<CValueListView*>(&m_rows.View()) != nullptr; }
    void SetRedraw(bool on) override { m_rows.SetRedraw(on); }
    // Gives false when NoteSelection finds no rows behind the list. Otherwise ids is overwritten.
    bool NoteIds(bool selectedOnly, QList<qint32>& ids) override
    {
        NoteSelection selection = NoteSelection::FromList(m_rows.View());
        if (!selection.pRows)
            return false;
        // For the whole list, the selection's rows become every index from 0 to itemCount - 1. For
        // example, an itemCount of 3 gives rows 0, 1 and 2, so the ids are those of every listed
        // row.
        if (!selectedOnly) {
            selection.rows.clear();
            selection.rows.reserve(selection.itemCount);
            for (int row = 0; row < selection.itemCount; ++row)
                selection.rows.append(row);
        }
        ids = noteselection::SelectedIds(selection);
        return true;
    }

private:
    CListViewRows m_rows;
};

} // namespace reports

// The frame as the drivers and the application's forwarding see it.
class CMainFrame::ReportHost : public reports::IReportHost, public IReportRoutines, public IFolderReports
{
public:
    // m_drivers is built with *this. Members initialise in declaration order, so m_frame and
    // m_catalog are already set when the drivers first see the host.
    explicit ReportHost(CMainFrame& frame) : m_frame(frame), m_drivers(*this) {}

    reports::CReportDrivers& Drivers() { return m_drivers; }

    CAppContext& Context() override { return m_frame.Context(); }
    QWidget* ReportParent() override { return &m_frame; }
    // The folder and the context are read from the frame at each call, so a changed setting
    // applies to the next report.
    QString ReportsFolder() override { return m_frame.Context().Settings().GetReportsDirectory(); }
    QString StagingRegister() override { return StagingRegisterFolder(); }
    bool AskDateRange(const QString& title, COleDateTime& start, COleDateTime& end) override
    {
        return AskReportDates(&m_frame, title, start, end);
    }
    const reports::IReportCatalog& Catalog() override { return m_catalog; }
    QString CaptionBarText() override
    {
        return m_frame.GetCaptionBar() ? m_frame.GetCaptionBar()->GetText() : QString();
    }
    // The document's active pane object comes first. The models' current node is used when there
    // is no document or no pane object.
    CCoinCollObject* SelectedNode() override
    {
        if (CCollectDoc* pDoc = m_frame.GetDocument())
            if (CCoinCollObject* pNode = pDoc->GetActivePaneObject())
                return pNode;
        return CCollectionModels::Of(m_frame.Context()).CurrentNode();
    }

    // A list that is not a CMDListView prints nothing. The rows adapter lives only for the driver
    // call.
    void PrintListReport(const QString& project, CView* pList) override
    {
        if (auto* pView = dynamic_cast<CMDListView*>(pList)) {
            reports::ListViewRows rows(*pView);
            m_drivers.PrintListReport(project, rows);
        }
    }
    void PrintListCard(const QString& project, CView* pList) override
    {
        if (auto* pView = dynamic_cast<CMDListView*>(pList)) {
            reports::ListViewRows rows(*pView);
            m_drivers.PrintListCard(project, rows);
        }
    }
    void PrintReportForObject(const QString& project, CCoinCollObject* pNode) override
    {
        m_drivers.PrintReportForObject(project, pNode);
    }
    void PrintCardForObject(const QString& project, CCoinCollObject* pNode) override
    {
        m_drivers.PrintCardForObject(project, pNode);
    }
    void PrintReportUsing(CCoinCollObject* pNode) override { m_drivers.PrintReportUsing(pNode); }
    void PrintCardsOrLabelsUsing(CCoinCollObject* pNode, int type) override
    {
        m_drivers.PrintCardsOrLabelsUsing(pNode, type);
    }

private:
    CMainFrame& m_frame;
    const reports::CCatalogReportTables m_catalog;
    // This member must stay declared after m_frame and m_catalog, because the constructor hands it
    // *this.
    reports::CReportDrivers m_drivers;
};
