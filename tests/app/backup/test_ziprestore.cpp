// Restores: the round trip, and every way a restore can fail leaving the
// database, the pictures and the open file as they were.
#include "data/statements/services_db.h"
#include "platform/dao/daoconnection.h"
#include "platform/dao/daopassword.h"
#include "platform/dao/daorecordset.h"
#include "platform/jetsql/jetsql.h"
#include "platform/zip/ckzip.h"
#include "support/boundedchild.h"
#include "support/smalldisk.h"
#include "tests/app/backup/backup_fixture.h"
#include "tests/data/import/crafted_files.h"
#include "tests/platform/zip/zipcraft.h"

#include <QMessageAuthenticationCode>
#include <sqlite3.h>
#include <sys/stat.h>

namespace {

using namespace backuptest;

// Leaves beside path the journal a writer of path leaves when it ends in
// the middle of a transaction: its pages as they were before a change of a
// row and of the schema, in a journal SQLite takes for one to roll back.
void LeaveUnfinishedJournal(const QString& path)
{
    // SQLite names the rollback journal of a database file by adding "-journal" to its path, so
    // this is the file a writer leaves while a transaction is open.
    const QString journal = path + QStringLiteral("-journal");
    // The journal is copied to this name while the transaction is still open, because the rollback
    // below removes the journal.
    const QString kept = path + QStringLiteral("-kept");
    sqlite3* db = nullptr;
    // The file is opened without SQLITE_OPEN_CREATE, so it must already exist; the caller passes
    // the host's live collection.
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr),
              SQLITE_OK);
    // The program's own functions are registered on this bare handle before any statement reaches
    // the collection's tables.
    jet::registerFunctions(db);
    // Unsynced, the journal is written whole as each page changes.
    const int rc =
        sqlite3_exec(db,
                     "PRAGMA synchronous = OFF; BEGIN; UPDATE Locations SET LocationName = 'unfinished'; "
                     "CREATE TABLE Unfinished (x)",
                     nullptr, nullptr, nullptr);
    // The copy is taken only when the script ran, and only while the journal still exists and
    // holds pages. The && chain stops at the first false, so a failed script never copies.
    const bool copied = rc == SQLITE_OK && QFileInfo(journal).size() > 0 && QFile::copy(journal, kept);
    // Ending the transaction leaves the database file as it was before the update and the new
    // table. The copy still holds the pages from before those changes.
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    // The asserts come after the rollback and the close: an ASSERT returns from the function, and
    // placed earlier it would leave the handle open and the transaction pending.
    ASSERT_EQ(rc, SQLITE_OK);
    ASSERT_TRUE(copied);
    // The rollback must have removed the journal; otherwise the rename below would have a file in
    // its way.
    ASSERT_FALSE(QFileInfo::exists(journal));
    // Putting the copy in place leaves a non-empty journal beside an unchanged file and no writer
    // holding it. The next connection that opens the file treats this as a transaction to roll
    // back.
    ASSERT_TRUE(QFile::rename(kept, journal));
}

// The fixture builds the archives that restores read. Each helper writes under the test's home
// folder and hands back bytes or a path.
class ZipRestoreTest : public BackupTest
{
protected:
    // The bytes of a collection the program made, changed by script outside it.
    QByteArray ChangedBytes(const QString& marker, const QString& password, const char* script)
    {
        // Each marker gets its own file, so calls with different markers never share one. Removing
        // it first makes WriteFile start from nothing.
        const QString path = home().home() + QStringLiteral("/changed-") + marker + QStringLiteral(".MDB");
        QFile::remove(path);
        EXPECT_TRUE(WriteFile(path, DatabaseBytes(marker, password)));
        // The script changes the written file through the test support runner, not through the
        // program's connection. This lets the bytes hold schema and values the program would never
        // write.
        testsupport::RunScriptOutside(path, script);
        // What is returned is the file as the script left it, ready to be packed as a
        // "QUILLDB.MDB" entry.
        return ReadFile(path);
    }
    // The bytes of a fresh collection file with its own marker, after the
    // statements given.
    QByteArray DatabaseBytes(const QString& marker, const QString& password, const QStringList& changes = {})
    {
        // Each marker gets its own folder, so the files of several calls in one test do not
        // replace each other.
        const QString dir = home().home() + QStringLiteral("/made-") + marker;
        const QString path = testsupport::MakeTestDatabase(dir, false, password);
        CDaoDatabase db;
        // The password goes in the ";PWD=" connect string. An empty password yields ";PWD=" alone,
        // as the empty-password test uses.
        db.Open(path, false, false, QStringLiteral(";PWD=") + password);
        // The inserted location carries the marker. The tests compare it with Marker() after a
        // restore to tell which file ended up open.
        testsupport::ExecOrAddFailure(
            db, QStringLiteral("INSERT INTO Locations (LocationName) VALUES ('%1')").arg(marker));
        // The changes run in their order after the marker row. A change may drop or rename a
        // column or table, as the older-layout test does.
        for (const QString& sql : changes)
            testsupport::ExecOrAddFailure(db, sql);
        // The database is closed before its bytes are read, so the file on disk holds every
        // statement.
        db.Close();
        return ReadFile(path);
    }
    // The archive is written as zipcraft::Make lays it out, so entry names, links and claimed
    // sizes can be ones a real archiver would not produce.
    QString Crafted(const QString& name, const QList<zipcraft::Entry>& entries)
    {
        const QString path = home().home() + u'/' + name;
        // A failed write is recorded with EXPECT and the test goes on with the path; the restore
        // then meets the missing or short file.
        EXPECT_TRUE(WriteFile(path, zipcraft::Make(entries)));
        return path;
    }
};

TEST_F(ZipRestoreTest, RoundTripRestoresDatabaseAndProgramPicturesOnly)
{
    // MakeBackup gives the path of the new archive and an empty string when it fails.
    const QString archive = MakeBackup();
    ASSERT_FALSE(archive.isEmpty());

    // Everything changes after the backup.
    ASSERT_NO_FATAL_FAILURE(SetMarker(QStringLiteral("changed")));
    // The pictures change in every way the restore treats: one the backup holds is removed, one is
    // rewritten, one with a program-style name is added, and two of the user's own files appear.
    const QString pics = m_host.imagesDir + u'/';
    ASSERT_TRUE(QFile::remove(pics + QStringLiteral("BankNote1(1).jpg")));
    ASSERT_TRUE(WriteFile(pics + QStringLiteral("Dealer3(2).jpg"), "new dealer"));
    ASSERT_TRUE(WriteFile(pics + QStringLiteral("BankNote9(1).jpg"), "added later"));
    ASSERT_TRUE(WriteFile(pics + QStringLiteral("holiday.jpg"), "the user's newer own"));
    ASSERT_TRUE(WriteFile(pics + QStringLiteral("scan.png"), "kept"));
    // The journal of a transaction of the file being replaced that was never
    // finished, left once the host let go of the file (the safety backup
    // before would roll it back).
    const QString journal = m_host.GetDatabasePath() + QStringLiteral("-journal");
    // The hook runs once the host has closed the database, so the journal appears beside the file
    // the restore is about to replace.
    m_host.afterClose = [&] { LeaveUnfinishedJournal(m_host.GetDatabasePath()); };

    // The scripted answers follow the order the restore asks: Yes to the question, then this
    // archive for the file dialog.
    ScriptRestoreOf(archive);
    // With true the host reloads once, as the check below shows. The tests that pass false expect
    // no reload.
    ASSERT_TRUE(m_backup->RestoreBackup(true)) << Messages().join(u'|').toStdString();
    // Messages() includes the question, so exactly one message means nothing else was shown.
    EXPECT_TRUE(Messages().size() == 1) << Messages().join(u'|').toStdString();

    ASSERT_TRUE(m_host.db.IsOpen());
    EXPECT_EQ(Marker(), QStringLiteral("current"));
    EXPECT_EQ(m_host.reloads, 1);
    // A journal left behind would be applied to the restored file on its next open and would bring
    // pages of the old file into it.
    EXPECT_FALSE(QFileInfo::exists(journal)) << "the journal went with the file it belonged to";
    EXPECT_TRUE(m_host.db.connection()->PagesAreSound());
    // Pictures with the program's names are set back to the backup's set: BankNote1 returns,
    // Dealer3 gets its old bytes, and BankNote9 goes. The user's own files keep their newer
    // contents, even where the archive holds holiday.jpg.
    QMap<QString, QByteArray> expected = kPictures();
    expected.insert(QStringLiteral("holiday.jpg"), "the user's newer own");
    expected.insert(QStringLiteral("scan.png"), "kept");
    EXPECT_EQ(FilesBelow(m_host.imagesDir), expected);
    // The safety backup beside the restored one.
    EXPECT_EQ(Archives(m_host.defaultBackupDir).size(), 2);
    // AllLeftovers lists temporary files the restore may leave; a success must leave none.
    EXPECT_TRUE(AllLeftovers().isEmpty()) << AllLeftovers().join(u'|').toStdString();
    // Asked in order: the question, then the file.
    ASSERT_EQ(m_prompts.Questions().size(), 2);
    // The first prompt is the yes/no question with the error icon, and only then is the file asked
    // for.
    EXPECT_EQ(m_prompts.Questions()[0].flags, unsigned(MB_ICONERROR | MB_YESNO));
    EXPECT_EQ(m_prompts.Questions()[1].file.title, QStringLiteral("Restore Backup File"));
}

