// An FTP client over libcurl: the calls the program's Internet backup makes.
//
// The connection is protected with explicit TLS (AUTH TLS) whenever the
// server offers it; with RequireTls a server that does not is refused before
// the password is sent. Certificates are always verified, against the
// system's authorities or a file of the caller's. Remote names are relative
// to the folder ChangeRemoteDir chose (the login folder at first).
#pragma once

#include <QString>
#include <QStringList>

class CkFtp2Progress;

class CkFtp2
{
public:
    CkFtp2();
    ~CkFtp2();
    CkFtp2(const CkFtp2&) = delete;
    CkFtp2& operator=(const CkFtp2&) = delete;

    // A host name or address (an IPv6 address in brackets or bare).
    void put_Hostname(const QString& host) { m_host = host; }
    void put_Port(int port) { m_port = port; }
    void put_Username(const QString& user) { m_user = user; }
    void put_Password(const QString& password) { m_password = password; }
    void put_Passive(bool passive) { m_passive = passive; }
    void put_HeartbeatMs(int ms) { m_heartbeatMs = ms; }
    void put_RequireTls(bool require) { m_requireTls = require; }
    // A PEM file of the authorities the server's certificate must chain to;
    // empty for the system's.
    void put_CaCertFile(const QString& path) { m_caFile = path; }
    void put_ConnectTimeout(int seconds) { m_connectTimeout = seconds; }
    // A call fails when the server stays silent, or a transfer stalls, this long.
    void put_IdleTimeoutMs(int ms) { m_idleTimeoutMs = ms; }
    void put_EventCallbackObject(CkFtp2Progress* progress) { m_progress = progress; }

    // Connects and logs in.
    bool Connect();
    bool get_IsConnected() const { return m_connected; }
    // Makes dir (relative to the current folder, or absolute with a leading
    // separator) the folder later names refer to; false when it is missing.
    bool ChangeRemoteDir(const QString& dir);
    bool PutFile(const QString& localPath, const QString& remoteName);
    // Uploads text as UTF-8.
    bool PutFileFromTextData(const QString& remoteName, const QString& text);
    // Downloads into localPath; the file there is replaced only by a
    // complete download.
    bool GetFile(const QString& remoteName, const QString& localPath);
    // A small remote text file (at most 64 KiB), read as UTF-8.
    bool GetRemoteFileTextData(const QString& remoteName, QString& text);
    // Renames within the current folder, replacing a file of the new name.
    bool RenameRemoteFile(const QString& existingName, const QString& newName);
    bool DeleteRemoteFile(const QString& remoteName);
    // Logs out and closes the connection.
    bool Disconnect();

    // The reason of the last failure.
    QString LastErrorText() const { return m_lastError; }
    // The last call was stopped through the progress callback.
    bool get_WasAborted() const { return m_aborted; }

private:
    struct Transfer;
    friend struct Transfer;

    bool Perform(Transfer& transfer, const QString& what);
    bool CheckName(const QString& name, const QString& what);
    QString RemotePath(const QString& name) const;
    QString Url(const QString& remotePath, bool folder) const;
    QString HostForUrl() const;
    bool Fail(const QString& text);
    bool Progress(qint64 total, qint64 done);

    QString m_host;
    int m_port = 21;
    QString m_user;
    QString m_password;
    bool m_passive = true;
    int m_heartbeatMs = 0;
    bool m_requireTls = false;
    QString m_caFile;
    int m_connectTimeout = 30;
    int m_idleTimeoutMs = 60000;
    CkFtp2Progress* m_progress = nullptr;

    void* m_curl = nullptr;
    bool m_connected = false;
    QStringList m_dir;
    bool m_dirAbsolute = false;
    QString m_lastError;
    bool m_aborted = false;
    int m_lastPercent = -1;
    qint64 m_lastBeat = 0;
};
