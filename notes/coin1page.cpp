/*
 * General page of the note sheet: the collector picks a type in the tree and a variety in the list
 * beside it, and gives condition, quantity, cost and value, which the page moves in and out of the
 * sheet's record m_pSet. A chosen type loads its varieties and picture; a chosen variety fills the
 * price list from the chosen value table and, when asked, the catalogue numbers; a condition or a
 * price then writes the value. m_bLoading mutes the handlers while the page changes its own
 * controls, and m_bProgramWrites tells the page's writes to the value from the collector's, which
 * set m_bUserValue. OK and Apply follow whether a type and a variety are selected.
 */
#include "notes/coin1page.h"

#include "catalog/addtypestree.h"
#include "catalog/catalogpictures.h"
#include "catalog/valuesmgr.h"
#include "catalog/varietiesset.h"
#include "catalog/yearslistctrl.h"
#include "collection/columns/headermgr.h"
#include "collection/lists/listheader.h"
#include "collection/model/catalognodes.h"
#include "collection/model/collection.h"
#include "collection/model/collectionmgr.h"
#include "collection/model/collectionmodels.h"
#include "data/context/appcontext.h"
#include "data/records/collectionitemsset.h"
#include "data/session/appsettings.h"
#include "data/session/guarded.h"
#include "data/statements/catalogstatements.h"
#include "data/values/money.h"
#include "data/values/nullnumbers.h"
#include "images/scanstatic.h"
#include "notes/coinformsheet.h"
#include "notes/notebookitemdlgs.h"
#include "platform/core/settings.h"
#include "platform/ui/prompt.h"
#include "platform/ui/typedcombo.h"
#include "platform/ui/waitcursor.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QSplitter>
#include <QVBoxLayout>
#include <climits>

namespace {

// The condition combo's entries, in scale order.
const char* const kConditions[] = {"Poor", "Fair", "G",   "VG",    "F",     "VF",
                                   "EF",   "AU",   "UNC", "CH CU", "GEM CU"};

QLineEdit* NewEdit(QWidget* parent, int maxLength = 0)
{
    auto* edit = new QLineEdit(parent);
    // A maxLength of 0 or less keeps QLineEdit's default limit.
    if (maxLength > 0)
        edit->setMaxLength(maxLength);
    return edit;
}

} // namespace

CCoin1Page::CCoin1Page(CAppContext& context, CCoinFormSheet* pSheet)
    : COVPropertyPage(QStringLiteral("General")), m_context(context), m_pSheet(pSheet)
{
    // Only the controls are built here; no record or catalogue is read until OnInitDialog.
    BuildControls();
}

CCoin1Page::~CCoin1Page() = default;

