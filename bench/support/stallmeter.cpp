/*
 * Measures how long this thread's event loop goes without turning, and whether the progress window
 * appeared. StallMeter runs a precise timer: each Tick takes the time since the previous tick,
 * removes the interval, and keeps the largest gap. Start zeroes the gap and the clock, and Stop
 * takes one last gap. ProgressWatch polls the top-level widgets every 5 ms and latches once a
 * visible ProgressDlg is found.
 */
#include "bench/support/stallmeter.h"

#include <QApplication>
#include <QWidget>
#include <algorithm>
#include <cstdio>

namespace bench {

StallMeter::StallMeter(int tickMs) : m_tickMs(tickMs)
{
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(tickMs);
    QObject::connect(&m_timer, &QTimer::timeout, this, [this] { Tick(); });
}

void StallMeter::Start()
{
    m_longestMs = 0;
    m_clock.start();
    m_lastNs = 0;
    m_timer.start();
}

void StallMeter::Tick()
{
    const qint64 now = m_clock.nsecsElapsed();
    // With a 5 ms interval, a tick 205 ms after the previous one gives a gap of 200 ms, and a tick
    // on time gives about 0.
    const double gapMs = double(now - m_lastNs) / 1e6 - m_tickMs;
    m_longestMs = std::max(m_longestMs, gapMs);
    m_lastNs = now;
}

double StallMeter::Stop()
{
    // This last Tick measures the gap from the final turn to the end of the work, which no timer
    // tick would catch.
    Tick();
    m_timer.stop();
    return std::max(0.0, m_longestMs);
}

ProgressWatch::ProgressWatch()
{
    m_timer.setInterval(5);
    QObject::connect(&m_timer, &QTimer::timeout, this, [this] {
        for (QWidget* pWidget : QApplication::topLevelWidgets())
            if (pWidget->objectName() == QLatin1String("ProgressDlg") && pWidget->isVisible())
                m_bSeen = true;
    });
    m_timer.start();
}

void PrintStall(const QString& what, double stallMs, bool windowUp)
{
    std::printf("  %-44s stall %8.2f ms  progress window %-3s  %s (<= %.0f ms)\n", qPrintable(what), stallMs,
                windowUp ? "up" : "no", stallMs <= kStallTargetMs ? "met" : "not met", kStallTargetMs);
}

} // namespace bench
