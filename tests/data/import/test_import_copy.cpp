// The import's own copy of the other file: it holds the rows SQLite keeps in
// the file's -wal and none a killed write left in it, whose journal rolls
// them back (beside the file a link leads to), nothing is written beside
// the user's file, a temporary
// folder that is full or read-only and a disk that fills while the file is
// rebuilt are named with their cause, and the file is read while the
// caller's thread turns.
#include "data/import/importsource.h"
#include "import_fixture.h"
#include "platform/core/companions.h"
#include "platform/dao/daoexception.h"
#include "platform/jetsql/jetsql.h"
#include "support/boundedchild.h"
#include "support/companionfiles.h"
#include "support/filesizelimit.h"
#include "support/smalldisk.h"

#include <QCryptographicHash>
#include <QDir>
#include <QThread>
#include <cerrno>
#include <cstring>
#include <functional>
#include <optional>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <utility>

using namespace importtest;

namespace {

QString Native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// Every entry of a folder: name, kind, size, time of change and, for a
// file, the hash of its bytes.
QStringList FolderState(const QString& folder)
{
    QStringList state;
    const QFileInfoList entries = QDir(folder).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& entry : entries) {
        struct stat st
        {
        };
        ::lstat(QFile::encodeName(entry.absoluteFilePath()).constData(), &st);
        QString line = QStringLiteral("%1 %2 %3 %4.%5")
                           .arg(entry.fileName())
                           .arg(st.st_mode)
                           .arg(qint64(st.st_size))
                           .arg(qint64(st.st_mtim.tv_sec))
                           .arg(qint64(st.st_mtim.tv_nsec));
        if (S_ISREG(st.st_mode))
            line += u' ' + QString::fromLatin1(QCryptographicHash::hash(FileBytes(entry.absoluteFilePath()),
                                                                        QCryptographicHash::Sha256)
                                                   .toHex());
        state << line;
    }
    return state;
}

const char kLoggedDealer[] = "Dealer Only In The Log";

// The other file switched to WAL mode by another tool, which then wrote a
// dealer and ended without moving it into the file: the dealer is only in
// the -wal.
void WriteDealerIntoLog(const QString& path,
                        const char* insert = "INSERT INTO Dealers (DealerId, DealerName) VALUES (90, "
                                             "'Dealer Only In The Log')")
{
    testsupport::LeaveInLog(path, insert);
}

// The dealers SQLite reads from a copy of the file and its -wal, opened
// where they lie.
qint64 DealersInPlace(const QString& path, const QString& folder)
{
    QDir().mkpath(folder);
    const QString copy = folder + QStringLiteral("/in-place.mdb");
    if (!QFile::copy(path, copy) ||
        !QFile::copy(path + QStringLiteral("-wal"), copy + QStringLiteral("-wal")))
        return -1;
    sqlite3* db = nullptr;
    qint64 count = -1;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(copy).constData(), &db, SQLITE_OPEN_READONLY, nullptr) ==
            SQLITE_OK &&
        sqlite3_prepare_v2(db, "SELECT count(*) FROM Dealers WHERE DealerName = 'Dealer Only In The Log'", -1,
                           &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
        count = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    sqlite3_close(db);
    return count;
}

