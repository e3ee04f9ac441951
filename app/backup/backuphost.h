// What the backup and restore code needs of the program around it: the
// folders, the open collection file, and the calls that close and reopen
// it. The shell implements it over the application object (CAppBackupHost);
// tests and benchmarks give their own.
#pragma once

#include <QString>
#include <optional>

class IBackupHost
{
public:
    virtual ~IBackupHost() = default;

    // The collection file in use (the data folder's QUILLDB.MDB) and the
    // password it opens with.
    virtual QString GetDatabasePath() = 0;
    virtual QString GetDatabasePassword() = 0;
    // The note pictures folder.
    virtual QString GetImagesDirectory() = 0;
    // The backup folder setting; empty when none is set.
    virtual QString GetBackupDirectory() = 0;
    // documents/Marrowdale/Backup, created when missing.
    virtual QString GetDefaultBackupDirectory() = 0;

    // Frees what the views hold on the database and closes it; nothing
    // when it is closed already.
    virtual void CloseDatabase() = 0;
    // Opens the collection file again, trying password (the one a restored
    // file was checked with) before the usual ones; failures are reported
    // here. False when no file could be opened.
    virtual bool OpenDatabase(const QString& password) = 0;
    // Whether this program holds the writer lock of the collection file at
    // path (data/file/writerlock.h).
    virtual bool HoldsWriterLockOf(const QString& path) const
    {
        Q_UNUSED(path);
        return false;
    }
    // Fills every view again after the database was replaced.
    virtual void ReloadAll() = 0;
    // The database password prompt; nothing when the user cancels.
    virtual std::optional<QString> AskDatabasePassword() = 0;
    // A successful automatic backup starts the count of starts anew.
    virtual void ResetStartCounter() = 0;
};
