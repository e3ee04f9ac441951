/*
 * Provides two dialogs and a sample renderer. The print options dialog fills its widgets from a
 * PrintOptions, recomputes the enabled state through UpdateState after every change, checks a file
 * output in accept, and reads the choices back in Options on top of the options it was given. The
 * project chooser lists the project files in one folder and redraws a preview whenever the
 * selection changes. RenderProjectSample makes that preview: it compiles the project, fills a
 * value table with the declared sample values, and drives a renderer into a sink that keeps only
 * page 1 as an image.
 */
#include "reports/engine/engineui.h"

#include "data/file/outputtarget.h"
#include "platform/ui/buttontexts.h"
#include "platform/ui/dialoghelp.h"
#include "platform/ui/prompt.h"
#include "reports/engine/compiledproject.h"
#include "reports/engine/outputtargets.h"
#include "reports/engine/paintersink.h"
#include "reports/engine/reportjob.h"
#include "reports/engine/reportrenderer.h"
#include "reports/engine/shippedprojects.h"
#include "reports/engine/valuetable.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace rpt {

namespace {

// Draws the first page into an image; later pages are laid out and dropped.
class CFirstPageSink : public CPainterSink
{
public:
    // Only the width is fixed here; the height is derived from each page's own proportions.
    explicit CFirstPageSink(int widthPx) : m_width(widthPx) {}

    bool BeginPage(int page, const PageSetup& setup) override
    {
        // Later pages still report success, so the renderer keeps laying them out, but no image is
        // attached for them to draw on.
        if (page != 1)
            return true;
        // The page width is taken as 25400 units per inch. For example, a page 210000 units wide
        // drawn 600 px wide gives 600*25400/210000, about 72.6 dpi.
        const double dpi = m_width * 25400.0 / setup.Width();
        // The height uses the same dpi and is at least 1 px.
        image = QImage(m_width, qMax(1, qRound(setup.Height() * dpi / 25400.0)), QImage::Format_RGB32);
        // QImage stores resolution per metre: 96 dpi / 0.0254 gives 3780.
        const int dpm = qRound(dpi / 0.0254);
        image.setDotsPerMeterX(dpm);
        image.setDotsPerMeterY(dpm);
        // A new RGB32 image has no defined content, so it is filled with white first.
        image.fill(Qt::white);
        Attach(&image);
        Painter().setRenderHint(QPainter::Antialiasing);
        Painter().setRenderHint(QPainter::TextAntialiasing);
        return true;
    }
    // Detach runs at the end of every page, including pages that were never attached.
    void EndPage() override { Detach(); }

    QImage image;

private:
    int m_width;
};

} // namespace

