// Files named by IN: a statement that only reads such a file leaves every
// byte of it as it was (even when the layer needs it in its own storage to
// read it), and a statement that writes into one still does.
#include "platform/dao/daostorage.h"
#include "support/companionfiles.h"
#include "test_dao_support.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <sqlite3.h>
#include <sys/stat.h>
#include <utility>

namespace {

// Opens the file straight through SQLite rather than the layer, so the tests can build files the
// layer never wrote. sqlite3_exec runs every statement of the semicolon-separated script. A failed
// open stops only this helper; the caller goes on.
void Raw(const QString& path, const QString& sql)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(path).constData(), &db,
                              SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr),
              SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error);
    EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "");
    // sqlite3_free on a null pointer does nothing, so this holds whether or not the script failed.
    sqlite3_free(error);
    sqlite3_close(db);
}

// The SHA-256 of the whole file, in hex. It is empty only when the file can't be opened; the hash
// of an existing empty file is still 64 characters.
QByteArray Digest(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex();
}

// The first column of every row, as text, in the order the statement gives. A CDaoException from
// Open escapes to the caller, and Failure relies on that.
QStringList Column(CDaoDatabase& db, const QString& sql)
{
    CDaoRecordset rs(&db);
    rs.Open(dbOpenSnapshot, sql);
    QStringList values;
    for (; !rs.IsEOF(); rs.MoveNext())
        values << rs.GetFieldValue(0).toQVariant().toString();
    return values;
}

class InFiles : public daotest::DaoFixture
{
protected:
    void SetUp() override
    {
        DaoFixture::SetUp();
        // Local lives in the fixture's own database and receives the rows that action statements
        // copy out of the IN files.
        Exec(QStringLiteral("CREATE TABLE Local (Country TEXT(50), Qty LONG)"));
        // Another program's file: NOCASE text, no storage version.
        foreign = dir.filePath(QStringLiteral("other.sqlite"));
        // The expectations below need 'österreich' to find 'ÖSTERREICH' and 'CURAÇAO' to find
        // 'Curaçao'. SQLite's NOCASE folds only ASCII letters, so the file's own collation can't
        // give those matches.
        Raw(foreign, QStringLiteral("CREATE TABLE Places (Country TEXT COLLATE NOCASE, Qty INTEGER);"
                                    "CREATE INDEX ByCountry ON Places (Country);"
                                    "INSERT INTO Places VALUES ('Curaçao', 2), ('ÖSTERREICH', 1), "
                                    "('Chile', 3);"));
        // A collection file of the current storage.
        current = dir.filePath(QStringLiteral("CURRENT.MDB"));
        {
            // The block ends `other`'s life before any test hashes or reads CURRENT.MDB.
            CDaoDatabase other;
            other.Create(current);
            other.Execute(QStringLiteral("CREATE TABLE Places (Country TEXT(50), Qty LONG)"));
            other.Execute(QStringLiteral("INSERT INTO Places VALUES ('Curaçao', 2)"));
            other.Execute(QStringLiteral("INSERT INTO Places VALUES ('ÖSTERREICH', 1)"));
            other.Execute(QStringLiteral("INSERT INTO Places VALUES ('Chile', 3)"));
        }
    }

    QString foreign;
    QString current;
};

