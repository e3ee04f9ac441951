// The rebuild of a collection file from elsewhere at its limits: a value (or
// a row) past the most a value may hold refuses the file, naming its table,
// column and row, and a disk that fills while the new file is written is
// named with its cause.
#include "data/file/collectionfile.h"
#include "data/file/collectionrebuild.h"
#include "platform/dao/daoexception.h"
#include "res/defaults.h"
#include "support/fixtures.h"
#include "support/smalldisk.h"
#include "support/testdb.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>

namespace {

QString Password()
{
    return QString::fromLatin1(kDefaultDatabasePassword);
}

// A collection file of the program's with a first note, and the script's
// rows after it.
QString SourceWith(const QTemporaryDir& dir, const char* script)
{
    const QString path = testsupport::MakeTestDatabase(dir.filePath(QStringLiteral("source")), false,
                                                       Password(), QStringLiteral("SOURCE.MDB"));
    testsupport::RunScriptOutside(
        path, "INSERT INTO [My Collection] (ID, Quantity, CollectionId) VALUES (1, 1, 1)");
    testsupport::RunScriptOutside(path, script);
    return path;
}

struct LargeCase
{
    const char* what;
    const char* script;
    const char* column;
    bool wholeRow;
    const char* text; // part of the refusal's words
};

class RebuildLimitTest : public ::testing::TestWithParam<LargeCase>
{
};

TEST_P(RebuildLimitTest, AValuePastTheLimitRefusesTheFileNamingItsPlace)
{
    const LargeCase& c = GetParam();
    SCOPED_TRACE(c.what);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString source = SourceWith(dir, c.script);
    ASSERT_FALSE(source.isEmpty());
    const QString target = dir.filePath(QStringLiteral("REBUILT.MDB"));
    try {
        collectionrebuild::Rebuild(source, target, Password());
        ADD_FAILURE() << "the file was rebuilt";
    } catch (const dao::RebuildRefused& e) {
        EXPECT_EQ(e.fault().kind, dao::RebuildFault::Kind::TooLarge);
        EXPECT_EQ(e.fault().table, QStringLiteral("My Collection"));
        EXPECT_EQ(e.fault().column, QLatin1String(c.column));
        EXPECT_EQ(e.fault().row, 2);
        EXPECT_EQ(e.fault().wholeRow, c.wholeRow);
        const QString text = collectionrebuild::FaultText(e.fault());
        EXPECT_TRUE(text.contains(QLatin1String(c.text))) << qPrintable(text);
    }
    EXPECT_FALSE(QFileInfo::exists(target));
}

INSTANTIATE_TEST_SUITE_P(
    Values, RebuildLimitTest,
    ::testing::Values(
        LargeCase{
            "a picture one byte past 64 MB",
            "INSERT INTO [My Collection] (ID, Quantity, CollectionId, Bitmap) VALUES (2, 1, 1, "
            "zeroblob(67108865))",
            "Bitmap", false,
            "the column \"Bitmap\" of its table \"My Collection\" holds a value larger than the 64 MB a "
            "value may hold in its row 2"},
        LargeCase{
            "a memo one byte past 64 MB",
            "INSERT INTO [My Collection] (ID, Quantity, CollectionId, Comments) VALUES (2, 1, 1, "
            "printf('%.*c', 67108865, 'm'))",
            "Comments", false,
            "the column \"Comments\" of its table \"My Collection\" holds a value larger than the 64 MB a "
            "value may hold in its row 2"},
        LargeCase{
            "a memo and a picture of 40 MB each in one note",
            "INSERT INTO [My Collection] (ID, Quantity, CollectionId, Comments, Bitmap) VALUES (2, 1, 1, "
            "printf('%.*c', 41943040, 'm'), zeroblob(42991616))",
            "Bitmap", true,
            "its table \"My Collection\" holds more than the 64 MB a row may hold in its row 2 (the "
            "largest value in its column \"Bitmap\")"}));

TEST(RebuildDisk, ADiskThatFillsIsNamedWithTheNewFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // 2 MB of notes to copy onto a disk of 1 MB.
    const QString source =
        SourceWith(dir, "UPDATE [My Collection] SET Comments = printf('%.*c', 2097152, 'c')");
    ASSERT_FALSE(source.isEmpty());
    testsupport::SmallDisk disk(1 << 20);
    if (!disk.isValid())
        GTEST_SKIP() << "no right to mount a file system of its own";
    const QString target = disk.path() + QStringLiteral("/REBUILT.MDB");
    QString text;
    try {
        collectionrebuild::Rebuild(source, target, Password());
    } catch (CDaoException* e) {
        e->GetErrorMessage(text);
        e->Delete();
    }
    EXPECT_TRUE(text.contains(QDir::toNativeSeparators(target))) << qPrintable(text);
    EXPECT_TRUE(text.contains(QString::fromLocal8Bit(std::strerror(ENOSPC)))) << qPrintable(text);
    EXPECT_FALSE(QFileInfo::exists(target));
}

// A restore rebuilds the backup's file: the ids the file handed out to
// records deleted since stay handed out in the rebuilt one, whose next
// start hands out none of them again.
using RebuildMarksTest = testsupport::PromptedSessionTest;

TEST_F(RebuildMarksTest, TheIdsTheFileHandedOutAreNotHandedOutAgain)
{
    const QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString source = SourceWith(dir, "");
    ASSERT_FALSE(source.isEmpty());
    // Two ids of each counter handed out, their records never stored (or
    // deleted since): only the file's marks keep them.
    ASSERT_TRUE(CCollectionFileTestAccess::OpenDatabase(App().File(), source));
    ASSERT_TRUE(App().File().LoadIDSeeds());
    for (int i = 0; i < 2; ++i) {
        App().File().NextTypeID();
        App().File().NextVarietyID();
        App().File().NextValueTableNumber();
    }
    App().File().CloseDatabase(true);

    ASSERT_TRUE(QDir().mkpath(home().dataDir()));
    collectionrebuild::Rebuild(source, QDir(home().dataDir()).filePath(QStringLiteral("QUILLDB.MDB")),
                               Password());
    ASSERT_TRUE(App().File().OpenDatabase(true));
    EXPECT_EQ(App().File().NextTypeID(), 9100002);
    EXPECT_EQ(App().File().NextVarietyID(), 10100002);
    EXPECT_EQ(App().File().NextValueTableNumber(), 1102);
}

} // namespace
