// "Grades": which of the eleven grades the type's value lists show, and the
// attachments pages of types and varieties.
#include "catalog/attachmentspane.h"
#include "catalog/typepages.h"
#include "catalog/typesset.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

CTypeGradesPage::CTypeGradesPage(QWidget* parent) : COVPropertyPage(QStringLiteral("Grades"), parent)
{
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(QStringLiteral("Grades to show for this type in value display:"), this);
    m_pGrades = new QListWidget(this);
    m_pGrades->setAccessibleName(QStringLiteral("Grades to show"));
    // Several columns of check boxes, as many as the width takes.
    m_pGrades->setFlow(QListView::TopToBottom);
    m_pGrades->setWrapping(true);
    m_pGrades->setResizeMode(QListView::Adjust);
    // With top-to-bottom flow and wrapping, the grades fill a column of 24-pixel cells and then
    // wrap into the next 110-pixel column.
    m_pGrades->setGridSize(QSize(110, 24));
    label->setBuddy(m_pGrades);
    layout->addWidget(label);
    layout->addWidget(m_pGrades, 1);
    // Each check change is written to the set at once; m_bFilling ignores the changes that
    // RefreshFromType makes.
    connect(m_pGrades, &QListWidget::itemChanged, this, [this] {
        if (!m_bFilling && m_pSet)
            m_pSet->SetGradesToShowFromList(m_pGrades);
    });
}

bool CTypeGradesPage::OnInitDialog()
{
    RefreshFromType();
    return true;
}

void CTypeGradesPage::RefreshFromType()
{
    // m_bFilling also covers the size hints, because setting an item's size hint emits itemChanged
    // as well.
    m_bFilling = true;
    if (m_pSet)
        m_pSet->FillGradesList(m_pGrades);
    else
        m_pGrades->clear();
    // Each grade fills its grid cell, so its check box sits in the middle
    // of the cell: at the top of it the first row would touch the list's
    // edge and read as scrolled off.
    for (int i = 0; i < m_pGrades->count(); ++i)
        m_pGrades->item(i)->setSizeHint(m_pGrades->gridSize());
    m_bFilling = false;
}

bool CTypeGradesPage::OnKillActive()
{
    if (m_pSet)
        m_pSet->SetGradesToShowFromList(m_pGrades);
    return true;
}

void CTypeGradesPage::OnOK()
{
    // Before the page is created the grades list has never been filled, so writing it would lose
    // the type's grades.
    if (m_pSet && IsCreated())
        m_pSet->SetGradesToShowFromList(m_pGrades);
}

// ------------------------------------------------------------- attachments

CAttachmentsPageBase::CAttachmentsPageBase(qint32 attachmentType, const AttachmentsPaneFactory& makePane,
                                           QWidget* parent)
    : COVPropertyPage(QStringLiteral("Attachments"), parent), m_nAttachmentType(attachmentType)
{
    auto* layout = new QVBoxLayout(this);
    // Without a factory, or if it returns no pane, the page shows only the buttons, and
    // UpdateButtons keeps all of them disabled.
    if (makePane)
        m_pPane = makePane(this);
    if (m_pPane) {
        layout->addWidget(m_pPane->GetWidget(), 1);
        // A change of selection in the pane refreshes the buttons; activating an attachment edits
        // it.
        m_pPane->SetSelectionChangedHandler([this] { UpdateButtons(); });
        m_pPane->SetActivatedHandler([this] { OnEdit(); });
    }
    auto* buttons = new QHBoxLayout;
    // Builds each button with a themed icon at 24x24 and appends it to the button row.
    auto button = [this, buttons](const QString& text, const char* icon) {
        auto* b = new QPushButton(QIcon::fromTheme(QString::fromLatin1(icon)), text, this);
        b->setIconSize(QSize(24, 24));
        buttons->addWidget(b);
        return b;
    };
    m_pNew = button(QStringLiteral("New"), "document-new");
    m_pDelete = button(QStringLiteral("Delete..."), "edit-delete");
    m_pEdit = button(QStringLiteral("Edit..."), "document-properties");
    m_pOpen = button(QStringLiteral("Open"), "document-open");
    buttons->addStretch(1);
    layout->addLayout(buttons);
    connect(m_pNew, &QPushButton::clicked, this, [this] { OnNew(); });
    connect(m_pDelete, &QPushButton::clicked, this, [this] { OnDelete(); });
    connect(m_pEdit, &QPushButton::clicked, this, [this] { OnEdit(); });
    connect(m_pOpen, &QPushButton::clicked, this, [this] { OnOpen(); });
    // The parent id is the derived page's to tell: nothing is enabled until
    // the page is initialised.
    for (QPushButton* b : {m_pNew, m_pDelete, m_pEdit, m_pOpen})
        b->setEnabled(false);
}

CAttachmentsPageBase::~CAttachmentsPageBase() = default;

bool CAttachmentsPageBase::OnInitDialog()
{
    UpdateButtons();
    return true;
}

void CAttachmentsPageBase::FillFor(qint32 parentId)
{
    // Parent id 0 means there is no record yet: the pane is left as it is, and the buttons are
    // still updated.
    if (m_pPane && parentId != 0)
        m_pPane->Fill(parentId, m_nAttachmentType);
    UpdateButtons();
}

void CAttachmentsPageBase::UpdateButtons()
{
    const bool selected = m_pPane && m_pPane->HasSelection();
    // New needs a pane and a parent; Delete, Edit and Open need a selected attachment.
    m_pNew->setEnabled(m_pPane != nullptr && GetParentId() != 0);
    m_pDelete->setEnabled(selected);
    m_pEdit->setEnabled(selected);
    m_pOpen->setEnabled(selected);
}

void CAttachmentsPageBase::OnNew()
{
    if (m_pPane && GetParentId() != 0)
        m_pPane->AddNew();
    // The buttons are updated after each action, since adding, editing or deleting can change the
    // pane's selection.
    UpdateButtons();
}

void CAttachmentsPageBase::OnEdit()
{
    if (m_pPane && m_pPane->HasSelection())
        m_pPane->EditSelected();
    UpdateButtons();
}

void CAttachmentsPageBase::OnDelete()
{
    if (m_pPane && m_pPane->HasSelection())
        m_pPane->DeleteSelected();
    UpdateButtons();
}

void CAttachmentsPageBase::OnOpen()
{
    // Opening changes neither the list nor the selection, so the buttons are not updated.
    if (m_pPane && m_pPane->HasSelection())
        m_pPane->OpenSelected();
}

CTypeAttachmentsPage::CTypeAttachmentsPage(const AttachmentsPaneFactory& makePane, QWidget* parent)
    : CAttachmentsPageBase(IAttachmentsPane::kTypeAttachment, makePane, parent)
{
}

qint32 CTypeAttachmentsPage::GetParentId() const
{
    // Without a set the id is 0, which keeps New disabled and the list unfilled.
    return m_pSet ? m_pSet->m_TypeID : 0;
}

bool CTypeAttachmentsPage::OnSetActive()
{
    // The list is refilled on every activation, so it follows a type that changed while another
    // page was showing.
    FillFor(GetParentId());
    return true;
}

void CTypeAttachmentsPage::SetTypeAndRefresh()
{
    FillFor(GetParentId());
}
