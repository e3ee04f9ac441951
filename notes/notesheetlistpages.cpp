/*
 * Builds the note sheet's "Item Notebook" and "Attachments" pages, each a list over a row of
 * buttons that follow the selection and whether a note is set. A page learns its note through
 * SetItemSet, which clears the list when the note changes or the host is adding notes. OnSetActive
 * reloads rows from the data services only in edit mode. Notebook entries are written through
 * CNotebookItemPropsDlg and StoreRow, and the list keeps a detached copy of each written entry.
 * Rows added for a note not saved yet have their ids passed to the host.
 */
#include "notes/notesheetlistpages.h"

#include "data/context/appcontext.h"
#include "data/context/dataservices.h"
#include "data/records/collectionitemsset.h"
#include "data/records/notebookitemset.h"
#include "data/session/appsettings.h"
#include "data/session/guarded.h"
#include "data/values/money.h"
#include "notes/attachmentslist.h"
#include "notes/attachmentspanes.h"
#include "notes/dialogtexts.h"
#include "notes/notebookitemdlgs.h"
#include "notes/notebookitemlist.h"
#include "platform/ui/prompt.h"
#include "res/stringids.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QPushButton* AddButton(QWidget* page, QHBoxLayout* row, const QString& text, const char* icon)
{
    // QIcon::fromTheme gives a null icon when the theme lacks the name, and the button then shows
    // only its text.
    auto* button = new QPushButton(QIcon::fromTheme(QString::fromLatin1(icon)), text, page);
    row->addWidget(button);
    return button;
}

// Stores the dialog's pending row and answers a detached copy of it; the
// record is closed.
template <class Set> std::unique_ptr<Set> StoreRow(CAppContext& context, Set& set)
{
    // Update writes the pending add or edit. The last-modified bookmark then puts the set on the
    // written row, so CopyFrom takes its stored values, including the item id OnAdd reads, before
    // Close.
    set.Update();
    set.SetBookmark(set.GetLastModifiedBookmark());
    auto copy = std::make_unique<Set>(context, nullptr);
    copy->CopyFrom(set);
    set.Close();
    return copy;
}

} // namespace

// ------------------------------------------------------------------ notebook

CItemNotebookPage::CItemNotebookPage(ICoinSheetHost& host, QWidget* parent)
    : COVPropertyPage(QStringLiteral("Item Notebook"), parent), m_host(host)
{
    auto* layout = new QVBoxLayout(this);
    m_pList = new CNotebookItemList(m_host.Context(), this);
    m_pList->setAccessibleName(QStringLiteral("Notebook"));
    m_pList->setShowGrid(true);
    layout->addWidget(m_pList, 1);
    auto* row = new QHBoxLayout;
    m_pAdd = AddButton(this, row, QStringLiteral("Add..."), "list-add");
    m_pEdit = AddButton(this, row, QStringLiteral("Edit..."), "document-properties");
    m_pDelete = AddButton(this, row, QStringLiteral("Delete..."), "edit-delete");
    row->addStretch(1);
    row->addWidget(new QLabel(QStringLiteral("Total Cost:"), this));
    m_pTotal = new QLabel(this);
    m_pTotal->setMinimumWidth(90);
    m_pTotal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_pTotal->setFrameShape(QFrame::StyledPanel);
    row->addWidget(m_pTotal);
    layout->addLayout(row);

    connect(m_pAdd, &QPushButton::clicked, this, [this] { OnAdd(); });
    connect(m_pEdit, &QPushButton::clicked, this, [this] { OnEdit(); });
    connect(m_pDelete, &QPushButton::clicked, this, [this] { OnDelete(); });
    connect(m_pList, &QAbstractItemView::doubleClicked, this, [this] { OnEdit(); });
    // Every selection change re-runs UpdateButtons, so Edit and Delete follow whether a row is
    // selected.
    connect(m_pList->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { UpdateButtons(); });
    UpdateButtons();
}

CItemNotebookPage::~CItemNotebookPage() = default;

qint32 CItemNotebookPage::NoteId() const
{
    return m_pSet ? m_pSet->m_ID : 0;
}

bool CItemNotebookPage::IsNewNote() const
{
    // New means only that the host is not in edit mode; the note's id is not looked at.
    return !m_host.IsEditMode();
}

void CItemNotebookPage::SetItemSet(CCollectionItemsSet* pSet)
{
    // A new record after Apply starts with an empty notebook: the rows shown
    // belong to the note just saved.
    if (pSet != m_pSet || IsNewNote()) {
        m_pList->ClearItems();
        // UpdateTotal is skipped until IsCreated holds; OnInitDialog sets the total at that point.
        if (IsCreated())
            UpdateTotal();
    }
    m_pSet = pSet;
    UpdateButtons();
}

