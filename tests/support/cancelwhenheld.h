// Presses Cancel of the progress window as soon as it shows while a held
// statement is inside its run, then lets the statement go on into the
// interrupt: Cancel lands inside the statement every time, not by timing.
#pragma once

#include "platform/ui/progressdlg.h"
#include "tests/support/holdinside.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <atomic>

namespace testsupport {

class CancelWhenHeld
{
public:
    explicit CancelWhenHeld(HoldInsideStatement& hold) : m_hold(hold)
    {
        m_watch.setInterval(0);
        QObject::connect(&m_watch, &QTimer::timeout, [this] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* dlg = qobject_cast<CProgressDlg*>(w);
                if (m_pressed || !dlg || !dlg->isVisible() || !m_hold.Inside())
                    continue;
                dlg->GetCancelButton()->click();
                m_pressed = true;
                m_hold.Release(true);
            }
        });
        m_watch.start();
    }
    CancelWhenHeld(const CancelWhenHeld&) = delete;
    CancelWhenHeld& operator=(const CancelWhenHeld&) = delete;

    bool Pressed() const { return m_pressed; }

private:
    HoldInsideStatement& m_hold;
    QTimer m_watch;
    std::atomic<bool> m_pressed{false};
};

} // namespace testsupport