TEST_F(InFiles, AReadingStatementLeavesTheNamedFileAsItWas)
{
    // Each reading statement, and what it gives (Local's countries after an
    // action statement).
    const struct
    {
        const char* kind;
        const char* sql;
        const char* expected;
    } cases[] = {
        {"snapshot", "SELECT Qty FROM [Places] IN '%1' WHERE Country = 'österreich'", "1"},
        {"snapshot", "SELECT Count(*) FROM Places IN '%1' WHERE Country BETWEEN 'C' AND 'D'", "2"},
        {"snapshot", "SELECT P.Qty FROM [%1].Places AS P WHERE P.Country = 'CURAÇAO'", "2"},
        {"query", "SELECT Qty FROM Places IN '%1' WHERE Country = 'chile'", "3"},
        {"action", "INSERT INTO Local SELECT Country, Qty FROM Places IN '%1' WHERE Qty > 1",
         "Chile|Curaçao"},
        {"action", "SELECT Country INTO Copied FROM Places IN '%1' WHERE Qty = 1", "ÖSTERREICH"},
    };
    // Every case runs against both files in turn. A digest is taken before each statement, so a
    // change made by one case is not hidden by the next.
    for (const QString& file : {foreign, current}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.sql) + " on " + file.toStdString());
            const QByteArray before = Digest(file);
            // An empty digest means the file could not be read. Comparing two empty digests would
            // pass without checking anything.
            ASSERT_FALSE(before.isEmpty());
            // %1 becomes the full path, both in the IN '...' form and in the [path].Places form.
            const QString sql = QString::fromUtf8(c.sql).arg(file);
            QStringList got;
            const QString kind = QString::fromLatin1(c.kind);
            try {
                if (kind == u"snapshot") {
                    got = Column(db, sql);
                } else if (kind == u"query") {
                    // The statement is stored as a saved query and then opened by name, so the IN
                    // path is resolved from the stored text.
                    CDaoQueryDef q(&db);
                    q.Create(QStringLiteral("Saved"), sql);
                    q.Append();
                    q.Close();
                    CDaoQueryDef saved(&db);
                    saved.Open(QStringLiteral("Saved"));
                    CDaoRecordset rs(&db);
                    rs.Open(&saved, dbOpenSnapshot);
                    for (; !rs.IsEOF(); rs.MoveNext())
                        got << rs.GetFieldValue(0).toQVariant().toString();
                    rs.Close();
                    saved.Close();
                    // Removing the query lets the next case and file Create "Saved" again.
                    db.DeleteQueryDef(QStringLiteral("Saved"));
                } else {
                    // The action statements write only into the fixture's database: they insert
                    // into Local or create Copied.
                    Exec(sql);
                    // ORDER BY Qty DESC puts Chile (3) before Curaçao (2), giving "Chile|Curaçao".
                    // Copied holds a single row, so it needs no order.
                    got = Column(db, sql.contains(QLatin1String("INTO Copied"))
                                         ? QStringLiteral("SELECT Country FROM Copied")
                                         : QStringLiteral("SELECT Country FROM Local ORDER BY Qty DESC"));
                    // Local is emptied and Copied dropped so the same case against the second file
                    // starts fresh. Otherwise SELECT INTO would meet an existing Copied and Local
                    // would collect rows from both runs.
                    Exec(QStringLiteral("DELETE FROM Local"));
                    if (sql.contains(QLatin1String("INTO Copied")))
                        Exec(QStringLiteral("DROP TABLE Copied"));
                }
            } catch (CDaoException* e) {
                // The layer throws exceptions by pointer and they are released with Delete. The
                // failure is recorded, but the digest below is still compared.
                ADD_FAILURE() << e->m_pErrorInfo->m_lErrorCode << ' '
                              << e->m_pErrorInfo->m_strDescription.toStdString();
                e->Delete();
            }
            EXPECT_EQ(got.join(u'|').toStdString(), std::string(c.expected));
            EXPECT_EQ(Digest(file), before);
        }
    }
}

// The error a statement raises: its number and text; 0 when it runs.
std::pair<long, QString> Failure(const std::function<void()>& action)
{
    // The error code and description are copied out before Delete frees the exception. A run with
    // no exception yields {0, empty text}, which never equals a refusal pair.
    try {
        action();
    } catch (CDaoException* e) {
        const std::pair<long, QString> failure{e->m_pErrorInfo->m_lErrorCode,
                                               e->m_pErrorInfo->m_strDescription};
        e->Delete();
        return failure;
    }
    return {0, QString()};
}