void CCoin1Page::BuildControls()
{
    m_pTree = new CAddDlgTypesTree(m_context, this);
    m_pTree->setObjectName(QStringLiteral("TypeTree"));
    m_pTree->setHeaderHidden(true);
    m_pTree->setIndentation(m_pTree->indentation() / 2);
    m_pVarieties = new CYearsListCtrl(m_context, this);
    m_pVarieties->setObjectName(QStringLiteral("VarietyList"));
    m_pVarieties->SetEditLabels(false);

    m_pKL = NewEdit(this);
    m_pFR = NewEdit(this);
    m_pPick = NewEdit(this);
    m_pMyCat = NewEdit(this);
    // My Cat. # is filled only from the chosen variety's numbers in UpdateFromVariety.
    m_pMyCat->setReadOnly(true);
    // Fifty characters, the same as SaveToRecord cuts the text to.
    m_pOther = NewEdit(this, 50);
    m_pCondition = new QComboBox(this);
    MakeTypedCombo(*m_pCondition);
    for (const char* condition : kConditions)
        m_pCondition->addItem(QString::fromLatin1(condition));
    // lineEdit() is null on a QComboBox that can't be edited, so this line counts on
    // MakeTypedCombo having made the combo editable.
    m_pCondition->lineEdit()->setPlaceholderText(QStringLiteral("Condition"));
    // No entry is chosen, so the placeholder shows until a condition is picked or typed.
    m_pCondition->setCurrentIndex(-1);
    m_pQuantity = new QSpinBox(this);
    // LoadFromRecord shows a new note's null quantity as 1 and an edited note's as 0.
    m_pQuantity->setRange(0, INT_MAX);
    m_pCost = NewEdit(this);
    m_pCost->setPlaceholderText(QStringLiteral("Cost"));
    m_pValue = NewEdit(this);
    m_pValueTable = new QComboBox(this);
    // The tables are listed after the page is first shown: the combo keeps
    // growing to their names, never cutting one.
    m_pValueTable->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_pPrices = new QListWidget(this);
    m_pPicture = new CScanStatic(this);
    m_pPicture->setMinimumSize(180, 90);
    m_pPicture->SetFitToControl(true);

    auto* numbers = new QGridLayout;
    // Each catalogue number gets a column: its label, with its mnemonic, in row 0 and its edit in
    // row 1, KL in column 0 through Other in column 4.
    const struct
    {
        const char* label;
        QLineEdit* edit;
    } fields[] = {{"&KL:", m_pKL},
                  {"&FR:", m_pFR},
                  {"&Pick:", m_pPick},
                  {"M&y Cat. #:", m_pMyCat},
                  {"&Other:", m_pOther}};
    int column = 0;
    for (const auto& field : fields) {
        auto* label = new QLabel(QString::fromLatin1(field.label), this);
        label->setBuddy(field.edit);
        numbers->addWidget(label, 0, column);
        numbers->addWidget(field.edit, 1, column);
        ++column;
    }

    auto* noteBox = new QGroupBox(QStringLiteral("This note"), this);
    auto* noteForm = new QFormLayout(noteBox);
    noteForm->addRow(QStringLiteral("Condition:"), m_pCondition);
    auto* quantityLabel = new QLabel(QStringLiteral("&Quantity:"), noteBox);
    quantityLabel->setBuddy(m_pQuantity);
    noteForm->addRow(quantityLabel, m_pQuantity);
    noteForm->addRow(QStringLiteral("Cost:"), m_pCost);

    // A list is named by its own name only, and the group names the value
    // alone: the fields without a label of their own get a name.
    m_pTree->setAccessibleName(QStringLiteral("Note types"));
    m_pVarieties->setAccessibleName(QStringLiteral("Varieties"));
    m_pValueTable->setAccessibleName(QStringLiteral("Value table"));
    m_pPrices->setAccessibleName(QStringLiteral("Prices in the value table"));

    auto* valueBox = new QGroupBox(QStringLiteral("&Value"), this);
    auto* valueLayout = new QVBoxLayout(valueBox);
    valueLayout->addWidget(m_pValue);
    valueLayout->addWidget(m_pValueTable);
    valueLayout->addWidget(m_pPrices, 1);

    auto* lower = new QHBoxLayout;
    lower->addWidget(noteBox);
    lower->addWidget(valueBox);
    lower->addWidget(m_pPicture, 1);

    auto* right = new QWidget(this);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addLayout(numbers);
    rightLayout->addWidget(m_pVarieties, 1);
    rightLayout->addLayout(lower);

    // The tree and the right side share the width 1 to 3 as the page grows, starting at 240 and
    // 660 pixels.
    auto* splitter = new QSplitter(this);
    splitter->addWidget(m_pTree);
    splitter->addWidget(right);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 3);
    splitter->setSizes({240, 660});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(splitter);

    connect(m_pTree, &QTreeWidget::currentItemChanged, this, [this] { OnTypeSelected(); });
    // A selection the page makes itself (OnInitDialog, ShowFoundVariety) runs under m_bLoading;
    // those callers then run UpdateFromVariety(false), leaving the numbers as they are.
    connect(m_pVarieties, &CYearsListCtrl::selectionChangedRows, this, [this] {
        if (!m_bLoading)
            UpdateFromVariety(true);
    });
    connect(m_pVarieties, &CYearsListCtrl::varietyChosen, this,
            [this](bool bFill) { UpdateFromVariety(bFill); });
    connect(m_pCondition, &QComboBox::currentTextChanged, this,
            [this](const QString& text) { OnConditionChanged(text); });
    // A price is the collector's choice: a click, an arrow, Space (each
    // selects a row) or Enter on a row. The row the list makes current as it
    // takes the focus is chosen by nobody and selects nothing.
    connect(m_pPrices, &QListWidget::itemSelectionChanged, this, [this] {
        const QList<QListWidgetItem*> selected = m_pPrices->selectedItems();
        if (!m_bLoading && !selected.isEmpty())
            OnPriceChosen(m_pPrices->row(selected.first()));
    });
    // These also choose a row that is already selected, where itemSelectionChanged stays silent; a
    // click that selects a new row chooses it twice, writing the same value each time.
    for (auto signal : {&QListWidget::itemClicked, &QListWidget::itemActivated})
        connect(m_pPrices, signal, this,
                [this](QListWidgetItem* item) { OnPriceChosen(m_pPrices->row(item)); });
    // Space on the row chosen before selects nothing new: it is chosen again.
    m_pPrices->installEventFilter(this);
    // textEdited comes only from typing, never from setText, so only the collector's edits reach
    // OnValueEdited.
    connect(m_pValue, &QLineEdit::textEdited, this, [this] { OnValueEdited(); });
    connect(m_pCost, &QLineEdit::textChanged, this, [this] { EnableOkApply(); });
    connect(m_pCost, &QLineEdit::editingFinished, this, [this] { OnCostLeft(); });
    // The index passed tells OnCatalogNumberTyped which list column to search: 0 for KL, 1 for FR,
    // 2 for Pick.
    connect(m_pKL, &QLineEdit::textEdited, this, [this](const QString& t) { OnCatalogNumberTyped(0, t); });
    connect(m_pFR, &QLineEdit::textEdited, this, [this](const QString& t) { OnCatalogNumberTyped(1, t); });
    connect(m_pPick, &QLineEdit::textEdited, this, [this](const QString& t) { OnCatalogNumberTyped(2, t); });
    // A number is looked up when the collector typed it: the focus passing
    // through the number a variety shows moves the note nowhere (another
    // variety may carry the same number).
    connect(m_pKL, &QLineEdit::editingFinished, this, [this] {
        // setText clears isModified, so numbers written by UpdateFromVariety or a lookup don't
        // count as typed.
        if (m_pKL->isModified())
            OnKLLeft();
    });
    connect(m_pFR, &QLineEdit::editingFinished, this, [this] {
        if (m_pFR->isModified())
            OnFRLeft();
    });
    // FillValueTables blocks the combo's signals, so only the collector's choice of table refills
    // the prices.
    connect(m_pValueTable, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_bLoading)
            OnValueTableChosen();
    });
}

