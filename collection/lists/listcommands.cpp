// A list's own commands on its selected rows (see listcommands.h).
#include "collection/lists/listcommands.h"

#include "collection/lists/noteselection.h"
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
#include "data/session/view.h"
#include "data/statements/notestatements.h"
#include "data/statements/services_db.h"
#include "data/work/keyslices.h"
#include "data/work/sliceprogress.h"
#include "platform/ui/progressdlg.h"
#include "platform/ui/waitcursor.h"
#include "res/commands.h"
#include "res/strings.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <stdexcept>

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

CListCommands::CListCommands(CAppContext& context, IListCommandsView& list, CSelectionCommands& selection,
                             const ListCommandHooks& hooks)
    : m_context(context), m_list(list), m_selection(selection), m_hooks(hooks)
{
}

bool CListCommands::IsNotesList() const
{
    // The notes of these list kinds are rows of [My Collection].
    const int kind = m_list.ListKind();
    return kind == 0 || kind == 11 || kind == 12;
}

bool CListCommands::DeleteSelected(bool ask)
{
    const int selected = m_list.SelectedCount();
    if (selected == 0 || !m_list.RowsSet())
        return false;
    if (ask && !m_context.ReferenceLists().ConfirmDelete(ItemCountText(selected)))
        return false;
    const int firstRow = m_list.FirstSelectedRow();
    const bool notes = IsNotesList();
    // The types of the notes deleted, the collections they left and which of
    // those types each still holds.
    QSet<qint32> typeIds;
    QSet<qint32> sources;
    QHash<qint32, QSet<qint32>> typesHeld;
    if (notes) {
        // Off the window's thread: the ids from the keys in memory, the
        // change on a connection of its own.
        notebatchwork::Outcome outcome;
        const bool ran = ReportFailures(DaoReport::Own, false, [&] {
            const QList<qint32> ids = m_list.SelectedNoteIds();
            auto* pCollection = dynamic_cast<CCollection*>(m_list.Folder());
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
    m_list.SetRedraw(false);
    const bool deleted = ReportFailures(
        DaoReport::Own, false,
        [&] {
            if (!notes) {
                CDisplayRecord& set = *m_list.RowsSet();
                const QList<qint32> ids = DeletedRowIds(set, m_list.SelectedRows());
                m_list.RowsChanged();
                set.DeleteRecords(ids);
                set.OnRecordsDeleted(ids);
            }
            m_list.ReloadAfterDelete(firstRow);
            return true;
        },
        [&] { m_list.ForgetRows(); });
    m_list.SetRedraw(true);
    // The collections the notes left (and the other panes) follow: the notes
    // went, also when the list's reload failed.
    if (notes) {
        const CCollection* pCollection = CollectionOf(m_list.Folder());
        // A list of no one collection (a View By folder) names the collection
        // the notes left when they left one: the tree reads that branch alone.
        qint32 collectionId = pCollection ? pCollection->GetID() : 0;
        if (collectionId == 0 && sources.size() == 1)
            collectionId = *sources.cbegin();
        CNotesChange change(collectionId, typeIds);
        if (const auto held = typesHeld.constFind(change.collectionId); held != typesHeld.cend())
            change.typesHeld = *held;
        m_list.Tell(kHintNotesChanged, CHintObject(&change));
    }
    return deleted;
}

bool CListCommands::CanEditSelected() const
{
    if (m_list.SelectedCount() != 1 || !m_list.SelectionSet())
        return false;
    // A note opens in the note sheet, once one is installed.
    return !IsNotesList() || m_context.NoteSheet() != nullptr;
}

void CListCommands::EditSelected()
{
    if (m_list.SelectedCount() > 1) {
        // Several notes change together; several records of another kind
        // have no common dialog.
        if (IsNotesList())
            m_selection.ChangeSelectedProperties();
        return;
    }
    if (!CanEditSelected())
        return;
    // The selection set stands on the selected row before it opens.
    if (!m_list.SyncSelection())
        return;
    RunReported(DaoReport::Own, [&] { m_list.SelectionSet()->EditRecord(); });
}

bool CListCommands::CanAddNotes() const
{
    return IsNotesList() && CCollectionModels::Of(m_context).NoteSheet() != nullptr;
}

std::optional<bool> CListCommands::CanRun(int id) const
{
    const bool selected = m_list.SelectedCount() > 0;
    switch (id) {
    case cmd::ID_DELETE:
        return selected;
    case cmd::ID_PROPERTIES:
        return CanEditSelected() ||
               (m_list.SelectedCount() > 1 && IsNotesList() && m_hooks.changeProperties != nullptr);
    case cmd::ID_ADD_IMAGE:
        return selected && dynamic_cast<CCollectionItemsSet*>(m_list.RowsSet()) != nullptr;
    case cmd::ID_ADD_ATTACHMENT:
        return selected && m_hooks.chooseAttachment != nullptr;
    case cmd::ID_CLONE:
        return m_selection.CanClone();
    default:
        if (IsListReportCommand(id))
            return m_list.RowCount() > 0;
        if (IsFrameListCommand(id))
            return selected && m_hooks.runFrameCommand != nullptr;
        return std::nullopt;
    }
}

void CListCommands::Run(int id)
{
    switch (id) {
    case cmd::ID_DELETE:
        m_list.DeleteAsListDoes(true);
        break;
    case cmd::ID_PROPERTIES:
        EditSelected();
        break;
    case cmd::ID_ADD_NOTES:
        if (CanAddNotes()) {
            IFolderNoteSheet* pSheet = CCollectionModels::Of(m_context).NoteSheet();
            CCoinCollObject* pNode = m_list.Folder();
            RunReported(DaoReport::Own, [&] { pSheet->OpenForNewNotes(pNode, m_list.DialogParent()); });
        }
        break;
    case cmd::ID_ADD_IMAGE:
        m_selection.AddImage();
        break;
    case cmd::ID_ADD_ATTACHMENT:
        m_selection.AddAttachment();
        break;
    case cmd::ID_CLONE:
        m_selection.Clone();
        break;
    case cmd::ID_QUICK_ADD:
        m_selection.QuickAdd(m_list.SelectedRows());
        break;
    default:
        if (IsListReportCommand(id)) {
            m_list.RunListReport(id);
        } else if (IsFrameListCommand(id) && m_hooks.runFrameCommand) {
            // The browser, auction, marketplace and report-dialog commands of
            // the main window act on the active list: this one.
            m_hooks.runFrameCommand(id);
        }
        break;
    }
}

bool CListCommands::IsListReportCommand(int id)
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

bool CListCommands::IsFrameListCommand(int id)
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