// The text of what run threw, whatever its kind.
QString FailureText(const std::function<void()>& run)
{
    try {
        run();
    } catch (CDaoException* e) {
        QString text;
        e->GetErrorMessage(text);
        e->Delete();
        return text;
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

class ImportCopyTest : public ImportTest
{
protected:
    void TearDown() override
    {
        if (m_hadTemporary)
            qputenv("TMPDIR", m_temporary);
        else
            qunsetenv("TMPDIR");
        ImportTest::TearDown();
    }
    qint64 LoggedDealers()
    {
        return Long(QStringLiteral("SELECT COUNT(*) FROM [Dealers] WHERE [DealerName] = '%1'")
                        .arg(QLatin1String(kLoggedDealer)));
    }
    // The temporary folder of the import, for the test's time.
    void UseTemporary(const QString& folder)
    {
        m_hadTemporary = qEnvironmentVariableIsSet("TMPDIR");
        m_temporary = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(folder));
    }

private:
    bool m_hadTemporary = false;
    QByteArray m_temporary;
};

struct LogCase
{
    const char* what;
    bool keepShm;
};

class ImportLogTest : public ImportCopyTest, public ::testing::WithParamInterface<LogCase>
{
};

TEST_P(ImportLogTest, TheRowsOfTheLogAreImportedAndNothingIsWrittenBesideTheFile)
{
    SCOPED_TRACE(GetParam().what);
    ASSERT_NO_FATAL_FAILURE(WriteDealerIntoLog(m_otherPath));
    if (!GetParam().keepShm) {
        ASSERT_TRUE(QFile::remove(m_otherPath + QStringLiteral("-shm")));
    }
    ASSERT_GT(QFileInfo(m_otherPath + QStringLiteral("-wal")).size(), 32);
    ASSERT_EQ(DealersInPlace(m_otherPath, home().home() + QStringLiteral("/in-place")), 1);
    const QStringList before = FolderState(m_otherDir);

    Import();
    EXPECT_EQ(LoggedDealers(), 1);
    EXPECT_EQ(FolderState(m_otherDir), before);
}

INSTANTIATE_TEST_SUITE_P(Companions, ImportLogTest,
                         ::testing::Values(LogCase{"with its -shm beside it", true},
                                           LogCase{"without a -shm", false}));

struct UnreadableLog
{
    const char* what;
    bool (*make)(const QString& path);
    const char* suffix = "-wal";
};

class ImportUnreadableLogTest : public ImportCopyTest, public ::testing::WithParamInterface<UnreadableLog>
{
};

TEST_P(ImportUnreadableLogTest, RefusesTheFileNamingTheLog)
{
    SCOPED_TRACE(GetParam().what);
    const QString log = m_otherPath + QLatin1String(GetParam().suffix);
    ASSERT_TRUE(GetParam().make(log));
    const QStringList before = FolderState(m_otherDir);
    const qint64 dealers = Count(QStringLiteral("Dealers"));

    const QString text = FailureText([&] { Import(); });
    EXPECT_TRUE(text.contains(Native(log))) << qPrintable(text);
    EXPECT_EQ(Count(QStringLiteral("Dealers")), dealers);
    EXPECT_EQ(FolderState(m_otherDir), before);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ImportUnreadableLogTest,
    ::testing::Values(UnreadableLog{"a folder", [](const QString& path) { return QDir().mkdir(path); }},
                      UnreadableLog{"a pipe",
                                    [](const QString& path) {
                                        return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
                                    }},
                      UnreadableLog{"a folder for a journal",
                                    [](const QString& path) { return QDir().mkdir(path); }, "-journal"},
                      UnreadableLog{"a pipe for a journal",
                                    [](const QString& path) {
                                        return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
                                    },
                                    "-journal"}));

// The other file as the import is given it: the file itself, or a link to
// it in a folder of its own.
QString GivenAs(const QString& path, bool throughLink, const QString& linkFolder)
{
    if (!throughLink)
        return path;
    QDir().mkpath(linkFolder);
    const QString link = linkFolder + QStringLiteral("/OTHER.MDB");
    return QFile::link(path, link) ? link : QString();
}

struct JournalCase
{
    const char* what;
    bool throughLink;
};

class ImportHotJournalTest : public ImportCopyTest, public ::testing::WithParamInterface<JournalCase>
{
};

// A run killed in the middle of adding twenty notes left their pages in
// the file and its journal beside it: SQLite rolls them back, and so does
// the import, which reads the other four notes and changes nothing there.
TEST_P(ImportHotJournalTest, OnlyTheCommittedRowsAreImported)
{
    SCOPED_TRACE(GetParam().what);
    ASSERT_NO_FATAL_FAILURE(testsupport::LeaveHotJournal(m_otherPath));
    const QString given =
        GivenAs(m_otherPath, GetParam().throughLink, home().home() + QStringLiteral("/linked"));
    ASSERT_FALSE(given.isEmpty());
    const QStringList before = FolderState(m_otherDir);
    m_otherPath = given;

    import::ImportSummary summary;
    const QString text = FailureText([&] { summary = Import(); });
    EXPECT_TRUE(text.isEmpty()) << qPrintable(text);
    EXPECT_EQ(summary.notes, 4);
    EXPECT_EQ(Long(QStringLiteral("SELECT COUNT(*) FROM [My Collection] WHERE [Comments] = 'UNCOMMITTED'")),
              0);
    EXPECT_EQ(FolderState(m_otherDir), before);
}

INSTANTIATE_TEST_SUITE_P(Roads, ImportHotJournalTest,
                         ::testing::Values(JournalCase{"the file itself", false},
                                           JournalCase{"a link to the file", true}));

// Runs sql on the file at path as SQLite reads it alone.
void RawExec(const QString& path, const char* sql)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr),
              SQLITE_OK);
    jet::registerFunctions(db);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &error);
    EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

