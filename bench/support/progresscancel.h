// Presses the Cancel of the program's progress window, as a user does:
// past a time box, or once the progress shows a first chunk done. Message
// boxes that come meanwhile are closed (their texts printed). A stall meter
// runs from the press.
#pragma once

#include "bench/support/benchfixture.h"
#include "bench/support/stallmeter.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

namespace bench {

class ProgressCanceller : public QObject
{
public:
    enum class When {
        Never,      // only the message boxes are closed
        AfterBox,   // once timeboxS have passed
        FirstChunk, // once the progress bar has moved
    };
    // closeMessages: the message boxes are closed with OK.
    explicit ProgressCanceller(When when, int timeboxS = 0, bool closeMessages = true);

    bool Cancelled() const { return m_bCancelled; }
    // Milliseconds from the start to the press.
    qint64 CancelMs() const { return m_cancelMs; }
    Clock::time_point Pressed() const { return m_pressed; }
    // The longest stall since the press.
    double StallSinceCancel() { return m_bCancelled ? m_afterCancel.Stop() : 0; }

private:
    void Look();

    When m_when;
    int m_timeboxS;
    bool m_bCloseMessages;
    StallMeter m_afterCancel;
    Clock::time_point m_pressed;
    QTimer m_timer;
    QElapsedTimer m_clock;
    bool m_bCancelled = false;
    qint64 m_cancelMs = 0;
};

} // namespace bench