// ------------------------------------------------------------ set-up

qint32 CCoin1Page::ReadLastType()
{
    // A missing setting answers -1, which SelectType takes as no type.
    return Settings::ReadInt(QString(), QString::fromLatin1(kLastTypeSetting)).value_or(-1);
}

bool CCoin1Page::OnInitDialog()
{
    CWaitCursor wait;
    // While loading, the tree's and the list's signals are muted, so building the tree loads no
    // varieties.
    m_bLoading = true;
    CAppSettings& settings = m_context.Settings();
    if (settings.GetShowThumbnails())
        m_pVarieties->CreateImageList();
    m_pVarieties->SetupTypeColumns(-1);

    m_nSelectType = ReadLastType();
    const bool bEdit = m_pSheet && m_pSheet->IsEditMode();
    // An edited note has one variety, and the record's type wins over the last type used; a new
    // note may take several varieties at once.
    if (bEdit) {
        m_pVarieties->setSelectionMode(QAbstractItemView::SingleSelection);
        if (m_pSet)
            m_nSelectType = m_pSet->m_TypeID;
    } else {
        m_pVarieties->setSelectionMode(QAbstractItemView::ExtendedSelection);
    }
    // The tables come before any variety is selected, since UpdateFromVariety fills prices from
    // the chosen table.
    FillValueTables();

    const NoteSheetFolder folder = m_pSheet ? m_pSheet->GetFolder() : NoteSheetFolder();
    bool bTypeFolder = false;
    switch (folder.kind) {
    case NoteSheetFolder::kCountry:
        m_strCountry = folder.caption;
        break;
    case NoteSheetFolder::kDenomination:
        m_strDenomination = folder.caption;
        m_strCountry = folder.country;
        break;
    case NoteSheetFolder::kType:
        // A type folder chooses its type only for a new note; an edited note keeps its own.
        if (!bEdit)
            m_nSelectType = folder.id;
        bTypeFolder = true;
        break;
    default:
        break;
    }

    // A country's denominations and types are inserted when it is opened:
    // most openings show one country's branch of the whole catalogue.
    if (CCollectionMgr* pMgr = CCollectionModels::Of(m_context).Manager())
        m_pTree->ShowCountries(pMgr->GetCatalog().GetCountries());
    m_pTree->SortChildren(0);
    {
        // Clearing the current item after the countries are shown must not reach OnTypeSelected.
        const QSignalBlocker block(m_pTree);
        m_pTree->setCurrentItem(nullptr);
    }
    if (!m_strCountry.isEmpty())
        m_pTree->ExpandPath(m_strCountry, m_strDenomination);
    m_bLoading = false;

    // A country or denomination folder leaves the tree opened at that branch with no type chosen,
    // so OK stays off until the collector picks one; SelectType runs after m_bLoading is cleared
    // so the type's varieties load.
    if (bTypeFolder || bEdit || (m_strCountry.isEmpty() && m_strDenomination.isEmpty()))
        SelectType(m_nSelectType);
    LoadFromRecord();
    // The record's variety is selected muted, then UpdateFromVariety(false) fills its prices and
    // picture without overwriting the catalogue numbers.
    if (bEdit && m_pSet) {
        m_bLoading = true;
        m_pVarieties->SelectVariety(m_pSet->m_VarietyID);
        m_bLoading = false;
        UpdateFromVariety(false);
    }
    m_pTree->setFocus();
    EnableOkApply();
    return true;
}