// Three hundred notes with long comments: the file grows well past a
// fresh one.
constexpr char kManyNotes[] =
    "WITH RECURSIVE n(i) AS (SELECT 1000 UNION ALL SELECT i + 1 FROM n WHERE i < 1299) INSERT INTO "
    "[My Collection] (ID, Quantity, CollectionId, TypeID, VarietyID, Comments) SELECT i, 1, 2, 100001, "
    "5000001, printf('%.*c', 900, 'x') FROM n";

struct ForeignCompanionCase
{
    const char* what;
    const char* suffix;
};

class ImportForeignCompanionTest : public ImportCopyTest,
                                   public ::testing::WithParamInterface<ForeignCompanionCase>
{
};

// Beside the other file lies the journal or log of another collection, as
// copying files by hand after a crash can leave them: SQLite takes it into
// the copy, which then fails its check, and the import refuses the file
// naming the companion.
TEST_P(ImportForeignCompanionTest, IsRefusedNamingTheCompanion)
{
    SCOPED_TRACE(GetParam().what);
    ASSERT_NO_FATAL_FAILURE(RawExec(m_otherPath, kManyNotes));
    const QString stranger =
        testsupport::MakeTestDatabase(home().home() + QStringLiteral("/stranger"), false,
                                      QString::fromLatin1(kDefaultDatabasePassword), QStringLiteral("B.MDB"));
    ASSERT_FALSE(stranger.isEmpty());
    const QString suffix = QLatin1String(GetParam().suffix);
    if (suffix == QLatin1String(companions::kJournal))
        ASSERT_NO_FATAL_FAILURE(testsupport::LeaveHotJournal(stranger));
    else
        ASSERT_NO_FATAL_FAILURE(testsupport::LeaveInLog(stranger, testsupport::kUncommittedNotes));
    ASSERT_TRUE(QFile::copy(stranger + suffix, m_otherPath + suffix));
    const qint32 notesBefore = Count(QStringLiteral("My Collection"));

    const QString text = FailureText([&] { Import(); });
    EXPECT_TRUE(text.contains(Native(m_otherPath + suffix))) << qPrintable(text);
    EXPECT_EQ(Count(QStringLiteral("My Collection")), notesBefore);
}

