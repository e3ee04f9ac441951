// The Internet backup against a pyftpdlib server on 127.0.0.1, with the
// account's password in a real desktop keyring (gnome-keyring in a private
// D-Bus session): round trip, TLS offered and required, a refused login,
// a missing or damaged backup, a cut upload and Cancel.
#include "app/backup/ftpprogress.h"
#include "app/backup/internetbackup.h"
#include "platform/ftp/ckftp2progress.h"
#include "platform/keyring/passwordstore.h"
#include "platform/ui/progressdlg.h"
#include "res/strings.h"
#include "tests/app/backup/backup_fixture.h"
#include "tests/platform/ftp/ftpserver.h"
#include "tests/platform/keyring/keyringsession.h"

#include <QFileInfo>
#include <QPushButton>

namespace {

using namespace backuptest;

// The remote archive and checksum names as QStrings, used to build paths under the server root and
// to compare against the sorted listing of the remote folder.
const QString kZip = QString::fromLatin1(CInternetBackup::kRemoteArchive);
const QString kSum = QString::fromLatin1(CInternetBackup::kRemoteChecksum);

// Progress sink handed to every transfer by the factory set in SetUp: it keeps the last percent
// reported and asks for an abort once the percent reaches the threshold; a negative threshold
// never aborts. With threshold 1, a report of 0 leaves abort alone and the first report of 1 or
// more sets it.
class Recorder : public CkFtp2Progress
{
public:
    // The threshold is copied here, so changing m_abortAt in the fixture only affects transfers
    // whose progress object is made afterwards.
    explicit Recorder(int abortAt) : m_abortAt(abortAt) {}
    void PercentDone(int pct, bool* abort) override
    {
        last = pct;
        if (m_abortAt >= 0 && pct >= m_abortAt)
            *abort = true;
    }
    // Stays -1 until the first PercentDone call.
    int last = -1;

private:
    int m_abortAt;
};

class InternetBackupTest : public BackupTest
{
protected:
    // One keyring session serves the whole suite; its start result is kept in s_keyringUp so each
    // test fails in SetUp with the session's error, instead of the suite stopping.
    static void SetUpTestSuite()
    {
        s_keyring = new testkeyring::Session;
        s_keyringUp = s_keyring->Start();
    }
    static void TearDownTestSuite()
    {
        delete s_keyring;
        s_keyring = nullptr;
    }

    void SetUp() override
    {
        BackupTest::SetUp();
        // Each test stops here if the keyring did not start, before any password could be written.
        ASSERT_TRUE(s_keyringUp) << s_keyring->error().toStdString();
        // Built on the fixture's m_backup, so BackupTest::SetUp has to run first.
        m_internet = std::make_unique<CInternetBackup>(*m_backup);
        m_internet->SetTimeouts(10, 20000);
        // Each transfer asks this factory for its progress object. The caption it passes is
        // appended to m_captions, so tests can check how many transfers ran and with which
        // caption. The Recorder takes the m_abortAt value current at that moment.
        m_internet->SetProgressFactory([this](int caption) -> std::unique_ptr<CkFtp2Progress> {
            m_captions << caption;
            return std::make_unique<Recorder>(m_abortAt);
        });
    }

