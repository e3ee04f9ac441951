// A long step of writing a file (a workbook zipped, a picture encoded) run on
// a worker thread while the calling thread turns: the caller's turn runs
// every few milliseconds until the step is done, to let the window's events
// through and read its Cancel. A cancel cannot stop the step halfway: the
// step is still waited for, so that the file is whole (and can be removed)
// once the wait returns.
#pragma once

#include <functional>
#include <future>

namespace output {

// Answers false once the user has cancelled.
using TurnFn = std::function<bool()>;

class CWorkerStep
{
public:
    CWorkerStep() = default;
    // A step still running is waited for.
    ~CWorkerStep() { Wait(nullptr, nullptr); }
    CWorkerStep(const CWorkerStep&) = delete;
    CWorkerStep& operator=(const CWorkerStep&) = delete;

    // Starts step on a worker; a step still running is waited for first.
    void Start(std::function<bool()> step)
    {
        Wait(nullptr, nullptr);
        m_result = std::async(std::launch::async, std::move(step));
    }

    // Waits for the step, turning while it runs (turn may be null), and
    // answers its result (true when none ran). turn runs once at the start
    // and then every few milliseconds; *cancelled is set once it answers
    // false, and it is not called again after that.
    bool Wait(const TurnFn& turn, bool* cancelled)
    {
        if (!m_result.valid())
            return true;
        // The caller turns at least once for every step, however short: a
        // Cancel pressed meanwhile is read.
        do {
            if (turn && cancelled && !*cancelled && !turn())
                *cancelled = true;
        } while (m_result.wait_for(std::chrono::milliseconds(kTurnMs)) != std::future_status::ready);
        return m_result.get();
    }

private:
    static constexpr int kTurnMs = 15;
    std::future<bool> m_result;
};

} // namespace output
