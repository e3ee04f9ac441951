/*
 * Shows the attachments of one parent record as rows of detached attachment sets that the list
 * owns, and adds, edits and opens them. Every change goes through Store, which writes the pending
 * row, copies out its stored values and closes the database set, so the list keeps only copies.
 * New rows come from the properties dialog or from local files dropped on the view. Each new row
 * takes the parent id and attachment type given through SetParentItemId and SetAttachmentType, so
 * these are set before any add. Sorting compares column text case-sensitively, and only for three
 * column codes.
 */
#include "notes/attachmentslist.h"

#include "data/context/appcontext.h"
#include "data/records/columncodes.h"
#include "data/records/notecolumns.h"
#include "data/session/guarded.h"
#include "display/weblinks.h"
#include "notes/attachmentpropertiesdlg.h"
#include "notes/dialogtexts.h"
#include "platform/ui/prompt.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

namespace {

int Sign(int value)
{
    // Reduces a compare result to -1, 0 or 1; a compare result of 7 gives 1.
    return value < 0 ? -1 : (value > 0 ? 1 : 0);
}

std::unique_ptr<CAttachmentsSet> DetachedCopy(const CAttachmentsSet& source)
{
    // The copy is made with no database and takes only the source's values through CopyFrom.
    auto copy = std::make_unique<CAttachmentsSet>(nullptr);
    copy->CopyFrom(source);
    return copy;
}

// Stores the dialog's pending row (type set when adding) and answers a
// detached copy of it.
std::unique_ptr<CAttachmentsSet> Store(CAttachmentsSet& set)
{
    set.Update();
    // Moving to the last modified row puts the set on the row Update just wrote, so the copy
    // carries its stored values, such as a new m_ItemID.
    set.SetBookmark(set.GetLastModifiedBookmark());
    auto copy = DetachedCopy(set);
    // The copy is taken before Close, while the set still stands on the stored row.
    set.Close();
    return copy;
}

} // namespace

CAttachmentsList::CAttachmentsList(CAppContext& context, QWidget* parent) : CRecordList(context, 14, parent)
{
    // Item views receive drops on their viewport, so the view and its viewport both accept them;
    // DropOnly lets nothing be dragged out.
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DropOnly);
    BuildColumns();
}

CAttachmentsList::~CAttachmentsList() = default;

QList<CRecordList::DefaultColumn> CAttachmentsList::DefaultColumns() const
{
    return {{kColumnName, "Name", 105},
            {int(NoteColumn::Path), "Path", 175},
            {int(NoteColumn::Notes), "Notes", 155}};
}

void CAttachmentsList::AddItem(std::unique_ptr<CAttachmentsSet> pRecord)
{
    AppendRecord(std::move(pRecord));
}

CAttachmentsSet* CAttachmentsList::GetAttachment(int row) const
{
    // Null when the row's record is not an attachment set.
    return dynamic_cast<CAttachmentsSet*>(GetRecordAt(row));
}

CAttachmentsSet* CAttachmentsList::GetSelectedAttachment() const
{
    return GetAttachment(GetSelectedRow());
}

QString CAttachmentsList::RecordText(const CDisplayRecord& record, int code) const
{
    const auto* pAttachment = dynamic_cast<const CAttachmentsSet*>(&record);
    // A record of another kind shows as empty text.
    return pAttachment ? pAttachment->GetColumnText(code) : QString();
}

int CAttachmentsList::CompareRecords(const CDisplayRecord& first, const CDisplayRecord& second,
                                     int code) const
{
    const auto* a = dynamic_cast<const CAttachmentsSet*>(&first);
    const auto* b = dynamic_cast<const CAttachmentsSet*>(&second);
    // Records of another kind, and any code other than these three, compare equal.
    if (!a || !b || (code != 68 && code != 85 && code != 92))
        return 0;
    // The compare is case-sensitive and goes by character code, so "B" sorts before "a".
    return Sign(a->GetColumnText(code).compare(b->GetColumnText(code), Qt::CaseSensitive));
}

QList<qint32> CAttachmentsList::AddDroppedFiles(const QStringList& paths)
{
    QList<qint32> added;
    RunReported(DaoReport::Own, [&] {
        for (const QString& path : paths) {
            if (path.isEmpty())
                continue;
            // Each file gets its own set, opened and put into add mode, so a failure on one leaves
            // the files before it stored.
            CAttachmentsSet set(Context().Database());
            set.Open();
            set.AddNew();
            // For "/data/report.pdf" the description is "report.pdf", and the path keeps the full
            // name with the platform's separators.
            set.m_Description = QFileInfo(path).fileName();
            set.m_Path = QDir::toNativeSeparators(path);
            set.m_ParentItemID = m_nParentId;
            set.m_AttachmentType = m_nAttachmentType;
            // Store writes the row and closes the set; the detached copy is what the list keeps.
            std::unique_ptr<CAttachmentsSet> copy = Store(set);
            const qint32 id = copy->m_ItemID;
            AppendRecord(std::move(copy));
            added.append(id);
            // Emitted for each file as soon as it is stored, so listeners hear of earlier files
            // even when a later one fails.
            emit attachmentAdded(id);
        }
    });
    return added;
}

