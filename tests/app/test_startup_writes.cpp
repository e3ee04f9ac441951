// What a start costs the collection file: the identifier counters are read
// once, and a file that needs no change is not written (no commit, no sync):
// a generated test file holds what the program makes, so that not even its
// first start writes.
#include "app/collectapp.h"
#include "data/file/idmarks.h"
#include "platform/core/settings.h"
#include "platform/dao/dao.h"
#include "platform/dao/daoconnection.h"
#include "platform/ui/scriptedprompts.h"
#include "shell_fixture.h"
#include "support/statementtrace.h"
#include "support/testdb.h"
#include "tools/collectiongen.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <atomic>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

using testsupport::TempHome;

// A connection of its own that watches the file: its data version changes
// when any other connection commits a change to the file.
class FileWatch
{
public:
    explicit FileWatch(const QString& path) : m_path(path)
    {
        sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, SQLITE_OPEN_READONLY, nullptr);
        m_version = DataVersion();
        const QFileInfo info(path);
        m_size = info.size();
        m_modified = info.lastModified();
    }
    ~FileWatch() { sqlite3_close_v2(m_db); }
    FileWatch(const FileWatch&) = delete;
    FileWatch& operator=(const FileWatch&) = delete;

    qint64 DataVersion() const
    {
        sqlite3_stmt* st = nullptr;
        qint64 version = -1;
        if (sqlite3_prepare_v2(m_db, "PRAGMA data_version", -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            version = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
        return version;
    }
    bool Changed() const
    {
        const QFileInfo info(m_path);
        return DataVersion() != m_version || info.size() != m_size || info.lastModified() != m_modified;
    }
    qint64 StartVersion() const { return m_version; }

private:
    QString m_path;
    sqlite3* m_db = nullptr;
    qint64 m_version = -1;
    qint64 m_size = -1;
    QDateTime m_modified;
};

// Counts the write transactions committed by every connection opened while
// it lives, also those that changed no row (they still lock the file).
class CommitCounter
{
public:
    CommitCounter()
    {
        s_commits = 0;
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(&Hook));
    }
    ~CommitCounter() { sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(&Hook)); }
    CommitCounter(const CommitCounter&) = delete;
    CommitCounter& operator=(const CommitCounter&) = delete;
    int Commits() const { return s_commits.load(); }

private:
    static int Count(void*)
    {
        ++s_commits;
        return 0;
    }
    static int Hook(sqlite3* db, char**, const struct sqlite3_api_routines*)
    {
        sqlite3_commit_hook(db, &Count, nullptr);
        return SQLITE_OK;
    }
    static inline std::atomic<int> s_commits{0};
};

// Runs statements on the file with SQLite itself.
void RawExec(const QString& path, const char* sql)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr),
              SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &error);
    const QString message = error ? QString::fromUtf8(error) : QString();
    sqlite3_free(error);
    sqlite3_close_v2(db);
    ASSERT_EQ(rc, SQLITE_OK) << sql << ": " << qPrintable(message);
}

class StartupWrites : public StartOnTestFile
{
protected:
    // One start and exit of the program on the file.
    void StartAndExit()
    {
        ResetAppAndShell();
        theApp().SetAutoBackup(&m_noBackup);
        ASSERT_TRUE(Shell().InitInstance());
        Shell().ExitInstance();
    }
};

TEST_F(StartupWrites, StartReadsTheIdCountersOnce)
{
    RawExec(m_path, "INSERT INTO Types (TypeID) VALUES (9300000); INSERT INTO Varieties (VarietyID) "
                    "VALUES (10400000)");
    ResetAppAndShell();
    theApp().SetAutoBackup(&m_noBackup);
    const int before = theApp().File().GetSeedLoadCount();
    ASSERT_TRUE(Shell().InitInstance());
    EXPECT_EQ(theApp().File().GetSeedLoadCount() - before, 1);
    // The counters follow the file's highest ids.
    EXPECT_EQ(theApp().File().NextTypeID(), 9300001);
    EXPECT_EQ(theApp().File().NextVarietyID(), 10400001);
    Shell().ExitInstance();
}

TEST_F(StartupWrites, IdCountersAreReadFromTheKeyIndexes)
{
    ResetAppAndShell();
    theApp().SetAutoBackup(&m_noBackup);
    ASSERT_TRUE(Shell().InitInstance());
    ASSERT_NE(theApp().File().GetDatabase(), nullptr);
    const auto connection = theApp().File().GetDatabase()->connection();
    ASSERT_NE(connection, nullptr);
    QStringList reads;
    {
        testsupport::StatementTrace trace(connection->handle());
        ASSERT_TRUE(theApp().File().LoadIDSeeds());
        for (const QString& sql : trace.Statements()) {
            for (const char* table : {"Varieties", "Types", "ValueTables"}) {
                if (!sql.contains(QStringLiteral("\"%1\"").arg(QLatin1String(table))) &&
                    !sql.contains(QStringLiteral("[%1]").arg(QLatin1String(table))))
                    continue;
                reads << sql;
                const QStringList plan = trace.Plan(sql);
                SCOPED_TRACE(sql.toStdString());
                ASSERT_FALSE(plan.isEmpty());
                for (const QString& step : plan) {
                    EXPECT_FALSE(step.contains(QLatin1String("TEMP B-TREE"))) << step.toStdString();
                    EXPECT_FALSE(step.startsWith(QLatin1String("SCAN"))) << step.toStdString();
                }
            }
        }
    }
    // One read of each of the three tables.
    EXPECT_EQ(reads.size(), 3) << reads.join(u'\n').toStdString();
    Shell().ExitInstance();
}

