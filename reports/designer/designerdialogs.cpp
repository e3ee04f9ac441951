/*
 * Provides three modal dialogs for whole-project settings: page setup, label grid and sum
 * variables. Each dialog loads a copy of the project into its widgets and rebuilds a candidate
 * project from them on every edit. It then checks that candidate, shows the first fault in a red
 * status label and disables OK while a fault exists. The caller reads the result through Project()
 * or SumVariables(). Lengths are shown in millimetres and held in units of a thousandth of a
 * millimetre: values are divided by 1000.0 on the way in and go through MmToUnits on the way out.
 */
#include "reports/designer/designerdialogs.h"

#include "platform/ui/buttontexts.h"
#include "platform/ui/dialoghelp.h"
#include "platform/ui/listtab.h"
#include "reports/designer/propertypanel.h"
#include "reports/engine/compiledproject.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

namespace rpt {

namespace {

// A named paper in project units; for example, A4's 210 mm width is stored as 210000.
struct PaperSize
{
    const char* name;
    qint32 width;
    qint32 height;
};

// The combo box lists these in order and then "Custom", so a combo index equal to the array size
// means no named paper.
const PaperSize kPapers[] = {
    {"A4 (210 x 297 mm)", 210000, 297000},     {"A5 (148 x 210 mm)", 148000, 210000},
    {"A6 (105 x 148 mm)", 105000, 148000},     {"Letter (8.5 x 11 in)", 215900, 279400},
    {"Legal (8.5 x 14 in)", 215900, 355600},   {"Index card (5 x 3 in)", 127000, 76200},
    {"Index card (6 x 4 in)", 152400, 101600},
};

// Each dialog adds exactly one of these boxes, and SetOk finds it by type among the dialog's
// children to switch OK.
QDialogButtonBox* Buttons(QDialog* dlg)
{
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dlg);
    UsePlainStandardButtonTexts(*buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dlg, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dlg, &QDialog::reject);
    return buttons;
}

// Does nothing while the dialog has no button box yet.
void SetOk(QDialog* dlg, bool on)
{
    if (auto* box = dlg->findChild<QDialogButtonBox*>())
        box->button(QDialogButtonBox::Ok)->setEnabled(on);
}

// An empty text means no fault; CLabelGridDialog::IsAcceptable reads the label directly.
QLabel* MakeStatusLabel(QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setWordWrap(true);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, QColor(180, 0, 0));
    label->setPalette(pal);
    return label;
}

} // namespace

