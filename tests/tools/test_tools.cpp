// The developer tools run as programs (mkstarter, mkcollection) and the
// temporary home of the test support.
#include "platform/core/settings.h"
#include "platform/dao/daopassword.h"
#include "platform/dao/daostorage.h"
#include "res/defaults.h"
#include "res/schema/storedfields.h"
#include "sqlitequery.h"
#include "support/buildpaths.h"
#include "support/testdb.h"
#include "tools/collectiongen.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace toolstest;

namespace {

using testsupport::BinaryDir;

// Tools are looked up in the tools folder of the build directory, so their targets must be built
// before these tests run.
QString ToolPath(const char* name)
{
    return BinaryDir() + QStringLiteral("/tools/") + QString::fromLatin1(name);
}

// exitCode stays -1 when the tool is missing, times out or does not exit normally, and no
// expectation in this file accepts -1.
struct RunResult
{
    int exitCode = -1;
    QByteArray output;
};

RunResult RunTool(const char* name, const QStringList& args)
{
    RunResult r;
    const QString program = ToolPath(name);
    // A missing executable is reported as a test failure, not a crash: the caller gets exitCode -1
    // and empty output.
    if (!QFileInfo(program).isExecutable()) {
        ADD_FAILURE() << qPrintable(program) << " is missing: build the " << name << " target first";
        return r;
    }
    QProcess p;
    // Merging the channels puts error text and normal output into one buffer. The tests print that
    // buffer on failure and search it for the tool's closing message.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    // 240000 ms is four minutes. On a timeout the process is killed and waited for, so it does not
    // outlive the test.
    if (!p.waitForFinished(240000)) {
        ADD_FAILURE() << name << " did not finish";
        p.kill();
        p.waitForFinished();
        return r;
    }
    // A crashed run reports -1 instead of whatever exit code QProcess holds for it, so it cannot
    // pass as 0, 1 or 2.
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.output = p.readAll();
    return r;
}

// A digest of every user table's rows in key order, so that two files can be
// compared whatever their page layout. The password table is left out: its
// salt is random by design.
QByteArray ContentDigest(sqlite3* db)
{
    QCryptographicHash h(QCryptographicHash::Sha256);
    // Tables are taken in name order, so two files with the same tables feed the hash in the same
    // sequence.
    const QStringList tables =
        Column(db, "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE "
                   "'sqlite%' AND name <> 'MSysPassword' ORDER BY name");
    for (const QString& t : tables) {
        // Hashing the table name first ties each row to its table, so the same rows under another
        // table give another digest.
        h.addData(t.toUtf8());
        // Ordering by the first two columns makes the digest independent of the order in which
        // SQLite happens to store the rows.
        for (const QVariantList& row : Rows(db, QStringLiteral("SELECT * FROM [%1] ORDER BY 1, 2").arg(t))) {
            for (const QVariant& v : row)
                h.addData((v.isNull() ? QStringLiteral("<null>") : v.toString()).toUtf8() + '\x1f');
            // A newline closes each row, so moving a value across a row boundary also changes the
            // hash.
            h.addData(QByteArrayView("\n"));
        }
    }
    return h.result();
}

TEST(MkStarter, WritesTheStarterFileWithTheDefaultPassword)
{
    QTemporaryDir dir;
    // The sub folder does not exist yet, so the tool must create the missing parent folders of the
    // path it is given.
    const QString path = dir.filePath(QStringLiteral("sub/QUILLDB.MDB"));
    const RunResult r = RunTool("mkstarter", {path});
    ASSERT_EQ(r.exitCode, 0) << r.output.constData();
    Db db = OpenReadOnly(path);
    ASSERT_TRUE(db);
    // The file holds a password verifier that accepts the default password and rejects any other
    // one tried here.
    EXPECT_TRUE(dao::HasPasswordVerifier(db.get()));
    EXPECT_TRUE(dao::CheckPassword(db.get(), QString::fromLatin1(kDefaultDatabasePassword)));
    EXPECT_FALSE(dao::CheckPassword(db.get(), QStringLiteral("Wc6&oT")));
    // The three fixed collections come back in CollectionID order.
    EXPECT_EQ(Column(db.get(), "SELECT [Name] FROM [Collections] ORDER BY [CollectionID]"),
              QStringList({"Deleted Items", "Want List", "My Collection"}));
    EXPECT_EQ(ColumnNames(db.get(), "My Collection").size(), qsizetype(storedfields::NoteFields().size()));
    EXPECT_EQ(Scalar(db.get(), "PRAGMA integrity_check").toString(), QStringLiteral("ok"));
    // Written in the DAO layer's current storage: the layer opens it as it is.
    EXPECT_EQ(Scalar(db.get(), "PRAGMA user_version").toInt(), dao::kStorageVersion);
    // The sample prices are counts of ten-thousandths (a $1 note's G price is 1.50).
    EXPECT_EQ(Scalar(db.get(), "SELECT [G] FROM [MDVal~1] v JOIN [Types] t ON t.[TypeID] = v.[TypeID] "
                               "WHERE t.[Denomination] = '$1' LIMIT 1")
                  .toLongLong(),
              15000);

    // Same content as the test databases, which come from the same sources.
    QTemporaryDir other;
    // The reference file comes from the test support's own builder, and the two files are then
    // compared row for row.
    const QString reference = testsupport::MakeTestDatabase(other.path(), true);
    ASSERT_FALSE(reference.isEmpty());
    Db ref = OpenReadOnly(reference);
    EXPECT_EQ(ContentDigest(db.get()), ContentDigest(ref.get()));
    // Beside equal rows, the stored CREATE text of every object except the password table must
    // match exactly.
    EXPECT_EQ(Column(db.get(), "SELECT sql FROM sqlite_master WHERE name <> 'MSysPassword' ORDER BY name"),
              Column(ref.get(), "SELECT sql FROM sqlite_master WHERE name <> 'MSysPassword' ORDER BY name"));
}

TEST(MkStarter, RejectsAMissingOrUnwritablePath)
{
    // Running with no path at all gives exit code 2, the code this file expects for bad usage.
    EXPECT_EQ(RunTool("mkstarter", {}).exitCode, 2);
    QTemporaryDir dir;
    // A folder where the file should go cannot be replaced.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("QUILLDB.MDB")));
    EXPECT_EQ(RunTool("mkstarter", {dir.filePath(QStringLiteral("QUILLDB.MDB"))}).exitCode, 1);
}

TEST(MkStarter, BuildTimeStarterFileMatchesTheSources)
{
    // The starter file the build writes sits in the starter folder of the build directory.
    const QString built = BinaryDir() + QStringLiteral("/starter/QUILLDB.MDB");
    // The test is skipped rather than failed when the file is absent, because the file exists only
    // once its target is built.
    if (!QFileInfo::exists(built))
        GTEST_SKIP() << "the starter_db target has not been built";
    Db db = OpenReadOnly(built);
    ASSERT_TRUE(db);
    QTemporaryDir other;
    const QString reference = testsupport::MakeTestDatabase(other.path(), true);
    Db ref = OpenReadOnly(reference);
    EXPECT_EQ(ContentDigest(db.get()), ContentDigest(ref.get()));
    EXPECT_TRUE(dao::CheckPassword(db.get(), QString::fromLatin1(kDefaultDatabasePassword)));
}

// All tests of this fixture share one generated collection: the tool runs once before the first
// test, and each test opens the result read-only.
class MkCollection : public ::testing::Test
{
protected:
    // These sizes are handed to the tool, and the tests compare the counts in the file against
    // them.
    static constexpr int kNotes = 3000, kTypes = 60, kVarieties = 250;