void CCoin1Page::FillValueTables()
{
    // Blocked, the clear and the refill don't reach OnValueTableChosen; the first table is chosen
    // when FillComboBox left none.
    const QSignalBlocker block(m_pValueTable);
    m_pValueTable->clear();
    INoteSheetShell* pShell = m_pSheet->GetShell();
    if (CValuesMgr* pMgr = pShell ? pShell->GetValueTables() : nullptr)
        pMgr->FillComboBox(*m_pValueTable, true);
    if (m_pValueTable->currentIndex() < 0 && m_pValueTable->count() > 0)
        m_pValueTable->setCurrentIndex(0);
}

CValueTable* CCoin1Page::GetValueTable() const
{
    INoteSheetShell* pShell = m_pSheet->GetShell();
    CValuesMgr* pMgr = pShell ? pShell->GetValueTables() : nullptr;
    // Null when the shell has no tables, the combo is empty or the manager no longer lists the
    // chosen node.
    CValueTable* pTable = CValuesMgr::GetComboTable(*m_pValueTable);
    // The combo holds the manager's nodes: one it no longer lists is gone.
    if (!pMgr || !pTable || !pMgr->GetTables().contains(pTable))
        return nullptr;
    return pTable;
}

// ------------------------------------------------------------ data exchange

void CCoin1Page::LoadFromRecord()
{
    if (!m_pSet)
        return;
    m_bLoading = true;
    m_bProgramWrites = true;
    // The shown texts are kept so SaveToRecord can tell an untouched amount from an edited one.
    m_strShownValue = Money(m_pSet->m_Current_Value).Shown(Money::ZeroAsEmpty);
    m_pValue->setText(m_strShownValue);
    m_bProgramWrites = false;
    m_bUserValue = m_pSet->m_UserValue;
    m_strShownCost = Money(m_pSet->m_Amount_Paid).Shown(Money::ZeroAsEmpty);
    m_pCost->setText(m_strShownCost);
    {
        const QSignalBlocker block(m_pCondition);
        // MatchFixedString ignores case, so a stored "vf" picks the VF entry; setEditText then
        // shows the stored spelling, and a grade not in the list still shows as typed.
        const int entry = m_pCondition->findText(m_pSet->m_Grade, Qt::MatchFixedString);
        m_pCondition->setCurrentIndex(entry);
        m_pCondition->setEditText(m_pSet->m_Grade);
    }
    // A new note shows one piece until its quantity was given.
    const bool bNew = m_pSheet && !m_pSheet->IsEditMode();
    // An edited note's null quantity shows as 0.
    if (bNew && nullnumbers::IsNull(m_pSet->m_Quantity))
        m_pQuantity->setValue(1);
    else
        m_pQuantity->setValue(nullnumbers::ValueOr(m_pSet->m_Quantity, 0));
    m_pOther->setText(m_pSet->m_CatalogNumber);
    m_bLoading = false;
}

