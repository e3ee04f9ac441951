// The program's own work folders that a killed run leaves behind (every
// kind workfolder::Kinds() lists: a restore's stages, a backup's or a
// compaction's copy and archive, a download, an import's copy and its
// pictures, a report's output). They are removed at start, while no other
// running instance of the program could be using them, and only when the
// folder's record names it and it holds nothing but what its kind lists; a
// name alone never makes anything the program's. A restore killed in its
// swap is undone first, every old file put back. In the pictures folder the
// new file of a program picture that a killed writer left (the picture's
// name, "." and six letters or digits: the writer's own pattern, beside a
// name only the program gives) goes too, when it is a plain file of the
// user, older than the start and open in no process.
#pragma once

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
    QString stagingRegister;    // notes of where reports stage their outputs
};

// Where outputs note their staging places for the start-up sweep (the
// program's own data folder of this user).
QString StagingRegisterFolder();

// Removes the stale work folders from the folders when lock can be taken
// alone, then holds it shared; a folder below which some process has a
// file open stays. Returns the paths removed.
QStringList RemoveStaleWorkFiles(CInstanceLock& lock, const WorkFileFolders& folders);

// The start-up's call: the program's own lock, held until it ends.
void RemoveStaleWorkFilesAtStart(const WorkFileFolders& folders);
