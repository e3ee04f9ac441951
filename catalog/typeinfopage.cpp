// "Type Info": the type's country, denomination, name, years of issue, sort
// keys and marketplace words. The page saves itself into the record as the
// user types (a weight that is no whole number is refused when its edit is
// left); inside the manager a complete type shows the other pages.
#include "catalog/addtypedlg.h"
#include "catalog/typepages.h"
#include "catalog/typesset.h"
#include "collection/model/collectionmgr.h"
#include "collection/model/collectionmodels.h"
#include "data/values/nullnumbers.h"
#include "platform/ui/prompt.h"
#include "platform/ui/typedcombo.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// Whole numbers only; an empty text reads as 0.
bool ReadWeight(const QLineEdit* edit, qint32& value)
{
    // Examples: "" gives 0, " 12 " gives 12, and "1.5" or "abc" fails.
    const QString text = edit->text().trimmed();
    if (text.isEmpty()) {
        value = 0;
        return true;
    }
    bool ok = false;
    const int number = text.toInt(&ok);
    // On failure value keeps what the caller put in it.
    if (ok)
        value = number;
    return ok;
}

QLabel* Note(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    QFont font = label->font();
    font.setItalic(true);
    label->setFont(font);
    return label;
}

} // namespace

CAddTypePage::CAddTypePage(CAppContext& context, QWidget* parent)
    : COVPropertyPage(QStringLiteral("Type Info"), parent), m_context(context)
{
    // The controls are built here, before OnInitDialog, so the getters and SetRecordset can be
    // used on a page that is not yet shown.
    EnsureControls();
}

CAddTypePage::~CAddTypePage() = default;

void CAddTypePage::EnsureControls()
{
    auto* grid = new QGridLayout(this);
    // A limit of 0 sets no maximum length; the two weight edits use it.
    auto edit = [this](int limit) {
        auto* e = new QLineEdit(this);
        if (limit > 0)
            e->setMaxLength(limit);
        return e;
    };
    m_pCountry = new QComboBox(this);
    MakeTypedCombo(*m_pCountry);
    // The same 50 characters to which SaveToRecord cuts the text.
    m_pCountry->lineEdit()->setMaxLength(50);
    m_pDenomination = new QComboBox(this);
    MakeTypedCombo(*m_pDenomination);
    m_pDenomination->lineEdit()->setMaxLength(50);
    m_pName = edit(255);
    m_pYears = edit(50);
    m_pDenomWeight = edit(0);
    m_pTypeOrder = edit(0);
    m_pKeywords = edit(100);
    m_pCategory = edit(20);

    int row = 0;
    // Each row gets a caption whose mnemonic focuses the field, the field itself, and an optional
    // italic note in the third column.
    auto add = [&](const QString& label, QWidget* field, const QString& note) {
        auto* caption = new QLabel(label, this);
        caption->setBuddy(field);
        grid->addWidget(caption, row, 0);
        grid->addWidget(field, row, 1);
        if (!note.isEmpty())
            grid->addWidget(Note(note, this), row, 2);
        ++row;
    };
    add(QStringLiteral("&Country:"), m_pCountry, QStringLiteral("(Required field)"));
    add(QStringLiteral("&Denomination:"), m_pDenomination, QStringLiteral("(Required field)"));
    add(QStringLiteral("Ty&pe Name:"), m_pName, QStringLiteral("(Required field)"));
    add(QStringLiteral("&Years of Issue:"), m_pYears, QString());
    add(QStringLiteral("Denomination &Weight:"), m_pDenomWeight,
        QStringLiteral("Used for sorting (Example: 5000 for 5 Dollars, 1000 for 1 dollar)"));
    add(QStringLiteral("Type O&rder:"), m_pTypeOrder,
        QStringLiteral(
            "Used for sorting.  Usually in chronological order. Example: A Series 1929 Type should "
            "have a lower Type Order value than a Series 1984 Type."));
    add(QStringLiteral("e&Bay Keywords:"), m_pKeywords, QString());
    add(QStringLiteral("eBay C&ategory:"), m_pCategory, QString());
    // The field and note columns share extra width 2 to 3, and the empty row after the last field
    // takes any extra height.
    grid->setColumnStretch(1, 2);
    grid->setColumnStretch(2, 3);
    grid->setRowStretch(row, 1);

    // Saved as the user goes: leaving an edit, typing a type order or
    // editing either combo's text.
    for (QLineEdit* e : {m_pName, m_pYears, m_pDenomWeight, m_pTypeOrder, m_pKeywords, m_pCategory}) {
        // Leaving an edit saves with validation, so an invalid weight is reported at that point.
        connect(e, &QLineEdit::editingFinished, this, [this] {
            if (!m_bLoading)
                SaveToRecord(true);
        });
    }
    // The type order is also saved on each keystroke without validation; a text that does not
    // parse yet leaves the stored weight as it was.
    connect(m_pTypeOrder, &QLineEdit::textEdited, this, [this] {
        if (!m_bLoading)
            SaveToRecord(false);
    });
    for (QComboBox* combo : {m_pCountry, m_pDenomination}) {
        connect(combo, &QComboBox::editTextChanged, this, [this] {
            if (!m_bLoading)
                SaveToRecord(false);
        });
    }
    // A change of name also shows or hides the manager's other pages through OnNameChanged.
    connect(m_pName, &QLineEdit::textChanged, this, [this] {
        if (!m_bLoading)
            OnNameChanged();
    });
}

