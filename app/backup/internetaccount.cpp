/*
 * Reads and writes the Internet backup account in one settings section, parses its server text
 * into host and port, and checks a certificate file before it is used. Load trims the server and
 * certificate path, and Save trims them again. IsComplete depends on SplitServer, so a server text
 * that does not parse counts as no account at all.
 */
#include "app/backup/internetaccount.h"

#include "platform/core/regularfile.h"
#include "platform/core/settings.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

const QString kServer = QStringLiteral("Server");
const QString kUser = QStringLiteral("User");
const QString kFolder = QStringLiteral("Folder");
const QString kRequireTls = QStringLiteral("RequireTLS");
const QString kCertificateFile = QStringLiteral("CertificateFile");

// Larger files are no certificate list anyone keeps for one server.
constexpr qint64 kMaxCertificateFile = qint64(4) << 20;

QString Section()
{
    return QString::fromLatin1(InternetBackupAccount::kSection);
}

} // namespace

InternetBackupAccount InternetBackupAccount::Load()
{
    InternetBackupAccount account;
    account.server = Settings::GetProfileString(Section(), kServer).trimmed();
    account.user = Settings::GetProfileString(Section(), kUser);
    account.folder = Settings::GetProfileString(Section(), kFolder);
    // A missing key reads as true, so TLS is required unless the setting turns it off.
    account.requireTls = Settings::GetBool(Section(), kRequireTls, true);
    account.certificateFile = Settings::GetProfileString(Section(), kCertificateFile).trimmed();
    return account;
}

bool InternetBackupAccount::Save() const
{
    // The && chain stops at the first failed write: the later keys are left unwritten and false is
    // returned.
    return Settings::WriteProfileString(Section(), kServer, server.trimmed()) &&
           Settings::WriteProfileString(Section(), kUser, user) &&
           Settings::WriteProfileString(Section(), kFolder, folder) &&
           Settings::WriteBool(Section(), kRequireTls, requireTls) &&
           Settings::WriteProfileString(Section(), kCertificateFile, certificateFile.trimmed());
}

bool InternetBackupAccount::SplitServer(QString& host, int& port) const
{
    // A name or IPv4 address, or an IPv6 address in brackets, then ":" port.
    static const QRegularExpression form(
        QStringLiteral("^(?:\\[([0-9A-Fa-f:.]+)\\]|([A-Za-z0-9._-]+))(?::(\\d{1,5}))?$"));
    const QRegularExpressionMatch m = form.match(server.trimmed());
    if (!m.hasMatch())
        return false;
    // Group 1 is the bracketed IPv6 form and group 2 a name or IPv4 address, e.g. "[::1]:2121"
    // gives host "::1" and port 2121, while "backup.local" gives port 21.
    host = m.captured(1).isEmpty() ? m.captured(2) : m.captured(1);
    port = m.captured(3).isEmpty() ? kDefaultPort : m.captured(3).toInt();
    // Five digits also admit 0 and 65536 to 99999, which this range check refuses.
    return !host.isEmpty() && port >= 1 && port <= 65535;
}

bool InternetBackupAccount::IsComplete() const
{
    QString host;
    int port = 0;
    // The folder is not needed, since an empty folder means the login folder.
    return !user.isEmpty() && SplitServer(host, port);
}

QString InternetBackupAccount::KeyringKey() const
{
    return QStringLiteral("ftp://%1@%2").arg(user, server.trimmed());
}

QString InternetBackupAccount::CertificateFileProblem(const QString& path)
{
    // A pipe would never answer and a device never end: only a plain file
    // is opened, and no more of it is read than a certificate file can hold.
    QFile file(path);
    QString why;
    if (!regularfile::Open(file, path, &why))
        return QFileInfo::exists(path) ? why : QStringLiteral("it can't be read (it does not exist)");
    // Up to one byte past the limit is read, so a text longer than the limit shows the file is too
    // large even when size() alone does not.
    const QByteArray text = file.read(kMaxCertificateFile + 1);
    if (file.size() > kMaxCertificateFile || text.size() > kMaxCertificateFile)
        return QStringLiteral("it is too large for a certificate file");
    // Only the PEM header is looked for; the certificates themselves are not parsed here.
    if (!text.contains("-----BEGIN CERTIFICATE-----"))
        return QStringLiteral("it holds no certificate in PEM form");
    return {};
}
