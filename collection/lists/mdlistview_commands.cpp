// The commands of a list that walk its selected rows: cloning notes, quick
// adding a value row's variety, a picture or an attachment for many notes,
// and the sums over all or the selected rows (collection/lists/notetotals).
// Every walk puts the set it moves back where it stood, on every path.
#include "collection/lists/mdlistview.h"
#include "collection/lists/noteselection.h"
#include "collection/model/collection.h"
#include "data/context/appcontext.h"
#include "data/pictures/pictures.h"
#include "data/records/attachmentsset.h"
#include "data/records/collectionitemsset.h"
#include "data/records/displayrecord.h"
#include "data/session/appinterfaces.h"
#include "data/session/document.h"
#include "data/session/guarded.h"
#include "data/statements/catalogstatements.h"
#include "data/statements/services_db.h"
#include "platform/ui/progressdlg.h"
#include "platform/ui/waitcursor.h"
#include "res/commands.h"
#include "res/stringids.h"
#include "res/strings.h"

#include <QApplication>
#include <QSet>
#include <functional>
#include <memory>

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

// The progress window of a walk over more than five rows.
std::unique_ptr<CProgressDlg> MakeProgress(QWidget* pOwner, int titleId, int rows)
{
    if (rows <= 5)
        return nullptr;
    auto pProgress = std::make_unique<CProgressDlg>(titleId);
    pProgress->Create(pOwner);
    pProgress->SetRange(0, rows);
    return pProgress;
}

// Shows "Record n of m" and steps; false when the user cancelled.
bool StepProgress(CProgressDlg* pProgress, int statusId, int index, int rows)
{
    if (!pProgress)
        return true;
    QString text;
    AfxFormatString2(text, statusId, QString::number(index + 1), QString::number(rows));
    pProgress->SetStatus(text);
    pProgress->StepIt();
    QApplication::processEvents();
    return !pProgress->m_bCancelled && pProgress->isVisible();
}

constexpr int kStringAttachingImages = str::kAttachingImages;
constexpr int kStringImageRecord = str::kImageRecordOf;
constexpr int kStringAddingAttachments = str::kAddingAttachments;
constexpr int kStringAttachmentRecord = str::kAttachmentRecordOf;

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
    auto* pSource = static_cast<CCollectionItemsSet*>(m_pRecordSet);
    const QList<int> rows = GetSelectedRows();
    CWaitCursor wait;
    setUpdatesEnabled(false);
    const bool cloned = ReportFailures(DaoReport::Own, false, [&] {
        for (int row : rows) {
            pSource->SetAbsolutePosition(row);
            CCollectionItemsSet copy(m_context, m_context.Database());
            copy.Open(dbOpenDynaset, copy.GetSelectSQL());
            copy.AddNew();
            // The copy keeps the key AddNew gave it.
            const qint32 newKey = copy.m_ID;
            copy.CopyValues(*pSource);
            copy.m_ID = newKey;
            copy.Update();
            copy.SetBookmark(copy.GetLastModifiedBookmark());
            const qint32 newId = copy.GetID();
            copy.CopyImagesFrom(*pSource);
            pSource->CloneNotebookItems(newId);
            pSource->CloneAttachments(newId);
            copy.Close();
        }
        return true;
    });
    if (cloned) {
        // The copies join the list; the notes cloned stay selected.
        RunReported(DaoReport::Own, [&] { RequeryKeepingSelection(); });
    } else {
        m_lCrntRecord = -1;
    }
    setUpdatesEnabled(true);
    viewport()->update();
}

// ------------------------------------------------------------------ quick add

