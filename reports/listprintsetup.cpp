// The list printer's setup dialog.

#include "reports/listprintsetup.h"

#include "platform/ui/dialoghelp.h"
#include "platform/ui/textboxtab.h"
#include "platform/ui/typedcombo.h"
#include "reports/listctrlprint.h"
#include "reports/printsetupdlg.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// A size that is not a positive number keeps the fallback: "abc" or "0" leaves the job's size,
// while " 14 " gives 14.
int SizeOf(const QComboBox* combo, int fallback)
{
    bool ok = false;
    const int size = combo->currentText().trimmed().toInt(&ok);
    return ok && size > 0 ? size : fallback;
}

// A sheet of paper with a few lines of text, for the margins tab.
QPixmap PagePicture()
{
    // The sheet is 86 by 112 inside a 90 by 116 pixmap; the dashed rectangle inside it shows the
    // margins.
    QPixmap pixmap(90, 116);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(QPen(Qt::darkGray, 1));
    painter.setBrush(Qt::white);
    painter.drawRect(0, 0, 86, 112);
    painter.setPen(QPen(QColor(160, 160, 160), 1, Qt::DashLine));
    painter.drawRect(10, 12, 66, 88);
    painter.setPen(QPen(QColor(90, 90, 90), 2));
    // Lines run every 8 pixels from 20 to 92; those where y % 24 is 4 (28, 52, 76) end short, at
    // 50.
    for (int y = 20; y < 96; y += 8)
        painter.drawLine(14, y, y % 24 == 4 ? 50 : 72, y);
    return pixmap;
}

QSpinBox* MarginSpin(QWidget* parent, int maximum)
{
    auto* spin = new QSpinBox(parent);
    spin->setRange(0, maximum);
    spin->setSuffix(QStringLiteral(" mm"));
    // The box is wide enough for a five-digit value with its suffix, plus 40 pixels.
    spin->setMaximumWidth(spin->fontMetrics().horizontalAdvance(QStringLiteral("99999 mm")) + 40);
    return spin;
}

} // namespace

// ------------------------------------------------------------------- page 1

void CListPrintPage1::FillFontCombo(QComboBox* combo, const QString& face)
{
    combo->clear();
    combo->addItems(QFontDatabase::families());
    // MatchFixedString compares without regard to case, so a face stored in other case still
    // selects the installed family.
    int index = combo->findText(face, Qt::MatchFixedString);
    // A face that is not in the list is put first and selected; an empty face that matches nothing
    // selects the first family.
    if (index < 0 && !face.isEmpty()) {
        combo->insertItem(0, face);
        index = 0;
    }
    combo->setCurrentIndex(std::max(index, 0));
}

void CListPrintPage1::FillSizeCombo(QComboBox* combo, int size)
{
    combo->clear();
    for (int s : {6, 8, 9, 10, 11, 12, 14, 16, 18, 20, 22})
        combo->addItem(QString::number(s));
    // The size goes in as the edit text, not as a choice from the list; Save reads currentText
    // back through SizeOf.
    combo->setEditText(QString::number(size));
}

