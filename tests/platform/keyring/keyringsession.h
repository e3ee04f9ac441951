// A private desktop keyring for one test process: dbus-run-session starts a
// session bus, gnome-keyring-daemon --unlock opens a fresh login keyring on
// it (in a home folder of its own), and this process is pointed at the bus.
//
// The bus stays for the rest of the process: D-Bus libraries keep their
// first session connection, and GLib's ends the process (SIGTERM) when that
// bus goes away. So the session ends only with this process: its helper
// waits on a pipe from here, which closes when the process exits.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace testkeyring {

class Session
{
public:
    Session() = default;
    ~Session()
    {
        // Left running on purpose (see above); only a session that failed
        // to start is stopped here.
        if (m_process && m_process->state() != QProcess::NotRunning && !m_running) {
            m_process->kill();
            m_process->waitForFinished(5000);
        }
        if (m_running)
            (void)m_process.release();
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    bool Start()
    {
        if (!m_home.isValid())
            return Fail(QStringLiteral("no temporary folder"));
        const QString runtime = m_home.filePath(QStringLiteral("run"));
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), m_home.path());
        env.insert(QStringLiteral("XDG_DATA_HOME"), m_home.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), m_home.filePath(QStringLiteral("cache")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        // The keyring's own unlock password; the daemon reads it on stdin.
        env.insert(QStringLiteral("MD_KEYRING_UNLOCK"), QStringLiteral("throw-away unlock"));
        const QString script = QStringLiteral(
            "printf '%s' \"$MD_KEYRING_UNLOCK\" | gnome-keyring-daemon --unlock --components=secrets "
            ">/dev/null 2>&1 || exit 3\n"
            "for i in $(seq 100); do\n"
            "  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus "
            "org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null | grep -q true "
            "&& break\n"
            "  sleep 0.05\n"
            "done\n"
            "echo \"BUS $DBUS_SESSION_BUS_ADDRESS\"\n"
            "exec cat >/dev/null\n");
        m_process = std::make_unique<QProcess>();
        m_process->setProcessEnvironment(env);
        m_process->start(QStringLiteral("dbus-run-session"),
                         {QStringLiteral("--"), QStringLiteral("sh"), QStringLiteral("-c"), script});
        if (!m_process->waitForStarted(10000))
            return Fail(QStringLiteral("dbus-run-session did not start"));
        QByteArray out;
        while (!out.contains('\n')) {
            if (!m_process->waitForReadyRead(20000))
                return Fail(QStringLiteral("no session bus: ") +
                            QString::fromUtf8(m_process->readAllStandardError()));
            out += m_process->readAllStandardOutput();
        }
        out = out.left(out.indexOf('\n')).trimmed();
        if (!out.startsWith("BUS ") || out.size() <= 4)
            return Fail(QStringLiteral("unexpected output: ") + QString::fromUtf8(out));
        qputenv("DBUS_SESSION_BUS_ADDRESS", out.mid(4));
        m_running = true;
        return true;
    }

    QString home() const { return m_home.path(); }
    QString error() const { return m_error; }

private:
    bool Fail(const QString& text)
    {
        m_error = text;
        return false;
    }

    QTemporaryDir m_home;
    std::unique_ptr<QProcess> m_process;
    QString m_error;
    bool m_running = false;
};

// The files below folder whose bytes hold text, as UTF-8 or UTF-16.
inline QStringList FilesContaining(const QString& folder, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    const QByteArray utf16(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    QStringList found;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bytes = f.readAll();
        if (bytes.contains(utf8) || bytes.contains(utf16))
            found << path;
    }
    return found;
}

} // namespace testkeyring
