/*
 * Builds the three-page property sheet that edits one catalogue variety: a page of line edits
 * bound to the set's text members, a picture page and an attachments page. The sheet owns a
 * CVarietiesSet, opened either on one variety for editing or as a new record under a type, and
 * HandToPages gives every page the same pointer, so each page reads and writes that record's bound
 * fields. The info page copies its edits into the set when it is left and on OK, and SaveRecord
 * then updates the row. Apply stores the variety, links the attachments made meanwhile, tells the
 * varieties page and starts a new record of the same type. Cancel drops the pending edit and, for
 * a new record, deletes the attachments made for it.
 */
#include "catalog/varietysheet.h"

#include "catalog/attachmentspane.h"
#include "catalog/catalogpictures.h"
#include "catalog/varietiesset.h"
#include "catalog/varietystatements.h"
#include "data/context/appcontext.h"
#include "data/context/dataservices.h"
#include "data/session/appsettings.h"
#include "data/session/guarded.h"
#include "images/scanstatic.h"
#include "platform/dao/dao.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>

// ---------------------------------------------------------------- info page

CVarietyInfoPage::CVarietyInfoPage(QWidget* parent) : COVPropertyPage(QStringLiteral("Variety Info"), parent)
{
    // Each entry pairs a label, the bracketed column that GetEdit looks up, and a pointer to the
    // set's member. The layout below places entries by their index in this list (Date 0, FRNum 9,
    // PickNum 18), so inserting or moving an entry moves widgets on the sheet.
    m_fields = {
        {"&Year:", "[Date]", &CVarietiesSet::m_Date},
        {"Variety:", "[Variety]", &CVarietiesSet::m_Variety},
        {"Qty Printed", "[QtyPrinted]", &CVarietiesSet::m_QtyPrinted},
        {"City:", "[City]", &CVarietiesSet::m_City},
        {"Govt. Signatures:", "[GovtSignatures]", &CVarietiesSet::m_GovtSignatures},
        {"Bank Signatures:", "[BankSignatures]", &CVarietiesSet::m_BankSignatures},
        {"Signatures:", "[Signatures]", &CVarietiesSet::m_Signatures},
        {"Series:", "[Series]", &CVarietiesSet::m_Series},
        {"KL# (Krause-Lemke):", "[KLNum]", &CVarietiesSet::m_KLNum},
        {"Friedberg # (FR#):", "[FRNum]", &CVarietiesSet::m_FRNum},
        {"Charter Num:", "[CharterNum]", &CVarietiesSet::m_CharterNum},
        {"Bank:", "[Bank]", &CVarietiesSet::m_Bank},
        {"State:", "[State]", &CVarietiesSet::m_State},
        {"Other #:", "[CatNum]", &CVarietiesSet::m_CatNum},
        {"Seal:", "[Seal]", &CVarietiesSet::m_Seal},
        {"Denomination:", "[VarietyDenomination]", &CVarietiesSet::m_VarietyDenomination},
        {"Printer:", "[Printer]", &CVarietiesSet::m_Printer},
        {"Color:", "[Color]", &CVarietiesSet::m_Color},
        {"Pick #:", "[PickNum]", &CVarietiesSet::m_PickNum},
    };
    // Created with this page as parent, so the page deletes them.
    for (Field& field : m_fields)
        field.edit = new QLineEdit(this);

    // Catalogue numbers on the left, the rest of the fields and the
    // signatures on the right.
    auto grid = [this](QGroupBox* box, const QList<int>& which) {
        auto* layout = new QGridLayout(box);
        int row = 0;
        for (int i : which) {
            auto* label = new QLabel(QString::fromUtf8(m_fields.at(i).label), box);
            label->setBuddy(m_fields.at(i).edit);
            layout->addWidget(label, row, 0);
            layout->addWidget(m_fields.at(i).edit, row, 1);
            ++row;
        }
        // The stretch row under the last field keeps the rows packed at the top of the box.
        layout->setRowStretch(row, 1);
    };
    auto* numbers = new QGroupBox(QStringLiteral("N&umbers:"), this);
    // Indexes 9, 18, 8, 13 and 10 are the FR, Pick, KL, Other and Charter numbers, in that order.
    grid(numbers, {9, 18, 8, 13, 10});
    auto* signatures = new QGroupBox(QStringLiteral("Signatures"), this);
    // Indexes 4, 5 and 6 are the government, bank and plain signatures.
    grid(signatures, {4, 5, 6});
    auto* general = new QWidget(this);
    auto* generalLayout = new QGridLayout(general);
    generalLayout->setContentsMargins(0, 0, 0, 0);
    int row = 0;
    // Together with the two boxes this places each of the 19 entries exactly once. Entry n goes to
    // grid row n/2, with label and edit in columns 0 and 1 for even n and in columns 2 and 3 for
    // odd n; the third entry, Series, lands in row 1 on the left.
    for (int i : {0, 1, 7, 15, 14, 2, 3, 11, 12, 16, 17}) {
        auto* label = new QLabel(QString::fromUtf8(m_fields.at(i).label), general);
        label->setBuddy(m_fields.at(i).edit);
        generalLayout->addWidget(label, row / 2, (row % 2) * 2);
        generalLayout->addWidget(m_fields.at(i).edit, row / 2, (row % 2) * 2 + 1);
        ++row;
    }
    auto* layout = new QGridLayout(this);
    layout->addWidget(general, 0, 0, 1, 2);
    layout->addWidget(numbers, 1, 0);
    layout->addWidget(signatures, 1, 1);
    layout->setRowStretch(2, 1);

    // Any entry typed makes a variety worth applying, not the FR number alone.
    for (const Field& field : m_fields)
        connect(field.edit, &QLineEdit::textEdited, this, [this] { emit modified(); });
}

