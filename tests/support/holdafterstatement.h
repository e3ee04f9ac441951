// Holds a connection's thread just after a statement ran to its end, where
// it runs no statement: a Cancel given then meets nothing to interrupt and
// is seen only by the work's own checks between its statements. Every
// connection opened while a HoldAfterStatement lives reports the end of its
// statements; the first whose statement matches waits there until Release.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <sqlite3.h>

namespace testsupport {

class HoldAfterStatement
{
public:
    // matches: whether the statement that just ran is the one to hold after
    // (asked on the thread that ran it).
    explicit HoldAfterStatement(std::function<bool(sqlite3_stmt*)> matches) : m_matches(std::move(matches))
    {
        Active() = this;
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(&OnOpen));
    }
    ~HoldAfterStatement()
    {
        Release();
        sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(&OnOpen));
        Active() = nullptr;
    }
    HoldAfterStatement(const HoldAfterStatement&) = delete;
    HoldAfterStatement& operator=(const HoldAfterStatement&) = delete;

    // True while a thread waits after its statement.
    bool Inside() const { return m_inside; }
    // True once a thread was held.
    bool Held() const { return m_held; }
    void Release()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_released = true;
        m_wake.notify_all();
    }

private:
    static HoldAfterStatement*& Active()
    {
        static HoldAfterStatement* active = nullptr;
        return active;
    }

    static int OnOpen(sqlite3* db, char**, const void*)
    {
        // The profile of a statement is told once it ended.
        sqlite3_trace_v2(db, SQLITE_TRACE_PROFILE, &OnEnded, nullptr);
        return SQLITE_OK;
    }

    static int OnEnded(unsigned, void*, void* statement, void*)
    {
        HoldAfterStatement* self = Active();
        if (!self || self->m_held || !self->m_matches(static_cast<sqlite3_stmt*>(statement)))
            return 0;
        bool first = false;
        if (!self->m_held.compare_exchange_strong(first, true))
            return 0;
        self->m_inside = true;
        std::unique_lock<std::mutex> lock(self->m_mutex);
        // A test that never releases fails on its own checks, not here.
        self->m_wake.wait_for(lock, std::chrono::seconds(30), [self] { return self->m_released; });
        self->m_inside = false;
        return 0;
    }

    const std::function<bool(sqlite3_stmt*)> m_matches;
    std::atomic<bool> m_held{false};
    std::atomic<bool> m_inside{false};
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_released = false;
};

} // namespace testsupport
