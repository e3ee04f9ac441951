// The benchmarks' side of a backup or a restore: the open collection file
// (with the default password) and its folders, no window and no questions.
#pragma once

#include "app/backup/backuphost.h"
#include "platform/dao/daodatabase.h"
#include "platform/dao/daoexception.h"
#include "res/defaults.h"

#include <QString>
#include <optional>

namespace bench {

class BackupHost : public IBackupHost
{
public:
    static QString Password() { return QString::fromLatin1(kDefaultDatabasePassword); }

    QString GetDatabasePath() override { return dataDir + QStringLiteral("/QUILLDB.MDB"); }
    QString GetDatabasePassword() override { return Password(); }
    QString GetImagesDirectory() override { return imagesDir; }
    QString GetBackupDirectory() override { return backupDir; }
    QString GetDefaultBackupDirectory() override { return backupDir; }
    void CloseDatabase() override
    {
        if (db.IsOpen())
            db.Close();
    }
    bool OpenDatabase(const QString& password) override
    {
        try {
            db.Open(GetDatabasePath(), false, false, QStringLiteral(";PWD=") + password);
            return true;
        } catch (CDaoException* e) {
            e->Delete();
            return false;
        }
    }
    void ReloadAll() override {}
    std::optional<QString> AskDatabasePassword() override { return std::nullopt; }
    void ResetStartCounter() override {}

    QString dataDir;
    QString imagesDir;
    QString backupDir;
    CDaoDatabase db;
};

} // namespace bench