QLineEdit* CVarietyInfoPage::GetEdit(const QString& column) const
{
    for (const Field& field : m_fields) {
        // The match is on the bracketed form, for example "[FRNum]"; any other text returns
        // nullptr.
        if (column == QLatin1String(field.column))
            return field.edit;
    }
    return nullptr;
}

void CVarietyInfoPage::LoadFromRecord()
{
    // Until a set has been handed over, both directions do nothing and the edits keep their text.
    if (!m_pSet)
        return;
    for (const Field& field : m_fields)
        field.edit->setText(m_pSet->*(field.member));
}

void CVarietyInfoPage::SaveToRecord()
{
    if (!m_pSet)
        return;
    for (const Field& field : m_fields)
        m_pSet->*(field.member) = field.edit->text();
}

bool CVarietyInfoPage::OnInitDialog()
{
    // Loads only on the first init; later inits keep what the user has already typed.
    if (!m_bLoaded) {
        m_bLoaded = true;
        LoadFromRecord();
    }
    return true;
}

bool CVarietyInfoPage::OnKillActive()
{
    // Copying on leave means the other pages and SaveRecord see the typed values before OK.
    SaveToRecord();
    return true;
}

void CVarietyInfoPage::OnOK()
{
    SaveToRecord();
}

// ---------------------------------------------------------------- image page

CVarietyImagePage::CVarietyImagePage(CAppContext& context, IScannerCommands* pScanner, QWidget* parent)
    : CPicturePageBase(context, QStringLiteral("&Images"), pScanner, parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pPanel);
}

bool CVarietyImagePage::ScannerAllowed() const
{
    // The scanner is offered only when TWAIN is enabled in the settings.
    return m_context.Settings().GetTwainEnabled();
}

bool CVarietyImagePage::OnInitDialog()
{
    m_pTabs->setCurrentIndex(0);
    UpdateScannerButtons();
    // With TWAIN off, the acquire and select-source buttons are hidden along with the widget that
    // holds them.
    if (!m_context.Settings().GetTwainEnabled()) {
        m_pAcquire->hide();
        m_pSelectSource->hide();
        m_pAcquire->parentWidget()->hide();
    }
    m_pPicture->SetFitToControl(true);
    // A record with an empty [UseGraphic] shows no picture when the page opens.
    if (m_pSet && !m_pSet->m_UseGraphic.isEmpty())
        ShowCurrentPicture();
    return true;
}

bool CVarietyImagePage::OnSetActive()
{
    CPicturePageBase::OnSetActive();
    if (m_pSet && !m_pSet->m_UseGraphic.isEmpty())
        ShowCurrentPicture();
    return true;
}

