// The one loop that runs work beside the window: the work on a worker
// thread, while the calling (window's) thread turns at one cadence, shows
// the progress, reads a Cancel and lets the events it should through.
#pragma once

#include <QEventLoop>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

namespace beside {

// The most the window waits between two turns: far below what a user sees
// as a stall, and a progress window's animation keeps its pace.
inline constexpr int kTurnMs = 15;

// Answers false once the user cancelled.
using TurnFn = std::function<bool()>;

// Turns until ended answers true. ended may wait for the end up to the time
// it is given; between two looks turn runs, and its first false calls stop
// (when given) once: turn keeps running until the end, so that a progress
// window stays answered. Answers whether turn ever answered false.
bool TurnUntil(const std::function<bool(std::chrono::milliseconds)>& ended, const TurnFn& turn,
               const std::function<void()>& stop = {});

// Whether the user's input reaches the window in a turn. Held, it waits in
// the window system's queue until a turn lets it through.
enum class Input { Let, Held };

// The flags of a turn's pass over the events: extra's, and input's.
QEventLoop::ProcessEventsFlags TurnFlags(Input input,
                                         QEventLoop::ProcessEventsFlags extra = QEventLoop::AllEvents);

// Runs the calling thread's pending events once, with TurnFlags.
void TurnEvents(Input input, QEventLoop::ProcessEventsFlags extra = QEventLoop::AllEvents);

struct Outcome
{
    // turn answered false at least once.
    bool cancelled = false;
    // What the work threw, if it did.
    std::exception_ptr failure;
};

// Work on a worker thread of its own, started at once or later, and waited
// for by turning. The destructor waits for it without turning.
class CWork
{
public:
    CWork() = default;
    explicit CWork(std::function<void()> work) { Start(std::move(work)); }
    ~CWork();
    CWork(const CWork&) = delete;
    CWork& operator=(const CWork&) = delete;

    // Starts work on a worker; work still running is waited for first.
    void Start(std::function<void()> work);
    // True when no work runs (none started, or it ended).
    bool Done() const;
    // Waits for the work's end, turning meanwhile (turn may be null; see
    // TurnUntil); the worker is joined once it answers.
    Outcome Wait(const TurnFn& turn, const std::function<void()>& stop = {});

private:
    void Join();

    mutable std::mutex m_mutex;
    std::condition_variable m_finished;
    bool m_done = true;
    std::exception_ptr m_failure;
    std::thread m_worker;
};

// Runs work beside the window and returns once it ended (see CWork::Wait).
Outcome Run(std::function<void()> work, const TurnFn& turn, const std::function<void()>& stop = {});

// A turn for work that cannot be cancelled: the window's events turn with
// its input held.
bool TurnHeld();

// Runs work that cannot be cancelled (it waits on the disk, say) beside the
// window, turning with TurnHeld until it ended; its failure is thrown here.
void RunHeld(std::function<void()> work);

} // namespace beside