    static void SetUpTestSuite()
    {
        // These heap objects are made here and deleted in TearDownTestSuite. The temporary folder
        // and its file therefore last exactly as long as the suite and are removed after its last
        // test.
        s_dir = new QTemporaryDir;
        s_path = new QString(s_dir->filePath(QStringLiteral("gen.mdb")));
        const RunResult r =
            RunTool("mkcollection", {"--notes", QString::number(kNotes), "--types", QString::number(kTypes),
                                     "--varieties", QString::number(kVarieties), "--seed", "7", *s_path});
        // The outcome is kept so each test's SetUp can fail on it, instead of reading a file that
        // was never written.
        s_ok = r.exitCode == 0;
        if (!s_ok)
            ADD_FAILURE() << r.output.constData();
    }
    static void TearDownTestSuite()
    {
        delete s_path;
        delete s_dir;
    }
    // Each test gets its own read-only connection, which is closed when the fixture object is
    // destroyed.
    void SetUp() override
    {
        ASSERT_TRUE(s_ok);
        m_db = OpenReadOnly(*s_path);
        ASSERT_TRUE(m_db);
    }
    sqlite3* db() { return m_db.get(); }

    static QTemporaryDir* s_dir;
    static QString* s_path;
    static bool s_ok;
    Db m_db;
};

QTemporaryDir* MkCollection::s_dir = nullptr;
QString* MkCollection::s_path = nullptr;
bool MkCollection::s_ok = false;

TEST_F(MkCollection, CountsAreAsAsked)
{
    EXPECT_EQ(Count(db(), "SELECT COUNT(*) FROM [My Collection]"), kNotes);
    // Beside the starter catalogue, from the generator's first ids on.
    EXPECT_EQ(Count(db(), QStringLiteral("SELECT COUNT(*) FROM [Types] WHERE [TypeID] >= %1")
                              .arg(tools::kGenFirstTypeId)),
              kTypes);
    EXPECT_EQ(Count(db(), QStringLiteral("SELECT COUNT(*) FROM [Varieties] WHERE [VarietyID] >= %1")
                              .arg(tools::kGenFirstVarietyId)),
              kVarieties);
    // The generated value table holds one row per generated variety.
    EXPECT_EQ(
        Count(db(),
              QStringLiteral("SELECT COUNT(*) FROM [%1]").arg(QString::fromLatin1(tools::kGenValueTable))),
        kVarieties);
    EXPECT_EQ(ColumnNames(db(), "My Collection").size(), qsizetype(storedfields::NoteFields().size()));
    EXPECT_TRUE(dao::CheckPassword(db(), QString::fromLatin1(kDefaultDatabasePassword)));
    EXPECT_EQ(Scalar(db(), "PRAGMA integrity_check").toString(), QStringLiteral("ok"));
}

TEST_F(MkCollection, EveryReferenceOfANoteExists)
{
    struct Ref
    {
        const char* what;
        const char* sql;
    };
    // Each query counts notes or varieties whose reference has no matching row, so every count
    // must be 0. The grading service, set and customer checks skip the value 0. The dealer and
    // location checks also require the stored name to match the row of that id.
    const Ref refs[] = {
        {"type", "SELECT COUNT(*) FROM [My Collection] n WHERE NOT EXISTS (SELECT 1 FROM [Types] t WHERE "
                 "t.[TypeID] = "
                 "n.[TypeID])"},
        {"variety",
         "SELECT COUNT(*) FROM [My Collection] n WHERE NOT EXISTS (SELECT 1 FROM [Varieties] v WHERE "
         "v.[VarietyID] = n.[VarietyID])"},
        {"variety of the note's type",
         "SELECT COUNT(*) FROM [My Collection] n JOIN [Varieties] v ON v.[VarietyID] = "
         "n.[VarietyID] WHERE v.[TypeID] <> n.[TypeID]"},
        {"collection",
         "SELECT COUNT(*) FROM [My Collection] n WHERE NOT EXISTS (SELECT 1 FROM [Collections] c WHERE "
         "c.[CollectionID] = n.[CollectionId])"},
        {"dealer", "SELECT COUNT(*) FROM [My Collection] n WHERE NOT EXISTS (SELECT 1 FROM [Dealers] d WHERE "
                   "d.[DealerId] = n.[DealerId] AND d.[DealerName] = n.[Dealer])"},
        {"location",
         "SELECT COUNT(*) FROM [My Collection] n WHERE NOT EXISTS (SELECT 1 FROM [Locations] l WHERE "
         "l.[LocationId] = n.[LocationId] AND l.[LocationName] = n.[Location])"},
        {"grading service",
         "SELECT COUNT(*) FROM [My Collection] n WHERE n.[GradingServiceId] <> 0 AND NOT EXISTS "
         "(SELECT 1 FROM [GradingServices] g WHERE g.[GradingServiceID] = n.[GradingServiceId])"},
        {"set",
         "SELECT COUNT(*) FROM [My Collection] n WHERE n.[SetId] <> 0 AND NOT EXISTS (SELECT 1 FROM [Sets] s "
         "WHERE s.[NameId] = n.[SetId])"},
        {"customer",
         "SELECT COUNT(*) FROM [My Collection] n WHERE n.[CustomerId] <> 0 AND NOT EXISTS (SELECT 1 FROM "
         "[Customers] c WHERE c.[CustomerID] = n.[CustomerId])"},
        {"variety's type",
         "SELECT COUNT(*) FROM [Varieties] v WHERE NOT EXISTS (SELECT 1 FROM [Types] t WHERE "
         "t.[TypeID] = v.[TypeID])"},
    };
    // SCOPED_TRACE names the reference in any failure message.
    for (const Ref& r : refs) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(Count(db(), QString::fromUtf8(r.sql)), 0);
    }
    // Every note shows in the notes list, which joins types and varieties.
    EXPECT_EQ(Count(db(),
                    "SELECT COUNT(*) FROM ([My Collection] INNER JOIN Types ON [My Collection].TypeID = "
                    "Types.TypeID) INNER JOIN [Varieties] ON [My Collection].[VarietyID] = "
                    "[Varieties].[VarietyID]"),
              kNotes);
    // With at least as many varieties as types, every type has one.
    EXPECT_EQ(Count(db(),
                    "SELECT COUNT(*) FROM [Types] t WHERE NOT EXISTS (SELECT 1 FROM [Varieties] v WHERE "
                    "v.[TypeID] = t.[TypeID])"),
              0);
}

