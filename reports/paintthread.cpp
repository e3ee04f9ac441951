/*
 * Runs one task at a time on a single worker thread that starts in the constructor, while the
 * calling thread keeps turning. Run stores the task under the mutex and wakes the loop. The loop
 * takes the task, runs it unlocked, records any exception, clears m_busy and signals m_finished.
 * Run polls that signal through beside::TurnUntil and then returns the recorded failure. The
 * destructor sets m_quit, wakes the loop and joins.
 */
#include "reports/paintthread.h"

CPaintThread::CPaintThread() : m_thread([this] { Loop(); }) {}

CPaintThread::~CPaintThread()
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_quit = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void CPaintThread::Loop()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_quit || m_task; });
        // The loop exits only when it wakes with no task stored. A task stored before m_quit was
        // set therefore still runs before the thread ends.
        if (!m_task)
            return;
        std::function<void()> task = std::move(m_task);
        m_task = nullptr;
        // The mutex is released while the task runs, so Run's timed wait on m_finished can keep
        // waking to turn.
        lock.unlock();
        std::exception_ptr failure;
        try {
            task();
        } catch (...) {
            failure = std::current_exception();
        }
        lock.lock();
        m_failure = failure;
        m_busy = false;
        m_finished.notify_all();
    }
}

beside::Outcome CPaintThread::Run(std::function<void()> work, const beside::TurnFn& turn,
                                  const std::function<void()>& stop)
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_task = std::move(work);
        m_busy = true;
        m_failure = nullptr;
    }
    m_wake.notify_all();
    beside::Outcome outcome;
    outcome.cancelled = beside::TurnUntil(
        [this](std::chrono::milliseconds most) {
            std::unique_lock<std::mutex> lock(m_mutex);
            return m_finished.wait_for(lock, most, [this] { return !m_busy; });
        },
        turn, stop);
    const std::lock_guard<std::mutex> lock(m_mutex);
    outcome.failure = m_failure;
    return outcome;
}
