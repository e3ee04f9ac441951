// Counts how often SQLite opens a database file read-only on the thread
// that made the counter, as the schema checks do (the program's connections
// there open it for writing; its key readers read on threads of their own):
// while one lives, a counting layer is SQLite's default file system.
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
        m_base = sqlite3_vfs_find(nullptr);
        m_vfs = *m_base;
        m_vfs.zName = "readonlyopencount";
        m_vfs.pAppData = this;
        m_vfs.xOpen = &ReadOnlyOpenCount::Open;
        m_registered = sqlite3_vfs_register(&m_vfs, 1) == SQLITE_OK;
    }
    ~ReadOnlyOpenCount()
    {
        if (m_registered) {
            sqlite3_vfs_unregister(&m_vfs);
            sqlite3_vfs_register(m_base, 1);
        }
    }
    ReadOnlyOpenCount(const ReadOnlyOpenCount&) = delete;
    ReadOnlyOpenCount& operator=(const ReadOnlyOpenCount&) = delete;

    bool Registered() const { return m_registered; }
    int Count() const { return m_count; }

private:
    static int Open(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags)
    {
        auto* self = static_cast<ReadOnlyOpenCount*>(vfs->pAppData);
        if (name && QThread::currentThread() == self->m_thread && (flags & SQLITE_OPEN_MAIN_DB) &&
            (flags & SQLITE_OPEN_READONLY) &&
            QFileInfo(QString::fromUtf8(name)).canonicalFilePath() == self->m_path)
            ++self->m_count;
        return self->m_base->xOpen(self->m_base, name, file, flags, outFlags);
    }

    QString m_path;
    QThread* m_thread = QThread::currentThread();
    sqlite3_vfs* m_base = nullptr;
    sqlite3_vfs m_vfs = {};
    bool m_registered = false;
    std::atomic<int> m_count{0};
};

} // namespace testsupport