CPrintOptionsDialog::CPrintOptionsDialog(QWidget* parent, const PrintOptions& options)
    : QDialog(parent), m_options(options)
{
    AddHelpKey(this, HelpContext::PrintOptions);
    setWindowTitle(QStringLiteral("Select printing options"));
    auto* layout = new QVBoxLayout(this);

    auto* outputBox = new QGroupBox(QStringLiteral("Output"), this);
    auto* form = new QFormLayout(outputBox);
    m_target = new QComboBox(outputBox);
    m_target->setAccessibleName(QStringLiteral("Output"));
    // Only the targets flagged for the dialog are offered.
    for (const OutputTarget& t : OutputTargets()) {
        if (t.flags & kTargetInDialog)
            m_target->addItem(t.Label(), t.Id());
    }
    const int current = m_target->findData(options.target);
    // If the saved target is not offered, the item whose data is "PRV" is chosen. If that item is
    // missing too, findData gives -1 and nothing is selected.
    m_target->setCurrentIndex(current >= 0 ? current : m_target->findData(QStringLiteral("PRV")));
    form->addRow(QStringLiteral("&Output to:"), m_target);

    auto* printerRow = new QHBoxLayout;
    m_printer = new QComboBox(outputBox);
    m_printer->setAccessibleName(QStringLiteral("Printer"));
    const QStringList printers = QPrinterInfo::availablePrinterNames();
    // The placeholder item has empty data, so Options returns an empty printer name.
    if (printers.isEmpty())
        m_printer->addItem(QStringLiteral("(no printer installed)"), QString());
    for (const QString& p : printers)
        m_printer->addItem(p, p);
    // An empty saved printer means the system default. If neither printer is listed, the first
    // item stays selected.
    const int pi =
        m_printer->findData(options.printer.isEmpty() ? QPrinterInfo::defaultPrinterName() : options.printer);
    if (pi >= 0)
        m_printer->setCurrentIndex(pi);
    m_properties = new QPushButton(QStringLiteral("P&roperties..."), outputBox);
    printerRow->addWidget(m_printer, 1);
    printerRow->addWidget(m_properties);
    form->addRow(QStringLiteral("Printer:"), printerRow);

    auto* fileRow = new QHBoxLayout;
    m_file = new QLineEdit(options.file, outputBox);
    m_file->setAccessibleName(QStringLiteral("Output file"));
    m_browse = new QPushButton(QStringLiteral("&Browse..."), outputBox);
    fileRow->addWidget(m_file, 1);
    fileRow->addWidget(m_browse);
    form->addRow(QStringLiteral("File:"), fileRow);
    layout->addWidget(outputBox);

    auto* pagesBox = new QGroupBox(QStringLiteral("Pages"), this);
    auto* pages = new QHBoxLayout(pagesBox);
    m_all = new QRadioButton(QStringLiteral("&All"), pagesBox);
    m_range = new QRadioButton(QStringLiteral("Pa&ges from"), pagesBox);
    m_from = new QSpinBox(pagesBox);
    m_to = new QSpinBox(pagesBox);
    m_from->setRange(1, 99999);
    m_to->setRange(1, 99999);
    // A lastPage of 0 (all pages) is shown as the spin box maximum, 99999.
    m_from->setValue(qMax(1, options.firstPage));
    m_to->setValue(options.lastPage > 0 ? options.lastPage : 99999);
    m_from->setAccessibleName(QStringLiteral("First page"));
    m_to->setAccessibleName(QStringLiteral("Last page"));
    (options.lastPage > 0 || options.firstPage > 1 ? m_range : m_all)->setChecked(true);
    pages->addWidget(m_all);
    pages->addWidget(m_range);
    pages->addWidget(m_from);
    pages->addWidget(new QLabel(QStringLiteral("to"), pagesBox));
    pages->addWidget(m_to);
    pages->addStretch();
    layout->addWidget(pagesBox);

    auto* sortBox = new QGroupBox(QStringLiteral("Sort order"), this);
    auto* sortLayout = new QVBoxLayout(sortBox);
    m_sort = new QComboBox(sortBox);
    m_sort->setAccessibleName(QStringLiteral("Sort order"));
    // The first entry has empty data, and Options then keeps the incoming sort order.
    m_sort->addItem(QStringLiteral("(as the project says)"), QString());
    for (const DeclaredSortOrder& s : options.sortOrders)
        m_sort->addItem(s.displayText.isEmpty() ? s.id : s.displayText, s.id);
    const int si = m_sort->findData(options.sortOrder);
    m_sort->setCurrentIndex(si >= 0 ? si : 0);
    sortLayout->addWidget(m_sort);
    // The box is hidden when the table declares no sort orders, so the default entry is the only
    // choice.
    sortBox->setVisible(!options.sortOrders.isEmpty());
    layout->addWidget(sortBox);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    UsePlainStandardButtonTexts(*buttons);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_target, &QComboBox::currentIndexChanged, this, [this] {
        // A new output type proposes the project's file name with its extension.
        const OutputTarget* t = FindOutputTarget(m_target->currentData().toString());
        if (t && t->WritesFile() && !m_file->text().isEmpty()) {
            const QFileInfo fi(m_file->text());
            // Only the extension changes. For example, "out/list.pdf" switched to a target with
            // extension csv becomes "out/list.csv"; completeBaseName keeps everything before the
            // last dot. An empty file field is left alone.
            m_file->setText(fi.dir().filePath(fi.completeBaseName() + QLatin1Char('.') + t->Extension()));
        }
        UpdateState();
    });
    // Radio buttons that share a parent are exclusive, so m_all toggles whenever either button
    // changes; one connection covers both.
    connect(m_all, &QRadioButton::toggled, this, [this] { UpdateState(); });
    // A file name typed or chosen with Browse makes a file output possible.
    connect(m_file, &QLineEdit::textChanged, this, [this] { UpdateState(); });
    connect(m_browse, &QPushButton::clicked, this, [this] { Browse(); });
    connect(m_properties, &QPushButton::clicked, this, [this] { PrinterProperties(); });
    // Sets the initial enabled state before the dialog is shown.
    UpdateState();
}

