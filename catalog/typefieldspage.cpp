// "Type Fields": which columns the type's lists show and in which order. The
// order list is the type's column list; leaving the page writes it (with
// the sort settings) to the type's row at once.
#include "catalog/typepages.h"
#include "catalog/typesset.h"

#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

// The fields list is sorted by title. The order list allows extended selection because Remove acts
// on every selected row, while Move Up and Move Down act only on the topmost one.
CTypeFieldsPage::CTypeFieldsPage(QWidget* parent) : COVPropertyPage(QStringLiteral("Type &Fields"), parent)
{
    auto* grid = new QGridLayout(this);
    m_pFields = new QListWidget(this);
    m_pFields->setSortingEnabled(true);
    m_pOrder = new QListWidget(this);
    m_pOrder->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_pUp = new QPushButton(QStringLiteral("Move Up"), this);
    m_pDown = new QPushButton(QStringLiteral("Move Down"), this);
    m_pRemove = new QPushButton(QStringLiteral("Remove"), this);
    auto* fieldsLabel = new QLabel(QStringLiteral("Fields to Show:"), this);
    fieldsLabel->setBuddy(m_pFields);
    auto* orderLabel = new QLabel(QStringLiteral("Field Order:"), this);
    orderLabel->setBuddy(m_pOrder);
    // A list is named by its own name only, never by its label.
    m_pFields->setAccessibleName(QStringLiteral("Fields to Show"));
    m_pOrder->setAccessibleName(QStringLiteral("Field Order"));
    m_pRemove->setAccessibleName(QStringLiteral("Remove Field"));
    grid->addWidget(fieldsLabel, 0, 0);
    grid->addWidget(orderLabel, 0, 1);
    grid->addWidget(m_pFields, 1, 0);
    grid->addWidget(m_pOrder, 1, 1);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(m_pUp);
    buttons->addWidget(m_pDown);
    buttons->addWidget(m_pRemove);
    buttons->addStretch(1);
    grid->addLayout(buttons, 1, 2);

    // itemChanged also fires when Fill sets check states; OnFieldChecked ignores those through
    // m_bFilling.
    connect(m_pFields, &QListWidget::itemChanged, this, &CTypeFieldsPage::OnFieldChecked);
    connect(m_pOrder, &QListWidget::itemSelectionChanged, this, &CTypeFieldsPage::OnOrderSelectionChanged);
    connect(m_pUp, &QPushButton::clicked, this, &CTypeFieldsPage::OnMoveUp);
    connect(m_pDown, &QPushButton::clicked, this, &CTypeFieldsPage::OnMoveDown);
    connect(m_pRemove, &QPushButton::clicked, this, &CTypeFieldsPage::OnRemove);
}

void CTypeFieldsPage::Fill()
{
    // While m_bFilling is set, check states set by the fill never reach OnFieldChecked, so filling
    // never writes the column list back to the set.
    m_bFilling = true;
    m_pFields->clear();
    m_pOrder->clear();
    if (m_pSet) {
        m_pSet->FillAvailableColumns(m_pFields);
        m_pSet->FillShownColumns(m_pOrder, m_pFields);
    }
    // The lists were just rebuilt with no selection, so no button has a row to act on.
    m_pUp->setEnabled(false);
    m_pDown->setEnabled(false);
    m_pRemove->setEnabled(false);
    m_bFilling = false;
}

bool CTypeFieldsPage::OnInitDialog()
{
    Fill();
    return true;
}

void CTypeFieldsPage::RefreshFromType()
{
    // Before the page is created, OnInitDialog does the first fill, so there is nothing to refresh
    // yet.
    if (IsCreated())
        Fill();
}

// Returns -1 when no row is selected.
int CTypeFieldsPage::FirstSelectedOrderRow() const
{
    int first = -1;
    for (int i = 0; i < m_pOrder->count(); ++i) {
        if (m_pOrder->item(i)->isSelected()) {
            first = i;
            break;
        }
    }
    return first;
}

