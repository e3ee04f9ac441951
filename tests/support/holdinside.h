// Holds a statement inside its run, so that a test presses Cancel while it
// runs, whatever thread or connection runs it: every connection opened
// while a HoldInsideStatement lives reports its steps, and the first
// statement whose text holds the needle waits in its run until Release.
// Release(true) fails it there as an interrupt does (SQLITE_INTERRUPT, with
// what SQLite does after it); Release(false) lets it go on, to meet the
// interrupt Cancel gave meanwhile. EndEveryMatch fails every statement of
// the needle from then on, as an interrupt does: a test's last resort when
// the interrupt it waits for never came.
#pragma once

#include <QByteArray>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <sqlite3.h>

namespace testsupport {

class HoldInsideStatement
{
public:
    // writesOnly: only a statement that writes is held. everySteps: how many
    // of a statement's steps run between two looks (1: a short statement is
    // met too).
    explicit HoldInsideStatement(QByteArray needle, bool writesOnly = true, int everySteps = 20)
        : m_needle(std::move(needle)), m_writesOnly(writesOnly)
    {
        EverySteps() = everySteps;
        Active() = this;
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(&OnOpen));
    }
    ~HoldInsideStatement()
    {
        Release(false);
        sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(&OnOpen));
        Active() = nullptr;
    }
    HoldInsideStatement(const HoldInsideStatement&) = delete;
    HoldInsideStatement& operator=(const HoldInsideStatement&) = delete;

    // True once a statement waits inside its run (and until it went on).
    bool Inside() const { return m_inside; }
    // True once a statement was held.
    bool Held() const { return m_held; }
    void EndEveryMatch()
    {
        m_endAll = true;
        Release(true);
    }
    void Release(bool interrupt)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_interrupt = interrupt;
        m_released = true;
        m_wake.notify_all();
    }

private:
    static HoldInsideStatement*& Active()
    {
        static HoldInsideStatement* active = nullptr;
        return active;
    }

    static int& EverySteps()
    {
        static int steps = 20;
        return steps;
    }

    static int OnOpen(sqlite3* db, char**, const void*)
    {
        sqlite3_progress_handler(db, EverySteps(), &OnSteps, db);
        return SQLITE_OK;
    }

    static int OnSteps(void* context)
    {
        HoldInsideStatement* self = Active();
        auto* db = static_cast<sqlite3*>(context);
        if (self && self->m_endAll && self->Matches(db))
            return 1;
        if (!self || self->m_held || !self->Matches(db))
            return 0;
        bool first = false;
        if (!self->m_held.compare_exchange_strong(first, true))
            return 0;
        self->m_inside = true;
        std::unique_lock<std::mutex> lock(self->m_mutex);
        // A test that never releases fails on its own checks, not here.
        self->m_wake.wait_for(lock, std::chrono::seconds(30), [self] { return self->m_released; });
        self->m_inside = false;
        return self->m_interrupt ? 1 : 0;
    }

    bool Matches(sqlite3* db) const
    {
        for (sqlite3_stmt* st = sqlite3_next_stmt(db, nullptr); st; st = sqlite3_next_stmt(db, st)) {
            if (!sqlite3_stmt_busy(st) || (m_writesOnly && sqlite3_stmt_readonly(st)))
                continue;
            const char* sql = sqlite3_sql(st);
            if (sql && QByteArray(sql).contains(m_needle))
                return true;
        }
        return false;
    }

    const QByteArray m_needle;
    const bool m_writesOnly;
    std::atomic<bool> m_held{false};
    std::atomic<bool> m_inside{false};
    std::atomic<bool> m_endAll{false};
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_released = false;
    bool m_interrupt = false;
};

} // namespace testsupport