void CVarietyImagePage::ShowCurrentPicture()
{
    if (m_pSet)
        ShowVarietyPicture(*m_pSet, GetSide() == 1, *m_pPicture);
}

QString CVarietyImagePage::TargetPath(int side)
{
    if (!m_pSet)
        return {};
    // The side's suffix is combined with the stem in the country's folder; GetPictureNames also
    // records that stem as [UseGraphic].
    return m_pSet->GetPictureNames(m_pSet->m_Country, catalogpictures::SideSuffix(side));
}

void CVarietyImagePage::ClearOwnPicture(int side)
{
    if (!m_pSet)
        return;
    catalogpictures::ClearVarietyPicture(m_context, m_pSet->m_VarietyID, m_pSet->m_Country,
                                         m_pSet->m_UseGraphic, side);
    // Stored with the record.
    m_pSet->m_UseGraphic.clear();
}

// ---------------------------------------------------------- attachments page

CVarietyAttachmentsPage::CVarietyAttachmentsPage(CVarietySheet* pSheet,
                                                 const AttachmentsPaneFactory& makePane, QWidget* parent)
    : CAttachmentsPageBase(IAttachmentsPane::kVarietyAttachment, makePane, parent), m_pSheet(pSheet)
{
}

qint32 CVarietyAttachmentsPage::GetParentId() const
{
    // 0 without a set, and that blocks adding attachments in OnNew.
    return m_pSet ? m_pSet->m_VarietyID : 0;
}

bool CVarietyAttachmentsPage::OnSetActive()
{
    FillFor(GetParentId());
    return true;
}

void CVarietyAttachmentsPage::OnNew()
{
    // No pane or no variety id means nothing is added.
    if (!m_pPane || GetParentId() == 0)
        return;
    const qint32 itemId = m_pPane->AddNew();
    // AddNew returns -1 when nothing was made. Other ids are collected so that apply links them to
    // the variety and cancel on a new record deletes them.
    if (itemId != -1 && m_pSheet)
        m_pSheet->AddNewAttachmentId(itemId);
    UpdateButtons();
}

// ---------------------------------------------------------------- the sheet

CVarietySheet::CVarietySheet(CAppContext& context, const CatalogHooks& hooks, bool bShowApply,
                             const QString& caption, QWidget* parent, int selectPage,
                             CAddCoinPage* pVarietiesPage)
    : COVPropertySheet(caption, parent, selectPage, bShowApply), m_context(context), m_bShowApply(bShowApply),
      m_pVarietiesPage(pVarietiesPage)
{
    SetHelpContext(HelpContext::VarietySheet);
    m_pInfoPage = new CVarietyInfoPage;
    m_pImagePage = new CVarietyImagePage(context, hooks.scanner);
    m_pAttachmentsPage = new CVarietyAttachmentsPage(this, hooks.attachmentsPane);
    AddPage(m_pInfoPage);
    AddPage(m_pImagePage);
    AddPage(m_pAttachmentsPage);
    // Apply starts disabled and only an edit typed on the info page enables it; picture and
    // attachment changes do not.
    if (QPushButton* apply = GetButtonBox()->button(QDialogButtonBox::Apply)) {
        apply->setEnabled(false);
        connect(m_pInfoPage, &CVarietyInfoPage::modified, apply, [apply] { apply->setEnabled(true); });
    }
    resize(620, 460);
}

CVarietySheet::~CVarietySheet()
{
    if (m_pSet && m_pSet->IsOpen())
        RunReported(DaoReport::Quiet, [this] { m_pSet->Close(); });
}

void CVarietySheet::HandToPages()
{
    // The pages keep only the raw pointer, while the unique_ptr keeps ownership, so each open that
    // replaces the set has to call this again.
    m_pInfoPage->SetRecordset(m_pSet.get());
    m_pImagePage->SetRecordset(m_pSet.get());
    m_pAttachmentsPage->SetRecordset(m_pSet.get());
}

