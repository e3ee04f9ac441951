// The list views' print dialog.

#include "reports/ovprintdlg.h"

#include "collection/columns/columninfo.h"
#include "collection/columns/headermgr.h"
#include "collection/model/collectionmodels.h"
#include "data/context/appcontext.h"
#include "data/session/appsettings.h"
#include "platform/ui/buttontexts.h"
#include "platform/ui/dialoghelp.h"
#include "platform/ui/listtab.h"
#include "reports/modal.h"
#include "reports/printsetupdlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

// ------------------------------------------------------------- fields list

CPrintFieldsListCtrl::CPrintFieldsListCtrl(QWidget* parent) : QTableWidget(0, 2, parent)
{
    // Column 0 holds the width as text together with the column data; column 1 holds the heading.
    setHorizontalHeaderLabels({QStringLiteral("Width"), QStringLiteral("Heading")});
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    verticalHeader()->hide();
    horizontalHeader()->setStretchLastSection(true);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    setShowGrid(false);
    TabLeavesList(*this);
}

QList<int> CPrintFieldsListCtrl::SelectedRows() const
{
    QList<int> rows;
    for (const QModelIndex& index : selectionModel()->selectedRows())
        rows.append(index.row());
    // selectedRows follows the order of selection, so the rows are sorted ascending; OnUnselect
    // relies on that order to delete from the bottom up.
    std::sort(rows.begin(), rows.end());
    return rows;
}

int CPrintFieldsListCtrl::SelectedRow() const
{
    const QList<int> rows = SelectedRows();
    // The topmost selected row, or -1 without a selection.
    return rows.isEmpty() ? -1 : rows.first();
}

void CPrintFieldsListCtrl::SelectOnly(int row)
{
    clearSelection();
    // An out-of-range row, such as -1, leaves nothing selected.
    if (row < 0 || row >= rowCount())
        return;
    selectRow(row);
    // The current cell follows the selection, so keyboard moves start from this row.
    setCurrentCell(row, 0, QItemSelectionModel::Rows | QItemSelectionModel::Select);
    scrollToItem(item(row, 0));
    setFocus();
}

// ------------------------------------------------------------------ dialog