bool CMDListView::QuickAddToCurrentCollection()
{
    if (!m_pRecordSet || GetSelectedCount() == 0)
        return false;
    const QList<int> rows = GetSelectedRows();
    CWaitCursor wait;
    bool added = false;
    qint32 collectionId = 0;
    QSet<qint32> types;
    {
        WalkGuard guard(*this, m_pRecordSet, true);
        added = ReportFailures(DaoReport::Numbered, false, [&] {
            for (int row : rows) {
                m_pRecordSet->SetAbsolutePosition(row);
                m_pRecordSet->SetRecordID(m_pRecordSet->GetID());
                const qint32 varietyId = m_pRecordSet->GetVarietyID();
                const qint32 typeId =
                    services::VarLong(m_pRecordSet->GetFieldValue(QStringLiteral("TypeID")));
                if (!m_context.Statements().QuickAddNote(typeId, varietyId, &collectionId))
                    return false;
                types.insert(typeId);
            }
            return true;
        });
    }
    m_lCrntRecord = -1;
    viewport()->update();
    // As every command that adds notes: the collection's branch of the tree,
    // its list and the details hear of the notes that came (also of those
    // added before a failure).
    if (!types.isEmpty()) {
        CNotesChange change(collectionId, types);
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
    const QList<int> rows = GetSelectedRows();
    if (!pNotes || rows.isEmpty())
        return;
    std::unique_ptr<CImage> pChosen(LoadImageFromFile());
    if (!pChosen || pChosen->IsNull())
        return;
    CWaitCursor wait;
    bool saved = false;
    {
        WalkGuard guard(*this, pNotes, true);
        std::unique_ptr<CProgressDlg> pProgress =
            MakeProgress(this, kStringAttachingImages, int(rows.size()));
        RunReported(DaoReport::Own, [&] {
            for (int i = 0; i < rows.size(); ++i) {
                pNotes->SetAbsolutePosition(rows[i]);
                pNotes->ReloadImages();
                // A note whose four slots are taken keeps its pictures.
                int slot = 1;
                while (slot <= CDisplayRecord::kImageSlots && pNotes->GetImage(slot))
                    ++slot;
                if (slot <= CDisplayRecord::kImageSlots)
                    saved = pChosen->Save(pNotes->GetImagePath(slot));
                if (!StepProgress(pProgress.get(), kStringImageRecord, i, int(rows.size())))
                    break;
            }
        });
        if (pProgress)
            pProgress->DestroyWindow();
    }
    RunReported(DaoReport::Quiet, [&] { pNotes->ReloadImages(); });
    m_lCrntRecord = -1;
    if (saved)
        SendHint(kHintRedrawDetails, CHintObject());
}

qint32 CMDListView::RecordIdAtRow(int row)
{
    m_pRecordSet->SetAbsolutePosition(row);
    return m_pRecordSet->GetID();
}

void CMDListView::AddAttachmentToSelected()
{
    const QList<int> rows = GetSelectedRows();
    if (!m_pRecordSet || rows.isEmpty() || !m_commands.chooseAttachment)
        return;
    std::unique_ptr<CAttachmentsSet> pChosen = m_commands.chooseAttachment(window());
    if (!pChosen)
        return;
    // A note's attachments are of type 0, whatever list shows the note.
    const bool bNotes = dynamic_cast<CCollectionItemsSet*>(m_pRecordSet) != nullptr;
    const qint32 type = bNotes ? CAttachmentsSet::kNoteType : m_nListKind;
    CWaitCursor wait;
    {
        WalkGuard guard(*this, m_pRecordSet, true);
        std::unique_ptr<CProgressDlg> pProgress =
            MakeProgress(this, kStringAddingAttachments, int(rows.size()));
        for (int i = 0; i < rows.size(); ++i) {
            // A row that fails is reported; the others still get theirs.
            RunReported(DaoReport::Own, [&] {
                const qint32 parentId = RecordIdAtRow(rows[i]);
                CAttachmentsSet attachment(m_context.Database());
                attachment.Open();
                attachment.AddNew();
                // Every row gets its own key, not the one the chosen copy carries.
                const qint32 ownKey = attachment.m_ItemID;
                attachment.CopyFrom(*pChosen);
                attachment.m_ItemID = ownKey;
                attachment.m_ParentItemID = parentId;
                attachment.m_AttachmentType = type;
                attachment.Update();
                attachment.Close();
            });
            if (!StepProgress(pProgress.get(), kStringAttachmentRecord, i, int(rows.size())))
                break;
        }
        if (pProgress)
            pProgress->DestroyWindow();
    }
    m_lCrntRecord = -1;
    SendHint(kHintRedrawDetails, CHintObject());
}
