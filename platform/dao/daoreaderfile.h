// A file read on a worker thread: a read-only connection of the thread's own
// in a workspace of its own (the default one belongs to the window's
// thread), kept open for the next read of the same file, since opening
// checks the file's password, which is made slow on purpose. A path that
// names another file now (a compacted or restored one) is opened afresh.
#pragma once

#include <QString>
#include <memory>
#include <sys/types.h>

class CDaoDatabase;
class CDaoWorkspace;

class CDaoReaderFile
{
public:
    CDaoReaderFile();
    ~CDaoReaderFile();
    CDaoReaderFile(const CDaoReaderFile&) = delete;
    CDaoReaderFile& operator=(const CDaoReaderFile&) = delete;

    // The file at path opened read-only with connect, opened now when the
    // one open is another (opened set true then). Throws as CDaoDatabase::Open.
    CDaoDatabase& Open(const QString& path, const QString& connect, bool* opened = nullptr);
    // Closes the file (the next Open opens it afresh).
    void Close();

private:
    struct Identity
    {
        dev_t device = 0;
        ino_t inode = 0;
        bool valid = false;
        bool operator==(const Identity& other) const
        {
            return valid && other.valid && device == other.device && inode == other.inode;
        }
    };
    static Identity IdentityOf(const QString& path);
    bool Serves(const QString& path, const QString& connect) const;

    QString m_path;
    QString m_connect;
    Identity m_identity;
    std::unique_ptr<CDaoWorkspace> m_workspace;
    std::unique_ptr<CDaoDatabase> m_db;
};