// How SQLite alone reads a file with a companion beside it: whether its
// schema reads, and the first answer of its check of the pages. On a copy
// of both, in folder.
std::pair<bool, QString> SchemaAndCheck(const QString& path, const QString& suffix, const QString& folder)
{
    QDir().mkpath(folder);
    const QString copy = folder + QStringLiteral("/probe.mdb");
    if (!QFile::copy(path, copy) || !QFile::copy(path + suffix, copy + suffix))
        return {false, QStringLiteral("not copied")};
    sqlite3* db = nullptr;
    bool schema = false;
    QString check;
    if (sqlite3_open_v2(QFile::encodeName(copy).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) ==
        SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        schema =
            sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_master", -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW;
        sqlite3_finalize(st);
        st = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            check = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return {schema, check};
}

// Three hundred dealers with long notes, written into the file after its
// older copy was made: its Dealers grow past the pages the copy had.
constexpr char kManyDealers[] =
    "WITH RECURSIVE n(i) AS (SELECT 1000 UNION ALL SELECT i + 1 FROM n WHERE i < 1299) INSERT INTO "
    "[Dealers] (DealerId, DealerName, Notes) SELECT i, 'Dealer ' || i, printf('%.*c', 900, 'n') FROM n";

// The older copy's write that its journal or log holds: a table made and
// notes added (the journal then holds the file's first page).
constexpr char kOlderWrite[] =
    "CREATE TABLE Scratch (A INTEGER); WITH RECURSIVE n(i) AS (SELECT 1000 UNION ALL "
    "SELECT i + 1 FROM n WHERE i < 1299) INSERT INTO [My Collection] (ID, Quantity, "
    "CollectionId, TypeID, VarietyID, Comments) SELECT i, 1, 2, 100001, 5000001, "
    "printf('%.*c', 900, 'x') FROM n";

// Beside the other file lies the journal or log of an older copy of it: its
// first page fits the file's schema, so the copy still opens, but its pages
// do not fit the dealers written since, and SQLite's check of the pages
// fails. The import refuses the file naming the companion.
TEST_P(ImportForeignCompanionTest, OneThatStillOpensButFailsTheCheckIsRefused)
{
    SCOPED_TRACE(GetParam().what);
    const QString older = home().home() + QStringLiteral("/older/B.MDB");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(older).absolutePath()));
    ASSERT_TRUE(QFile::copy(m_otherPath, older));
    ASSERT_NO_FATAL_FAILURE(RawExec(m_otherPath, kManyDealers));
    const QString suffix = QLatin1String(GetParam().suffix);
    if (suffix == QLatin1String(companions::kJournal))
        ASSERT_NO_FATAL_FAILURE(testsupport::LeaveHotJournal(older, kOlderWrite));
    else
        ASSERT_NO_FATAL_FAILURE(testsupport::LeaveInLog(older, kOlderWrite));
    ASSERT_TRUE(QFile::copy(older + suffix, m_otherPath + suffix));
    const auto [schema, check] =
        SchemaAndCheck(m_otherPath, suffix, home().home() + QStringLiteral("/probe"));
    ASSERT_TRUE(schema) << "the file with the companion does not open";
    ASSERT_FALSE(check.isEmpty());
    ASSERT_NE(check, QStringLiteral("ok")) << "the file with the companion passes the check";
    const qint32 notesBefore = Count(QStringLiteral("My Collection"));

    const QString text = FailureText([&] { Import(); });
    EXPECT_TRUE(text.contains(Native(m_otherPath + suffix))) << qPrintable(text);
    EXPECT_TRUE(text.contains(QStringLiteral("does not pass SQLite's check of its pages")))
        << qPrintable(text);
    EXPECT_EQ(Count(QStringLiteral("My Collection")), notesBefore);
}

INSTANTIATE_TEST_SUITE_P(Companions, ImportForeignCompanionTest,
                         ::testing::Values(ForeignCompanionCase{"a hot journal", companions::kJournal},
                                           ForeignCompanionCase{"a log", companions::kLog}));

// A journal SQLite does not take for hot (its header never written) is
// left alone: the file is read as it is.
TEST_F(ImportCopyTest, AJournalThatIsNotHotChangesNothing)
{
    {
        QFile journal(m_otherPath + QStringLiteral("-journal"));
        ASSERT_TRUE(journal.open(QIODevice::WriteOnly));
        ASSERT_EQ(journal.write(QByteArray(4096, '\0')), 4096);
    }
    const QStringList before = FolderState(m_otherDir);

    EXPECT_EQ(Import().notes, 4);
    EXPECT_EQ(FolderState(m_otherDir), before);
}

struct LinkCase
{
    const char* what;
    bool staleLogBesideLink;
};

class ImportThroughLinkTest : public ImportCopyTest, public ::testing::WithParamInterface<LinkCase>
{
};

// The -wal read is the one beside the file the link leads to, never one
// beside the link.
TEST_P(ImportThroughLinkTest, TheLogBesideTheLinkedFileIsRead)
{
    SCOPED_TRACE(GetParam().what);
    const QString linkFolder = home().home() + QStringLiteral("/linked");
    if (GetParam().staleLogBesideLink) {
        // A log of the same file from another time, with another dealer.
        const QString stale = home().home() + QStringLiteral("/stale/OTHER.MDB");
        ASSERT_TRUE(QDir().mkpath(QFileInfo(stale).path()));
        ASSERT_TRUE(QFile::copy(m_otherPath, stale));
        ASSERT_NO_FATAL_FAILURE(WriteDealerIntoLog(
            stale, "INSERT INTO Dealers (DealerId, DealerName) VALUES (91, 'Dealer Of A Stale Log')"));
        ASSERT_TRUE(QDir().mkpath(linkFolder));
        ASSERT_TRUE(
            QFile::copy(stale + QStringLiteral("-wal"), linkFolder + QStringLiteral("/OTHER.MDB-wal")));
    }
    ASSERT_NO_FATAL_FAILURE(WriteDealerIntoLog(m_otherPath));
    const QString link = GivenAs(m_otherPath, true, linkFolder);
    ASSERT_FALSE(link.isEmpty());
    const QStringList before = FolderState(m_otherDir);
    const QStringList beforeLink = FolderState(linkFolder);
    m_otherPath = link;

    Import();
    EXPECT_EQ(LoggedDealers(), 1);
    EXPECT_EQ(
        Long(QStringLiteral("SELECT COUNT(*) FROM [Dealers] WHERE [DealerName] = 'Dealer Of A Stale Log'")),
        0);
    EXPECT_EQ(FolderState(m_otherDir), before);
    EXPECT_EQ(FolderState(linkFolder), beforeLink);
}