bool CItemNotebookPage::OnInitDialog()
{
    UpdateButtons();
    UpdateTotal();
    return true;
}

bool CItemNotebookPage::OnSetActive()
{
    // Only edit mode reloads; while adding, the list keeps the rows that OnAdd put there.
    if (m_host.IsEditMode() && m_pSet)
        m_host.Context().DataServices().FillNotebookItemsList(NoteId(), *m_pList);
    UpdateButtons();
    UpdateTotal();
    return true;
}

void CItemNotebookPage::OnOK()
{
    // The rows stay until the sheet hands over its next record: a save that
    // fails keeps the sheet open with the entries it shows.
}

void CItemNotebookPage::UpdateButtons()
{
    const bool selected = m_pList->GetSelectedRow() != -1;
    // Add needs a note as the entry's parent; Edit and Delete need only a selected row.
    m_pAdd->setEnabled(m_pSet != nullptr);
    m_pEdit->setEnabled(selected);
    m_pDelete->setEnabled(selected);
}

void CItemNotebookPage::UpdateTotal()
{
    // The sum starts from a valid zero. The first row whose cost is not valid stops the loop and
    // marks the total unknown: costs of 2.50 and then one that is not valid show "----", not 2.50.
    COleCurrency total(qint64(0), qint64(0));
    bool known = true;
    for (int row = 0; row < m_pList->GetItemCount(); ++row) {
        const CNotebookItemSet* pItem = m_pList->GetItem(row);
        // Rows that are not notebook entries are left out of the sum.
        if (!pItem)
            continue;
        if (pItem->m_Cost.GetStatus() != COleCurrency::valid) {
            known = false;
            break;
        }
        total += pItem->m_Cost;
    }
    QString text;
    // The sum's own status is checked as well, since adding can leave it not valid.
    if (!known || total.GetStatus() != COleCurrency::valid)
        text = QStringLiteral("----");
    else
        text = Money(total).ShownConverted(m_host.Context().Settings().GetMoneySettings(), Money::NullAsZero);
    m_pTotal->setText(text);
}

void CItemNotebookPage::OnAdd()
{
    // The Add button is disabled without a note; this guard also covers a direct call.
    if (!m_pSet)
        return;
    CNotebookItemPropsDlg dialog(m_host.Context(), window());
    dialog.SetParentItemId(NoteId());
    dialog.SetCaptionID(str::kAddNotebookItem);
    // After Cancel, or without a record, nothing is stored and the list stays as it was.
    if (dialog.exec() != QDialog::Accepted || !dialog.GetItemSet())
        return;
    qint32 id = 0;
    // The id is read before the copy moves into the list. If the assignment is never reached it
    // stays 0, and the host is told nothing.
    RunReported(DaoReport::Own, [&] {
        std::unique_ptr<CNotebookItemSet> copy = StoreRow(m_host.Context(), *dialog.GetItemSet());
        id = copy->m_ItemID;
        m_pList->AddItem(std::move(copy));
    });
    // Entries of a saved note already carry its id, so the host is told about them only while
    // notes are being added.
    if (id != 0 && IsNewNote())
        m_host.AddNewNotebookItemId(id);
    UpdateButtons();
    UpdateTotal();
}

void CItemNotebookPage::OnEdit()
{
    const int row = m_pList->GetSelectedRow();
    const CNotebookItemSet* pRow = m_pList->GetItem(row);
    if (!pRow)
        return;
    // The entry is read again from the database by its item id rather than edited through the
    // list's detached copy. An entry that is gone ends the edit without a message.
    CNotebookItemSet set(m_host.Context(), m_host.Context().Database());
    set.m_ItemID = pRow->m_ItemID;
    if (!set.FindItem())
        return;
    CNotebookItemPropsDlg dialog(m_host.Context(), window());
    // The parent comes from the stored entry, not from the page's current note.
    dialog.SetParentItemId(set.m_ParentItemID);
    dialog.SetCaptionID(str::kItemProperties);
    dialog.SetItemSet(&set);
    if (dialog.exec() == QDialog::Accepted)
        RunReported(DaoReport::Own, [&] { m_pList->ReplaceRecord(row, StoreRow(m_host.Context(), set)); });
    UpdateButtons();
    UpdateTotal();
}

