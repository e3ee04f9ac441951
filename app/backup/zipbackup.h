// Backups of the collection as ZIP archives and the restore from them.
//
// An archive holds a compacted copy of the collection file as
// "QUILLDB.MDB" at its root and every file of the pictures folder (with
// its sub-folders) under its path there. A restore checks the whole
// archive first, unpacks it beside the data and pictures folders, makes
// sure the database opens there, has sound pages and holds the tables and
// columns of a collection, and only then swaps both into place; the
// old files stay until the new database has opened and come back on any
// failure. Only the program's own pictures are replaced or removed.
//
// Messages and file dialogs go through the prompt service.
#pragma once

#include <QString>
#include <QtGlobal>
#include <functional>

class IBackupHost;

class CZipBackup
{
public:
    // A database entry a restore refuses to unpack (a picture's limit is
    // picturelimits::kMaxFileSize).
    static constexpr qint64 kMaxDatabaseSize = qint64(4) << 30;

    explicit CZipBackup(IBackupHost& host);

    // File/Backup Database with bAsk (the user picks the file), the
    // automatic backups without (a new "Backup_<date>_<time>.zip" in the
    // backup folder). The copy, its check and the archive are made on a
    // worker while the window keeps painting under the wait cursor and takes
    // no input. Failures are reported; false when none was made.
    bool BackupToZip(bool bAsk);
    // The backup made at exit once the count of starts reached the
    // interval; a success starts the count anew. The database may be
    // closed already.
    bool AutomaticBackup();
    // Makes the Internet backup's archive (GetInternetBackupPath) and
    // returns its path.
    bool BackupToBackupFolder(QString& path);
    // The local archive of the Internet backup: the backup folder + ".zip".
    bool GetInternetBackupPath(QString& path);

    // File/Restore Backup: asks, makes a safety backup (its failure stops
    // the restore), lets the user pick the archive and restores it;
    // bReload fills the views again afterwards.
    bool RestoreBackup(bool bReload);
    // Restores a given archive (the downloaded Internet backup), after the
    // same question and safety backup.
    bool RestoreFromZip(const QString& path);

    // The restore alone, without question or safety backup.
    bool RestoreArchive(const QString& path, bool bReload);

    // The backup folder in use: the setting, else the default one.
    QString BackupFolder();

    // Free space on the file system holding a folder (tests give their own).
    using FreeSpaceFunction = std::function<qint64(const QString& folder)>;
    void SetFreeSpaceFunction(FreeSpaceFunction function) { m_freeSpace = std::move(function); }

private:
    // bTurnEvents: the window keeps painting while the archive is made, and
    // takes no input (data/work/fileworker.h); without, the work runs in place.
    bool Backup(bool bAsk, bool bTurnEvents);
    bool MakeArchive(const QString& archivePath, const QString& compactionFolder, bool bTurnEvents);
    QString UniqueArchivePath(const QString& folder) const;

    IBackupHost& m_host;
    FreeSpaceFunction m_freeSpace;
};