void CPrintOptionsDialog::UpdateState()
{
    const QString target = m_target->currentData().toString();
    const OutputTarget* t = FindOutputTarget(target);
    const bool printer = target == QLatin1String(kTargetPrinter);
    const bool file = t && t->WritesFile();
    // The printer list is queried again on each update rather than cached.
    m_printer->setEnabled(printer && !QPrinterInfo::availablePrinterNames().isEmpty());
    m_properties->setEnabled(m_printer->isEnabled());
    m_file->setEnabled(file);
    m_browse->setEnabled(file);
    m_from->setEnabled(m_range->isChecked());
    m_to->setEnabled(m_range->isChecked());
    // The button box is found through findChild because no member pointer to it is kept.
    if (auto* ok = findChild<QDialogButtonBox*>()) {
        // OK is disabled for printer output when no printer is installed, and for file output
        // while the file name is blank.
        const bool possible = (!printer || !QPrinterInfo::availablePrinterNames().isEmpty()) &&
                              (!file || !m_file->text().trimmed().isEmpty());
        ok->button(QDialogButtonBox::Ok)->setEnabled(possible);
    }
}

void CPrintOptionsDialog::Browse()
{
    const OutputTarget* t = FindOutputTarget(m_target->currentData().toString());
    if (!t || !t->WritesFile())
        return;
    FileDialogRequest req;
    req.title = QStringLiteral("Output File");
    req.fileName = m_file->text();
    req.filter = t->Filter();
    req.defaultExt = t->Extension();
    req.help = HelpContext::PrintOptions;
    const FileDialogResult res = Prompts().GetSaveFileName(req);
    if (res.accepted) {
        m_file->setText(res.path);
        // Remembering this path lets accept skip a second overwrite question. If the text is
        // edited afterwards it no longer matches, and the question comes back.
        m_confirmed = res.path;
    }
}

void CPrintOptionsDialog::accept()
{
    const OutputTarget* t = FindOutputTarget(m_target->currentData().toString());
    QString file = m_file->text().trimmed();
    const bool toFile = t && t->WritesFile() && !file.isEmpty();
    // This compares the trimmed text as typed, before a relative name is joined with a folder
    // below.
    const bool chosen = file == m_confirmed;
    // A relative name is joined with fileFolder, or with the home folder when fileFolder is empty.
    // For example, "list.pdf" with fileFolder "/data" is checked as "/data/list.pdf".
    if (toFile && QFileInfo(file).isRelative())
        file = QDir(m_options.fileFolder.isEmpty() ? QDir::homePath() : m_options.fileFolder).filePath(file);
    // Told here, while another name can still be chosen.
    if (toFile) {
        // A non-empty text is the reason for the refusal. The dialog stays open with the name
        // selected so another can be typed.
        if (const QString why = RefusalOfOutputTarget(m_options.openCollection, file, OutputKind::Report);
            !why.isEmpty()) {
            Prompts().MessageBox(why, windowTitle(), MB_OK | MB_ICONEXCLAMATION);
            m_file->setFocus();
            m_file->selectAll();
            return;
        }
    }
    // The overwrite question comes only when the file exists and its name did not come from
    // Browse. Answering anything but Yes keeps the dialog open.
    if (toFile && !chosen) {
        if (QFileInfo::exists(file) &&
            Prompts().MessageBox(QStringLiteral("%1 already exists.\nDo you want to replace it?")
                                     .arg(QDir::toNativeSeparators(file)),
                                 windowTitle(), MB_YESNO | MB_ICONWARNING) != IDYES) {
            m_file->setFocus();
            m_file->selectAll();
            return;
        }
    }
    QDialog::accept();
}

