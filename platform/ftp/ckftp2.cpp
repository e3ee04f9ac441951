/*
 * Implements the FTP client on a single libcurl easy handle that is kept in m_curl between calls,
 * so one logged-in connection serves the whole session. Each public call checks its names, fills a
 * Transfer that describes the operation, and passes it to Perform. Perform sets up the handle,
 * runs it, and turns any failure into m_lastError. The Transfer's callbacks move bytes between
 * curl and a QIODevice, and they track upload acknowledgement for the progress callback. Connect
 * must succeed first: CheckName and ChangeRemoteDir refuse to work until it has, and
 * m_dir/m_dirAbsolute then hold the folder that later names are resolved against.
 */
#include "platform/ftp/ckftp2.h"

#include "platform/core/regularfile.h"
#include "platform/ftp/ckftp2progress.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QUrl>
#include <algorithm>
#include <curl/curl.h>
#include <linux/sockios.h>
#include <mutex>
#include <optional>
#include <sys/ioctl.h>

namespace {

// Cap for GetRemoteFileTextData; Transfer::Write refuses any chunk that would take the buffer past
// it.
constexpr qint64 kMaxTextFile = 64 * 1024;
// A bundle of every public authority is a few hundred KB.
constexpr qint64 kMaxCaFileSize = qint64(4) << 20;

// Runs curl_global_init once per process, however many CkFtp2 objects are built and from whichever
// threads.
void GlobalInit()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Names and folders end up in FTP commands: a line break would start a
// command of its own.
bool HasControlCharacter(const QString& text)
{
    // Everything below 0x20 counts, which includes CR and LF, and so does DEL (0x7f). "a\r\nDELE
    // x" is refused here.
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return true;
    }
    return false;
}

} // namespace

// Describes one call and collects its callback state. It lives on the stack of the public method,
// and curl holds pointers to it only while Perform runs.
struct CkFtp2::Transfer
{
    QString path;        // remote path of the file or folder
    bool folder = false; // path names a folder
    bool nobody = false; // no transfer: log in, run the commands, done
    bool listOnly = false;
    QStringList commands; // sent after logging in
    // Not owned; Read pulls the bytes from it. An upload size of -1 means unknown.
    QIODevice* upload = nullptr;
    qint64 uploadSize = -1;
    QIODevice* download = nullptr;
    // -1 means no limit; only the text download sets one.
    qint64 downloadLimit = -1;
    bool discard = false; // read the data and drop it
    bool overLimit = false;
    bool writeFailed = false;
    // The socket last opened for the call: an upload's data connection.
    curl_socket_t socket = CURL_SOCKET_BAD;

    // What the server acknowledged of an upload, last measured.
    qint64 acknowledged = 0;

    // What the server has of an upload: what was handed to the connection
    // less what still waits in its send queue, unsent or not acknowledged
    // by the server. Once the data connection is closed the queue cannot be
    // read: the last measure stands until the server's reply.
    qint64 Acknowledged(qint64 handedOver)
    {
        // SIOCOUTQ gives the bytes still in the send queue. With 100000 bytes handed over and
        // 30000 queued, the measure is 70000; std::max keeps it from going back down, and a failed
        // ioctl leaves the last measure in place.
        int queued = 0;
        if (socket != CURL_SOCKET_BAD && ioctl(socket, SIOCOUTQ, &queued) == 0)
            acknowledged = std::max(acknowledged, handedOver - queued);
        return acknowledged;
    }

    // A count of 0 at the end of the device tells curl the upload is complete. A read error aborts
    // the transfer.
    static size_t Read(char* buffer, size_t size, size_t count, void* user)
    {
        auto* t = static_cast<Transfer*>(user);
        const qint64 n = t->upload->read(buffer, qint64(size * count));
        return n < 0 ? CURL_READFUNC_ABORT : size_t(n);
    }
    // Returning anything other than n makes curl stop with CURLE_WRITE_ERROR; Perform then uses
    // overLimit or writeFailed to say why. With a 65536 limit, 60000 already held and a 16384
    // chunk, the total is 76384, so overLimit is set.
    static size_t Write(char* data, size_t size, size_t count, void* user)
    {
        auto* t = static_cast<Transfer*>(user);
        const qint64 n = qint64(size * count);
        if (t->discard)
            return size_t(n);
        if (t->downloadLimit >= 0 && t->download->size() + n > t->downloadLimit) {
            t->overLimit = true;
            return 0;
        }
        if (t->download->write(data, n) != n) {
            t->writeFailed = true;
            return 0;
        }
        return size_t(n);
    }
};

