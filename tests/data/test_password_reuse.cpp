// A file's password key is derived once per file and password: a second
// connection of the same file (the background sums) reuses it, while a wrong
// password, another password or another file derives again.
#include "platform/dao/daoconnection.h"
#include "platform/dao/daodatabase.h"
#include "platform/dao/daoexception.h"
#include "platform/dao/daopassword.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Returns 0 when the open and the close both succeed; otherwise it returns the error code the
// thrown CDaoException carries, or -1 if it carries no error info. The exception is freed with
// Delete before returning, so callers only compare numbers.
int OpenCode(const QString& path, bool readOnly, const QString& password)
{
    try {
        CDaoDatabase db;
        // The password goes in the connect string as ";PWD=" plus the password, so an empty
        // password still sends the prefix.
        db.Open(path, false, readOnly, QStringLiteral(";PWD=") + password);
        db.Close();
    } catch (CDaoException* e) {
        const int code = e->m_pErrorInfo ? e->m_pErrorInfo->m_lErrorCode : -1;
        e->Delete();
        return code;
    }
    return 0;
}

TEST(PasswordReuse, SecondConnectionOfTheSameFileDoesNotDeriveAgain)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString first = QDir(dir.path()).filePath(QStringLiteral("first.mdb"));
    const QString second = QDir(dir.path()).filePath(QStringLiteral("second.mdb"));
    dao::Connection::Create(first, QStringLiteral("Wc6&oT6"));
    dao::Connection::Create(second, QStringLiteral("Wc6&oT6"));

    struct Case
    {
        const char* what;
        QString path;
        bool readOnly;
        QString password;
        int code;
        int derivations;
    };
    // Rows run in order on the same files, so each expected count depends on the rows before it.
    // "wrong password again" still derives 1, so a failed password is not kept. "right password
    // after wrong ones" derives 0 because the key from "first open" survives the failures.
    const Case cases[] = {
        {"first open", first, false, QStringLiteral("Wc6&oT6"), 0, 1},
        {"the sums' read-only connection", first, true, QStringLiteral("Wc6&oT6"), 0, 0},
        {"a reopen", first, false, QStringLiteral("Wc6&oT6"), 0, 0},
        {"wrong password", first, true, QStringLiteral("wrong"), 3031, 1},
        {"wrong password again", first, true, QStringLiteral("wrong"), 3031, 1},
        {"a near miss", first, false, QStringLiteral("Wc6&oT"), 3031, 1},
        {"right password after wrong ones", first, true, QStringLiteral("Wc6&oT6"), 0, 0},
        {"same password, another file", second, false, QStringLiteral("Wc6&oT6"), 0, 1},
        {"that file again", second, true, QStringLiteral("Wc6&oT6"), 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Only the change in the global counter across one open is checked, so counts left by
        // earlier tests do not matter.
        const int before = dao::PasswordDerivations();
        EXPECT_EQ(OpenCode(c.path, c.readOnly, c.password), c.code);
        EXPECT_EQ(dao::PasswordDerivations() - before, c.derivations);
    }
}

TEST(PasswordReuse, ChangedPasswordIsCheckedAgainstTheNewVerifier)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = QDir(dir.path()).filePath(QStringLiteral("file.mdb"));
    dao::Connection::Create(path, QStringLiteral("old"));
    ASSERT_EQ(OpenCode(path, false, QStringLiteral("old")), 0);
    {
        CDaoDatabase db;
        db.Open(path, false, false, QStringLiteral(";PWD=old"));
        db.NewPassword(QStringLiteral("old"), QStringLiteral("new"));
        db.Close();
    }
    // The key kept for the old password opens nothing any more.
    EXPECT_EQ(OpenCode(path, true, QStringLiteral("old")), 3031);
    EXPECT_EQ(OpenCode(path, true, QStringLiteral("new")), 0);
}

} // namespace
