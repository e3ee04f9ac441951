/*
 * Builds the two scanner dialogs over SANE device data. The source list offers each device by its
 * description and reports the selected row, so a caller maps it back to the device list it passed
 * in. The source window reads the device's mode, resolution and area options into controls when
 * built, writes them back on Scan before emitting scanRequested, and on Close or the window's own
 * close only emits closeRequested, leaving the window open until its owner acts.
 */
#include "images/scannerdialogs.h"

#include "platform/ui/buttontexts.h"
#include "platform/ui/dialoghelp.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

// ---- CSelectSourceDialog

CSelectSourceDialog::CSelectSourceDialog(const QList<SaneDeviceInfo>& devices, int current, QWidget* parent)
    : QDialog(parent)
{
    AddHelpKey(this, HelpContext::ScannerSources);
    setWindowTitle(QStringLiteral("Select Source"));
    setWindowIcon(QIcon::fromTheme(QStringLiteral("scanner")));
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(QStringLiteral("Sources:"), this);
    layout->addWidget(label);
    m_pList = new QListWidget(this);
    m_pList->setObjectName(QStringLiteral("SourceList"));
    label->setBuddy(m_pList);
    // A list is named by its own name only, never by its label.
    m_pList->setAccessibleName(QStringLiteral("Sources"));
    for (const SaneDeviceInfo& device : devices)
        m_pList->addItem(
            new QListWidgetItem(QIcon::fromTheme(QStringLiteral("scanner")), device.Description()));
    // An out-of-range current, such as -1 for no default, leaves no row current.
    if (current >= 0 && current < m_pList->count())
        m_pList->setCurrentRow(current);
    layout->addWidget(m_pList);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    UsePlainStandardButtonTexts(*buttons);
    QPushButton* select = buttons->button(QDialogButtonBox::Ok);
    select->setText(QStringLiteral("Select"));
    select->setDefault(true);
    // The selection, not the current row: focus alone gives the list a
    // current row nobody chose.
    select->setEnabled(SelectedIndex() >= 0);
    connect(m_pList, &QListWidget::itemSelectionChanged, this,
            [this, select] { select->setEnabled(SelectedIndex() >= 0); });
    connect(m_pList, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    // Accepting is checked again so the dialog never closes with Ok while nothing is selected.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (SelectedIndex() >= 0)
            accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(360, 240);
}

int CSelectSourceDialog::SelectedIndex() const
{
    const QList<QListWidgetItem*> chosen = m_pList->selectedItems();
    // -1 when nothing is selected, otherwise the row of the first selected item, which is also its
    // index in the devices passed in.
    return chosen.isEmpty() ? -1 : m_pList->row(chosen.first());
}

// ---- CScannerSourceDialog

namespace {

// The range is set before the value, since setValue clamps to the current range and the default
// one ends below 100.
QDoubleSpinBox* NumberBox(QWidget* parent, double minimum, double maximum, double value,
                          const QString& suffix)
{
    auto* box = new QDoubleSpinBox(parent);
    box->setRange(minimum, maximum);
    box->setDecimals(1);
    box->setValue(value);
    box->setSuffix(suffix);
    return box;
}

} // namespace

CScannerSourceDialog::CScannerSourceDialog(SaneDevice& device, const QString& title, QWidget* parent)
    : QDialog(parent), m_device(device)
{
    AddHelpKey(this, HelpContext::ScannerWindow);
    setWindowTitle(title);
    setWindowIcon(QIcon::fromTheme(QStringLiteral("scanner")));
    auto* layout = new QVBoxLayout(this);

    auto* settings = new QGroupBox(QStringLiteral("Scan settings"), this);
    auto* form = new QFormLayout(settings);
    m_pMode = new QComboBox(settings);
    m_pMode->setObjectName(QStringLiteral("Mode"));
    m_pMode->addItems(device.StringChoices(QStringLiteral("mode")));
    m_pMode->setCurrentText(device.GetOption(QStringLiteral("mode")).toString());
    // A device without mode choices leaves the box empty and disabled, and ApplySettings then
    // skips the mode.
    m_pMode->setEnabled(m_pMode->count() > 0);
    form->addRow(QStringLiteral("&Mode:"), m_pMode);
    double low = 0.0;
    double high = 0.0;
    // Without a numeric range the box is pinned to the current resolution, so it cannot be
    // changed.
    if (!device.NumericRange(QStringLiteral("resolution"), low, high))
        low = high = device.GetOption(QStringLiteral("resolution")).toDouble();
    m_pResolution = NumberBox(settings, low, high, device.GetOption(QStringLiteral("resolution")).toDouble(),
                              QStringLiteral(" dpi"));
    m_pResolution->setDecimals(0);
    m_pResolution->setObjectName(QStringLiteral("Resolution"));
    form->addRow(QStringLiteral("&Resolution:"), m_pResolution);
    layout->addWidget(settings);

    auto* area = new QGroupBox(QStringLiteral("Scan area"), this);
    auto* areaForm = new QFormLayout(area);
    const QString names[4] = {QStringLiteral("tl-x"), QStringLiteral("tl-y"), QStringLiteral("br-x"),
                              QStringLiteral("br-y")};
    const QString labels[4] = {QStringLiteral("&Left:"), QStringLiteral("&Top:"), QStringLiteral("&Width:"),
                               QStringLiteral("&Height:")};
    double values[4] = {};
    double limits[4] = {};
    for (int i = 0; i < 4; ++i) {
        values[i] = device.GetOption(names[i]).toDouble();
        double minimum = 0.0;
        limits[i] = 0.0;
        // An area option without a range keeps a limit of 0.
        device.NumericRange(names[i], minimum, limits[i]);
    }
    // SANE gives corners; the window shows sizes: with tl-x 10 and br-x 110 the width box reads
    // 100.
    values[2] -= values[0];
    values[3] -= values[1];
    for (int i = 0; i < 4; ++i) {
        // The maximum is never below the current value, so a limit of 0 from a missing range still
        // shows the value unclamped.
        m_pArea[i] = NumberBox(area, 0.0, qMax(limits[i], values[i]), values[i], QStringLiteral(" mm"));
        // Options the device lacks are shown disabled and are not written back.
        m_pArea[i]->setEnabled(device.FindOption(names[i]) >= 0);
        areaForm->addRow(labels[i], m_pArea[i]);
    }
    layout->addWidget(area);

    m_pProgress = new QProgressBar(this);
    m_pProgress->setRange(0, 100);
    m_pProgress->setVisible(false);
    layout->addWidget(m_pProgress);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* scan = buttons->addButton(QStringLiteral("&Scan"), QDialogButtonBox::AcceptRole);
    scan->setObjectName(QStringLiteral("ScanButton"));
    scan->setIcon(QIcon::fromTheme(QStringLiteral("scanner")));
    scan->setDefault(true);
    QPushButton* close = buttons->addButton(QDialogButtonBox::Close);
    close->setObjectName(QStringLiteral("CloseButton"));
    connect(scan, &QPushButton::clicked, this, &CScannerSourceDialog::Scan);
    connect(close, &QPushButton::clicked, this, &CScannerSourceDialog::reject);
    layout->addWidget(buttons);
}

bool CScannerSourceDialog::ApplySettings()
{
    bool ok = true;
    // SetOption runs before ok is tested, so each option is still tried after an earlier one was
    // refused.
    if (m_pMode->count() > 0)
        ok = m_device.SetOption(QStringLiteral("mode"), m_pMode->currentText()) && ok;
    if (m_device.FindOption(QStringLiteral("resolution")) >= 0)
        ok = m_device.SetOption(QStringLiteral("resolution"), m_pResolution->value()) && ok;
    const QString names[4] = {QStringLiteral("tl-x"), QStringLiteral("tl-y"), QStringLiteral("br-x"),
                              QStringLiteral("br-y")};
    // Sizes go back to corners: left 10 and width 100 make br-x 110.
    const double values[4] = {m_pArea[0]->value(), m_pArea[1]->value(),
                              m_pArea[0]->value() + m_pArea[2]->value(),
                              m_pArea[1]->value() + m_pArea[3]->value()};
    for (int i = 0; i < 4; ++i)
        if (m_device.FindOption(names[i]) >= 0)
            ok = m_device.SetOption(names[i], values[i]) && ok;
    return ok;
}

void CScannerSourceDialog::SetProgress(int percent)
{
    // A negative percent hides the bar and leaves its value as it was.
    m_pProgress->setVisible(percent >= 0);
    if (percent >= 0)
        m_pProgress->setValue(percent);
}

void CScannerSourceDialog::Scan()
{
    // The scan is requested whether or not every setting was accepted.
    ApplySettings();
    emit scanRequested();
}

void CScannerSourceDialog::reject()
{
    // The source decides when the window goes: it asks to be closed.
    if (!m_bClosing) {
        m_bClosing = true;
        emit closeRequested();
        m_bClosing = false;
    }
}

void CScannerSourceDialog::closeEvent(QCloseEvent* event)
{
    // The close is refused here; the window stays until its owner closes it after closeRequested.
    event->ignore();
    reject();
}