bool CVarietySheet::OpenForEdit(qint32 varietyId)
{
    // Set before the open runs, so reject treats the attachments correctly even when the open
    // fails.
    m_bNew = false;
    return ReportFailures(DaoReport::Own, false, [&] {
        if (m_pSet && m_pSet->IsOpen())
            m_pSet->Close();
        // The previous set is closed above and destroyed here when the unique_ptr is reassigned.
        m_pSet = std::make_unique<CVarietiesSet>(m_context, m_context.Database());
        m_pSet->OpenWithValues(dbOpenDynaset, m_pSet->GetSelectSQL() + varietystatements::ByVarietyWhere(),
                               {varietyId});
        // An id with no row returns false before Edit, so nothing is loaded.
        if (m_pSet->IsEOF())
            return false;
        // The record enters edit mode before the pages see it, so their writes land in the pending
        // edit.
        m_pSet->Edit();
        HandToPages();
        m_pInfoPage->LoadFromRecord();
        return true;
    });
}

bool CVarietySheet::OpenForNew(qint32 typeId)
{
    m_bNew = true;
    return ReportFailures(DaoReport::Own, false, [&] {
        if (m_pSet && m_pSet->IsOpen())
            m_pSet->Close();
        m_pSet = std::make_unique<CVarietiesSet>(m_context, m_context.Database());
        // Both -1 and 0 mean no type: the set then opens on every variety. Otherwise only that
        // type's rows are read. Either way AddNew below starts a fresh record.
        if (typeId != -1 && typeId != 0)
            m_pSet->OpenWithValues(dbOpenDynaset, m_pSet->GetSelectSQL() + varietystatements::ByTypeWhere(),
                                   {typeId});
        else
            m_pSet->Open(dbOpenDynaset, m_pSet->GetSelectSQL());
        m_pSet->AddNew();
        // The id is taken from the context before the save, so attachments can be keyed by it
        // while the record is still new.
        m_pSet->m_VarietyID = m_context.NextVarietyId();
        // The id is stored as given, even when it is -1 or 0.
        m_pSet->m_TypeID = typeId;
        // The type's names for the picture folder and the page texts.
        m_context.DataServices().GetTypeCountry(m_pSet->m_Country, typeId);
        HandToPages();
        return true;
    });
}

bool CVarietySheet::SaveRecord()
{
    if (!m_pSet || !m_pSet->IsOpen())
        return false;
    return ReportFailures(DaoReport::Own, false, [&] {
        m_pSet->Update();
        // After Update the set stands on the row just written, so DoApply reads the stored
        // variety's ids.
        m_pSet->SetBookmark(m_pSet->GetLastModifiedBookmark());
        return true;
    });
}

void CVarietySheet::LinkNewAttachments(qint32 parentId)
{
    varietystatements::LinkAttachments(m_context, parentId, m_NewAttachments);
}

void CVarietySheet::showEvent(QShowEvent* event)
{
    COVPropertySheet::showEvent(event);
    // OK stays disabled when no set was ever opened.
    if (QPushButton* ok = GetButtonBox()->button(QDialogButtonBox::Ok))
        ok->setEnabled(m_pSet != nullptr);
}

bool CVarietySheet::CommitOK()
{
    // A record that cannot be stored keeps the sheet open with the edits.
    return SaveRecord();
}

bool CVarietySheet::DoApply()
{
    // Either failure returns false with nothing linked and the record left as it is.
    if (!COVPropertySheet::DoApply() || !SaveRecord())
        return false;
    // Both ids are read before OpenForNew replaces the set.
    const qint32 varietyId = m_pSet->m_VarietyID;
    const qint32 typeId = m_pSet->m_TypeID;
    LinkNewAttachments(varietyId);
    ClearNewAttachments();
    if (m_pVarietiesPage)
        m_pVarietiesPage->OnVarietyApplied(typeId, varietyId);
    // The sheet moves on to a new record of the same type, so several varieties can be entered in
    // a row; the result of the open is not checked.
    OpenForNew(typeId);
    if (QPushButton* apply = GetButtonBox()->button(QDialogButtonBox::Apply))
        apply->setEnabled(false);
    return true;
}

void CVarietySheet::reject()
{
    if (m_pSet && m_pSet->IsOpen())
        RunReported(DaoReport::Own, [this] { m_pSet->CancelUpdate(); });
    // Attachments made for a variety that is not stored would belong to no one.
    if (m_bNew)
        varietystatements::DeleteAttachments(m_context, m_NewAttachments);
    m_NewAttachments.clear();
    COVPropertySheet::reject();
}
