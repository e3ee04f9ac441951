// The commands of a list on its selected rows: cloning notes, quick adding a
// value row's variety, a picture or an attachment for many records, and the
// sums over all or the selected rows (collection/lists/notetotals). Clone,
// picture and attachment run as one job beside the window
// (collection/model/notebatchwork); a walk puts the set it moves back where
// it stood, on every path.
#include "collection/lists/mdlistview.h"
#include "collection/lists/noteselection.h"
#include "collection/model/collection.h"
#include "collection/model/notebatchwork.h"
#include "data/context/appcontext.h"
#include "data/context/dataservices.h"
#include "data/file/collectionfile.h"
#include "data/pictures/image.h"
#include "data/pictures/notepicturename.h"
#include "data/pictures/pictures.h"
#include "data/records/attachmentsset.h"
#include "data/records/collectionitemsset.h"
#include "data/records/displayrecord.h"
#include "data/session/appinterfaces.h"
#include "data/session/appsettings.h"
#include "data/session/document.h"
#include "data/session/folders.h"
#include "data/session/guarded.h"
#include "data/statements/catalogstatements.h"
#include "data/statements/services_db.h"
#include "data/work/keyslices.h"
#include "data/work/sliceprogress.h"
#include "platform/ui/progressdlg.h"
#include "platform/ui/waitcursor.h"
#include "res/commands.h"
#include "res/stringids.h"
#include "res/strings.h"

#include <QSet>
#include <functional>
#include <memory>
#include <stdexcept>

namespace {

// Restores the display set's position (when it had one) and redrawing when
// a walk ends, however it ends.
class WalkGuard
{
public:
    WalkGuard(CMDListView& list, CDisplayRecord* pSet, bool bRedrawOff) : m_list(list), m_pSet(pSet)
    {
        if (m_pSet)
            m_position =
                ReportFailures(DaoReport::Quiet, qint32(-1), [&] { return m_pSet->GetAbsolutePosition(); });
        if (bRedrawOff) {
            m_list.setUpdatesEnabled(false);
            m_bRedraw = true;
        }
    }
    ~WalkGuard()
    {
        if (m_pSet && m_position >= 0)
            RunReported(DaoReport::Quiet, [&] { m_pSet->SetAbsolutePosition(m_position); });
        if (m_bRedraw)
            m_list.setUpdatesEnabled(true);
    }
    WalkGuard(const WalkGuard&) = delete;
    WalkGuard& operator=(const WalkGuard&) = delete;

private:
    CMDListView& m_list;
    CDisplayRecord* m_pSet;
    qint32 m_position = -1;
    bool m_bRedraw = false;
};

// Runs the job beside the window (collection/model/notebatchwork): its
// progress window, titled captionId with "Record n of m" from statusId,
// comes up once the job takes a while; its Cancel leaves every record as it
// was. The outcome; a failure is thrown.
notebatchwork::Outcome RunSelectionJob(CAppContext& context, const notebatchwork::Job& job, int captionId,
                                       int statusId)
{
    const int total = int(job.ids.size());
    SliceProgress progress(captionId, DefaultSlicePacing().showAfterMs, [total](CProgressDlg& dlg) {
        dlg.SetRange(0, total);
        dlg.SetStep(1);
    });
    qint32 shown = -1;
    notebatchwork::Outcome outcome =
        notebatchwork::RunBeside(context.File(), services::OpenDb(context.File()), job, [&](qint32 done) {
            if (done != shown) {
                shown = done;
                QString text;
                AfxFormatString2(text, statusId, QString::number(done), QString::number(total));
                progress.SetStatus(text);
            }
            return progress.Step(int(done));
        });
    progress.Close();
    if (outcome.failure)
        std::rethrow_exception(outcome.failure);
    return outcome;
}

} // namespace

// ------------------------------------------------------------------ sums

std::optional<NoteTotals> CMDListView::SumAllRows()
{
    CDaoDatabase* pDatabase = m_context.Database();
    NoteSelection list = NoteSelection::FromList(*this);
    if (!pDatabase || !list.pRows)
        return NoteTotals();
    // Summed row by row, every row's key is needed: those still coming are
    // waited for with the window's events turning.
    if (!list.HasRowStatement() && !HasAllRows()) {
        if (!WaitForAllRows(QStringLiteral("Totals")))
            return std::nullopt;
        // The events turned: the rows, and the list's sets, may be others.
        list = NoteSelection::FromList(*this);
        if (!list.pRows)
            return NoteTotals();
    }
    return notetotals::SumList(*pDatabase, list);
}

NoteTotals CMDListView::SumSelectedRows()
{
    CDaoDatabase* pDatabase = m_context.Database();
    const NoteSelection selection = NoteSelection::FromList(*this);
    if (!pDatabase || !selection.pRows)
        return {};
    return notetotals::SumSelected(*pDatabase, selection);
}