TEST_F(ZipRestoreTest, DatabaseOfAnotherPasswordIsAskedForAndKept)
{
    // The database in this archive uses a password other than the host's. Only a program-named
    // picture sits beside it.
    const QString archive = Crafted(
        QStringLiteral("other.zip"),
        {zipcraft::File("QUILLDB.MDB", DatabaseBytes(QStringLiteral("other"), QStringLiteral("sesame"))),
         zipcraft::File("BankNote5(1).jpg", "five")});
    ScriptRestoreOf(archive);
    // The wrong guess is answered first, so the restore must ask again rather than give up after
    // one failed password.
    m_prompts.AnswerText(QStringLiteral("wrong guess"));
    m_prompts.AnswerText(QStringLiteral("sesame"));
    ASSERT_TRUE(m_backup->RestoreBackup(false)) << Messages().join(u'|').toStdString();
    EXPECT_EQ(Marker(), QStringLiteral("other"));
    // The host last opened the file with "sesame", so the restored file keeps the password it came
    // with.
    EXPECT_EQ(m_host.openedWith.last(), QStringLiteral("sesame"));
    EXPECT_EQ(m_host.reloads, 0);
    // Pictures with the program's names that the archive lacks are removed. Only the user's own
    // files from kPictures remain, plus the archive's BankNote5.
    QMap<QString, QByteArray> expected = kPictures();
    // keys() returns a copy, so removing entries from the map inside this loop does not disturb
    // the iteration.
    for (const QString& name : expected.keys()) {
        if (name != QLatin1String("holiday.jpg") && name != QLatin1String("sub/notes.txt"))
            expected.remove(name);
    }
    expected.insert(QStringLiteral("BankNote5(1).jpg"), "five");
    EXPECT_EQ(FilesBelow(m_host.imagesDir), expected);
}

TEST_F(ZipRestoreTest, DatabaseEntryIsFoundWhateverItsCaseAndPicturesByBaseName)
{
    // Each entry tests one rule. The lower-case database name at the root is found, and a picture
    // in a sub-folder is placed by its base name. The database copy below the root is skipped, the
    // user's holiday.jpg is not replaced, and a folder entry is ignored.
    const QString archive =
        Crafted(QStringLiteral("case.zip"),
                {zipcraft::File("old/BankNote2(1).jpg", "from a sub-folder"),
                 zipcraft::File("quilldb.mdb", DatabaseBytes(QStringLiteral("lower"), m_host.password)),
                 zipcraft::File("sub/QUILLDB.MDB", "not at the root: skipped"),
                 zipcraft::File("holiday.jpg", "not restored"), zipcraft::File("folder/", "")});
    ScriptRestoreOf(archive);
    ASSERT_TRUE(m_backup->RestoreBackup(true)) << Messages().join(u'|').toStdString();
    // The marker "lower" shows the root entry was used. The sub-folder entry, which is not a
    // database, was never opened.
    EXPECT_EQ(Marker(), QStringLiteral("lower"));
    EXPECT_TRUE(QFileInfo::exists(m_host.GetDatabasePath()));
    EXPECT_EQ(ReadFile(m_host.imagesDir + QStringLiteral("/BankNote2(1).jpg")),
              QByteArray("from a sub-folder"));
    EXPECT_EQ(ReadFile(m_host.imagesDir + QStringLiteral("/holiday.jpg")), QByteArray("the user's own"));
    // BankNote1 is in the live folder but not in this archive, so the restore removes it.
    EXPECT_FALSE(QFileInfo::exists(m_host.imagesDir + QStringLiteral("/BankNote1(1).jpg")));
}

// The values of the columns an older layout names otherwise, as the
// restored file holds them.
std::string RestoredLists(CDaoDatabase& db)
{
    // The four values come from the columns as the current layout names them. They reach the new
    // names only if the restore carried the older columns' values over.
    QStringList values;
    for (const char* sql : {"SELECT CustomerName FROM Customers", "SELECT DealerName FROM Dealers",
                            "SELECT GradingServiceName FROM GradingServices",
                            "SELECT Format(ItemDate, 'yyyy-mm-dd') FROM NotebookItems"})
        values << testsupport::QueryText(db, QString::fromLatin1(sql));
    // Joined with "|", so an empty notebook shows as a trailing "|" with nothing after it.
    return values.join(u'|').toStdString();
}

// Files of older versions lack what the start-up upgrade adds, and name
// some columns otherwise; they are restored with every value.
TEST_F(ZipRestoreTest, CollectionOfAnOlderVersionIsRestored)
{
    // The index on Status is dropped first, since the column it covers goes next. The renamed
    // columns each get one row to carry over, and the template table is dropped as an older file
    // lacks it.
    const QString archive =
        Crafted(QStringLiteral("older.zip"),
                {zipcraft::File(
                    "QUILLDB.MDB",
                    DatabaseBytes(
                        QStringLiteral("older"), m_host.password,
                        {QStringLiteral("DROP INDEX [By Status] ON [My Collection]"),
                         QStringLiteral("ALTER TABLE [My Collection] DROP COLUMN Status"),
                         QStringLiteral("ALTER TABLE Varieties DROP COLUMN Design"),
                         QStringLiteral("ALTER TABLE Customers DROP COLUMN CustomerName"),
                         QStringLiteral("ALTER TABLE Customers ADD COLUMN Name TEXT(50)"),
                         QStringLiteral("INSERT INTO Customers (Name) VALUES ('Anna Åkesson')"),
                         QStringLiteral("ALTER TABLE Dealers DROP COLUMN DealerName"),
                         QStringLiteral("ALTER TABLE Dealers ADD COLUMN Name TEXT(50)"),
                         QStringLiteral("INSERT INTO Dealers (Name) VALUES ('Münzen Müller')"),
                         QStringLiteral("ALTER TABLE GradingServices DROP COLUMN GradingServiceName"),
                         QStringLiteral("ALTER TABLE GradingServices ADD COLUMN Name TEXT(50)"),
                         QStringLiteral("INSERT INTO GradingServices (Name) VALUES ('PCGS Currency')"),
                         QStringLiteral("ALTER TABLE NotebookItems DROP COLUMN ItemDate"),
                         QStringLiteral("ALTER TABLE NotebookItems ADD COLUMN [Date] DATETIME"),
                         QStringLiteral(
                             "INSERT INTO NotebookItems ([Date], Description) VALUES (#3/4/2001#, 'Bought')"),
                         QStringLiteral("DROP TABLE CollectionTemplate")}))});
    ScriptRestoreOf(archive);
    ASSERT_TRUE(m_backup->RestoreBackup(false)) << Messages().join(u'|').toStdString();
    EXPECT_EQ(Marker(), QStringLiteral("older"));
    // The Jet date literal #3/4/2001# is month/day/year, so the restored ItemDate formats as
    // 2001-03-04.
    EXPECT_EQ(RestoredLists(m_host.db), "Anna Åkesson|Münzen Müller|PCGS Currency|2001-03-04");
}

// A file of the first layout, without any column a later one brought, is
// restored in each earlier storage version.
TEST_F(ZipRestoreTest, CollectionOfTheFirstLayoutIsRestored)
{
    // Storage versions 0 to 2 run in one test. Each pass restores over the previous pass's result,
    // so each checks its own marker.
    for (const int storage : {0, 1, 2}) {
        SCOPED_TRACE(testing::Message() << "storage version " << storage);
        // The marker names the storage version, so a pass that restored the wrong file would show
        // the marker of another pass.
        const QString marker = QStringLiteral("first layout %1").arg(storage);
        const QString path = testsupport::MakeFirstLayoutDatabase(
            home().home() + QStringLiteral("/firstlayout%1").arg(storage), storage, m_host.password);
        ASSERT_FALSE(path.isEmpty());
        // The SQL is kept in a QByteArray that outlives the call, so constData() points at live
        // memory while the script runs.
        const QByteArray insert =
            QStringLiteral("INSERT INTO Locations (LocationName) VALUES ('%1')").arg(marker).toUtf8();
        ASSERT_NO_FATAL_FAILURE(testsupport::RunScriptOutside(path, insert.constData()));
        const QString archive = Crafted(QStringLiteral("firstlayout%1.zip").arg(storage),
                                        {zipcraft::File("QUILLDB.MDB", ReadFile(path))});
        // A new archive is scripted for each pass, since every restore consumes its own question
        // and file answers.
        ScriptRestoreOf(archive);
        ASSERT_TRUE(m_backup->RestoreBackup(false)) << Messages().join(u'|').toStdString();
        EXPECT_EQ(Marker(), marker);
        // The lists' names under their new columns, whole (the file has no
        // notebook).
        EXPECT_EQ(RestoredLists(m_host.db),
                  "Коллекционер Пётр Ильич Чайковский|Numismatique de la Côte-d'Émeraude, "
                  "Genève, Zürich|Gradation Numismatique Européenne|");
        // CStr and & build one "d,c,g" string. "1,1,1" shows each key of the note still points at
        // the first dealer, customer and grading service.
        EXPECT_EQ(testsupport::QueryText(m_host.db,
                                         QStringLiteral("SELECT CStr(DealerId) & ',' & "
                                                        "CStr(CustomerId) & ',' & CStr(GradingServiceId) "
                                                        "FROM [My Collection]")),
                  QStringLiteral("1,1,1"));
    }
}