CkFtp2::CkFtp2()
{
    GlobalInit();
}

// Freeing the handle also closes any connection it still holds.
CkFtp2::~CkFtp2()
{
    if (m_curl)
        curl_easy_cleanup(static_cast<CURL*>(m_curl));
}

// Records the reason and returns false, so callers can write return Fail(...).
bool CkFtp2::Fail(const QString& text)
{
    m_lastError = text;
    return false;
}

// A bare IPv6 address such as ::1 becomes [::1], so that the port's colon can be told apart; a
// host name is left as it is.
QString CkFtp2::HostForUrl() const
{
    QString host = m_host.trimmed();
    if (host.contains(u':') && !host.startsWith(u'['))
        host = u'[' + host + u']';
    return host;
}

// With m_dir {"backup","2"} the result is "/backup/2/name" when absolute and "backup/2/name" when
// not; an empty name gives the folder itself.
QString CkFtp2::RemotePath(const QString& name) const
{
    QStringList parts = m_dir;
    if (!name.isEmpty())
        parts << name;
    return (m_dirAbsolute ? QStringLiteral("/") : QString()) + parts.join(u'/');
}

QString CkFtp2::Url(const QString& remotePath, bool folder) const
{
    // Every part is percent-encoded; a leading "%2F" makes the path start
    // at the server's root rather than the login folder.
    QString url = QStringLiteral("ftp://%1:%2/").arg(HostForUrl()).arg(m_port);
    QStringList parts = remotePath.split(u'/', Qt::SkipEmptyParts);
    QStringList encoded;
    for (const QString& part : std::as_const(parts))
        encoded << QString::fromLatin1(QUrl::toPercentEncoding(part));
    if (remotePath.startsWith(u'/'))
        url += QStringLiteral("%2F");
    url += encoded.join(u'/');
    if (folder && !encoded.isEmpty())
        url += u'/';
    return url;
}

// Slashes and backslashes are refused so that a name cannot reach outside the current folder. The
// name is checked before the connection state.
bool CkFtp2::CheckName(const QString& name, const QString& what)
{
    if (name.isEmpty() || HasControlCharacter(name) || name.contains(u'/') || name.contains(u'\\'))
        return Fail(QStringLiteral("%1: \"%2\" is not a usable file name").arg(what, name));
    if (!m_connected)
        return Fail(QStringLiteral("%1: not connected").arg(what));
    return true;
}

// Returns true to cancel. A percentage is reported only when it changes, for example 25 for 512 of
// 2048 bytes. AbortCheck runs at most once per heartbeat interval, or on every call when the
// heartbeat is 0, and it runs even when the total is unknown.
bool CkFtp2::Progress(qint64 total, qint64 done)
{
    bool abort = false;
    if (!m_progress)
        return false;
    if (total > 0) {
        const int percent = int(qBound(qint64(0), done * 100 / total, qint64(100)));
        if (percent != m_lastPercent) {
            m_lastPercent = percent;
            m_progress->PercentDone(percent, &abort);
        }
    }
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (!abort && now - m_lastBeat >= m_heartbeatMs) {
        m_lastBeat = now;
        m_progress->AbortCheck(&abort);
    }
    return abort;
}

