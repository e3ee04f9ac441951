// One program at a time writes a collection file. The program that opens
// it holds an exclusive kernel lock (flock) on a hidden lock file beside
// it, ".<name>.lock", for as long as the file is its own. The kernel lets the
// lock go with the process, so a killed program never blocks the next
// start; the lock file is removed only by the program that made it.
#pragma once

#include <QString>
#include <QtGlobal>
#include <memory>
#include <sys/types.h>

class CWriterLock
{
public:
    enum class Outcome {
        Held,          // this program holds it now
        HeldElsewhere, // another program (or another open here) holds it
        Unlockable     // no lock file can be made there (a read-only folder)
    };

    // Takes the lock of the collection file at collectionPath; null unless
    // the outcome is Held. holderPid: the pid the holder wrote, 0 unknown.
    static std::unique_ptr<CWriterLock> Take(const QString& collectionPath, Outcome* outcome,
                                             qint64* holderPid = nullptr);
    // Whether another holds the lock of that file now (the lock is not kept).
    static bool HeldElsewhere(const QString& collectionPath, qint64* holderPid = nullptr);
    // The lock file of a collection file: beside the file it names, links
    // followed, so that every road to one file meets one lock.
    static QString LockPathOf(const QString& collectionPath);
    // The user's message for a file another program holds.
    static QString HeldElsewhereMessage(const QString& collectionPath, qint64 holderPid);

    ~CWriterLock();
    CWriterLock(const CWriterLock&) = delete;
    CWriterLock& operator=(const CWriterLock&) = delete;

    // Whether this is the lock of the collection file at path.
    bool Covers(const QString& collectionPath) const;

private:
    CWriterLock(int fd, const QString& lockPath, bool made);

    int m_fd = -1;
    QString m_lockPath;
    bool m_made = false;
};
