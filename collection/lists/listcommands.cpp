// The commands of a list on its selected rows: deleting them, opening them,
// and the dispatcher of the lists' context menus.
#include "collection/lists/mdlistview.h"
#include "collection/lists/noteselection.h"
#include "collection/lists/rowselectionmodel.h"
#include "collection/model/collection.h"
#include "collection/model/collectionmodels.h"
#include "collection/model/folderroutines.h"
#include "collection/model/notebatchwork.h"
#include "data/context/appcontext.h"
#include "data/file/collectionfile.h"
#include "data/records/collectionitemsset.h"
#include "data/records/displayrecord.h"
#include "data/records/referenceset.h"
#include "data/session/appinterfaces.h"
#include "data/session/guarded.h"
#include "data/session/runstate.h"
#include "data/statements/notestatements.h"
#include "data/statements/services_db.h"
#include "data/work/keyslices.h"
#include "data/work/sliceprogress.h"
#include "platform/ui/progressdlg.h"
#include "platform/ui/waitcursor.h"
#include "res/commands.h"
#include "res/strings.h"

#include <QHash>
#include <QKeyEvent>
#include <QMenu>
#include <QSet>
#include <algorithm>
#include <stdexcept>

namespace {

// The notes of these list kinds are rows of [My Collection].
bool IsNotesKind(int kind)
{
    return kind == CMDListView::kKindNotes || kind == 11 || kind == 12;
}

} // namespace

int CMDListView::NextSelectedRow(int after) const
{
    return m_pRowSelection->Rows().NextFrom(after + 1);
}

namespace {

// Moves the selected notes into the trash can, or deletes them for good from
// it, beside the window in one transaction with its progress: a cancel
// leaves every note as it was. Answers the outcome; the types of the notes
// in it and, into the trash can, which of them their collections still hold.
notebatchwork::Outcome DeleteNotes(CAppContext& context, CDaoDatabase& db, bool fromTrash,
                                   const QList<qint32>& ids)
{
    notebatchwork::Job job;
    job.ids = ids;
    if (fromTrash) {
        // Notes deleted from "Deleted Items" are gone for good, their
        // notebook items and attachments with them.
        job.change = notebatchwork::Change::DeleteForGood;
    } else {
        job.change = notebatchwork::Change::Move;
        job.target = services::TrashCanId(context.File(), db);
        if (job.target <= 0)
            throw std::runtime_error("The 'Deleted Items' collection is missing, so the notes "
                                     "cannot be kept there. Nothing was deleted.");
        // The collections tree takes them without reading on the window's
        // thread. The trash can shows no types: a delete for good needs none.
        job.typesHeld = context.Document() != nullptr;
    }
    SliceProgress progress(0, DefaultSlicePacing().showAfterMs, [&ids](CProgressDlg& dlg) {
        dlg.SetRange(0, int(ids.size()));
        dlg.SetStep(1);
    });
    notebatchwork::Outcome outcome = notebatchwork::RunBeside(
        context.File(), db, job, [&progress](qint32 done) { return progress.Step(int(done)); });
    progress.Close();
    return outcome;
}

// The ids of the rows a list of anything but notes deletes. A reference
// list's rows are keyed by its AutoNumber key, which is the row's lead key:
// the ids come from the keys in memory, no row read. Other lists read each
// row.
QList<qint32> DeletedRowIds(CDisplayRecord& set, const QList<int>& rows)
{
    if (!dynamic_cast<CReferenceSet*>(&set) || !set.HasLeadKeys())
        return noteselection::ReadIds(set, rows);
    QList<qint32> ids;
    ids.reserve(rows.size());
    for (const qint64 key : set.LeadKeysAt(rows))
        ids.append(qint32(key));
    return ids;
}

} // namespace