TEST_F(MkCollection, ValuesFollowTheStorageRules)
{
    struct Rule
    {
        const char* what;
        const char* sql;
    };
    // Each query counts rows that break one rule. Comparing two conditions with <> finds rows
    // where one holds without the other, in either direction, because each comparison yields 0 or
    // 1. Money passes the % 100 test only in whole cents: one cent is 100 ten-thousandths, so
    // 12.34 is stored as 123400. A serial number matching the GLOB looks like B12345678C.
    const Rule rules[] = {
        {"grade from the scale",
         "SELECT COUNT(*) FROM [My Collection] WHERE [Grade] NOT IN ('POOR', 'FAIR', 'G', "
         "'VG', 'F', 'VF', 'EF', 'AU', 'UNC', 'CH CU', 'GEM CU')"},
        {"yes/no stored 0 or -1",
         "SELECT COUNT(*) FROM [My Collection] WHERE [Want] NOT IN (0, -1) OR [Sell] NOT IN "
         "(0, -1) OR [UserValue] NOT IN (0, -1) OR [Show Buy Info] NOT IN (0, -1) OR "
         "[Show Sell Info] NOT IN (0, -1)"},
        {"dates are OLE serials 1990-2024",
         "SELECT COUNT(*) FROM [My Collection] WHERE [Date Purchased] IS NOT NULL "
         "AND (typeof([Date Purchased]) NOT IN ('real', 'integer') OR "
         "[Date Purchased] < 32874 OR [Date Purchased] > 45657)"},
        {"sold after bought", "SELECT COUNT(*) FROM [My Collection] WHERE [Date Sold] < [Date Purchased]"},
        {"money is a count of ten-thousandths",
         "SELECT COUNT(*) FROM [My Collection] WHERE typeof([Amount Paid]) <> 'integer' OR "
         "typeof([Current Value]) <> 'integer' OR [Amount Paid] % 100 <> 0"},
        {"profit of sold notes", "SELECT COUNT(*) FROM [My Collection] WHERE [Sold For] IS NOT NULL AND "
                                 "[Profit] <> [Sold For] - [Amount Paid]"},
        {"want list notes are wanted",
         "SELECT COUNT(*) FROM [My Collection] WHERE ([CollectionId] = 2) <> ([Want] "
         "= -1)"},
        {"quantity", "SELECT COUNT(*) FROM [My Collection] WHERE [Quantity] < 1"},
        {"status of sold notes",
         "SELECT COUNT(*) FROM [My Collection] WHERE ([Status] = 'Sold') <> ([Date Sold] IS "
         "NOT NULL)"},
        {"status of wanted notes",
         "SELECT COUNT(*) FROM [My Collection] WHERE ([Status] = 'Wanted') <> ([Want] = "
         "-1)"},
        {"asking price of notes for sale",
         "SELECT COUNT(*) FROM [My Collection] WHERE ([AskingPrice] IS NOT NULL) <> "
         "([Sell] = -1 AND [Status] = 'For Sale')"},
        {"no pictures",
         "SELECT COUNT(*) FROM [My Collection] WHERE [Bitmap] IS NOT NULL OR [Bitmap2] IS NOT NULL"},
        {"serial numbers", "SELECT COUNT(*) FROM [My Collection] WHERE [Serial Number] NOT GLOB "
                           "'[A-L][0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9][A-Z]'"},
        {"ids below the user floors",
         "SELECT COUNT(*) FROM [Types] WHERE [TypeID] >= 9000000 UNION ALL SELECT "
         "COUNT(*) FROM [Varieties] WHERE [VarietyID] >= 10000000"},
    };
    // The check loops over rows rather than reading one count, because the ids rule is a UNION ALL
    // of two counts, one for types and one for varieties, and each must be 0.
    for (const Rule& r : rules) {
        SCOPED_TRACE(r.what);
        for (const QVariantList& row : Rows(db(), QString::fromUtf8(r.sql))) {
            EXPECT_EQ(row.value(0).toLongLong(), 0);
        }
    }
    // The spread covers every special collection and several grades.
    EXPECT_EQ(Count(db(), "SELECT COUNT(DISTINCT [CollectionId]) FROM [My Collection]"),
              Count(db(), "SELECT COUNT(*) FROM [Collections]"));
    // 11 is the number of grades in the scale checked above, so every grade occurs.
    EXPECT_EQ(Count(db(), "SELECT COUNT(DISTINCT [Grade]) FROM [My Collection]"), 11);
    // At least one note is sold, so the sold-note rules above are exercised rather than passing on
    // no rows.
    EXPECT_GT(Count(db(), "SELECT COUNT(*) FROM [My Collection] WHERE [Date Sold] IS NOT NULL"), 0);
    // Varieties without a number carry the blank the program's clean-up
    // gives them; none is left for it to change.
    EXPECT_GT(Count(db(), "SELECT COUNT(*) FROM [Varieties] WHERE [FRNum] = ' '"), 0);
    // Neither NULL nor '---' remains in FRNum for the clean-up to turn into the blank.
    EXPECT_EQ(Count(db(), "SELECT COUNT(*) FROM [Varieties] WHERE [FRNum] IS NULL OR [FRNum] = '---'"), 0);
}

