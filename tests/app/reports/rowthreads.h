// The rows a connection steps onto while a test watches it, counted by the
// thread that reads them: the test's own (the window's) or another.
#pragma once

#include "platform/dao/daoconnection.h"
#include "platform/dao/daodatabase.h"
#include "reports/drivers/reportreader.h"

#include <atomic>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <thread>

namespace reporttest {

struct RowThreads
{
    std::thread::id window = std::this_thread::get_id();
    std::atomic<int> onWindow{0};
    std::atomic<int> beside{0};

    void Watch(sqlite3* db) { sqlite3_trace_v2(db, SQLITE_TRACE_ROW, &Row, this); }
    static int Row(unsigned, void* context, void*, void*)
    {
        auto* self = static_cast<RowThreads*>(context);
        ++(std::this_thread::get_id() == self->window ? self->onWindow : self->beside);
        return 0;
    }
};

// The rows of the window's connection (window) and of each connection a
// report opens for itself (own), counted by thread from construction until
// Stop or the end of the scope.
class ReportReads
{
public:
    explicit ReportReads(CDaoDatabase& windowDb) : m_windowDb(windowDb.connection()->handle())
    {
        reports::CReportReader::SetOpenedForTests(
            [this](CDaoDatabase& db) { own.Watch(db.connection()->handle()); });
        window.Watch(m_windowDb);
    }
    ~ReportReads() { Stop(); }
    ReportReads(const ReportReads&) = delete;
    ReportReads& operator=(const ReportReads&) = delete;

    void Stop()
    {
        if (!m_windowDb)
            return;
        sqlite3_trace_v2(m_windowDb, 0, nullptr, nullptr);
        reports::CReportReader::SetOpenedForTests({});
        m_windowDb = nullptr;
    }

    // No row read on the window's connection, and none of the report's
    // own connection read on the window's thread.
    void ExpectNoneOnTheWindow() const
    {
        EXPECT_EQ(window.onWindow + window.beside, 0) << "rows read on the window's connection";
        EXPECT_EQ(own.onWindow, 0) << "rows of the report's connection read on the window's thread";
    }

    RowThreads window;
    RowThreads own;

private:
    sqlite3* m_windowDb;
};

} // namespace reporttest
