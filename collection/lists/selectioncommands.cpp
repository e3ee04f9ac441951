#include "collection/lists/selectioncommands.h"

#include "collection/model/collection.h"
#include "collection/model/notebatchwork.h"
#include "data/context/appcontext.h"
#include "data/context/dataservices.h"
#include "data/file/collectionfile.h"
#include "data/pictures/pictures.h"
#include "data/records/attachmentsset.h"
#include "data/records/besiderows.h"
#include "data/records/collectionitemsset.h"
#include "data/records/displayrecord.h"
#include "data/session/appsettings.h"
#include "data/session/folders.h"
#include "data/session/guarded.h"
#include "data/session/view.h"
#include "data/statements/services_db.h"
#include "data/work/keyslices.h"
#include "data/work/sliceprogress.h"
#include "platform/ui/progressdlg.h"
#include "res/stringids.h"
#include "res/strings.h"

#include <utility>

namespace {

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

CSelectionCommands::CSelectionCommands(CAppContext& context, ISelectedRecords& list,
                                       ChooseAttachment chooseAttachment, ChangeProperties changeProperties)
    : m_context(context), m_list(list), m_chooseAttachment(std::move(chooseAttachment)),
      m_changeProperties(std::move(changeProperties))
{
}

// ------------------------------------------------------------------ cloning

bool CSelectionCommands::CanClone() const
{
    // Notes lists are of kind 0.
    return m_list.ListKind() == 0 && m_list.SelectedCount() > 0 &&
           dynamic_cast<CCollectionItemsSet*>(m_list.RowsSet()) != nullptr;
}

void CSelectionCommands::Clone()
{
    if (!CanClone())
        return;
    notebatchwork::Job job;
    job.change = notebatchwork::Change::Clone;
    job.picturesFolder = PicturesFolderOrDefault(m_context.Settings().GetImagesDirectory());
    // The collections tree takes the types the collections hold without reading.
    job.typesHeld = m_context.Document() != nullptr;
    notebatchwork::Outcome outcome;
    const bool cloned = ReportFailures(DaoReport::Own, false, [&] {
        job.ids = m_list.SelectedIds();
        outcome = RunSelectionJob(m_context, job, 0, str::kCopyingRecord);
        return !outcome.cancelled && outcome.done > 0;
    });
    if (!cloned)
        return;
    // The clones join the list; the notes cloned stay selected.
    m_list.SetRedraw(false);
    RunReported(DaoReport::Own, [&] { m_list.ReloadKeepingSelection(); });
    m_list.SetRedraw(true);
    // The collections the clones joined (and the other panes) follow, as
    // after a copy.
    for (qint32 id : std::as_const(outcome.sources)) {
        CNotesChange change(id, outcome.types);
        if (const auto held = outcome.typesHeld.constFind(id); held != outcome.typesHeld.cend())
            change.typesHeld = *held;
        m_list.Tell(kHintNotesChanged, CHintObject(&change));
    }
}

// ------------------------------------------------------------------ quick add

bool CSelectionCommands::QuickAdd(const QList<int>& rows)
{
    CDisplayRecord* pSet = m_list.RowsSet();
    if (!pSet || rows.isEmpty())
        return false;
    notebatchwork::Job job;
    job.change = notebatchwork::Change::QuickAdd;
    job.target = m_context.DataServices().GetCollectionForNewNotes();
    if (job.target <= 0)
        return false;
    notebatchwork::Outcome outcome;
    const bool added = ReportFailures(DaoReport::Numbered, false, [&] {
        // A value list's keys in memory are its value table's rows: the job
        // reads their varieties on its own connection. Another list's record
        // id is its variety's.
        job.idsOfKeys =
            pSet->HasLeadKeys() ? pSet->GetIdsOfLeadKeysSQL(notebatchwork::kIdsPerStep) : QString();
        job.ids = job.idsOfKeys.isEmpty() ? m_list.SelectedIds() : besiderows::RowIds(*pSet, rows);
        // "Record n of m".
        outcome = RunSelectionJob(m_context, job, 0, str::kAttachmentRecordOf);
        return !outcome.cancelled;
    });
    m_list.RowsChanged();
    // As every command that adds notes: the collection's branch of the tree,
    // its list and the details hear of the notes that came.
    if (outcome.done > 0) {
        CNotesChange change(job.target, outcome.types);
        m_list.Tell(kHintNotesChanged, CHintObject(&change));
    }
    return added;
}

// ------------------------------------------------------- pictures, attachments

bool CSelectionCommands::CanAddImage() const
{
    return m_list.SelectedCount() > 0 && dynamic_cast<CCollectionItemsSet*>(m_list.RowsSet()) != nullptr;
}

void CSelectionCommands::AddImage()
{
    auto* pNotes = dynamic_cast<CCollectionItemsSet*>(m_list.RowsSet());
    if (!pNotes || m_list.SelectedCount() == 0)
        return;
    notebatchwork::Job job;
    job.change = notebatchwork::Change::AddPicture;
    // Every note's file takes the same bytes: the job reads the chosen file
    // and makes the picture once, in the format of a note picture's name,
    // beside the window.
    job.pictureFrom = ChooseImageFile();
    if (job.pictureFrom.isEmpty())
        return;
    job.picturesFolder = PicturesFolderOrDefault(m_context.Settings().GetImagesDirectory());
    if (job.picturesFolder.isEmpty())
        return;
    notebatchwork::Outcome outcome;
    const bool added = ReportFailures(DaoReport::Own, false, [&] {
        job.ids = m_list.SelectedIds();
        outcome = RunSelectionJob(m_context, job, str::kAttachingImages, str::kImageRecordOf);
        return !outcome.cancelled && outcome.done > 0;
    });
    // Read again only where drawn: the set's pictures when asked for, the
    // thumbnails of the visible rows when painted; the details and picture
    // panes read their record's on the hint.
    pNotes->DropImages();
    m_list.RowsChanged();
    if (added) {
        m_list.PicturesChanged(job.ids);
        m_list.Tell(kHintRedrawDetails, CHintObject());
    }
}

bool CSelectionCommands::CanAddAttachment() const
{
    return m_list.SelectedCount() > 0 && m_chooseAttachment != nullptr;
}

void CSelectionCommands::AddAttachment()
{
    if (!m_list.RowsSet() || m_list.SelectedCount() == 0 || !m_chooseAttachment)
        return;
    std::unique_ptr<CAttachmentsSet> pChosen = m_chooseAttachment(m_list.DialogParent());
    if (!pChosen)
        return;
    // A note's attachments are of type 0, whatever list shows the note.
    const bool bNotes = dynamic_cast<CCollectionItemsSet*>(m_list.RowsSet()) != nullptr;
    notebatchwork::Job job;
    job.change = notebatchwork::Change::Attach;
    job.attachment.description = pChosen->m_Description;
    job.attachment.path = pChosen->m_Path;
    job.attachment.notes = pChosen->m_Notes;
    job.attachment.type = bNotes ? CAttachmentsSet::kNoteType : m_list.ListKind();
    notebatchwork::Outcome outcome;
    const bool added = ReportFailures(DaoReport::Own, false, [&] {
        job.ids = m_list.SelectedIds();
        outcome = RunSelectionJob(m_context, job, str::kAddingAttachments, str::kAttachmentRecordOf);
        return !outcome.cancelled && outcome.done > 0;
    });
    m_list.RowsChanged();
    if (added)
        m_list.Tell(kHintRedrawDetails, CHintObject());
}

// ------------------------------------------------------------ bulk change

void CSelectionCommands::ChangeSelectedProperties()
{
    if (m_list.SelectedCount() > 0 && m_changeProperties)
        m_changeProperties();
}