// The widgets are built first, then filled from the project, and only then are change signals
// connected. This keeps the initial setValue calls from running UpdateState before every widget
// exists.
CPageSetupDialog::CPageSetupDialog(QWidget* parent, const CReportProject& project)
    : QDialog(parent), m_project(project)
{
    AddHelpKey(this, HelpContext::DesignerPageSetup);
    setWindowTitle(QStringLiteral("Page Setup"));
    auto* layout = new QVBoxLayout(this);
    auto* paperBox = new QGroupBox(QStringLiteral("Paper"), this);
    auto* pf = new QFormLayout(paperBox);
    m_paper = new QComboBox(paperBox);
    m_paper->setAccessibleName(QStringLiteral("Paper size"));
    for (const PaperSize& p : kPapers)
        m_paper->addItem(QLatin1String(p.name));
    m_paper->addItem(QStringLiteral("Custom"));
    pf->addRow(QStringLiteral("&Size:"), m_paper);
    m_width = MakeMmSpin(paperBox, QStringLiteral("Paper width"));
    m_height = MakeMmSpin(paperBox, QStringLiteral("Paper height"));
    // Paper sides cannot be set below 20 mm.
    m_width->setMinimum(20);
    m_height->setMinimum(20);
    pf->addRow(QStringLiteral("&Width:"), m_width);
    pf->addRow(QStringLiteral("&Height:"), m_height);
    auto* orient = new QHBoxLayout;
    m_portrait = new QRadioButton(QStringLiteral("&Portrait"), paperBox);
    m_landscape = new QRadioButton(QStringLiteral("La&ndscape"), paperBox);
    orient->addWidget(m_portrait);
    orient->addWidget(m_landscape);
    orient->addStretch();
    pf->addRow(QStringLiteral("Orientation:"), orient);
    layout->addWidget(paperBox);

    auto* marginBox = new QGroupBox(QStringLiteral("Margins"), this);
    auto* mf = new QFormLayout(marginBox);
    // The order Left, Top, Right, Bottom fixes the meaning of the m_margins indexes read back in
    // Project().
    const char* const names[] = {"Left", "Top", "Right", "Bottom"};
    for (int i = 0; i < 4; ++i) {
        m_margins[i] = MakeMmSpin(marginBox, QStringLiteral("%1 margin").arg(QLatin1String(names[i])), 200);
        mf->addRow(QStringLiteral("&%1:").arg(QLatin1String(names[i])), m_margins[i]);
    }
    layout->addWidget(marginBox);
    auto* df = new QFormLayout;
    m_description = new QLineEdit(project.description, this);
    m_description->setAccessibleName(QStringLiteral("Description"));
    df->addRow(QStringLiteral("&Description:"), m_description);
    layout->addLayout(df);
    m_status = MakeStatusLabel(this);
    layout->addWidget(m_status);
    layout->addWidget(Buttons(this));

    const PageSetup& page = project.page;
    m_width->setValue(page.paperWidth / 1000.0);
    m_height->setValue(page.paperHeight / 1000.0);
    (page.landscape ? m_landscape : m_portrait)->setChecked(true);
    m_margins[0]->setValue(page.marginLeft / 1000.0);
    m_margins[1]->setValue(page.marginTop / 1000.0);
    m_margins[2]->setValue(page.marginRight / 1000.0);
    m_margins[3]->setValue(page.marginBottom / 1000.0);
    // Starts at the Custom index, and any matching paper overwrites it. Dimensions must match
    // exactly in the stored order: 215900 x 279400 selects Letter, but 279400 x 215900 stays
    // Custom.
    int paper = static_cast<int>(std::size(kPapers));
    for (int i = 0; i < static_cast<int>(std::size(kPapers)); ++i) {
        if (kPapers[i].width == page.paperWidth && kPapers[i].height == page.paperHeight)
            paper = i;
    }
    m_paper->setCurrentIndex(paper);
    // activated fires only on a user choice, not on the setCurrentIndex call above, so opening the
    // dialog never overwrites the project's stored sizes.
    connect(m_paper, &QComboBox::activated, this, &CPageSetupDialog::PaperChosen);
    for (QDoubleSpinBox* s : {m_width, m_height, m_margins[0], m_margins[1], m_margins[2], m_margins[3]})
        connect(s, &QDoubleSpinBox::valueChanged, this, &CPageSetupDialog::UpdateState);
    connect(m_landscape, &QRadioButton::toggled, this, &CPageSetupDialog::UpdateState);
    UpdateState();
}

// Choosing Custom, whose index is past the table, leaves the width and height as they are.
void CPageSetupDialog::PaperChosen()
{
    const int i = m_paper->currentIndex();
    if (i < 0 || i >= static_cast<int>(std::size(kPapers)))
        return;
    m_width->setValue(kPapers[i].width / 1000.0);
    m_height->setValue(kPapers[i].height / 1000.0);
}

// Starts from the original copy so that project fields without widgets survive. UpdateState also
// calls this after every change to get a candidate to check.
CReportProject CPageSetupDialog::Project() const
{
    CReportProject p = m_project;
    p.page.paperWidth = MmToUnits(m_width->value());
    p.page.paperHeight = MmToUnits(m_height->value());
    p.page.landscape = m_landscape->isChecked();
    p.page.marginLeft = MmToUnits(m_margins[0]->value());
    p.page.marginTop = MmToUnits(m_margins[1]->value());
    p.page.marginRight = MmToUnits(m_margins[2]->value());
    p.page.marginBottom = MmToUnits(m_margins[3]->value());
    p.description = m_description->text();
    // The container keeps to the new paper.
    if (p.hasContainer) {
        QRect& f = p.container.frame;
        f.setLeft(qMin(f.left(), p.page.Width() - 10000));
        f.setTop(qMin(f.top(), p.page.Height() - 10000));
        f.setWidth(qMax(1000, qMin(f.width(), p.page.Width() - f.left())));
        f.setHeight(qMax(1000, qMin(f.height(), p.page.Height() - f.top())));
    }
    return p;
}

// The margin test runs before Validate so that its message wins. On portrait A6, 105 mm wide, left
// and right margins of 60 mm and 50 mm total 110 mm and disable OK.
void CPageSetupDialog::UpdateState()
{
    const CReportProject p = Project();
    QString fault;
    if (p.page.marginLeft + p.page.marginRight >= p.page.Width() ||
        p.page.marginTop + p.page.marginBottom >= p.page.Height())
        fault = QStringLiteral("The margins leave no room on the paper.");
    else
        fault = p.Validate();
    m_status->setText(fault);
    SetOk(this, fault.isEmpty());
}