bool CkFtp2::Perform(Transfer& transfer, const QString& what)
{
    // Clears the per-call progress and cancel state before anything can fail.
    m_aborted = false;
    m_lastPercent = -1;
    m_lastBeat = QDateTime::currentMSecsSinceEpoch();
    // A '/' or '@' in the host would change the meaning of the URL, turning part of it into a path
    // or user information.
    if (m_host.trimmed().isEmpty() || HasControlCharacter(m_host) || m_host.contains(u'/') ||
        m_host.contains(u'@'))
        return Fail(QStringLiteral("%1: \"%2\" is not a server name").arg(what, m_host));
    if (m_port <= 0 || m_port > 65535)
        return Fail(QStringLiteral("%1: %2 is not a port number").arg(what).arg(m_port));

    // The handle is created lazily on the first call and kept afterwards.
    if (!m_curl)
        m_curl = curl_easy_init();
    CURL* curl = static_cast<CURL*>(m_curl);
    if (!curl)
        return Fail(QStringLiteral("%1: the transfer library could not start").arg(what));
    // A reset keeps the open connection: the next call goes on over it.
    curl_easy_reset(curl);

    char errorBuffer[CURL_ERROR_SIZE] = {};
    const QByteArray url = Url(transfer.path, transfer.folder).toUtf8();
    const QByteArray user = m_user.toUtf8();
    const QByteArray password = m_password.toUtf8();
    // The authorities' file is read here, as a plain file of bounded size:
    // a pipe or a device named in the setting would hang or fill memory.
    QByteArray authorities;
    if (!m_caFile.isEmpty()) {
        QString why;
        // Refuses anything that is not a regular file, or that is larger than kMaxCaFileSize,
        // before curl ever sees it.
        const std::optional<QByteArray> read = regularfile::ReadAll(m_caFile, kMaxCaFileSize, &why);
        if (!read)
            return Fail(QStringLiteral("%1: the certificate file %2 can't be used: %3")
                            .arg(what, QDir::toNativeSeparators(m_caFile), why));
        authorities = *read;
    }
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    // Only ftp is allowed, including for redirects, so the URL can never switch protocols.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "ftp");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "ftp");
    curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, password.constData());
    // CURLUSESSL_ALL fails when the server offers no TLS; CURLUSESSL_TRY carries on in plain text.
    curl_easy_setopt(curl, CURLOPT_USE_SSL, long(m_requireTls ? CURLUSESSL_ALL : CURLUSESSL_TRY));
    curl_easy_setopt(curl, CURLOPT_FTPSSLAUTH, long(CURLFTPAUTH_TLS));
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!m_caFile.isEmpty()) {
        // CURL_BLOB_COPY makes curl copy the bytes, so the local authorities buffer may go out of
        // scope.
        curl_blob blob{authorities.data(), size_t(authorities.size()), CURL_BLOB_COPY};
        curl_easy_setopt(curl, CURLOPT_CAINFO_BLOB, &blob);
    }
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, long(m_connectTimeout));
    // Whole seconds, at least 1: 60000 ms gives 60 and 500 ms gives 1. Together with the low-speed
    // limit of 1 byte per second, a transfer that stalls this long is aborted.
    const long idleSeconds = std::max(1L, long(m_idleTimeoutMs / 1000));
    curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, idleSeconds);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, idleSeconds);
    // Paths go whole into each command; the server's folder never changes,
    // so the commands of a reused connection mean what they say.
    curl_easy_setopt(curl, CURLOPT_FTP_FILEMETHOD, long(CURLFTPMETHOD_NOCWD));
    // nullptr selects passive mode; "-" selects active mode on curl's default address.
    curl_easy_setopt(curl, CURLOPT_FTPPORT, m_passive ? nullptr : "-");
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_TCP_KEEPALIVE, 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);

    // Records every socket curl opens and keeps it; Acknowledged reads the queue of the last one.
    curl_easy_setopt(curl, CURLOPT_SOCKOPTDATA, &transfer);
    curl_easy_setopt(
        curl, CURLOPT_SOCKOPTFUNCTION, +[](void* p, curl_socket_t socket, curlsocktype) {
            static_cast<Transfer*>(p)->socket = socket;
            return int(CURL_SOCKOPT_OK);
        });
    // Lives in this frame, which is valid for the whole of curl_easy_perform.
    struct ProgressContext
    {
        CkFtp2* self;
        Transfer* transfer;
    } progress{this, &transfer};
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &progress);
    curl_easy_setopt(
        curl, CURLOPT_XFERINFOFUNCTION,
        +[](void* p, curl_off_t dltotal, curl_off_t dlnow, curl_off_t ultotal, curl_off_t ulnow) {
            auto* context = static_cast<ProgressContext*>(p);
            CkFtp2* self = context->self;
            bool abort = false;
            if (ultotal > 0) {
                // An upload counts what the server acknowledged, and is done
                // only when the server says so (after the transfer).
                const qint64 held = context->transfer->Acknowledged(qint64(ulnow));
                // The upload is capped at 99% until the server confirms it. With ultotal 1000 and
                // 1000 held, min(1000, 990) gives 99%, and 100% is reported only after success.
                abort = self->Progress(ultotal, std::min(held, qint64(ultotal) * 99 / 100));
            } else {
                abort = self->Progress(dltotal, dlnow);
            }
            if (abort)
                self->m_aborted = true;
            return abort ? 1 : 0;
        });

    curl_slist* commands = nullptr;
    // Keeps the UTF-8 bytes alive while the list is built.
    QList<QByteArray> commandBytes;
    for (const QString& c : std::as_const(transfer.commands))
        commandBytes << c.toUtf8();
    for (const QByteArray& c : std::as_const(commandBytes))
        commands = curl_slist_append(commands, c.constData());
    // The quote commands run after login and before any transfer; this is how rename and delete
    // send their commands.
    if (commands)
        curl_easy_setopt(curl, CURLOPT_QUOTE, commands);
    if (transfer.nobody)
        curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    if (transfer.listOnly)
        curl_easy_setopt(curl, CURLOPT_DIRLISTONLY, 1L);
    if (transfer.upload) {
        curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(curl, CURLOPT_READDATA, &transfer);
        curl_easy_setopt(curl, CURLOPT_READFUNCTION, &Transfer::Read);
        // Giving the size lets curl report ultotal, which is what the percentage is computed from.
        curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(transfer.uploadSize));
    }
    if (transfer.download || transfer.discard) {
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Transfer::Write);
    }

    const CURLcode rc = curl_easy_perform(curl);
    long reply = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &reply);
    // The options point at buffers of this call.
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);
    curl_easy_setopt(curl, CURLOPT_QUOTE, nullptr);
    curl_slist_free_all(commands);
    if (rc == CURLE_OK) {
        // The server's reply to the upload has come: it holds the file.
        if (transfer.upload && m_progress && m_lastPercent != 100) {
            bool ignored = false;
            m_lastPercent = 100;
            m_progress->PercentDone(100, &ignored);
        }
        return true;
    }

    QString reason;
    switch (rc) {
    case CURLE_ABORTED_BY_CALLBACK:
        m_aborted = true;
        reason = QStringLiteral("cancelled");
        break;
    case CURLE_USE_SSL_FAILED:
        reason = QStringLiteral("the server offers no secure (TLS) connection, which is required");
        break;
    case CURLE_LOGIN_DENIED:
        reason = QStringLiteral("the server refused the user name or password");
        break;
    case CURLE_PEER_FAILED_VERIFICATION:
        reason = QStringLiteral("the server's certificate could not be verified (%1)")
                     .arg(QString::fromUtf8(errorBuffer));
        break;
    case CURLE_REMOTE_FILE_NOT_FOUND:
    case CURLE_FTP_COULDNT_RETR_FILE:
        reason = QStringLiteral("%1 is not on the server").arg(transfer.path);
        break;
    case CURLE_OPERATION_TIMEDOUT:
        reason = QStringLiteral("the server stopped answering");
        break;
    // The size cap gets its own message; any other write error falls through to curl's text.
    case CURLE_WRITE_ERROR:
        if (transfer.overLimit) {
            reason = QStringLiteral("the file is larger than expected");
            break;
        }
        [[fallthrough]];
    default:
        reason = errorBuffer[0] ? QString::fromUtf8(errorBuffer) : QString::fromUtf8(curl_easy_strerror(rc));
        break;
    }
    // The device's own error, such as a full disk, replaces curl's message.
    if (transfer.writeFailed && transfer.download)
        reason = transfer.download->errorString();
    QString text = QStringLiteral("%1 failed: %2").arg(what, reason);
    // The server's reply code is added unless the user cancelled.
    if (reply > 0 && rc != CURLE_ABORTED_BY_CALLBACK)
        text += QStringLiteral(" (server reply %1)").arg(reply);
    return Fail(text);
}

