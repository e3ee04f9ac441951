/*
 * A modeless progress window driven from the working thread. SetRange, SetPos and StepIt feed
 * positions to a ForwardProgress, whose shown value on its fixed scale sets the bar and the
 * percent label. SetPos and StepIt process pending events first, so Cancel, Esc and the close
 * button are handled during the work; all three only set the cancelled flag. Create shows the
 * window over an owner and centres it there. DestroyWindow, which the destructor also runs,
 * releases the owner and hides the window.
 */
#include "platform/ui/progressdlg.h"

#include "res/strings.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

CProgressDlg::CProgressDlg(int captionId) : QDialog(nullptr)
{
    m_nCaptionId = captionId == 0 ? kDefaultCaptionId : captionId;
    setObjectName(QStringLiteral("ProgressDlg"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setModal(false);

    auto* layout = new QVBoxLayout(this);
    m_pStatus = new QLabel(this);
    m_pStatus->setTextFormat(Qt::PlainText);
    m_pStatus->setMinimumWidth(260);
    auto* row = new QHBoxLayout();
    m_pBar = new QProgressBar(this);
    m_pBar->setTextVisible(false);
    m_pPercent = new QLabel(QStringLiteral(" 0 %"), this);
    m_pPercent->setMinimumWidth(40);
    row->addWidget(m_pBar, 1);
    row->addWidget(m_pPercent);
    m_pCancel = new QPushButton(tr("Cancel"), this);
    // Enter must not end the operation: no button takes it.
    m_pCancel->setDefault(false);
    m_pCancel->setAutoDefault(false);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    buttons->addWidget(m_pCancel);
    layout->addWidget(m_pStatus);
    layout->addLayout(row);
    layout->addLayout(buttons);
    connect(m_pCancel, &QPushButton::clicked, this, &CProgressDlg::reject);

    // Initial state of the controls, as the dialog starts.
    m_pBar->setRange(0, ForwardProgress::kScale);
    m_pBar->setValue(0);
    setWindowTitle(LoadString(m_nCaptionId));
    setWindowIcon(QApplication::windowIcon());
}

CProgressDlg::~CProgressDlg()
{
    DestroyWindow();
}

bool CProgressDlg::Create(QWidget* parent)
{
    // The owner is the parent's top-level window, else the active modal window, else the main
    // window; if showing over it fails, Create returns false.
    QWidget* owner = nullptr;
    if (parent)
        owner = parent->window();
    else if (QWidget* modal = QApplication::activeModalWidget())
        owner = modal;
    else
        owner = CWindowOwner::MainWindow();
    if (!m_owner.ShowOver(*this, owner))
        return false;
    if (QWidget* shownOver = m_owner.Get()) {
        const QRect frame = shownOver->frameGeometry();
        move(frame.center() - rect().center());
    }
    return true;
}

void CProgressDlg::DestroyWindow()
{
    m_owner.Release();
    if (isVisible())
        hide();
}

void CProgressDlg::SetRange(int lower, int upper)
{
    // Positions shown in the range before stay: the new one fills the rest.
    if (m_forward.Shown() > 0)
        m_forward.NextStage();
    m_nLower = lower;
    m_nUpper = upper;
    m_nPos = lower;
    // An empty range: the bar only shows that work goes on.
    if (lower == upper)
        m_pBar->setRange(0, 0);
    else
        m_pBar->setRange(0, ForwardProgress::kScale);
    m_pBar->setValue(m_forward.Shown());
}

void CProgressDlg::SetStep(int step)
{
    m_nStep = step;
}

void CProgressDlg::ContinueFrom(int position)
{
    m_forward.StartAt(position);
    if (m_nLower != m_nUpper) {
        m_pBar->setValue(m_forward.Shown());
        m_pPercent->setText(QStringLiteral("%1%").arg(ForwardProgress::Percent(m_forward.Shown())));
    }
}

void CProgressDlg::Finish()
{
    // The position is raised to the upper end, never lowered; an empty range draws nothing.
    m_nPos = std::max(m_nPos, m_nUpper);
    if (m_nLower == m_nUpper)
        return;
    m_pBar->setValue(m_forward.Finish());
    m_pPercent->setText(QStringLiteral("%1%").arg(ForwardProgress::Percent(m_forward.Shown())));
}

int CProgressDlg::SetPos(int pos)
{
    // Returns the position held before this call.
    PumpMessages();
    const int previous = m_nPos;
    Show(pos);
    return previous;
}

int CProgressDlg::StepIt()
{
    PumpMessages();
    const int previous = m_nPos;
    // Example: with step 10 at position 40 this shows 50 and returns 40.
    Show(previous + m_nStep);
    return previous;
}

void CProgressDlg::SetStatus(const QString& text)
{
    m_pStatus->setText(text);
}

QString CProgressDlg::GetStatus() const
{
    return m_pStatus->text();
}

QString CProgressDlg::GetPercentText() const
{
    return m_pPercent->text();
}

int CProgressDlg::GetPos() const
{
    return m_nPos;
}

std::optional<QString> CProgressDlg::FormatPercent(int pos, int lower, int upper)
{
    const qint64 span = qint64(upper) - lower;
    if (span == 0)
        return std::nullopt;
    // Works in 64 bits so the span and the product cannot overflow int. Example: in 100..200, pos
    // 150 gives 50% and pos 200 gives 100%, but pos 300 gives 200, which the modulo turns into 0%.
    qint64 percent = (qint64(pos) - lower) * 100 / span;
    if (percent != 100)
        percent %= 100;
    return QStringLiteral("%1%").arg(percent);
}

void CProgressDlg::Show(int pos)
{
    m_nPos = pos;
    // An empty range has no share to show.
    if (m_nLower == m_nUpper)
        return;
    // Position and span are taken relative to lower in 64 bits, so ranges near the int limits do
    // not overflow.
    const int shown = m_forward.Advance(qint64(pos) - m_nLower, qint64(m_nUpper) - m_nLower);
    // The bar and the label are set only on a change, which avoids a repaint on every step.
    if (m_pBar->value() != shown)
        m_pBar->setValue(shown);
    const QString text = QStringLiteral("%1%").arg(ForwardProgress::Percent(shown));
    if (text != m_pPercent->text())
        m_pPercent->setText(text);
}

void CProgressDlg::PumpMessages()
{
    // The work runs on this thread: let the dialog (its Cancel button, Esc)
    // and the other windows handle what is pending.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void CProgressDlg::reject()
{
    // Cancel and Esc (which QDialog routes here) only record the request; the dialog does not
    // close.
    m_bCancelled = true;
}

void CProgressDlg::closeEvent(QCloseEvent* event)
{
    m_bCancelled = true;
    // The event is ignored, so the window stays until DestroyWindow hides it.
    event->ignore();
}