bool CCoin1Page::SaveToRecord()
{
    if (!m_pSet)
        return false;
    const struct
    {
        QLineEdit* edit;
        const char* field;
        COleCurrency* target;
        const QString& shown;
    } amounts[] = {{m_pValue, "Value", &m_pSet->m_Current_Value, m_strShownValue},
                   {m_pCost, "Cost", &m_pSet->m_Amount_Paid, m_strShownCost}};
    // Both amounts are parsed before either is written, so a bad cost leaves the stored value
    // untouched too.
    COleCurrency parsed[2];
    for (int i = 0; i < 2; ++i) {
        // An amount shown and left as it was stays as stored: a zero shows
        // as an empty text, which would otherwise be written as no amount.
        if (amounts[i].edit->text() == amounts[i].shown) {
            parsed[i] = *amounts[i].target;
            // A stored amount marked invalid, as ClearForNextNote leaves one, is saved as null.
            if (parsed[i].GetStatus() == COleCurrency::invalid)
                parsed[i].SetStatus(COleCurrency::null);
            continue;
        }
        // A text that is no amount turns the sheet to the first page and selects the text; false
        // keeps the page from being left.
        if (!Money::Parse(amounts[i].edit->text(), parsed[i])) {
            AfxMessageBox(QStringLiteral("The %1 \"%2\" is not an amount of money.")
                              .arg(QString::fromLatin1(amounts[i].field), amounts[i].edit->text()),
                          MB_OK | MB_ICONEXCLAMATION);
            if (m_pSheet)
                m_pSheet->SetActivePage(0);
            amounts[i].edit->setFocus();
            amounts[i].edit->selectAll();
            return false;
        }
    }
    // An empty text is a null amount (written as NULL).
    for (int i = 0; i < 2; ++i)
        *amounts[i].target = parsed[i];
    m_pSet->m_Quantity = m_pQuantity->value();
    m_pSet->m_CatalogNumber = m_pOther->text().left(50);
    m_pSet->m_Grade = m_pCondition->currentText();
    // A user value is kept only for a valid amount: an empty or null value is never the user's.
    m_pSet->m_UserValue = m_bUserValue && m_pSet->m_Current_Value.GetStatus() == COleCurrency::valid;
    return true;
}

