// The Internet backup: a fresh backup archive put on the user's own FTP
// account, and the restore from it.
//
// The archive goes up as "Marrowdale-Backup.zip" with its SHA-256 checksum
// in "Marrowdale-Backup.zip.sha256"; both are uploaded under temporary
// names and renamed once complete, so a failed or cancelled upload leaves
// the previous backup whole. A download is restored only when its checksum
// matches. The password comes from the desktop keyring, else it is asked
// for each transfer.
#pragma once

#include "app/backup/internetaccount.h"

#include <QString>
#include <functional>
#include <memory>

class CkFtp2;
class CkFtp2Progress;
class CZipBackup;

class CInternetBackup
{
public:
    enum class Result {
        Done,
        Failed,    // not done; an error was reported to the user
        Cancelled, // by the user; nothing changed
        NoAccount, // reported; the caller opens the account settings
    };

    static constexpr const char* kRemoteArchive = "Marrowdale-Backup.zip";
    static constexpr const char* kRemoteChecksum = "Marrowdale-Backup.zip.sha256";
    // Suffix of the names a file is uploaded under before it is complete.
    static constexpr const char* kPartSuffix = ".part";

    explicit CInternetBackup(CZipBackup& backup);
    ~CInternetBackup();

    // Tools/Backup Data to Internet: makes the archive (a failure stops
    // here), uploads it and reports the success.
    Result BackupToInternet();
    // Tools/Restore Internet Backup: downloads and checks the archive,
    // then restores it after the restore's question and safety backup.
    Result RestoreFromInternet();

    // Makes the progress object shown while a transfer runs, from the
    // caption's string id (str::kUploadingBackup, str::kDownloadingBackup); none by default.
    using ProgressFactory = std::function<std::unique_ptr<CkFtp2Progress>(int captionId)>;
    void SetProgressFactory(ProgressFactory factory) { m_progressFactory = std::move(factory); }
    void SetTimeouts(int connectSeconds, int idleMs)
    {
        m_connectTimeout = connectSeconds;
        m_idleTimeoutMs = idleMs;
    }

    // The SHA-256 of a file as lower-case hex; empty when it can't be read.
    static QString FileChecksum(const QString& path);

private:
    // The account, or NoAccount/Cancelled: the password from the keyring
    // or asked for.
    Result PrepareAccount(InternetBackupAccount& account, QString& password);
    bool Configure(CkFtp2& ftp, const InternetBackupAccount& account, const QString& password);
    Result Report(CkFtp2& ftp);

    CZipBackup& m_backup;
    ProgressFactory m_progressFactory;
    int m_connectTimeout = 30;
    int m_idleTimeoutMs = 60000;
};