NoteTotals CMDListView::ReportedSums(bool bSelected)
{
    return ReportFailures(DaoReport::Own, NoteTotals(), [&] {
        return bSelected ? SumSelectedRows() : SumAllRows().value_or(NoteTotals());
    });
}

bool CMDListView::StoreTotals()
{
    // No rows yet while a sort's keys are read is not an empty list.
    if (GetItemCount() == 0 && HasAllRows()) {
        ClearTotals();
        return true;
    }
    return ReportFailures(DaoReport::Own, false, [&] {
        // Cancelled: the totals stay as they were.
        const std::optional<NoteTotals> totals = SumAllRows();
        if (!totals)
            return false;
        m_nTotalQuantity = qint32(totals->quantity);
        m_curTotalCost = totals->cost;
        m_curTotalValue = totals->value;
        return true;
    });
}

COleCurrency CMDListView::ComputeTotals()
{
    if (!StoreTotals() || m_curTotalCost.GetStatus() == COleCurrency::null)
        return COleCurrency(0, 0);
    return m_curTotalCost;
}

qint32 CMDListView::GetTotalQuantity()
{
    return qint32(ReportedSums(false).quantity);
}

COleCurrency CMDListView::GetTotalValue()
{
    return ReportedSums(false).value;
}

COleCurrency CMDListView::GetTotalSales()
{
    return ReportedSums(false).sales;
}

qint32 CMDListView::GetSelectedQuantity()
{
    return qint32(ReportedSums(true).quantity);
}

COleCurrency CMDListView::GetSelectedValue()
{
    return ReportedSums(true).value;
}

COleCurrency CMDListView::GetSelectedCost()
{
    return ReportedSums(true).cost;
}

COleCurrency CMDListView::GetSelectedSales()
{
    return ReportedSums(true).sales;
}

// ------------------------------------------------------------------ cloning

bool CMDListView::CanCloneRecords() const
{
    return m_nListKind == kKindNotes && GetSelectedCount() > 0 &&
           dynamic_cast<CCollectionItemsSet*>(m_pRecordSet) != nullptr;
}

void CMDListView::OnCloneRecords()
{
    if (!CanCloneRecords())
        return;
    notebatchwork::Job job;
    job.change = notebatchwork::Change::Clone;
    job.picturesFolder = PicturesFolderOrDefault(m_context.Settings().GetImagesDirectory());
    // The collections tree takes the types the collections hold without reading.
    job.typesHeld = m_context.Document() != nullptr;
    notebatchwork::Outcome outcome;
    const bool cloned = ReportFailures(DaoReport::Own, false, [&] {
        job.ids = noteselection::SelectedIds(NoteSelection::FromList(*this));
        outcome = RunSelectionJob(m_context, job, 0, str::kCopyingRecord);
        return !outcome.cancelled && outcome.done > 0;
    });
    if (!cloned)
        return;
    // The clones join the list; the notes cloned stay selected.
    setUpdatesEnabled(false);
    RunReported(DaoReport::Own, [&] { RequeryKeepingSelection(); });
    setUpdatesEnabled(true);
    viewport()->update();
    // The collections the clones joined (and the other panes) follow, as
    // after a copy.
    for (qint32 id : std::as_const(outcome.sources)) {
        CNotesChange change(id, outcome.types);
        if (const auto held = outcome.typesHeld.constFind(id); held != outcome.typesHeld.cend())
            change.typesHeld = *held;
        SendHint(kHintNotesChanged, CHintObject(&change));
    }
}

// ------------------------------------------------------------------ quick add

bool CMDListView::QuickAddToCurrentCollection()
{
    if (!m_pRecordSet || GetSelectedCount() == 0)
        return false;
    notebatchwork::Job job;
    job.change = notebatchwork::Change::QuickAdd;
    job.target = m_context.DataServices().GetCollectionForNewNotes();
    if (job.target <= 0)
        return false;
    notebatchwork::Outcome outcome;
    const bool added = ReportFailures(DaoReport::Numbered, false, [&] {
        // A value row's record id is its variety's.
        // TODO: read on the window's thread, a row at a time: the value
        // list's keys in memory are its value table's rows, not varieties.
        job.ids = noteselection::ReadIds(*m_pRecordSet, GetSelectedRows());
        // "Record n of m".
        outcome = RunSelectionJob(m_context, job, 0, str::kAttachmentRecordOf);
        return !outcome.cancelled;
    });
    m_lCrntRecord = -1;
    viewport()->update();
    // As every command that adds notes: the collection's branch of the tree,
    // its list and the details hear of the notes that came.
    if (outcome.done > 0) {
        CNotesChange change(job.target, outcome.types);
        SendHint(kHintNotesChanged, CHintObject(&change));
    }
    return added;
}

// ------------------------------------------- the selection commands, routed