bool CCoin1Page::OnSetActive()
{
    // Each showing reloads the controls from m_pSet as it then stands.
    LoadFromRecord();
    return true;
}

bool CCoin1Page::OnKillActive()
{
    // The widths the user gave the variety list are the catalogue list's.
    if (CHeaderMgr* pColumns = CCollectionModels::Of(m_context).Columns())
        CListHeaders(*pColumns).SaveColumnWidths(kKindCountrySeries, m_pVarieties->GetHeader());
    // False from SaveToRecord keeps this page active.
    return SaveToRecord();
}

void CCoin1Page::OnOK()
{
    // The save road itself runs once every page saved (CCoinFormSheet::CommitOK).
}

void CCoin1Page::OnCancel()
{
    if (!m_pSet)
        return;
    RunReported(DaoReport::Own, [&] {
        // Only an edit or add still pending is cancelled; a failure is reported by RunReported.
        if (m_pSet->IsOpen() && m_pSet->GetEditMode() != dbEditNone)
            m_pSet->CancelUpdate();
    });
}

// ------------------------------------------------------------ type and variety

qint32 CCoin1Page::GetSelectedTypeId() const
{
    const CCoinCollObject* pType = m_pTree->GetSelectedType();
    // -1 when no type is selected.
    return pType ? pType->GetID() : -1;
}

bool CCoin1Page::SelectType(qint32 typeId)
{
    // A negative or unknown type selects nothing and leaves the tree as it was; a found one
    // reaches OnTypeSelected through currentItemChanged.
    if (typeId < 0)
        return false;
    const CTreeCtrlEx::Handle item = m_pTree->FindTypeItem(typeId);
    if (!item)
        return false;
    m_pTree->SelectItem(item);
    m_pTree->EnsureVisible(item);
    return true;
}

void CCoin1Page::OnTypeSelected()
{
    if (m_bLoading)
        return;
    CCoinCollObject* pType = m_pTree->GetSelectedType();
    if (pType) {
        CWaitCursor wait;
        const qint32 typeId = pType->GetID();
        m_pTree->SetSelectData(typeId);
        // Painting is held while the list reloads, and m_bLoading keeps its selection signals from
        // filling prices for a variety of the old type.
        m_pVarieties->setUpdatesEnabled(false);
        m_bLoading = true;
        ShowTypePicture(m_context, typeId, false, *m_pPicture);
        m_pVarieties->LoadType(typeId);
        m_pVarieties->BuildTypeColumns(typeId);
        // The prices belong to a variety of the type left, so they go.
        m_pPrices->clear();
        m_bLoading = false;
        m_pVarieties->setUpdatesEnabled(true);
    }
    // A save needs a type and a variety: the buttons follow every change.
    EnableOkApply();
}

QList<qint32> CCoin1Page::GetSelectedVarietyIds() const
{
    QList<qint32> ids;
    QList<int> rows = m_pVarieties->GetSelectedRows();
    // Sorting gives the ids in list order, not in the order the rows were selected; rows with no
    // variety are skipped.
    std::sort(rows.begin(), rows.end());
    for (int row : std::as_const(rows)) {
        const std::unique_ptr<CVarietiesSet> variety = m_pVarieties->GetVarietyAt(row);
        if (variety)
            ids.append(variety->m_VarietyID);
    }
    return ids;
}

bool CCoin1Page::HasTypeAndVariety() const
{
    return m_pTree->IsTypeSelected() && m_pVarieties->HasSelection();
}

void CCoin1Page::EnableOkApply()
{
    if (m_pSheet)
        m_pSheet->EnableOkApply(HasTypeAndVariety());
}