CListPrintPage1::CListPrintPage1(QWidget* parent) : QWidget(parent)
{
    // Builds a titled group with a face combo and a size combo in one row, and returns the group
    // with its vertical layout so the caller can add a text box under that row.
    auto group = [this](const QString& title, QComboBox*& face, QComboBox*& size) {
        auto* box = new QGroupBox(title, this);
        face = new QComboBox(box);
        face->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        face->setMinimumContentsLength(18);
        size = new QComboBox(box);
        MakeTypedCombo(*size);
        size->setMinimumContentsLength(3);
        // The group's title names three fields: each gets a name of its own.
        const QString name = QString(title).remove(u'&').remove(u':');
        face->setAccessibleName(name + QStringLiteral(" font"));
        size->setAccessibleName(name + QStringLiteral(" font size"));
        auto* row = new QHBoxLayout;
        row->addWidget(face, 1);
        row->addWidget(new QLabel(QStringLiteral("Size:"), box));
        row->addWidget(size);
        auto* layout = new QVBoxLayout(box);
        layout->addLayout(row);
        return std::make_pair(box, layout);
    };
    auto [header, headerLayout] = group(QStringLiteral("&Header:"), m_pHeaderFace, m_pHeaderSize);
    m_pHeaderText = new QPlainTextEdit(header);
    m_pHeaderText->setAccessibleName(QStringLiteral("Header text"));
    LeaveTextBoxByTab(*m_pHeaderText);
    m_pHeaderText->setMaximumHeight(56);
    headerLayout->addWidget(m_pHeaderText);
    // The content group gets no text box: its font is the one for the list's headings and cells.
    auto [content, contentLayout] = group(QStringLiteral("Co&ntent:"), m_pContentFace, m_pContentSize);
    auto* format = new QGroupBox(QStringLiteral("Page for&mat:"), this);
    m_pPageFormat = new QLineEdit(format);
    auto* formatLayout = new QVBoxLayout(format);
    formatLayout->addWidget(m_pPageFormat);
    auto [footer, footerLayout] = group(QStringLiteral("&Footer:"), m_pFooterFace, m_pFooterSize);
    m_pFooterText = new QPlainTextEdit(footer);
    m_pFooterText->setAccessibleName(QStringLiteral("Footer text"));
    LeaveTextBoxByTab(*m_pFooterText);
    m_pFooterText->setMaximumHeight(56);
    footerLayout->addWidget(m_pFooterText);

    // Two by two: header and footer on top, content and page format below.
    auto* layout = new QGridLayout(this);
    layout->addWidget(header, 0, 0);
    layout->addWidget(footer, 0, 1);
    layout->addWidget(content, 1, 0);
    layout->addWidget(format, 1, 1);
}

// ------------------------------------------------------------------- page 2

CListPrintPage2::CListPrintPage2(QWidget* parent) : QWidget(parent)
{
    // Margins that leave no room for a single row are refused later, when BeginPrinting shows
    // kPageTooSmall.
    m_pTop = MarginSpin(this, 99999);
    m_pRight = MarginSpin(this, 300);
    m_pLeft = MarginSpin(this, 300);
    m_pBottom = MarginSpin(this, 300);
    auto* picture = new QLabel(this);
    picture->setPixmap(PagePicture());
    picture->setAlignment(Qt::AlignCenter);

    // Each label is the buddy of its spin box, so its mnemonic moves the focus to the box.
    auto labelled = [this](const QString& text, QSpinBox* spin) {
        auto* column = new QVBoxLayout;
        auto* label = new QLabel(text, this);
        label->setBuddy(spin);
        column->addWidget(label);
        column->addWidget(spin);
        return column;
    };
    // A three by three grid: top above the picture, left and right beside it, bottom below it.
    auto* layout = new QGridLayout(this);
    layout->addLayout(labelled(QStringLiteral("&Top:"), m_pTop), 0, 1, Qt::AlignHCenter);
    layout->addLayout(labelled(QStringLiteral("&Left:"), m_pLeft), 1, 0, Qt::AlignVCenter);
    layout->addWidget(picture, 1, 1);
    layout->addLayout(labelled(QStringLiteral("&Right:"), m_pRight), 1, 2, Qt::AlignVCenter);
    layout->addLayout(labelled(QStringLiteral("&Bottom:"), m_pBottom), 2, 1, Qt::AlignHCenter);
}

// ------------------------------------------------------------------- dialog

