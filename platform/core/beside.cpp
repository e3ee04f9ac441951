/*
 * Runs a job on a worker thread while the calling thread loops, waiting up to kTurnMs at a time
 * and calling a turn callback between waits. CWork owns the thread, and a mutex guards its done
 * flag and the exception the job threw. Start joins any earlier worker before it resets that
 * state. Wait drives TurnUntil with a condition-variable wait as its end test, then joins the
 * worker and hands back the failure. Run and RunHeld wrap this, and RunHeld turns events with user
 * input held and rethrows the job's exception.
 */
#include "platform/core/beside.h"

#include <QCoreApplication>

namespace beside {

bool TurnUntil(const std::function<bool(std::chrono::milliseconds)>& ended, const TurnFn& turn,
               const std::function<void()>& stop)
{
    bool cancelled = false;
    // ended does the waiting itself, so with a null turn the loop still sleeps up to kTurnMs per
    // look instead of spinning.
    while (!ended(std::chrono::milliseconds(kTurnMs))) {
        // turn is still called after the first false; cancelled only keeps stop from being called
        // twice.
        if (turn && !turn() && !cancelled) {
            // Once: a second stop could reach what the work does on its way out.
            cancelled = true;
            if (stop)
                stop();
        }
    }
    return cancelled;
}

QEventLoop::ProcessEventsFlags TurnFlags(Input input, QEventLoop::ProcessEventsFlags extra)
{
    // Held adds ExcludeUserInputEvents to extra, and Let returns extra unchanged.
    return input == Input::Held ? extra | QEventLoop::ExcludeUserInputEvents : extra;
}

void TurnEvents(Input input, QEventLoop::ProcessEventsFlags extra)
{
    QCoreApplication::processEvents(TurnFlags(input, extra));
}

CWork::~CWork()
{
    Join();
}

void CWork::Start(std::function<void()> work)
{
    // Assigning a new thread to a joinable std::thread would terminate the program, so the earlier
    // worker is joined first.
    Join();
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_done = false;
        m_failure = nullptr;
    }
    // The worker captures this, so the CWork must outlive it; the destructor's Join holds to that.
    m_worker = std::thread([this, work = std::move(work)] {
        std::exception_ptr failure;
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
        // failure is stored before done under one lock, so a waiter that sees done also sees the
        // failure.
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_failure = failure;
        m_done = true;
        m_finished.notify_all();
    });
}

bool CWork::Done() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_done;
}

Outcome CWork::Wait(const TurnFn& turn, const std::function<void()>& stop)
{
    Outcome outcome;
    outcome.cancelled = TurnUntil(
        [this](std::chrono::milliseconds most) {
            std::unique_lock<std::mutex> lock(m_mutex);
            // The predicate form answers true at once if done is already set, which is also the
            // state when nothing was started.
            return m_finished.wait_for(lock, most, [this] { return m_done; });
        },
        turn, stop);
    // done is set before the worker thread has returned, so it is joined here before its state is
    // read.
    Join();
    const std::lock_guard<std::mutex> lock(m_mutex);
    outcome.failure = m_failure;
    return outcome;
}

void CWork::Join()
{
    if (m_worker.joinable())
        m_worker.join();
}

Outcome Run(std::function<void()> work, const TurnFn& turn, const std::function<void()>& stop)
{
    CWork run(std::move(work));
    return run.Wait(turn, stop);
}

bool TurnHeld()
{
    TurnEvents(Input::Held);
    return true;
}

void RunHeld(std::function<void()> work)
{
    // TurnHeld always answers true, so cancelled stays false, and no stop is passed.
    const Outcome run = Run(std::move(work), &TurnHeld);
    if (run.failure)
        std::rethrow_exception(run.failure);
}

} // namespace beside