TEST_F(MkCollection, SameSeedSameFileOtherSeedOtherFile)
{
    QTemporaryDir dir;
    const QString again = dir.filePath(QStringLiteral("again.mdb"));
    const QString other = dir.filePath(QStringLiteral("other.mdb"));
    const QStringList common = {"--notes",     QString::number(kNotes),    "--types", QString::number(kTypes),
                                "--varieties", QString::number(kVarieties)};
    ASSERT_EQ(RunTool("mkcollection", common + QStringList{"--seed", "7", again}).exitCode, 0);
    ASSERT_EQ(RunTool("mkcollection", common + QStringList{"--seed", "8", other}).exitCode, 0);
    Db a = OpenReadOnly(again);
    Db b = OpenReadOnly(other);
    // The suite's file was made with seed 7 and the same sizes. A second run with seed 7 must hash
    // the same, and seed 8 must hash differently. The digest leaves out the password table, whose
    // salt differs on each run.
    const QByteArray mine = ContentDigest(db());
    EXPECT_EQ(ContentDigest(a.get()), mine);
    EXPECT_NE(ContentDigest(b.get()), mine);
}

TEST(MkCollectionArgs, BadArgumentsAreRefused)
{
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("x.mdb"));
    struct Case
    {
        QStringList args;
        int exitCode;
    };
    // Bad usage gives 2: no path, a negative or non-numeric count, a missing value, an unknown
    // option or two paths. Zero types or zero varieties are parsed but refused with 1.
    const Case cases[] = {
        {{}, 2},
        {{"--notes", "-5", out}, 2},
        {{"--notes", "many", out}, 2},
        {{"--notes"}, 2},
        {{"--bogus", out}, 2},
        {{out, out}, 2},
        {{"--types", "0", out}, 1},
        {{"--varieties", "0", out}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        EXPECT_EQ(RunTool("mkcollection", c.args).exitCode, c.exitCode);
        // No case may leave a file behind. Because out is checked after each case, a file left by
        // an earlier case would make every later case fail too.
        EXPECT_FALSE(QFileInfo::exists(out));
    }
    // Zero notes is a valid, empty collection.
    ASSERT_EQ(
        RunTool("mkcollection", {"--notes", "0", "--types", "3", "--varieties", "3", "--no-values", out})
            .exitCode,
        0);
    // The run asked for --no-values, and the last two counts confirm that no generated value table
    // was made.
    Db db = OpenReadOnly(out);
    EXPECT_EQ(Count(db.get(), "SELECT COUNT(*) FROM [My Collection]"), 0);
    // The three generated types are counted from the generator's first type id, which keeps them
    // apart from the starter's types.
    EXPECT_EQ(Count(db.get(), QStringLiteral("SELECT COUNT(*) FROM [Types] WHERE [TypeID] >= %1")
                                  .arg(tools::kGenFirstTypeId)),
              3);
    // No value table of its own: only the starter's.
    EXPECT_EQ(Count(db.get(), QStringLiteral("SELECT COUNT(*) FROM [ValueTables] WHERE [TableID] = %1")
                                  .arg(tools::kGenValueTableId)),
              0);
    // Neither a ValueTables entry under the generator's table id nor the table itself exists.
    EXPECT_EQ(Count(db.get(), QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name = '%1'")
                                  .arg(QString::fromLatin1(tools::kGenValueTable))),
              0);
}

