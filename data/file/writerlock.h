// One program at a time writes a collection file. The program that opens
// it holds an exclusive kernel lock (flock) on a hidden lock file beside
// it, ".<name>.lock", for as long as the file is its own. The kernel lets the
// lock go with the process, so a killed program never blocks the next
// start; the lock file is removed only by the program that made it.
// A read descriptor is enough for the lock, so a lock file another account
// made is shared; the program's pid is written into it where it can be.
// The collection file itself carries a second lock (a byte range far past
// SQLite's), which every other name of the file (a hard link) meets.
// The lock only says what it found; the texts the user reads about it are in
// writerlocktexts.h.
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
        Unlockable,    // the file can be written here, but not locked
        ReadOnly       // neither the file nor its folder can be written here
    };
    // Why a lock file cannot serve as the lock.
    enum class Unlockable {
        SymbolicLink,
        CannotOpen, // detail: the system's error
        Folder,
        HardLink,
        NotPlainFile,
        NoFileLocks, // detail: the system's error
        KeptChanging
    };
    // What Take found when the outcome is Unlockable.
    struct Finding
    {
        Unlockable reason = Unlockable::KeptChanging;
        QString lockPath;
        QString detail;
    };

    // Takes the lock of the collection file at collectionPath; null unless
    // the outcome is Held. holderPid: the pid the holder wrote, 0 unknown
    // (or no longer running). why: for Unlockable, what was found.
    static std::unique_ptr<CWriterLock> Take(const QString& collectionPath, Outcome* outcome,
                                             qint64* holderPid = nullptr, Finding* why = nullptr);
    // Whether another program holds the lock of that file now; makes no
    // lock file and takes no lock of its own.
    static bool HeldElsewhere(const QString& collectionPath, qint64* holderPid = nullptr);
    // The lock file of a collection file: beside the file it names, links
    // followed, so that every road to one file meets one lock.
    static QString LockPathOf(const QString& collectionPath);

    ~CWriterLock();
    CWriterLock(const CWriterLock&) = delete;
    CWriterLock& operator=(const CWriterLock&) = delete;

    // Whether this is the lock of the collection file at path.
    bool Covers(const QString& collectionPath) const;
    // Locks the file at collectionPath itself when it is not the one
    // locked (a compaction, repair or restore put another in its place).
    void FollowFile(const QString& collectionPath);

private:
    CWriterLock(int fd, const QString& lockPath, bool made);

    int m_fd = -1;
    // The lock on the collection file itself, which its other names meet.
    int m_fileFd = -1;
    dev_t m_fileDev = 0;
    ino_t m_fileIno = 0;
    QString m_lockPath;
    bool m_made = false;
};