COVPrintDlg::COVPrintDlg(CAppContext& context, bool bPreview, bool bSetupOnly, int availableKind,
                         int printKind, unsigned flags, QWidget* parent, CHeaderMgr* pHeaderMgr)
    : QDialog(parent), m_bPreview(bPreview), m_nAvailableKind(availableKind), m_nPrintKind(printKind),
      m_bShowTotals(availableKind != kContactAvailable), m_context(context),
      m_pHeaderMgr(pHeaderMgr ? pHeaderMgr : CCollectionModels::Of(context).Columns())
{
    setWindowTitle(QStringLiteral("Print"));

    m_pAvailable = new QListWidget(this);
    m_pAvailable->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_pFields = new CPrintFieldsListCtrl(this);
    m_pSelect = new QPushButton(QStringLiteral("&Select >>"), this);
    m_pUnselect = new QPushButton(QStringLiteral("<< &Unselect"), this);
    m_pMoveUp = new QPushButton(QStringLiteral("Move U&p"), this);
    m_pMoveDown = new QPushButton(QStringLiteral("Move &Down"), this);
    m_pWidth = new QSpinBox(this);
    // This is the same range as the 16-bit width that accept stores.
    m_pWidth->setRange(0, 65535);
    m_pFont = new QPushButton(QStringLiteral("&Font..."), this);
    m_pTitle = new QLineEdit(this);
    m_pShowTotals = new QCheckBox(QStringLiteral("Show T&otals"), this);
    m_pSelectedOnly = new QCheckBox(QStringLiteral("Print Selected Items Onl&y"), this);
    auto* format = new QGroupBox(QStringLiteral("Report Format"), this);
    m_pCatalog = new QRadioButton(QStringLiteral("Catalo&g Format (4 Records per Page)"), format);
    m_pDetailed = new QRadioButton(QStringLiteral("D&etailed (4 Records per Page, No Images)"), format);
    m_pTableFormat = new QRadioButton(QStringLiteral("T&able Format"), format);
    m_pPrinter = new CPrinterChooser(true, this);
    // The columns that do not fit are named with the advice to choose
    // Landscape: the choice is here.
    auto* orientation = new QGroupBox(QStringLiteral("Orientation"), this);
    m_pPortrait = new QRadioButton(QStringLiteral("Portra&it"), orientation);
    m_pPortrait->setObjectName(QStringLiteral("portrait"));
    m_pLandscape = new QRadioButton(QStringLiteral("&Landscape"), orientation);
    m_pLandscape->setObjectName(QStringLiteral("landscape"));
    auto* orientationLayout = new QVBoxLayout(orientation);
    orientationLayout->addWidget(m_pPortrait);
    orientationLayout->addWidget(m_pLandscape);
    orientationLayout->addStretch(1);

    // Layout: printer on top, then the field chooser, then the options.
    auto* fieldsBox = new QGroupBox(QStringLiteral("Fields"), this);
    auto* fields = new QGridLayout(fieldsBox);
    auto* availableLabel = new QLabel(QStringLiteral("Available Fields:"), fieldsBox);
    availableLabel->setBuddy(m_pAvailable);
    auto* fieldsLabel = new QLabel(QStringLiteral("Fields to print:"), fieldsBox);
    fieldsLabel->setBuddy(m_pFields);
    // A list is named by its own name only, never by its label.
    m_pAvailable->setAccessibleName(QStringLiteral("Available Fields"));
    m_pFields->setAccessibleName(QStringLiteral("Fields to print"));
    fields->addWidget(availableLabel, 0, 0);
    fields->addWidget(fieldsLabel, 0, 2);
    fields->addWidget(m_pAvailable, 1, 0);
    auto* middle = new QVBoxLayout;
    middle->addStretch(1);
    middle->addWidget(m_pSelect);
    middle->addWidget(m_pUnselect);
    middle->addStretch(1);
    fields->addLayout(middle, 1, 1);
    fields->addWidget(m_pFields, 1, 2);
    auto* order = new QHBoxLayout;
    order->addWidget(m_pMoveUp);
    order->addWidget(m_pMoveDown);
    auto* widthLabel = new QLabel(QStringLiteral("+/-  Column Width"), fieldsBox);
    widthLabel->setBuddy(m_pWidth);
    order->addWidget(m_pWidth);
    order->addWidget(widthLabel);
    order->addStretch(1);
    order->addWidget(m_pFont);
    fields->addLayout(order, 2, 2);

    auto* formatLayout = new QVBoxLayout(format);
    formatLayout->addWidget(m_pCatalog);
    formatLayout->addWidget(m_pDetailed);
    formatLayout->addWidget(m_pTableFormat);
    auto* options = new QVBoxLayout;
    auto* titleRow = new QHBoxLayout;
    auto* titleLabel = new QLabel(QStringLiteral("&Title:"), this);
    titleLabel->setBuddy(m_pTitle);
    titleRow->addWidget(titleLabel);
    titleRow->addWidget(m_pTitle, 1);
    options->addLayout(titleRow);
    options->addWidget(m_pShowTotals);
    options->addWidget(m_pSelectedOnly);
    options->addStretch(1);
    auto* lower = new QHBoxLayout;
    lower->addLayout(options, 1);
    lower->addWidget(format);
    lower->addWidget(orientation);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    UsePlainStandardButtonTexts(*buttons);
    AddHelp(this, buttons, HelpContext::ListPrint);
    connect(buttons, &QDialogButtonBox::accepted, this, &COVPrintDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &COVPrintDlg::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pPrinter);
    layout->addWidget(fieldsBox, 1);
    layout->addLayout(lower);
    layout->addWidget(buttons);
    resize(760, 620);

    connect(m_pSelect, &QPushButton::clicked, this, &COVPrintDlg::OnSelect);
    connect(m_pAvailable, &QListWidget::itemDoubleClicked, this, &COVPrintDlg::OnSelect);
    connect(m_pAvailable, &QListWidget::itemSelectionChanged, this,
            [this] { m_pSelect->setEnabled(!m_pAvailable->selectedItems().isEmpty()); });
    connect(m_pUnselect, &QPushButton::clicked, this, &COVPrintDlg::OnUnselect);
    connect(m_pMoveUp, &QPushButton::clicked, this, &COVPrintDlg::OnMoveUp);
    connect(m_pMoveDown, &QPushButton::clicked, this, &COVPrintDlg::OnMoveDown);
    connect(m_pFont, &QPushButton::clicked, this, &COVPrintDlg::OnFont);
    connect(m_pFields, &QTableWidget::itemSelectionChanged, this, &COVPrintDlg::OnFieldSelectionChanged);
    // OnWidthChanged ignores the values that OnFieldSelectionChanged sets itself.
    connect(m_pWidth, &QSpinBox::valueChanged, this, &COVPrintDlg::OnWidthChanged);
    for (QRadioButton* radio : {m_pCatalog, m_pDetailed, m_pTableFormat})
        connect(radio, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                OnFormatChanged();
        });
}