bool CMDListView::OnSelectionCommand(int id, CCmdUI* pCmdUI)
{
    if (id != cmd::ID_CLONE && id != cmd::ID_ADD_IMAGE && id != cmd::ID_ADD_ATTACHMENT)
        return false;
    // Only the list the main window shows takes them.
    if (CDocument* pDoc = Doc(); pDoc && pDoc->GetActiveListView() != static_cast<const CView*>(this))
        return true;
    const bool selected = GetSelectedCount() > 0;
    switch (id) {
    case cmd::ID_CLONE:
        if (pCmdUI)
            pCmdUI->Enable(CanCloneRecords());
        else
            OnCloneRecords();
        break;
    case cmd::ID_ADD_IMAGE:
        if (pCmdUI) {
            const IAppViews* pViews = m_context.Views();
            pCmdUI->Enable(selected && dynamic_cast<CCollectionItemsSet*>(m_pRecordSet) != nullptr &&
                           !(pViews && pViews->IsDatabasePaneActive()));
        } else {
            AddImageToSelected();
        }
        break;
    default:
        if (pCmdUI)
            pCmdUI->Enable(selected && m_commands.chooseAttachment != nullptr);
        else
            AddAttachmentToSelected();
        break;
    }
    return true;
}

// ------------------------------------------------------------ bulk change

void CMDListView::ChangeSelectedProperties()
{
    if (GetSelectedCount() > 0 && m_commands.changeProperties)
        m_commands.changeProperties(*this);
}

// ------------------------------------------------------- pictures, attachments

void CMDListView::AddImageToSelected()
{
    auto* pNotes = dynamic_cast<CCollectionItemsSet*>(m_pRecordSet);
    if (!pNotes || GetSelectedCount() == 0)
        return;
    std::unique_ptr<CImage> pChosen(LoadImageFromFile());
    if (!pChosen || pChosen->IsNull())
        return;
    notebatchwork::Job job;
    job.change = notebatchwork::Change::AddPicture;
    job.picturesFolder = PicturesFolderOrDefault(m_context.Settings().GetImagesDirectory());
    if (job.picturesFolder.isEmpty())
        return;
    notebatchwork::Outcome outcome;
    const bool added = ReportFailures(DaoReport::Own, false, [&] {
        // Every note's file takes the same bytes: the picture is made once,
        // in the format of a note picture's name.
        QString reason;
        if (!pChosen->BytesFor(notepicture::FileName(0, 1), job.picture, &reason))
            throw std::runtime_error(
                QStringLiteral("The picture could not be made: %1").arg(reason).toStdString());
        job.ids = noteselection::SelectedIds(NoteSelection::FromList(*this));
        outcome = RunSelectionJob(m_context, job, str::kAttachingImages, str::kImageRecordOf);
        return !outcome.cancelled && outcome.done > 0;
    });
    RunReported(DaoReport::Quiet, [&] { pNotes->ReloadImages(); });
    m_lCrntRecord = -1;
    if (added)
        SendHint(kHintRedrawDetails, CHintObject());
}

qint32 CMDListView::RecordIdAtRow(int row)
{
    m_pRecordSet->SetAbsolutePosition(row);
    return m_pRecordSet->GetID();
}

void CMDListView::AddAttachmentToSelected()
{
    if (!m_pRecordSet || GetSelectedCount() == 0 || !m_commands.chooseAttachment)
        return;
    std::unique_ptr<CAttachmentsSet> pChosen = m_commands.chooseAttachment(window());
    if (!pChosen)
        return;
    // A note's attachments are of type 0, whatever list shows the note.
    const bool bNotes = dynamic_cast<CCollectionItemsSet*>(m_pRecordSet) != nullptr;
    notebatchwork::Job job;
    job.change = notebatchwork::Change::Attach;
    job.attachment.description = pChosen->m_Description;
    job.attachment.path = pChosen->m_Path;
    job.attachment.notes = pChosen->m_Notes;
    job.attachment.type = bNotes ? CAttachmentsSet::kNoteType : m_nListKind;
    notebatchwork::Outcome outcome;
    const bool added = ReportFailures(DaoReport::Own, false, [&] {
        // A notes list has its keys in memory; another list's rows are read,
        // its set put back where it stood.
        if (bNotes) {
            job.ids = noteselection::SelectedIds(NoteSelection::FromList(*this));
        } else {
            WalkGuard guard(*this, m_pRecordSet, false);
            for (int row : GetSelectedRows())
                job.ids.append(RecordIdAtRow(row));
        }
        outcome = RunSelectionJob(m_context, job, str::kAddingAttachments, str::kAttachmentRecordOf);
        return !outcome.cancelled && outcome.done > 0;
    });
    m_lCrntRecord = -1;
    if (added)
        SendHint(kHintRedrawDetails, CHintObject());
}