qint32 CAttachmentsList::AddNew(QWidget* parent)
{
    // The dialog is given no set, so it makes its own new row; that row belongs to the dialog and
    // stays valid until this function returns.
    CAttachmentPropertiesDlg dialog(Context(), parent);
    dialog.SetCaptionID(2);
    dialog.SetParentItemId(m_nParentId);
    if (dialog.exec() != QDialog::Accepted)
        return 0;
    CAttachmentsSet* pSet = dialog.GetItemSet();
    if (!pSet)
        return 0;
    qint32 id = 0;
    RunReported(DaoReport::Own, [&] {
        // The dialog leaves the type to the caller, so it is set on the pending row before Store
        // writes it.
        pSet->m_AttachmentType = m_nAttachmentType;
        std::unique_ptr<CAttachmentsSet> copy = Store(*pSet);
        id = copy->m_ItemID;
        AppendRecord(std::move(copy));
    });
    // id stays 0 when Store failed (the error is reported inside RunReported), so no signal is
    // sent.
    if (id != 0)
        emit attachmentAdded(id);
    return id;
}

bool CAttachmentsList::EditSelected(QWidget* parent)
{
    const int row = GetSelectedRow();
    CAttachmentsSet* pRow = GetAttachment(row);
    if (!pRow)
        return false;
    // The row holds a detached copy, so a fresh set is positioned on the stored record by its id;
    // the record may be gone by now.
    CAttachmentsSet set(Context().Database());
    set.m_ItemID = pRow->m_ItemID;
    if (!set.FindItem()) {
        AfxMessageBox(QString::fromLatin1(dialogtexts::kRecordGone), MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    CAttachmentPropertiesDlg dialog(Context(), parent);
    dialog.SetCaptionID(4);
    dialog.SetParentItemId(set.m_ParentItemID);
    dialog.SetItemSet(&set);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // The stored values replace the row's copy; false when storing failed.
    return RunReported(DaoReport::Own, [&] { ReplaceRecord(row, Store(set)); });
}

bool CAttachmentsList::OpenSelected()
{
    CAttachmentsSet* pRow = GetSelectedAttachment();
    return pRow && OpenPath(pRow->m_Path);
}

bool CAttachmentsList::OpenPath(const QString& path)
{
    const QString trimmed = path.trimmed();
    if (trimmed.isEmpty())
        return false;
    // For "C:/docs/a.txt" QUrl reads "c" as the scheme, which the single-letter rule below passes
    // on as a local path; a path with no colon has an empty scheme and goes the same way.
    const QUrl url(trimmed);
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return weblinks::OpenWebSite(url);
    if (scheme == QLatin1String("mailto"))
        return weblinks::OpenMailAddress(trimmed);
    // A single letter before the colon is a drive of a path written on
    // another system; anything else with a scheme is not followed.
    QString local = trimmed;
    if (scheme == QLatin1String("file"))
        local = url.toLocalFile();
    else if (scheme.size() > 1)
        return false;
    if (!QFileInfo::exists(local) && trimmed.startsWith(QLatin1String("www."), Qt::CaseInsensitive))
        return weblinks::OpenWebSite(weblinks::WebSiteUrl(trimmed));
    if (weblinks::IsExecutableFile(local)) {
        // Opening it would run it: the user gets the path and decides.
        AfxMessageBox(QDir::toNativeSeparators(local), MB_OK | MB_ICONINFORMATION);
        return false;
    }
    return weblinks::OpenLocalFile(local);
}

void CAttachmentsList::dragEnterEvent(QDragEnterEvent* event)
{
    // Only drags carrying URLs are taken; dropEvent still keeps just the local files among them.
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
    else
        event->ignore();
}

void CAttachmentsList::dragMoveEvent(QDragMoveEvent* event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
    else
        event->ignore();
}

void CAttachmentsList::dropEvent(QDropEvent* event)
{
    QStringList paths;
    for (const QUrl& url : event->mimeData()->urls()) {
        // Web links and other non-file URLs are left out.
        if (url.isLocalFile())
            paths << url.toLocalFile();
    }
    // A drop with no local file is refused, and nothing is added.
    if (paths.isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    AddDroppedFiles(paths);
}
