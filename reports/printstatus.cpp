// The printing status box.

#include "reports/printstatus.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// One flag for the whole process, not one per box: IsAborted and SetAborted are static, so a job
// can read it without holding the box. A new box clears it, so a Cancel from an earlier job does
// not stop the next one.
bool g_bAborted = false;

} // namespace

bool CPrintStatus::IsAborted()
{
    return g_bAborted;
}

void CPrintStatus::SetAborted(bool aborted)
{
    g_bAborted = aborted;
}

CPrintStatus::CPrintStatus(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Printing"));
    setModal(false);

    m_pAnimation = new QLabel(this);
    QIcon icon = QIcon::fromTheme(QStringLiteral("document-print"));
    // A theme without a document-print icon gives a null icon; the style's standard icon then
    // keeps the picture from being empty.
    if (icon.isNull())
        icon = style()->standardIcon(QStyle::SP_FileDialogContentsView);
    m_pAnimation->setPixmap(icon.pixmap(48, 48));
    m_pPrinting = new QLabel(QString::fromLatin1(kPrintingTemplate), this);
    m_pPage = new QLabel(QString::fromLatin1(kPageTemplate), this);
    m_pProgress = new QProgressBar(this);
    m_pProgress->setTextVisible(false);
    m_pPercent = new QLabel(QString::fromLatin1(kPercentTemplate), this);
    // Reserves the width of the widest text "100 %" plus 8 pixels, so the bar does not jump as the
    // percentage grows.
    m_pPercent->setMinimumWidth(m_pPercent->fontMetrics().horizontalAdvance(QStringLiteral("100 %")) + 8);
    m_pPercent->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_pCancel = new QPushButton(QStringLiteral("cancel"), this);
    m_pCancel->setIcon(QIcon::fromTheme(QStringLiteral("process-stop")));

    auto* top = new QHBoxLayout;
    top->addWidget(m_pAnimation, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->addWidget(m_pPrinting);
    texts->addWidget(m_pPage);
    top->addLayout(texts, 1);
    auto* progress = new QHBoxLayout;
    progress->addWidget(m_pProgress, 1);
    progress->addWidget(m_pPercent);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_pCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(progress);
    layout->addLayout(buttons);
    setMinimumWidth(420);

    connect(m_pCancel, &QPushButton::clicked, this, &CPrintStatus::reject);
    // Cleared when the box is constructed, not when it is shown.
    SetAborted(false);
}

void CPrintStatus::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Centred over its owner.
    if (QWidget* owner = parentWidget()) {
        const QRect area = owner->window()->frameGeometry();
        // Puts the box's centre on the centre of the owner's top-level frame. Example: a frame
        // centred at (500,400) and a 420x120 box, whose rect centre is (209,59), give a position
        // of (291,341).
        move(area.center() - rect().center());
    }
}

void CPrintStatus::reject()
{
    // Cancel, Esc and the close box all come here. The flag is set before the base reject hides
    // the box.
    SetAborted(true);
    QDialog::reject();
}