void CPrintOptionsDialog::PrinterProperties()
{
    QPrinter printer;
    // The system dialog opens on the printer currently chosen. If a different listed printer is
    // picked there, the combo box follows it.
    printer.setPrinterName(m_printer->currentData().toString());
    QPrintDialog dlg(&printer, this);
    if (RunDialog(dlg) == QDialog::Accepted) {
        const int i = m_printer->findData(printer.printerName());
        if (i >= 0)
            m_printer->setCurrentIndex(i);
    }
}

PrintOptions CPrintOptionsDialog::Options() const
{
    // Starting from m_options carries over the fields the dialog does not edit, such as
    // fileFolder, sortOrders and openCollection.
    PrintOptions o = m_options;
    o.target = m_target->currentData().toString();
    o.printer = m_printer->currentData().toString();
    // While the file field is disabled (the target writes no file), the file is returned empty.
    o.file = m_file->isEnabled() ? m_file->text().trimmed() : QString();
    if (m_range->isChecked()) {
        o.firstPage = m_from->value();
        // A reversed range collapses to one page: from 5 to 3 gives 5 to 5.
        o.lastPage = qMax(m_from->value(), m_to->value());
    } else {
        o.firstPage = 1;
        // 1 and 0 mean all pages.
        o.lastPage = 0;
    }
    o.sortOrder = m_sort->currentData().toString();
    if (o.sortOrder.isEmpty())
        o.sortOrder = m_options.sortOrder;
    return o;
}

