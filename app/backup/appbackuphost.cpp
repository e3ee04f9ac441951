/*
 * Adapts the backup engine to the application: each call reads from, or acts on, the application's
 * open file, settings, views or password dialog, so the engine never reaches them directly.
 */
#include "app/backup/appbackuphost.h"

#include "app/collectapp.h"
#include "app/passworddlg.h"
#include "data/file/databasepassword.h"
#include "data/session/appinterfaces.h"
#include "data/session/folders.h"
#include "platform/dao/daodatabase.h"
#include "platform/ui/prompt.h"

QString CAppBackupHost::GetDatabasePath()
{
    // The file in use, which after a missing-file answer is not the data
    // folder's.
    if (CDaoDatabase* db = m_app.File().GetDatabase(); db && db->IsOpen())
        return db->GetName();
    // With no open database, the configured path is used instead.
    return m_app.File().GetDatabasePath();
}

QString CAppBackupHost::GetDatabasePassword()
{
    return m_app.File().PasswordForACopy();
}

QString CAppBackupHost::GetImagesDirectory()
{
    return m_app.Settings().GetImagesDirectory();
}

QString CAppBackupHost::GetBackupDirectory()
{
    return m_app.Settings().GetBackupDirectory();
}

QString CAppBackupHost::GetDefaultBackupDirectory()
{
    return GetProductFolder(QStringLiteral("Backup"));
}

void CAppBackupHost::CloseDatabase()
{
    // Views release their recordsets before the file closes, except while the application is
    // exiting.
    if (!m_app.IsExiting() && m_app.Run().GetViews())
        m_app.Run().GetViews()->ReleaseRecordsets();
    m_app.File().CloseDatabase(false);
}

bool CAppBackupHost::OpenDatabase(const QString& password)
{
    // The open tries the stored password, then the one kept for the run.
    if (!password.isEmpty() && password != GetStoredDatabasePassword())
        m_app.File().SetTypedPassword(password);
    // An empty password, or one equal to the stored password, leaves the typed password untouched.
    return m_app.File().OpenDatabase(false);
}

bool CAppBackupHost::HoldsWriterLockOf(const QString& path) const
{
    return m_app.File().HoldsWriterLockOf(path);
}

void CAppBackupHost::ReloadAll()
{
    if (m_app.Run().GetViews())
        m_app.Run().GetViews()->ReloadAll();
}

std::optional<QString> CAppBackupHost::AskDatabasePassword()
{
    CPasswordDlg dlg;
    // Cancel gives nullopt, while an accepted empty entry gives an empty string, so callers can
    // tell the two apart.
    if (dlg.DoModal() != IDOK)
        return std::nullopt;
    return dlg.m_strPassword;
}

void CAppBackupHost::ResetStartCounter()
{
    m_app.Settings().ResetStartCounter();
}