// The program opens only files named QUILLDB.MDB: the tool says how to open
// what it wrote, or how to name it.
TEST(MkCollectionArgs, SaysHowTheProgramOpensTheFile)
{
    QTemporaryDir dir;
    const struct
    {
        QString file;
        QString said;
    } cases[] = {
        {dir.filePath(QStringLiteral("big/QUILLDB.MDB")),
         QStringLiteral(
             "Open it with File > Open Marrowdale File... or start Marrowdale on it: marrowdale %1\n")
             .arg(dir.filePath(QStringLiteral("big/QUILLDB.MDB")))},
        {dir.filePath(QStringLiteral("big.mdb")),
         QStringLiteral("Marrowdale opens only files named QUILLDB.MDB: rename it %1 to open it.\n")
             .arg(dir.filePath(QStringLiteral("QUILLDB.MDB")))},
    };
    // A file named QUILLDB.MDB gets the hint for opening it. Any other name gets the hint to
    // rename it to QUILLDB.MDB in the same folder.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        const RunResult r = RunTool(
            "mkcollection", {"--notes", "5", "--types", "3", "--varieties", "3", "--no-values", c.file});
        ASSERT_EQ(r.exitCode, 0) << r.output.constData();
        // endsWith is used because the merged output can carry earlier lines before the closing
        // message.
        EXPECT_TRUE(QString::fromLocal8Bit(r.output).endsWith(c.said)) << r.output.constData();
    }
}