// A collection of the first storage (texts under NOCASE, version 0) is
// restored and then brought up to date by the open.
TEST_F(ZipRestoreTest, CollectionOfTheFirstStorageIsRestored)
{
    // The script changes the schema text in place: every JETTEXT collation becomes NOCASE, and
    // user_version is set to 0, as a file of the first storage holds it.
    const QString archive =
        Crafted(QStringLiteral("first.zip"),
                {zipcraft::File("QUILLDB.MDB",
                                ChangedBytes(QStringLiteral("first"), m_host.password,
                                             "PRAGMA writable_schema = ON; UPDATE sqlite_master SET sql = "
                                             "replace(sql, 'JETTEXT', 'NOCASE'); PRAGMA user_version = 0"))});
    ScriptRestoreOf(archive);
    // The restore must accept this storage and leave the upgrade to the open that follows.
    ASSERT_TRUE(m_backup->RestoreBackup(false)) << Messages().join(u'|').toStdString();
    EXPECT_EQ(Marker(), QStringLiteral("first"));
}

// PBKDF2-HMAC-SHA256 of password, as the file's verifier keeps it.
QByteArray DerivedKey(const QByteArray& password, const QByteArray& salt, int iterations)
{
    // This is the first block of PBKDF2: U1 = HMAC(password, salt || 00 00 00 01).
    // QMessageAuthenticationCode::hash takes the message first and the key second.
    QByteArray u = QMessageAuthenticationCode::hash(salt + QByteArray("\0\0\0\1", 4), password,
                                                    QCryptographicHash::Sha256);
    // SHA-256 gives 32 bytes, so a single block already has the verifier's length and no second
    // block is needed.
    QByteArray t = u;
    // Each round hashes the previous U and XORs it into t. With 20000 iterations that is 19999
    // more HMACs; an iteration count of 1 or less returns U1.
    for (int i = 1; i < iterations; ++i) {
        u = QMessageAuthenticationCode::hash(u, password, QCryptographicHash::Sha256);
        for (int k = 0; k < t.size(); ++k)
            t[k] = char(t[k] ^ u[k]);
    }
    return t;
}

// Another tool wrote a verifier for the empty password. The file restores
// with the empty password, and afterwards opens with the one the program
// uses, so that the next backup works.
TEST_F(ZipRestoreTest, AVerifierOfTheEmptyPasswordIsDroppedAndLaterBackupsWork)
{
    const QString path = home().home() + QStringLiteral("/emptypw.MDB");
    // The collection is written without a password, so only the verifier inserted below guards it.
    ASSERT_TRUE(WriteFile(path, DatabaseBytes(QStringLiteral("emptypw"), QString())));
    // The salt is 16 's' bytes. The key is derived for the empty password with the same 20000
    // iterations stored in the row.
    const QByteArray salt(16, 's');
    const QByteArray key = DerivedKey(QByteArray(), salt, 20000);
    // The table is created only if absent, and the hex literals put the salt and key in as blobs.
    const QByteArray insert =
        "CREATE TABLE IF NOT EXISTS MSysPassword (Salt BLOB NOT NULL, Verifier BLOB NOT "
        "NULL, Iterations INTEGER NOT NULL); INSERT INTO MSysPassword VALUES (X'" +
        salt.toHex() + "', X'" + key.toHex() + "', 20000)";
    ASSERT_NO_FATAL_FAILURE(testsupport::RunScriptOutside(path, insert.constData()));
    {
        // The verifier is one for the empty password indeed.
        CDaoDatabase check;
        // Opening with an empty ";PWD=" succeeds only if the stored verifier matches the empty
        // password, which shows the row was built right.
        EXPECT_NO_THROW(check.Open(path, false, true, QStringLiteral(";PWD=")));
        check.Close();
    }
    const QString archive =
        Crafted(QStringLiteral("emptypw.zip"), {zipcraft::File("QUILLDB.MDB", ReadFile(path))});
    const QString inUse = m_host.password;
    ScriptRestoreOf(archive);
    // The password prompt gets the empty text, the password the verifier was made for.
    m_prompts.AnswerText(QString());
    ASSERT_TRUE(m_backup->RestoreBackup(false)) << Messages().join(u'|').toStdString();
    EXPECT_EQ(Marker(), QStringLiteral("emptypw"));

    // The program goes on with the password it uses.
    m_host.db.Close();
    // The restore may have left the empty password in the host. Setting it back before reopening
    // makes the reopen use the program's own password.
    m_host.password = inUse;
    ASSERT_TRUE(m_host.OpenDatabase(inUse)) << Messages().join(u'|').toStdString();
    EXPECT_EQ(m_host.password, inUse);
    // The verifier row is gone, so the file opens with any password the program passes. That is
    // why the next backup below succeeds.
    EXPECT_FALSE(dao::HasPasswordVerifier(m_host.db.connection()->handle()));
    EXPECT_FALSE(MakeBackup().isEmpty()) << Messages().join(u'|').toStdString();
}

// The disk fills while the database is unpacked, after every look at the
// free space said there was room: the message says the disk is full.
TEST_F(ZipRestoreTest, ADiskThatFillsDuringTheUnpackingIsSaidToBeFull)
{
    // The small disk is 1 << 20 = 1 MiB. Where it cannot be mounted, the test is skipped and does
    // not fail.
    testsupport::SmallDisk small(1 << 20);
    if (!small.isValid())
        GTEST_SKIP() << "no right to mount a small disk";
    // The collection lives on the small disk.
    m_host.db.Close();
    const QString data = small.path() + QStringLiteral("/Data");
    ASSERT_TRUE(QDir().mkpath(data));
    ASSERT_TRUE(QFile::copy(m_host.GetDatabasePath(), data + QStringLiteral("/QUILLDB.MDB")));
    m_host.dataDir = data;
    ASSERT_TRUE(m_host.OpenDatabase(m_host.password));
    // The live bytes are kept, so the end of the test can show that the file on the small disk was
    // not touched.
    const QByteArray live = ReadFile(m_host.GetDatabasePath());
    // Every free-space check reports 1 << 40 bytes, so each check passes and only the real write
    // runs out of room.
    m_backup->SetFreeSpaceFunction([](const QString&) { return qint64(1) << 40; });

    QByteArray large = DatabaseBytes(QStringLiteral("large"), m_host.password);
    // 2 << 20 = 2 MiB of padding is appended, twice the whole small disk, so unpacking must fail
    // partway through.
    large.append(QByteArray(2 << 20, 'z'));
    const QString archive = Crafted(QStringLiteral("large.zip"), {zipcraft::File("QUILLDB.MDB", large)});
    ScriptRestoreOf(archive);
    // The scripted message answer carries the text the shown message must begin with.
    m_prompts.AnswerMessage(IDOK, QStringLiteral("The disk is full"));
    EXPECT_FALSE(m_backup->RestoreBackup(false));
    const QStringList shown = Messages();
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_TRUE(shown.last().startsWith(QStringLiteral("The disk is full: "))) << shown.last().toStdString();
    EXPECT_TRUE(shown.last().contains(QStringLiteral("large.zip"))) << shown.last().toStdString();
    EXPECT_EQ(ReadFile(m_host.GetDatabasePath()), live);
    EXPECT_EQ(Marker(), QStringLiteral("current"));
    EXPECT_TRUE(AllLeftovers().isEmpty()) << AllLeftovers().join(u'|').toStdString();
    // The partly written file sat on the small disk, so leftovers are checked there as well as in
    // the usual folders.
    EXPECT_TRUE(Leftovers({data}).isEmpty());
    // The database is closed while the small disk still exists; SmallDisk is declared first, so it
    // is destroyed at the end of the scope.
    m_host.db.Close();
}

class ZipRestoreFailureTest;

// Each case arranges one way a restore can fail. The single parameterized test then checks that
// everything is as it was.
struct FailCase
{
    // The case's name, shown in the trace of every failure the case produces.
    const char* what;
    // Makes the archive (when one is asked for) and scripts every answer.
    QString (*arrange)(ZipRestoreFailureTest& t);
    const char* message; // part of the last message; empty: no message at all
    bool safetyBackup;   // a safety backup was made
};

