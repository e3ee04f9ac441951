// Printer choice and Print Setup.

#include "reports/printsetupdlg.h"

#include "platform/ui/buttontexts.h"
#include "platform/ui/dialoghelp.h"
#include "reports/appprinter.h"
#include "reports/modal.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

// Each entry's data is a printer name; the last entry has empty data and stands for PDF output.
// m_pSettings is a private copy that Properties edits until SaveTo writes it out.
CPrinterChooser::CPrinterChooser(bool withCopies, QWidget* parent)
    : QGroupBox(QStringLiteral("Printer"), parent),
      m_pSettings(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    m_pName = new QComboBox(this);
    for (const QString& name : QPrinterInfo::availablePrinterNames())
        m_pName->addItem(name, name);
    m_pName->addItem(QString::fromLatin1(kPdfEntry), QString());
    m_pWhere = new QLabel(this);
    m_pProperties = new QPushButton(QStringLiteral("P&roperties..."), this);

    auto* layout = new QFormLayout(this);
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(m_pName, 1);
    nameRow->addWidget(m_pProperties);
    auto* nameLabel = new QLabel(QStringLiteral("&Name:"), this);
    nameLabel->setBuddy(m_pName);
    layout->addRow(nameLabel, nameRow);
    layout->addRow(QStringLiteral("Where:"), m_pWhere);
    if (withCopies) {
        m_pCopies = new QSpinBox(this);
        // The spin box exists only when withCopies is set, so every use checks m_pCopies for null.
        m_pCopies->setRange(1, 999);
        layout->addRow(QStringLiteral("Number of &copies:"), m_pCopies);
    }
    connect(m_pName, &QComboBox::currentIndexChanged, this, &CPrinterChooser::OnPrinterChanged);
    connect(m_pProperties, &QPushButton::clicked, this, &CPrinterChooser::OnProperties);
}

CPrinterChooser::~CPrinterChooser() = default;

QString CPrinterChooser::ChosenPrinter() const
{
    return m_pName->currentData().toString();
}

// A PDF printer looks up the empty name and lands on the PDF entry; an unknown printer name is not
// found either and also falls back to that last entry. OnPrinterChanged is called directly because
// setCurrentIndex signals only when the index changes.
void CPrinterChooser::LoadFrom(const QPrinter& printer)
{
    CopyPrinterSettings(printer, *m_pSettings);
    const QString name = printer.outputFormat() == QPrinter::NativeFormat ? printer.printerName() : QString();
    const int index = m_pName->findData(name);
    m_pName->setCurrentIndex(index >= 0 ? index : m_pName->count() - 1);
    if (m_pCopies)
        m_pCopies->setValue(printer.copyCount());
    OnPrinterChanged();
}

void CPrinterChooser::SaveTo(QPrinter& printer) const
{
    // The private settings are copied first, so changes made under Properties carry over, and then
    // the chosen entry's output format and name override them.
    CopyPrinterSettings(*m_pSettings, printer);
    const QString name = ChosenPrinter();
    if (name.isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
    } else {
        printer.setOutputFormat(QPrinter::NativeFormat);
        printer.setPrinterName(name);
    }
    if (m_pCopies)
        printer.setCopyCount(m_pCopies->value());
}

void CPrinterChooser::OnPrinterChanged()
{
    const QString name = ChosenPrinter();
    if (name.isEmpty()) {
        m_pWhere->setText(QStringLiteral("A PDF file you name when printing"));
        return;
    }
    const QPrinterInfo info = QPrinterInfo::printerInfo(name);
    // The location is shown when the system has one, else the description.
    m_pWhere->setText(info.location().isEmpty() ? info.description() : info.location());
}

void CPrinterChooser::OnProperties()
{
    // Writing the current choice into the private settings first makes the Properties dialog open
    // on the chosen printer and copy count. Print to file and page range are hidden because this
    // dialog only sets the printer's properties.
    SaveTo(*m_pSettings);
    QPrintDialog dialog(m_pSettings.get(), this);
    dialog.setWindowTitle(QStringLiteral("Properties"));
    dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    // Only the copy count is read back into the form; other changes stay in m_pSettings until
    // SaveTo.
    if (RunModalDialog(dialog) == QDialog::Accepted && m_pCopies)
        m_pCopies->setValue(m_pSettings->copyCount());
}

// -------------------------------------------------------------- Print Setup

CPrintSetupDlg::CPrintSetupDlg(QPrinter& printer, QWidget* parent) : QDialog(parent), m_printer(printer)
{
    AddHelpKey(this, HelpContext::PrintSetup);
    setWindowTitle(QStringLiteral("Print Setup"));
    m_pPrinter = new CPrinterChooser(false, this);
    m_pPrinter->LoadFrom(printer);

    auto* paper = new QGroupBox(QStringLiteral("Paper"), this);
    m_pPaper = new QComboBox(paper);
    for (QPageSize::PageSizeId id : {QPageSize::Letter, QPageSize::Legal, QPageSize::A4, QPageSize::A5,
                                     QPageSize::B5, QPageSize::Executive})
        m_pPaper->addItem(QPageSize::name(id), int(id));
    const int index = m_pPaper->findData(int(printer.pageLayout().pageSize().id()));
    // A paper size not in the list falls back to the first entry, Letter.
    m_pPaper->setCurrentIndex(index >= 0 ? index : 0);
    auto* paperLayout = new QFormLayout(paper);
    paperLayout->addRow(QStringLiteral("Si&ze:"), m_pPaper);

    auto* orientation = new QGroupBox(QStringLiteral("Orientation"), this);
    m_pPortrait = new QRadioButton(QStringLiteral("P&ortrait"), orientation);
    m_pLandscape = new QRadioButton(QStringLiteral("L&andscape"), orientation);
    (printer.pageLayout().orientation() == QPageLayout::Landscape ? m_pLandscape : m_pPortrait)
        ->setChecked(true);
    auto* orientationLayout = new QVBoxLayout(orientation);
    orientationLayout->addWidget(m_pPortrait);
    orientationLayout->addWidget(m_pLandscape);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    UsePlainStandardButtonTexts(*buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CPrintSetupDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CPrintSetupDlg::reject);

    auto* lower = new QHBoxLayout;
    lower->addWidget(paper, 1);
    lower->addWidget(orientation);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pPrinter);
    layout->addLayout(lower);
    layout->addWidget(buttons);
}

void CPrintSetupDlg::accept()
{
    // The chosen printer's settings, which may carry a paper size set under Properties, are
    // written first; the Size and Orientation fields then override them. Nothing reaches the
    // printer on Cancel.
    m_pPrinter->SaveTo(m_printer);
    m_printer.setPageSize(QPageSize(QPageSize::PageSizeId(m_pPaper->currentData().toInt())));
    m_printer.setPageOrientation(m_pLandscape->isChecked() ? QPageLayout::Landscape : QPageLayout::Portrait);
    QDialog::accept();
}

bool DoPrintSetup(QWidget* parent)
{
    // The dialog edits the application's printer directly, so an OK changes the settings of every
    // later job.
    CPrintSetupDlg dialog(AppPrinter(), parent);
    return RunModalDialog(dialog) == QDialog::Accepted;
}
