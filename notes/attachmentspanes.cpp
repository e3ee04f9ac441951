/*
 * Wraps an attachments list as the pane the type and variety sheets drive, and holds the
 * row-deletion step that attachments and notebook items share. The pane remembers the parent id
 * and attachment type it last filled, so Refresh reloads the same rows. It forwards selection
 * changes and double-clicks to handlers that may be set after it is built. Deletion finds each
 * selected row's record again by its id and deletes it before removing the row, stopping at the
 * first failure.
 */
#include "notes/attachmentspanes.h"

#include "data/context/appcontext.h"
#include "data/context/dataservices.h"
#include "data/session/guarded.h"
#include "notes/attachmentslist.h"
#include "notes/dialogtexts.h"
#include "notes/notebookitemlist.h"
#include "platform/ui/prompt.h"

#include <QItemSelectionModel>

namespace {

// The rows of the selection, top to bottom, each positioned on its own
// record again and deleted; rows below a deleted one move up.
template <class Set, class List, class RowRecord> bool DeleteSelectedRows(List& list, RowRecord rowRecord)
{
    const QList<int> rows = list.GetSelectedRows();
    int removed = 0;
    for (int selected : rows) {
        // Each removal moves the later rows up by one, so the index is reduced by the rows removed
        // so far: with rows 2 and 5 selected, row 2 is deleted, then row 4.
        const int row = selected - removed;
        const auto* pRow = rowRecord(list, row);
        if (!pRow)
            return false;
        // A fresh set for each row, found by id, so the delete acts on the stored record and not
        // on the list's copy.
        Set set(list.Context(), list.Context().Database());
        set.m_ItemID = pRow->m_ItemID;
        if (!set.FindItem()) {
            // Gone already (or a reported error): the rest stays.
            if (!set.IsOpen())
                AfxMessageBox(QString::fromLatin1(dialogtexts::kRecordGone), MB_OK | MB_ICONEXCLAMATION);
            return false;
        }
        if (!RunReported(DaoReport::Own, [&set] {
                set.Delete();
                set.Close();
            }))
            return false;
        // The row is removed only after the delete succeeded, so a failure leaves it listed.
        list.RemoveRow(row);
        ++removed;
    }
    return true;
}

} // namespace

bool DeleteSelectedAttachments(CAttachmentsList& list)
{
    return DeleteSelectedRows<CAttachmentsSet>(
        list, [](const CAttachmentsList& l, int row) { return l.GetAttachment(row); });
}

bool DeleteSelectedNotebookItems(CNotebookItemList& list)
{
    return DeleteSelectedRows<CNotebookItemSet>(
        list, [](const CNotebookItemList& l, int row) { return l.GetItem(row); });
}

// ------------------------------------------------------------------- pane

CAttachmentsPane::CAttachmentsPane(CAppContext& context, QWidget* parent)
    : m_pList(new CAttachmentsList(context, parent))
{
    // The handlers are looked up at each signal, so they can be set after construction; with
    // m_pContext as the context object, both connections end when the pane is destroyed.
    QObject::connect(m_pList->selectionModel(), &QItemSelectionModel::selectionChanged, m_pContext.get(),
                     [this] {
                         if (m_selectionChanged)
                             m_selectionChanged();
                     });
    QObject::connect(m_pList, &QAbstractItemView::doubleClicked, m_pContext.get(), [this] {
        if (m_activated)
            m_activated();
    });
}

// The list is a child of the page and goes with it.
CAttachmentsPane::~CAttachmentsPane() = default;

QWidget* CAttachmentsPane::GetWidget()
{
    return m_pList;
}

bool CAttachmentsPane::Fill(qint32 parentId, qint32 attachmentType)
{
    m_nParentId = parentId;
    m_nAttachmentType = attachmentType;
    m_pList->SetParentItemId(parentId);
    m_pList->SetAttachmentType(attachmentType);
    const bool filled =
        m_pList->Context().DataServices().FillAttachmentsList(parentId, *m_pList, attachmentType);
    // The saved sort of the attachments lists, without turning it.
    const CMDListModel* pModel = m_pList->GetListModel();
    // Skipped when filling failed; only the column whose code matches the saved sort code is
    // sorted.
    for (int column = 0; filled && column < pModel->GetColumnCount(); ++column) {
        if (pModel->GetColumnCode(column) == m_pList->GetSortCode()) {
            m_pList->SortByColumn(column, false);
            break;
        }
    }
    return filled;
}

void CAttachmentsPane::Refresh()
{
    Fill(m_nParentId, m_nAttachmentType);
}

qint32 CAttachmentsPane::AddNew()
{
    const qint32 id = m_pList->AddNew(m_pList->window());
    // The list answers 0 when nothing was added, and the pane reports that as -1.
    return id != 0 ? id : -1;
}

bool CAttachmentsPane::EditSelected()
{
    return m_pList->EditSelected(m_pList->window());
}

bool CAttachmentsPane::DeleteSelected()
{
    return DeleteSelectedAttachments(*m_pList);
}

bool CAttachmentsPane::OpenSelected()
{
    return m_pList->OpenSelected();
}

bool CAttachmentsPane::HasSelection() const
{
    // -1 is the list's row when nothing is selected.
    return m_pList->GetSelectedRow() != -1;
}

void CAttachmentsPane::SetSelectionChangedHandler(std::function<void()> handler)
{
    m_selectionChanged = std::move(handler);
}

void CAttachmentsPane::SetActivatedHandler(std::function<void()> handler)
{
    m_activated = std::move(handler);
}

std::unique_ptr<IAttachmentsPane> MakeAttachmentsPane(CAppContext& context, QWidget* parent)
{
    return std::make_unique<CAttachmentsPane>(context, parent);
}