// This class gives the free arrange functions the fixture's protected state through accessors and
// using-declarations. Non-capturing lambdas in the case table can then reach it.
class ZipRestoreFailureTest : public ZipRestoreTest, public ::testing::WithParamInterface<FailCase>
{
public:
    using ZipRestoreTest::ChangedBytes;
    using ZipRestoreTest::Crafted;
    using ZipRestoreTest::DatabaseBytes;
    TestHost& Host() { return m_host; }
    ScriptedPrompts& Script() { return m_prompts; }
    CZipBackup& Backup() { return *m_backup; }
    QString Home() { return home().home(); }
    // Good() makes a real backup in the default folder; the test counts archives after arranging
    // because of it.
    QString Good() { return MakeBackup(); }
};

QByteArray GoodDb(ZipRestoreFailureTest& t)
{
    // A collection made with the host's password, so these cases get past the password prompt to
    // the check under test.
    return t.DatabaseBytes(QStringLiteral("crafted"), t.Host().password);
}

// A collection with the first page of its types table overwritten: the
// file still opens, as opening reads the schema only.
QByteArray DamagedDb(ZipRestoreFailureTest& t)
{
    // The damage goes into a copy written to pages.MDB. The caller gets the changed bytes and
    // packs them itself.
    QByteArray bytes = GoodDb(t);
    const QString path = t.Home() + QStringLiteral("/pages.MDB");
    EXPECT_TRUE(WriteFile(path, bytes));
    sqlite3* db = nullptr;
    qint64 pageSize = 0;
    qint64 page = 0;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) ==
        SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        // One query gives the page size and the root page of Types, read through a read-only
        // handle so the file is not changed.
        if (sqlite3_prepare_v2(db,
                               "SELECT (SELECT page_size FROM pragma_page_size), rootpage FROM sqlite_master "
                               "WHERE name = 'Types'",
                               -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW) {
            pageSize = sqlite3_column_int64(st, 0);
            page = sqlite3_column_int64(st, 1);
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    // Page 1 holds the file header and the schema. The root must lie after it and inside the file,
    // or the damage would hit the wrong place.
    EXPECT_GT(page, 1);
    EXPECT_GT(pageSize, 0);
    EXPECT_LE(page * pageSize, bytes.size());
    // Pages count from 1, so page p covers bytes (p-1)*size to p*size-1; with 4096-byte pages and
    // root 3, bytes 8192 to 12287 are rewritten. A lookup that failed leaves page at 0, and the
    // page > 1 guard then writes nothing.
    for (qint64 i = (page - 1) * pageSize; page > 1 && i < page * pageSize; ++i)
        bytes[i] = char(0x5a ^ (i * 7));
    return bytes;
}

// A ZIP archive (deflated as the program writes them) of one
// "QUILLDB.MDB" with the given size of zero bytes.
QString DeflatedZeros(ZipRestoreFailureTest& t, qint64 size)
{
    // resize() fills the file with `size` zero bytes. Zeros deflate to very little, so the archive
    // stays small while its entry unpacks large.
    const QString source = t.Home() + QStringLiteral("/zeros/QUILLDB.MDB");
    QDir().mkpath(QFileInfo(source).absolutePath());
    QFile file(source);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.resize(size));
    file.close();
    const QString archive = t.Home() + QStringLiteral("/bomb.zip");
    CkZip zip;
    // The && chain stops at the first step that fails, and LastErrorText then explains that step.
    EXPECT_TRUE(zip.NewZip(archive) && zip.AppendOneFileOrDir(source, false) && zip.WriteZipAndClose())
        << zip.LastErrorText().toStdString();
    // Only the archive is kept; the large source file is removed so it does not count among the
    // home folder's files.
    QFile::remove(source);
    return archive;
}

// These are the two answers nearly every case needs, in the order the restore asks them: Yes to
// the question, then the archive in the file dialog.
QString Standard(ZipRestoreFailureTest& t, const QString& archive)
{
    t.Script().AnswerMessage(IDYES);
    t.Script().AnswerOpenFile(archive);
    return archive;
}