COVPrintDlg::~COVPrintDlg() = default;

void COVPrintDlg::OnInitDialog()
{
    setWindowTitle(m_bPreview ? QStringLiteral("Print Preview") : QStringLiteral("Print"));
    // Without a header manager both lists stay empty, and accept then keeps the dialog open.
    if (m_pHeaderMgr) {
        m_pHeaderMgr->FillAvailableColumnsList(m_nAvailableKind, m_pAvailable);
        m_pHeaderMgr->FillWidthHeadingList(m_nPrintKind, m_pFields);
    }
    // The width column is just wide enough for its heading.
    m_pFields->setColumnWidth(0, m_pFields->fontMetrics().horizontalAdvance(QStringLiteral("Width")) + 24);
    m_pTitle->setText(m_strTitle);
    // For contacts, totals and the catalog format are unavailable: totals are switched off and a
    // catalog choice turns into the table format.
    const bool contacts = m_nAvailableKind == kContactAvailable;
    m_pShowTotals->setEnabled(!contacts);
    m_pCatalog->setEnabled(!contacts);
    if (contacts) {
        m_bShowTotals = false;
        if (m_bCatalog) {
            m_bCatalog = false;
            m_bTable = true;
        }
    }
    m_pShowTotals->setChecked(m_bShowTotals);
    m_pSelectedOnly->setChecked(m_bSelectedOnly);
    (m_bCatalog ? m_pCatalog : m_bDetailed ? m_pDetailed : m_pTableFormat)->setChecked(true);
    // The catalog format starts with the field chooser off.
    EnableChooser(!m_pCatalog->isChecked());
    // Fixed sets: their fields are not chosen here.
    if (m_nPrintKind == 31 || m_nPrintKind == 33 || m_nPrintKind == 35) {
        // This runs after EnableChooser, so the enabling there cannot turn these controls back on.
        m_pAvailable->setEnabled(false);
        m_pSelect->setEnabled(false);
        m_pUnselect->setEnabled(false);
        m_pDetailed->setEnabled(false);
    }
}

bool COVPrintDlg::DoModal(QPrinter& printer, CPrintInfo& info)
{
    // The chooser and the orientation radio start from the printer's current settings.
    m_pPrinter->LoadFrom(printer);
    (printer.pageLayout().orientation() == QPageLayout::Landscape ? m_pLandscape : m_pPortrait)
        ->setChecked(true);
    // OnInitDialog runs on every DoModal, so the lists are refilled from the header manager each
    // time.
    OnInitDialog();
    if (RunModalDialog(*this) != QDialog::Accepted)
        return false;
    m_pPrinter->SaveTo(printer);
    // The orientation is set after SaveTo, so the radio buttons decide it.
    printer.setPageOrientation(m_pLandscape->isChecked() ? QPageLayout::Landscape : QPageLayout::Portrait);
    return true;
}

// ---------------------------------------------------------------- choosing

int COVPrintDlg::RowWidth(const QTableWidget* table, int row)
{
    const QTableWidgetItem* item = table->item(row, 0);
    // A missing item or a text that is not a number counts as 0.
    return item ? item->text().toInt() : 0;
}

