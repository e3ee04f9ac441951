/*
 * Runs the Internet backup and restore over FTP on top of CZipBackup. Both start with
 * PrepareAccount (settings, certificate check, password), then set up a CkFtp2 through Configure
 * and give it an optional progress object for the transfer; Report turns a failed call into
 * Cancelled or a shown error. An upload sends the archive and a checksum line under the .part
 * names and renames both only once both are sent. A download lands in a staged work folder and is
 * checked against the remote checksum; only then is it moved to the Internet backup path and
 * restored.
 */
#include "app/backup/internetbackup.h"

#include "app/backup/zipbackup.h"
#include "app/staleworkfiles.h"
#include "platform/core/workfolder.h"
#include "platform/ftp/ckftp2.h"
#include "platform/ftp/ckftp2progress.h"
#include "platform/keyring/passwordstore.h"
#include "platform/ui/prompt.h"
#include "platform/ui/waitcursor.h"
#include "res/stringids.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace {

constexpr int kUploadCaption = str::kUploadingBackup;
constexpr int kDownloadCaption = str::kDownloadingBackup;
constexpr int kHeartbeatMs = 250;

// e.g. Part(kRemoteArchive) gives "Marrowdale-Backup.zip.part".
QString Part(const char* name)
{
    return QLatin1String(name) + QLatin1String(CInternetBackup::kPartSuffix);
}

} // namespace

CInternetBackup::CInternetBackup(CZipBackup& backup) : m_backup(backup) {}

CInternetBackup::~CInternetBackup() = default;

QString CInternetBackup::FileChecksum(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // The file is streamed through the hash; a read error part way through gives an empty result,
    // which callers treat as unreadable.
    if (!hash.addData(&file))
        return {};
    // Always 64 lower-case hex characters, the form RestoreFromInternet compares the download
    // against.
    return QString::fromLatin1(hash.result().toHex());
}

CInternetBackup::Result CInternetBackup::PrepareAccount(InternetBackupAccount& account, QString& password)
{
    account = InternetBackupAccount::Load();
    if (!account.IsComplete()) {
        AfxMessageBox(
            QStringLiteral("No Internet backup account is set up.\r\n\r\nEnter the server, user name and "
                           "folder of your FTP account in Preferences."),
            MB_OK | MB_ICONINFORMATION);
        return Result::NoAccount;
    }
    // Checked before any connection: a file that can't be used would fail
    // every one with a less telling error.
    if (!account.certificateFile.isEmpty()) {
        if (const QString problem = InternetBackupAccount::CertificateFileProblem(account.certificateFile);
            !problem.isEmpty()) {
            AfxMessageBox(
                QStringLiteral("The certificate file %1 of the Internet backup account can't be used: "
                               "%2.\r\n\r\nChoose another one in Preferences, or none to trust "
                               "the system's certificate authorities.")
                    .arg(QDir::toNativeSeparators(account.certificateFile), problem),
                MB_OK | MB_ICONEXCLAMATION);
            return Result::NoAccount;
        }
    }
    // A password found in the keyring is used as it is, with no prompt.
    if (CPasswordStore::ReadPassword(account.KeyringKey(), password) == CPasswordStore::Result::Ok)
        return Result::Done;
    // No keyring, or no password kept in it: asked for this transfer only.
    const std::optional<QString> typed =
        Prompts().GetText(QStringLiteral("Internet Backup"),
                          QStringLiteral("Password of %1 on %2:").arg(account.user, account.server), true);
    if (!typed)
        return Result::Cancelled;
    // The typed password is kept for this call only; nothing here writes it to the keyring.
    password = *typed;
    return Result::Done;
}

