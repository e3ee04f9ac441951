// Holds the worker of the list's sums before it reads, until released.
#pragma once

#include "collection/lists/notetotalsrun.h"

#include <condition_variable>
#include <mutex>

namespace testsupport {

// While an instance lives, every totals worker stops at its start until Release; Held tells the
// test that a worker has reached that point.
class HeldTotalsWorker
{
public:
    HeldTotalsWorker()
    {
        totalsrun::SetWorkStartsForTests([this] {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_held = true;
            // The predicate wait also covers a Release that came before the worker got here.
            m_wake.wait(lock, [this] { return m_released; });
        });
    }
    ~HeldTotalsWorker()
    {
        // Release comes before the hook is cleared, so a worker blocked inside it is woken when
        // the holder goes out of scope.
        Release();
        totalsrun::SetWorkStartsForTests({});
    }
    HeldTotalsWorker(const HeldTotalsWorker&) = delete;
    HeldTotalsWorker& operator=(const HeldTotalsWorker&) = delete;

    bool Held()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_held;
    }
    void Release()
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            // The flag is set under the mutex before notifying, so a waiter cannot check the
            // predicate and then miss the wake.
            m_released = true;
        }
        m_wake.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_held = false;
    bool m_released = false;
};

} // namespace testsupport