const FailCase kFailCases[] = {
    {"user says No",
     [](ZipRestoreFailureTest& t) {
         // No to the first question ends the restore before anything else, so no safety backup is
         // made and no message follows.
         t.Script().AnswerMessage(IDNO);
         return QString();
     },
     "", false},
    {"safety backup fails",
     [](ZipRestoreFailureTest& t) {
         // The backup folder setting names an existing plain file, so the safety backup has
         // nowhere to go and the restore stops with its message.
         t.Host().backupSetting = t.Home() + QStringLiteral("/plainfile");
         WriteFile(t.Host().backupSetting, "x");
         t.Script().AnswerMessage(IDYES);
         t.Script().AnswerMessage(IDOK, QStringLiteral("can't be created"));
         return QString();
     },
     "can't be created", false},
    {"file dialog cancelled",
     [](ZipRestoreFailureTest& t) {
         // The safety backup is made before the file dialog, so a cancelled dialog still leaves
         // one more archive.
         t.Script().AnswerMessage(IDYES);
         t.Script().Cancel(PromptKind::OpenFile);
         return QString();
     },
     "", true},
    {"not a ZIP",
     [](ZipRestoreFailureTest& t) {
         // The file ends in .zip but holds plain text. The expected message only has to contain a
         // line break.
         WriteFile(t.Home() + QStringLiteral("/text.zip"), "just some text");
         Standard(t, t.Home() + QStringLiteral("/text.zip"));
         t.Script().AnswerMessage(IDOK);
         return QString();
     },
     "\r\n", true},
    {"truncated",
     [](ZipRestoreFailureTest& t) {
         // A real backup is cut to two thirds of its bytes, so the archive's ending records are
         // lost. The message must name the cut file.
         const QString good = t.Good();
         const QByteArray bytes = ReadFile(good);
         // bytes.size() * 2 / 3 rounds down, so an archive of 3001 bytes keeps 2000 of them.
         WriteFile(t.Home() + QStringLiteral("/cut.zip"), bytes.left(bytes.size() * 2 / 3));
         Standard(t, t.Home() + QStringLiteral("/cut.zip"));
         t.Script().AnswerMessage(IDOK);
         return QString();
     },
     "cut.zip", true},
    {"no QUILLDB.MDB",
     [](ZipRestoreFailureTest& t) {
         // A picture with a program name but no database: the archive is refused before any
         // picture is placed.
         Standard(t, t.Crafted(QStringLiteral("pics.zip"), {zipcraft::File("BankNote1(1).jpg", "x")}));
         t.Script().AnswerMessage(IDOK);
         return QString();
     },
     "holds no Marrowdale database", true},
    {"a .. part",
     [](ZipRestoreFailureTest& t) {
         // An entry whose name climbs out with ".." is refused, even next to a good database.
         Standard(t, t.Crafted(QStringLiteral("dots.zip"), {zipcraft::File("QUILLDB.MDB", GoodDb(t)),
                                                            zipcraft::File("../BankNote1(1).jpg", "x")}));
         t.Script().AnswerMessage(IDOK);
         return QString();
     },
     "outside the data folders", true},
    {"an absolute name",
     [](ZipRestoreFailureTest& t) {
         // An absolute entry name is refused, and the message quotes the name as the archive holds
         // it.
         Standard(t, t.Crafted(QStringLiteral("abs.zip"),
                               {zipcraft::File("QUILLDB.MDB", GoodDb(t)), zipcraft::File("/x.jpg", "x")}));
         t.Script().AnswerMessage(IDOK);
         return QString();
     },
     "\"/x.jpg\"", true},
    {"a link",
     [](ZipRestoreFailureTest& t) {
         // The entry is stored as a link pointing outside the program's folders. It must be
         // refused rather than written to the picture's path.
         Standard(t,
                  t.Crafted(QStringLiteral("link.zip"), {zipcraft::File("QUILLDB.MDB", GoodDb(t)),
                                                         zipcraft::Link("BankNote1(1).jpg", "/etc/passwd")}));
         t.Script().AnswerMessage(IDOK);
         return QString();
     },
     "is a link", true},
    {"an oversized picture",
     [](ZipRestoreFailureTest& t) {
         // The entry holds four bytes but states a size of 64 MiB plus one. The refusal rests on
         // the size the archive gives before anything is unpacked.
         Standard(t, t.Crafted(QStringLiteral("bigpic.zip"),
                               {zipcraft::File("QUILLDB.MDB", GoodDb(t)),
                                zipcraft::Claimed("BankNote1(1).jpg", "tiny", (quint64(64) << 20) + 1)}));
         t.Script().AnswerMessage(IDOK);
         return QString();
     },
     "is larger than", true},
    {"an oversized database",
     [](ZipRestoreFailureTest& t) {
         // Here the database entry states 4 GiB plus one byte, and the message names
         // "QUILLDB.MDB".
         Standard(t, t.Crafted(QStringLiteral("bigdb.zip"),
                               {zipcraft::Claimed("QUILLDB.MDB", "tiny", (quint64(4) << 30) + 1)}));
         t.Script().AnswerMessage(IDOK);
         return QString();
     },
     "\"QUILLDB.MDB\" is larger than", true},
    {"not enough free space",
     [](ZipRestoreFailureTest& t) {
         // Every free-space check reports only 1000 bytes, less than the database entry needs.
         t.Backup().SetFreeSpaceFunction([](const QString&) { return qint64(1000); });
         Standard(t, t.Crafted(QStringLiteral("space.zip"), {zipcraft::File("QUILLDB.MDB", GoodDb(t))}));
         t.Script().AnswerMessage(IDOK);
         return QString();
     },
     "not enough free disk space", true},
    {"a database that is no database",
     [](ZipRestoreFailureTest& t) {
         // The database entry is 8192 'g' bytes. The picture beside it must stay out of the
         // folder, since pictures are checked unchanged afterwards.
         Standard(t, t.Crafted(QStringLiteral("garbage.zip"),
                               {zipcraft::File("QUILLDB.MDB", QByteArray(8192, 'g')),
                                zipcraft::File("BankNote1(1).jpg", "would replace")}));
         t.Script().AnswerMessage(IDOK);
         return QString();
     },
     "\"QUILLDB.MDB\" is not a database", true},
    {"a small archive that unpacks to a large file of zeros",
     [](ZipRestoreFailureTest& t) {
         // 64 MiB of zeros unpack from a small archive. Zeros carry no database header, so the
         // file is refused as no database.
         Standard(t, DeflatedZeros(t, qint64(64) << 20));
         t.Script().AnswerMessage(IDOK);
         return QString();
     },
     "\"QUILLDB.MDB\" is not a database", true},
    {"the disk fills up while the backup is unpacked",
     [](ZipRestoreFailureTest& t) {
         // Another program takes the space after the first look.
         t.Backup().SetFreeSpaceFunction(
             [calls = 0](const QString&) mutable { return ++calls == 1 ? qint64(1) << 40 : qint64(100000); });
         Standard(t, t.Crafted(QStringLiteral("fills.zip"),
                               {zipcraft::File("QUILLDB.MDB", GoodDb(t)),
                                zipcraft::File("BankNote1(1).jpg", QByteArray(300000, 'p'))}));
         t.Script().AnswerMessage(IDOK);
         return QString();
     },
     "not enough free disk space left in", true},
    {"a database with damaged pages",
     [](ZipRestoreFailureTest& t) {
         // The damaged page lies in the Types table, which an open does not read, so only a check
         // of the pages can refuse this file.
         Standard(t, t.Crafted(QStringLiteral("damaged.zip"), {zipcraft::File("QUILLDB.MDB", DamagedDb(t)),
                                                               zipcraft::File("BankNote1(1).jpg", "new")}));
         t.Script().AnswerMessage(IDOK);
         return QString();
     },
     "is damaged, so nothing was restored", true},
    {"a database of a one-column notes table",
     [](ZipRestoreFailureTest& t) {
         // A password-protected file holding a single one-column table named like the notes table.
         CDaoDatabase db;
         const QString path = t.Home() + QStringLiteral("/onecolumn.MDB");
         db.Create(path, QStringLiteral(";PWD=") + t.Host().password);
         db.Execute(QStringLiteral("CREATE TABLE [My Collection] (Name TEXT(50))"));
         db.Close();
         Standard(
             t, t.Crafted(QStringLiteral("onecolumn.zip"), {zipcraft::File("QUILLDB.MDB", ReadFile(path))}));
         t.Script().AnswerMessage(IDOK);
         return QString();
     },
     "is not a Marrowdale collection", true},
    {"a collection without the catalogue number column",
     [](ZipRestoreFailureTest& t) {
         // The index on FrNum is dropped before its column; the message must name the table and
         // the missing column.
         Standard(t,
                  t.Crafted(QStringLiteral("nofrnum.zip"),
                            {zipcraft::File("QUILLDB.MDB",
                                            t.DatabaseBytes(QStringLiteral("nofrnum"), t.Host().password,
                                                            {QStringLiteral("DROP INDEX FRNum ON Varieties"),
                                                             QStringLiteral("ALTER TABLE Varieties DROP "
                                                                            "COLUMN FrNum")}))}));
         t.Script().AnswerMessage(IDOK);
         return QString();
     },
     "Its table \"Varieties\" has no column \"FRNum\".", true},
    {"a database without the collection's tables",
     [](ZipRestoreFailureTest& t) {
         // A database with the right password but no tables at all.
         CDaoDatabase db;
         const QString path = t.Home() + QStringLiteral("/empty.MDB");
         db.Create(path, QStringLiteral(";PWD=") + t.Host().password);
         db.Close();
         Standard(t, t.Crafted(QStringLiteral("empty.zip"), {zipcraft::File("QUILLDB.MDB", ReadFile(path))}));
         t.Script().AnswerMessage(IDOK);
         return QString();
     },
     "is not a Marrowdale collection", true},
    // Schema objects the program never makes are named.
    {"a trigger that empties the notes",
     [](ZipRestoreFailureTest& t) {
         // The trigger would delete every note the program adds. A schema object the program never
         // makes is refused by name.
         Standard(t,
                  t.Crafted(QStringLiteral("trigger.zip"),
                            {zipcraft::File("QUILLDB.MDB",
                                            t.ChangedBytes(QStringLiteral("trigger"), t.Host().password,
                                                           "CREATE TRIGGER wipe AFTER INSERT ON [My "
                                                           "Collection] BEGIN DELETE FROM [My Collection]; "
                                                           "END")),
                             zipcraft::File("BankNote1(1).jpg", "new")}));
         t.Script().AnswerMessage(IDOK);
         return QString();
     },
     "is not a Marrowdale collection, so nothing was restored.\r\n\r\nIt holds a trigger \"wipe\".", true},
    {"a trigger that deletes the password row",
     [](ZipRestoreFailureTest& t) {
         // This trigger would remove the password row on the next insert into MSysPassword.
         Standard(t, t.Crafted(QStringLiteral("unlock.zip"),
                               {zipcraft::File("QUILLDB.MDB",
                                               t.ChangedBytes(QStringLiteral("unlock"), t.Host().password,
                                                              "CREATE TRIGGER unlock AFTER INSERT ON "
                                                              "MSysPassword BEGIN DELETE FROM MSysPassword; "
                                                              "END"))}));
         t.Script().AnswerMessage(IDOK);
         return QString();
     },
     "It holds a trigger \"unlock\".", true},
    {"a view",
     [](ZipRestoreFailureTest& t) {
         // The view would read the password table through a name the program does not know.
         Standard(t, t.Crafted(QStringLiteral("view.zip"),
                               {zipcraft::File("QUILLDB.MDB",
                                               t.ChangedBytes(QStringLiteral("view"), t.Host().password,
                                                              "CREATE VIEW Everything AS SELECT * FROM "
                                                              "MSysPassword"))}));
         t.Script().AnswerMessage(IDOK);
         return QString();
     },
     "It holds a view \"Everything\".", true},
    {"a virtual table",
     [](ZipRestoreFailureTest& t) {
         // The schema row is written straight into sqlite_master, with root page 0 as virtual
         // tables have. The virtual table's module never has to run.
         Standard(t,
                  t.Crafted(QStringLiteral("virtual.zip"),
                            {zipcraft::File("QUILLDB.MDB",
                                            t.ChangedBytes(QStringLiteral("virtual"), t.Host().password,
                                                           "PRAGMA writable_schema = ON; INSERT INTO "
                                                           "sqlite_master (type, name, tbl_name, rootpage, "
                                                           "sql) VALUES ('table', 'Search', 'Search', 0, "
                                                           "'CREATE VIRTUAL TABLE Search USING "
                                                           "fts5(Comments)')"))}));
         t.Script().AnswerMessage(IDOK);
         return QString();
     },
     "It holds a virtual table \"Search\".", true},
    {"a CHECK that refuses every new location",
     [](ZipRestoreFailureTest& t) {
         // The column's CHECK refuses any row where Guard is null or not positive, so every
         // location the program adds would fail.
         Standard(t,
                  t.Crafted(QStringLiteral("check.zip"),
                            {zipcraft::File("QUILLDB.MDB",
                                            t.ChangedBytes(QStringLiteral("check"), t.Host().password,
                                                           "ALTER TABLE Locations ADD COLUMN Guard INTEGER4 "
                                                           "CHECK (Guard > 0)"))}));
         t.Script().AnswerMessage(IDOK);
         return QString();
     },
     "It holds a constraint (CHECK) on its table \"Locations\".", true},
    // Looked at before the pages are checked, as the check would evaluate it.
    {"a NOT NULL generated column that fails when it is evaluated",
     [](ZipRestoreFailureTest& t) {
         // substr drops the last character of the Locations definition, its closing parenthesis,
         // and appends the new column and a new one. abs() of -9223372036854775808 raises an
         // integer-overflow error in SQLite, so evaluating the column fails.
         Standard(
             t, t.Crafted(QStringLiteral("generated.zip"),
                          {zipcraft::File("QUILLDB.MDB",
                                          t.ChangedBytes(QStringLiteral("generated"), t.Host().password,
                                                         "PRAGMA writable_schema = ON; UPDATE sqlite_master "
                                                         "SET sql = substr(sql, 1, length(sql) - 1) || ', "
                                                         "[Bad] INTEGER4 GENERATED ALWAYS AS "
                                                         "(abs(-9223372036854775807 - 1)) NOT NULL)' WHERE "
                                                         "name = 'Locations'"))}));
         t.Script().AnswerMessage(IDOK);
         return QString();
     },
     "It holds a generated column \"Bad\" in its table \"Locations\".", true},
    // Values are checked as they are copied; the first that does not fit is
    // named by its table, column and row.
    {"a text where a number belongs",
     [](ZipRestoreFailureTest& t) {
         // The text 'many' goes into the Quantity column. The message names the row by its place
         // in the table, counted from 1.
         Standard(t, t.Crafted(QStringLiteral("text.zip"),
                               {zipcraft::File("QUILLDB.MDB",
                                               t.ChangedBytes(QStringLiteral("text"), t.Host().password,
                                                              "INSERT INTO [My Collection] (ID, Quantity) "
                                                              "VALUES (41, 'many')"))}));
         t.Script().AnswerMessage(IDOK);
         return QString();
     },
     "the column \"Quantity\" of its table \"My Collection\" holds a text where a number belongs in its row "
     "1, "
     "so nothing was restored.",
     true},
    {"a key out of range",
     [](ZipRestoreFailureTest& t) {
         // 4294967296 is 2^32, past the 2147483647 the message gives as the top. The row before it
         // is valid, so the bad value is named as row 2.
         Standard(t, t.Crafted(QStringLiteral("key.zip"),
                               {zipcraft::File("QUILLDB.MDB",
                                               t.ChangedBytes(QStringLiteral("key"), t.Host().password,
                                                              "INSERT INTO [My Collection] (ID, Quantity) "
                                                              "VALUES (40, 1); INSERT INTO [My Collection] "
                                                              "(ID, Quantity, TypeID) VALUES (41, 1, "
                                                              "4294967296)"))}));
         t.Script().AnswerMessage(IDOK);
         return QString();
     },
     "the column \"TypeID\" of its table \"My Collection\" holds a key that is not a whole number from 0 to "
     "2147483647 in its row 2",
     true},
    {"a text longer than its column",
     [](ZipRestoreFailureTest& t) {
         // hex(zeroblob(150)) gives 300 hex digits, two per byte, and substr keeps 256 of them.
         // That is one more than the column's 255 characters.
         Standard(t, t.Crafted(QStringLiteral("long.zip"),
                               {zipcraft::File("QUILLDB.MDB",
                                               t.ChangedBytes(QStringLiteral("long"), t.Host().password,
                                                              "INSERT INTO Types (TypeID, Country) VALUES "
                                                              "(9100001, substr(hex(zeroblob(150)), 1, "
                                                              "256))"))}));
         t.Script().AnswerMessage(IDOK);
         return QString();
     },
     "the column \"Country\" of its table \"Types\" holds a text longer than its 255 characters in its row 1",
     true},
    // Checks that look only at the kind of a value (a memo, a picture).
    {"binary data in a memo",
     [](ZipRestoreFailureTest& t) {
         // The first row's comment is text, and the second holds the blob x'00ff', so the message
         // names row 2.
         Standard(t,
                  t.Crafted(QStringLiteral("memo.zip"),
                            {zipcraft::File("QUILLDB.MDB",
                                            t.ChangedBytes(QStringLiteral("memo"), t.Host().password,
                                                           "INSERT INTO [My Collection] (ID, Quantity, "
                                                           "Comments) VALUES (41, 1, 'fine'); INSERT INTO "
                                                           "[My Collection] (ID, Quantity, Comments) VALUES "
                                                           "(42, 1, x'00ff')"))}));
         t.Script().AnswerMessage(IDOK);
         return QString();
     },
     "the column \"Comments\" of its table \"My Collection\" holds binary data where a text belongs in its "
     "row 2",
     true},
    {"a text where a picture belongs",
     [](ZipRestoreFailureTest& t) {
         // A text in the Bitmap column, where the program keeps binary picture data.
         Standard(t, t.Crafted(QStringLiteral("bitmap.zip"),
                               {zipcraft::File("QUILLDB.MDB",
                                               t.ChangedBytes(QStringLiteral("bitmap"), t.Host().password,
                                                              "INSERT INTO [My Collection] (ID, Quantity, "
                                                              "Bitmap) VALUES (41, 1, 'picture')"))}));
         t.Script().AnswerMessage(IDOK);
         return QString();
     },
     "the column \"Bitmap\" of its table \"My Collection\" holds a text or number where binary data belongs "
     "in its row 1",
     true},
    // A name that could hide or turn text around is shown as it is.
    {"a refusal naming a table with a right-to-left override",
     [](ZipRestoreFailureTest& t) {
         Standard(t, t.Crafted(QStringLiteral("rlo.zip"),
                               {zipcraft::File("QUILLDB.MDB",
                                               t.ChangedBytes(QStringLiteral("rlo"), t.Host().password,
                                                              "CREATE TABLE [Old\xE2\x80\xAEsnioc] AS SELECT "
                                                              "* FROM CollectionTemplate; INSERT INTO "
                                                              "[Old\xE2\x80\xAEsnioc] (ID, Quantity, "
                                                              "NationalCity) VALUES (1, 'lots', 'X')"))}));
         t.Script().AnswerMessage(IDOK);
         return QString();
     },
     "the column \"Quantity\" of its table \"Old\\u202Esnioc\" holds a text where a number belongs", true},
    {"password prompt cancelled",
     [](ZipRestoreFailureTest& t) {
         // The database uses another password, and the password prompt is cancelled, so nothing
         // else is asked.
         Standard(t, t.Crafted(QStringLiteral("pw.zip"),
                               {zipcraft::File("QUILLDB.MDB", t.DatabaseBytes(QStringLiteral("pw"),
                                                                              QStringLiteral("sesame")))}));
         t.Script().Cancel(PromptKind::Text);
         return QString();
     },
     "", true},
    {"reopening the restored file fails",
     [](ZipRestoreFailureTest& t) {
         // One open of the host fails, the reopen of the restored file. The restore then puts the
         // previous file back and says so.
         t.Host().failOpens = 1;
         Standard(t,
                  t.Crafted(QStringLiteral("reopen.zip"), {zipcraft::File("QUILLDB.MDB", GoodDb(t)),
                                                           zipcraft::File("BankNote1(1).jpg", "replaced")}));
         // The first message answer carries "(test)"; the second answers the message that the
         // previous data was put back.
         t.Script().AnswerMessage(IDOK, QStringLiteral("(test)"));
         t.Script().AnswerMessage(IDOK);
         return QString();
     },
     "your previous data was put back", true},
};

