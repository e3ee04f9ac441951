// The owner of a modeless window that behaves as a modal one: the owner is
// disabled while the window shows and enabled again when it goes. The window
// has no Qt parent (disabling the owner would disable a child window too);
// the owner becomes its transient parent instead.
#pragma once

#include <QPointer>
#include <QWidget>

class CWindowOwner
{
public:
    // The program's visible main window, the owner of a window opened
    // without one; null when none shows.
    static QWidget* MainWindow();

    // Disables owner when it is enabled (a window never owns itself), makes
    // it the window's transient parent and shows the window. False, with the
    // owner enabled again, when the window did not show.
    bool ShowOver(QWidget& window, QWidget* owner);
    // Enables the owner again when ShowOver disabled it.
    void Release();

    QWidget* Get() const { return m_pOwner; }
    bool Disabled() const { return m_bDisabled; }

private:
    QPointer<QWidget> m_pOwner;
    bool m_bDisabled = false;
};