// The run mode installs what the program needs to build and run; the test
// mode adds what only the tests use.
TEST(SetUp, TheRunModeInstallsNoPeerOfTheTests)
{
    // Should the script not just list, the installer and the build it would
    // start are stand-ins that fail at once.
    QTemporaryDir stubs;
    // Each listed command is replaced by a script that exits with 97, found first through PATH
    // below. A run that installed or built instead of listing would therefore fail.
    for (const char* tool : {"apt-get", "sudo", "dpkg-query", "cmake", "ninja", "ctest"}) {
        QFile stub(stubs.filePath(QLatin1String(tool)));
        ASSERT_TRUE(stub.open(QIODevice::WriteOnly));
        stub.write("#!/bin/sh\nexit 97\n");
        stub.close();
        // Owner read and execute rights let the shell run the scripts.
        stub.setPermissions(QFile::ReadOwner | QFile::ExeOwner);
    }
    // Runs setup.sh in the given mode with MARROWDALE_SETUP_LIST set and returns the non-empty
    // lines of its standard output, one package per line. EXPECT is used inside because gtest's
    // ASSERT macros work only in functions returning void.
    auto listed = [&stubs](const char* mode) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("MARROWDALE_SETUP_LIST"), QStringLiteral("1"));
        // The script folder goes first in PATH so it shadows the real commands.
        env.insert(QStringLiteral("PATH"), stubs.path() + u':' + env.value(QStringLiteral("PATH")));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral("bash"),
                {testsupport::SourceDir() + QStringLiteral("/tools/setup.sh"), QString::fromLatin1(mode)});
        EXPECT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().constData();
        return QString::fromLocal8Bit(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    };
    const QStringList run = listed("run");
    const QStringList test = listed("test");
    const QStringList testOnly = {
        QStringLiteral("chromium"),
        QStringLiteral("python3-pyftpdlib"),
        QStringLiteral("python3-openpyxl"),
        QStringLiteral("zxing-cpp-tools"),
        QStringLiteral("poppler-utils"),
        QStringLiteral("libgtest-dev"),
        QStringLiteral("libbenchmark-dev"),
        QStringLiteral("clang-format-14"),
        QStringLiteral("fonts-opensymbol"),
        QStringLiteral("sane-utils"),
        QStringLiteral("unzip"),
        QStringLiteral("locales"),
    };
    // Each test-only package must be listed in test mode and absent from run mode.
    for (const QString& package : testOnly) {
        EXPECT_FALSE(run.contains(package)) << package.toStdString();
        EXPECT_TRUE(test.contains(package)) << package.toStdString();
    }
    // These are packages the run mode must list for the program to build and run.
    for (const char* needed : {"qt6-base-dev", "libsqlite3-dev", "libqt6svg6", "fonts-liberation2",
                               "libsane1", "xdg-utils", "cmake", "git"})
        EXPECT_TRUE(run.contains(QLatin1String(needed))) << needed;
    // Test mode lists everything run mode does, so it only adds packages.
    for (const QString& package : run)
        EXPECT_TRUE(test.contains(package)) << package.toStdString();
}

