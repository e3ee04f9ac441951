// The FTP client against a pyftpdlib server on 127.0.0.1: transfers both
// ways, explicit TLS when offered or required, certificate checks, refused
// logins, missing folders and files, progress, Cancel and a cut upload.
#include "platform/ftp/ckftp2.h"
#include "platform/ftp/ckftp2progress.h"
#include "tests/platform/ftp/ftpserver.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// Gives an empty array when the file can't be opened, so a missing file compares equal only to
// empty data and never to the expected bytes.
QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Must return void because it uses ASSERT_TRUE. A failed assert only leaves this helper, which is
// why callers wrap it in ASSERT_NO_FATAL_FAILURE. The QFile closes at the end of scope, so the
// bytes are on disk before the client or server reads them.
void WriteFile(const QString& path, const QByteArray& data)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

// Deterministic bytes that change with position, so a transfer that loses, repeats or shifts bytes
// does not compare equal. For example, i = 1 gives 7919 >> 3 = 989, stored as char(989), the low 8
// bits.
QByteArray Pattern(qsizetype size)
{
    QByteArray data(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        data[i] = char((i * 7919) >> 3);
    return data;
}

// Progress sink that keeps every percent and counts heartbeats. Either kind of report can be told
// to ask the client to stop.
class Recorder : public CkFtp2Progress
{
public:
    void PercentDone(int pct, bool* abort) override
    {
        percents.push_back(pct);
        // abortAtPercent -1 never aborts. With 1, the first report of 1 % or more sets *abort.
        if (abortAtPercent >= 0 && pct >= abortAtPercent)
            *abort = true;
    }
    void AbortCheck(bool* abort) override
    {
        ++beats;
        // With abortOnBeat set, the first AbortCheck already asks for a stop, whatever the percent
        // is.
        if (abortOnBeat)
            *abort = true;
    }

    std::vector<int> percents;
    int beats = 0;
    int abortAtPercent = -1;
    bool abortOnBeat = false;
};

// Each test gets its own server, started by StartServer, and a local temporary folder for the
// client's files.
class CkFtp2Test : public ::testing::Test
{
protected:
    void StartServer(const testftp::ServerOptions& options = testftp::ServerOptions())
    {
        // ASSERT inside a void helper; callers use ASSERT_NO_FATAL_FAILURE so that a server that
        // fails to start ends the test.
        ASSERT_TRUE(m_server.Start(options)) << m_server.error().toStdString();
        // The tests change into "backups", and Remote() points into it, so the folder must exist
        // before any client call.
        ASSERT_TRUE(QDir().mkpath(m_server.root() + QStringLiteral("/backups")));
    }
    // trustServer false sets no CA file. That suits a plain server, or a test that sets its own
    // certificate file afterwards.
    void Configure(CkFtp2& ftp, bool trustServer = true)
    {
        ftp.put_Hostname(m_server.host());
        ftp.put_Port(m_server.port());
        ftp.put_Username(m_server.options().user);
        ftp.put_Password(m_server.options().password);
        ftp.put_Passive(true);
        ftp.put_ConnectTimeout(10);
        ftp.put_IdleTimeoutMs(20000);
        if (trustServer)
            ftp.put_CaCertFile(m_server.caFile());
    }
    QString Local(const QString& name) const { return m_local.filePath(name); }
    // The server-side path on disk, so a test can check the stored bytes directly rather than
    // through the client.
    QString Remote(const QString& name) const { return m_server.root() + QStringLiteral("/backups/") + name; }

    testftp::Server m_server;
    QTemporaryDir m_local;
};

TEST_F(CkFtp2Test, FilesGoUpAndComeBackOverTls)
{
    testftp::ServerOptions options;
    options.tls = true;
    ASSERT_NO_FATAL_FAILURE(StartServer(options));
    const QByteArray data = Pattern(300000);
    ASSERT_NO_FATAL_FAILURE(WriteFile(Local(QStringLiteral("up.zip")), data));
    // An existing target, so the later rename must replace a file that is already there.
    ASSERT_NO_FATAL_FAILURE(WriteFile(Remote(QStringLiteral("old.zip")), "previous"));

    CkFtp2 ftp;
    Configure(ftp);
    ASSERT_TRUE(ftp.Connect()) << ftp.LastErrorText().toStdString();
    // The folder as the program writes it, with a backslash.
    ASSERT_TRUE(ftp.ChangeRemoteDir(QStringLiteral("\\backups"))) << ftp.LastErrorText().toStdString();
    // The name contains a space, and the file goes up under a temporary name, then is renamed over
    // old.zip.
    ASSERT_TRUE(ftp.PutFile(Local(QStringLiteral("up.zip")), QStringLiteral("new zip.part")))
        << ftp.LastErrorText().toStdString();
    EXPECT_EQ(ReadFile(Remote(QStringLiteral("new zip.part"))), data);
    ASSERT_TRUE(ftp.RenameRemoteFile(QStringLiteral("new zip.part"), QStringLiteral("old.zip")))
        << ftp.LastErrorText().toStdString();
    EXPECT_EQ(ReadFile(Remote(QStringLiteral("old.zip"))), data);
    // After the rename the source name must be gone, not left as a copy.
    EXPECT_FALSE(QFileInfo::exists(Remote(QStringLiteral("new zip.part"))));

    // The double space and the non-ASCII letter check that the text round trip keeps every
    // character.
    ASSERT_TRUE(ftp.PutFileFromTextData(QStringLiteral("sum.txt"), QStringLiteral("abc  Côte\n")));
    QString text;
    ASSERT_TRUE(ftp.GetRemoteFileTextData(QStringLiteral("sum.txt"), text))
        << ftp.LastErrorText().toStdString();
    EXPECT_EQ(text, QStringLiteral("abc  Côte\n"));

    ASSERT_TRUE(ftp.GetFile(QStringLiteral("old.zip"), Local(QStringLiteral("down.zip"))))
        << ftp.LastErrorText().toStdString();
    EXPECT_EQ(ReadFile(Local(QStringLiteral("down.zip"))), data);
    ASSERT_TRUE(ftp.DeleteRemoteFile(QStringLiteral("sum.txt"))) << ftp.LastErrorText().toStdString();
    EXPECT_FALSE(QFileInfo::exists(Remote(QStringLiteral("sum.txt"))));
    EXPECT_TRUE(ftp.Disconnect());

    // AUTH shows the control channel was switched to TLS, and PROT the data channel.
    EXPECT_TRUE(m_server.Saw(QStringLiteral("CMD AUTH")));
    EXPECT_TRUE(m_server.Saw(QStringLiteral("CMD PROT")));
    EXPECT_TRUE(m_server.Saw(QStringLiteral("CMD QUIT")));
}

// One connect scenario. errorPart is a substring expected, ignoring case, in the error text, and
// is checked only when connects is false.
struct ConnectCase
{
    const char* what;
    bool serverTls;
    bool requireTls;
    bool trustServer;
    bool wrongPassword;
    bool connects;
    bool passwordSent; // the server saw a PASS command
    const char* errorPart;
};

TEST_F(CkFtp2Test, ConnectionCases)
{
    // For example, "TLS required but absent" uses the plain server with RequireTls set, so the
    // client must give up before it sends PASS. In "wrong password", PASS is sent but the login is
    // refused.
    const ConnectCase cases[] = {
        {"TLS offered, used", true, false, true, false, true, true, ""},
        {"TLS required and offered", true, true, true, false, true, true, ""},
        {"no TLS offered, not required", false, false, true, false, true, true, ""},
        {"TLS required but absent", false, true, true, false, false, false, "TLS"},
        {"certificate of an unknown authority", true, false, false, false, false, false, "certificate"},
        {"wrong password", true, true, true, true, false, true, "password"},
    };
    // One server with TLS and one without serve every case.
    testftp::Server servers[2];
    for (const ConnectCase& c : cases) {
        SCOPED_TRACE(c.what);
        testftp::ServerOptions options;
        options.tls = c.serverTls;
        // servers[1] offers TLS and servers[0] doesn't. Each is started on first use; port 0 means
        // not started yet.
        testftp::Server& server = servers[c.serverTls ? 1 : 0];
        if (server.port() == 0) {
            ASSERT_TRUE(server.Start(options)) << server.error().toStdString();
        }
        // Clears earlier cases' events, so Saw below sees only this case's commands.
        server.ForgetEvents();
        CkFtp2 ftp;
        ftp.put_Hostname(server.host());
        ftp.put_Port(server.port());
        ftp.put_Username(options.user);
        // Any password other than the server's is refused; "guess" is the wrong one.
        ftp.put_Password(c.wrongPassword ? QStringLiteral("guess") : options.password);
        ftp.put_RequireTls(c.requireTls);
        ftp.put_ConnectTimeout(10);
        if (c.trustServer)
            ftp.put_CaCertFile(server.caFile());
        EXPECT_EQ(ftp.Connect(), c.connects) << ftp.LastErrorText().toStdString();
        EXPECT_EQ(ftp.get_IsConnected(), c.connects);
        if (!c.connects) {
            EXPECT_TRUE(ftp.LastErrorText().contains(QLatin1String(c.errorPart), Qt::CaseInsensitive))
                << ftp.LastErrorText().toStdString();
        }
        EXPECT_EQ(server.Saw(QStringLiteral("CMD PASS")), c.passwordSent);
        // Used TLS whenever the server offered it.
        if (c.serverTls && c.connects) {
            // Under RFC 4217, PBSZ is sent only while setting up TLS protection of the data
            // channel, so seeing it proves TLS was used.
            EXPECT_TRUE(server.Saw(QStringLiteral("CMD PBSZ")));
        }
        // The password never appears in the error text.
        EXPECT_FALSE(ftp.LastErrorText().contains(options.password));
    }
}

TEST_F(CkFtp2Test, MissingFolderAndFileFailWithoutTouchingTheLocalFile)
{
    ASSERT_NO_FATAL_FAILURE(StartServer());
    CkFtp2 ftp;
    Configure(ftp);
    ASSERT_TRUE(ftp.Connect()) << ftp.LastErrorText().toStdString();
    EXPECT_FALSE(ftp.ChangeRemoteDir(QStringLiteral("no-such-folder")));
    EXPECT_FALSE(ftp.LastErrorText().isEmpty());
    ASSERT_TRUE(ftp.ChangeRemoteDir(QStringLiteral("backups")));

    ASSERT_NO_FATAL_FAILURE(WriteFile(Local(QStringLiteral("keep.zip")), "local copy"));
    // The download fails onto an existing local file, which must keep its old contents.
    EXPECT_FALSE(ftp.GetFile(QStringLiteral("absent.zip"), Local(QStringLiteral("keep.zip"))));
    EXPECT_TRUE(ftp.LastErrorText().contains(QStringLiteral("absent.zip")))
        << ftp.LastErrorText().toStdString();
    EXPECT_EQ(ReadFile(Local(QStringLiteral("keep.zip"))), QByteArray("local copy"));
    // Preset so the check below proves that a failed read leaves the output string untouched.
    QString text = QStringLiteral("unchanged");
    EXPECT_FALSE(ftp.GetRemoteFileTextData(QStringLiteral("absent.sha256"), text));
    EXPECT_EQ(text, QStringLiteral("unchanged"));
    EXPECT_FALSE(ftp.RenameRemoteFile(QStringLiteral("absent.zip"), QStringLiteral("b.zip")));
    // None of the failed calls may leave a file behind on the server.
    EXPECT_EQ(QDir(m_server.root() + QStringLiteral("/backups")).entryList(QDir::Files), QStringList());
}

TEST_F(CkFtp2Test, NamesThatWouldStartAnotherCommandAreRefused)
{
    ASSERT_NO_FATAL_FAILURE(StartServer());
    CkFtp2 ftp;
    Configure(ftp);
    ASSERT_TRUE(ftp.Connect());
    ASSERT_NO_FATAL_FAILURE(WriteFile(Local(QStringLiteral("a")), "a"));
    // A CR LF inside a name could smuggle a second command onto the control channel. A slash and
    // an empty name are refused as well.
    const QString bad[] = {QStringLiteral("a\r\nDELE x"), QStringLiteral("sub/a"), QString()};
    for (const QString& name : bad) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_FALSE(ftp.PutFile(Local(QStringLiteral("a")), name));
        EXPECT_FALSE(ftp.DeleteRemoteFile(name));
    }
    EXPECT_FALSE(ftp.ChangeRemoteDir(QStringLiteral("x\nRMD backups")));
    // The server never saw DELE or RMD, so the bad names were refused before anything was sent.
    EXPECT_FALSE(m_server.Saw(QStringLiteral("CMD DELE")));
    EXPECT_FALSE(m_server.Saw(QStringLiteral("CMD RMD")));
}