TEST_P(ZipRestoreFailureTest, LeavesDatabasePicturesAndOpenFileAsTheyWere)
{
    // Every case runs through this one body, and the trace names the case on each failure it
    // reports.
    const FailCase& c = GetParam();
    SCOPED_TRACE(c.what);
    // The snapshot holds the open state, the marker, a hash of the database and the pictures; the
    // end compares against it.
    const Snapshot before = Take();
    const qsizetype archivesBefore = Archives(m_host.defaultBackupDir).size();
    // A fatal failure inside arrange stops this test too, instead of restoring with a half-made
    // archive.
    ASSERT_NO_FATAL_FAILURE(c.arrange(*this));
    // Arranging may have made a backup of its own (to cut it).
    const qsizetype archivesArranged = Archives(m_host.defaultBackupDir).size();
    const Snapshot arranged = Take();
    // Arranging must leave the live state alone, so any change found later comes from the restore
    // itself.
    ASSERT_EQ(arranged, before);

    // Every case uses true, the variant that reloads on success; a failed restore must return
    // false.
    EXPECT_FALSE(m_backup->RestoreBackup(true));
    // No scripted answer is left over, so the restore reached each prompt the case expected.
    EXPECT_EQ(m_prompts.PendingAnswers(), 0);
    const Snapshot after = Take();
    EXPECT_EQ(after.open, before.open);
    EXPECT_EQ(after.marker, before.marker);
    EXPECT_EQ(after.databaseHash, before.databaseHash);
    EXPECT_EQ(after.pictures, before.pictures);
    const QStringList shown = Messages();
    // An empty message means a silent failure: at most the question was shown.
    if (QLatin1String(c.message).isEmpty()) {
        EXPECT_TRUE(shown.size() <= 1) << shown.join(u'|').toStdString(); // the question only
    } else {
        ASSERT_FALSE(shown.isEmpty());
        EXPECT_TRUE(shown.last().contains(QString::fromUtf8(c.message))) << shown.last().toStdString();
    }
    // One more archive appears only in cases that got past the safety backup.
    EXPECT_EQ(Archives(m_host.defaultBackupDir).size(), archivesArranged + (c.safetyBackup ? 1 : 0));
    EXPECT_GE(archivesArranged, archivesBefore);
    EXPECT_TRUE(AllLeftovers().isEmpty()) << AllLeftovers().join(u'|').toStdString();
}