void CItemNotebookPage::OnDelete()
{
    // Buttons and total are brought back in line with the rows that remain.
    DeleteSelectedNotebookItems(*m_pList);
    UpdateButtons();
    UpdateTotal();
}

// --------------------------------------------------------------- attachments

CAttachmentsPage::CAttachmentsPage(ICoinSheetHost& host, QWidget* parent)
    : COVPropertyPage(QStringLiteral("Attachments"), parent), m_host(host)
{
    auto* layout = new QVBoxLayout(this);
    m_pList = new CAttachmentsList(m_host.Context(), this);
    m_pList->setAccessibleName(QStringLiteral("Attachments of the note"));
    m_pList->SetAttachmentType(CAttachmentsSet::kNoteType);
    layout->addWidget(m_pList, 1);
    auto* row = new QHBoxLayout;
    m_pNew = AddButton(this, row, QStringLiteral("New"), "document-new");
    m_pEdit = AddButton(this, row, QStringLiteral("Edit..."), "document-properties");
    m_pDelete = AddButton(this, row, QStringLiteral("Delete..."), "edit-delete");
    m_pOpen = AddButton(this, row, QStringLiteral("Open"), "document-open");
    row->addStretch(1);
    layout->addLayout(row);

    connect(m_pNew, &QPushButton::clicked, this, [this] { OnNew(); });
    connect(m_pEdit, &QPushButton::clicked, this, [this] { OnEdit(); });
    connect(m_pDelete, &QPushButton::clicked, this, [this] { OnDelete(); });
    connect(m_pOpen, &QPushButton::clicked, this, [this] { OnOpen(); });
    connect(m_pList, &QAbstractItemView::doubleClicked, this, [this] { OnEdit(); });
    connect(m_pList->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { UpdateButtons(); });
    // Added through New or dropped: a row of a note not saved yet is the
    // sheet's to re-parent or delete.
    connect(m_pList, &CAttachmentsList::attachmentAdded, this, [this](qint32 id) {
        if (IsNewNote())
            m_host.AddNewAttachmentId(id);
        UpdateButtons();
    });
    UpdateButtons();
}

CAttachmentsPage::~CAttachmentsPage() = default;

qint32 CAttachmentsPage::NoteId() const
{
    return m_pSet ? m_pSet->m_ID : 0;
}

bool CAttachmentsPage::IsNewNote() const
{
    return !m_host.IsEditMode();
}

void CAttachmentsPage::SetItemSet(CCollectionItemsSet* pSet)
{
    if (pSet != m_pSet || IsNewNote())
        m_pList->ClearItems();
    m_pSet = pSet;
    // The list's parent id follows the note, 0 when none is set, so New and drops attach to the
    // current note.
    m_pList->SetParentItemId(NoteId());
    // Files dropped without a note would belong to nothing.
    m_pList->setAcceptDrops(pSet != nullptr);
    // Item views receive drops on their viewport, so the view and the viewport are switched
    // together.
    m_pList->viewport()->setAcceptDrops(pSet != nullptr);
    UpdateButtons();
}

bool CAttachmentsPage::OnInitDialog()
{
    UpdateButtons();
    return true;
}

bool CAttachmentsPage::OnSetActive()
{
    if (m_host.IsEditMode() && m_pSet)
        m_host.Context().DataServices().FillAttachmentsList(NoteId(), *m_pList, CAttachmentsSet::kNoteType);
    // The parent id is set on every activation, in both modes.
    m_pList->SetParentItemId(NoteId());
    UpdateButtons();
    return true;
}

void CAttachmentsPage::OnOK()
{
    // As on the notebook page: the rows go when the next record comes.
}

void CAttachmentsPage::UpdateButtons()
{
    const bool selected = m_pList->GetSelectedRow() != -1;
    m_pNew->setEnabled(m_pSet != nullptr);
    m_pEdit->setEnabled(selected);
    m_pDelete->setEnabled(selected);
    m_pOpen->setEnabled(selected);
}

void CAttachmentsPage::OnNew()
{
    if (!m_pSet)
        return;
    // The parent id is set again right before AddNew, so the new row goes to the current note.
    m_pList->SetParentItemId(NoteId());
    m_pList->AddNew(window());
    UpdateButtons();
}

void CAttachmentsPage::OnEdit()
{
    m_pList->EditSelected(window());
    UpdateButtons();
}

void CAttachmentsPage::OnDelete()
{
    DeleteSelectedAttachments(*m_pList);
    UpdateButtons();
}

void CAttachmentsPage::OnOpen()
{
    // Opening changes no rows, so the buttons are not updated.
    m_pList->OpenSelected();
}
