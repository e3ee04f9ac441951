// The backup code's view of the application object: its folders, its open
// collection file, and the views it fills again.
#pragma once

#include "app/backup/backuphost.h"

class CCollectApp;

class CAppBackupHost : public IBackupHost
{
public:
    explicit CAppBackupHost(CCollectApp& app) : m_app(app) {}

    QString GetDatabasePath() override;
    QString GetDatabasePassword() override;
    QString GetImagesDirectory() override;
    QString GetBackupDirectory() override;
    QString GetDefaultBackupDirectory() override;
    void CloseDatabase() override;
    bool OpenDatabase(const QString& password) override;
    bool HoldsWriterLockOf(const QString& path) const override;
    void ReloadAll() override;
    std::optional<QString> AskDatabasePassword() override;
    void ResetStartCounter() override;

private:
    CCollectApp& m_app;
};
