/*
 * A property page that picks which columns each list category shows and in what order. The combo
 * chooses a category, and each category maps to a list kind. The left list is filled from the
 * contact or master column selector, and the right list holds the kind's chosen columns. Every
 * edit (add, delete, move, drop, reset or leaving the page) hands the right list to the header
 * manager as pending columns for that kind. OK applies the pending columns, saves them, and tells
 * the views with kHintShowRecord. m_bFilling mutes the combo's signal while it is filled, so
 * OnCategoryChanged runs once, called directly.
 */
#include "app/columnspage.h"

#include "app/collectapp.h"
#include "collection/columns/columninfo.h"
#include "collection/columns/headermgr.h"
#include "collection/columns/listkinds.h"
#include "collection/model/coincollobject.h"
#include "collection/model/collectionmodels.h"
#include "collection/model/folderdocument.h"
#include "data/session/document.h"
#include "display/controls/draglists.h"
#include "platform/ui/waitcursor.h"
#include "res/stringids.h"
#include "res/strings.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// One row of the category combo: the caption's string ID, the list kind it edits, and a theme icon
// name.
struct Category
{
    int stringId;
    int kind;
    const char* icon;
};

// The categories in their order: the caption's string and the list kind.
constexpr Category kCategories[] = {
    {str::kShowingCollection, kKindCollection, "folder"},
    {str::kShowingCountry, kKindCountry, "applications-internet"},
    {str::kShowingDenomination, kKindDenomination, "view-list-details"},
    {str::kShowingType, kKindType, "text-x-generic"},
    {str::kShowingCustomers, kKindAllCustomers, "system-users"},
    {str::kShowingGradingServices, kKindAllGradingServices, "emblem-default"},
};

// Can return null; every caller here checks before using it.
CHeaderMgr* ColumnModel()
{
    return CCollectionModels::Of(theApp().Context()).Columns();
}

} // namespace

// The grid puts the combo across row 0, the available list in column 0, the buttons in column 1,
// and the shown group in column 2 across rows 1 and 2. Row 2 takes the extra height.
CFieldHdrsPage::CFieldHdrsPage(QWidget* parent) : COVPropertyPage(QStringLiteral("Columns"), parent)
{
    auto* grid = new QGridLayout(this);
    m_pCategories = new QComboBox(this);
    m_pAvailable = new CTextList(this);
    m_pShown = new COVWDragListBox(this);
    m_pDelete = new QPushButton(QStringLiteral("&Delete"), this);
    m_pAdd = new QPushButton(QStringLiteral("&Add >>"), this);
    m_pMoveUp = new QPushButton(QStringLiteral("Move &Up"), this);
    m_pMoveDown = new QPushButton(QStringLiteral("Move Do&wn"), this);
    m_pReset = new QPushButton(QStringLiteral("&Reset"), this);

    auto* availableLabel = new QLabel(QStringLiteral("A&vailable Columns:"), this);
    availableLabel->setBuddy(m_pAvailable);
    // A list is named by its own name only, never by its label.
    m_pAvailable->setAccessibleName(QStringLiteral("Available Columns"));
    m_pShown->setAccessibleName(QStringLiteral("Show the Following"));
    auto* shownGroup = new QGroupBox(QStringLiteral("Show the Following:"), this);
    auto* shownLayout = new QVBoxLayout(shownGroup);
    shownLayout->addWidget(m_pShown);
    m_pShown->setParent(shownGroup);

    auto* buttons = new QVBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_pAdd);
    buttons->addWidget(m_pDelete);
    buttons->addSpacing(12);
    buttons->addWidget(m_pMoveUp);
    buttons->addWidget(m_pMoveDown);
    buttons->addSpacing(12);
    buttons->addWidget(m_pReset);
    buttons->addStretch(1);

    grid->addWidget(m_pCategories, 0, 0, 1, 3);
    grid->addWidget(availableLabel, 1, 0);
    grid->addWidget(m_pAvailable, 2, 0);
    grid->addLayout(buttons, 2, 1);
    grid->addWidget(shownGroup, 1, 2, 2, 1);
    grid->setRowStretch(2, 1);

    // Index changes made while m_bFilling is set are ignored; the code that set the flag calls
    // OnCategoryChanged itself.
    connect(m_pCategories, &QComboBox::currentIndexChanged, this, [this](int row) {
        if (!m_bFilling)
            OnCategoryChanged(row);
    });
    connect(m_pAvailable, &QListWidget::itemSelectionChanged, this,
            [this] { m_pAdd->setEnabled(!m_pAvailable->selectedItems().isEmpty()); });
    // The Add button is enabled only while the available list has a selection, so a double-click
    // adds only then.
    connect(m_pAvailable, &QListWidget::itemDoubleClicked, this, [this] {
        if (m_pAdd->isEnabled())
            OnAdd();
    });
    connect(m_pShown, &QListWidget::itemSelectionChanged, this, [this] { UpdateShownButtons(); });
    // A drag reorders the shown list, so the new order is handed on as pending at once.
    connect(m_pShown, &COVWDragListBox::rowDropped, this, [this] { HandToColumnModel(); });
    connect(m_pAdd, &QPushButton::clicked, this, [this] { OnAdd(); });
    connect(m_pDelete, &QPushButton::clicked, this, [this] { OnDelete(); });
    connect(m_pMoveUp, &QPushButton::clicked, this, [this] { OnMoveUp(); });
    connect(m_pMoveDown, &QPushButton::clicked, this, [this] { OnMoveDown(); });
    connect(m_pReset, &QPushButton::clicked, this, [this] { OnReset(); });
}