bool CMDListView::DeleteSelected(bool bAsk)
{
    const int selected = GetSelectedCount();
    if (selected == 0 || !m_sets.Display())
        return false;
    if (bAsk && !m_context.ReferenceLists().ConfirmDelete(ItemCountText(selected)))
        return false;
    const int firstRow = NextSelectedRow(-1);
    // The types of the notes deleted, the collections they left and which of
    // those types each still holds.
    QSet<qint32> typeIds;
    QSet<qint32> sources;
    QHash<qint32, QSet<qint32>> typesHeld;
    if (IsNotesKind(m_nListKind)) {
        // Off the window's thread: the ids from the keys in memory, the
        // change on a connection of its own.
        notebatchwork::Outcome outcome;
        const bool ran = ReportFailures(DaoReport::Own, false, [&] {
            const QList<qint32> ids = noteselection::SelectedIds(NoteSelection::FromList(*this));
            auto* pCollection = dynamic_cast<CCollection*>(GetSelectedNode());
            outcome = DeleteNotes(m_context, services::OpenDb(m_context.File()),
                                  pCollection && pCollection->IsTrashCan(), ids);
            if (outcome.failure)
                std::rethrow_exception(outcome.failure);
            return true;
        });
        if (!ran || outcome.cancelled)
            return false;
        typeIds = outcome.types;
        sources = outcome.sources;
        typesHeld = outcome.typesHeld;
    }

    CWaitCursor wait;
    setUpdatesEnabled(false);
    const bool deleted = ReportFailures(
        DaoReport::Own, false,
        [&] {
            if (!IsNotesKind(m_nListKind)) {
                const QList<qint32> ids = DeletedRowIds(*m_sets.Display(), GetSelectedRows());
                m_sets.ForgetDisplayRow();
                m_sets.Display()->DeleteRecords(ids);
                m_sets.Display()->OnRecordsDeleted(ids);
            }
            m_sets.ForgetDisplayRow();
            const int count = ReopenSets(m_sets.Display()->GetSQL(), m_sets.Display()->GetParameterValues());
            m_sets.ForgetRows();
            SetItemCount(count);
            if (count > 0) {
                DeselectAll();
                SelectRow(std::min(firstRow, count - 1));
                SyncSelRecordSet();
            } else {
                SendHint(kHintClear, CHintObject());
            }
            return true;
        },
        [&] { m_sets.ForgetRows(); });
    setUpdatesEnabled(true);
    viewport()->update();
    // The collections the notes left (and the other panes) follow: the notes
    // went, also when the list's reload failed.
    if (IsNotesKind(m_nListKind)) {
        const CCollection* pCollection = CollectionOf(GetSelectedNode());
        // A list of no one collection (a View By folder) names the collection
        // the notes left when they left one: the tree reads that branch alone.
        qint32 collectionId = pCollection ? pCollection->GetID() : 0;
        if (collectionId == 0 && sources.size() == 1)
            collectionId = *sources.cbegin();
        CNotesChange change(collectionId, typeIds);
        if (const auto held = typesHeld.constFind(change.collectionId); held != typesHeld.cend())
            change.typesHeld = *held;
        SendHint(kHintNotesChanged, CHintObject(&change));
    }
    return deleted;
}

bool CMDListView::CanEditSelectedRecords() const
{
    if (GetSelectedCount() != 1 || !m_sets.Selection())
        return false;
    // A note opens in the note sheet, once one is installed.
    return !IsNotesKind(m_nListKind) || m_context.NoteSheet() != nullptr;
}

void CMDListView::EditSelectedRecords()
{
    const int selected = GetSelectedCount();
    if (selected > 1) {
        // Several notes change together; several records of another kind
        // have no common dialog.
        if (IsNotesKind(m_nListKind))
            SelectionCommands().ChangeSelectedProperties();
        return;
    }
    if (!CanEditSelectedRecords())
        return;
    // The selection set stands on the selected row before it opens.
    SyncSelRecordSet();
    if (m_sets.SelectionRow() < 0)
        return;
    RunReported(DaoReport::Own, [&] { m_sets.Selection()->EditRecord(); });
}

bool CMDListView::CanAddNotes() const
{
    return IsNotesKind(m_nListKind) && CCollectionModels::Of(m_context).NoteSheet() != nullptr;
}

