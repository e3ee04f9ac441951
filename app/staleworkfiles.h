// The program's own work files that a killed run leaves behind: the
// compacted copies and the half-written archives of a backup, the unpacked
// stages of a restore, a downloaded Internet backup not yet checked, and
// the copy of a file being imported. They are removed at start, by their
// exact names, while no other running instance of the program could be
// using them.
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
    QStringList backupFolders;  // the backup's compacted copies and archives being written
    QString tempFolder;         // the import's copies (QTemporaryDir's default place)
};

// Removes the stale work files from the folders when lock can be taken
// alone, then holds it shared; a file some process has open stays. Returns
// the paths removed.
QStringList RemoveStaleWorkFiles(CInstanceLock& lock, const WorkFileFolders& folders);

// The start-up's call: the program's own lock, held until it ends.
void RemoveStaleWorkFilesAtStart(const WorkFileFolders& folders);
