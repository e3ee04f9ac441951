/*
 * Pushes the wait override cursor at construction and pops it at destruction, but only under a
 * QGuiApplication.
 */
#include "platform/ui/waitcursor.h"

#include <QCursor>
#include <QGuiApplication>

CWaitCursor::CWaitCursor() : m_active(qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr)
{
    if (m_active)
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

CWaitCursor::~CWaitCursor()
{
    if (m_active)
        QGuiApplication::restoreOverrideCursor();
}
