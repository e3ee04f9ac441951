/*
 * ShowOver records the owner in a QPointer, disables it if it is enabled, and shows the window
 * over it. Release re-enables the owner only when ShowOver disabled it and the owner still exists.
 */
#include "platform/ui/windowowner.h"

#include <QApplication>
#include <QMainWindow>
#include <QWindow>

QWidget* CWindowOwner::MainWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (qobject_cast<QMainWindow*>(w) && w->isVisible())
            return w;
    }
    return nullptr;
}

bool CWindowOwner::ShowOver(QWidget& window, QWidget* owner)
{
    if (owner == &window)
        owner = nullptr;
    m_pOwner = owner;
    m_bDisabled = false;
    if (owner && owner->isEnabled()) {
        owner->setEnabled(false);
        m_bDisabled = true;
    }
    // winId creates the native window, so windowHandle is non-null when setTransientParent needs
    // it.
    window.winId();
    if (owner && owner->windowHandle() && window.windowHandle())
        window.windowHandle()->setTransientParent(owner->windowHandle());
    window.show();
    if (!window.isVisible()) {
        Release();
        return false;
    }
    return true;
}

void CWindowOwner::Release()
{
    if (m_bDisabled && m_pOwner)
        m_pOwner->setEnabled(true);
    m_bDisabled = false;
}
