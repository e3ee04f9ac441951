// The password store in a real desktop keyring (gnome-keyring in a private
// D-Bus session), and what it answers when the keyring is missing.
#include "platform/keyring/passwordstore.h"
#include "support/testdb.h"
#include "tests/platform/keyring/keyringsession.h"

#include <QCoreApplication>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

// Every test in the suite shares one keyring session, started once in SetUpTestSuite, while
// TempHome gives each test its own home directory.
class RealKeyringTest : public testsupport::TempHome
{
protected:
    // A failed start is stored in s_started, not asserted here, so each test then fails in SetUp
    // with the session's error text.
    static void SetUpTestSuite()
    {
        s_session = new testkeyring::Session;
        s_started = s_session->Start();
    }
    static void TearDownTestSuite()
    {
        // Deleting the session ends the private keyring. Resetting the pointer leaves no dangling
        // static behind.
        delete s_session;
        s_session = nullptr;
    }
    void SetUp() override
    {
        TempHome::SetUp();
        // The check runs after TempHome::SetUp, so the home is set up before a test stops on a
        // session that did not start.
        ASSERT_TRUE(s_started) << s_session->error().toStdString();
    }

    static testkeyring::Session* s_session;
    static bool s_started;
};

testkeyring::Session* RealKeyringTest::s_session = nullptr;
bool RealKeyringTest::s_started = false;

TEST_F(RealKeyringTest, PasswordIsKeptInTheKeyringAndInNoFile)
{
    const QString key = QStringLiteral("ftp://collector@127.0.0.1:2121");
    const QString secret = QStringLiteral("Ünique-sëcret-7431");
    QString error;
    QString read;
    // The keyring is fresh, so the key is absent before the first write and the read answers
    // NotFound rather than an error.
    EXPECT_EQ(CPasswordStore::ReadPassword(key, read, &error), CPasswordStore::Result::NotFound)
        << error.toStdString();
    ASSERT_EQ(CPasswordStore::WritePassword(key, secret, &error), CPasswordStore::Result::Ok)
        << error.toStdString();
    ASSERT_EQ(CPasswordStore::ReadPassword(key, read, &error), CPasswordStore::Result::Ok)
        << error.toStdString();
    EXPECT_EQ(read, secret);

    // Replaced, and kept apart from other keys.
    ASSERT_EQ(CPasswordStore::WritePassword(key, secret + u'2'), CPasswordStore::Result::Ok);
    // A second key that differs only by a trailing character must not disturb the first, which
    // still reads back as the replaced value.
    ASSERT_EQ(CPasswordStore::WritePassword(key + u'x', QStringLiteral("other")), CPasswordStore::Result::Ok);
    ASSERT_EQ(CPasswordStore::ReadPassword(key, read), CPasswordStore::Result::Ok);
    EXPECT_EQ(read, secret + u'2');

    // Both the test's home and the keyring's home are searched for the secret's plain text. Any
    // file found means a plain-text copy exists.
    EXPECT_TRUE(testkeyring::FilesContaining(home().home(), secret).isEmpty());
    EXPECT_TRUE(testkeyring::FilesContaining(s_session->home(), secret).isEmpty());
    // The keyring did write its (encrypted) file.
    EXPECT_TRUE(QFileInfo::exists(s_session->home() + QStringLiteral("/data/keyrings/login.keyring")));

    EXPECT_EQ(CPasswordStore::DeletePassword(key), CPasswordStore::Result::Ok);
    EXPECT_EQ(CPasswordStore::ReadPassword(key, read), CPasswordStore::Result::NotFound);
    // Deleting a key that is already gone still answers Ok, not NotFound.
    EXPECT_EQ(CPasswordStore::DeletePassword(key), CPasswordStore::Result::Ok) << "gone already";
}