void CMDListView::UpdateContextMenu(QMenu* pMenu)
{
    if (!pMenu)
        return;
    const bool selected = GetSelectedCount() > 0;
    const bool notes = dynamic_cast<CCollectionItemsSet*>(m_sets.Display()) != nullptr;
    for (QAction* pAction : pMenu->actions()) {
        if (QMenu* pSubmenu = pAction->menu()) {
            UpdateContextMenu(pSubmenu);
            continue;
        }
        const int id = pAction->data().toInt();
        switch (id) {
        case cmd::ID_DELETE:
            pAction->setEnabled(selected);
            break;
        case cmd::ID_PROPERTIES:
            pAction->setEnabled(CanEditSelectedRecords() ||
                                (GetSelectedCount() > 1 && IsNotesKind(m_nListKind) &&
                                 GetCommandHooks().changeProperties != nullptr));
            break;
        case cmd::ID_ADD_IMAGE:
            pAction->setEnabled(selected && notes);
            break;
        case cmd::ID_ADD_ATTACHMENT:
            pAction->setEnabled(selected && GetCommandHooks().chooseAttachment != nullptr);
            break;
        case cmd::ID_CLONE:
            pAction->setEnabled(SelectionCommands().CanClone());
            break;
        default:
            if (IsListReportCommand(id))
                pAction->setEnabled(GetItemCount() > 0);
            else if (IsFrameListCommand(id))
                pAction->setEnabled(selected && GetCommandHooks().runFrameCommand != nullptr);
            break;
        }
    }
}

void CMDListView::DoContextCommand(int id)
{
    switch (id) {
    case cmd::ID_DELETE:
        DeleteSelected(true);
        break;
    case cmd::ID_PROPERTIES:
        EditSelectedRecords();
        break;
    case cmd::ID_ADD_NOTES:
        if (CanAddNotes()) {
            IFolderNoteSheet* pSheet = CCollectionModels::Of(m_context).NoteSheet();
            CCoinCollObject* pNode = GetSelectedNode();
            RunReported(DaoReport::Own, [&] { pSheet->OpenForNewNotes(pNode, window()); });
        }
        break;
    case cmd::ID_ADD_IMAGE:
        SelectionCommands().AddImage();
        break;
    case cmd::ID_ADD_ATTACHMENT:
        SelectionCommands().AddAttachment();
        break;
    case cmd::ID_CLONE:
        SelectionCommands().Clone();
        break;
    case cmd::ID_QUICK_ADD:
        SelectionCommands().QuickAdd(GetSelectedRows());
        break;
    default:
        if (IsListReportCommand(id)) {
            m_context.Run().RunListReportCommand(id, this);
        } else if (IsFrameListCommand(id) && GetCommandHooks().runFrameCommand) {
            // The browser, auction, marketplace and report-dialog commands of
            // the main window act on the active list: this one.
            GetCommandHooks().runFrameCommand(id);
        }
        break;
    }
}

bool CMDListView::HandleRecordKeys(QKeyEvent* event, const std::function<void()>& onEnter)
{
    if (event->modifiers() != Qt::NoModifier && event->modifiers() != Qt::KeypadModifier)
        return false;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        onEnter();
        break;
    case Qt::Key_Delete:
        DeleteSelected(true);
        break;
    default:
        return false;
    }
    event->accept();
    return true;
}

bool CMDListView::IsListReportCommand(int id)
{
    switch (id) {
    case cmd::ID_REPORT_BY_DENOMINATION:
    case cmd::ID_REPORT_BY_SERIES:
    case cmd::ID_REPORT_BY_SIGNATURE:
    case cmd::ID_REPORT_NOTE_LIST:
    case cmd::ID_REPORT_BY_TYPE:
    case cmd::ID_REPORT_WITH_BARCODES:
    case cmd::ID_NOTE_DETAILS_REPORT:
    case cmd::ID_REPORT_CHECKLIST:
    case cmd::ID_REPORT_CHECKLIST_WITH_CONDITIONS:
    case cmd::ID_REPORT_BY_TYPE_WITH_IMAGE:
    case cmd::ID_REPORT_BY_STATUS:
    case cmd::ID_REPORT_DETAILED:
        return true;
    default:
        return false;
    }
}

bool CMDListView::IsFrameListCommand(int id)
{
    switch (id) {
    case cmd::ID_VIEW_IN_BROWSER:
    case cmd::ID_OUTPUT_REPORT_USING:
    case cmd::ID_PRINT_LABELS_USING:
    case cmd::ID_PRINT_FILE_CARDS:
    case cmd::ID_EBAY_CURRENT:
    case cmd::ID_EBAY_COMPLETED:
    case cmd::ID_EBAY_BOTH:
    case cmd::ID_MARKETPLACE:
        return true;
    default:
        return false;
    }
}
