#include "app/backup/internetaccount.h"

#include "platform/core/settings.h"

#include <QFile>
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
    account.requireTls = Settings::GetBool(Section(), kRequireTls, true);
    account.certificateFile = Settings::GetProfileString(Section(), kCertificateFile).trimmed();
    return account;
}

bool InternetBackupAccount::Save() const
{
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
    host = m.captured(1).isEmpty() ? m.captured(2) : m.captured(1);
    port = m.captured(3).isEmpty() ? kDefaultPort : m.captured(3).toInt();
    return !host.isEmpty() && port >= 1 && port <= 65535;
}

bool InternetBackupAccount::IsComplete() const
{
    QString host;
    int port = 0;
    return !user.isEmpty() && SplitServer(host, port);
}

QString InternetBackupAccount::KeyringKey() const
{
    return QStringLiteral("ftp://%1@%2").arg(user, server.trimmed());
}

QString InternetBackupAccount::CertificateFileProblem(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("it can't be read (%1)").arg(file.errorString());
    if (file.size() > kMaxCertificateFile)
        return QStringLiteral("it is too large for a certificate file");
    if (!file.readAll().contains("-----BEGIN CERTIFICATE-----"))
        return QStringLiteral("it holds no certificate in PEM form");
    return {};
}