// Without a session bus nothing answers: the store says so, waits for
// nothing and writes the password nowhere (no plain-text fallback). D-Bus
// libraries keep their first bus, so the check runs in a child process of
// this test program.
TEST(PasswordStoreWithoutKeyring, ReportsNoKeyringAndWritesNoFile)
{
    const QString secret = QStringLiteral("no-keyring-secret-5521");
    // Only the parent branch below sets this variable, so this part runs just in the child
    // process.
    if (qEnvironmentVariableIsSet("MD_KEYRING_CHILD")) {
        testsupport::ScopedTempHome home;
        QString error;
        EXPECT_NE(CPasswordStore::WritePassword(QStringLiteral("k"), secret, &error),
                  CPasswordStore::Result::Ok);
        EXPECT_FALSE(error.isEmpty());
        QString read;
        EXPECT_NE(CPasswordStore::ReadPassword(QStringLiteral("k"), read), CPasswordStore::Result::Ok);
        EXPECT_TRUE(read.isEmpty());
        EXPECT_TRUE(testkeyring::FilesContaining(home.home(), secret).isEmpty());
        return;
    }
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("MD_KEYRING_CHILD"), QStringLiteral("1"));
    // The child gets a session bus address that points nowhere, and no DISPLAY.
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=/nonexistent/bus"));
    env.remove(QStringLiteral("DISPLAY"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    // The child runs this same test program, filtered to this suite, so it takes the branch above.
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=PasswordStoreWithoutKeyring.*")});
    // A store that waited on the missing bus would overrun this 60-second limit and fail the
    // parent.
    ASSERT_TRUE(child.waitForFinished(60000));
    const QByteArray out = child.readAll();
    EXPECT_EQ(child.exitCode(), 0) << out.toStdString();
    // An exit code of 0 alone would also pass a filter that matched nothing. The summary line
    // shows that the child really ran the one test.
    EXPECT_TRUE(out.contains("[  PASSED  ] 1 test")) << out.toStdString();
}

// This in-memory backend forces every call to return answer. Read and Write record the service
// they were given; Remove does not.
class FakeKeyring : public IKeyringBackend
{
public:
    // When answer is not Ok, it is returned before any lookup, and secret and error are left
    // untouched.
    Result Read(const QString& service, const QString& key, QString& secret, QString& error) override
    {
        lastService = service;
        if (answer != Result::Ok)
            return answer;
        if (!values.contains(key))
            return Result::NotFound;
        secret = values.value(key);
        return Result::Ok;
    }
    // A refused write sets error to "refused", which the store must pass on to its caller.
    Result Write(const QString& service, const QString& key, const QString& secret, QString& error) override
    {
        lastService = service;
        if (answer != Result::Ok) {
            error = QStringLiteral("refused");
            return answer;
        }
        values.insert(key, secret);
        return Result::Ok;
    }
    Result Remove(const QString& service, const QString& key, QString& error) override
    {
        // The key is removed from the map whatever answer holds, and then answer is returned.
        values.remove(key);
        return answer;
    }

    Result answer = Result::Ok;
    QMap<QString, QString> values;
    QString lastService;
};

TEST(PasswordStoreBackend, CallsGoToTheInstalledBackendUnderTheProgramsService)
{
    FakeKeyring fake;
    {
        // The backend is installed only for this scope, and the check after the scope confirms it
        // is gone.
        ScopedKeyringBackend install(fake);
        EXPECT_EQ(&CPasswordStore::Backend(), &fake);
        ASSERT_EQ(CPasswordStore::WritePassword(QStringLiteral("k"), QStringLiteral("v")),
                  CPasswordStore::Result::Ok);
        EXPECT_EQ(fake.lastService, QStringLiteral("Marrowdale"));
        QString read;
        EXPECT_EQ(CPasswordStore::ReadPassword(QStringLiteral("k"), read), CPasswordStore::Result::Ok);
        EXPECT_EQ(read, QStringLiteral("v"));
        // Once answer is changed, the next write fails with NoKeyring and brings the fake's error
        // text back through the store.
        fake.answer = CPasswordStore::Result::NoKeyring;
        QString error;
        EXPECT_EQ(CPasswordStore::WritePassword(QStringLiteral("k"), QStringLiteral("w"), &error),
                  CPasswordStore::Result::NoKeyring);
        EXPECT_EQ(error, QStringLiteral("refused"));
    }
    EXPECT_NE(&CPasswordStore::Backend(), &fake);
}

} // namespace