// An out-of-range row, such as -1 when the combo has no current item, falls back to the collection
// kind.
int CFieldHdrsPage::KindOfCategory(int row)
{
    return row >= 0 && row < int(std::size(kCategories)) ? kCategories[row].kind : kKindCollection;
}

// A kind that no category lists, kKindNone or kKindAllDealers for example, maps to row 0.
int CFieldHdrsPage::CategoryOfKind(int kind)
{
    for (int row = 0; row < int(std::size(kCategories)); ++row) {
        if (kCategories[row].kind == kind)
            return row;
    }
    return 0;
}

// With no folder document or no current node the kind is kKindNone, so the page opens on row 0.
int CFieldHdrsPage::CurrentCategory() const
{
    const IFolderDocument* pDoc = CCollectionModels::Of(theApp().Context()).FolderDocument();
    const CCoinCollObject* pNode = pDoc ? pDoc->GetCurrentObject() : nullptr;
    return CategoryOfKind(pNode ? pNode->GetKind() : kKindNone);
}

// Buttons are disabled after OnCategoryChanged, which has already set them from the selection, so
// the page always opens with all five off.
bool CFieldHdrsPage::OnInitDialog()
{
    m_pAvailable->clear();
    m_pShown->clear();
    m_pShown->RegisterDropTarget();
    m_pShown->SetMoveButtons(m_pMoveUp, m_pMoveDown);

    m_bFilling = true;
    m_pCategories->clear();
    for (const Category& category : kCategories)
        m_pCategories->addItem(QIcon::fromTheme(QString::fromLatin1(category.icon)),
                               LoadString(category.stringId));
    const int row = CurrentCategory();
    m_pCategories->setCurrentIndex(row);
    m_bFilling = false;
    OnCategoryChanged(row);

    m_pMoveDown->setEnabled(false);
    m_pMoveUp->setEnabled(false);
    m_pDelete->setEnabled(false);
    m_pAdd->setEnabled(false);
    return true;
}

void CFieldHdrsPage::OnCategoryChanged(int row)
{
    CHeaderMgr* pMgr = ColumnModel();
    if (!pMgr)
        return;
    const int kind = KindOfCategory(row);
    // Dealers are tested too, although no category row maps to that kind.
    const bool contacts =
        kind == kKindAllDealers || kind == kKindAllCustomers || kind == kKindAllGradingServices;
    pMgr->FillAvailableColumnsList(contacts ? CHeaderMgr::kContactSelector : CHeaderMgr::kMasterSelector,
                                   m_pAvailable);
    pMgr->FillSelectedColumnsList(kind, m_pShown);
    UpdateShownButtons();
}

// The current row must also be selected. With 3 rows and row 2 selected, Up is on and Down is off,
// since 2 < 2 fails.
void CFieldHdrsPage::UpdateShownButtons()
{
    const int row = m_pShown->currentRow();
    const bool selected = row >= 0 && m_pShown->item(row) && m_pShown->item(row)->isSelected();
    m_pMoveUp->setEnabled(selected && row > 0);
    m_pMoveDown->setEnabled(selected && row < m_pShown->count() - 1);
    m_pDelete->setEnabled(selected);
}

// Only records the columns as pending; nothing takes effect until OnOK applies them.
void CFieldHdrsPage::HandToColumnModel()
{
    if (CHeaderMgr* pMgr = ColumnModel(); pMgr && m_pCategories->currentIndex() >= 0)
        pMgr->SetPendingColumnsFromListBox(KindOfCategory(m_pCategories->currentIndex()), m_pShown);
}