void CCoin1Page::UpdateFromVariety(bool bFill)
{
    CWaitCursor wait;
    // The buttons are updated first, so clearing the variety still turns OK off.
    EnableOkApply();
    const qint32 varietyId = m_pVarieties->GetSelectedVarietyID();
    if (varietyId < 0)
        return;
    m_bLoading = true;
    m_pPrices->clear();
    // A table is known only while the shell has the value tables.
    if (GetValueTable())
        m_pSheet->GetShell()->GetValueTables()->FillVarietyValues(varietyId, *m_pPrices, *m_pValueTable);
    // No price is current, so no price is chosen until the collector picks one.
    m_pPrices->setCurrentRow(-1);
    m_bLoading = false;
    // bFill replaces the numbers with the variety's; false keeps what the collector typed or the
    // record held.
    if (bFill) {
        QString fr, kl, pick, cat;
        if (m_context.Statements().GetVarietyCatalogNumbers(varietyId, fr, kl, pick, cat)) {
            m_pFR->setText(fr);
            m_pKL->setText(kl);
            m_pPick->setText(pick);
            m_pMyCat->setText(cat);
        }
    }
    if (const std::unique_ptr<CVarietiesSet> variety = m_pVarieties->GetSelectedVariety())
        ShowVarietyPicture(*variety, false, *m_pPicture);
}

void CCoin1Page::OnValueTableChosen()
{
    // A new table refills the catalogue numbers as well as the prices.
    UpdateFromVariety(true);
}

// ------------------------------------------------------------ catalogue numbers

void CCoin1Page::OnCatalogNumberTyped(int which, const QString& text)
{
    switch (which) {
    case 0:
        m_pVarieties->FindKLNum(text, false);
        break;
    case 1:
        m_pVarieties->FindFRNum(text, false);
        break;
    default:
        m_pVarieties->FindPickNum(text, false);
        break;
    }
    EnableOkApply();
}

void CCoin1Page::ShowFoundVariety(qint32 typeId, qint32 varietyId)
{
    // The type is selected again only when it differs, since selecting it reloads the whole
    // variety list.
    if (GetSelectedTypeId() != typeId)
        SelectType(typeId);
    m_bLoading = true;
    m_pVarieties->SelectVariety(varietyId);
    // Selected muted, then UpdateFromVariety(false) keeps the number just typed in place.
    m_bLoading = false;
    UpdateFromVariety(false);
}

void CCoin1Page::OnKLLeft()
{
    const QString kl = m_pKL->text().trimmed();
    if (kl.isEmpty())
        return;
    qint32 varietyId = 0, typeId = 0;
    QString fr;
    // An unknown number changes nothing; a found one writes the FR number that goes with it and
    // moves to its variety.
    if (!m_context.Statements().FindVarietyByKLNum(kl, varietyId, typeId, fr))
        return;
    m_pFR->setText(fr);
    ShowFoundVariety(typeId, varietyId);
}

void CCoin1Page::OnFRLeft()
{
    const QString fr = m_pFR->text().trimmed();
    if (fr.isEmpty())
        return;
    qint32 varietyId = 0, typeId = 0;
    QString kl;
    // As OnKLLeft, with the KL number written back.
    if (!m_context.Statements().FindVarietyByFRNum(fr, varietyId, typeId, kl))
        return;
    m_pKL->setText(kl);
    ShowFoundVariety(typeId, varietyId);
}

// ------------------------------------------------------------ condition and prices

int CCoin1Page::FindPriceLine(const QString& condition) const
{
    const QString wanted = condition.trimmed();
    if (wanted.isEmpty())
        return -1;
    // Its own grade first: "F" is not "FAIR".
    for (int row = 0; row < m_pPrices->count(); ++row) {
        // A row's text is the grade, a tab and the price; the grade is the part before the first
        // tab.
        const QString grade = m_pPrices->item(row)->text().section(QLatin1Char('\t'), 0, 0);
        if (grade.compare(wanted, Qt::CaseInsensitive) == 0)
            return row;
    }
    // Without an exact grade the first row starting with the text wins: "ch" picks a "CH CU" row.
    for (int row = 0; row < m_pPrices->count(); ++row) {
        if (m_pPrices->item(row)->text().startsWith(wanted, Qt::CaseInsensitive))
            return row;
    }
    return -1;
}

