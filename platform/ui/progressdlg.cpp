#include "platform/ui/progressdlg.h"

#include "res/strings.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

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
    m_pBar->setRange(m_nLower, m_nUpper);
    m_pBar->setValue(m_nLower);
    setWindowTitle(LoadString(m_nCaptionId));
    setWindowIcon(QApplication::windowIcon());
}

CProgressDlg::~CProgressDlg()
{
    DestroyWindow();
}

bool CProgressDlg::Create(QWidget* parent)
{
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
    m_nLower = lower;
    m_nUpper = upper;
    m_pBar->setRange(lower, upper);
}

void CProgressDlg::SetStep(int step)
{
    m_nStep = step;
}

int CProgressDlg::SetPos(int pos)
{
    PumpMessages();
    const int previous = m_pBar->value();
    m_pBar->setValue(pos);
    UpdatePercent(pos);
    return previous;
}

int CProgressDlg::StepIt()
{
    PumpMessages();
    const int previous = m_pBar->value();
    int next = previous + m_nStep;
    // The bar wraps to its lower bound past the upper one, as the control did.
    if (next > m_pBar->maximum())
        next = m_pBar->minimum() + (next - m_pBar->maximum() - 1);
    m_pBar->setValue(next);
    UpdatePercent(previous + m_nStep);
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
    return m_pBar->value();
}

std::optional<QString> CProgressDlg::FormatPercent(int pos, int lower, int upper)
{
    const qint64 span = qint64(upper) - lower;
    if (span == 0)
        return std::nullopt;
    qint64 percent = (qint64(pos) - lower) * 100 / span;
    if (percent != 100)
        percent %= 100;
    return QStringLiteral("%1%").arg(percent);
}

void CProgressDlg::UpdatePercent(int pos)
{
    const std::optional<QString> text = FormatPercent(pos, m_nLower, m_nUpper);
    if (text && *text != m_pPercent->text())
        m_pPercent->setText(*text);
}

void CProgressDlg::PumpMessages()
{
    // The work runs on this thread: let the dialog (its Cancel button, Esc)
    // and the other windows handle what is pending.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void CProgressDlg::reject()
{
    m_bCancelled = true;
}

void CProgressDlg::closeEvent(QCloseEvent* event)
{
    m_bCancelled = true;
    event->ignore();
}