    // A server, the account pointing at it and its password in the keyring.
    void StartServer(bool tls, bool requireTls, qint64 cutAfter = 0)
    {
        testftp::ServerOptions options;
        options.tls = tls;
        // Nonzero only in the cut-upload test, which then expects the server to log CUT.
        options.cutAfter = cutAfter;
        ASSERT_TRUE(m_server.Start(options)) << m_server.error().toStdString();
        // The account's remote folder is made beforehand under the server root, since
        // Remote(QString()) is that folder itself.
        ASSERT_TRUE(QDir().mkpath(Remote(QString())));
        // The server's certificate is its own, trusted through the account.
        m_account.certificateFile = tls ? m_server.caFile() : QString();
        m_account.server = m_server.address();
        m_account.user = options.user;
        m_account.folder = QStringLiteral("Backups/Marrowdale");
        m_account.requireTls = requireTls;
        // The password goes only to the keyring, under the account's key; the round-trip test
        // checks that no file holds it.
        ASSERT_TRUE(m_account.Save());
        ASSERT_EQ(CPasswordStore::WritePassword(m_account.KeyringKey(), options.password),
                  CPasswordStore::Result::Ok);
    }
    QString Remote(const QString& name) const
    {
        // Mirrors the folder set on the account below the server root; with an empty name it is
        // the folder itself.
        return m_server.root() + QStringLiteral("/Backups/Marrowdale/") + name;
    }
    QStringList RemoteFiles() const
    {
        // Files only, hidden ones included, sorted by name, so anything left by an interrupted
        // upload makes the comparisons with {kZip, kSum} fail.
        return QDir(Remote(QString())).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
    // The upload of the backup as it stands.
    void Upload()
    {
        // The answer is queued before the call: the next message box is expected to mention
        // "uploaded" and is dismissed with OK.
        m_prompts.AnswerMessage(IDOK, QStringLiteral("uploaded"));
        // On failure every message shown is printed, joined by '|'.
        ASSERT_EQ(m_internet->BackupToInternet(), CInternetBackup::Result::Done)
            << Messages().join(u'|').toStdString();
    }

    static testkeyring::Session* s_keyring;
    static bool s_keyringUp;
    testftp::Server m_server;
    InternetBackupAccount m_account;
    std::unique_ptr<CInternetBackup> m_internet;
    // Captions in the order the transfers asked for progress objects.
    QList<int> m_captions;
    // -1 means no abort; a test sets it before the transfer it wants cancelled.
    int m_abortAt = -1;
};

testkeyring::Session* InternetBackupTest::s_keyring = nullptr;
bool InternetBackupTest::s_keyringUp = false;

TEST_F(InternetBackupTest, RoundTripOverTlsWithThePasswordOnlyInTheKeyring)
{
    ASSERT_NO_FATAL_FAILURE(StartServer(true, true));
    ASSERT_NO_FATAL_FAILURE(Upload());
    // Exactly the archive and its checksum remain on the server, nothing temporary.
    EXPECT_EQ(RemoteFiles(), (QStringList{kZip, kSum}));
    const QByteArray zip = ReadFile(Remote(kZip));
    QString local;
    m_backup->GetInternetBackupPath(local);
    // The uploaded archive equals the local Internet backup file byte for byte.
    EXPECT_EQ(zip, ReadFile(local));
    // The checksum file is one line: the checksum, two spaces, the archive name, a newline.
    EXPECT_EQ(ReadFile(Remote(kSum)),
              (CInternetBackup::FileChecksum(local) + QStringLiteral("  ") + kZip + u'\n').toUtf8());
    // AUTH and PROT in the server's log show that TLS was set up for the control connection and
    // for the data connection.
    EXPECT_TRUE(m_server.Saw(QStringLiteral("CMD AUTH")));
    EXPECT_TRUE(m_server.Saw(QStringLiteral("CMD PROT")));
    // One transfer so far, the upload, with caption 14.
    EXPECT_EQ(m_captions, QList<int>{14});

    // Everything changes, then the download puts the backup back.
    ASSERT_NO_FATAL_FAILURE(SetMarker(QStringLiteral("changed")));
    // A picture is removed and the local archive deleted, so the restore can only bring them back
    // from the server.
    ASSERT_TRUE(QFile::remove(m_host.imagesDir + QStringLiteral("/BankNote1(1).jpg")));
    QFile::remove(local);
    // The restore asks before replacing the current data; the answer is Yes.
    m_prompts.AnswerMessage(IDYES, QStringLiteral("replace it using the backup file"));
    ASSERT_EQ(m_internet->RestoreFromInternet(), CInternetBackup::Result::Done)
        << Messages().join(u'|').toStdString();
    // "current" is the marker the data had when the backup was made.
    EXPECT_EQ(Marker(), QStringLiteral("current"));
    EXPECT_EQ(FilesBelow(m_host.imagesDir), kPictures());
    // The download was the second transfer, with caption 105.
    EXPECT_EQ(m_captions, (QList<int>{14, 105}));
    EXPECT_TRUE(AllLeftovers().isEmpty()) << AllLeftovers().join(u'|').toStdString();
    // The downloaded archive is not left in the backup folder.
    EXPECT_FALSE(QFileInfo::exists(local));

    // Neither the settings nor any other file holds the password.
    const QString password = m_server.options().password;
    // The test home, the keyring's home and the server root are each searched for the password's
    // text.
    EXPECT_TRUE(testkeyring::FilesContaining(home().home(), password).isEmpty())
        << testkeyring::FilesContaining(home().home(), password).join(u'|').toStdString();
    EXPECT_TRUE(testkeyring::FilesContaining(s_keyring->home(), password).isEmpty());
    EXPECT_TRUE(testkeyring::FilesContaining(m_server.root(), password).isEmpty());
}

TEST_F(InternetBackupTest, TlsIsUsedWhenOfferedAndRequiredOnlyWhenChecked)
{
    // Offered and not required: used.
    ASSERT_NO_FATAL_FAILURE(StartServer(true, false));
    ASSERT_NO_FATAL_FAILURE(Upload());
    // PBSZ belongs to the TLS setup, so TLS was used although the account did not require it.
    EXPECT_TRUE(m_server.Saw(QStringLiteral("CMD PBSZ")));
    m_server.Stop();

    // Not offered and not required: plain FTP works.
    testftp::Server plain;
    ASSERT_TRUE(plain.Start()) << plain.error().toStdString();
    QDir().mkpath(plain.root() + QStringLiteral("/Backups/Marrowdale"));
    // The same account now points at a plain server, and its password is written again for that
    // server.
    m_account.server = plain.address();
    m_account.requireTls = false;
    ASSERT_TRUE(m_account.Save());
    ASSERT_EQ(CPasswordStore::WritePassword(m_account.KeyringKey(), plain.options().password),
              CPasswordStore::Result::Ok);
    m_prompts.AnswerMessage(IDOK, QStringLiteral("uploaded"));
    EXPECT_EQ(m_internet->BackupToInternet(), CInternetBackup::Result::Done);

    // Required and not offered: refused before the password is sent.
    m_account.requireTls = true;
    ASSERT_TRUE(m_account.Save());
    // The count of PASS commands before the refused attempt; an unchanged count afterwards means
    // the password was never sent.
    const qsizetype passes = plain.Events().count(QStringLiteral("CMD PASS"));
    m_prompts.AnswerMessage(IDOK, QStringLiteral("TLS"));
    EXPECT_EQ(m_internet->BackupToInternet(), CInternetBackup::Result::Failed);
    EXPECT_EQ(plain.Events().count(QStringLiteral("CMD PASS")), passes);
    EXPECT_TRUE(Messages().last().endsWith(QStringLiteral("\r\n")));
}

struct CertificateCase
{
    const char* what;
    const char* file; // "<server>": the server's own certificate; below the home otherwise
    const char* content;
    CInternetBackup::Result result;
    const char* message; // part of the message shown; empty: the upload's
};

// The cases run in this order against one server and one account, each overwriting the certificate
// file. The system's authorities fail only after connecting, while an unreadable or empty file
// stops the transfer as an account problem; in both cases no PASS is sent.
const CertificateCase kCertificateCases[] = {
    {"the server's own certificate", "<server>", nullptr, CInternetBackup::Result::Done, ""},
    {"none: the system's authorities", "", nullptr, CInternetBackup::Result::Failed,
     "certificate could not be verified"},
    {"a missing file", "missing.pem", nullptr, CInternetBackup::Result::NoAccount,
     "missing.pem of the Internet backup account can't be used: it can't be read"},
    {"a file of no certificate", "notes.pem", "just some notes\n", CInternetBackup::Result::NoAccount,
     "it holds no certificate in PEM form"},
};

// A server with a self-signed certificate, TLS required: trusted only
// through the account's certificate file, and the password never goes to
// a server that was not trusted.
TEST_F(InternetBackupTest, ASelfSignedServerIsTrustedThroughTheAccountsCertificateFile)
{
    ASSERT_NO_FATAL_FAILURE(StartServer(true, true));
    for (const CertificateCase& c : kCertificateCases) {
        SCOPED_TRACE(c.what);
        const QString file = QString::fromLatin1(c.file);
        // "<server>" maps to the server's CA file, an empty name to no file, and any other name to
        // a path below the test home.
        m_account.certificateFile = file == QLatin1String("<server>") ? m_server.caFile()
                                    : file.isEmpty()                  ? QString()
                                                                      : home().home() + u'/' + file;
        // Only cases with content write a file, so "missing.pem" never exists.
        if (c.content) {
            ASSERT_TRUE(WriteFile(m_account.certificateFile, c.content));
        }
        ASSERT_TRUE(m_account.Save());
        // The certificate path has to survive a Save and Load unchanged.
        EXPECT_EQ(InternetBackupAccount::Load().certificateFile, m_account.certificateFile);
        const qsizetype passes = m_server.Events().count(QStringLiteral("CMD PASS"));
        const qsizetype messages = Messages().size();
        m_prompts.AnswerMessage(IDOK);
        EXPECT_EQ(m_internet->BackupToInternet(), c.result) << Messages().join(u'|').toStdString();
        // Each attempt shows exactly one message.
        ASSERT_EQ(Messages().size(), messages + 1);
        if (c.result == CInternetBackup::Result::Done) {
            EXPECT_TRUE(Messages().last().contains(QStringLiteral("uploaded")));
            // A trusted server gets the password exactly once.
            EXPECT_EQ(m_server.Events().count(QStringLiteral("CMD PASS")), passes + 1);
            EXPECT_TRUE(m_server.Saw(QStringLiteral("CMD PROT")));
        } else {
            EXPECT_TRUE(Messages().last().contains(QString::fromLatin1(c.message)))
                << Messages().last().toStdString();
            EXPECT_EQ(m_server.Events().count(QStringLiteral("CMD PASS")), passes);
        }
    }
}

struct DownloadFailure
{
    const char* what;
    // Changes the server's files or the account before a restore; message is a part of the failure
    // message expected.
    void (*arrange)(const QString& remoteFolder, InternetBackupAccount& account);
    const char* message;
};

TEST_F(InternetBackupTest, FailedDownloadsRestoreNothing)
{
    ASSERT_NO_FATAL_FAILURE(StartServer(true, true));
    // A whole backup on the server before any case runs.
    ASSERT_NO_FATAL_FAILURE(Upload());
    const DownloadFailure cases[] = {
        {"archive damaged on the server",
         [](const QString& remote, InternetBackupAccount&) {
             QByteArray zip = ReadFile(remote + kZip);
             // The middle byte is XORed with 0x55, so the archive changes but keeps its size and
             // only the checksum can catch it.
             zip[zip.size() / 2] = char(zip[zip.size() / 2] ^ 0x55);
             WriteFile(remote + kZip, zip);
         },
         "checksum does not match"},
        {"checksum file that holds none",
         [](const QString& remote, InternetBackupAccount&) { WriteFile(remote + kSum, "nothing useful\n"); },
         "checksum does not match"},
        {"no backup on the server",
         [](const QString& remote, InternetBackupAccount&) {
             QFile::remove(remote + kZip);
             QFile::remove(remote + kSum);
         },
         "is not on the server"},
        {"missing remote folder",
         [](const QString&, InternetBackupAccount& account) { account.folder = QStringLiteral("Nowhere"); },
         "Nowhere"},
        {"wrong password",
         [](const QString&, InternetBackupAccount& account) {
             // A wrong password in the keyring; the loop writes the right one back after the case.
             CPasswordStore::WritePassword(account.KeyringKey(), QStringLiteral("not it"));
         },
         "refused the user name or password"},
    };
    // The marker is changed first, so any restore that happened would show in the snapshot.
    ASSERT_NO_FATAL_FAILURE(SetMarker(QStringLiteral("changed")));
    for (const DownloadFailure& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a fresh upload, since earlier cases damaged or removed the remote
        // files.
        ASSERT_NO_FATAL_FAILURE(Upload());
        // The account before arrange, put back after the case.
        const InternetBackupAccount saved = m_account;
        c.arrange(Remote(QString()), m_account);
        ASSERT_TRUE(m_account.Save());
        // The snapshot taken before must equal the one after: a failed download changes nothing
        // locally.
        const Snapshot before = Take();
        m_prompts.AnswerMessage(IDOK);
        EXPECT_EQ(m_internet->RestoreFromInternet(), CInternetBackup::Result::Failed);
        EXPECT_TRUE(Messages().last().contains(QLatin1String(c.message))) << Messages().last().toStdString();
        EXPECT_EQ(Take(), before);
        // The failure message used the only queued answer; the restore asked nothing else.
        EXPECT_EQ(m_prompts.PendingAnswers(), 0);
        EXPECT_TRUE(AllLeftovers().isEmpty()) << AllLeftovers().join(u'|').toStdString();
        m_account = saved;
        ASSERT_TRUE(m_account.Save());
        ASSERT_EQ(CPasswordStore::WritePassword(m_account.KeyringKey(), m_server.options().password),
                  CPasswordStore::Result::Ok);
    }
}

TEST_F(InternetBackupTest, CutOrCancelledUploadLeavesThePreviousBackupWhole)
{
    // A plain server that cuts after 150000; the 400000-byte noise picture written below makes the
    // upload go past that point.
    ASSERT_NO_FATAL_FAILURE(StartServer(false, false, 150000));
    // A previous backup, and enough pictures for a long upload.
    ASSERT_TRUE(WriteFile(Remote(kZip), "previous archive"));
    ASSERT_TRUE(WriteFile(Remote(kSum), "previous checksum"));
    QByteArray noise(400000, Qt::Uninitialized);
    for (qsizetype i = 0; i < noise.size(); ++i)
        noise[i] = char((i * 2654435761u) >> 13);
    ASSERT_TRUE(WriteFile(m_host.imagesDir + QStringLiteral("/BankNote2(1).jpg"), noise));

    m_prompts.AnswerMessage(IDOK);
    // The cut upload fails and leaves the previous backup as it was.
    EXPECT_EQ(m_internet->BackupToInternet(), CInternetBackup::Result::Failed);
    EXPECT_TRUE(m_server.Saw(QStringLiteral("CUT")));
    EXPECT_EQ(RemoteFiles(), (QStringList{kZip, kSum}));
    EXPECT_EQ(ReadFile(Remote(kZip)), QByteArray("previous archive"));
    EXPECT_EQ(ReadFile(Remote(kSum)), QByteArray("previous checksum"));

    // The next upload's Recorder aborts at its first report of 1 percent or more.
    m_abortAt = 1;
    EXPECT_EQ(m_internet->BackupToInternet(), CInternetBackup::Result::Cancelled);
    EXPECT_EQ(RemoteFiles(), (QStringList{kZip, kSum}));
    EXPECT_EQ(ReadFile(Remote(kZip)), QByteArray("previous archive"));
    // Only the cut upload's failure message was shown; Cancel adds none.
    EXPECT_EQ(Messages().size(), 1) << "Cancel shows nothing";
}

TEST_F(InternetBackupTest, CancelledDownloadChangesNothing)
{
    ASSERT_NO_FATAL_FAILURE(StartServer(true, true));
    QByteArray noise(3000000, Qt::Uninitialized);
    for (qsizetype i = 0; i < noise.size(); ++i)
        noise[i] = char((i * 2654435761u) >> 13);
    ASSERT_TRUE(WriteFile(m_host.imagesDir + QStringLiteral("/BankNote2(1).jpg"), noise));
    ASSERT_NO_FATAL_FAILURE(Upload());
    ASSERT_NO_FATAL_FAILURE(SetMarker(QStringLiteral("changed")));
    const Snapshot before = Take();
    // The download's progress object is made after this, so it aborts at its first report of 1
    // percent or more.
    m_abortAt = 1;
    EXPECT_EQ(m_internet->RestoreFromInternet(), CInternetBackup::Result::Cancelled);
    EXPECT_EQ(Take(), before);
    EXPECT_TRUE(AllLeftovers().isEmpty()) << AllLeftovers().join(u'|').toStdString();
    // The single message is the upload's; the cancelled restore showed nothing and asked nothing.
    EXPECT_EQ(Messages().size(), 1);
}

TEST_F(InternetBackupTest, FailedLocalBackupStopsTheUpload)
{
    ASSERT_NO_FATAL_FAILURE(StartServer(true, true));
    // A wrong database password makes the local backup fail.
    m_host.password = QStringLiteral("wrong");
    m_prompts.AnswerMessage(IDOK);
    EXPECT_EQ(m_internet->BackupToInternet(), CInternetBackup::Result::Failed);
    // No USER command: the server was never contacted.
    EXPECT_FALSE(m_server.Saw(QStringLiteral("CMD USER")));
    // No progress object was made, so no transfer ran.
    EXPECT_TRUE(m_captions.isEmpty());
    EXPECT_TRUE(RemoteFiles().isEmpty());
}

TEST_F(InternetBackupTest, WithoutAnAccountTheUserIsToldAndNothingRuns)
{
    // The message is expected to point to Preferences.
    m_prompts.AnswerMessage(IDOK, QStringLiteral("Preferences"));
    EXPECT_EQ(m_internet->BackupToInternet(), CInternetBackup::Result::NoAccount);
    m_prompts.AnswerMessage(IDOK, QStringLiteral("No Internet backup account"));
    EXPECT_EQ(m_internet->RestoreFromInternet(), CInternetBackup::Result::NoAccount);
    EXPECT_TRUE(Archives(m_host.defaultBackupDir).isEmpty());

    InternetBackupAccount bad;
    bad.user = QStringLiteral("someone");
    // Rejected: empty, port 0, port above 65535, a URL scheme, a user part, a space.
    for (const char* server : {"", "host:0", "host:70000", "ftp://host", "user@host", "two words"}) {
        bad.server = QLatin1String(server);
        EXPECT_FALSE(bad.IsComplete()) << server;
    }
    // Accepted: a bare host name, IPv4 with a port, bracketed IPv6 with or without a port.
    for (const char* server : {"ftp.example.org", "127.0.0.1:2121", "[::1]:21", "[fe80::1]"}) {
        bad.server = QLatin1String(server);
        EXPECT_TRUE(bad.IsComplete()) << server;
    }
}

// Every call reports that there is no keyring; only Read is counted.
class NoKeyring : public IKeyringBackend
{
public:
    Result Read(const QString&, const QString&, QString&, QString& error) override
    {
        ++reads;
        error = QStringLiteral("no keyring");
        return Result::NoKeyring;
    }
    Result Write(const QString&, const QString&, const QString&, QString&) override
    {
        return Result::NoKeyring;
    }
    Result Remove(const QString&, const QString&, QString&) override { return Result::NoKeyring; }
    int reads = 0;
};

TEST_F(InternetBackupTest, WithoutAKeyringThePasswordIsAskedForEachTransfer)
{
    ASSERT_NO_FATAL_FAILURE(StartServer(true, true));
    NoKeyring none;
    // The backend is replaced for this test's scope only.
    ScopedKeyringBackend install(none);
    // The first password prompt is answered with the server's real password.
    m_prompts.AnswerText(m_server.options().password);
    m_prompts.AnswerMessage(IDOK, QStringLiteral("uploaded"));
    EXPECT_EQ(m_internet->BackupToInternet(), CInternetBackup::Result::Done);
    // The restore's password prompt is cancelled.
    m_prompts.Cancel(PromptKind::Text);
    EXPECT_EQ(m_internet->RestoreFromInternet(), CInternetBackup::Result::Cancelled);
    // Two reads: the password is asked for again for each transfer.
    EXPECT_EQ(none.reads, 2);
    ASSERT_GE(m_prompts.Questions().size(), 1);
    // The password question masks what is typed.
    EXPECT_TRUE(m_prompts.Questions().first().masked);
    // One PASS: the cancelled restore never logged in.
    EXPECT_EQ(m_server.Events().count(QStringLiteral("CMD PASS")), 1);
}

TEST_F(InternetBackupTest, ProgressWindowFollowsTheTransferAndItsCancelStopsIt)
{
    ASSERT_NO_FATAL_FAILURE(StartServer(true, true));
    // QPointer becomes null if a dialog is deleted, so the check after the transfer accepts a
    // deleted or hidden dialog.
    QList<QPointer<CProgressDlg>> dialogs;
    QList<int> shownPercent;
    m_internet->SetProgressFactory([&](int caption) -> std::unique_ptr<CkFtp2Progress> {
        auto progress = std::make_unique<MyFtpProgress>(caption);
        dialogs << progress->GetDialog();
        EXPECT_TRUE(progress->GetDialog()->isVisible());
        EXPECT_EQ(progress->GetDialog()->windowTitle(), LoadString(caption));
        return progress;
    });
    ASSERT_NO_FATAL_FAILURE(Upload());
    ASSERT_EQ(dialogs.size(), 1);
    EXPECT_TRUE(dialogs.first().isNull() || !dialogs.first()->isVisible()) << "closed after the transfer";

    // The dialog's Cancel button, pressed while the download runs.
    m_internet->SetProgressFactory([&](int caption) -> std::unique_ptr<CkFtp2Progress> {
        auto progress = std::make_unique<MyFtpProgress>(caption);
        // Cancel is clicked before the transfer starts; the progress object has to remember it.
        progress->GetDialog()->GetCancelButton()->click();
        return progress;
    });
    ASSERT_NO_FATAL_FAILURE(SetMarker(QStringLiteral("changed")));
    EXPECT_EQ(m_internet->RestoreFromInternet(), CInternetBackup::Result::Cancelled);
    // The cancelled download left the changed data in place.
    EXPECT_EQ(Marker(), QStringLiteral("changed"));
}

TEST(FtpProgressWindow, ShowsThePercentAndReportsCancel)
{
    MyFtpProgress progress(14);
    CProgressDlg* dlg = progress.GetDialog();
    ASSERT_TRUE(dlg->isVisible());
    int lower = -1;
    int upper = -1;
    // The dialog's range is 0 to 100, matching percents.
    dlg->GetRange(lower, upper);
    EXPECT_EQ(lower, 0);
    EXPECT_EQ(upper, 100);
    bool abort = false;
    // A percent moves the bar and does not abort while Cancel has not been pressed.
    progress.PercentDone(42, &abort);
    EXPECT_FALSE(abort);
    EXPECT_EQ(dlg->GetPos(), 42);
    dlg->GetCancelButton()->click();
    // AbortCheck reports the Cancel click even without a new percent.
    progress.AbortCheck(&abort);
    EXPECT_TRUE(abort);
}

} // namespace
