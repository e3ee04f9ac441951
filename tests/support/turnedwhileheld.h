// Whether the window's events ran while some work waited on the disk: the
// work's hook holds it until a timer of the window's thread has turned
// during the hold. Work run on the window's thread never sees that turn:
// the hold gives up after two seconds and Turned() stays false.
#pragma once

#include <QTimer>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace testsupport {

class TurnedWhileHeld
{
public:
    TurnedWhileHeld()
    {
        m_tick.setInterval(2);
        QObject::connect(&m_tick, &QTimer::timeout, [this] {
            if (m_held)
                m_turned = true;
        });
        m_tick.start();
    }

    // The hook to install where the work waits.
    std::function<void()> Hook()
    {
        return [this] {
            m_held = true;
            for (int i = 0; i < 400 && !m_turned; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        };
    }
    bool Held() const { return m_held; }
    bool Turned() const { return m_turned; }

private:
    QTimer m_tick;
    std::atomic<bool> m_held{false};
    std::atomic<bool> m_turned{false};
};

} // namespace testsupport
