// The longest time the event loop of this thread went without turning while
// some work ran: what a user feels as a frozen window. A timer asks to run
// every few milliseconds; each late turn is a stall, and the longest is kept.
// Nested loops (a progress box that processes events) count as turning.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

namespace bench {

class StallMeter : public QObject
{
public:
    explicit StallMeter(int tickMs = 5);

    // Starts measuring afresh.
    void Start();
    // Stops and answers the longest stall in milliseconds (the tick's own
    // interval taken off).
    double Stop();
    double Longest() const { return m_longestMs; }

private:
    void Tick();

    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_lastNs = 0;
    double m_longestMs = 0;
    int m_tickMs;
};

// Runs work with a meter going; answers the longest stall of the event loop
// while it ran, the last gap (from the last turn to the end) included.
template <class Work> double LongestStall(Work&& work)
{
    StallMeter meter;
    meter.Start();
    work();
    return meter.Stop();
}

// Notes whether the program's progress window was up while the event loop
// turned: a step behind it turns the loop inside the window.
class ProgressWatch : public QObject
{
public:
    ProgressWatch();
    bool Seen() const { return m_bSeen; }

private:
    QTimer m_timer;
    bool m_bSeen = false;
};

// The longest stall a step may hold the window for.
inline constexpr double kStallTargetMs = 200;

// Prints a step's longest stall, whether the progress window was up, and
// whether it meets the target.
void PrintStall(const QString& what, double stallMs, bool windowUp);

} // namespace bench
