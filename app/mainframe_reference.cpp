// The main window's commands over the reference lists and the notes list:
// Add Customer, Dealer, Grading Service, Location and Set, Show Totals, Bar
// Code Lookup and Properties with several notes selected.
#include "app/collectdoc.h"
#include "app/mainframe.h"
#include "collection/lists/mdlistview.h"
#include "collection/lists/otherlistview.h"
#include "data/context/appcontext.h"
#include "data/records/collectionitemsset.h"
#include "data/records/displayrecord.h"
#include "data/session/appinterfaces.h"
#include "notes/barcodelookupdlg.h"
#include "notes/bulkchange.h"
#include "notes/referenceeditor.h"
#include "notes/totalsdlg.h"
#include "platform/dao/dao.h"
#include "res/commands.h"

namespace {

// A found note: its collection, folder and row are shown, then its
// properties open in the note sheet. When the row cannot be shown (the note
// is not in a listed folder) the sheet opens on the note alone.
void OpenFoundNote(CAppContext& context, const BarCodeMatch& match)
{
    CMainFrame* pFrame = CMainFrame::GetMainFrame();
    if (pFrame)
        pFrame->GoToNote(match.noteId);
    if (!context.NoteSheet())
        return;
    CMDListView* pList = pFrame ? pFrame->GetActiveListView() : nullptr;
    if (pList && pList->GetSelectedCount() == 1 && pList->Commands().CanEditSelected()) {
        pList->SyncSelRecordSet();
        // GoToNote leaves the old selection when the note is not listed.
        if (CDisplayRecord* pSel = pList->GetSelRecordSet(); pSel && pSel->GetID() == match.noteId) {
            pList->Commands().EditSelected();
            return;
        }
    }
    CCollectionItemsSet note(context, context.Database());
    if (note.OpenByID(match.noteId) && !note.IsEOF())
        context.NoteSheet()->OpenForRecord(&note);
}

} // namespace

void CMainFrame::ConnectReferenceCommands()
{
    const struct
    {
        int id;
        ReferenceTable kind;
        int addedHint;
    } kAddCommands[] = {
        {cmd::ID_ADD_CUSTOMER, ReferenceTable::Customers, COtherListView::kHintCustomerAdded},
        {cmd::ID_ADD_DEALER, ReferenceTable::Dealers, COtherListView::kHintDealerAdded},
        {cmd::ID_ADD_GRADING_SERVICE, ReferenceTable::GradingServices,
         COtherListView::kHintGradingServiceAdded},
        {cmd::ID_ADD_LOCATION, ReferenceTable::Locations, COtherListView::kHintLocationAdded},
        {cmd::ID_ADD_SET, ReferenceTable::Sets, COtherListView::kHintSetAdded},
    };
    for (const auto& add : kAddCommands) {
        const ReferenceTable kind = add.kind;
        const int hint = add.addedHint;
        SetCommandHandler(
            add.id, [this, kind, hint] { AddReferenceFromMenu(kind, hint); },
            [this] { return IsCollectionOpen(); });
    }
    SetCommandHandler(
        cmd::ID_SHOW_TOTALS, [this] { ShowTotals(m_context, GetActiveListView(), this); },
        [this] {
            // Totals count notes: a list of other records, or no rows, has none.
            const CMDListView* pList = GetActiveListView();
            return IsCollectionOpen() && pList && pList->GetItemCount() > 0 &&
                   dynamic_cast<CCollectionItemsSet*>(pList->GetRecordSet()) != nullptr;
        });
    SetCommandHandler(
        cmd::ID_BARCODE_LOOKUP,
        [this] {
            CBarCodeLookupDlg::OnBarCodeLookup(
                m_context, this,
                [&context = m_context](const BarCodeMatch& match) { OpenFoundNote(context, match); });
        },
        [this] { return IsCollectionOpen(); });
    // One selected note opens through the list itself (the document answers
    // Properties then); several go to the dialog that changes them together.
    SetCommandHandler(
        cmd::ID_PROPERTIES,
        [this] {
            if (CMDListView* pList = GetActiveListView())
                ChangeSelectedProperties(*pList, this);
        },
        [this] {
            const CMDListView* pList = GetActiveListView();
            return IsCollectionOpen() && pList && pList->GetSelectedCount() > 1 &&
                   dynamic_cast<CCollectionItemsSet*>(pList->GetSelRecordSet()) != nullptr;
        });
}