// Clears the folder first, so that even a failed attempt leaves names relative to the login
// folder. Without a body, the call only logs in.
bool CkFtp2::Connect()
{
    m_connected = false;
    m_dir.clear();
    m_dirAbsolute = false;
    Transfer t;
    t.folder = true;
    t.nobody = true;
    if (!Perform(t, QStringLiteral("Connecting to %1:%2").arg(m_host).arg(m_port)))
        return false;
    m_connected = true;
    return true;
}

// Builds the candidate path, lists it with the output thrown away, and adopts it only if the
// listing succeeds. With m_dir {"a"}, "b/./c" gives {"a","b","c"} and "/x" gives the absolute
// {"x"}. ".." is kept and passed on to the server.
bool CkFtp2::ChangeRemoteDir(const QString& dir)
{
    if (!m_connected)
        return Fail(QStringLiteral("Changing to the folder %1 failed: not connected").arg(dir));
    if (HasControlCharacter(dir))
        return Fail(QStringLiteral("\"%1\" is not a usable folder name").arg(dir));
    QString path = dir;
    path.replace(u'\\', u'/');
    QStringList parts = m_dir;
    bool absolute = m_dirAbsolute;
    if (path.startsWith(u'/')) {
        parts.clear();
        absolute = true;
    }
    parts << path.split(u'/', Qt::SkipEmptyParts);
    parts.removeAll(QStringLiteral("."));

    // The folder is listed to see that it is there.
    Transfer t;
    t.path = (absolute ? QStringLiteral("/") : QString()) + parts.join(u'/');
    t.folder = true;
    t.listOnly = true;
    t.discard = true;
    if (!Perform(t, QStringLiteral("Changing to the folder %1").arg(dir)))
        return false;
    m_dir = parts;
    m_dirAbsolute = absolute;
    return true;
}