TEST_F(CkFtp2Test, ProgressIsReportedAndCancelStopsTheTransfer)
{
    ASSERT_NO_FATAL_FAILURE(StartServer());
    // 4 << 20 is 4 MiB (4194304 bytes).
    const QByteArray data = Pattern(4 << 20);
    ASSERT_NO_FATAL_FAILURE(WriteFile(Local(QStringLiteral("big.zip")), data));
    CkFtp2 ftp;
    Configure(ftp);
    Recorder progress;
    ftp.put_EventCallbackObject(&progress);
    ftp.put_HeartbeatMs(0);
    ASSERT_TRUE(ftp.Connect());
    ASSERT_TRUE(ftp.ChangeRemoteDir(QStringLiteral("backups")));
    ASSERT_TRUE(ftp.PutFile(Local(QStringLiteral("big.zip")), QStringLiteral("big.zip")))
        << ftp.LastErrorText().toStdString();
    ASSERT_FALSE(progress.percents.empty());
    // Percents may repeat but never go down.
    EXPECT_TRUE(std::is_sorted(progress.percents.begin(), progress.percents.end()));
    EXPECT_EQ(progress.percents.back(), 100);
    EXPECT_GT(progress.beats, 0);

    // Cancel midway through an upload and a download.
    Recorder cancel;
    // Aborts at the first report of 1 % or more, well before the 4 MiB transfer ends.
    cancel.abortAtPercent = 1;
    ftp.put_EventCallbackObject(&cancel);
    EXPECT_FALSE(ftp.PutFile(Local(QStringLiteral("big.zip")), QStringLiteral("other.zip")));
    EXPECT_TRUE(ftp.get_WasAborted());
    cancel.percents.clear();
    EXPECT_FALSE(ftp.GetFile(QStringLiteral("big.zip"), Local(QStringLiteral("down.zip"))));
    EXPECT_TRUE(ftp.get_WasAborted());
    // A cancelled download leaves no partial local file.
    EXPECT_FALSE(QFileInfo::exists(Local(QStringLiteral("down.zip"))));

    // The heartbeat alone can stop a call.
    Recorder beat;
    beat.abortOnBeat = true;
    ftp.put_EventCallbackObject(&beat);
    EXPECT_FALSE(ftp.GetFile(QStringLiteral("big.zip"), Local(QStringLiteral("down.zip"))));
    EXPECT_TRUE(ftp.get_WasAborted());

    // A failure of another kind is not a Cancel.
    ftp.put_EventCallbackObject(nullptr);
    EXPECT_FALSE(ftp.GetFile(QStringLiteral("absent.zip"), Local(QStringLiteral("down.zip"))));
    EXPECT_FALSE(ftp.get_WasAborted());
}