// Writing into a collection file still works, whatever its storage; a file
// of another program is refused and left as it was (taking it over would
// change its collations and amounts for that program).
TEST_F(InFiles, StatementsWriteIntoCollectionFilesOnly)
{
    // Unlike foreign, this file is expected to accept writes. It is built through raw SQLite with
    // an MSysQueryDefs table and NOCASE columns.
    const QString older = dir.filePath(QStringLiteral("OLDER.MDB"));
    Raw(older,
        QStringLiteral("CREATE TABLE MSysQueryDefs (Name TEXT(64) COLLATE NOCASE PRIMARY KEY, SQL LONGTEXT "
                       "COLLATE NOCASE);"
                       "CREATE TABLE Places (Country TEXT(50) COLLATE NOCASE, Qty INTEGER4);"));
    // One row, ('Éire', 4), is what both writes below carry into each collection file.
    Exec(QStringLiteral("INSERT INTO Local VALUES ('Éire', 4)"));
    for (const QString& file : {current, older}) {
        SCOPED_TRACE(file.toStdString());
        const QByteArray before = Digest(file);
        // SELECT INTO creates Exported inside the named file. Each file is written once, so the
        // table doesn't exist yet.
        Exec(QStringLiteral("SELECT Country, Qty INTO Exported IN '%1' FROM Local").arg(file));
        Exec(QStringLiteral("INSERT INTO Places IN '%1' SELECT Country, Qty FROM Local").arg(file));
        EXPECT_NE(Digest(file), before);
        CDaoDatabase out;
        out.Open(file);
        // 'ÉIRE' and 'éire' must both find 'Éire', so the match has to ignore case beyond ASCII in
        // both kinds of file.
        EXPECT_EQ(Column(out, QStringLiteral("SELECT Qty FROM Exported WHERE Country = 'ÉIRE'")),
                  QStringList{"4"});
        EXPECT_EQ(Column(out, QStringLiteral("SELECT Qty FROM Places WHERE Country = 'éire'")),
                  QStringList{"4"});
    }
    const QByteArray before = Digest(foreign);
    // The message names the path with native separators, as the layer reports it.
    const QString refused =
        QStringLiteral("%1 is not a Marrowdale collection, so nothing was written into it.")
            .arg(QDir::toNativeSeparators(foreign));
    // Creating, inserting, updating and deleting must each be refused with code 3051 and the same
    // text. A single digest taken before all four proves none of them touched the file.
    for (const char* sql : {"SELECT Country, Qty INTO Exported IN '%1' FROM Local",
                            "INSERT INTO Places IN '%1' SELECT Country, Qty FROM Local",
                            "UPDATE Places IN '%1' SET Qty = Qty + 1", "DELETE FROM Places IN '%1'"}) {
        SCOPED_TRACE(sql);
        EXPECT_EQ(Failure([&] { Exec(QString::fromLatin1(sql).arg(foreign)); }),
                  (std::pair<long, QString>{3051, refused}));
    }
    EXPECT_EQ(Digest(foreign), before);
    // Still readable.
    EXPECT_EQ(
        Column(db, QStringLiteral("SELECT Qty FROM Places IN '%1' WHERE Country = 'chile'").arg(foreign)),
        QStringList{"3"});
}

// A path named by IN that is a pipe, a device or a folder is refused at
// once with a message, by a statement, a saved query and a write alike.
TEST_F(InFiles, SpecialFilesAreRefusedWithAMessage)
{
    // A FIFO and a folder, both named like database files, so the suffix alone can't reveal what
    // they are.
    const QString fifo = dir.filePath(QStringLiteral("pipe.mdb"));
    // 0600 makes the pipe readable and writable by the owner only. Nothing ever writes into it, so
    // only a refusal made before any read keeps the test from blocking.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString folder = dir.filePath(QStringLiteral("folder.mdb"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const struct
    {
        QString path;
        const char* why;
    } targets[] = {
        {fifo, "it is a device, a pipe or another special file, not a plain file"},
        {QStringLiteral("/dev/zero"), "it is a device, a pipe or another special file, not a plain file"},
        {folder, "it is a folder"},
    };
    for (const auto& t : targets) {
        SCOPED_TRACE(t.path.toStdString());
        // The reason differs per target: pipe and device share one text, and a folder has its own.
        const std::pair<long, QString> refused{
            3051, QStringLiteral("The file %1 can't be opened as a database: %2.")
                      .arg(QDir::toNativeSeparators(t.path), QLatin1String(t.why))};
        // The same refusal is expected on three roads: a snapshot, a write, and a saved query
        // opened as a recordset.
        EXPECT_EQ(Failure([&] { Column(db, QStringLiteral("SELECT Qty FROM Places IN '%1'").arg(t.path)); }),
                  refused);
        EXPECT_EQ(Failure([&] { Exec(QStringLiteral("UPDATE Places IN '%1' SET Qty = 1").arg(t.path)); }),
                  refused);
        EXPECT_EQ(Failure([&] {
                      CDaoQueryDef q(&db);
                      q.Create(QStringLiteral("Saved"),
                               QStringLiteral("SELECT Qty FROM Places IN '%1'").arg(t.path));
                      q.Append();
                      q.Close();
                      CDaoQueryDef saved(&db);
                      saved.Open(QStringLiteral("Saved"));
                      CDaoRecordset rs(&db);
                      rs.Open(&saved, dbOpenSnapshot);
                  }),
                  refused);
        // The saved query is removed each round so the next target can Create the name again.
        db.DeleteQueryDef(QStringLiteral("Saved"));
    }
}

