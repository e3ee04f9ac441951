// Starts the throw-away FTP server of ftpserver.py on 127.0.0.1 for one
// test and stops it afterwards. The server reports the commands it gets,
// so tests can see whether TLS was negotiated or a password was sent.
#pragma once

#include "support/buildpaths.h"

#include <QByteArray>
#include <QDir>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

namespace testftp {

struct ServerOptions
{
    bool tls = false;
    // Drop an upload's data connection after this many bytes (0: never).
    qint64 cutAfter = 0;
    // Read an upload at about this many bytes a second, through a small
    // receive buffer, as a slow server does (0: as fast as it comes).
    qint64 readRate = 0;
    QString user = QStringLiteral("collector");
    QString password = QStringLiteral("Pässw0rd-for-tests");
};

class Server
{
public:
    Server() = default;
    ~Server() { Stop(); }
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Starts the server; false with the reason in error().
    bool Start(const ServerOptions& options = ServerOptions())
    {
        m_options = options;
        if (!m_dir.isValid())
            return Fail(QStringLiteral("no temporary folder"));
        QDir().mkpath(root());
        QDir().mkpath(certDir());
        QStringList args = {testsupport::SourceDir() + QStringLiteral("/tests/platform/ftp/ftpserver.py"),
                            QStringLiteral("--root"),
                            root(),
                            QStringLiteral("--user"),
                            options.user,
                            QStringLiteral("--password"),
                            options.password};
        if (options.tls)
            args << QStringLiteral("--tls") << QStringLiteral("--cert-dir") << certDir();
        if (options.cutAfter > 0)
            args << QStringLiteral("--cut-after") << QString::number(options.cutAfter);
        if (options.readRate > 0)
            args << QStringLiteral("--read-rate") << QString::number(options.readRate);
        m_process = std::make_unique<QProcess>();
        m_process->setProcessChannelMode(QProcess::SeparateChannels);
        m_process->start(QStringLiteral("/usr/bin/python3"), args);
        if (!m_process->waitForStarted(10000))
            return Fail(QStringLiteral("python3 did not start"));
        // The first line is "READY <port>".
        while (!m_buffer.contains('\n')) {
            if (!m_process->waitForReadyRead(20000))
                return Fail(QStringLiteral("the server did not start: ") +
                            QString::fromUtf8(m_process->readAllStandardError()));
            m_buffer += m_process->readAllStandardOutput();
        }
        const qsizetype end = m_buffer.indexOf('\n');
        const QByteArray first = m_buffer.left(end).trimmed();
        m_buffer.remove(0, end + 1);
        if (!first.startsWith("READY "))
            return Fail(QStringLiteral("unexpected server output: ") + QString::fromUtf8(first));
        m_port = first.mid(6).toInt();
        return m_port > 0;
    }

    void Stop()
    {
        if (m_process && m_process->state() != QProcess::NotRunning) {
            m_process->kill();
            m_process->waitForFinished(5000);
        }
        m_process.reset();
    }

    int port() const { return m_port; }
    QString host() const { return QStringLiteral("127.0.0.1"); }
    // host:port, as the account setting holds it.
    QString address() const { return QStringLiteral("127.0.0.1:%1").arg(m_port); }
    const ServerOptions& options() const { return m_options; }
    // The folder the user logs in to.
    QString root() const { return m_dir.filePath(QStringLiteral("root")); }
    // The server's certificate, for the client to trust.
    QString caFile() const { return certDir() + QStringLiteral("/server.crt"); }
    QString error() const { return m_error; }

    // Every event line the server printed so far ("CMD STOR", "LOGIN x" ...).
    // The server prints a command's line before it answers the command, so
    // once the client's call has returned its lines wait in the pipe: what
    // is there now is all there is.
    QStringList Events()
    {
        if (m_process) {
            while (m_process->waitForReadyRead(0))
                m_buffer += m_process->readAllStandardOutput();
            m_buffer += m_process->readAllStandardOutput();
        }
        m_events << QString::fromUtf8(m_buffer).split(u'\n', Qt::SkipEmptyParts);
        m_buffer.clear();
        return m_events;
    }
    bool Saw(const QString& event) { return Events().contains(event); }
    // Forgets the events so far: one server serves several cases.
    void ForgetEvents()
    {
        Events();
        m_events.clear();
    }

private:
    // One certificate for every server of the test program: making an RSA
    // key is the slowest part of a start.
    static QString certDir()
    {
        static QTemporaryDir shared;
        return shared.filePath(QStringLiteral("cert"));
    }
    bool Fail(const QString& text)
    {
        m_error = text;
        Stop();
        return false;
    }

    QTemporaryDir m_dir;
    std::unique_ptr<QProcess> m_process;
    ServerOptions m_options;
    QByteArray m_buffer;
    QStringList m_events;
    QString m_error;
    int m_port = 0;
};

} // namespace testftp
