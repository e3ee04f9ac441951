// The value-table sheet, and the two commands that run it: creating a table
// and editing a table's properties.
#include "catalog/valuetablesheet.h"

#include "catalog/valuesmgr.h"
#include "catalog/valuetableset.h"
#include "data/context/appcontext.h"
#include "data/session/guarded.h"
#include "platform/ui/textboxtab.h"
#include "res/stringids.h"
#include "res/strings.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

// Builds the name and description fields and the group that chooses what a new table starts with.
// Each control that affects CanConfirm is wired to UpdateOkButton, so the OK state follows every
// edit.
CValueTableInfoPage::CValueTableInfoPage(CValuesMgr& mgr, QWidget* parent)
    : COVPropertyPage(QStringLiteral("Attributes"), parent), m_mgr(mgr)
{
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_pName = new QLineEdit(this);
    m_pName->setMaxLength(255);
    m_pDescription = new QPlainTextEdit(this);
    LeaveTextBoxByTab(*m_pDescription);
    form->addRow(QStringLiteral("&Name:"), m_pName);
    form->addRow(QStringLiteral("&Description:"), m_pDescription);
    layout->addLayout(form);
    auto* group = new QGroupBox(QStringLiteral("Value data options"), this);
    auto* options = new QVBoxLayout(group);
    m_pEmpty = new QRadioButton(QStringLiteral("Create &Empty Table"), group);
    m_pCopy = new QRadioButton(QStringLiteral("Copy &Values from:"), group);
    m_pSource = new QComboBox(group);
    options->addWidget(m_pEmpty);
    options->addWidget(m_pCopy);
    options->addWidget(m_pSource);
    layout->addWidget(group);
    connect(m_pName, &QLineEdit::textChanged, this, [this] { UpdateOkButton(); });
    // Only the empty option's toggle is watched. The two radio buttons share one group and exclude
    // each other, so switching to copy also toggles the empty one and rechecks OK.
    connect(m_pEmpty, &QRadioButton::toggled, this, [this] { UpdateOkButton(); });
    connect(m_pSource, &QComboBox::currentIndexChanged, this, [this] { UpdateOkButton(); });
}

void CValueTableInfoPage::SetRecordSet(CValueTableSet* pSet, int mode)
{
    m_pSet = pSet;
    m_nMode = mode;
}

bool CValueTableInfoPage::OnInitDialog()
{
    if (m_pSet) {
        m_pName->setText(m_pSet->m_Name);
        m_pDescription->setPlainText(m_pSet->m_Description);
    }
    // For an existing table the start options are disabled. The empty option is still checked, so
    // CanConfirm never waits on the source combo.
    const bool existing = m_nMode == CValueTableSheet::kExistingTable;
    m_pEmpty->setEnabled(!existing);
    m_pCopy->setEnabled(!existing);
    m_pEmpty->setChecked(true);
    m_pSource->clear();
    m_mgr.FillComboBox(*m_pSource, true);
    m_pSource->model()->sort(0);
    // Sorting moved the items: select the current table again.
    for (int i = 0; i < m_pSource->count(); ++i)
        if (m_mgr.GetCurrentTable() &&
            m_pSource->itemData(i).value<void*>() == static_cast<void*>(m_mgr.GetCurrentTable()))
            m_pSource->setCurrentIndex(i);
    // Runs after the fields, options and combo are filled, so the button reflects the initial
    // values.
    UpdateOkButton();
    return true;
}

bool CValueTableInfoPage::CanConfirm() const
{
    if (m_pName->text().isEmpty())
        return false;
    // The empty option needs only a name. The copy option also needs a selected source, and
    // currentIndex is -1 when the combo has no selection.
    return !m_pCopy->isChecked() || m_pSource->currentIndex() >= 0;
}

void CValueTableInfoPage::UpdateOkButton()
{
    // The page can run before it sits in a sheet, or before the sheet has its buttons; both cases
    // are skipped quietly.
    auto* pSheet = qobject_cast<COVPropertySheet*>(window());
    if (!pSheet || !pSheet->GetButtonBox())
        return;
    if (QPushButton* ok = pSheet->GetButtonBox()->button(QDialogButtonBox::Ok))
        ok->setEnabled(CanConfirm());
}

// Writes the edited texts back into the caller's row, which the commands read after the sheet
// closes. Without a row nothing is kept.
void CValueTableInfoPage::OnOK()
{
    if (!m_pSet)
        return;
    m_pSet->m_Name = m_pName->text();
    m_pSet->m_Description = m_pDescription->toPlainText();
}

CValueTableSheet::CValueTableSheet(CValuesMgr& mgr, const QString& caption, QWidget* parent, int selectPage)
    : COVPropertySheet(caption, parent, selectPage, false)
{
    SetHelpContext(HelpContext::ValueTable);
    m_pPage = new CValueTableInfoPage(mgr, this);
    AddPage(m_pPage);
}

CValueTableSheet::~CValueTableSheet() = default;

void CValueTableSheet::SetRecordSet(CValueTableSet* pSet, int mode)
{
    m_pSet = pSet;
    m_nMode = mode;
    // The page gets the same row and mode, because it fills its fields from the row and writes
    // them back in OnOK.
    m_pPage->SetRecordSet(pSet, mode);
}

void CValueTableSheet::DoOK()
{
    // The rule is checked again here, so the sheet never closes on an empty name or on a copy
    // without a source, however DoOK is reached.
    if (!m_pPage->CanConfirm())
        return;
    if (m_pPage->GetCopyOption()->isChecked()) {
        CValueTable* pTable = CValuesMgr::GetComboTable(*m_pPage->GetSourceCombo());
        // The source is the chosen table's storage name. It stays empty if the selected item maps
        // to no table.
        m_strSource = pTable ? pTable->GetTableName() : QString();
    } else {
        m_strSource = QStringLiteral("ValueTemplate");
    }
    COVPropertySheet::DoOK();
}

// ---------------------------------------------------------------- the commands

bool CValuesMgr::CreateValueTable(QWidget* pParent)
{
    if (!m_context.Database())
        return false;
    // The number is taken before the sheet: a cancelled sheet uses it up.
    const qint32 number = m_context.NextValueTableNumber();
    CValueTableSet row(m_context.Database());
    row.m_TableID = number;
    CValueTableSheet sheet(*this, LoadString(str::kCreateValueTable), pParent);
    sheet.SetRecordSet(&row, CValueTableSheet::kNewTable);
    // A cancelled sheet is not a failure, so the command still returns true.
    if (sheet.exec() != QDialog::Accepted)
        return true;
    return CreateTableFrom(number, row.m_Name, row.m_Description, sheet.GetSourceTable()) != nullptr;
}

bool CValuesMgr::EditTableProperties(CValueTable* pTable, QWidget* pParent)
{
    if (!pTable || !m_context.Database())
        return false;
    CValueTableSet row(m_context.Database());
    row.m_TableID = pTable->GetNumber();
    row.m_Name = pTable->GetName();
    row.m_Description = pTable->GetDescription();
    CValueTableSheet sheet(*this, pTable->GetName() + QStringLiteral(" Properties"), pParent);
    sheet.SetRecordSet(&row, CValueTableSheet::kExistingTable);
    if (sheet.exec() != QDialog::Accepted)
        return true;
    // The result comes from RenameTable, which gets the name and description that the page's OnOK
    // wrote into the row.
    return RenameTable(pTable, row.m_Name, row.m_Description);
}