TEST_F(StartupWrites, StartOnAFileThatNeedsNoChangeWritesNothing)
{
    // The first start may bring the file up to date; the second finds
    // nothing to do.
    StartAndExit();
    FileWatch watch(m_path);
    ASSERT_GE(watch.StartVersion(), 0);
    ResetAppAndShell();
    theApp().SetAutoBackup(&m_noBackup);
    CommitCounter counter;
    ASSERT_TRUE(Shell().InitInstance());
    EXPECT_EQ(counter.Commits(), 0);
    EXPECT_FALSE(watch.Changed());
    EXPECT_FALSE(QFileInfo::exists(m_path + QStringLiteral("-journal")));
    EXPECT_FALSE(QFileInfo::exists(m_path + QStringLiteral("-wal")));
    Shell().ExitInstance();
}

TEST_F(StartupWrites, StartStillMendsWhatNeedsIt)
{
    // The clean-up of catalogue numbers runs when a row needs it; the
    // watcher then sees the commit.
    StartAndExit();
    RawExec(m_path, "INSERT INTO Varieties (VarietyID, FrNum) VALUES (10400100, '---'), (10400101, NULL)");
    FileWatch watch(m_path);
    ResetAppAndShell();
    theApp().SetAutoBackup(&m_noBackup);
    {
        CommitCounter counter;
        ASSERT_TRUE(Shell().InitInstance());
        EXPECT_GE(counter.Commits(), 1);
    }
    Shell().ExitInstance();
    EXPECT_TRUE(watch.Changed());
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(m_path).constData(), &db, SQLITE_OPEN_READONLY, nullptr),
              SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db,
                                 "SELECT count(*) FROM Varieties WHERE VarietyID >= 10400100 AND FrNum = ' '",
                                 -1, &st, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(st, 0), 2);
    sqlite3_finalize(st);
    sqlite3_close_v2(db);
}

// The tables and indexes of a file, each with its SQLite text, and the
// columns of every table with their declared types.
QStringList SchemaOf(const QString& path)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) !=
        SQLITE_OK) {
        sqlite3_close_v2(db);
        ADD_FAILURE() << "cannot open " << path.toStdString();
        return {};
    }
    // The rows of sql, their cells joined by '|'; bound is its one
    // parameter, when it has one.
    auto rows = [db](const char* sql, int columns, const QString& bound = QString()) {
        QStringList lines;
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << sqlite3_errmsg(db);
            return lines;
        }
        const QByteArray text = bound.toUtf8();
        if (!bound.isNull())
            sqlite3_bind_text(st, 1, text.constData(), int(text.size()), SQLITE_STATIC);
        while (sqlite3_step(st) == SQLITE_ROW) {
            QStringList cells;
            for (int c = 0; c < columns; ++c)
                cells << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)));
            lines << cells.join(u'|');
        }
        sqlite3_finalize(st);
        return lines;
    };
    QStringList out = rows(
        "SELECT type, name, sql FROM sqlite_master WHERE name NOT LIKE 'sqlite_%' ORDER BY type, name", 3);
    for (const QString& table : rows(
             "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' ORDER BY name",
             1))
        out << QStringLiteral("columns of %1: ").arg(table) +
                   rows("SELECT name, type, \"notnull\" FROM pragma_table_info(?)", 3, table).join(u',');
    sqlite3_close_v2(db);
    return out;
}

class GeneratedFileStart : public StartupWrites
{
protected:
    void SetUp() override
    {
        StartupWrites::SetUp();
        tools::GenOptions o;
        o.notes = 300;
        o.types = 20;
        o.varieties = 60;
        QString error;
        ASSERT_TRUE(QFile::remove(m_path));
        ASSERT_TRUE(tools::GenerateCollectionFile(m_path, o, &error)) << error.toStdString();
    }
};

TEST_F(GeneratedFileStart, NeitherTheFirstStartNorTheSecondWrites)
{
    const QStringList before = SchemaOf(m_path);
    ASSERT_FALSE(before.isEmpty());
    for (const char* start : {"first", "second"}) {
        SCOPED_TRACE(start);
        FileWatch watch(m_path);
        ASSERT_GE(watch.StartVersion(), 0);
        ResetAppAndShell();
        theApp().SetAutoBackup(&m_noBackup);
        {
            CommitCounter counter;
            ASSERT_TRUE(Shell().InitInstance());
            EXPECT_EQ(counter.Commits(), 0);
        }
        EXPECT_FALSE(watch.Changed());
        Shell().ExitInstance();
        EXPECT_EQ(SchemaOf(m_path), before);
    }
}

TEST_F(GeneratedFileStart, HoldsTheTablesOfAFileTheProgramOpened)
{
    // A file from the schema alone, as the program leaves it after its
    // first start.
    const QString made = testsupport::MakeTestDatabase(home().dataDir() + QStringLiteral("/../Made"), true,
                                                       QString::fromLatin1(kDefaultDatabasePassword));
    ASSERT_FALSE(made.isEmpty());
    const QString generated = m_path + QStringLiteral(".generated");
    ASSERT_TRUE(QFile::rename(m_path, generated));
    ASSERT_TRUE(QFile::copy(made, m_path));
    StartAndExit();
    const QStringList programMade = SchemaOf(m_path);
    ASSERT_FALSE(programMade.isEmpty());
    // The generated file has those tables, indexes and columns, and only
    // its own value table beyond them.
    QStringList extra = SchemaOf(generated);
    for (const QString& line : programMade) {
        EXPECT_TRUE(extra.removeOne(line)) << "the generated file lacks: " << line.toStdString();
    }
    for (const QString& line : std::as_const(extra))
        EXPECT_TRUE(line.contains(QString::fromLatin1(tools::kGenValueTable))) << line.toStdString();
}

} // namespace
