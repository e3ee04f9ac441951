#include "app/compactdlg.h"

#include "res/strings.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

CCompactDlg::CCompactDlg(int captionId) : QDialog(nullptr)
{
    setObjectName(QStringLiteral("CompactDlg"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
    setModal(false);
    setWindowTitle(LoadString(captionId));
    setWindowIcon(QApplication::windowIcon());
    m_pText = new QLabel(QStringLiteral("Compacting the Marrowdale Database..."), this);
    m_pText->setAlignment(Qt::AlignCenter);
    // The engine gives no progress: a bar that keeps moving (the work runs
    // off the window's thread) stands for the animation.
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
    QWidget* owner = parent ? parent->window() : CWindowOwner::MainWindow();
    if (!m_owner.ShowOver(*this, owner)) {
        DestroyWindow();
        return false;
    }
    if (QWidget* shownOver = m_owner.Get())
        move(shownOver->geometry().center() - rect().center());
    // Shown before the file closes: the window paints at once, then with
    // the events the window's thread turns while the work runs.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    return true;
}

void CCompactDlg::DestroyWindow()
{
    m_owner.Release();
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