bool CInternetBackup::Configure(CkFtp2& ftp, const InternetBackupAccount& account, const QString& password)
{
    QString host;
    int port = 0;
    // Callers ignore this result: PrepareAccount has already passed IsComplete, which needs
    // SplitServer to succeed.
    if (!account.SplitServer(host, port))
        return false;
    ftp.put_Hostname(host);
    ftp.put_Port(port);
    ftp.put_Username(account.user);
    ftp.put_Password(password);
    ftp.put_RequireTls(account.requireTls);
    ftp.put_CaCertFile(account.certificateFile);
    ftp.put_ConnectTimeout(m_connectTimeout);
    ftp.put_IdleTimeoutMs(m_idleTimeoutMs);
    ftp.put_Passive(true);
    ftp.put_HeartbeatMs(kHeartbeatMs);
    return true;
}

CInternetBackup::Result CInternetBackup::Report(CkFtp2& ftp)
{
    // A cancel from the progress window gives Cancelled and no message.
    if (ftp.get_WasAborted())
        return Result::Cancelled;
    AfxMessageBox(ftp.LastErrorText() + QStringLiteral("\r\n"), MB_OK);
    return Result::Failed;
}

CInternetBackup::Result CInternetBackup::BackupToInternet()
{
    InternetBackupAccount account;
    QString password;
    if (const Result r = PrepareAccount(account, password); r != Result::Done)
        return r;

    QString archive;
    // A failed backup was reported; an older archive is never sent instead.
    if (!m_backup.BackupToBackupFolder(archive))
        return Result::Failed;
    // The digest is taken from the local archive before the upload, so the remote .sha256
    // describes the bytes that were sent.
    const QString checksum = FileChecksum(archive);
    if (checksum.isEmpty()) {
        AfxMessageBox(
            QStringLiteral("The backup file %1 can't be read.").arg(QDir::toNativeSeparators(archive)),
            MB_OK | MB_ICONEXCLAMATION);
        return Result::Failed;
    }

    Result result = Result::Done;
    {
        // Inside this scope the session is closed and the progress window destroyed before the
        // success message is shown. Without a factory, no progress object is set and no window
        // offers Cancel.
        std::unique_ptr<CkFtp2Progress> progress =
            m_progressFactory ? m_progressFactory(kUploadCaption) : nullptr;
        CkFtp2 ftp;
        Configure(ftp, account, password);
        ftp.put_EventCallbackObject(progress.get());
        const QString zipPart = Part(kRemoteArchive);
        const QString sumPart = Part(kRemoteChecksum);
        // Digest, two spaces, then the name, the layout sha256sum reads, e.g. "<64 hex>
        // Marrowdale-Backup.zip\n".
        const QString sumText = checksum + QStringLiteral("  ") + QLatin1String(kRemoteArchive) + u'\n';
        bool uploaded = false;
        // An empty folder setting keeps the login folder.
        if (!ftp.Connect() || (!account.folder.isEmpty() && !ftp.ChangeRemoteDir(account.folder))) {
            result = Report(ftp);
        } else if (!ftp.PutFile(archive, zipPart) || !ftp.PutFileFromTextData(sumPart, sumText) ||
                   !ftp.RenameRemoteFile(zipPart, QLatin1String(kRemoteArchive)) ||
                   !ftp.RenameRemoteFile(sumPart, QLatin1String(kRemoteChecksum))) {
            // Error text and abort state are taken first, because the delete calls below send new
            // commands.
            const QString error = ftp.LastErrorText();
            const bool aborted = ftp.get_WasAborted();
            // The temporary files go; the previous backup was never touched.
            ftp.put_EventCallbackObject(nullptr);
            // Both deletes are tried whichever step failed; their results are not checked, so a
            // .part that was never made changes nothing.
            ftp.DeleteRemoteFile(zipPart);
            ftp.DeleteRemoteFile(sumPart);
            if (aborted) {
                result = Result::Cancelled;
            } else {
                AfxMessageBox(error + QStringLiteral("\r\n"), MB_OK);
                result = Result::Failed;
            }
        } else {
            uploaded = true;
        }
        // The callback object is detached before the object it points to is destroyed at the end
        // of the scope.
        ftp.put_EventCallbackObject(nullptr);
        ftp.Disconnect();
        if (!uploaded)
            return result;
    }
    AfxMessageBox(
        QStringLiteral("The backup of your Marrowdale data was uploaded to %1.").arg(account.server),
        MB_OK | MB_ICONINFORMATION);
    return Result::Done;
}