// An older file is read from a copy on disk up to 2 GB, and refused past it
// with the reason.
TEST_F(InFiles, AnOlderFileIsReadUpToTheSizeLimit)
{
    // 2 << 30 is 2147483648 bytes, i.e. 2 GB.
    const qint64 limit = qint64(2) << 30;
    // Exactly the limit must still read; one byte more must be refused.
    for (const qint64 size : {limit, limit + 1}) {
        SCOPED_TRACE(size);
        // Another program's file (older than the current storage), grown
        // with empty space past its pages.
        QFile grown(foreign);
        // foreign is grown in place, so the second round enlarges the same file from the limit to
        // the limit plus one.
        ASSERT_TRUE(grown.resize(size));
        const auto result = Failure([&] {
            // The comparison runs only when Column returns. Past the limit Column throws, and
            // Failure reports the error instead.
            EXPECT_EQ(
                Column(db,
                       QStringLiteral("SELECT Qty FROM Places IN '%1' WHERE Country = 'chile'").arg(foreign)),
                QStringList{"3"});
        });
        if (size <= limit) {
            EXPECT_EQ(result.first, 0) << result.second.toStdString();
        } else {
            EXPECT_EQ(result,
                      (std::pair<long, QString>{
                          3051, QStringLiteral("The file %1 is of an older storage and larger than 2 GB: it "
                                               "would have to be copied whole to be read, so it is not read.")
                                    .arg(QDir::toNativeSeparators(foreign))}));
        }
    }
}

// Reading a file in WAL mode leaves no companion files beside it.
TEST_F(InFiles, ReadingAWalFileLeavesNothingBesideIt)
{
    // WAL mode is recorded in the file itself, so it holds when the layer opens the file later.
    Raw(foreign, QStringLiteral("PRAGMA journal_mode=WAL;"));
    {
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(current).constData(), &raw), SQLITE_OK);
        sqlite3_exec(raw, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
        sqlite3_close(raw);
    }
    for (const QString& file : {foreign, current}) {
        SCOPED_TRACE(file.toStdString());
        // A -wal left over from setup would make the later absence check meaningless, so none may
        // exist before the read.
        ASSERT_FALSE(QFileInfo::exists(file + QStringLiteral("-wal")));
        const QByteArray before = Digest(file);
        EXPECT_EQ(
            Column(db, QStringLiteral("SELECT Qty FROM Places IN '%1' WHERE Country = 'chile'").arg(file)),
            QStringList{"3"});
        EXPECT_FALSE(QFileInfo::exists(file + QStringLiteral("-wal")));
        EXPECT_FALSE(QFileInfo::exists(file + QStringLiteral("-shm")));
        EXPECT_EQ(Digest(file), before);
    }
}

// A file read through a link in another folder is read with the -wal
// beside the file the link leads to, never with one beside the link.
TEST_F(InFiles, AFileInWalModeIsReadThroughALinkWithItsOwnLog)
{
    // Each file is read twice: plain, and with a foreign -wal planted beside the link.
    for (const bool staleLog : {false, true}) {
        for (const QString& file : {foreign, current}) {
            SCOPED_TRACE((file + (staleLog ? " with a stale -wal beside the link" : "")).toStdString());
            // A separate folder per round and file (run0-0 through run1-1) keeps the copies and
            // links of the four runs apart.
            const QString folder =
                dir.filePath(QStringLiteral("run%1-%2").arg(int(staleLog)).arg(file == current));
            ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/target")));
            ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/linked")));
            // Target and link share a file name, so a -wal beside either would carry the same
            // name.
            const QString target = folder + QStringLiteral("/target/") + QFileInfo(file).fileName();
            const QString link = folder + QStringLiteral("/linked/") + QFileInfo(file).fileName();
            ASSERT_TRUE(QFile::copy(file, target));
            if (staleLog) {
                // The stale log is made from its own copy. Its 'Stale' row with Qty 9 can show up
                // only if the reader takes the log beside the link.
                const QString stale = folder + QStringLiteral("/stale");
                ASSERT_TRUE(QFile::copy(file, stale));
                ASSERT_NO_FATAL_FAILURE(
                    testsupport::LeaveInLog(stale, "INSERT INTO Places VALUES ('Stale', 9)"));
                ASSERT_TRUE(QFile::copy(stale + QStringLiteral("-wal"), link + QStringLiteral("-wal")));
            }
            // 'Peru' with Qty 4 lives only in the target's log. Seeing it proves that log was
            // read.
            ASSERT_NO_FATAL_FAILURE(testsupport::LeaveInLog(target, "INSERT INTO Places VALUES ('Peru', 4)"));
            // QFile::link makes a symbolic link on this platform, so the path named by IN differs
            // from the file it leads to.
            ASSERT_TRUE(QFile::link(target, link));
            const QByteArray before = Digest(target);

            // Exactly {"4"}: the target's logged row is there and the stale 9 is not.
            EXPECT_EQ(Column(db, QStringLiteral("SELECT Qty FROM Places IN '%1' WHERE Country IN ('Peru', "
                                                "'Stale') ORDER BY Qty")
                                     .arg(link)),
                      QStringList{"4"});
            // The target, read through its link, is left byte for byte as it was.
            EXPECT_EQ(Digest(target), before);
        }
    }
}

} // namespace