bool CAddTypePage::OnInitDialog()
{
    // The combos are filled only on the first initialisation. Their texts are kept and set again
    // afterwards, since filling and sorting may change the edit text.
    if (!m_bFilled) {
        m_bFilled = true;
        m_bLoading = true;
        const QString country = m_pCountry->currentText();
        const QString denomination = m_pDenomination->currentText();
        if (CCollectionMgr* pMgr = CCollectionModels::Of(m_context).Manager()) {
            pMgr->FillCountryCombo(m_pCountry);
            pMgr->FillDenominationCombo(m_pDenomination);
        }
        m_pCountry->model()->sort(0);
        m_pDenomination->model()->sort(0);
        m_pCountry->setEditText(country);
        m_pDenomination->setEditText(denomination);
        m_bLoading = false;
    }
    LoadControls();
    return true;
}

void CAddTypePage::LoadControls()
{
    if (!m_pSet)
        return;
    // m_bLoading stops the handlers from saving while the controls are set one by one: setting the
    // country text would otherwise save the name and weights still shown from before into the
    // record.
    m_bLoading = true;
    m_pCountry->setEditText(m_pSet->m_Country);
    m_pDenomination->setEditText(m_pSet->m_Denomination);
    m_pName->setText(m_pSet->m_Description);
    m_pYears->setText(m_pSet->m_YearsPrinted);
    // A new type's weights are null until given.
    m_pDenomWeight->setText(nullnumbers::Text(m_pSet->m_DenomWeight));
    m_pTypeOrder->setText(nullnumbers::Text(m_pSet->m_TypeWeight));
    m_pKeywords->setText(m_pSet->m_Keywords);
    m_pCategory->setText(m_pSet->m_eBayID);
    m_bLoading = false;
}

void CAddTypePage::SetRecordset(CTypesSet* pSet)
{
    m_pSet = pSet;
    LoadControls();
}

bool CAddTypePage::SaveToRecord(bool bValidate)
{
    if (!m_pSet)
        return true;
    // At most 50 characters are kept.
    m_pSet->m_Country = m_pCountry->currentText().left(50);
    m_pSet->m_Denomination = m_pDenomination->currentText().left(50);
    m_pSet->m_Description = m_pName->text();
    m_pSet->m_YearsPrinted = m_pYears->text();
    m_pSet->m_Keywords = m_pKeywords->text();
    m_pSet->m_eBayID = m_pCategory->text();
    // For each weight, a valid text sets the matching field. An invalid one is skipped without
    // bValidate. With bValidate it stops the save, so when the denomination weight is invalid the
    // type order is not saved either, though the text fields above already were.
    for (QLineEdit* e : {m_pDenomWeight, m_pTypeOrder}) {
        qint32 value = 0;
        if (ReadWeight(e, value)) {
            (e == m_pDenomWeight ? m_pSet->m_DenomWeight : m_pSet->m_TypeWeight) = value;
        } else if (bValidate) {
            AfxMessageBox(QStringLiteral("Please enter an integer."), MB_OK | MB_ICONEXCLAMATION);
            e->setFocus(Qt::OtherFocusReason);
            e->selectAll();
            return false;
        }
    }
    return true;
}

bool CAddTypePage::ShowsCompleteType() const
{
    return !m_pCountry->currentText().isEmpty() && !m_pDenomination->currentText().isEmpty() &&
           !m_pName->text().isEmpty();
}

void CAddTypePage::OnNameChanged()
{
    if (!m_pSet)
        return;
    // Only the three fields that the completeness test reads are saved here.
    m_pSet->m_Country = m_pCountry->currentText().left(50);
    m_pSet->m_Denomination = m_pDenomination->currentText().left(50);
    m_pSet->m_Description = m_pName->text();
    if (!m_pManager)
        return;
    // All three must be non-empty before the manager shows the type's other pages.
    if (!m_pSet->m_Country.isEmpty() && !m_pSet->m_Denomination.isEmpty() && !m_pSet->m_Description.isEmpty())
        m_pManager->ShowTypePages();
    else
        m_pManager->HideTypePages();
}

bool CAddTypePage::OnKillActive()
{
    // Inside the type sheet the page may always be left.
    if (!m_pManager)
        return true;
    // What the controls show goes into the record before a new type is
    // written; a weight that is no number keeps the page.
    if (!SaveToRecord(true))
        return false;
    // The new type is committed only after the controls were saved without error.
    m_pManager->CommitNewType(this);
    return true;
}

void CAddTypePage::OnOK()
{
    // No validation here: an invalid weight keeps its stored value.
    SaveToRecord(false);
}

void CAddTypePage::PrefillCountry(const QString& country)
{
    // m_bLoading keeps the emptied controls from being saved into the record as they are cleared.
    m_bLoading = true;
    m_pCountry->setEditText(country);
    m_pDenomination->setEditText(QString());
    for (QLineEdit* e : {m_pName, m_pYears, m_pDenomWeight, m_pTypeOrder, m_pKeywords, m_pCategory})
        e->clear();
    m_bLoading = false;
}

void CAddTypePage::PrefillDenomination(const QString& denomination)
{
    m_bLoading = true;
    m_pDenomination->setEditText(denomination);
    // Unlike PrefillCountry, this keeps the keywords and category texts.
    for (QLineEdit* e : {m_pName, m_pYears, m_pTypeOrder, m_pDenomWeight})
        e->clear();
    m_bLoading = false;
}

void CAddTypePage::EnableCountryDenomination(bool bEnable)
{
    m_pCountry->setEnabled(bEnable);
    m_pDenomination->setEnabled(bEnable);
}

void CAddTypePage::UpdateCountryDenominationState()
{
    EnableCountryDenomination(m_pManager && !m_pManager->HasCurrentType());
}
