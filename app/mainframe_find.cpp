// The main window's Find, Add Query and Export to HTML file commands, and
// the roads the find and query dialogs take back into the window.
#include "app/mainframe_find.h"

#include "app/mainframe.h"
#include "catalog/catalogpages.h"
#include "catalog/valuefoldertree.h"
#include "catalog/varietiesset.h"
#include "collection/lists/listhtmlexport.h"
#include "collection/lists/mdlistview.h"
#include "collection/model/collectionmodels.h"
#include "collection/trees/otherfoldertree.h"
#include "data/context/appcontext.h"
#include "data/statements/savedqueries.h"
#include "notes/findcatalogdlg.h"
#include "notes/finddlg.h"
#include "notes/querybuilderdlg.h"
#include "notes/querypropsdlg.h"
#include "platform/dao/dao.h"
#include "res/commands.h"

#include <QApplication>
#include <memory>

// Registers Find, Add Query and Export to HTML on the frame, each enabled only while a collection
// is open, and gives the query dialogs a CFrameQueryRoads through which they show, reload and edit
// saved queries in the View By tree. DoFind opens a catalogue search when the value list is active
// and a note search otherwise. A variety chosen in the catalogue search is shown by GoToVariety,
// which selects its type in the value tree and then the variety's record in whatever list is then
// active.
CFrameQueryRoads::CFrameQueryRoads(CMainFrame* pFrame) : m_pFrame(pFrame) {}

void CFrameQueryRoads::ShowQuery(const QString& name)
{
    // The View By pane is shown before the refresh, so the query named by name is refreshed in the
    // visible tree.
    m_pFrame->ShowViewByPane(true);
    if (COtherFolderTree* pTree = m_pFrame->GetOtherFolderTree())
        pTree->RefreshQueries(name);
}

void CFrameQueryRoads::QueriesChanged()
{
    if (COtherFolderTree* pTree = m_pFrame->GetOtherFolderTree())
        pTree->ReloadOpenQueries();
}

bool CFrameQueryRoads::EditQuery(QString& name, QString& sql)
{
    // Name and SQL are edited in place; the dialog's result says whether they were accepted.
    return CQueryPropsDlg::EditQuery(m_pFrame->Context(), name, m_pFrame, &sql);
}

bool GoToVariety(CMainFrame& frame, qint32 typeId, qint32 varietyId)
{
    CValueFolderTree* pTree = frame.GetValueTree();
    if (!pTree)
        return false;
    // With no value tree, or no item for the type, nothing is selected and false is returned,
    // which makes DoFind beep.
    const ITreeControl::Handle item = pTree->FindTableTypeItem(typeId);
    if (!item)
        return false;
    frame.SelectValueTreeItem(pTree->GetItemData(item));
    // The variety is selected only after the type's item has made its list active; a missing
    // active list still counts as success.
    if (CMDListView* pList = frame.GetActiveListView())
        pList->SelectRecord(varietyId, true, false);
    return true;
}

void DoFind(CMainFrame* pFrame, CCoinCollObject* pNode)
{
    if (!pFrame->IsCollectionOpen())
        return;
    // An explicit node narrows the search; otherwise it covers the node selected in the collection
    // models.
    CCoinCollObject* pScope = pNode ? pNode : CCollectionModels::Of(pFrame->Context()).SelectedNode();
    if (pFrame->IsValueListViewActive()) {
        CSearchDlgData dlg(pFrame->Context(), pScope, pFrame);
        dlg.exec();
        // A negative row means the dialog closed with no variety chosen.
        if (dlg.GetChosenRow() < 0)
            return;
        if (std::unique_ptr<CVarietiesSet> pVariety = dlg.TakeChosenVariety()) {
            if (!GoToVariety(*pFrame, pVariety->m_TypeID, pVariety->GetVarietyID()))
                QApplication::beep();
        }
        return;
    }
    CSearchDlg dlg(pFrame->Context(), pScope, pFrame);
    // The shower looks up the current main frame at call time instead of capturing pFrame, and
    // reports false when there is none or the note was not found.
    dlg.SetNoteShower([](qint32 noteId) {
        CMainFrame* pShown = CMainFrame::GetMainFrame();
        return pShown && pShown->GoToNoteInCollection(noteId);
    });
    dlg.exec();
}

void ConnectFindCommands(CMainFrame* pFrame)
{
    pFrame->SetCommandHandler(
        cmd::ID_FIND, [pFrame] { DoFind(pFrame, nullptr); },
        [pFrame] {
            // The View By page's lists are not searched.
            return pFrame->IsCollectionOpen() && pFrame->GetActiveNavigationPage() != CMainFrame::kViewByPage;
        });
    pFrame->SetCommandHandler(
        cmd::ID_ADD_QUERY,
        [pFrame] {
            CQueryDlg dlg(pFrame->Context(), pFrame->GetQueryRoads(), pFrame);
            dlg.exec();
        },
        [pFrame] { return pFrame->IsCollectionOpen(); });
    pFrame->SetCommandHandler(
        cmd::ID_FILE_EXPORT_HTML,
        [pFrame] {
            if (CMDListView* pList = pFrame->GetActiveListView())
                htmlexport::ExportList(*pList, MakeCatalogRecordPage);
        },
        [pFrame] {
            CMDListView* pList = pFrame->GetActiveListView();
            // Export needs an open collection, an active list, and a list the exporter accepts.
            return pFrame->IsCollectionOpen() && pList && htmlexport::CanExportList(*pList);
        });
}