CListPrintSetup::CListPrintSetup(QWidget* parent) : QDialog(parent)
{
    AddHelpKey(this, HelpContext::FoundNotesPrintSetup);
    setWindowTitle(QStringLiteral("List print"));
    m_pTabs = new QTabWidget(this);
    m_pTabs->setAccessibleName(QStringLiteral("Pages"));
    // The pages are created without a parent; addTab reparents them to the tab widget, which then
    // owns them.
    m_pPage1 = new CListPrintPage1;
    m_pPage2 = new CListPrintPage2;
    m_pTabs->addTab(m_pPage1, QStringLiteral("Headers and Fonts"));
    m_pTabs->addTab(m_pPage2, QStringLiteral("Margins"));

    m_pPrint = new QPushButton(QStringLiteral("&print .."), this);
    // As the default button it is pressed by Enter.
    m_pPrint->setDefault(true);
    m_pCancel = new QPushButton(QStringLiteral("&cancel"), this);
    m_pPrinterSetup = new QPushButton(QStringLiteral("printer set&up .."), this);
    connect(m_pPrint, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_pCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Printer setup does not close the dialog; it only records that the printer changed.
    connect(m_pPrinterSetup, &QPushButton::clicked, this, &CListPrintSetup::OnPrinterSetup);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_pPrinterSetup);
    buttons->addStretch(1);
    buttons->addWidget(m_pPrint);
    buttons->addWidget(m_pCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pTabs);
    layout->addLayout(buttons);
}

void CListPrintSetup::Load(const CListCtrlPrint& job)
{
    CListPrintPage1& p1 = *m_pPage1;
    // The combos are refilled on every Load, with the job's faces and sizes selected.
    CListPrintPage1::FillFontCombo(p1.m_pHeaderFace, job.m_strHeaderFace);
    CListPrintPage1::FillFontCombo(p1.m_pContentFace, job.m_strContentFace);
    CListPrintPage1::FillFontCombo(p1.m_pFooterFace, job.m_strFooterFace);
    CListPrintPage1::FillSizeCombo(p1.m_pHeaderSize, job.m_nHeaderSize);
    CListPrintPage1::FillSizeCombo(p1.m_pContentSize, job.m_nContentSize);
    CListPrintPage1::FillSizeCombo(p1.m_pFooterSize, job.m_nFooterSize);
    p1.m_pHeaderText->setPlainText(job.m_strHeader);
    p1.m_pFooterText->setPlainText(job.m_strFooter);
    p1.m_pPageFormat->setText(job.m_strPageFormat);
    m_pPage2->m_pTop->setValue(job.m_nMarginTop);
    m_pPage2->m_pRight->setValue(job.m_nMarginRight);
    m_pPage2->m_pLeft->setValue(job.m_nMarginLeft);
    m_pPage2->m_pBottom->setValue(job.m_nMarginBottom);
    // The dialog always opens on the first tab.
    m_pTabs->setCurrentIndex(0);
}

void CListPrintSetup::Save(CListCtrlPrint& job) const
{
    const CListPrintPage1& p1 = *m_pPage1;
    job.m_strHeaderFace = p1.m_pHeaderFace->currentText();
    job.m_strContentFace = p1.m_pContentFace->currentText();
    job.m_strFooterFace = p1.m_pFooterFace->currentText();
    // Sizes that are not positive numbers fall back to the job's current value, so a typo leaves
    // the size unchanged.
    job.m_nHeaderSize = SizeOf(p1.m_pHeaderSize, job.m_nHeaderSize);
    job.m_nContentSize = SizeOf(p1.m_pContentSize, job.m_nContentSize);
    job.m_nFooterSize = SizeOf(p1.m_pFooterSize, job.m_nFooterSize);
    job.m_strHeader = p1.m_pHeaderText->toPlainText();
    job.m_strFooter = p1.m_pFooterText->toPlainText();
    job.m_strPageFormat = p1.m_pPageFormat->text();
    // The margins need no check here: the spin boxes keep them within their ranges.
    job.m_nMarginTop = m_pPage2->m_pTop->value();
    job.m_nMarginRight = m_pPage2->m_pRight->value();
    job.m_nMarginLeft = m_pPage2->m_pLeft->value();
    job.m_nMarginBottom = m_pPage2->m_pBottom->value();
}

void CListPrintSetup::OnPrinterSetup()
{
    // Once set, the flag stays true even if a later printer setup is cancelled; RunSetupDialog
    // reads it only after the dialog is accepted.
    if (DoPrintSetup(this))
        m_bPrinterChanged = true;
}
