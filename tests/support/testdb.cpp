/*
 * Builds collection files for tests and gives each test a home folder of its own. MakeTestDatabase
 * hands the work to the collection tool. MakeFirstLayoutDatabase replays a stored SQL script
 * through SQLite directly, with the program's functions registered on the connection.
 * ScopedTempHome saves the home and XDG variables, points them and QSettings' user folders at a
 * temporary directory, and restores both when destroyed; TempHome makes one in each test's SetUp
 * and drops it in TearDown. Failures are reported through gtest rather than thrown, so a caller
 * must stop on an empty path.
 */
#include "testdb.h"

#include "platform/core/settings.h"
#include "platform/dao/daopassword.h"
#include "platform/jetsql/jetsql.h"
#include "support/buildpaths.h"
#include "tools/collectionfile.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <sqlite3.h>

namespace testsupport {

QString MakeTestDatabase(const QString& dir, bool withStarterRows, const QString& password,
                         const QString& fileName)
{
    // mkpath also succeeds when dir already exists, so an existing folder is reused.
    if (!QDir().mkpath(dir)) {
        ADD_FAILURE() << "cannot create " << qPrintable(dir);
        return {};
    }
    const QString path = QDir(dir).filePath(fileName);
    QString error;
    // ADD_FAILURE is not fatal, so the test goes on; the caller gets an empty path and has to stop
    // on it.
    if (!tools::CreateCollectionFile(path, withStarterRows, password, &error)) {
        ADD_FAILURE() << "cannot build the test database " << qPrintable(path) << ": " << qPrintable(error);
        return {};
    }
    return path;
}

QString MakeFirstLayoutDatabase(const QString& dir, int storageVersion, const QString& password,
                                const QString& fileName)
{
    QFile script(SourceDir() + QStringLiteral("/tests/support/oldfiles/firstlayout.sql"));
    if (!script.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read " << qPrintable(script.fileName());
        return {};
    }
    QByteArray sql = script.readAll();
    // Version 0 keeps the script's NOCASE; any positive version, such as 1 or 2, replaces every
    // occurrence with the program's text collation, which registerFunctions below makes known on
    // this connection.
    if (storageVersion > 0)
        sql.replace("COLLATE NOCASE", "COLLATE JETTEXT");
    sql += "\nPRAGMA user_version = " + QByteArray::number(storageVersion) + ';';
    if (!QDir().mkpath(dir)) {
        ADD_FAILURE() << "cannot create " << qPrintable(dir);
        return {};
    }
    const QString path = QDir(dir).filePath(fileName);
    // Removing the file first means SQLITE_OPEN_CREATE starts an empty file, rather than running
    // the script over an earlier file's tables.
    QFile::remove(path);
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        nullptr) != SQLITE_OK) {
        // sqlite3_open_v2 may return a handle even when it fails, so the handle is closed here.
        sqlite3_close(db);
        ADD_FAILURE() << "cannot create " << qPrintable(path);
        return {};
    }
    jet::registerFunctions(db);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql.constData(), nullptr, nullptr, &error);
    // The message is copied before sqlite3_free releases the buffer that error points to.
    const std::string message = error ? error : "";
    sqlite3_free(error);
    // The verifier is written only after the script has succeeded, and only when a password is
    // given; an empty password leaves the file without one.
    const bool verifier = rc == SQLITE_OK && (password.isEmpty() || dao::SetPasswordVerifier(db, password));
    sqlite3_close(db);
    if (rc != SQLITE_OK || !verifier) {
        ADD_FAILURE() << "cannot write the first layout to " << qPrintable(path) << ": " << message;
        return {};
    }
    return path;
}

