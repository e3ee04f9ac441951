// The wait cursor over a long backup step; nothing without a GUI.
#pragma once

#include <QCursor>
#include <QGuiApplication>

class CBackupWaitCursor
{
public:
    CBackupWaitCursor() : m_shown(qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr)
    {
        if (m_shown)
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
    ~CBackupWaitCursor()
    {
        if (m_shown)
            QGuiApplication::restoreOverrideCursor();
    }
    CBackupWaitCursor(const CBackupWaitCursor&) = delete;
    CBackupWaitCursor& operator=(const CBackupWaitCursor&) = delete;

private:
    bool m_shown;
};
