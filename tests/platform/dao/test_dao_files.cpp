// Opening, passwords, compaction, repair and the DAO error numbers.
#include "platform/dao/daoconnection.h"
#include "platform/dao/daoexception.h"
#include "platform/dao/daorepair.h"
#include "platform/jetsql/jetsql.h"
#include "support/foreigntexts.h"
#include "support/pagedamage.h"
#include "test_dao_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using daotest::DaoCode;
using daotest::DaoFixture;

namespace {

// Returns the whole file. The open's result is not checked, so a missing file gives an empty
// array.
QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// Notes has the unique index ByName and one row, One with Qty 1. The error cases and the later
// tests rely on both.
class DaoFiles : public DaoFixture
{
protected:
    void SetUp() override
    {
        DaoFixture::SetUp();
        Exec(QStringLiteral("CREATE TABLE Notes (ID AUTOINCREMENT, Name TEXT(50), Qty LONG)"));
        Exec(QStringLiteral("CREATE UNIQUE INDEX ByName ON Notes (Name)"));
        Exec(QStringLiteral("INSERT INTO Notes (Name, Qty) VALUES ('One', 1)"));
    }
};

TEST_F(DaoFiles, ErrorNumbersOfTheEngine)
{
    // Each case pairs a description and the DAO number expected from running its action through
    // DaoCode.
    struct Case
    {
        const char* what;
        int code;
        std::function<void()> action;
    };
    CDaoRecordset empty(&db);
    // No row has Qty over 100, so this recordset has no current record to move from or read.
    empty.Open(dbOpenDynaset, QStringLiteral("SELECT * FROM Notes WHERE Qty > 100"));
    // The cases share the fixture's connection and run in order. In the duplicate-key case, 'one'
    // differs from the existing 'One' only in case, yet a duplicate on ByName is expected. The
    // last case creates a database over the fixture's own file.
    const Case cases[] = {
        {"table exists", 3010, [&] { Exec(QStringLiteral("CREATE TABLE Notes (X LONG)")); }},
        {"no current record", 3021, [&] { empty.MoveNext(); }},
        {"no current record value", 3021, [&] { empty.GetFieldValue(0); }},
        {"duplicate key", 3022, [&] { Exec(QStringLiteral("INSERT INTO Notes (Name) VALUES ('one')")); }},
        {"unknown name in UPDATE", 3061, [&] { Exec(QStringLiteral("UPDATE Notes SET Nope = 1")); }},
        {"unknown name in SELECT", 3061,
         [&] {
             CDaoRecordset r(&db);
             r.Open(dbOpenDynaset, QStringLiteral("SELECT Nope FROM Notes"));
         }},
        {"no such table", 3078, [&] { Exec(QStringLiteral("DELETE * FROM Missing")); }},
        {"select is not an action", 3065, [&] { Exec(QStringLiteral("SELECT * FROM Notes")); }},
        {"unknown field name", 3265,
         [&] {
             CDaoRecordset r(&db);
             r.Open(dbOpenDynaset, QStringLiteral("Notes"));
             r.GetFieldValue(QStringLiteral("Nope"));
         }},
        {"field exists", 3380, [&] { Exec(QStringLiteral("ALTER TABLE Notes ADD COLUMN Qty LONG")); }},
        {"no such index", 3372, [&] { Exec(QStringLiteral("DROP INDEX Nope ON Notes")); }},
        {"syntax", 3000, [&] { Exec(QStringLiteral("UPDATE Notes SET Qty = = 1")); }},
        {"not an index", 3800,
         [&] {
             CDaoRecordset r(&db);
             r.Open(dbOpenTable, QStringLiteral("Notes"));
             r.SetCurrentIndex(QStringLiteral("Nope"));
         }},
        {"database exists", 3204,
         [&] {
             CDaoDatabase other;
             other.Create(path);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(DaoCode(c.action), c.code);
    }
    // Dropping a column that does not exist is accepted with either of two numbers.
    const int dropMissing = DaoCode([&] { Exec(QStringLiteral("ALTER TABLE Notes DROP COLUMN Nope")); });
    EXPECT_TRUE(dropMissing == 3381 || dropMissing == 3061) << dropMissing;
}

TEST_F(DaoFiles, ReportErrorGoesThroughTheReporter)
{
    QStringList shown;
    // The reporter records each text it is shown and returns 1, so the test can see that
    // ReportError passes on the reporter's answer.
    const DaoErrorReporter previous = SetDaoErrorReporter([&](const QString& text, unsigned) {
        shown << text;
        return 1;
    });
    try {
        Exec(QStringLiteral("DELETE * FROM Missing"));
        ADD_FAILURE() << "no exception";
    } catch (CDaoException* e) {
        // ReportError returns the reporter's 1, and the text the reporter saw is the exception's
        // description.
        EXPECT_EQ(e->ReportError(), 1);
        EXPECT_EQ(e->m_pErrorInfo->m_strDescription, shown.value(0));
        // Exceptions are thrown as pointers and released with Delete.
        e->Delete();
    }
    SetDaoErrorReporter(previous);
    // Checked only after the previous reporter is back, so a failing ASSERT does not leave the
    // test's reporter installed.
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.first().contains(QStringLiteral("Missing")));
}

TEST_F(DaoFiles, TranslatorErrorsNameWhatTheyFound)
{
    // Each case gives a statement, the DAO number expected and the exact description.
    const struct
    {
        const char* sql;
        int code;
        const char* message;
    } cases[] = {
        {"UPDATE Notes SET Name = DLookup('Name', 'Notes')", 3085,
         "Undefined function 'DLookup' in expression."},
        {"DELETE FROM Notes WHERE ID = 1 ID", 3142, "Characters found after end of SQL statement."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        try {
            Exec(QString::fromUtf8(c.sql));
            ADD_FAILURE() << "no exception";
        } catch (CDaoException* e) {
            EXPECT_EQ(e->m_pErrorInfo->m_lErrorCode, c.code);
            EXPECT_EQ(e->m_pErrorInfo->m_strDescription, QString::fromUtf8(c.message));
            e->Delete();
        }
    }
    // The same in a Find criterion.
    CDaoRecordset rs(&db);
    rs.Open(dbOpenDynaset, QStringLiteral("SELECT * FROM Notes"));
    try {
        // Only the second half of the AND calls DLookup. The criterion is refused all the same,
        // with the same number and text as in a statement.
        rs.FindFirst(QStringLiteral("Qty = 1 AND DLookup('Qty', 'Notes') > 1"));
        ADD_FAILURE() << "no exception";
    } catch (CDaoException* e) {
        EXPECT_EQ(e->m_pErrorInfo->m_lErrorCode, 3085);
        EXPECT_EQ(e->m_pErrorInfo->m_strDescription,
                  QStringLiteral("Undefined function 'DLookup' in expression."));
        e->Delete();
    }
}

TEST_F(DaoFiles, OpenChecksFileAndPassword)
{
    // The fixture's file gets a password and is closed, so each case below opens it afresh.
    db.NewPassword(QString(), QStringLiteral("Wc6&oT6"));
    db.Close();
    QFile junk(dir.filePath(QStringLiteral("junk.mdb")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    // 4096 bytes of 'x' hold no valid header, which makes the "not a database" case.
    junk.write(QByteArray(4096, 'x'));
    junk.close();
    // A file whose header is right but whose schema page is not.
    const QString brokenSchema = dir.filePath(QStringLiteral("schema.mdb"));
    ASSERT_TRUE(QFile::copy(path, brokenSchema));
    {
        QFile f(brokenSchema);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // Keeps the first 100 bytes, SQLite's file header, and overwrites the next 3996, up to
        // byte 4096, with a fill byte.
        f.seek(100);
        f.write(QByteArray(3996, '\xA5'));
    }

    struct Case
    {
        const char* what;
        QString file;
        QString connect;
        int code;
    };
    // A missing file and a missing folder give different numbers. The damaged schema fails even
    // with the right password.
    const Case cases[] = {
        {"right password", path, QStringLiteral(";PWD=Wc6&oT6"), 0},
        {"wrong password", path, QStringLiteral(";PWD=wrong"), 3031},
        {"no password", path, QString(), 3031},
        {"missing file", dir.filePath(QStringLiteral("none.mdb")), QString(), 3024},
        {"missing folder", dir.filePath(QStringLiteral("no/none.mdb")), QString(), 3044},
        {"not a database", junk.fileName(), QString(), 3049},
        {"damaged schema", brokenSchema, QStringLiteral(";PWD=Wc6&oT6"), 3049},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CDaoDatabase other;
        EXPECT_EQ(DaoCode([&] { other.Open(c.file, false, false, c.connect); }), c.code);
        // Only the cases expected to succeed leave the database open.
        EXPECT_EQ(other.IsOpen(), c.code == 0);
    }
    // A failed open of a missing file must not create it.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("none.mdb"))));

    CDaoDatabase reopened;
    reopened.Open(path, false, false, QStringLiteral(";PWD=Wc6&oT6"));
    // A wrong old password in NewPassword fails with the same number as a wrong password at open.
    EXPECT_EQ(DaoCode([&] { reopened.NewPassword(QStringLiteral("bad"), QStringLiteral("x")); }), 3031);
    // An empty new password removes the protection, after which any password in the connect string
    // opens the file.
    reopened.NewPassword(QStringLiteral("Wc6&oT6"), QString());
    reopened.Close();
    CDaoDatabase unprotected;
    EXPECT_EQ(DaoCode([&] { unprotected.Open(path, false, false, QStringLiteral(";PWD=anything")); }), 0);
}

TEST_F(DaoFiles, CompactionWritesACopyAndLeavesTheSource)
{
    db.NewPassword(QString(), QStringLiteral("pw"));
    // Adds N0..N49 with Qty 0..49. Deleting Qty < 40 removes them from N0 to N39 as well as One,
    // which leaves 10 rows.
    for (int i = 0; i < 50; ++i)
        Exec(QStringLiteral("INSERT INTO Notes (Name, Qty) VALUES ('N%1', %1)").arg(i));
    Exec(QStringLiteral("DELETE * FROM Notes WHERE Qty < 40"));
    db.Close();
    // Bytes taken before compaction, to show later that the source was not touched.
    const QByteArray before = ReadAll(path);
    const QString target = dir.filePath(QStringLiteral("copy.mdb"));

    // The wrong password fails. The next compaction succeeds onto the same target, so this failure
    // left no file there.
    EXPECT_EQ(DaoCode([&] {
                  CDaoWorkspace::CompactDatabase(path, target, QString::fromLatin1(dbLangGeneral), 0,
                                                 QStringLiteral(";PWD=bad"));
              }),
              3031);
    CDaoWorkspace::CompactDatabase(path, target, QString::fromLatin1(dbLangGeneral), 0,
                                   QStringLiteral(";PWD=pw"));
    EXPECT_EQ(ReadAll(path), before);
    // A second compaction onto the now-existing copy is refused with the number Create gives for
    // an existing file.
    EXPECT_EQ(DaoCode([&] {
                  CDaoWorkspace::CompactDatabase(path, target, QString::fromLatin1(dbLangGeneral), 0,
                                                 QStringLiteral(";PWD=pw"));
              }),
              3204);

    CDaoDatabase copy;
    // The copy keeps the source's password.
    copy.Open(target, false, false, QStringLiteral(";PWD=pw"));
    CDaoRecordset rs(&copy);
    rs.Open(dbOpenDynaset, QStringLiteral("Notes"));
    EXPECT_EQ(rs.GetRecordCount(), 10); // N40..N49
}

// A table of rows spread over many pages, written in one transaction.
void FillBigTable(CDaoDatabase& db, int rows)
{
    // Each row holds 300 copies of one letter, cycling a to z by i % 26, so the table spans many
    // pages.
    db.Execute(QStringLiteral("CREATE TABLE Big (ID AUTOINCREMENT, Body MEMO)"), dbFailOnError);
    // Uses the database's workspace if it has one, otherwise the default, so the transaction
    // covers this database's writes.
    CDaoWorkspace* ws = db.m_pWorkspace ? db.m_pWorkspace : CDaoWorkspace::Default();
    ws->BeginTrans();
    CDaoRecordset rs(&db);
    rs.Open(dbOpenDynaset, QStringLiteral("Big"));
    for (int i = 0; i < rows; ++i) {
        rs.AddNew();
        rs.SetFieldValue(QStringLiteral("Body"), COleVariant(QString(300, QChar(u'a' + i % 26))));
        rs.Update();
    }
    rs.Close();
    ws->CommitTrans();
}

TEST_F(DaoFiles, RepairRecoversAroundADamagedPage)
{
    const int total = 600;
    // 600 rows of 300 characters, about 180000 characters of Body over many leaf pages.
    FillBigTable(db, total);
    db.Close();

    // Wreck the table's middle leaf page.
    ASSERT_TRUE(testsupport::DamageMiddleLeafPage(path, QStringLiteral("Big")));
    // The open reads the header and the schema only; the statement that
    // meets the damaged page fails with 3049.
    CDaoDatabase broken;
    // The open itself succeeds. IsFileDamaged is then expected to report the damage.
    ASSERT_EQ(DaoCode([&] { broken.Open(path); }), 0);
    EXPECT_TRUE(broken.IsFileDamaged());
    EXPECT_EQ(DaoCode([&] {
                  CDaoRecordset all(&broken);
                  // Summing every Body has to read every leaf page, including the damaged one.
                  all.Open(dbOpenSnapshot, QStringLiteral("SELECT Sum(Len(Body)) FROM Big"));
              }),
              3049);
    broken.Close();

    CDaoWorkspace::RepairDatabase(path);
    // Repair keeps the damaged file beside the repaired one, under its name plus ".damaged".
    EXPECT_TRUE(QFileInfo::exists(path + QStringLiteral(".damaged")));
    CDaoDatabase repaired;
    ASSERT_EQ(DaoCode([&] { repaired.Open(path); }), 0);
    CDaoRecordset back(&repaired);
    back.Open(dbOpenDynaset, QStringLiteral("SELECT ID FROM Big ORDER BY ID"));
    // Rows on the wrecked page are lost but most survive, so the count lies between 301 and 599.
    const int kept = back.GetRecordCount();
    EXPECT_GT(kept, total / 2);
    EXPECT_LT(kept, total);
    back.MoveLast();
    // The last ID is still 600, so rows stored beyond the damaged page were recovered.
    EXPECT_EQ(back.GetFieldValue(0).lVal, total); // rows after the damage were found again
    // A new row does not take an id that existed before.
    back.AddNew();
    // The new row's ID is above 600. CancelUpdate then leaves the file without it.
    EXPECT_GT(back.GetFieldValue(QStringLiteral("ID")).lVal, total);
    back.CancelUpdate();
}

TEST_F(DaoFiles, RepairWhoseCopyFailsItsCheckKeepsTheFile)
{
    FillBigTable(db, 200);
    db.Close();
    ASSERT_TRUE(testsupport::DamageMiddleLeafPage(path, QStringLiteral("Big")));
    const QByteArray damaged = ReadAll(path);

    // The copy gets damaged as well, after it is written and before it is checked.
    QString copyPath;
    // The hook runs once the repair's copy is written and damages that copy with another fill
    // byte, so the repair's check of the copy fails.
    const auto previous = dao::SetRepairCopyWrittenHook([&](const QString& copy) {
        copyPath = copy;
        EXPECT_TRUE(testsupport::DamageMiddleLeafPage(copy, QStringLiteral("Big"), '\x5A'));
    });
    const int code = DaoCode([&] { CDaoWorkspace::RepairDatabase(path); });
    // The previous hook is restored before any check, so a failing check does not leave the test's
    // hook installed.
    dao::SetRepairCopyWrittenHook(previous);

    EXPECT_EQ(code, 3049);
    EXPECT_FALSE(copyPath.isEmpty());
    // The damaged file is still byte for byte what it was before the repair.
    EXPECT_TRUE(ReadAll(path) == damaged) << "the file was replaced";
    // Only the collection file is left in the folder: neither the copy nor a ".damaged" file stays
    // behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("QUILLDB.MDB")});
}

TEST_F(DaoFiles, ReadOnlyAccessRefusesWritingStatements)
{
    // The shared pointer keeps the connection alive for the whole test.
    const std::shared_ptr<dao::Connection> conn = db.connection();
    ASSERT_TRUE(conn);
    const QString copy = dir.filePath(QStringLiteral("copy.mdb"));
    const qint64 version = conn->QueryInt(QStringLiteral("PRAGMA user_version"));
    const char* const writes[] = {
        "INSERT INTO Notes (Name, Qty) VALUES ('Two', 2)",
        "REPLACE INTO Notes (ID, Name, Qty) VALUES (1, 'One', 9)",
        "UPDATE Notes SET Qty = 9",
        "DELETE FROM Notes",
        "CREATE TABLE Other (X INTEGER)",
        "CREATE INDEX ByQty ON Notes (Qty)",
        "DROP INDEX \"Notes.ByName\"",
        "DROP TABLE Notes",
        "ALTER TABLE Notes ADD COLUMN Extra TEXT",
        "PRAGMA user_version = 77",
        "VACUUM",
        "VACUUM INTO 'copy.mdb'",
    };
    // Each writing statement is prepared under Access::ReadOnly and run, and must fail with 3027.
    // The VACUUM INTO target is swapped for a quoted path in the temporary folder.
    for (const char* sql : writes) {
        SCOPED_TRACE(sql);
        QString text = QString::fromUtf8(sql);
        text.replace(QStringLiteral("'copy.mdb'"), jet::quoteText(copy));
        EXPECT_EQ(DaoCode([&] {
                      dao::Statement st =
                          conn->Prepare(text, dao::Access::ReadOnly, jet::StatementKind::Other);
                      st.Run();
                  }),
                  3027);
    }
    // Nothing was written, and reading under the same access works.
    EXPECT_FALSE(QFileInfo::exists(copy));
    // Reading under the same access still works: one row, One with 1, and then the end.
    dao::Statement read = conn->Prepare(QStringLiteral("SELECT Name, Qty FROM Notes"), dao::Access::ReadOnly,
                                        jet::StatementKind::Select);
    ASSERT_TRUE(read.Step());
    EXPECT_EQ(read.Text(0), QStringLiteral("One"));
    EXPECT_EQ(read.Int(1), 1);
    EXPECT_FALSE(read.Step());
    EXPECT_EQ(conn->QueryInt(QStringLiteral("PRAGMA user_version")), version);
    EXPECT_EQ(conn->QueryInt(QStringLiteral("SELECT count(*) FROM pragma_table_info('Notes')")), 3);
    EXPECT_EQ(
        conn->QueryInt(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name IN ('Other', 'ByQty')")),
        0);
    // The index named ByName in the fixture is stored as Notes.ByName, and it survived the refused
    // DROP INDEX.
    EXPECT_EQ(
        conn->QueryInt(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'Notes.ByName'")), 1);
}

TEST_F(DaoFiles, TransactionsRollBack)
{
    // Two is rolled back and Three committed, so Notes holds One and Three and the last row is
    // Three.
    CDaoWorkspace* ws = db.m_pWorkspace;
    ws->BeginTrans();
    Exec(QStringLiteral("INSERT INTO Notes (Name) VALUES ('Two')"));
    ws->Rollback();
    ws->BeginTrans();
    Exec(QStringLiteral("INSERT INTO Notes (Name) VALUES ('Three')"));
    ws->CommitTrans();
    CDaoRecordset rs(&db);
    rs.Open(dbOpenSnapshot, QStringLiteral("SELECT Name FROM Notes ORDER BY ID"));
    EXPECT_EQ(rs.GetRecordCount(), 2);
    rs.MoveLast();
    EXPECT_EQ(rs.GetFieldValue(0).bstrVal, QStringLiteral("Three"));
    // With no transaction open, CommitTrans fails with 3034.
    EXPECT_EQ(DaoCode([&] { ws->CommitTrans(); }), 3034);
}

// An open to write ends a journal a killed run left, but never the journal
// of a write transaction under way on another connection: that one goes
// on and commits.
TEST_F(DaoFiles, AnOpenToWriteLeavesTheJournalOfATransactionUnderWay)
{
    // The journal file exists only while the write transaction holds uncommitted changes.
    const QString journal = path + QStringLiteral("-journal");
    CDaoWorkspace* ws = db.m_pWorkspace;
    ws->BeginTrans();
    Exec(QStringLiteral("INSERT INTO Notes (Name) VALUES ('Two')"));
    ASSERT_TRUE(QFileInfo::exists(journal));
    {
        CDaoDatabase other;
        // An open to write from a second database while the first one's transaction is pending.
        other.Open(path, false, false, QString());
        EXPECT_TRUE(QFileInfo::exists(journal));
        other.Close();
    }
    EXPECT_TRUE(QFileInfo::exists(journal));
    ws->CommitTrans();
    // The commit ends the journal, and the row written before the second open is kept, giving 2
    // rows.
    EXPECT_FALSE(QFileInfo::exists(journal));
    CDaoRecordset rs(&db);
    rs.Open(dbOpenSnapshot, QStringLiteral("SELECT Name FROM Notes ORDER BY ID"));
    EXPECT_EQ(rs.GetRecordCount(), 2);
}

} // namespace

// Every message of the database layer speaks of this program's own
// collection file, never of another engine.
TEST(DaoErrorTexts, NoMessageNamesAnotherDatabaseEngine)
{
    int messages = 0;
    // Asks for the description of every number from 2000 to 4000. Those that fall back to the
    // generic "Database error N." text are skipped.
    for (int code = 2000; code <= 4000; ++code) {
        const QString text = dao::ErrorDescription(code, {QStringLiteral("a"), QStringLiteral("b")});
        if (text == QStringLiteral("Database error %1.").arg(code))
            continue;
        ++messages;
        // ForeignPlatformIn must find nothing in each real message.
        EXPECT_EQ(testsupport::ForeignPlatformIn(text), QString()) << code << ": " << text.toStdString();
    }
    // Guards against the loop passing because almost every number fell back to the generic text.
    EXPECT_GT(messages, 40);
    // The argument is put into the text as the missing table's name.
    EXPECT_EQ(
        dao::ErrorDescription(3078, {QStringLiteral("Missing")}),
        QStringLiteral("The collection file has no table or query 'Missing'. Make sure it exists and that "
                       "its name is spelled correctly."));
}
