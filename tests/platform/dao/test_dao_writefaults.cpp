// A read or write the system refuses is told with its cause, never as an
// unknown ("Reserved") error: SQLite's I/O errors are disk or network
// errors, in the system's words where the connection kept them - a copy
// past a file-size limit says "File too large".
#include "platform/dao/daoerrors.h"
#include "platform/jetsql/jetsql.h"
#include "support/filesizelimit.h"
#include "tests/platform/dao/test_dao_support.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <sqlite3.h>

namespace {

TEST(DaoWriteFaults, SqlitesIoErrorsAreDiskOrNetworkErrorsInItsWords)
{
    for (const int code : {SQLITE_IOERR, SQLITE_IOERR_READ, SQLITE_IOERR_SHORT_READ, SQLITE_IOERR_WRITE,
                           SQLITE_IOERR_FSYNC, SQLITE_IOERR_TRUNCATE, SQLITE_IOERR_DELETE}) {
        SCOPED_TRACE(code);
        const dao::MappedError e =
            dao::MapSqliteError(code, QStringLiteral("disk I/O error"), jet::StatementKind::Other);
        EXPECT_EQ(e.code, dao::kDiskOrNetworkError);
        EXPECT_EQ(dao::ErrorDescription(e.code, e.args),
                  QStringLiteral("Disk or network error: disk I/O error."));
    }
}

class DaoWriteFaultsFile : public daotest::DaoFixture
{
};

// A compaction (as Compact and the backups make) whose copy passes the
// limit is told with the system's cause.
TEST_F(DaoWriteFaultsFile, ACopyPastAFileSizeLimitSaysFileTooLarge)
{
    db.Close();
    {
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(path).constData(), &raw, SQLITE_OPEN_READWRITE, nullptr),
                  SQLITE_OK);
        const int rc =
            sqlite3_exec(raw,
                         "CREATE TABLE Big (Body BLOB); WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL "
                         "SELECT i + 1 FROM n WHERE i < 64) INSERT INTO Big SELECT randomblob(8192) "
                         "FROM n",
                         nullptr, nullptr, nullptr);
        sqlite3_close_v2(raw);
        ASSERT_EQ(rc, SQLITE_OK);
    }
    ASSERT_GT(QFileInfo(path).size(), 512 * 1024);
    const QString target = dir.filePath(QStringLiteral("copy.mdb"));
    std::string failure;
    {
        const testsupport::FileSizeLimit limit(128 * 1024);
        ASSERT_TRUE(limit.IsSet());
        failure = daotest::Failure([&] {
            CDaoWorkspace::CompactDatabase(path, target, QString::fromLatin1(dbLangGeneral), 0,
                                           QStringLiteral(";"));
        });
    }
    EXPECT_EQ(failure, "3043 Disk or network error: " + std::string(std::strerror(EFBIG)) + ".");
}

} // namespace