// An empty subclass lets TEST_F use the TempHome fixture under this name.
class TempHomeTest : public testsupport::TempHome
{
};

TEST_F(TempHomeTest, PointsHomeDocumentsAndSettingsAtTheTemporaryFolder)
{
    // home() gives the temporary root. Home, Documents, the data folder, the app config folder and
    // the settings file must all resolve under it.
    const QString root = home().home();
    ASSERT_FALSE(root.isEmpty());
    EXPECT_EQ(QDir::homePath(), root);
    EXPECT_EQ(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation), home().documentsDir());
    EXPECT_TRUE(QFileInfo(home().documentsDir()).isDir());
    EXPECT_EQ(home().dataDir(), root + QStringLiteral("/Documents/Marrowdale/Data"));
    EXPECT_TRUE(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation).startsWith(root));
    EXPECT_TRUE(Settings::FileName().startsWith(root)) << qPrintable(Settings::FileName());
    // Writing a value creates the settings file at the place the fixture reports.
    ASSERT_TRUE(Settings::WriteProfileString(QStringLiteral("Settings"), QStringLiteral("Probe"),
                                             QStringLiteral("1")));
    EXPECT_TRUE(QFileInfo::exists(home().settingsFile()));
    // A QSettings of another organisation and application also lands under the root, so the
    // redirection covers more than the program's own settings.
    QSettings direct(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Probe Org"),
                     QStringLiteral("Probe"));
    EXPECT_TRUE(direct.fileName().startsWith(root)) << qPrintable(direct.fileName());
}