// An upload's progress is what the server has: never ahead of the bytes a
// slow server took in (beyond its small receive buffer), and 100 only once
// the server has the whole file and said so.
TEST_F(CkFtp2Test, UploadProgressFollowsWhatTheServerHolds)
{
    testftp::ServerOptions options;
    // 2 MiB a second, so the server needs about two seconds for the 4 MiB file, and the client's
    // progress can be compared with what has arrived.
    options.readRate = 2 << 20;
    ASSERT_NO_FATAL_FAILURE(StartServer(options));
    const qint64 size = 4 << 20;
    ASSERT_NO_FATAL_FAILURE(WriteFile(Local(QStringLiteral("big.zip")), Pattern(size)));
    const QString remote = Remote(QStringLiteral("slow.zip"));

    class Watcher : public CkFtp2Progress
    {
    public:
        explicit Watcher(QString path) : m_path(std::move(path)) {}
        // Pairs each percent with the size of the server's file at that moment.
        void PercentDone(int pct, bool*) override { seen.push_back({pct, QFileInfo(m_path).size()}); }
        std::vector<std::pair<int, qint64>> seen; // percent, bytes the server held then

    private:
        QString m_path;
    } watcher(remote);

    CkFtp2 ftp;
    // A plain server: no certificate to trust.
    Configure(ftp, false);
    ftp.put_EventCallbackObject(&watcher);
    ASSERT_TRUE(ftp.Connect());
    ASSERT_TRUE(ftp.ChangeRemoteDir(QStringLiteral("backups")));
    ASSERT_TRUE(ftp.PutFile(Local(QStringLiteral("big.zip")), QStringLiteral("slow.zip")))
        << ftp.LastErrorText().toStdString();
    ASSERT_FALSE(watcher.seen.empty());
    EXPECT_EQ(watcher.seen.back().first, 100);
    // 100 is reported once only, at the end.
    EXPECT_EQ(
        std::count_if(watcher.seen.begin(), watcher.seen.end(), [](const auto& s) { return s.first == 100; }),
        1);
    for (const auto& [percent, held] : watcher.seen) {
        SCOPED_TRACE(percent);
        if (percent == 100) {
            EXPECT_EQ(held, size) << "the server holds the whole file";
            continue;
        }
        // The server's receive buffer and its file buffer: 3 % of the file.
        EXPECT_LE(percent, held * 100 / size + 3) << "the server held " << held;
    }
}

