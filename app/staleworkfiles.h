// The program's own work folders that a killed run leaves behind (every
// kind workfolder::Kinds() lists: a restore's stages, a backup's or a
// compaction's copy and archive, a download, an import's copy and its
// pictures, a report's output). They are removed at start, while no other
// running instance of the program could be using them, and only when the
// folder's record names it and it holds nothing but what its kind lists; a
// name alone never makes anything the program's. A restore killed in its
// swap is undone first, every old file put back. The new file a killed
// writer left beside its target goes too, found through its note in the
// register (the very file it names, open in no process), never by its name.
#pragma once

#include "data/session/stagingregister.h"

#include <QFile>
#include <QString>
#include <QStringList>

// Held shared by every running instance for its whole run; a start that
// can take it alone knows that no other instance is running.
class CInstanceLock
{
public:
    explicit CInstanceLock(const QString& path);
    ~CInstanceLock();
    CInstanceLock(const CInstanceLock&) = delete;
    CInstanceLock& operator=(const CInstanceLock&) = delete;

    // Takes the lock alone when no other instance holds it.
    bool TryAlone();
    // Holds the lock shared from now on (waits while a start holds it alone).
    bool HoldShared();
    void Release();

private:
    QFile m_file;
};

// Where the work files are made.
struct WorkFileFolders
{
    QStringList dataFolders;    // the restore's stages
    QStringList pictureFolders; // the restore's stages
    QStringList backupFolders;  // the backup's and the compaction's stages, the downloads
    QString tempFolder;         // the import's copies
    QString stagingRegister;    // notes of work folders made elsewhere and of new files
};

// Removes the stale work folders from the folders when lock can be taken
// alone, then holds it shared; a folder below which some process has a
// file open stays. Returns the paths removed.
QStringList RemoveStaleWorkFiles(CInstanceLock& lock, const WorkFileFolders& folders);

// The start-up's call: the program's own lock, held until it ends. From then
// on the files the run writes whole are noted in folders.stagingRegister.
void RemoveStaleWorkFilesAtStart(const WorkFileFolders& folders);