INSTANTIATE_TEST_SUITE_P(Companions, ImportThroughLinkTest,
                         ::testing::Values(LinkCase{"nothing beside the link", false},
                                           LinkCase{"a stale -wal beside the link", true}));

// The temporary folder the import copies the file into, on a small disk
// of its own.
struct TemporaryCase
{
    const char* what;
    qint64 extraBytes; // the disk's size past the other file's
    // Makes the disk full or read-only; answers false when it cannot.
    bool (*prepare)(const QString& folder);
    int cause; // the errno whose words the message gives
};

bool FillDisk(const QString& folder)
{
    QFile filler(folder + QStringLiteral("/filler"));
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    const QByteArray block(1 << 16, 'f');
    while (filler.write(block) == block.size()) {
    }
    return true;
}

bool MakeReadOnly(const QString& folder)
{
    return ::mount(nullptr, QFile::encodeName(folder).constData(), nullptr, MS_REMOUNT | MS_RDONLY,
                   nullptr) == 0;
}

class ImportTemporaryFolderTest : public ImportCopyTest, public ::testing::WithParamInterface<TemporaryCase>
{
};

TEST_P(ImportTemporaryFolderTest, TheMessageNamesTheFolderAndTheCause)
{
    const TemporaryCase& c = GetParam();
    SCOPED_TRACE(c.what);
    // A note of 3 MB makes the file (and its rebuilt copy) larger than the
    // room left past it.
    ASSERT_NO_FATAL_FAILURE(testsupport::RunScriptOutside(
        m_otherPath, "UPDATE [My Collection] SET Comments = printf('%.*c', 3145728, 'x') WHERE ID = 10"));
    testsupport::SmallDisk disk(QFileInfo(m_otherPath).size() + c.extraBytes);
    if (!disk.isValid())
        GTEST_SKIP() << "no right to mount a file system of its own";
    if (c.prepare && !c.prepare(disk.path()))
        GTEST_SKIP() << "the disk could not be prepared";
    const qint64 dealers = Count(QStringLiteral("Dealers"));
    UseTemporary(disk.path());

    const QString text = FailureText([&] { Import(); });
    EXPECT_TRUE(text.contains(Native(disk.path()))) << qPrintable(text);
    EXPECT_TRUE(text.contains(QString::fromLocal8Bit(std::strerror(c.cause)))) << qPrintable(text);
    EXPECT_FALSE(text.contains(QStringLiteral("could not be read"))) << qPrintable(text);
    EXPECT_EQ(Count(QStringLiteral("Dealers")), dealers);
    // No partial copy stays behind: only what the test put there.
    EXPECT_EQ(QDir(disk.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              c.prepare == FillDisk ? QStringList{QStringLiteral("filler")} : QStringList());
}

INSTANTIATE_TEST_SUITE_P(
    Faults, ImportTemporaryFolderTest,
    ::testing::Values(TemporaryCase{"a full temporary folder", 1 << 20, FillDisk, ENOSPC},
                      TemporaryCase{"a read-only temporary folder", 1 << 20, MakeReadOnly, EROFS},
                      TemporaryCase{"a disk that fills during the rebuild", 1 << 20, nullptr, ENOSPC},
                      // The copy's last write is short, the next one fails.
                      TemporaryCase{"a temporary folder with less room than the file", -(1 << 20), nullptr,
                                    ENOSPC}));

// The import's folder lives in a child process whose files stop at a size,
// as on a full disk: the write that reaches the limit is short, the next
// one fails with EFBIG. The message gives that cause, and no partial copy
// stays.
TEST_F(ImportCopyTest, AWriteCutShortNamesTheCauseOfTheWriteThatFailsAfterIt)
{
    ASSERT_NO_FATAL_FAILURE(testsupport::RunScriptOutside(
        m_otherPath, "UPDATE [My Collection] SET Comments = printf('%.*c', 3145728, 'x') WHERE ID = 10"));
    const QString folder = home().home() + QStringLiteral("/kept");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString copy = folder + QStringLiteral("/QUILLDB.MDB");
    // Past the first block of the copy and short of its end.
    const rlim_t limit = rlim_t(QFileInfo(m_otherPath).size() / 2 + 12345);
    const std::optional<QByteArray> answer = testsupport::RunBounded([&] {
        const testsupport::FileSizeLimit sizeLimit(limit);
        if (!sizeLimit.IsSet())
            return QByteArray("no limit");
        const QString text = FailureText([&] { import::CopyStandalone(m_otherPath, copy); });
        return text.toUtf8();
    });
    ASSERT_TRUE(answer.has_value());
    const QString text = QString::fromUtf8(*answer);
    EXPECT_TRUE(text.contains(QString::fromLocal8Bit(std::strerror(EFBIG)))) << qPrintable(text);
    EXPECT_TRUE(text.contains(
        QStringLiteral("could not be written into the temporary folder %1").arg(Native(folder))))
        << qPrintable(text);
    EXPECT_FALSE(text.contains(QStringLiteral("Unknown error"))) << qPrintable(text);
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}

// A file with a hole (a sparse file) is copied with the hole kept: the copy
// takes the room of the data, not of the file's size, and reads the same.
TEST_F(ImportCopyTest, ASparseFileIsCopiedWithItsHoles)
{
    const QString folder = home().home() + QStringLiteral("/sparse");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString source = folder + QStringLiteral("/OTHER.MDB");
    const QString copy = folder + QStringLiteral("/COPY.MDB");
    // The other file's bytes, a hole of 64 MB, and data again at the end.
    const QByteArray head = FileBytes(m_otherPath);
    const QByteArray tail(65536, 't');
    const qint64 size = head.size() + (qint64(64) << 20) + tail.size();
    {
        QFile out(source);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        ASSERT_EQ(out.write(head), head.size());
        ASSERT_TRUE(out.seek(size - tail.size()));
        ASSERT_EQ(out.write(tail), tail.size());
    }
    struct stat st
    {
    };
    ASSERT_EQ(::stat(QFile::encodeName(source).constData(), &st), 0);
    ASSERT_EQ(qint64(st.st_size), size);
    if (qint64(st.st_blocks) * 512 > size / 10)
        GTEST_SKIP() << "the file system keeps no holes";

    import::CopyStandalone(source, copy);

    ASSERT_EQ(::stat(QFile::encodeName(copy).constData(), &st), 0);
    EXPECT_EQ(qint64(st.st_size), size);
    EXPECT_LT(qint64(st.st_blocks) * 512, size / 10);
    QFile a(source);
    QFile b(copy);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly));
    ASSERT_TRUE(b.open(QIODevice::ReadOnly));
    for (qint64 at = 0; at < size; at += 4 << 20) {
        const QByteArray x = a.read(4 << 20);
        ASSERT_EQ(x, b.read(4 << 20)) << "bytes differ from offset " << at;
    }
}

