// The password verifier as the file keeps it: a verifier the program cannot
// have written is a damaged file, refused at once whatever the password.
#include "platform/dao/daopassword.h"
#include "test_dao_support.h"

#include <QFile>
#include <QString>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

using daotest::DaoCode;

// Runs one statement on the file outside the layer, as another tool could.
void Raw(const QString& path, const QString& sql)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr),
              SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error);
    const QString message = error ? QString::fromUtf8(error) : QString();
    sqlite3_free(error);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << message.toStdString();
}

class DaoPassword : public daotest::DaoFixture
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(DaoFixture::SetUp());
        db.NewPassword(QString(), QStringLiteral("pw"));
        db.Close();
    }

    // The DAO number of opening the file with password.
    int OpenCode(const QString& password)
    {
        CDaoDatabase other;
        const int code = DaoCode([&] { other.Open(path, false, true, QStringLiteral(";PWD=") + password); });
        EXPECT_EQ(other.IsOpen(), code == 0);
        return code;
    }
};

TEST_F(DaoPassword, OnlyAVerifierTheProgramWritesIsTried)
{
    struct Case
    {
        const char* what;
        const char* change; // applied to the file's verifier row; empty: as written
        const char* password;
        int code;
    };
    const Case cases[] = {
        {"as written, right password", "", "pw", 0},
        {"as written, wrong password", "", "wrong", 3031},
        {"a count far above what is written", "UPDATE MSysPassword SET Iterations = 10000000", "pw", 3049},
        {"a count just past the margin", "UPDATE MSysPassword SET Iterations = 100001", "wrong", 3049},
        // The counts it tries lie from half to five times the 20,000 it writes.
        {"a count at the top of the margin", "UPDATE MSysPassword SET Iterations = 100000", "wrong", 3031},
        {"a count at the foot of the margin", "UPDATE MSysPassword SET Iterations = 10000", "wrong", 3031},
        {"a count just below the margin", "UPDATE MSysPassword SET Iterations = 9999", "wrong", 3049},
        {"a count far below what is written", "UPDATE MSysPassword SET Iterations = 1000", "wrong", 3049},
        {"a count of one", "UPDATE MSysPassword SET Iterations = 1", "pw", 3049},
        {"a count of nothing", "UPDATE MSysPassword SET Iterations = 0", "pw", 3049},
        {"a count below zero", "UPDATE MSysPassword SET Iterations = -20000", "pw", 3049},
        // Read as a 32-bit number this would be the written count.
        {"a count past 32 bits", "UPDATE MSysPassword SET Iterations = 4294987296", "pw", 3049},
        {"a count as text", "UPDATE MSysPassword SET Iterations = '20000 rounds'", "pw", 3049},
        {"a count as a fraction", "UPDATE MSysPassword SET Iterations = 20000.5", "pw", 3049},
        {"no salt", "UPDATE MSysPassword SET Salt = X''", "pw", 3049},
        {"a short salt", "UPDATE MSysPassword SET Salt = substr(Salt, 1, 4)", "pw", 3049},
        {"a short key", "UPDATE MSysPassword SET Verifier = substr(Verifier, 1, 31)", "wrong", 3049},
        {"a key as text", "UPDATE MSysPassword SET Verifier = 'x'", "pw", 3049},
    };
    const QString written = dir.filePath(QStringLiteral("written.mdb"));
    ASSERT_TRUE(QFile::copy(path, written));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(path);
        ASSERT_TRUE(QFile::copy(written, path));
        const QString change = QString::fromUtf8(c.change);
        if (!change.isEmpty()) {
            ASSERT_NO_FATAL_FAILURE(Raw(path, change));
        }
        EXPECT_EQ(OpenCode(QString::fromUtf8(c.password)), c.code);
    }
}

} // namespace