void COVPrintDlg::OnSelect()
{
    // Nothing is added while the available list is disabled, as it is for the fixed print kinds.
    if (!m_pAvailable->isEnabled())
        return;
    // The headings already chosen are collected, and each added one joins them, so no heading gets
    // a second row.
    QStringList headings;
    for (int row = 0; row < m_pFields->rowCount(); ++row)
        if (const QTableWidgetItem* item = m_pFields->item(row, 1))
            headings.append(item->text());
    // The first selected row, or -1 when nothing is selected; with -1 it stays -1 for every field
    // added.
    int position = m_pFields->SelectedRow();
    for (int i = 0; i < m_pAvailable->count(); ++i) {
        QListWidgetItem* item = m_pAvailable->item(i);
        if (!item->isSelected() || headings.contains(item->text()))
            continue;
        CColumnInfo* column = CColumnInfo::FromItemData(item->data(CColumnInfo::kItemDataRole));
        if (!column)
            continue;
        const int row = column->AddWidthHeadingRow(position, m_pFields);
        headings.append(item->text());
        // With a position, the next field goes to the row after the one just added, so the
        // selected fields follow one another.
        if (position >= 0)
            position = row + 1;
    }
    UpdateButtons();
}

void COVPrintDlg::OnUnselect()
{
    const QList<int> rows = m_pFields->SelectedRows();
    if (rows.isEmpty()) {
        m_pUnselect->setEnabled(false);
        return;
    }
    // Deleting from the highest row down keeps the indices of the rows still to delete valid.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it)
        m_pFields->removeRow(*it);
    // The row now at the place of the last one deleted.
    const int next = rows.last() - int(rows.size()) + 1;
    m_pFields->SelectOnly(next < m_pFields->rowCount() ? next : -1);
    UpdateButtons();
}

void COVPrintDlg::MoveRow(int from, int to)
{
    if (from < 0 || to < 0 || from >= m_pFields->rowCount() || to >= m_pFields->rowCount())
        return;
    // takeItem releases the items from the table, so removeRow does not delete them and they move
    // with their column data.
    QTableWidgetItem* width = m_pFields->takeItem(from, 0);
    QTableWidgetItem* heading = m_pFields->takeItem(from, 1);
    m_pFields->removeRow(from);
    // Moving row 3 to 2 removes row 3 and inserts at 2, so the old row 2 ends up at 3.
    m_pFields->insertRow(to);
    m_pFields->setItem(to, 0, width);
    m_pFields->setItem(to, 1, heading);
    m_pFields->SelectOnly(to);
}

void COVPrintDlg::OnMoveUp()
{
    const int row = m_pFields->SelectedRow();
    // Without a selection there is nothing to move, and the top row stays where it is.
    if (row < 0)
        m_pUnselect->setEnabled(false);
    else if (row > 0)
        MoveRow(row, row - 1);
    UpdateButtons();
}

void COVPrintDlg::OnMoveDown()
{
    const int row = m_pFields->SelectedRow();
    if (row < 0)
        m_pUnselect->setEnabled(false);
    else if (row + 1 < m_pFields->rowCount())
        MoveRow(row, row + 1);
    UpdateButtons();
}

void COVPrintDlg::UpdateButtons()
{
    const bool chooser = !m_pCatalog->isChecked();
    const int row = m_pFields->SelectedRow();
    const bool fixed = m_nPrintKind == 31 || m_nPrintKind == 33 || m_nPrintKind == 35;
    // The fixed print kinds can still reorder and resize fields but cannot add or remove them; in
    // catalog format every control here is off.
    m_pUnselect->setEnabled(chooser && !fixed && row >= 0);
    m_pMoveUp->setEnabled(chooser && row >= 0);
    // Move Down needs a row below the selected one.
    m_pMoveDown->setEnabled(chooser && row >= 0 && row + 1 < m_pFields->rowCount());
    m_pWidth->setEnabled(chooser && row >= 0);
    m_pSelect->setEnabled(chooser && !fixed && !m_pAvailable->selectedItems().isEmpty());
}