// The import's Cancel pressed while the copy of the other file is checked
// (a -wal lies beside it, which the copy takes in and then reads every page
// of) or rebuilt: the read stops where it is, before the import's first
// step, the open file and the other one unchanged and the import's folder
// gone.
struct CancelCase
{
    const char* what;
    const char* stage; // the status the cancel is pressed at
};

class ImportCancelTest : public ImportCopyTest, public ::testing::WithParamInterface<CancelCase>
{
};

class CancelAtStage : public import::IImportProgress
{
public:
    explicit CancelAtStage(const QString& stage) : m_stage(stage) {}
    bool Step(const QString&) override
    {
        ++m_steps;
        return !m_cancelled;
    }
    // The read's turns show its stage first: a turn without one comes from
    // the import's steps, after the read.
    bool Turn() override
    {
        if (!std::exchange(m_reading, false))
            ++m_turnsAfterRead;
        return !m_cancelled;
    }
    void Reading(const QString& status, int) override
    {
        m_reading = true;
        if (m_cancelled && status != m_atCancel)
            m_after << status;
        if (!m_cancelled && status.startsWith(m_stage)) {
            m_cancelled = true;
            m_atCancel = status;
        }
    }
    QString m_stage;
    bool m_cancelled = false;
    QString m_atCancel;
    // The stages shown after the cancel.
    QStringList m_after;
    int m_steps = 0;
    bool m_reading = false;
    int m_turnsAfterRead = 0;
};

