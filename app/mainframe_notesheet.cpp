// The note sheet seen from the main window: Add Note(s) (cmd::ID_ADD_NOTES), the
// sheet's registration, and what the document does after the sheet saved.
#include "app/mainframe_notesheet.h"

#include "app/collectapp.h"
#include "app/collectdoc.h"
#include "app/mainframe.h"
#include "catalog/valuesmgr.h"
#include "collection/lists/mdlistview.h"
#include "collection/model/collectionmodels.h"
#include "collection/model/folderroutines.h"
#include "data/context/appcontext.h"
#include "data/records/collectionitemsset.h"
#include "data/session/guarded.h"
#include "notes/notesheetopener.h"
#include "platform/dao/dao.h"
#include "res/commands.h"

namespace {

// The sheet's calls back into the window. Each callback looks the main frame up when it is called
// instead of keeping a pointer, so one static shell serves whichever window exists. A callback
// does nothing when there is no frame, document or list.
class FrameNoteSheetShell : public INoteSheetShell
{
public:
    void BeginListUpdate() override
    {
        if (CCollectDoc* pDoc = Document())
            pDoc->BeginListUpdate();
    }
    void EndListUpdate() override
    {
        if (CCollectDoc* pDoc = Document())
            pDoc->EndListUpdate();
    }
    void OnNotesAdded(CCollectionItemsSet& lastNote, int count, bool bSelect) override
    {
        if (CCollectDoc* pDoc = Document())
            pDoc->OnNoteChanged(&lastNote, count, bSelect);
    }
    void OnNoteEdited(CCollectionItemsSet& note) override
    {
        CMainFrame* pFrame = CMainFrame::GetMainFrame();
        // Only the active list is refreshed. When no list is shown, an edit made in the sheet
        // changes nothing on screen.
        if (CMDListView* pList = pFrame ? pFrame->GetActiveListView() : nullptr)
            pList->RefreshAfterEdit(&note);
    }
    void OnSheetOpened(CCoinFormSheet* pSheet) override
    {
        if (CMainFrame* pFrame = CMainFrame::GetMainFrame())
            pFrame->SetNoteSheet(pSheet);
    }
    void OnSheetClosed(CCoinFormSheet* pSheet) override
    {
        if (CMainFrame* pFrame = CMainFrame::GetMainFrame())
            pFrame->ClearNoteFormSheet(pSheet);
    }
    IScannerCommands* GetScanner() override
    {
        CMainFrame* pFrame = CMainFrame::GetMainFrame();
        // The frame itself serves as the scanner commands, but only while it has a scanner. Null
        // tells the sheet that there is none.
        return pFrame && pFrame->GetScanner() ? pFrame : nullptr;
    }
    CValuesMgr* GetValueTables() override { return CValuesMgr::Of(theApp().Context()); }

private:
    static CCollectDoc* Document()
    {
        CMainFrame* pFrame = CMainFrame::GetMainFrame();
        return pFrame ? pFrame->GetDocument() : nullptr;
    }
};

} // namespace

CNoteSheetOpener& MainFrameNoteSheets()
{
    // Function-local statics are built on the first call and shared by every caller until the
    // program exits. The context lambda is run each time it is needed rather than captured once.
    static FrameNoteSheetShell shell;
    // The sheets of whichever application object is current.
    static CNoteSheetOpener opener([]() -> CAppContext& { return theApp().Context(); }, &shell);
    return opener;
}

// The pointer is cleared only when the closing sheet is the one the frame keeps, so closing an
// older sheet does not drop a newer one.
void CMainFrame::ClearNoteFormSheet(const CCoinFormSheet* pSheet)
{
    if (m_pNoteSheet == pSheet)
        m_pNoteSheet = nullptr;
}

bool CMainFrame::AddNotes(const QString& barCode)
{
    CCollectionModels& models = CCollectionModels::Of(m_context);
    // An empty bar code opens the models' folder sheet for new notes in the selected node. Any
    // other bar code goes to the context's note sheet. Either path gives false when there is no
    // sheet. Each open runs through ReportFailures, with false as its fallback.
    if (barCode.isEmpty()) {
        IFolderNoteSheet* pSheet = models.NoteSheet();
        return pSheet && ReportFailures(DaoReport::Own, false,
                                        [&] { return pSheet->OpenForNewNotes(models.SelectedNode(), this); });
    }
    INoteSheet* pSheets = m_context.NoteSheet();
    return pSheets &&
           ReportFailures(DaoReport::Own, false, [&] { return pSheets->OpenForBarCode(barCode, this); });
}

void CMainFrame::ConnectNoteSheetCommands()
{
    // Enabled on the same condition the empty-bar-code path of AddNotes needs: a collection is
    // open and the models have a folder note sheet.
    SetCommandHandler(
        cmd::ID_ADD_NOTES, [this] { AddNotes(QString()); },
        [this] { return IsCollectionOpen() && CCollectionModels::Of(m_context).NoteSheet() != nullptr; });
}
