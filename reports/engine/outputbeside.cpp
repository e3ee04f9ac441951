#include "reports/engine/outputbeside.h"

#include "platform/core/beside.h"
#include "reports/engine/outputprogress.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>

namespace rpt {

namespace {

std::function<void(int)>& PageBegunHook()
{
    static std::function<void(int)> hook;
    return hook;
}

} // namespace

void COutputBeside::SetPageBegunHookForTests(std::function<void(int pages)> hook)
{
    PageBegunHook() = std::move(hook);
}

int COutputBeside::Run(const std::function<int(const std::function<bool(int)>& pagesDone)>& draw,
                       const std::function<void(bool keep)>& settle, int cancelled)
{
    // Written by the worker, read by the window.
    std::atomic<int> begun{-1};
    std::atomic<bool> stop{false};
    // The hand-over once the last page is out.
    std::mutex mutex;
    std::condition_variable answered;
    bool drawn = false;
    bool decided = false;
    bool keep = false;
    int result = 0;

    const std::function<void(int)> hook = PageBegunHook();
    beside::CWork work([&] {
        int r = 0;
        try {
            r = draw([&](int pages) {
                if (pages > begun.load()) {
                    begun.store(pages);
                    if (hook)
                        hook(pages);
                }
                return !stop.load();
            });
        } catch (...) {
            settle(false);
            throw;
        }
        std::unique_lock<std::mutex> lock(mutex);
        result = r;
        drawn = true;
        answered.wait(lock, [&] { return decided; });
        const bool kept = keep;
        lock.unlock();
        settle(kept);
    });

    // The window tells the progress the latest page begun, once a turn: a
    // worker faster than the turns hands over many pages at once, and each
    // page told is a pass over the window's events (and a repaint wherever
    // the bar moves). A turn with no new page tells the last one again, to
    // read Cancel.
    int shown = -1;
    bool userCancelled = false;
    const auto show = [&] {
        if (userCancelled)
            return;
        shown = std::max({shown, begun.load(), 0});
        if (!m_progress.PagesDone(shown)) {
            userCancelled = true;
            stop.store(true);
        }
    };
    const beside::Outcome run = work.Wait([&] {
        bool ended = false;
        {
            const std::lock_guard<std::mutex> lock(mutex);
            ended = drawn && !decided;
        }
        show();
        if (ended) {
            // Every page is begun and the last one shown: Cancel is read
            // once more with it on the bar before the output is kept.
            show();
            const std::lock_guard<std::mutex> lock(mutex);
            decided = true;
            keep = !userCancelled && result != cancelled;
            answered.notify_all();
        }
        return true;
    });
    if (run.failure)
        std::rethrow_exception(run.failure);
    return userCancelled ? cancelled : result;
}

} // namespace rpt
