/*
 * Builds the Output Options dialog, where the user picks which columns are printed, in what order
 * and at what width, and then writes a new list project through a report job. CPrintFieldsTable is
 * the right-hand table of width and heading rows. It takes drops only from the available list and
 * reports the drop row, and the dialog feeds that into the same add path the Select button uses.
 * Each Print or Design click reads the controls, closes any earlier job, opens a fresh one and
 * rebuilds the project file from scratch. Close writes widths and the field choice back through
 * the header manager, and the destructor closes the job and saves the window placement.
 */
#include "reports/designer/newprintdlg.h"

#include "collection/columns/headermgr.h"
#include "platform/core/settings.h"
#include "platform/ui/dialoghelp.h"
#include "platform/ui/listtab.h"
#include "platform/ui/prompt.h"
#include "reports/designer/designer.h"
#include "reports/designer/domitem.h"
#include "reports/engine/reportjob.h"

#include <QCheckBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace rpt {

namespace {

// Settings section and key for the dialog's geometry: the constructor reads them and the
// destructor writes them.
const char* const kSection = "NewPrintDlg";
const char* const kPlacement = "WP";
// Layout units per pixel of a column's width.
constexpr int kUnitsPerPixel = 300;
// HasImages tells whether the note's first picture file is there.
const char* const kNotePictureFormula =
    "IIf(BankNote.HasImages, BankNote.Image1, BankNote.VarietyImageFront)";
// Footer text written only when Show Totals is checked; BuildProject puts it on a footer line
// whose condition is LastPage().
const char* const kTotalsFormula =
    "\"TOTALS:    Quantity:\" + CStr$(Sum(BankNote.Quantity),\"%.0f\")+ \"   Cost: \" +  "
    "LocCurrL$(Sum(BankNote.Cost))  + \"   Value: \" +  LocCurrL$(Sum(BankNote.Value))";

// The list's "Type" column shows the name of the note's type; the field of
// that name is BankNote.Type (the column's stored report name is the note's
// whole description).
constexpr int kTypeColumnCode = 2;

// Gives the formula for a column's data cell: empty for a null column, BankNote.Type for the type
// column, and the column's report name otherwise.
QString PrintedField(const CColumnInfo* column)
{
    if (!column)
        return QString();
    if (column->GetCode() == kTypeColumnCode)
        return QStringLiteral("BankNote.Type");
    return column->GetReportName();
}

// The leading decimal digits of a text, 0 when there are none.
int LeadingInt(const QString& text)
{
    // Trims the text, then accumulates digits until the first non-digit, so "120 px" gives 120,
    // while "-5" and an empty text give 0. It parses both the table's width texts and the engine's
    // extent properties.
    int n = 0;
    for (QChar c : text.trimmed()) {
        if (!c.isDigit())
            break;
        n = n * 10 + c.digitValue();
    }
    return n;
}

} // namespace

// Rows come only from column info through AddWidthHeadingRow, so editing is off. Drops must also
// be enabled on the viewport, because an item view receives its drag events there.
CPrintFieldsTable::CPrintFieldsTable(QWidget* parent) : QTableWidget(0, 2, parent)
{
    setHorizontalHeaderLabels({QStringLiteral("Width"), QStringLiteral("Heading")});
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setStretchLastSection(true);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DropOnly);
    TabLeavesList(*this);
}

// Returns the lowest selected row, or -1 when nothing is selected. It scans for the minimum rather
// than taking the first entry of selectedRows. The dialog uses this one row as the insertion
// point, the row to move and the row whose width the spin box edits.
int CPrintFieldsTable::FirstSelectedRow() const
{
    int first = -1;
    for (const QModelIndex& i : selectionModel()->selectedRows()) {
        if (first < 0 || i.row() < first)
            first = i.row();
    }
    return first;
}

// Only drags that start in the list set by SetSource are accepted; every other drag is ignored.
void CPrintFieldsTable::dragEnterEvent(QDragEnterEvent* event)
{
    if (m_source && event->source() == m_source)
        event->acceptProposedAction();
    else
        event->ignore();
}