TEST_P(ImportCancelTest, TheReadStopsAtTheStageItIsIn)
{
    const CancelCase& c = GetParam();
    SCOPED_TRACE(c.what);
    // 60 notes of 1 MB: reading the copy's pages takes a while.
    ASSERT_NO_FATAL_FAILURE(testsupport::RunScriptOutside(
        m_otherPath,
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 60) INSERT INTO "
        "[My Collection] (ID, Quantity, CollectionId, TypeID, VarietyID, Comments) SELECT 100 + "
        "i, 1, 1, 100001, 5000001, printf('%.*c', 1048576, 'c') FROM n"));
    WriteDealerIntoLog(m_otherPath);
    const QString otherFolder = QFileInfo(m_otherPath).absolutePath();
    const QStringList otherBefore = FolderState(otherFolder);
    const QString temporary = home().home() + QStringLiteral("/temporary");
    ASSERT_TRUE(QDir().mkpath(temporary));
    UseTemporary(temporary);
    const qint64 notes = Count(QStringLiteral("My Collection"));
    const qint64 dealers = Count(QStringLiteral("Dealers"));

    CancelAtStage progress{QLatin1String(c.stage)};
    EXPECT_THROW(Import(&progress), import::ImportCancelled);

    EXPECT_TRUE(progress.m_cancelled);
    EXPECT_EQ(progress.m_steps, 0);
    EXPECT_EQ(progress.m_turnsAfterRead, 0);
    // The stage the cancel came in was the last one.
    for (const QString& status : progress.m_after)
        EXPECT_TRUE(status.startsWith(QLatin1String(c.stage))) << qPrintable(status);
    EXPECT_EQ(Count(QStringLiteral("My Collection")), notes);
    EXPECT_EQ(Count(QStringLiteral("Dealers")), dealers);
    EXPECT_EQ(FolderState(otherFolder), otherBefore);
    EXPECT_EQ(QDir(temporary).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList());
}

INSTANTIATE_TEST_SUITE_P(Stages, ImportCancelTest,
                         ::testing::Values(CancelCase{"the check of the copy's pages", "Checking"},
                                           CancelCase{"the rebuild of the copy", "Reading the rows"}));

// Counts the turns that come while the import's copy of the other file is
// being read (before the first step), and the thread they come on.
class ReadingTurns : public import::IImportProgress
{
public:
    bool Step(const QString&) override
    {
        m_stepped = true;
        return true;
    }
    bool Turn() override
    {
        if (!m_stepped && CopyBeingRead())
            ++m_whileRead;
        m_thread = QThread::currentThread();
        return true;
    }
    int m_whileRead = 0;
    QThread* m_thread = nullptr;

private:
    // The import's folder holds its copy of the file until the rebuild is done.
    static bool CopyBeingRead()
    {
        const QDir temporary(QDir::tempPath());
        for (const QString& folder :
             temporary.entryList({QStringLiteral(".marrowdale-import-*")}, QDir::Dirs | QDir::Hidden)) {
            if (QFileInfo::exists(temporary.filePath(folder + QStringLiteral("/IMPORT.MDB"))))
                return true;
        }
        return false;
    }
    bool m_stepped = false;
};

TEST_F(ImportCopyTest, TheCallersThreadTurnsWhileTheOtherFileIsRead)
{
    // 200,000 rows of a table the import does not take make the rebuild of
    // the file last a while.
    ASSERT_NO_FATAL_FAILURE(testsupport::RunScriptOutside(
        m_otherPath,
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200000) INSERT "
        "INTO NationalData (CharterNumber, City, Bank, State) SELECT i, 'City ' || i, 'Bank ' || i, "
        "'State' FROM n"));
    // A temporary folder of its own, where no other import's copy lies.
    const QString temporary = home().home() + QStringLiteral("/temporary");
    ASSERT_TRUE(QDir().mkpath(temporary));
    UseTemporary(temporary);
    ReadingTurns progress;
    EXPECT_EQ(Import(&progress).notes, 4);
    EXPECT_GT(progress.m_whileRead, 0);
    EXPECT_EQ(progress.m_thread, QThread::currentThread());
}

} // namespace
