// Counts the statement journals SQLite writes to a file while a counter
// lives: a statement that may change many rows inside a transaction keeps
// the pages it changes in a journal of its own, in memory until it passes
// 64 KiB and in a temporary file from then on. A counting layer becomes
// SQLite's default file system at the first counter and stays so for the
// process; only connections opened after that are counted.
#pragma once

#include <atomic>
#include <sqlite3.h>

namespace testsupport {

class StatementJournalCount
{
public:
    StatementJournalCount()
    {
        m_registered = Layer().registered;
        if (m_registered)
            Active().store(this);
    }
    ~StatementJournalCount() { Active().store(nullptr); }
    StatementJournalCount(const StatementJournalCount&) = delete;
    StatementJournalCount& operator=(const StatementJournalCount&) = delete;

    bool Registered() const { return m_registered; }
    int Count() const { return m_count; }

private:
    struct CountingLayer
    {
        sqlite3_vfs* base = nullptr;
        sqlite3_vfs vfs = {};
        bool registered = false;
    };

    static std::atomic<StatementJournalCount*>& Active()
    {
        static std::atomic<StatementJournalCount*> active{nullptr};
        return active;
    }

    static CountingLayer& Layer()
    {
        static CountingLayer layer = [] {
            CountingLayer l;
            l.base = sqlite3_vfs_find(nullptr);
            if (!l.base)
                return l;
            l.vfs = *l.base;
            l.vfs.zName = "statementjournalcount";
            l.vfs.xOpen = &StatementJournalCount::Open;
            return l;
        }();
        static const bool registered = layer.base && sqlite3_vfs_register(&layer.vfs, 1) == SQLITE_OK;
        layer.registered = registered;
        return layer;
    }

    static int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags)
    {
        if (StatementJournalCount* self = Active().load(); self && (flags & SQLITE_OPEN_SUBJOURNAL))
            ++self->m_count;
        sqlite3_vfs* base = Layer().base;
        return base->xOpen(base, name, file, flags, outFlags);
    }

    bool m_registered = false;
    std::atomic<int> m_count{0};
};

} // namespace testsupport
