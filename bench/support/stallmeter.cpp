#include "bench/support/stallmeter.h"

#include <algorithm>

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
    const double gapMs = double(now - m_lastNs) / 1e6 - m_tickMs;
    m_longestMs = std::max(m_longestMs, gapMs);
    m_lastNs = now;
}

double StallMeter::Stop()
{
    Tick();
    m_timer.stop();
    return std::max(0.0, m_longestMs);
}

} // namespace bench
