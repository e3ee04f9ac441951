// The statements that every connection opened while an EveryStatementTrace
// lives runs, on any thread, as each first steps: a test sees the work of
// connections the code under test opens for itself.
#pragma once

#include <QString>
#include <QStringList>
#include <atomic>
#include <mutex>
#include <sqlite3.h>

namespace testsupport {

class EveryStatementTrace
{
public:
    EveryStatementTrace()
    {
        Active() = this;
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(&OnOpen));
    }
    ~EveryStatementTrace()
    {
        sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(&OnOpen));
        Active() = nullptr;
    }
    EveryStatementTrace(const EveryStatementTrace&) = delete;
    EveryStatementTrace& operator=(const EveryStatementTrace&) = delete;

    QStringList Statements() const
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_statements;
    }

private:
    static std::atomic<EveryStatementTrace*>& Active()
    {
        static std::atomic<EveryStatementTrace*> active{nullptr};
        return active;
    }

    static int OnOpen(sqlite3* db, char**, const void*)
    {
        sqlite3_trace_v2(db, SQLITE_TRACE_STMT, &Record, nullptr);
        return SQLITE_OK;
    }

    static int Record(unsigned, void*, void* statement, void*)
    {
        EveryStatementTrace* self = Active();
        const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(statement));
        if (!self || !sql)
            return 0;
        const std::lock_guard<std::mutex> lock(self->m_mutex);
        self->m_statements << QString::fromUtf8(sql);
        return 0;
    }

    mutable std::mutex m_mutex;
    QStringList m_statements;
};

} // namespace testsupport
