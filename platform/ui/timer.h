// CTimer: a timer object without a window whose tick is a virtual call. A
// timer started with data fires once; one started without ticks until it is
// stopped. The object must outlive its timer: the destructor stops it.
#pragma once

#include <memory>

class QTimer;

class CTimer
{
public:
    CTimer();
    virtual ~CTimer();
    CTimer(const CTimer&) = delete;
    CTimer& operator=(const CTimer&) = delete;

    // True when the timer runs. A negative period repeats the last one; a
    // period of 0 or less (also a negative one before any start) fails and
    // starts nothing. A running timer is replaced.
    virtual bool Start(int period, void* data = nullptr);
    virtual void Stop();
    // The tick; nothing in the base.
    virtual void OnTimer() {}
    // The running period, 0 while stopped.
    virtual int GetElapse() const { return m_nElapse; }

    bool IsRunning() const { return m_nElapse > 0; }
    int GetLastElapse() const { return m_nLastElapse; }
    // The timer's id while it runs (0 while stopped).
    int GetTimerId() const;

private:
    void Fire();

    std::unique_ptr<QTimer> m_pTimer;
    void* m_pData = nullptr;
    int m_nElapse = 0;
    int m_nLastElapse = -1;
};