void CCoin1Page::WriteValue(const QString& text)
{
    m_bProgramWrites = true;
    m_pValue->setText(text);
    m_bProgramWrites = false;
    // A value taken from the table is not the user's own.
    m_bUserValue = false;
}

void CCoin1Page::OnConditionChanged(const QString& text)
{
    // The buttons follow even while loading; nothing else is done then.
    EnableOkApply();
    if (m_bLoading)
        return;
    const int row = FindPriceLine(text);
    // Muted, making the row current doesn't choose it again through OnPriceChosen.
    m_bLoading = true;
    m_pPrices->setCurrentRow(row);
    m_bLoading = false;
    // A condition with no price row leaves the value as it was.
    if (row >= 0)
        WriteValue(m_pPrices->item(row)->text().section(QLatin1Char('\t'), 1));
}

void CCoin1Page::OnPriceChosen(int row)
{
    if (row < 0 || row >= m_pPrices->count())
        return;
    const QString line = m_pPrices->item(row)->text();
    // The row's grade picks the condition entry under a blocker, so OnConditionChanged doesn't
    // look the price up again; a grade not in the combo leaves the condition alone.
    const int entry = m_pCondition->findText(line.section(QLatin1Char('\t'), 0, 0), Qt::MatchFixedString);
    if (entry >= 0) {
        const QSignalBlocker block(m_pCondition);
        m_pCondition->setCurrentIndex(entry);
    }
    // section(..., 1) takes all that follows the first tab as the price text.
    WriteValue(line.section(QLatin1Char('\t'), 1));
    EnableOkApply();
}

bool CCoin1Page::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_pPrices && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        QListWidgetItem* current = m_pPrices->currentItem();
        // Only plain Space on a current row that is already selected; Space on an unselected row
        // selects it and itemSelectionChanged chooses it.
        if (key->key() == Qt::Key_Space && key->modifiers() == Qt::NoModifier && current &&
            current->isSelected())
            OnPriceChosen(m_pPrices->row(current));
    }
    // The key still reaches the list after the filter has chosen the row.
    return COVPropertyPage::eventFilter(watched, event);
}

void CCoin1Page::OnValueEdited()
{
    if (!m_bProgramWrites)
        m_bUserValue = true;
    EnableOkApply();
}

void CCoin1Page::OnCostLeft()
{
    if (!m_pSet)
        return;
    COleCurrency cost;
    // An empty, bad or zero cost leaves the record's profit as it was.
    if (!Money::Parse(m_pCost->text(), cost) || cost.GetStatus() != COleCurrency::valid ||
        cost == COleCurrency(0, 0))
        return;
    QString percentage;
    // The profit is written into m_pSet at once from the cost and m_Sold_For; the percentage text
    // is not used here.
    Money::Profit(Money(cost), Money(m_pSet->m_Sold_For), m_pSet->m_Profit, percentage);
}

void CCoin1Page::ClearForNextNote()
{
    // Muted, clearing the varieties and prices fills nothing and chooses no price.
    m_bLoading = true;
    WriteValue(QString());
    m_pCost->clear();
    if (m_pSet) {
        // Marked invalid, both amounts save as null unless the collector types new ones.
        m_pSet->m_Current_Value.SetStatus(COleCurrency::invalid);
        m_pSet->m_Amount_Paid.SetStatus(COleCurrency::invalid);
    }
    m_pVarieties->ClearSelection();
    m_pPrices->clear();
    m_bLoading = false;
    EnableOkApply();
    // The next note starts from the last type used, as a new sheet would.
    m_nSelectType = ReadLastType();
}
