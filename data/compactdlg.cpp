#include "data/compactdlg.h"

#include "res/strings.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMainWindow>
#include <QProgressBar>
#include <QVBoxLayout>
#include <QWindow>

namespace {

// The program's shown main window, the owner of a window opened without one.
QWidget* MainWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (qobject_cast<QMainWindow*>(w) && w->isVisible())
            return w;
    }
    return nullptr;
}

} // namespace

CCompactDlg::CCompactDlg(int captionId) : QDialog(nullptr)
{
    setObjectName(QStringLiteral("CompactDlg"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
    setModal(false);
    setWindowTitle(LoadString(captionId));
    setWindowIcon(QApplication::windowIcon());
    m_pText = new QLabel(QStringLiteral("Compacting the Marrowdale Database..."), this);
    m_pText->setAlignment(Qt::AlignCenter);
    // The engine gives no progress: a bar that keeps moving stands for the
    // animation.
    m_pAnimation = new QProgressBar(this);
    m_pAnimation->setRange(0, 0);
    m_pAnimation->setTextVisible(false);
    m_pAnimation->setMinimumWidth(260);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pText);
    layout->addWidget(m_pAnimation);
}

CCompactDlg::~CCompactDlg()
{
    DestroyWindow();
}

QString CCompactDlg::GetText() const
{
    return m_pText->text();
}

bool CCompactDlg::Create(QWidget* parent)
{
    QWidget* owner = parent ? parent->window() : MainWindow();
    if (owner == this)
        owner = nullptr;
    m_pOwner = owner;
    m_bOwnerDisabled = false;
    if (owner && owner->isEnabled()) {
        owner->setEnabled(false);
        m_bOwnerDisabled = true;
    }
    // No Qt parent: disabling the owner would disable this window too.
    winId();
    if (owner && owner->windowHandle() && windowHandle())
        windowHandle()->setTransientParent(owner->windowHandle());
    show();
    if (!isVisible()) {
        DestroyWindow();
        return false;
    }
    if (owner)
        move(owner->geometry().center() - rect().center());
    // The engine blocks the thread: the window paints once before it starts.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    return true;
}

void CCompactDlg::DestroyWindow()
{
    if (m_bOwnerDisabled && m_pOwner)
        m_pOwner->setEnabled(true);
    m_bOwnerDisabled = false;
    m_bClosing = true;
    hide();
}

void CCompactDlg::closeEvent(QCloseEvent* event)
{
    // The user cannot close it; only DestroyWindow does.
    if (m_bClosing)
        event->accept();
    else
        event->ignore();
}
