// Counts the files SQLite opens that a counter's rule picks, while the
// counter lives. A counting layer becomes SQLite's default file system at
// the first counter and stays so for the process: only connections opened
// after that are counted, and one opened through it may outlive the counter.
#pragma once

#include <atomic>
#include <functional>
#include <sqlite3.h>

namespace testsupport {

class FileOpenCount
{
public:
    // rule: whether an open of the file named (may be null) with SQLite's
    // open flags counts; asked on the thread that opens it.
    using Rule = std::function<bool(const char* name, int flags)>;

    explicit FileOpenCount(Rule rule) : m_rule(std::move(rule))
    {
        m_registered = Layer().registered;
        if (m_registered)
            Active().store(this);
    }
    ~FileOpenCount() { Active().store(nullptr); }
    FileOpenCount(const FileOpenCount&) = delete;
    FileOpenCount& operator=(const FileOpenCount&) = delete;

    bool Registered() const { return m_registered; }
    int Count() const { return m_count; }

private:
    struct CountingLayer
    {
        sqlite3_vfs* base = nullptr;
        sqlite3_vfs vfs = {};
        bool registered = false;
    };

    static std::atomic<FileOpenCount*>& Active()
    {
        static std::atomic<FileOpenCount*> active{nullptr};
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
            l.vfs.zName = "fileopencount";
            l.vfs.xOpen = &FileOpenCount::Open;
            return l;
        }();
        static const bool registered = layer.base && sqlite3_vfs_register(&layer.vfs, 1) == SQLITE_OK;
        layer.registered = registered;
        return layer;
    }

    static int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags)
    {
        if (FileOpenCount* self = Active().load(); self && self->m_rule(name, flags))
            ++self->m_count;
        sqlite3_vfs* base = Layer().base;
        return base->xOpen(base, name, file, flags, outFlags);
    }

    const Rule m_rule;
    bool m_registered = false;
    std::atomic<int> m_count{0};
};

} // namespace testsupport