// gtest names the instances by index, Cases/...0 and onward; the trace gives each case's `what`.
INSTANTIATE_TEST_SUITE_P(Cases, ZipRestoreFailureTest, ::testing::ValuesIn(kFailCases));

// A collection file from elsewhere is restored as data only: what its
// crafted schema would make of the program's writes is gone.
struct CraftedKind
{
    // The case's name, shown by SCOPED_TRACE since test names use only the index.
    const char* what;
    // Builds the SQL that gives the collection its crafted schema, run outside the program on the
    // made file.
    QByteArray (*script)();
    const char* second; // run after the script on its own connection, or null
    // What the user sees on the restored file.
    void (*check)(CDaoDatabase& db, const QString& path);
};

// A note added as the note sheet adds one: only the fields the user set are
// written. Answers its id.
qint32 AddNote(CDaoDatabase& db)
{
    // A dynaset lets AddNew write only the fields set, so the database fills the rest. This is
    // what makes crafted defaults show.
    CDaoRecordset rs(&db);
    rs.Open(dbOpenDynaset, QStringLiteral("SELECT * FROM [My Collection]"));
    rs.AddNew();
    rs.SetFieldValue(QStringLiteral("Quantity"), COleVariant(qint32(1)));
    rs.SetFieldValue(QStringLiteral("CollectionId"), COleVariant(qint32(1)));
    rs.Update();
    // After Update, DAO leaves the current record where it was before AddNew. Moving to the
    // last-modified bookmark puts the new row under the cursor to read its ID.
    rs.SetBookmark(rs.GetLastModifiedBookmark());
    const qint32 id = services::VarLong(rs.GetFieldValue(QStringLiteral("ID")));
    rs.Close();
    return id;
}

// Adds an attachment the same way, setting only its parent and a description. It answers the
// ItemID the database assigned.
qint32 AddAttachment(CDaoDatabase& db, qint32 parent)
{
    CDaoRecordset rs(&db);
    rs.Open(dbOpenDynaset, QStringLiteral("SELECT * FROM [Attachments]"));
    rs.AddNew();
    rs.SetFieldValue(QStringLiteral("ParentItemID"), COleVariant(parent));
    rs.SetFieldValue(QStringLiteral("Description"), COleVariant(QStringLiteral("scan")));
    rs.Update();
    rs.SetBookmark(rs.GetLastModifiedBookmark());
    const qint32 id = services::VarLong(rs.GetFieldValue(QStringLiteral("ItemID")));
    rs.Close();
    return id;
}

// A read-only snapshot of the query's first row. When the query gives no row, the variant stays as
// it was default-constructed.
COleVariant Field(CDaoDatabase& db, const QString& sql, const QString& field)
{
    CDaoRecordset rs(&db);
    rs.Open(dbOpenSnapshot, sql, dbReadOnly);
    COleVariant value;
    if (!rs.IsEOF())
        value = rs.GetFieldValue(field);
    rs.Close();
    return value;
}

// The statistics tables of the file.
int Statistics(CDaoDatabase& db)
{
    // The count starts at -1, so a query that fails to prepare or step can never look like "no
    // statistics".
    sqlite3_stmt* st = nullptr;
    int count = -1;
    // In LIKE, '_' matches any one character, so every sqlite_stat table is counted whatever its
    // number.
    if (sqlite3_prepare_v2(db.connection()->handle(),
                           "SELECT COUNT(*) FROM sqlite_master WHERE name LIKE 'sqlite_stat%'", -1, &st,
                           nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
        count = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    return count;
}

// The plan SQLite picks for the notes of one collection in id order, as a
// list of that collection reads them.
QString ListPlan(CDaoDatabase& db)
{
    // The raw handle is used because EXPLAIN QUERY PLAN output is SQLite's own and does not go
    // through DAO.
    sqlite3* h = db.connection()->handle();
    sqlite3_stmt* st = nullptr;
    QStringList plan;
    if (sqlite3_prepare_v2(h,
                           "EXPLAIN QUERY PLAN SELECT ID FROM \"My Collection\" WHERE CollectionId = 1 "
                           "ORDER BY ID",
                           -1, &st, nullptr) == SQLITE_OK) {
        // Column 3 of each plan row is its detail text. The steps are joined with "|" so one
        // contains() can look for the index step.
        while (sqlite3_step(st) == SQLITE_ROW)
            plan << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 3)));
    }
    sqlite3_finalize(st);
    return plan.join(u'|');
}

const CraftedKind kCraftedKinds[] = {
    {"column defaults the program does not set", craftedfiles::Defaults, nullptr,
     [](CDaoDatabase& db, const QString&) {
         // The new note sets only Quantity and CollectionId. The other fields must come out as the
         // program's own schema leaves them, not with the crafted defaults.
         const qint32 id = AddNote(db);
         const QString note = QStringLiteral("SELECT * FROM [My Collection] WHERE ID = %1").arg(id);
         EXPECT_TRUE(Field(db, note, QStringLiteral("Comments")).IsNull());
         EXPECT_EQ(services::VarLong(Field(db, note, QStringLiteral("Want"))), 0);
         EXPECT_TRUE(Field(db, note, QStringLiteral("Current Value")).IsNull());
         const qint32 item = AddAttachment(db, id);
         EXPECT_TRUE(Field(db, QStringLiteral("SELECT * FROM Attachments WHERE ItemID = %1").arg(item),
                           QStringLiteral("Path"))
                         .IsNull());
     }},
    {"a column whose default is 300 MB of zeros", craftedfiles::PaddingDefault, nullptr,
     [](CDaoDatabase& db, const QString& path) {
         // Two added notes would each carry the 300 MB default if it had survived. Under 5 << 20
         // bytes (5 MiB), the file shows it did not.
         AddNote(db);
         AddNote(db);
         EXPECT_LT(QFileInfo(path).size(), 5 << 20);
         // The existing note 41 keeps its comment "kept", so only the default was dropped, not the
         // data.
         EXPECT_EQ(services::VarText(Field(db, QStringLiteral("SELECT * FROM [My Collection] WHERE ID = 41"),
                                           QStringLiteral("Comments"))),
                   QStringLiteral("kept"));
     }},
    {"the counters at 2147483647", [] { return craftedfiles::Counters("2147483647"); }, nullptr,
     [](CDaoDatabase& db, const QString&) {
         // The highest existing ids are 41 for notes and 7 for attachments. New ones continue from
         // them at 42 and 8, not from the crafted counter.
         EXPECT_EQ(AddNote(db), 42);
         EXPECT_EQ(AddAttachment(db, 41), 8);
     }},
    {"the counters at 2^63-1", [] { return craftedfiles::Counters("9223372036854775807"); }, nullptr,
     [](CDaoDatabase& db, const QString&) {
         EXPECT_EQ(AddNote(db), 42);
         EXPECT_EQ(AddAttachment(db, 41), 8);
     }},
    {"the notes table WITHOUT ROWID", craftedfiles::WithoutRowid, nullptr,
     [](CDaoDatabase& db, const QString&) {
         // The order by Comments shows the table's data was read; 41 is the id of the note the
         // script keeps.
         EXPECT_EQ(services::VarLong(Field(db,
                                           QStringLiteral("SELECT * FROM [My Collection] ORDER BY [Comments] "
                                                          "DESC"),
                                           QStringLiteral("ID"))),
                   41);
         EXPECT_EQ(AddNote(db), 42);
     }},
    {"the notes table STRICT with whole-number amounts", craftedfiles::StrictIntegerMoney, nullptr,
     [](CDaoDatabase& db, const QString&) {
         const QString note = QStringLiteral("SELECT * FROM [My Collection] WHERE ID = 41");
         // COleCurrency keeps ten-thousandths in m_cur, so 30000 is 3.0000. Writing
         // COleCurrency(12, 5000), which is 12.5, stores 125000.
         EXPECT_EQ(COleCurrency(Field(db, note, QStringLiteral("Amount Paid"))).m_cur, 30000);
         CDaoRecordset rs(&db);
         rs.Open(dbOpenDynaset, note);
         rs.Edit();
         rs.SetFieldValue(QStringLiteral("Amount Paid"), COleVariant(COleCurrency(12, 5000)));
         rs.Update();
         rs.Close();
         EXPECT_EQ(COleCurrency(Field(db, note, QStringLiteral("Amount Paid"))).m_cur, 125000);
     }},
    {"the types' country compared byte for byte", craftedfiles::BinaryCountry,
     craftedfiles::kBinaryCountryReindex,
     [](CDaoDatabase& db, const QString&) {
         // After the second script, the comparison must find the one type whose country is
         // RURITANIA.
         EXPECT_EQ(testsupport::QueryLong(db, QStringLiteral("SELECT COUNT(*) FROM Types WHERE Country = "
                                                             "'RURITANIA'")),
                   1);
     }},
    {"forged statistics", craftedfiles::ForgedStatistics, nullptr,
     [](CDaoDatabase& db, const QString&) {
         // The forged statistics tables are gone after the restore. The planner picks the
         // CollectionId index for one collection's notes.
         EXPECT_EQ(Statistics(db), 0);
         EXPECT_TRUE(
             ListPlan(db).contains(QStringLiteral("INDEX My Collection.CollectionId (CollectionId=?)")))
             << ListPlan(db).toStdString();
     }},
};

