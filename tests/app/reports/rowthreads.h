// The rows a connection steps onto while a test watches it, counted by the
// thread that reads them: the test's own (the window's) or another.
#pragma once

#include <atomic>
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

} // namespace reporttest
