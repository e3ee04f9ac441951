// Counts how often SQLite opens a database file read-only on the thread
// that made the counter, as the schema checks do (the program's connections
// there open it for writing; its key readers read on threads of their own).
// A counting layer becomes SQLite's default file system at the first
// counter and stays so for the process: a connection opened through it may
// outlive the counter.
#pragma once

#include <QFileInfo>
#include <QString>
#include <QThread>
#include <atomic>
#include <sqlite3.h>

namespace testsupport {

class ReadOnlyOpenCount
{
public:
    // path must exist.
    explicit ReadOnlyOpenCount(const QString& path) : m_path(QFileInfo(path).canonicalFilePath())
    {
        m_registered = Layer().registered;
        if (m_registered)
            Active().store(this);
    }
    ~ReadOnlyOpenCount() { Active().store(nullptr); }
    ReadOnlyOpenCount(const ReadOnlyOpenCount&) = delete;
    ReadOnlyOpenCount& operator=(const ReadOnlyOpenCount&) = delete;

    bool Registered() const { return m_registered; }
    int Count() const { return m_count; }

private:
    struct CountingLayer
    {
        sqlite3_vfs* base = nullptr;
        sqlite3_vfs vfs = {};
        bool registered = false;
    };

    static std::atomic<ReadOnlyOpenCount*>& Active()
    {
        static std::atomic<ReadOnlyOpenCount*> active{nullptr};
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
            l.vfs.zName = "readonlyopencount";
            l.vfs.xOpen = &ReadOnlyOpenCount::Open;
            return l;
        }();
        static const bool registered = layer.base && sqlite3_vfs_register(&layer.vfs, 1) == SQLITE_OK;
        layer.registered = registered;
        return layer;
    }

    static int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags)
    {
        ReadOnlyOpenCount* self = Active().load();
        if (self && name && QThread::currentThread() == self->m_thread && (flags & SQLITE_OPEN_MAIN_DB) &&
            (flags & SQLITE_OPEN_READONLY) &&
            QFileInfo(QString::fromUtf8(name)).canonicalFilePath() == self->m_path)
            ++self->m_count;
        sqlite3_vfs* base = Layer().base;
        return base->xOpen(base, name, file, flags, outFlags);
    }

    QString m_path;
    QThread* m_thread = QThread::currentThread();
    bool m_registered = false;
    std::atomic<int> m_count{0};
};

} // namespace testsupport