void CTypeFieldsPage::OnFieldChecked(QListWidgetItem* item)
{
    if (m_bFilling || !item)
        return;
    const QString title = item->text();
    // Entries are matched by exact, case-sensitive title, even though each entry also carries the
    // field's UserRole data.
    const QList<QListWidgetItem*> present =
        m_pOrder->findItems(title, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (item->checkState() == Qt::Checked) {
        // Checking a field that is already listed adds no duplicate; a new entry goes to the end
        // of the order.
        if (present.isEmpty()) {
            auto* entry = new QListWidgetItem(title);
            entry->setData(Qt::UserRole, item->data(Qt::UserRole));
            m_pOrder->addItem(entry);
        }
    } else {
        // Unchecking removes every entry with that title: takeItem detaches each entry and delete
        // frees it.
        for (QListWidgetItem* entry : present)
            delete m_pOrder->takeItem(m_pOrder->row(entry));
    }
    // Each change reaches the set's column list at once, not only when the page is left.
    if (m_pSet)
        m_pSet->SetColumnsFromList(m_pOrder);
}

void CTypeFieldsPage::OnOrderSelectionChanged()
{
    const int i = FirstSelectedOrderRow();
    // Example: with 3 rows and row 2 first selected, Up is enabled, Down is disabled (2 < 2 fails)
    // and Remove is enabled.
    m_pUp->setEnabled(i > 0);
    m_pDown->setEnabled(i >= 0 && i < m_pOrder->count() - 1);
    m_pRemove->setEnabled(i >= 0);
}

void CTypeFieldsPage::OnMoveUp()
{
    const int i = FirstSelectedOrderRow();
    if (i <= 0)
        return;
    QListWidgetItem* item = m_pOrder->takeItem(i);
    m_pOrder->insertItem(i - 1, item);
    // The selection is rebuilt on the moved item alone, so repeated clicks keep moving the same
    // field.
    m_pOrder->clearSelection();
    item->setSelected(true);
    m_pOrder->setCurrentItem(item);
    // The buttons follow the new row i-1: moving from row 1 to row 0 disables Up.
    m_pUp->setEnabled(i - 1 > 0);
    m_pDown->setEnabled(i - 1 < m_pOrder->count() - 1);
    if (m_pSet)
        m_pSet->SetColumnsFromList(m_pOrder);
}

void CTypeFieldsPage::OnMoveDown()
{
    const int i = FirstSelectedOrderRow();
    if (i < 0 || i >= m_pOrder->count() - 1)
        return;
    QListWidgetItem* item = m_pOrder->takeItem(i);
    m_pOrder->insertItem(i + 1, item);
    m_pOrder->clearSelection();
    item->setSelected(true);
    m_pOrder->setCurrentItem(item);
    m_pDown->setEnabled(i + 1 < m_pOrder->count() - 1);
    // After a move down the item is at row 1 or lower, so Up is always enabled.
    m_pUp->setEnabled(i + 1 > 0);
    if (m_pSet)
        m_pSet->SetColumnsFromList(m_pOrder);
}

void CTypeFieldsPage::OnRemove()
{
    QList<int> rows;
    for (int i = 0; i < m_pOrder->count(); ++i) {
        if (m_pOrder->item(i)->isSelected())
            rows.append(i);
    }
    if (rows.isEmpty())
        return;
    const int firstRemoved = rows.first();
    // Unchecking the matching fields below would otherwise call OnFieldChecked, which would delete
    // the order entry that this loop is already taking.
    m_bFilling = true;
    // Rows are taken from the bottom up so the indices still to come stay valid: with rows 1 and 3
    // selected, taking 3 first leaves row 1 where it was.
    for (auto it = rows.crbegin(); it != rows.crend(); ++it) {
        QListWidgetItem* entry = m_pOrder->takeItem(*it);
        for (QListWidgetItem* field :
             m_pFields->findItems(entry->text(), Qt::MatchExactly | Qt::MatchCaseSensitive))
            field->setCheckState(Qt::Unchecked);
        delete entry;
    }
    m_bFilling = false;
    if (m_pOrder->count() == 0) {
        m_pUp->setEnabled(false);
        m_pDown->setEnabled(false);
        m_pRemove->setEnabled(false);
    } else {
        // Selects the row that took the first removed one's place, or the new last row. Example: 4
        // rows, rows 2 and 3 removed, 2 left, so min(2, 1) selects row 1.
        const int select = std::min(firstRemoved, m_pOrder->count() - 1);
        m_pOrder->clearSelection();
        m_pOrder->item(select)->setSelected(true);
        m_pOrder->setCurrentRow(select, QItemSelectionModel::Current);
    }
    if (m_pSet)
        m_pSet->SetColumnsFromList(m_pOrder);
}

void CTypeFieldsPage::OnOK()
{
    // Before the page is created the order list has never been filled, so writing it would empty
    // the type's columns.
    if (m_pSet && IsCreated())
        m_pSet->SetColumnsFromList(m_pOrder);
}

bool CTypeFieldsPage::OnKillActive()
{
    if (m_pSet) {
        // The column list is set before WriteColumnSettings so the latest order is what gets
        // written.
        m_pSet->SetColumnsFromList(m_pOrder);
        m_pSet->WriteColumnSettings();
    }
    m_pFields->clearSelection();
    return true;
}
