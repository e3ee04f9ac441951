// One worker thread for the pages of a print job painted beside the window.
// Text painted on a thread takes that thread's fonts, which live only as
// long as the thread: a document whose pages were painted here must also
// be ended here (its fonts are written at the end).
#pragma once

#include "platform/core/beside.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

class CPaintThread
{
public:
    CPaintThread();
    // Waits for the task running, without turning.
    ~CPaintThread();
    CPaintThread(const CPaintThread&) = delete;
    CPaintThread& operator=(const CPaintThread&) = delete;

    // Runs work on the thread and waits for its end, turning meanwhile (see
    // beside::TurnUntil: turn's first false calls stop once).
    beside::Outcome Run(std::function<void()> work, const beside::TurnFn& turn,
                        const std::function<void()>& stop = {});

private:
    void Loop();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_finished;
    std::function<void()> m_task;
    bool m_busy = false;
    bool m_quit = false;
    std::exception_ptr m_failure;
    std::thread m_thread;
};