namespace {

// Every variable that ScopedTempHome redirects; they are saved and restored as a group.
constexpr const char* kHomeVars[] = {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME",
                                     "XDG_STATE_HOME"};

// XDG_CONFIG_HOME when it is set and not empty, otherwise ~/.config. The destructor calls this
// after restoring the variables, so it reflects the caller's environment.
QString DefaultUserConfigDir()
{
    const QByteArray xdg = qgetenv("XDG_CONFIG_HOME");
    return xdg.isEmpty() ? QDir::homePath() + QStringLiteral("/.config") : QString::fromLocal8Bit(xdg);
}

} // namespace

ScopedTempHome::ScopedTempHome() : m_dir(std::make_unique<QTemporaryDir>())
{
    // When no temporary directory could be made, nothing is saved or changed; m_saved stays empty,
    // and the destructor then leaves QSettings alone.
    if (!m_dir->isValid())
        return;
    for (const char* name : kHomeVars)
        m_saved.append({name, qEnvironmentVariableIsSet(name), qgetenv(name)});
    const QString home = m_dir->path();
    const QDir d(home);
    d.mkpath(QStringLiteral("Documents"));
    d.mkpath(QStringLiteral(".config"));
    d.mkpath(QStringLiteral(".local/share"));
    d.mkpath(QStringLiteral(".local/state"));
    d.mkpath(QStringLiteral(".cache"));
    qputenv("HOME", home.toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home + QStringLiteral("/.config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home + QStringLiteral("/.local/share")).toLocal8Bit());
    qputenv("XDG_STATE_HOME", (home + QStringLiteral("/.local/state")).toLocal8Bit());
    qputenv("XDG_CACHE_HOME", (home + QStringLiteral("/.cache")).toLocal8Bit());
    // QSettings fixes its user folder on first use; point it here as well
    // for code that opens QSettings directly.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, home + QStringLiteral("/.config"));
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, home + QStringLiteral("/.config"));
    // The settings file lies under the redirected config folder, as
    // home/.config/organization/application.ini.
    m_settings = std::make_unique<ScopedSettingsFile>(
        home + QStringLiteral("/.config/") + QString::fromLatin1(Settings::kOrganization) + u'/' +
        QString::fromLatin1(Settings::kApplication) + QStringLiteral(".ini"));
}

ScopedTempHome::~ScopedTempHome()
{
    // The settings file object is released before the environment is restored, while its path
    // still lies under the temporary home.
    m_settings.reset();
    for (const SavedVar& v : m_saved) {
        if (v.wasSet)
            qputenv(v.name, v.value);
        else
            qunsetenv(v.name);
    }
    // This is skipped when the constructor returned early, because the QSettings paths were never
    // changed in that case.
    if (!m_saved.isEmpty()) {
        const QString config = DefaultUserConfigDir();
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, config);
    }
}

bool ScopedTempHome::isValid() const
{
    return m_dir->isValid();
}

QString ScopedTempHome::home() const
{
    return m_dir->path();
}

QString ScopedTempHome::documentsDir() const
{
    return home() + QStringLiteral("/Documents");
}

QString ScopedTempHome::dataDir() const
{
    return documentsDir() + QStringLiteral("/Marrowdale/Data");
}

QString ScopedTempHome::settingsFile() const
{
    return m_settings ? m_settings->path() : QString();
}

void TempHome::SetUp()
{
    // A failed ASSERT in SetUp stops the test before its body runs.
    m_home = std::make_unique<ScopedTempHome>();
    ASSERT_TRUE(m_home->isValid()) << "cannot create a temporary home";
}

void TempHome::TearDown()
{
    // The environment is restored as soon as the test ends.
    m_home.reset();
}

// Unlike MakeFirstLayoutDatabase, this opens without SQLITE_OPEN_CREATE, so the file must already
// exist. The ASSERTs return only from this function, so a caller wraps the call in
// ASSERT_NO_FATAL_FAILURE to stop the test.
void RunScriptOutside(const QString& path, const char* sql)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr),
              SQLITE_OK);
    jet::registerFunctions(db);
    char* error = nullptr;
    // The result is asserted only after the connection is closed, so a failing script still
    // releases the file.
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &error);
    const std::string message = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << message;
}

} // namespace testsupport