TEST_F(CkFtp2Test, CutUploadFailsAndTheConnectionRecovers)
{
    testftp::ServerOptions options;
    // The server drops the data connection after 200000 bytes of the 3 MiB upload.
    options.cutAfter = 200000;
    ASSERT_NO_FATAL_FAILURE(StartServer(options));
    ASSERT_NO_FATAL_FAILURE(WriteFile(Local(QStringLiteral("big.zip")), Pattern(3 << 20)));
    CkFtp2 ftp;
    Configure(ftp);
    ASSERT_TRUE(ftp.Connect());
    ASSERT_TRUE(ftp.ChangeRemoteDir(QStringLiteral("backups")));
    EXPECT_FALSE(ftp.PutFile(Local(QStringLiteral("big.zip")), QStringLiteral("big.part")));
    EXPECT_FALSE(ftp.LastErrorText().isEmpty());
    // A dropped connection is a failure, not a cancel.
    EXPECT_FALSE(ftp.get_WasAborted());
    // CUT is the server's own event line, printed when it dropped the transfer.
    EXPECT_TRUE(m_server.Saw(QStringLiteral("CUT")));
    // Only part of the file reached the server.
    EXPECT_LT(QFileInfo(Remote(QStringLiteral("big.part"))).size(), 3 << 20);
    // The next call works again (over a new connection if need be).
    EXPECT_TRUE(ftp.DeleteRemoteFile(QStringLiteral("big.part"))) << ftp.LastErrorText().toStdString();
    EXPECT_FALSE(QFileInfo::exists(Remote(QStringLiteral("big.part"))));
}

} // namespace