// Columns are taken in their order in the available list, not the order they were selected in. A
// name already shown is not added twice; it only becomes the current item.
void CFieldHdrsPage::OnAdd()
{
    CWaitCursor wait;
    const QList<QListWidgetItem*> selected = m_pAvailable->selectedItems();
    // The place of the row selected when Add was pressed: every column goes
    // in before it.
    const QList<QListWidgetItem*> shownSelection = m_pShown->selectedItems();
    // Computed once before any insertion. With no shown row selected, each new column is appended
    // instead.
    const int insertAt = shownSelection.isEmpty() ? -1 : m_pShown->row(shownSelection.first());
    QList<QListWidgetItem*> ordered = selected;
    std::sort(ordered.begin(), ordered.end(), [this](QListWidgetItem* a, QListWidgetItem* b) {
        return m_pAvailable->row(a) < m_pAvailable->row(b);
    });
    for (QListWidgetItem* source : std::as_const(ordered)) {
        const QList<QListWidgetItem*> existing = m_pShown->findItems(source->text(), Qt::MatchExactly);
        QListWidgetItem* target = nullptr;
        if (!existing.isEmpty()) {
            target = existing.first();
        } else {
            target = new QListWidgetItem(source->text());
            target->setData(CColumnInfo::kItemDataRole, source->data(CColumnInfo::kItemDataRole));
            if (insertAt < 0)
                m_pShown->addItem(target);
            else
                m_pShown->insertItem(insertAt, target);
        }
        m_pShown->setCurrentItem(target);
    }
    UpdateShownButtons();
    HandToColumnModel();
}

void CFieldHdrsPage::OnDelete()
{
    CWaitCursor wait;
    const int row = m_pShown->currentRow();
    if (row < 0)
        return;
    // takeItem gives up ownership of the item, so it must be deleted here.
    delete m_pShown->takeItem(row);
    if (m_pShown->count() == 0) {
        m_pMoveUp->setEnabled(false);
        m_pMoveDown->setEnabled(false);
        m_pDelete->setEnabled(false);
    } else {
        // The selection stays on the same row, or on the new last row. With 4 rows, deleting row 3
        // leaves row 2 current.
        m_pShown->setCurrentRow(qMin(row, m_pShown->count() - 1));
        UpdateShownButtons();
    }
    HandToColumnModel();
}

void CFieldHdrsPage::OnMoveUp()
{
    const int row = m_pShown->currentRow();
    // Row 0, or no current row, cannot move up.
    if (row <= 0)
        return;
    QListWidgetItem* item = m_pShown->takeItem(row);
    m_pShown->insertItem(row - 1, item);
    m_pShown->setCurrentRow(row - 1);
    UpdateShownButtons();
    HandToColumnModel();
}

void CFieldHdrsPage::OnMoveDown()
{
    const int row = m_pShown->currentRow();
    // The last row, or no current row, cannot move down.
    if (row < 0 || row >= m_pShown->count() - 1)
        return;
    QListWidgetItem* item = m_pShown->takeItem(row);
    m_pShown->insertItem(row + 1, item);
    m_pShown->setCurrentRow(row + 1);
    UpdateShownButtons();
    HandToColumnModel();
}

void CFieldHdrsPage::OnReset()
{
    CHeaderMgr* pMgr = ColumnModel();
    if (!pMgr)
        return;
    // Every kind goes back to its defaults at once, whatever the sheet's end.
    pMgr->ResetToDefaults();
    const int row = CurrentCategory();
    m_bFilling = true;
    m_pCategories->setCurrentIndex(row);
    m_bFilling = false;
    OnCategoryChanged(row);
    HandToColumnModel();
}

// Leaving the page always succeeds, and first hands the shown columns on as pending.
bool CFieldHdrsPage::OnKillActive()
{
    if (m_pCategories->currentIndex() >= 0)
        HandToColumnModel();
    return true;
}

void CFieldHdrsPage::OnOK()
{
    CHeaderMgr* pMgr = ColumnModel();
    // If the pending columns are not applied, nothing is saved and no view is told.
    if (!pMgr || !pMgr->ApplyPendingColumns())
        return;
    pMgr->Save();
    if (CDocument* pDoc = theApp().Run().GetDocument())
        pDoc->UpdateAllViews(nullptr, kHintShowRecord);
}
