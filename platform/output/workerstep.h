// A long step of writing a file (a workbook zipped, a picture encoded) run on
// a worker thread while the calling thread turns: the caller's turn runs
// every few milliseconds until the step is done, to let the window's events
// through and read its Cancel. A cancel cannot stop the step halfway: the
// step is still waited for, so that the file is whole (and can be removed)
// once the wait returns.
#pragma once

#include "platform/core/beside.h"

#include <functional>

namespace output {

// Answers false once the user has cancelled.
using TurnFn = std::function<bool()>;

class CWorkerStep
{
public:
    CWorkerStep() = default;
    // A step still running is waited for (by the work's own end).
    ~CWorkerStep() = default;
    CWorkerStep(const CWorkerStep&) = delete;
    CWorkerStep& operator=(const CWorkerStep&) = delete;

    // Starts step on a worker; a step still running is waited for first.
    void Start(std::function<bool()> step)
    {
        Wait(nullptr, nullptr);
        m_ok = false;
        m_started = true;
        m_work.Start([this, step = std::move(step)] { m_ok = step(); });
    }

    // Waits for the step, turning while it runs (turn may be null), and
    // answers its result (true when none ran). turn runs once at the start
    // and then at every turn; *cancelled is set once it answers false, and
    // it is not called again after that.
    bool Wait(const TurnFn& turn, bool* cancelled)
    {
        if (!m_started)
            return true;
        m_started = false;
        const auto once = [&] {
            if (turn && cancelled && !*cancelled && !turn())
                *cancelled = true;
            return true;
        };
        // The caller turns at least once for every step, however short: a
        // Cancel pressed meanwhile is read.
        once();
        const beside::Outcome run = m_work.Wait(once);
        if (run.failure)
            std::rethrow_exception(run.failure);
        return m_ok;
    }

private:
    bool m_started = false;
    // Written by the worker, read once it was joined.
    bool m_ok = true;
    beside::CWork m_work;
};

} // namespace output