// The certificate file comes from a setting: a folder, a pipe or a device
// named there is refused before anything is sent, and so is a file past
// the size limit (4 MB); a plain file up to the limit is read.
TEST_F(CkFtp2Test, CertificateFileMustBeAPlainFileWithinTheLimit)
{
    testftp::ServerOptions tls;
    tls.tls = true;
    ASSERT_NO_FATAL_FAILURE(StartServer(tls));
    const QByteArray pem = ReadFile(m_server.caFile());
    ASSERT_FALSE(pem.isEmpty());
    // 4 << 20 bytes, the limit named in the expected error text.
    const qint64 limit = qint64(4) << 20;
    ASSERT_NO_FATAL_FAILURE(
        WriteFile(Local(QStringLiteral("at-limit.pem")), pem + QByteArray(limit - pem.size(), '\n')));
    ASSERT_NO_FATAL_FAILURE(
        WriteFile(Local(QStringLiteral("past-limit.pem")), pem + QByteArray(limit + 1 - pem.size(), '\n')));
    const QString fifo = Local(QStringLiteral("authorities.fifo"));
    // A named pipe. A plain read of a FIFO with no writer blocks, so it must be refused by its
    // type rather than read.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    ASSERT_TRUE(QDir().mkpath(Local(QStringLiteral("folder.pem"))));

    struct Case
    {
        QString path;
        bool connects;
        const char* errorPart;
    };
    // /dev/zero is a device that never ends. The absent file checks the message for a path that
    // doesn't exist.
    const Case cases[] = {
        {m_server.caFile(), true, ""},
        {Local(QStringLiteral("at-limit.pem")), true, ""},
        {Local(QStringLiteral("past-limit.pem")), false, "it is larger than 4 MB"},
        {QStringLiteral("/dev/zero"), false, "it is a device, a pipe or another special file"},
        {fifo, false, "it is a device, a pipe or another special file"},
        {Local(QStringLiteral("folder.pem")), false, "it is a folder"},
        {Local(QStringLiteral("absent.pem")), false, "it does not exist"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        m_server.ForgetEvents();
        CkFtp2 ftp;
        // false sets no CA file, so the next line sets the one file under test.
        Configure(ftp, false);
        ftp.put_CaCertFile(c.path);
        EXPECT_EQ(ftp.Connect(), c.connects) << ftp.LastErrorText().toStdString();
        if (!c.connects) {
            EXPECT_TRUE(ftp.LastErrorText().contains(
                QStringLiteral("the certificate file %1 can't be used: %2")
                    .arg(QDir::toNativeSeparators(c.path), QLatin1String(c.errorPart))))
                << ftp.LastErrorText().toStdString();
            // A refused certificate file stops the connect before the password is sent.
            EXPECT_FALSE(m_server.Saw(QStringLiteral("CMD PASS")));
        }
    }
}