TEST(ScopedTempHome, RestoresTheEnvironmentAndSettings)
{
    const QByteArray homeBefore = qgetenv("HOME");
    // Whether XDG_CONFIG_HOME was set is recorded apart from its value, because qgetenv returns an
    // empty array both for an unset variable and for an empty one.
    const bool configWasSet = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    const QByteArray configBefore = qgetenv("XDG_CONFIG_HOME");
    const QString settingsBefore = Settings::FileName();
    QString inner;
    {
        testsupport::ScopedTempHome h;
        ASSERT_TRUE(h.isValid());
        inner = h.home();
        EXPECT_NE(qgetenv("HOME"), homeBefore);
        {
            // A nested home is independent and hands the outer one back.
            testsupport::ScopedTempHome nested;
            EXPECT_NE(nested.home(), inner);
            EXPECT_EQ(QDir::homePath(), nested.home());
        }
        // When the nested home ends, the outer one is current again, and so is its settings file.
        EXPECT_EQ(QDir::homePath(), inner);
        EXPECT_TRUE(Settings::FileName().startsWith(inner));
    }
    // After the outer scope ends, HOME, XDG_CONFIG_HOME and the settings file are as before, and
    // the temporary root is gone.
    EXPECT_EQ(qgetenv("HOME"), homeBefore);
    EXPECT_EQ(qEnvironmentVariableIsSet("XDG_CONFIG_HOME"), configWasSet);
    EXPECT_EQ(qgetenv("XDG_CONFIG_HOME"), configBefore);
    EXPECT_EQ(Settings::FileName(), settingsBefore);
    EXPECT_FALSE(QFileInfo::exists(inner));
}

} // namespace

// Generated files of other seeds and sizes share their catalogue: a type or
// variety of one id is the same row in each, so importing one generated file
// into another (which takes catalogue rows by key) leaves the notes' types
// as they were.
TEST_F(MkCollection, ACatalogueRowIsTheSameInEveryGeneratedFile)
{
    QTemporaryDir dir;
    const QString smaller = dir.filePath(QStringLiteral("smaller.mdb"));
    // Builds a smaller file with seed 99: 40 notes, 60 / 2 + 7 = 37 types and 250 / 3 = 83
    // varieties by integer division. Each of these counts is below the suite file's.
    ASSERT_EQ(
        RunTool("mkcollection", {"--notes", "40", "--types", QString::number(kTypes / 2 + 7), "--varieties",
                                 QString::number(kVarieties / 3), "--seed", "99", smaller})
            .exitCode,
        0);
    Db other = OpenReadOnly(smaller);
    const struct
    {
        const char* table;
        const char* key;
        qint32 first;
    } tables[] = {
        {"Types", "TypeID", tools::kGenFirstTypeId},
        {"Varieties", "VarietyID", tools::kGenFirstVarietyId},
        {tools::kGenValueTable, "VarietyID", tools::kGenFirstVarietyId},
    };
    // For each table, every generated row of the smaller file must exist in the suite's file under
    // the same key and be equal column for column.
    for (const auto& t : tables) {
        SCOPED_TRACE(t.table);
        // The first arg call fills %1 with the table and every %2 with the key. The second arg
        // call fills %3 with the first generated id.
        const QString sql = QStringLiteral("SELECT * FROM [%1] WHERE [%2] >= %3 ORDER BY [%2]")
                                .arg(QLatin1String(t.table), QLatin1String(t.key))
                                .arg(t.first);
        QMap<qint64, QVariantList> mine;
        const QList<QVariantList> rows = Rows(db(), sql);
        // The key's column position comes from the column names. The ASSERT makes sure it was
        // found before r[keyColumn] is read.
        const int keyColumn = ColumnNames(db(), t.table).indexOf(QLatin1String(t.key));
        ASSERT_GE(keyColumn, 0);
        // The suite's rows are indexed by key so that each row of the smaller file can be looked
        // up by its id.
        for (const QVariantList& r : rows)
            mine.insert(r[keyColumn].toLongLong(), r);
        int shared = 0;
        for (const QVariantList& r : Rows(other.get(), sql)) {
            const auto it = mine.constFind(r[keyColumn].toLongLong());
            // An id found only in the smaller file stops the test, with that id in the message.
            ASSERT_NE(it, mine.constEnd())
                << "id " << r[keyColumn].toLongLong() << " only in the smaller file";
            EXPECT_EQ(*it, r) << "id " << r[keyColumn].toLongLong();
            ++shared;
        }
        // More than ten shared rows are required, so the equality above is checked on a real
        // overlap.
        EXPECT_GT(shared, 10);
    }
    // Below the ids of the types and varieties a user makes.
    EXPECT_LT(Count(db(), "SELECT MAX([VarietyID]) FROM [Varieties]"), 10000000);
}
