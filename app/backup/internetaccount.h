// The user's own FTP account for the Internet backup: server, user name,
// remote folder, whether TLS is required and the certificate file to trust
// live in the settings (section "InternetBackup"); the password lives only
// in the desktop keyring, under KeyringKey().
#pragma once

#include <QString>

struct InternetBackupAccount
{
    static constexpr const char* kSection = "InternetBackup";
    static constexpr int kDefaultPort = 21;

    QString server; // host[:port]; an IPv6 address goes in brackets
    QString user;
    QString folder; // on the server; empty: the login folder
    bool requireTls = true;
    // PEM certificates the server's must chain to (a server's own
    // self-signed one, say); empty: the system's authorities.
    QString certificateFile;

    static InternetBackupAccount Load();
    bool Save() const;

    // Server and user given, and the server readable as host[:port].
    bool IsComplete() const;
    // host and port of the server text; false when it is not host[:port].
    bool SplitServer(QString& host, int& port) const;
    // The keyring entry of this account's password.
    QString KeyringKey() const;

    // Why a certificate file can't be used ("it can't be read", "it holds
    // no certificate"); empty when it can.
    static QString CertificateFileProblem(const QString& path);
};