void CPrintFieldsTable::dragMoveEvent(QDragMoveEvent* event)
{
    if (m_source && event->source() == m_source)
        event->acceptProposedAction();
    else
        event->ignore();
}

// The table inserts nothing itself: it accepts the drop and leaves the insertion to the dialog's
// FieldsDropped handler.
void CPrintFieldsTable::dropEvent(QDropEvent* event)
{
    if (!m_source || event->source() != m_source) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // rowAt gives -1 when the point lies below the last row.
    emit FieldsDropped(rowAt(event->position().toPoint().y()));
}

// Builds the layout and wires the signals, then fills both lists through the header manager and
// restores the last placement.
CNewPrintDlg::CNewPrintDlg(const NewPrintContext& context, QWidget* parent) : QDialog(parent), m_ctx(context)
{
    AddHelpKey(this, HelpContext::OutputOptions);
    setWindowTitle(QStringLiteral("Output Options"));
    setSizeGripEnabled(true);
    setMinimumSize(450, 530);
    auto* layout = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    auto* paper = new QGroupBox(QStringLiteral("Paper Orientation"), this);
    auto* paperLayout = new QVBoxLayout(paper);
    m_portrait = new QRadioButton(QStringLiteral("Portrait"), paper);
    m_landscape = new QRadioButton(QStringLiteral("Landscape"), paper);
    m_portrait->setIcon(QIcon::fromTheme(QStringLiteral("document-page-setup")));
    paperLayout->addWidget(m_portrait);
    paperLayout->addWidget(m_landscape);
    top->addWidget(paper);
    auto* options = new QVBoxLayout;
    auto* titleRow = new QHBoxLayout;
    auto* titleLabel = new QLabel(QStringLiteral("&Title:"), this);
    m_title = new QLineEdit(this);
    m_title->setAccessibleName(QStringLiteral("Title"));
    titleLabel->setBuddy(m_title);
    titleRow->addWidget(titleLabel);
    titleRow->addWidget(m_title, 1);
    options->addLayout(titleRow);
    m_selectedOnly = new QCheckBox(QStringLiteral("Print Selected Items Onl&y"), this);
    m_totals = new QCheckBox(QStringLiteral("Show T&otals"), this);
    m_picture = new QCheckBox(QStringLiteral("Show Coin &Image"), this);
    options->addWidget(m_selectedOnly);
    options->addWidget(m_totals);
    options->addWidget(m_picture);
    top->addLayout(options, 1);
    layout->addLayout(top);

    auto* format = new QGroupBox(QStringLiteral("Report Format"), this);
    auto* grid = new QGridLayout(format);
    auto* availableLabel = new QLabel(QStringLiteral("Available Fields:"), format);
    m_available = new QListWidget(format);
    m_available->setAccessibleName(QStringLiteral("Available Fields"));
    m_available->setSortingEnabled(true);
    m_available->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_available->setDragEnabled(true);
    m_available->setDragDropMode(QAbstractItemView::DragOnly);
    availableLabel->setBuddy(m_available);
    grid->addWidget(availableLabel, 0, 0);
    grid->addWidget(m_available, 1, 0);
    auto* buttons = new QVBoxLayout;
    m_select = new QPushButton(QStringLiteral("Sele&ct >>"), format);
    m_unselect = new QPushButton(QStringLiteral("<< &Unselect"), format);
    m_up = new QPushButton(QStringLiteral("Move U&p"), format);
    m_down = new QPushButton(QStringLiteral("Move &Down"), format);
    buttons->addWidget(m_select);
    buttons->addWidget(m_unselect);
    buttons->addStretch();
    buttons->addWidget(m_up);
    buttons->addWidget(m_down);
    buttons->addStretch();
    grid->addLayout(buttons, 1, 1);
    auto* fieldsLabel = new QLabel(QStringLiteral("Fields to print:"), format);
    m_fields = new CPrintFieldsTable(format);
    m_fields->setAccessibleName(QStringLiteral("Fields to print"));
    m_fields->SetSource(m_available);
    fieldsLabel->setBuddy(m_fields);
    grid->addWidget(fieldsLabel, 0, 2);
    grid->addWidget(m_fields, 1, 2);
    auto* widthRow = new QHBoxLayout;
    auto* widthLabel = new QLabel(QStringLiteral("+/-  Column &Width"), format);
    m_widthSpin = new QSpinBox(format);
    // The range 0..65535 matches the quint16 width that OnCloseButton writes back to each column.
    m_widthSpin->setRange(0, 65535);
    m_widthSpin->setAccessibleName(QStringLiteral("Column Width"));
    widthLabel->setBuddy(m_widthSpin);
    widthRow->addStretch();
    widthRow->addWidget(widthLabel);
    widthRow->addWidget(m_widthSpin);
    grid->addLayout(widthRow, 2, 2);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(2, 1);
    layout->addWidget(format, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    m_print = new QPushButton(QStringLiteral("Print, Preview, etc.."), this);
    m_print->setDefault(true);
    m_design = new QPushButton(QStringLiteral("Design..."), this);
    m_close = new QPushButton(QStringLiteral("Close"), this);
    bottom->addWidget(m_print);
    bottom->addWidget(m_design);
    bottom->addWidget(m_close);
    layout->addLayout(bottom);
    // The dialog keeps its designer button out of sight.
    m_design->setVisible(false);

    connect(m_select, &QPushButton::clicked, this, &CNewPrintDlg::AddSelectedFields);
    connect(m_available, &QListWidget::itemDoubleClicked, this, &CNewPrintDlg::AddSelectedFields);
    connect(m_available, &QListWidget::itemSelectionChanged, this,
            [this] { m_select->setEnabled(!m_available->selectedItems().isEmpty()); });
    // A drop on a row selects that row, so AddSelectedFields inserts there; for example, a drop on
    // row 2 puts the new fields at rows 2, 3 and so on. A drop below the rows clears the
    // selection, so the insert position becomes -1.
    connect(m_fields, &CPrintFieldsTable::FieldsDropped, this, [this](int row) {
        if (row >= 0) {
            m_fields->clearSelection();
            m_fields->selectRow(row);
        } else {
            m_fields->clearSelection();
        }
        AddSelectedFields();
    });
    connect(m_unselect, &QPushButton::clicked, this, &CNewPrintDlg::OnUnselect);
    connect(m_up, &QPushButton::clicked, this, &CNewPrintDlg::OnMoveUp);
    connect(m_down, &QPushButton::clicked, this, &CNewPrintDlg::OnMoveDown);
    connect(m_fields, &QTableWidget::itemSelectionChanged, this, &CNewPrintDlg::UpdateMoveButtons);
    // setValue in UpdateMoveButtons also emits valueChanged; m_updatingWidth keeps that echo from
    // writing back into the table.
    connect(m_widthSpin, &QSpinBox::valueChanged, this, &CNewPrintDlg::WidthChanged);
    connect(m_print, &QPushButton::clicked, this, &CNewPrintDlg::OnPrint);
    connect(m_design, &QPushButton::clicked, this, &CNewPrintDlg::OnDesign);
    connect(m_close, &QPushButton::clicked, this, &CNewPrintDlg::OnCloseButton);

    // Dialog start.
    if (m_ctx.headerMgr) {
        m_ctx.headerMgr->FillAvailableColumnsList(m_ctx.availableSet, m_available);
        m_ctx.headerMgr->FillWidthHeadingList(m_ctx.printSet, m_fields);
    }
    // The heading column stretches, and the width column is sized to its header text plus 24
    // pixels.
    m_fields->horizontalHeader()->setStretchLastSection(true);
    m_fields->setColumnWidth(0, m_fields->fontMetrics().horizontalAdvance(QStringLiteral("Width")) + 24);
    // Every build writes the same file in the reports folder, opened as new each time.
    m_projectPath = QDir(m_ctx.reportsFolder).filePath(QStringLiteral("dynamic.lst"));
    m_select->setEnabled(false);
    UpdateMoveButtons();
    m_portrait->setChecked(true);
    m_title->setText(m_ctx.documentTitle);
    // Totals cannot be chosen for the contact selector set.
    m_totals->setEnabled(m_ctx.availableSet != CHeaderMgr::kContactSelector);
    // Fixed field sets: the fields cannot change.
    if (m_ctx.printSet == 31 || m_ctx.printSet == 33 || m_ctx.printSet == 35) {
        m_available->setEnabled(false);
        m_unselect->setEnabled(false);
        m_select->setEnabled(false);
    }
    // The placement of the last run.
    QByteArray placement;
    // Restores the placement saved by the destructor; with no saved placement the dialog opens at
    // 620 by 600.
    if (Settings::GetProfileBinary(QLatin1String(kSection), QLatin1String(kPlacement), placement))
        restoreGeometry(placement);
    else
        resize(620, 600);
}

CNewPrintDlg::~CNewPrintDlg()
{
    // The job is closed before the placement is saved.
    CloseJob();
    Settings::WriteProfileBinary(QLatin1String(kSection), QLatin1String(kPlacement), saveGeometry());
}

bool CNewPrintDlg::HoldsJob() const
{
    return m_job && m_job->IsOpen();
}

void CNewPrintDlg::CloseJob()
{
    // Every job the dialog opens is closed once; the print routine may have
    // closed it already.
    if (m_job && m_job->IsOpen())
        m_job->CloseJob();
    // The pointer is released even when the job is already closed, so the next build starts from
    // an empty slot.
    m_job.reset();
}

// Walks the available list in its sorted order and adds each selected item that carries column
// info and whose text is not already a heading in the table. New rows go at the first selected
// table row. When nothing is selected, -1 is passed on unchanged for every field.
void CNewPrintDlg::AddSelectedFields()
{
    if (m_available->count() == 0)
        return;
    int insertAt = m_fields->FirstSelectedRow();
    for (int i = 0; i < m_available->count(); ++i) {
        QListWidgetItem* item = m_available->item(i);
        if (!item->isSelected())
            continue;
        bool present = false;
        // Duplicates are found by comparing the heading text with the item's text.
        for (int r = 0; r < m_fields->rowCount() && !present; ++r) {
            const QTableWidgetItem* heading = m_fields->item(r, 1);
            present = heading && heading->text() == item->text();
        }
        CColumnInfo* column = CColumnInfo::FromItemData(item->data(CColumnInfo::kItemDataRole));
        if (present || !column)
            continue;
        column->AddWidthHeadingRow(insertAt, m_fields);
        // Keeps several fields in list order: with insertAt 3, two fields land at rows 3 and 4,
        // above the old row 3.
        if (insertAt >= 0)
            ++insertAt;
    }
    UpdateMoveButtons();
}

void CNewPrintDlg::OnUnselect()
{
    QList<int> rows;
    for (const QModelIndex& i : m_fields->selectionModel()->selectedRows())
        rows.append(i.row());
    if (rows.isEmpty())
        return;
    // Rows are removed in descending order, so each removal leaves the indices still to be removed
    // unchanged; {1, 4} removes row 4 and then row 1.
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    for (int r : rows)
        m_fields->removeRow(r);
    // The row now standing where the last one was deleted.
    const int at = qMin(rows.last(), m_fields->rowCount() - 1);
    if (at >= 0) {
        m_fields->selectRow(at);
        m_fields->setCurrentCell(at, 0);
    }
    UpdateMoveButtons();
}

void CNewPrintDlg::MoveRow(int from, int to)
{
    // Both items are taken out before removeRow so they are not deleted with the row; they are
    // then set into the new row.
    QTableWidgetItem* width = m_fields->takeItem(from, 0);
    QTableWidgetItem* heading = m_fields->takeItem(from, 1);
    m_fields->removeRow(from);
    m_fields->insertRow(to);
    m_fields->setItem(to, 0, width);
    m_fields->setItem(to, 1, heading);
    // The selection collapses to the moved row, so repeated clicks keep moving the same field.
    m_fields->clearSelection();
    m_fields->selectRow(to);
    m_fields->setCurrentCell(to, 0);
    m_fields->scrollToItem(width);
}

void CNewPrintDlg::OnMoveUp()
{
    // Only the first selected row moves; the rest of a multiple selection is dropped by MoveRow.
    const int r = m_fields->FirstSelectedRow();
    if (r > 0)
        MoveRow(r, r - 1);
    UpdateMoveButtons();
}

void CNewPrintDlg::OnMoveDown()
{
    const int r = m_fields->FirstSelectedRow();
    if (r >= 0 && r < m_fields->rowCount() - 1)
        MoveRow(r, r + 1);
    UpdateMoveButtons();
}

void CNewPrintDlg::UpdateMoveButtons()
{
    const int s = m_fields->FirstSelectedRow();
    // Unselect stays off for the fixed field sets, matching the lock the constructor applies.
    const bool locked = m_ctx.printSet == 31 || m_ctx.printSet == 33 || m_ctx.printSet == 35;
    m_unselect->setEnabled(s != -1 && !locked);
    m_up->setEnabled(s != -1);
    m_down->setEnabled(s != -1 && s < m_fields->rowCount() - 1);
    m_widthSpin->setEnabled(s != -1);
    // Shows the selected row's width in the spin box; the flag stops WidthChanged from writing
    // that same value back.
    if (s >= 0 && m_fields->item(s, 0)) {
        m_updatingWidth = true;
        m_widthSpin->setValue(LeadingInt(m_fields->item(s, 0)->text()));
        m_updatingWidth = false;
    }
}

// Writes the spin value as text into the width cell of the first selected row only, even when
// several rows are selected.
void CNewPrintDlg::WidthChanged(int width)
{
    // The dialog's column changes; the column model follows on Close.
    const int s = m_fields->FirstSelectedRow();
    if (m_updatingWidth || s < 0 || !m_fields->item(s, 0))
        return;
    m_fields->item(s, 0)->setText(QString::number(width));
}

int CNewPrintDlg::OpenJobAndBuild()
{
    // Copies the controls into members before building, because BuildProject and OnPrint read
    // these copies and not the widgets.
    m_titleText = m_title->text();
    m_showTotals = m_totals->isChecked();
    m_selectedOnlyValue = m_selectedOnly->isChecked();
    m_showPicture = m_picture->isChecked();
    CloseJob();
    m_job = std::make_unique<CReportJob>();
    m_job->SetOpenCollection(m_ctx.openCollection);
    // Only kJobCannotInit is reported and returned here; any other result from OpenJob goes on to
    // the build.
    const int opened = m_job->OpenJob(-1);
    if (opened == kJobCannotInit) {
        Prompts().MessageBox(OpenJobFailureText(opened), QStringLiteral("Marrowdale"), MB_OK | MB_ICONERROR);
        m_job.reset();
        return opened;
    }
    return BuildProject();
}

// Creates a new list project at m_projectPath with a description, six sum variables, a bold title
// text and a report container that holds one BankNote table. Returns a negative value if the open
// fails, kJobOutputFailed if the save fails, and otherwise the result of naming the data line.
int CNewPrintDlg::BuildProject()
{
    CDomProject project;
    int r = project.Open(m_job.get(), kTypeList, m_projectPath, CDomProject::kOpenNew);
    if (r < 0) {
        Prompts().MessageBox(QStringLiteral("Error open project"), QStringLiteral("Marrowdale"),
                             MB_OK | MB_ICONWARNING);
        return r;
    }
    const CDomItem root = project.Root();
    root.SetProperty(QStringLiteral("ProjectParameters.LL.ProjectDescription.Contents"), m_titleText);
    const CDomItem sums = root.GetSubObject(QStringLiteral("SumVars"));
    const struct
    {
        const char* name;
        const char* contents;
    } sumVars[] = {
        {"@TotalCost", "BankNote.Cost"},
        {"@TotalQuantity", "BankNote.Quantity"},
        {"@TotalValue", "BankNote.Value"},
        {"@GroupTotalCost", "BankNote.Cost"},
        {"@GroupTotalQuantity", "BankNote.Quantity"},
        {"@GroupTotalValue", "BankNote.Value"},
    };
    // The bound of 6 matches the six entries in sumVars.
    for (int i = 0; i < 6; ++i) {
        const CDomItem s = sums.CreateItem(i, QLatin1String(sumVars[i].name));
        s.SetProperty(QStringLiteral("Contents"), QLatin1String(sumVars[i].contents));
        s.SetProperty(QStringLiteral("IsPageSum"), QStringLiteral("False"));
        s.SetProperty(QStringLiteral("Name"), QLatin1String(sumVars[i].name));
    }
    const CDomItem objects = root.GetSubObject(QStringLiteral("Objects"));
    const CDomItem title = objects.CreateItem(0, QStringLiteral("Text"));
    title.SetProperty(QStringLiteral("Name"), QStringLiteral("My new Textobject"));
    const CDomItem region = root.GetSubObject(QStringLiteral("Regions")).GetFirstItem(0);
    // Only landscape is written; portrait keeps the orientation the new project already has.
    if (m_landscape->isChecked())
        region.SetProperty(QStringLiteral("Paper.Orientation"), QStringLiteral("2"));
    QString extent;
    region.GetProperty(QStringLiteral("Paper.Extent.Horizontal"), extent);
    // The object width is the horizontal extent minus 10500, and the container height is the
    // vertical extent minus 40500. An extent of "200000" gives a width of "189500".
    const QString width = QString::number(LeadingInt(extent) - 10500);
    extent.clear();
    region.GetProperty(QStringLiteral("Paper.Extent.Vertical"), extent);
    const QString height = QString::number(LeadingInt(extent) - 40500);

    title.SetProperty(QStringLiteral("Position.Left"), QStringLiteral("10000"));
    title.SetProperty(QStringLiteral("Position.Top"), QStringLiteral("10000"));
    title.SetProperty(QStringLiteral("Position.Width"), width);
    title.SetProperty(QStringLiteral("Position.Height"), QStringLiteral("10000"));
    title.SetProperty(QStringLiteral("LayerID"), QStringLiteral("1"));
    const CDomItem paragraph =
        title.GetSubObject(QStringLiteral("Paragraphs")).CreateItem(0, QStringLiteral("Paragraph"));
    // A quote in the title is doubled, so that the text constant stays whole.
    QString quoted = m_titleText;
    // A title such as O'Neil becomes 'O''Neil' in the paragraph's contents.
    quoted.replace(QLatin1Char('\''), QLatin1String("''"));
    paragraph.SetProperty(QStringLiteral("Contents"), QLatin1Char('\'') + quoted + QLatin1Char('\''));
    paragraph.SetProperty(QStringLiteral("Font.Bold"), QStringLiteral("True"));
    paragraph.SetProperty(QStringLiteral("Font.Size"), QStringLiteral("16.0"));

    DeclareReportData(*m_job, m_ctx.reportData);

    const CDomItem container = objects.CreateItem(0, QStringLiteral("ReportContainer"));
    container.SetProperty(QStringLiteral("Position.Left"), QStringLiteral("5000"));
    container.SetProperty(QStringLiteral("Position.Top"), QStringLiteral("22000"));
    container.SetProperty(QStringLiteral("Position.Width"), width);
    container.SetProperty(QStringLiteral("Position.Height"), height);
    const CDomItem table =
        container.GetSubObject(QStringLiteral("SubItems")).CreateItem(0, QStringLiteral("Table"));
    const int source = table.SetProperty(QStringLiteral("SourceTablePath"), QStringLiteral("BankNote"));
    // A failure to bind the table's source is shown, but the build goes on.
    if (source < 0)
        Prompts().MessageBox(DomErrorText(source), QString(), MB_OK);
    // m_sortText also goes to the print callback, so the table's sort and the printed data use the
    // same text.
    table.SetProperty(QStringLiteral("SortOrderID"), m_sortText);
    table.SetProperty(QStringLiteral("TableID"), QStringLiteral("BankNote"));
    const CDomItem lines = table.GetSubObject(QStringLiteral("Lines"));
    if (m_showTotals) {
        const CDomItem footer =
            lines.GetSubObject(QStringLiteral("Footer")).CreateItem(0, QStringLiteral("Line"));
        footer.SetProperty(QStringLiteral("Name"), QStringLiteral("Footer Line 1"));
        footer.SetProperty(QStringLiteral("Condition"), QStringLiteral("LastPage()"));
        const CDomItem cell =
            footer.GetSubObject(QStringLiteral("Fields")).CreateItem(0, QStringLiteral("Text"));
        cell.SetProperty(QStringLiteral("Contents"), QLatin1String(kTotalsFormula));
        cell.SetProperty(QStringLiteral("Width"), QStringLiteral("150000"));
    }
    const CDomItem data = lines.GetSubObject(QStringLiteral("Data")).CreateItem(0, QStringLiteral("Line"));
    r = data.SetProperty(QStringLiteral("Name"), QStringLiteral("Data Line 1"));
    QString limitText;
    container.GetProperty(QStringLiteral("Position.Width"), limitText);
    // The limit is read back from the container after its width was set, so it is the width the
    // engine holds, parsed by LeadingInt.
    const qint64 limit = LeadingInt(limitText);
    const CDomItem header =
        lines.GetSubObject(QStringLiteral("Header")).CreateItem(0, QStringLiteral("Line"));
    const CDomItem headerCells = header.GetSubObject(QStringLiteral("Fields"));
    const CDomItem dataCells = data.GetSubObject(QStringLiteral("Fields"));
    qint64 total = 0;
    int offset = 0;
    m_leftOut.clear();
    // The picture column takes 20000 units and shifts every later cell index by one through
    // offset.
    if (m_showPicture) {
        const CDomItem head = headerCells.CreateItem(0, QStringLiteral("Text"));
        head.SetProperty(QStringLiteral("Contents"), QStringLiteral("'Image'"));
        head.SetProperty(QStringLiteral("Width"), QStringLiteral("20000"));
        const CDomItem picture = dataCells.CreateItem(0, QStringLiteral("Drawing"));
        // The note's own picture; the catalogue's (or its placeholder) only
        // for a note without one.
        picture.SetProperty(QStringLiteral("Contents"), QLatin1String(kNotePictureFormula));
        picture.SetProperty(QStringLiteral("Width"), QStringLiteral("20000"));
        picture.SetProperty(QStringLiteral("Height"), QStringLiteral("20000"));
        total = 20000;
        offset = 1;
    }
    for (int i = 0; i < m_fields->rowCount(); ++i) {
        const QString heading = m_fields->item(i, 1) ? m_fields->item(i, 1)->text() : QString();
        const qint64 w =
            qint64(m_fields->item(i, 0) ? LeadingInt(m_fields->item(i, 0)->text()) : 0) * kUnitsPerPixel;
        const CColumnInfo* column =
            m_fields->item(i, 0)
                ? CColumnInfo::FromItemData(m_fields->item(i, 0)->data(CColumnInfo::kItemDataRole))
                : nullptr;
        const QString reportName = PrintedField(column);
        // The running total includes the picture column. Example: with a limit of 189500, a
        // picture and rows of 300, 200 and 100 pixels, the total goes 110000, 170000, 200000, so
        // the third row and every row after it are left out.
        total += w;
        // The first column past the container's width ends the table; the
        // user is told which are left out.
        if (total > limit) {
            for (int j = i; j < m_fields->rowCount(); ++j)
                m_leftOut.append(m_fields->item(j, 1) ? m_fields->item(j, 1)->text() : QString());
            break;
        }
        QString quotedHeading = heading;
        quotedHeading.replace(QLatin1Char('\''), QLatin1String("''"));
        const CDomItem head = headerCells.CreateItem(i + offset, QStringLiteral("Text"));
        // Headings are quoted and their quotes doubled, like the title; data cells take the
        // unquoted formula from PrintedField.
        head.SetProperty(QStringLiteral("Contents"), QLatin1Char('\'') + quotedHeading + QLatin1Char('\''));
        head.SetProperty(QStringLiteral("Filling.Style"), QStringLiteral("1"));
        head.SetProperty(QStringLiteral("Filling.Color"), QStringLiteral("RGB(204,204,255)"));
        head.SetProperty(QStringLiteral("Font.Bold"), QStringLiteral("True"));
        head.SetProperty(QStringLiteral("Width"), QString::number(w));
        const CDomItem cell = dataCells.CreateItem(i + offset, QStringLiteral("Text"));
        cell.SetProperty(QStringLiteral("Contents"), reportName);
        cell.SetProperty(QStringLiteral("Width"), QString::number(w));
    }
    // Written whole or not at all: a failure leaves the old file and is reported.
    if (project.Save() < 0) {
        // A failed save overrides the result that is returned, so OnPrint and OnDesign stop.
        Prompts().MessageBox(project.LastErrorText(), QStringLiteral("Marrowdale"), MB_OK | MB_ICONWARNING);
        r = kJobOutputFailed;
    }
    // Once the open has succeeded, the project is closed on both the success and the failure path.
    project.Close();
    return r;
}

// Returns true when no column was cut. Otherwise it lists the cut headings and goes on only on OK.
// The project is already saved without them either way.
bool CNewPrintDlg::AcceptLeftOutColumns()
{
    if (m_leftOut.isEmpty())
        return true;
    const QString text =
        QStringLiteral("These columns do not fit across the page and are left out of the report:\r\n\r\n"
                       "%1\r\n\r\nChoose Landscape or narrower widths to print them. Go on without them?")
            .arg(m_leftOut.join(QStringLiteral(", ")));
    return Prompts().MessageBox(text, QStringLiteral("Marrowdale"), MB_OKCANCEL | MB_ICONWARNING) == IDOK;
}

void CNewPrintDlg::OnPrint()
{
    const int r = OpenJobAndBuild();
    // OpenJobAndBuild has already shown its own message, so a failure here shows a second box.
    if (r < 0) {
        Prompts().MessageBox(QStringLiteral("Error creating project"), QStringLiteral("Marrowdale"),
                             MB_OK | MB_ICONWARNING);
        return;
    }
    if (!AcceptLeftOutColumns())
        return;
    // The callback is optional. The job stays held until the next build or until the dialog
    // closes.
    if (m_ctx.printDynamicReport)
        m_ctx.printDynamicReport(*m_job, m_selectedOnlyValue, m_sortText);
}

void CNewPrintDlg::OnDesign()
{
    // The Design button is hidden, so only a direct call reaches this path.
    if (OpenJobAndBuild() < 0 || !AcceptLeftOutColumns())
        return;
    // The designer opens the same project file that the build has just written.
    if (DefineLayout(*m_job, this, QStringLiteral("Designer"), kTypeList, m_projectPath) < 0)
        Prompts().MessageBox(QString::fromLatin1(kDesignerFailedText), QStringLiteral("Marrowdale"),
                             MB_OK | MB_ICONWARNING);
}

void CNewPrintDlg::OnCloseButton()
{
    // With an empty table nothing is written back, so an empty choice never replaces the stored
    // print columns.
    if (m_ctx.headerMgr && m_fields->rowCount() > 0) {
        // The widths chosen here reach the columns with the choice of fields.
        for (int r = 0; r < m_fields->rowCount(); ++r) {
            QTableWidgetItem* item = m_fields->item(r, 0);
            CColumnInfo* column =
                item ? CColumnInfo::FromItemData(item->data(CColumnInfo::kItemDataRole)) : nullptr;
            if (column)
                column->SetWidth(static_cast<quint16>(qBound(0, LeadingInt(item->text()), 65535)));
        }
        m_ctx.headerMgr->SetPrintColumnsFromList(m_ctx.printSet, m_fields);
    }
    CloseJob();
    // Close always ends the dialog as rejected, after the write-back above.
    QDialog::reject();
}

void CNewPrintDlg::reject()
{
    // Esc and the title-bar close end here, closing the job without writing widths or fields back.
    CloseJob();
    QDialog::reject();
}

} // namespace rpt