// The QFile closes when the call returns, after Perform has finished with it.
bool CkFtp2::PutFile(const QString& localPath, const QString& remoteName)
{
    const QString what = QStringLiteral("Uploading %1").arg(QDir::toNativeSeparators(localPath));
    if (!CheckName(remoteName, what))
        return false;
    QFile file(localPath);
    if (!file.open(QIODevice::ReadOnly))
        return Fail(QStringLiteral("%1 failed: %2").arg(what, file.errorString()));
    Transfer t;
    t.path = RemotePath(remoteName);
    t.upload = &file;
    t.uploadSize = file.size();
    return Perform(t, what);
}

bool CkFtp2::PutFileFromTextData(const QString& remoteName, const QString& text)
{
    const QString what = QStringLiteral("Uploading %1").arg(remoteName);
    if (!CheckName(remoteName, what))
        return false;
    // The buffer reads from this local copy, which outlives Perform.
    QByteArray data = text.toUtf8();
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    Transfer t;
    t.path = RemotePath(remoteName);
    t.upload = &buffer;
    t.uploadSize = data.size();
    return Perform(t, what);
}

// QSaveFile writes to a temporary file. cancelWriting leaves the existing file untouched, and only
// commit replaces it.
bool CkFtp2::GetFile(const QString& remoteName, const QString& localPath)
{
    const QString what = QStringLiteral("Downloading %1").arg(remoteName);
    if (!CheckName(remoteName, what))
        return false;
    QSaveFile file(localPath);
    if (!file.open(QIODevice::WriteOnly))
        return Fail(QStringLiteral("%1 failed: %2").arg(what, file.errorString()));
    Transfer t;
    t.path = RemotePath(remoteName);
    t.download = &file;
    if (!Perform(t, what)) {
        file.cancelWriting();
        return false;
    }
    if (!file.commit())
        return Fail(QStringLiteral("%1 failed: %2").arg(what, file.errorString()));
    return true;
}

// On failure text is left unchanged. A remote file larger than kMaxTextFile fails with "larger
// than expected".
bool CkFtp2::GetRemoteFileTextData(const QString& remoteName, QString& text)
{
    const QString what = QStringLiteral("Downloading %1").arg(remoteName);
    if (!CheckName(remoteName, what))
        return false;
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    Transfer t;
    t.path = RemotePath(remoteName);
    t.download = &buffer;
    t.downloadLimit = kMaxTextFile;
    if (!Perform(t, what))
        return false;
    text = QString::fromUtf8(data);
    return true;
}

// RNFR and RNTO carry the full paths as quote commands on the folder URL, with no data transfer.
bool CkFtp2::RenameRemoteFile(const QString& existingName, const QString& newName)
{
    const QString what = QStringLiteral("Renaming %1 to %2").arg(existingName, newName);
    if (!CheckName(existingName, what) || !CheckName(newName, what))
        return false;
    Transfer t;
    t.folder = true;
    t.nobody = true;
    t.commands = {QStringLiteral("RNFR ") + RemotePath(existingName),
                  QStringLiteral("RNTO ") + RemotePath(newName)};
    return Perform(t, what);
}

// DELE is sent as a quote command and carries the full remote path.
bool CkFtp2::DeleteRemoteFile(const QString& remoteName)
{
    const QString what = QStringLiteral("Deleting %1").arg(remoteName);
    if (!CheckName(remoteName, what))
        return false;
    Transfer t;
    t.folder = true;
    t.nobody = true;
    t.commands = {QStringLiteral("DELE ") + RemotePath(remoteName)};
    return Perform(t, what);
}

// Always returns true. Afterwards CheckName refuses every call until Connect, which makes a new
// handle.
bool CkFtp2::Disconnect()
{
    if (m_curl) {
        // Cleaning up the handle logs out and closes the connection.
        curl_easy_cleanup(static_cast<CURL*>(m_curl));
        m_curl = nullptr;
    }
    m_connected = false;
    return true;
}