CInternetBackup::Result CInternetBackup::RestoreFromInternet()
{
    InternetBackupAccount account;
    QString password;
    if (const Result r = PrepareAccount(account, password); r != Result::Done)
        return r;

    QString archive;
    m_backup.GetInternetBackupPath(archive);
    // The folder of the local Internet backup path is created if it is missing, because the
    // staging folder is made inside it.
    QDir().mkpath(QFileInfo(archive).absolutePath());
    // Downloaded into a work folder of its own until checked, noted where
    // the next start looks.
    CWorkFolder stage(QFileInfo(archive).absolutePath(), QStringLiteral("download"), StagingRegisterFolder());
    if (!stage.isValid()) {
        AfxMessageBox(QStringLiteral("The downloaded backup file can't be saved as %1.")
                          .arg(QDir::toNativeSeparators(archive)),
                      MB_OK | MB_ICONEXCLAMATION);
        return Result::Failed;
    }
    const QString download = stage.filePath(QStringLiteral("archive.zip"));
    QString expected;
    {
        std::unique_ptr<CkFtp2Progress> progress =
            m_progressFactory ? m_progressFactory(kDownloadCaption) : nullptr;
        CkFtp2 ftp;
        Configure(ftp, account, password);
        ftp.put_EventCallbackObject(progress.get());
        QString sumText;
        // The checksum is fetched first; if it can't be had, the archive is not downloaded.
        const bool ok = ftp.Connect() && (account.folder.isEmpty() || ftp.ChangeRemoteDir(account.folder)) &&
                        ftp.GetRemoteFileTextData(QLatin1String(kRemoteChecksum), sumText) &&
                        ftp.GetFile(QLatin1String(kRemoteArchive), download);
        if (!ok) {
            // A partly downloaded file is removed before the error is reported.
            QFile::remove(download);
            const Result r = Report(ftp);
            ftp.put_EventCallbackObject(nullptr);
            ftp.Disconnect();
            return r;
        }
        ftp.put_EventCallbackObject(nullptr);
        ftp.Disconnect();
        static const QRegularExpression digest(QStringLiteral("^([0-9A-Fa-f]{64})\\b"));
        // Only 64 leading hex digits count and the name after them is ignored; a shorter or
        // malformed line leaves expected empty, which fails the check below.
        expected = digest.match(sumText.trimmed()).captured(1).toLower();
    }

    {
        CWaitCursor wait;
        // Hashing a large archive takes a while, so the wait cursor covers the check and the move.
        if (expected.isEmpty() || FileChecksum(download) != expected) {
            QFile::remove(download);
            AfxMessageBox(
                QStringLiteral("The backup file downloaded from %1 is damaged (its SHA-256 checksum does not "
                               "match), so nothing was restored.")
                    .arg(account.server),
                MB_OK | MB_ICONEXCLAMATION);
            return Result::Failed;
        }
        // An older file at the path is deleted first, because QFile::rename does not replace an
        // existing file.
        QFile::remove(archive);
        if (!QFile::rename(download, archive)) {
            QFile::remove(download);
            AfxMessageBox(QStringLiteral("The downloaded backup file can't be saved as %1.")
                              .arg(QDir::toNativeSeparators(archive)),
                          MB_OK | MB_ICONEXCLAMATION);
            return Result::Failed;
        }
    }
    const bool restored = m_backup.RestoreFromZip(archive);
    // The downloaded archive was only the restore's: it goes either way.
    QFile::remove(archive);
    return restored ? Result::Done : Result::Failed;
}