// Each builder lambda connects its spin box after setting the value, so only user edits run
// UpdateState; the final UpdateState call checks the initial grid once.
CLabelGridDialog::CLabelGridDialog(QWidget* parent, const CReportProject& project)
    : QDialog(parent), m_project(project)
{
    AddHelpKey(this, HelpContext::DesignerLabelGrid);
    setWindowTitle(QStringLiteral("Label Grid"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    const LabelGrid& g = project.grid;
    auto mm = [this, form](const QString& label, const QString& name, qint32 value) {
        QDoubleSpinBox* s = MakeMmSpin(this, name, 2000);
        s->setValue(value / 1000.0);
        form->addRow(label, s);
        connect(s, &QDoubleSpinBox::valueChanged, this, &CLabelGridDialog::UpdateState);
        return s;
    };
    auto count = [this, form](const QString& label, const QString& name, int value, int max) {
        auto* s = new QSpinBox(this);
        // Counts start at 1. The upper bound is passed per field: 50 columns, 100 rows and 5000
        // for the start label.
        s->setRange(1, max);
        s->setValue(value);
        s->setAccessibleName(name);
        form->addRow(label, s);
        connect(s, &QSpinBox::valueChanged, this, &CLabelGridDialog::UpdateState);
        return s;
    };
    m_labelWidth = mm(QStringLiteral("Label &width:"), QStringLiteral("Label width"), g.labelWidth);
    m_labelHeight = mm(QStringLiteral("Label &height:"), QStringLiteral("Label height"), g.labelHeight);
    m_columns = count(QStringLiteral("&Columns:"), QStringLiteral("Columns"), g.columns, 50);
    m_rows = count(QStringLiteral("&Rows:"), QStringLiteral("Rows"), g.rows, 100);
    m_hgap = mm(QStringLiteral("Gap &across:"), QStringLiteral("Gap between columns"), g.horizontalGap);
    m_vgap = mm(QStringLiteral("Gap &down:"), QStringLiteral("Gap between rows"), g.verticalGap);
    m_left = mm(QStringLiteral("&Left edge:"), QStringLiteral("Left edge of the first label"), g.left);
    m_top = mm(QStringLiteral("&Top edge:"), QStringLiteral("Top edge of the first label"), g.top);
    m_start =
        count(QStringLiteral("&Start at label:"), QStringLiteral("Start position"), g.startPosition, 5000);
    m_across = new QCheckBox(QStringLiteral("Fill each row &before the next"), this);
    m_across->setChecked(g.acrossFirst);
    form->addRow(QString(), m_across);
    layout->addLayout(form);
    m_status = MakeStatusLabel(this);
    layout->addWidget(m_status);
    layout->addWidget(Buttons(this));
    UpdateState();
}

CReportProject CLabelGridDialog::Project() const
{
    CReportProject p = m_project;
    LabelGrid& g = p.grid;
    g.labelWidth = MmToUnits(m_labelWidth->value());
    g.labelHeight = MmToUnits(m_labelHeight->value());
    g.columns = m_columns->value();
    g.rows = m_rows->value();
    g.horizontalGap = MmToUnits(m_hgap->value());
    g.verticalGap = MmToUnits(m_vgap->value());
    g.left = MmToUnits(m_left->value());
    g.top = MmToUnits(m_top->value());
    g.startPosition = m_start->value();
    g.acrossFirst = m_across->isChecked();
    return p;
}

// True when the last UpdateState found no fault. The answer comes from the status label's text, so
// it is only as current as the last check.
bool CLabelGridDialog::IsAcceptable() const
{
    return m_status->text().isEmpty();
}

void CLabelGridDialog::UpdateState()
{
    const CReportProject p = Project();
    // A zero or negative label size is reported without running Validate.
    QString fault = p.grid.labelWidth <= 0 || p.grid.labelHeight <= 0
                        ? QStringLiteral("A label needs a size.")
                        : p.Validate();
    m_status->setText(fault);
    SetOk(this, fault.isEmpty());
}

// m_decl is held by reference, so decl must outlive the dialog.
CSumVariablesDialog::CSumVariablesDialog(QWidget* parent, const CReportProject& project,
                                         const CReportDeclarations& decl)
    : QDialog(parent), m_decl(decl)
{
    AddHelpKey(this, HelpContext::DesignerSumVariables);
    setWindowTitle(QStringLiteral("Sum Variables"));
    auto* layout = new QVBoxLayout(this);
    auto* hint =
        new QLabel(QStringLiteral("A sum variable adds up its formula over the printed rows; formulas "
                                  "use it by its name (\"@TotalCost\")."),
                   this);
    hint->setWordWrap(true);
    layout->addWidget(hint);
    m_table = new QTableWidget(0, 3, this);
    m_table->setAccessibleName(QStringLiteral("Sum variables"));
    TabLeavesList(*m_table);
    m_table->setHorizontalHeaderLabels(
        {QStringLiteral("Name"), QStringLiteral("Sums the formula"), QStringLiteral("Per page")});
    m_table->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    // Column 2 carries only a check state. Rows are appended in project order, so row r starts out
    // as sumVariables[r].
    auto addRow = [this](const SumVariable& s) {
        const int r = m_table->rowCount();
        m_table->insertRow(r);
        m_table->setItem(r, 0, new QTableWidgetItem(s.name));
        m_table->setItem(r, 1, new QTableWidgetItem(s.contents));
        auto* page = new QTableWidgetItem;
        page->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        page->setCheckState(s.pageSum ? Qt::Checked : Qt::Unchecked);
        m_table->setItem(r, 2, page);
    };
    for (const SumVariable& s : project.sumVariables)
        addRow(s);
    layout->addWidget(m_table, 1);
    auto* row = new QHBoxLayout;
    auto* add = new QPushButton(QIcon::fromTheme(QStringLiteral("list-add")), QStringLiteral("&Add"), this);
    auto* remove =
        new QPushButton(QIcon::fromTheme(QStringLiteral("list-remove")), QStringLiteral("&Remove"), this);
    row->addWidget(add);
    row->addWidget(remove);
    row->addStretch();
    layout->addLayout(row);
    m_status = MakeStatusLabel(this);
    layout->addWidget(m_status);
    layout->addWidget(Buttons(this));
    // A new row is named from the row count, so with 2 rows the next one is "@Sum3". Its formula
    // is "0" and the per-page box is unchecked.
    connect(add, &QPushButton::clicked, this, [this, addRow] {
        addRow(
            SumVariable{QStringLiteral("@Sum%1").arg(m_table->rowCount() + 1), QStringLiteral("0"), false});
        UpdateState();
    });
    // Removes only the current row; with no current row it just rechecks.
    connect(remove, &QPushButton::clicked, this, [this] {
        if (m_table->currentRow() >= 0)
            m_table->removeRow(m_table->currentRow());
        UpdateState();
    });
    connect(m_table, &QTableWidget::itemChanged, this, &CSumVariablesDialog::UpdateState);
    resize(560, 360);
    UpdateState();
}

// Names are trimmed but formulas are not. A missing cell gives an empty string or an unchecked
// per-page flag.
QList<SumVariable> CSumVariablesDialog::SumVariables() const
{
    QList<SumVariable> out;
    for (int r = 0; r < m_table->rowCount(); ++r) {
        SumVariable s;
        s.name = m_table->item(r, 0) ? m_table->item(r, 0)->text().trimmed() : QString();
        s.contents = m_table->item(r, 1) ? m_table->item(r, 1)->text() : QString();
        s.pageSum = m_table->item(r, 2) && m_table->item(r, 2)->checkState() == Qt::Checked;
        out.append(s);
    }
    return out;
}

// First validates the names through a scratch project that holds only these variables. It then
// checks each formula in row order against the declarations, and the first fault is returned. For
// example, a text formula in the first row gives "@Sum1: the formula must give a number".
QString CSumVariablesDialog::Check() const
{
    CReportProject p;
    p.sumVariables = SumVariables();
    const QString invalid = p.Validate();
    if (!invalid.isEmpty())
        return invalid;
    for (const SumVariable& s : p.sumVariables) {
        // Starts as Text, so if CheckFormula leaves the type unset the formula fails the number
        // test.
        ValueType type = ValueType::Text;
        const FormulaError e = CheckFormula(s.contents, m_decl, false, &type);
        if (e.IsError())
            return QStringLiteral("%1: %2").arg(s.name, e.ToText());
        if (type != ValueType::Number)
            return QStringLiteral("%1: the formula must give a number").arg(s.name);
    }
    return QString();
}

void CSumVariablesDialog::UpdateState()
{
    const QString fault = Check();
    m_status->setText(fault);
    SetOk(this, fault.isEmpty());
}

} // namespace rpt
