// The import folder's merge at start of a catalogue file whose last rows are
// still in its -wal (a tool switched it to WAL mode and ended without a
// checkpoint): the rows of the log are merged, the file is kept as
// QUILLDB<year>.MDB holding them alone with no -wal or -shm beside it, and
// nothing but the merge's question is shown.
#include "data/file/collectionfile.h"
#include "import_fixture.h"
#include "platform/ui/scriptedprompts.h"
#include "tests/support/companionfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <sqlite3.h>

using namespace importtest;

namespace {

class ImportFolderLogTest : public ImportTest
{
protected:
    void SetUp() override
    {
        ImportTest::SetUp();
        if (HasFatalFailure())
            return;
        m_previousReporter = SetDaoErrorReporter([this](const QString& text, unsigned) {
            m_daoErrors << text;
            return IDOK;
        });
        testsupport::FailOnUnscripted(m_prompts);
        m_folder = theSession().File().GetImportFolder();
    }
    void TearDown() override
    {
        SetDaoErrorReporter(m_previousReporter);
        EXPECT_EQ(m_prompts.PendingAnswers(), 0);
        ImportTest::TearDown();
    }

    ScopedScriptedPrompts m_prompts;
    DaoErrorReporter m_previousReporter;
    QStringList m_daoErrors;
    QString m_folder;
};

// The count sql answers on a copy of the file at path alone, put in a folder
// of its own so that nothing beside the file is read with it.
qint64 CountInFileAlone(const QString& path, const char* sql)
{
    QTemporaryDir alone;
    const QString copy = alone.filePath(QStringLiteral("alone.mdb"));
    if (!alone.isValid() || !QFile::copy(path, copy))
        return -1;
    sqlite3* db = nullptr;
    sqlite3_stmt* st = nullptr;
    qint64 count = -1;
    if (sqlite3_open_v2(QFile::encodeName(copy).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) ==
            SQLITE_OK &&
        sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        count = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    sqlite3_close(db);
    return count;
}

} // namespace

TEST_F(ImportFolderLogTest, RowsStillInTheLogAreMergedAndKeptInTheFileAlone)
{
    const QString path = testsupport::MakeTestDatabase(
        m_folder, false, QString::fromLatin1(kDefaultDatabasePassword), QStringLiteral("QUILLDB.MDB"));
    ASSERT_FALSE(path.isEmpty());
    {
        CDaoDatabase db;
        db.Open(path, false, false, QStringLiteral(";PWD=") + QString::fromLatin1(kDefaultDatabasePassword));
        ExecRows(db,
                 {"INSERT INTO [Types] (TypeID, Description, Country) VALUES (500, 'In the file', 'USA')"});
        db.Close();
    }
    ASSERT_NO_FATAL_FAILURE(testsupport::LeaveInLog(
        path, "INSERT INTO [Types] (TypeID, Description, Country) VALUES (501, 'Only in the log', 'USA'); "
              "INSERT INTO [Types] (TypeID, Description, Country) VALUES (502, 'Only in the log', 'USA')"));
    ASSERT_EQ(CountInFileAlone(path, "SELECT COUNT(*) FROM [Types] WHERE [TypeID] IN (501, 502)"), 0)
        << "the logged rows reached the file itself";

    m_prompts.AnswerMessage(IDYES, QStringLiteral("QUILLDB.MDB"));
    EXPECT_TRUE(theSession().File().ScanImportFolder(false));

    EXPECT_EQ(Text(QStringLiteral("SELECT [Description] FROM [Types] WHERE [TypeID] = 500")), "In the file");
    EXPECT_EQ(Long(QStringLiteral("SELECT COUNT(*) FROM [Types] WHERE [Description] = 'Only in the log'")),
              2);
    EXPECT_EQ(QDir(m_folder)
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
                  .join(u'|')
                  .toStdString(),
              "QUILLDB2024.MDB");
    const QString kept = QDir(m_folder).filePath(QStringLiteral("QUILLDB2024.MDB"));
    EXPECT_EQ(CountInFileAlone(kept, "SELECT COUNT(*) FROM [Types] WHERE [TypeID] IN (500, 501, 502)"), 3);
    EXPECT_EQ(m_prompts.Questions().size(), 1);
    EXPECT_TRUE(m_daoErrors.isEmpty()) << qPrintable(m_daoErrors.join(u'\n'));
}