void COVPrintDlg::OnFieldSelectionChanged()
{
    const int row = m_pFields->SelectedRow();
    if (row >= 0) {
        // The flag keeps the spin box's valueChanged from writing the value back into the row.
        m_bUpdatingWidth = true;
        m_pWidth->setValue(RowWidth(m_pFields, row));
        m_bUpdatingWidth = false;
    }
    UpdateButtons();
}

void COVPrintDlg::OnWidthChanged(int width)
{
    // Only the dialog's row changes; the column model follows at OK.
    if (m_bUpdatingWidth)
        return;
    const int row = m_pFields->SelectedRow();
    // Only the first selected row changes, even when several are selected.
    if (QTableWidgetItem* item = row >= 0 ? m_pFields->item(row, 0) : nullptr)
        item->setText(QString::number(std::clamp(width, 0, 65535)));
}

void COVPrintDlg::EnableChooser(bool enable)
{
    // The font button is part of the chooser too.
    for (QWidget* w : std::initializer_list<QWidget*>{m_pAvailable, m_pFields, m_pSelect, m_pUnselect,
                                                      m_pMoveUp, m_pMoveDown, m_pWidth, m_pFont})
        w->setEnabled(enable);
    // On enabling, UpdateButtons narrows the buttons to what the selection allows; on disabling,
    // all stay off.
    if (enable)
        UpdateButtons();
}

void COVPrintDlg::OnFormatChanged()
{
    // Catalog turns the field chooser off and Table on; Detailed leaves it.
    if (m_pCatalog->isChecked())
        EnableChooser(false);
    else if (m_pTableFormat->isChecked())
        EnableChooser(true);
}

void COVPrintDlg::OnFont()
{
    const QFont* current = m_context.Settings().GetPrintFont();
    // Without a stored font, the dialog starts at Arial 10.
    QFontDialog dialog(current ? *current : QFont(QStringLiteral("Arial"), 10), this);
    dialog.setOption(QFontDialog::ScalableFonts, true);
    if (RunModalDialog(dialog) != QDialog::Accepted)
        return;
    // Print fonts are ten points.
    QFont font = dialog.currentFont();
    font.setPointSize(10);
    // The font is stored in the settings at once, so it stays even when the print dialog is then
    // cancelled.
    m_context.Settings().SetPrintFont(&font);
}

void COVPrintDlg::accept()
{
    // An empty field list keeps the dialog open.
    if (m_pFields->rowCount() == 0)
        return;
    if (m_pHeaderMgr) {
        // The rows with the widths shown become the print columns: copies of
        // the chosen columns, so the tables the fields come from keep theirs.
        std::vector<CColumnInfo> chosen;
        // All copies are made before FreeColumnSet runs, and only they are appended to the print
        // set; rows without column data are dropped.
        for (int row = 0; row < m_pFields->rowCount(); ++row) {
            const QTableWidgetItem* item = m_pFields->item(row, 0);
            const CColumnInfo* column =
                item ? CColumnInfo::FromItemData(item->data(CColumnInfo::kItemDataRole)) : nullptr;
            if (!column)
                continue;
            CColumnInfo copy(*column);
            // The width shown is clamped into the 16-bit range, and the sort direction is cleared
            // for printing.
            copy.SetWidth(quint16(std::clamp(RowWidth(m_pFields, row), 0, 65535)));
            copy.SetSortDirection(CColumnInfo::SortNone);
            chosen.push_back(copy);
        }
        m_pHeaderMgr->FreeColumnSet(m_nPrintKind);
        for (const CColumnInfo& column : chosen)
            m_pHeaderMgr->AppendColumnCopy(m_nPrintKind, column);
    }
    // The options reach the members only on OK, so a cancel leaves the previous choices for the
    // next run.
    m_strTitle = m_pTitle->text();
    m_bShowTotals = m_pShowTotals->isChecked();
    m_bSelectedOnly = m_pSelectedOnly->isChecked();
    m_bCatalog = m_pCatalog->isChecked();
    m_bTable = m_pTableFormat->isChecked();
    m_bDetailed = m_pDetailed->isChecked();
    QDialog::accept();
}
