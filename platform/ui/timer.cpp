/*
 * Owns one QTimer, created on the first Start, whose timeout runs Fire and then the virtual
 * OnTimer. Non-null data makes the run a one-shot, and m_nElapse, cleared by Stop, marks whether
 * the timer is running.
 */
#include "platform/ui/timer.h"

#include <QTimer>

CTimer::CTimer() = default;

CTimer::~CTimer()
{
    Stop();
}

bool CTimer::Start(int period, void* data)
{
    // m_nLastElapse starts at -1, so a negative period before any successful start stays negative
    // and fails.
    if (period < 0)
        period = m_nLastElapse;
    if (period <= 0)
        return false;
    if (!m_pTimer) {
        m_pTimer = std::make_unique<QTimer>();
        m_pTimer->setTimerType(Qt::CoarseTimer);
        QObject::connect(m_pTimer.get(), &QTimer::timeout, m_pTimer.get(), [this] { Fire(); });
    }
    m_pData = data;
    m_nElapse = period;
    m_nLastElapse = period;
    m_pTimer->start(period);
    if (!m_pTimer->isActive()) {
        m_nElapse = 0;
        return false;
    }
    return true;
}

void CTimer::Stop()
{
    if (m_pTimer)
        m_pTimer->stop();
    m_nElapse = 0;
}

int CTimer::GetTimerId() const
{
    return m_pTimer && m_pTimer->isActive() ? m_pTimer->timerId() : 0;
}

void CTimer::Fire()
{
    if (m_nElapse == 0)
        return;
    // A timer started with data is a one-shot: it stops before its tick.
    if (m_pData)
        Stop();
    OnTimer();
}
