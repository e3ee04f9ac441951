// The main window's Find, Add Query and Export to HTML file commands, and
// the roads the find and query dialogs take back into the window.
#include "app/mainframe_find.h"

#include "app/mainframe.h"
#include "catalog/varietiesset.h"
#include "collection/lists/listhtmlexport.h"
#include "collection/lists/mdlistview.h"
#include "data/collectapp.h"
#include "data/savedqueries.h"
#include "notes/findcatalogdlg.h"
#include "notes/finddlg.h"
#include "notes/querybuilderdlg.h"
#include "platform/dao/dao.h"
#include "res/commands.h"

namespace {

bool CollectionOpen()
{
    const CDaoDatabase* pDatabase = theApp().GetDatabase();
    return pDatabase && pDatabase->IsOpen();
}

// The View By page's Queries branch as the query dialogs reach it; it lives
// as long as the window.
class FrameQueriesBranch : public QObject, public savedqueries::IQueriesBranch
{
public:
    explicit FrameQueriesBranch(CMainFrame* pFrame) : QObject(pFrame), m_pFrame(pFrame)
    {
        savedqueries::SetQueriesBranch(this);
    }
    ~FrameQueriesBranch() override
    {
        if (savedqueries::GetQueriesBranch() == this)
            savedqueries::SetQueriesBranch(nullptr);
    }
    void ShowQuery(const QString& name) override
    {
        m_pFrame->ShowViewByPane(true);
        // TODO: COtherFolderTree::RefreshQueries(name) through
        // GetOtherFolderTree() once the View By tree replaces its placeholder.
        Q_UNUSED(name);
    }

private:
    CMainFrame* m_pFrame;
};

} // namespace

void DoFind(CMainFrame* pFrame, CCoinCollObject* pNode)
{
    if (!CollectionOpen())
        return;
    CCoinCollObject* pScope = pNode ? pNode : theApp().GetSelectedNode();
    if (pFrame->IsValueListViewActive()) {
        CSearchDlgData dlg(pScope, pFrame);
        dlg.exec();
        // TODO: select the chosen variety's type in the value-table tree and
        // the variety in the value list once the value-table pages land.
        return;
    }
    CSearchDlg dlg(pScope, pFrame);
    dlg.exec();
}

void ConnectFindCommands(CMainFrame* pFrame)
{
    new FrameQueriesBranch(pFrame);
    CSearchDlg::SetNoteShower([](qint32 noteId) {
        theApp().GoToNote(noteId);
        return true;
    });
    pFrame->SetCommandHandler(
        cmd::ID_FIND, [pFrame] { DoFind(pFrame, nullptr); }, CollectionOpen);
    pFrame->SetCommandHandler(
        cmd::ID_ADD_QUERY,
        [pFrame] {
            CQueryDlg dlg(pFrame);
            dlg.exec();
        },
        CollectionOpen);
    pFrame->SetCommandHandler(
        cmd::ID_FILE_EXPORT_HTML,
        [pFrame] {
            if (CMDListView* pList = pFrame->GetActiveListView())
                htmlexport::ExportList(*pList);
        },
        [pFrame] {
            CMDListView* pList = pFrame->GetActiveListView();
            return CollectionOpen() && pList && htmlexport::CanExportList(*pList);
        });
}
