// Turning the event loop until a condition holds, for the benchmarks that
// wait on the program's own events.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

namespace bench {

// Runs the event loop until done() holds (or limitMs went). The thread waits
// for events as the program's own loop does, instead of spinning a core the
// readers need; the timer only bounds a wait (every state done() reads
// changes in an event).
template <class Done> bool RunUntil(Done&& done, int limitMs = 120000)
{
    QElapsedTimer guard;
    guard.start();
    QTimer wake;
    wake.start(1);
    while (!done() && guard.elapsed() < limitMs)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return done();
}

} // namespace bench