class ZipRestoreCraftedTest : public ZipRestoreTest, public ::testing::WithParamInterface<CraftedKind>
{
};

TEST_P(ZipRestoreCraftedTest, IsRestoredAsDataOnly)
{
    const CraftedKind& c = GetParam();
    SCOPED_TRACE(c.what);
    // The crafted file begins as a normal collection with the marker "crafted". The script then
    // gives it the schema under test.
    const QString path = home().home() + QStringLiteral("/crafted.MDB");
    ASSERT_TRUE(WriteFile(path, DatabaseBytes(QStringLiteral("crafted"), m_host.password)));
    ASSERT_NO_FATAL_FAILURE(testsupport::RunScriptOutside(path, c.script().constData()));
    // The second script runs only for kinds that have one, after the first, on a connection of its
    // own.
    if (c.second) {
        ASSERT_NO_FATAL_FAILURE(testsupport::RunScriptOutside(path, c.second));
    }
    const QString archive =
        Crafted(QStringLiteral("crafted.zip"), {zipcraft::File("QUILLDB.MDB", ReadFile(path))});
    ScriptRestoreOf(archive);
    // false is passed, so the host does not reload, and the check works on the database the
    // restore opened.
    ASSERT_TRUE(m_backup->RestoreBackup(false)) << Messages().join(u'|').toStdString();
    EXPECT_EQ(Marker(), QStringLiteral("crafted"));
    // DAO throws CDaoException pointers. The catch reports the error text as a failure and frees
    // the exception with Delete().
    try {
        c.check(m_host.db, m_host.GetDatabasePath());
    } catch (CDaoException* e) {
        QString text;
        e->GetErrorMessage(text);
        e->Delete();
        ADD_FAILURE() << text.toStdString();
    }
    EXPECT_TRUE(AllLeftovers().isEmpty()) << AllLeftovers().join(u'|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Kinds, ZipRestoreCraftedTest, ::testing::ValuesIn(kCraftedKinds),
                         [](const ::testing::TestParamInfo<CraftedKind>& info) {
                             // gtest allows only letters, digits and underscores in test names.
                             // The `what` strings hold spaces, so the index names each instance.
                             return "Kind" + std::to_string(info.index);
                         });

// The ids of purged notes and attachments are not handed out again after a
// restore: a note added then takes a new id, never one whose leftover
// pictures or attachments would become its own.
TEST_F(ZipRestoreTest, ANoteAddedAfterARestoreTakesNoPurgedId)
{
    // Two notes in a row: the purged one has the higher id, so it is the one a counter rebuilt
    // from the surviving rows would hand out again.
    const qint32 kept = AddNote(m_host.db);
    const qint32 purged = AddNote(m_host.db);
    ASSERT_GT(purged, kept);
    const qint32 keptItem = AddAttachment(m_host.db, kept);
    const qint32 purgedItem = AddAttachment(m_host.db, purged);
    ASSERT_GT(purgedItem, keptItem);
    // As Empty Deleted Notes removes them.
    ASSERT_NO_FATAL_FAILURE(testsupport::ExecOrFail(
        m_host.db, QStringLiteral("DELETE * FROM [Attachments] WHERE [ParentItemID] = %1").arg(purged)));
    ASSERT_NO_FATAL_FAILURE(testsupport::ExecOrFail(
        m_host.db, QStringLiteral("DELETE * FROM [My Collection] WHERE [ID] = %1").arg(purged)));

    // The backup is made after the purge, so the archive no longer holds the purged rows.
    const QString archive = MakeBackup();
    ScriptRestoreOf(archive);
    ASSERT_TRUE(m_backup->RestoreBackup(false)) << Messages().join(u'|').toStdString();
    // If kept is 42 and purged is 43, the next note must be 44, even though 43 is free in the
    // restored data.
    EXPECT_EQ(AddNote(m_host.db), purged + 1);
    EXPECT_EQ(AddAttachment(m_host.db, kept), purgedItem + 1);
}

TEST_F(ZipRestoreTest, RestoreFromAGivenArchiveAlwaysAsks)
{
    // The backup holds "current". The marker then changes, so the restore's effect can be seen.
    const QString archive = MakeBackup();
    ASSERT_NO_FATAL_FAILURE(SetMarker(QStringLiteral("changed")));
    // No to the question leaves the marker and makes no safety backup; only the archive above
    // exists.
    m_prompts.AnswerMessage(IDNO);
    EXPECT_FALSE(m_backup->RestoreFromZip(archive));
    EXPECT_EQ(Marker(), QStringLiteral("changed"));
    EXPECT_EQ(Archives(m_host.defaultBackupDir).size(), 1) << "no safety backup after No";

    // Yes to the same question restores, with one safety backup and one reload.
    m_prompts.AnswerMessage(IDYES);
    ASSERT_TRUE(m_backup->RestoreFromZip(archive));
    EXPECT_EQ(Marker(), QStringLiteral("current"));
    EXPECT_EQ(Archives(m_host.defaultBackupDir).size(), 2);
    EXPECT_EQ(m_host.reloads, 1);
}

// A collection file kept elsewhere through a link in the data folder stays
// a link: the restored collection is written where it points.
TEST_F(ZipRestoreTest, ACollectionFileThatIsALinkStaysOneAndWhereItPointsIsRestored)
{
    const QString archive = MakeBackup();
    ASSERT_FALSE(archive.isEmpty());
    ASSERT_NO_FATAL_FAILURE(SetMarker(QStringLiteral("changed")));
    m_host.db.Close();
    // The collection moves to another folder, and a link named as the live file points at it. The
    // host then opens it through the link.
    const QString kept = home().home() + QStringLiteral("/kept/Collection.MDB");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(kept).absolutePath()));
    const QString live = m_host.GetDatabasePath();
    ASSERT_TRUE(QFile::rename(live, kept));
    ASSERT_TRUE(QFile::link(kept, live));
    ASSERT_TRUE(m_host.OpenDatabase(m_host.password));

    ScriptRestoreOf(archive);
    ASSERT_TRUE(m_backup->RestoreBackup(false)) << Messages().join(u'|').toStdString();
    // The restore wrote through the link: the live path is still a link, and it names the same
    // target.
    const QFileInfo link(live);
    EXPECT_TRUE(link.isSymLink());
    EXPECT_EQ(link.symLinkTarget(), kept);
    EXPECT_EQ(Marker(), QStringLiteral("current"));
    m_host.db.Close();
    // What the link points to is the restored collection itself.
    ASSERT_TRUE(QFile::remove(live));
    ASSERT_TRUE(QFile::copy(kept, live));
    ASSERT_TRUE(m_host.OpenDatabase(m_host.password));
    EXPECT_EQ(Marker(), QStringLiteral("current"));
    // The target's folder holds only the collection, hidden files included, so nothing was left
    // beside it.
    EXPECT_EQ(QDir(QFileInfo(kept).absolutePath())
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("Collection.MDB")});
    EXPECT_TRUE(AllLeftovers().isEmpty()) << AllLeftovers().join(u'|').toStdString();
}

// An archive that is a pipe, or a link to one, is refused at once with a
// message naming it: the restore never waits on it.
TEST_F(ZipRestoreTest, AnArchiveThatIsAPipeIsRefusedAtOnce)
{
    const QString pipe = home().home() + QStringLiteral("/pipe.zip");
    // A FIFO with owner-only rights: opening it for reading would block until a writer appears.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString link = home().home() + QStringLiteral("/link.zip");
    // The link checks that a path leading to a pipe is refused too, not only the pipe itself.
    ASSERT_TRUE(QFile::link(pipe, link));
    for (const QString& path : {pipe, link}) {
        SCOPED_TRACE(path.toStdString());
        // The restore runs bounded, and no value comes back when it does not finish in time. An
        // empty result therefore means it waited on the pipe.
        const std::optional<QByteArray> answer = testsupport::RunBounded([&] {
            m_prompts.AnswerMessage(IDOK, QStringLiteral("can't be restored"));
            const bool restored = m_backup->RestoreArchive(path, false);
            // The bool goes through arg() as a number, so a refusal reads "restored=0". The
            // expected text below matches that.
            return (Messages().join(u'|') + QStringLiteral("|restored=%1").arg(restored)).toUtf8();
        });
        ASSERT_TRUE(answer.has_value()) << "the restore waited on the pipe";
        // The message names the path with native separators and is the only message shown.
        EXPECT_EQ(
            QString::fromUtf8(*answer),
            QStringLiteral("The file %1 can't be restored: it is a device, a pipe or another special file, "
                           "not a plain file, so nothing was restored.|restored=0")
                .arg(QDir::toNativeSeparators(path)));
    }
    // Neither refusal touched the open collection or left temporary files.
    EXPECT_EQ(Marker(), QStringLiteral("current"));
    EXPECT_TRUE(AllLeftovers().isEmpty()) << AllLeftovers().join(u'|').toStdString();
}

} // namespace