CProjectSelectDialog::CProjectSelectDialog(QWidget* parent, const QString& folder, ProjectKind kind,
                                           const CReportDeclarations& decl, bool forEdit)
    : QDialog(parent), m_folder(folder), m_decl(decl)
{
    AddHelpKey(this, HelpContext::ReportChoice);
    // The project kind chooses the noun used in the title.
    const QString what = kind == ProjectKind::Label  ? QStringLiteral("label project")
                         : kind == ProjectKind::Card ? QStringLiteral("file card project")
                                                     : QStringLiteral("report");
    setWindowTitle(forEdit ? QStringLiteral("Choose the %1 to edit").arg(what)
                           : QStringLiteral("Choose a %1").arg(what));
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    m_list = new QListWidget(this);
    m_list->setAccessibleName(QStringLiteral("Projects"));
    m_list->setMinimumWidth(260);
    // Only files that match the kind's pattern are listed, sorted by name without regard to case.
    const QStringList files =
        QDir(folder).entryList({ProjectPattern(kind)}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QString& f : files) {
        // The dynamic project file is never offered for choice.
        if (f.compare(QLatin1String(kDynamicProjectName), Qt::CaseInsensitive) != 0)
            m_list->addItem(f);
    }
    row->addWidget(m_list, 1);
    auto* right = new QVBoxLayout;
    m_preview = new QLabel(this);
    m_preview->setFixedSize(300, 380);
    m_preview->setAlignment(Qt::AlignCenter);
    m_preview->setFrameShape(QFrame::StyledPanel);
    m_preview->setAccessibleName(QStringLiteral("Preview"));
    m_description = new QLabel(this);
    m_description->setWordWrap(true);
    m_description->setMaximumWidth(300);
    right->addWidget(m_preview);
    right->addWidget(m_description);
    right->addStretch();
    row->addLayout(right);
    layout->addLayout(row);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    UsePlainStandardButtonTexts(*buttons);
    buttons->button(QDialogButtonBox::Ok)
        ->setText(forEdit ? QStringLiteral("&Edit") : QStringLiteral("&Open"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Each change of selection re-enables OK, or disables it when no item is current, and redraws
    // the preview.
    connect(m_list, &QListWidget::currentRowChanged, this, [this, buttons] {
        buttons->button(QDialogButtonBox::Ok)->setEnabled(m_list->currentItem() != nullptr);
        ShowPreview();
    });
    connect(m_list, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    // OK starts disabled. Selecting row 0 then fires the slot above, which enables OK and draws
    // the first preview.
    buttons->button(QDialogButtonBox::Ok)->setEnabled(false);
    if (m_list->count() > 0)
        m_list->setCurrentRow(0);
}

QString CProjectSelectDialog::SelectedPath() const
{
    const QListWidgetItem* item = m_list->currentItem();
    return item ? QDir(m_folder).filePath(item->text()) : QString();
}

void CProjectSelectDialog::ShowPreview()
{
    const QString path = SelectedPath();
    m_preview->clear();
    m_description->clear();
    if (path.isEmpty())
        return;
    // The project is loaded from disk again on each selection. A load failure shows its error text
    // under the preview.
    CReportProject project;
    QString error;
    if (!CReportProject::Load(path, &project, &error)) {
        m_preview->setText(QStringLiteral("No preview"));
        m_description->setText(error);
        return;
    }
    // The sample is drawn at twice the label width and then scaled down smoothly, keeping its
    // proportions, to the label size less 8 px.
    const QImage img = RenderProjectSample(project, m_decl, m_preview->width() * 2, &error, m_folder);
    if (img.isNull()) {
        m_preview->setText(QStringLiteral("No preview"));
        m_description->setText(error);
        return;
    }
    m_preview->setPixmap(QPixmap::fromImage(
        img.scaled(m_preview->size() - QSize(8, 8), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    m_description->setText(project.description);
}

QImage RenderProjectSample(const CReportProject& project, const CReportDeclarations& decl, int widthPx,
                           QString* error, const QString& reportsFolder)
{
    bool formulaFault = false;
    // If compilation fails, a null image is returned and Compile has filled *error.
    const auto compiled = CCompiledProject::Compile(project, decl, error, &formulaFault);
    if (!compiled)
        return QImage();
    CValueTable values;
    // The table is sized to the compiled project's slots first. Each declared name the project
    // uses then gets its sample, converted by its type code. Names with slot -1 are not used by
    // the project and are skipped.
    values.Reset(*compiled);
    for (const DeclaredName& n : decl.Names()) {
        const int slot = compiled->SlotOf(n.name);
        if (slot >= 0)
            values.Define(slot, Value::FromDefined(n.sample, n.typeCode));
    }
    // The width is at least 16 px.
    CFirstPageSink sink(qMax(16, widthPx));
    CReportRenderer::Params params;
    // The renderer is told the report has one page, so page-count formulas see 1.
    params.lastPage = 1;
    params.totalPages = 1;
    params.reportsFolder = reportsFolder;
    CReportRenderer renderer(*compiled, &values.Values(), &sink, params);
    if (project.kind == ProjectKind::List) {
        renderer.Print();
        // Three sample rows of every table, children included.
        for (int guard = 0; guard < 64 && !renderer.CurrentTable().isEmpty(); ++guard) {
            int r = kAnswerOk;
            for (int row = 0; row < 3 && r == kAnswerOk; ++row) {
                r = renderer.PrintDataLine();
                // When the renderer asks for a child table, one line of it is printed and its
                // footer closes it. The footer's answer then decides whether more rows of the
                // outer table follow.
                if (r == kAnswerTableWanted) {
                    renderer.PrintDataLine();
                    r = renderer.TableFooter();
                }
            }
            renderer.TableFooter();
        }
    } else {
        // A label project is printed once per label on the sheet, so the whole sheet is filled.
        // Other kinds print once.
        const int count = project.kind == ProjectKind::Label ? project.grid.LabelsPerSheet() : 1;
        for (int i = 0; i < count; ++i)
            renderer.Print();
    }
    // The renderer is finished before the sink. The image returned holds page 1 only.
    renderer.Finish();
    sink.Finish();
    return sink.image;
}

} // namespace rpt
