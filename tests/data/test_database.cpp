// Opening the collection file: the missing-file question, passwords, a
// damaged file, the schema check and upgrade, the identifier seeds and the
// FrNum clean-up.
#include "data/file/databasepassword.h"
#include "data/file/idmarks.h"
#include "data/file/readerconnect.h"
#include "data/file/schemacompare.h"
#include "data/session/guarded.h"
#include "data/work/keyslices.h"
#include "platform/core/settings.h"
#include "platform/dao/daoconnection.h"
#include "platform/dao/daoconst.h"
#include "platform/dao/daodatabase.h"
#include "platform/dao/daoexception.h"
#include "platform/dao/daorecordset.h"
#include "platform/jetsql/jetsql.h"
#include "platform/ui/progressdlg.h"
#include "platform/ui/scriptedprompts.h"
#include "res/schema/storedfields.h"
#include "support/boundedchild.h"
#include "support/collectionfile_access.h"
#include "support/companionfiles.h"
#include "support/fixtures.h"
#include "support/pagedamage.h"
#include "support/rawsql.h"
#include "support/readonlyopencount.h"
#include "support/testdb.h"
#include "support/testsession.h"
#include "tests/data/appsettings_access.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

namespace {

using testsupport::TempHome;

using testsupport::RawExec;

// Column names of a table, read with SQLite itself.
QStringList RawColumns(const QString& path, const QString& table)
{
    QStringList names;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) ==
        SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        const QByteArray sql = QStringLiteral("PRAGMA table_info(\"%1\")").arg(table).toUtf8();
        if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) == SQLITE_OK) {
            while (sqlite3_step(st) == SQLITE_ROW)
                names << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
        }
        sqlite3_finalize(st);
    }
    sqlite3_close_v2(db);
    return names;
}

// The table an index is of and the columns it leads by, read with SQLite
// itself; empty when the file has no such index.
QStringList RawIndex(const QString& path, const QString& index)
{
    QStringList found;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) ==
        SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        const QByteArray sql =
            QByteArrayLiteral("SELECT tbl_name FROM sqlite_master WHERE type = 'index' AND "
                              "name = ?1 UNION ALL SELECT name FROM pragma_index_info(?1)");
        const QByteArray name = index.toUtf8();
        if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_bind_text(st, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT) == SQLITE_OK) {
            while (sqlite3_step(st) == SQLITE_ROW)
                found << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        }
        sqlite3_finalize(st);
    }
    sqlite3_close_v2(db);
    return found;
}

// The names of a table's declared columns, in order.
QStringList DeclaredColumns(const QString& table)
{
    QStringList names;
    for (const storedfields::Field& field : storedfields::FieldsOf(table))
        names << QLatin1String(field.name);
    return names;
}

const qsizetype kNoteColumns = qsizetype(storedfields::NoteFields().size());

QByteArray FileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Adds enough long notes that the middle of the file is their data, then
// overwrites one page there.
void DamageNotesPages(const QString& path, int notes)
{
    RawExec(path,
            QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                           "INSERT INTO [My Collection] (Comments, Quantity) "
                           "SELECT replace(hex(zeroblob(150)), '0', 'a'), i FROM n")
                .arg(notes));
    ASSERT_TRUE(testsupport::DamageMiddleLeafPage(path, QStringLiteral("My Collection")));
}

class DatabaseOpen : public testsupport::PromptedSessionTest
{
protected:
    // The file in the default data folder, where the app looks first.
    QString MakeFile(bool starterRows = true,
                     const QString& password = QString::fromLatin1(kDefaultDatabasePassword))
    {
        return testsupport::MakeTestDatabase(home().dataDir(), starterRows, password);
    }

    // Values of one column, in key order, through the app's open database.
    QStringList Column(const QString& sql)
    {
        QStringList values;
        CDaoRecordset rs(App().File().GetDatabase());
        rs.Open(dbOpenSnapshot, sql);
        while (!rs.IsEOF()) {
            const COleVariant v = rs.GetFieldValue(0);
            values << (v.IsNull()        ? QStringLiteral("<null>")
                       : v.vt == VT_BSTR ? v.bstrVal
                                         : QString::number(v.lVal));
            rs.MoveNext();
        }
        return values;
    }
};

// ---- the missing file

TEST_F(DatabaseOpen, MissingFileQuestionAndLocalMode)
{
    enum class Starter { None, Given };
    struct Case
    {
        const char* what;
        int answer;
        bool localFilePresent;
        Starter starter;
        bool opens;
        const char* report; // the message shown after the question, or null
    };
    const Case cases[] = {
        {"No ends the open", IDNO, true, Starter::Given, false, nullptr},
        {"No without a local file places nothing", IDNO, false, Starter::Given, false, nullptr},
        {"Yes runs on the local file", IDYES, true, Starter::Given, true, nullptr},
        {"Yes without a local file starts on a copy of the starter", IDYES, false, Starter::Given, true,
         nullptr},
        {"Yes without a local file or a starter says why and stops", IDYES, false, Starter::None, false,
         "Marrowdale cannot start a new collection file at"},
    };
    const QString configured = QDir(home().home()).filePath(QStringLiteral("elsewhere"));
    const QString starterDir = QDir(home().home()).filePath(QStringLiteral("share"));
    const QString starter = testsupport::MakeTestDatabase(starterDir, true);
    ASSERT_FALSE(starter.isEmpty());
    const QByteArray starterBytes = FileBytes(starter);
    const QString localPath = QDir(home().dataDir()).filePath(QStringLiteral("QUILLDB.MDB"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScopedScriptedPrompts prompts;
        testsupport::FailOnUnscripted(prompts);
        QFile::remove(localPath);
        const QString local = c.localFilePresent ? MakeFile(false) : QString();
        TestSession app;
        CAppSettingsTestAccess::SetDataDir(app.Settings(), configured);
        if (c.starter == Starter::Given)
            app.Settings().UseStarterCollection(starter);

        prompts.AnswerMessage(c.answer, QStringLiteral("Cannot find the the Marrowdale database file: \n\n") +
                                            QDir(configured).filePath(QStringLiteral("QUILLDB.MDB")) +
                                            QStringLiteral(" \n\nIf the location"));
        if (c.report)
            prompts.AnswerMessage(IDOK, QString::fromLatin1(c.report));

        EXPECT_EQ(app.File().OpenDatabase(true), c.opens);
        EXPECT_TRUE(prompts.Satisfied());
        ASSERT_GE(prompts.Questions().size(), 1);
        EXPECT_EQ(prompts.Questions().first().flags & MB_TYPEMASK, MB_YESNO);
        EXPECT_EQ(app.File().GetDatabase() && app.File().GetDatabase()->IsOpen(), c.opens);
        if (c.opens) {
            EXPECT_EQ(QFileInfo(app.File().GetDatabase()->GetName()).canonicalFilePath(),
                      QFileInfo(localPath).canonicalFilePath());
            // The local file is the one that was there, else the starter's
            // rows: the file without them has no types.
            const qint32 types = testsupport::QueryLong(*app.File().GetDatabase(),
                                                        QStringLiteral("SELECT COUNT(*) FROM [Types]"))
                                     .value_or(-1);
            if (c.localFilePresent)
                EXPECT_EQ(types, 0);
            else
                EXPECT_GT(types, 0);
        }
        app.File().CloseDatabase(true);
        if (!c.localFilePresent) {
            // A copy, whole, where local mode looks; the starter itself is untouched.
            EXPECT_EQ(QFileInfo::exists(localPath), c.opens);
            if (c.opens) {
                EXPECT_TRUE(QFileInfo(localPath).isWritable());
            }
        }
        EXPECT_EQ(FileBytes(starter), starterBytes);
        EXPECT_EQ(QDir(home().dataDir()).entryList({QStringLiteral("*.part")}, QDir::Files | QDir::Hidden),
                  QStringList());
        // Local mode is for this open only: the configured folder stays.
        EXPECT_EQ(QDir::cleanPath(CAppSettingsTestAccess::DataDir(app.Settings())),
                  QDir::cleanPath(configured));
        EXPECT_FALSE(Settings::HasEntry(QString(), QStringLiteral("DataDirectory")));
    }
}

// ---- passwords

TEST_F(DatabaseOpen, StoredPasswordComesFromTheSetting)
{
    const QString password = QStringLiteral("from-the-setting");
    MakeFile(false, password);
    ASSERT_TRUE(
        Settings::WriteProfileString(QString(), QString::fromLatin1(kDatabasePasswordSetting), password));
    EXPECT_TRUE(App().File().OpenDatabase(true));
    EXPECT_TRUE(m_prompts.Questions().isEmpty());
    EXPECT_EQ(App().File().GetPasswordInEffect(), password);
    EXPECT_TRUE(App().File().GetTypedPassword().isEmpty());
}

// A second connection (a reader, a writer, an import) opens the file with the
// password in effect, else, for a file opened by other means, the stored one.
TEST_F(DatabaseOpen, ASecondConnectionTakesThePasswordInEffectElseTheStoredOne)
{
    const QString stored = QStringLiteral("from-the-setting");
    MakeFile(false, stored);
    ASSERT_TRUE(
        Settings::WriteProfileString(QString(), QString::fromLatin1(kDatabasePasswordSetting), stored));
    ASSERT_TRUE(App().File().OpenDatabase(true));
    struct Case
    {
        const char* inEffect;
        const char* password;
    };
    for (const Case& c : {Case{"typed-at-the-start", "typed-at-the-start"}, Case{"", "from-the-setting"}}) {
        CCollectionFileTestAccess::SetPasswordInEffect(App().File(), QString::fromLatin1(c.inEffect));
        EXPECT_EQ(App().File().PasswordInEffectOrStored(), QString::fromLatin1(c.password)) << c.inEffect;
        EXPECT_EQ(ReaderConnect(App().File()), QStringLiteral(";PWD=") + QString::fromLatin1(c.password))
            << c.inEffect;
    }
}

// ---- a damaged file

TEST_F(DatabaseOpen, DamageMetByAStatementOffersTheRepairThatKeepsTheDamagedFile)
{
    const QString path = MakeFile(false);
    const int notes = 800;
    DamageNotesPages(path, notes);

    // The open reads the header and the schema only: the damage is not met yet.
    ASSERT_TRUE(App().File().OpenDatabase(true));
    EXPECT_TRUE(m_prompts.Questions().isEmpty());
    ASSERT_TRUE(IsOpen());
    EXPECT_TRUE(App().File().GetDatabase()->IsFileDamaged());

    // The first statement that reads the damaged page fails with 3049, which
    // names the file; once the failing command is over the repair is offered.
    m_prompts.AnswerMessage(IDOK, QStringLiteral("Cannot open database"))
        .AnswerMessage(IDYES, QStringLiteral("The collection database is damaged. Repair it now?"));
    EXPECT_FALSE(ReportFailures(App().File(), false, [&] {
        Column(QStringLiteral("SELECT Comments FROM [My Collection] ORDER BY ID"));
        return true;
    }));
    ASSERT_FALSE(MessageTexts().isEmpty());
    const QString report = MessageTexts().first();
    EXPECT_TRUE(report.contains(QStringLiteral("QUILLDB.MDB'")) && report.contains(QStringLiteral("(3049)")))
        << qPrintable(report);
    EXPECT_EQ(MessageTexts().size(), 1); // not yet: the command is still running
    const QByteArray damaged = FileBytes(path);
    QCoreApplication::processEvents();
    ASSERT_EQ(MessageTexts().size(), 2);
    ASSERT_TRUE(IsOpen());

    // The damaged file stays beside the repaired one under a dated name.
    const QStringList kept =
        QDir(home().dataDir()).entryList({QStringLiteral("QUILLDB-DAMAGED-*.MDB")}, QDir::Files);
    ASSERT_EQ(kept.size(), 1);
    EXPECT_TRUE(QRegularExpression(
                    QStringLiteral("^QUILLDB-DAMAGED-\\d\\d_\\d\\d_\\d{4}_\\d\\d_\\d\\d_\\d\\d\\.MDB$"))
                    .match(kept.first())
                    .hasMatch())
        << qPrintable(kept.first());
    EXPECT_EQ(FileBytes(QDir(home().dataDir()).filePath(kept.first())), damaged);
    EXPECT_TRUE(QDir(home().dataDir()).entryList({QStringLiteral("*.damaged*")}, QDir::Files).isEmpty());

    // What could be read is there; the rest of the file works as before.
    EXPECT_FALSE(App().File().GetDatabase()->IsFileDamaged());
    const QStringList quantities = Column(QStringLiteral("SELECT Quantity FROM [My Collection] ORDER BY ID"));
    EXPECT_GT(quantities.size(), 0);
    EXPECT_LT(quantities.size(), notes);
    EXPECT_FALSE(App().File().NeedsSchemaUpgrade());
}

TEST_F(DatabaseOpen, RepairIsOfferedOnlyForDamageOfTheOpenFile)
{
    struct Case
    {
        const char* what;
        bool damage;
        int answer;
        int messages;
    } cases[] = {
        // Another file's damage (an import, an attached file) while the open
        // file is sound: reported, nothing offered.
        {"sound open file", false, 0, 1},
        // The open file is damaged: the offer comes whatever file the error
        // named, and a No leaves the file as it is.
        {"answered no", true, IDNO, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        App().File().CloseDatabase(true);
        QDir(home().dataDir()).removeRecursively();
        const qsizetype asked = MessageTexts().size();
        const QString path = MakeFile(false);
        if (c.damage)
            DamageNotesPages(path, 800);
        ASSERT_TRUE(App().File().OpenDatabase(true));
        const QByteArray before = FileBytes(path);
        m_prompts.AnswerMessage(IDOK, QStringLiteral("Cannot open database"));
        if (c.answer)
            m_prompts.AnswerMessage(c.answer, QStringLiteral("The collection database is damaged."));
        ReportFailures(App().File(), false,
                       []() -> bool { dao::ThrowDaoError(3049, QStringList{QStringLiteral("other.mdb")}); });
        QCoreApplication::processEvents();
        EXPECT_EQ(MessageTexts().size() - asked, c.messages);
        EXPECT_EQ(FileBytes(path), before);
        EXPECT_EQ(QDir(home().dataDir()).entryList(QDir::Files), QStringList{QStringLiteral("QUILLDB.MDB")});
    }
}

TEST_F(DatabaseOpen, UnrepairableFileIsReportedOnceAndLeftAlone)
{
    QDir().mkpath(home().dataDir());
    const QString path = QDir(home().dataDir()).filePath(QStringLiteral("QUILLDB.MDB"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(8192, 'x'));
    }
    m_prompts.AnswerMessage(IDOK, QStringLiteral("Cannot open database"));

    EXPECT_FALSE(App().File().OpenDatabase(true));
    EXPECT_EQ(MessageTexts().size(), 1); // one repair attempt, one report, no loop
    EXPECT_FALSE(IsOpen());
    EXPECT_EQ(FileBytes(path), QByteArray(8192, 'x'));
    EXPECT_EQ(QDir(home().dataDir()).entryList(QDir::Files), QStringList{QStringLiteral("QUILLDB.MDB")});
}

// ---- the schema check and upgrade

TEST_F(DatabaseOpen, CurrentFileIsNotUpgraded)
{
    const QString path = MakeFile();
    // An upgrade would move this column's values and drop it.
    RawExec(path, QStringLiteral("ALTER TABLE Customers ADD COLUMN Name TEXT(50)"));
    ASSERT_EQ(RawColumns(path, QStringLiteral("My Collection")).size(), kNoteColumns);

    EXPECT_TRUE(App().File().OpenDatabase(true));
    EXPECT_TRUE(m_prompts.Questions().isEmpty());
    EXPECT_FALSE(App().File().NeedsSchemaUpgrade());
    App().File().CloseDatabase(true);
    EXPECT_TRUE(RawColumns(path, QStringLiteral("Customers")).contains(QStringLiteral("Name")));
}

// Beside the collection lies the journal or log another collection file
// left, as copying files by hand after a crash can leave them: applied to a
// copy, it leaves the copy failing its check, so the file is not opened
// and stays as it was; the message names the companion.
TEST_F(DatabaseOpen, AnotherFilesJournalOrLogBesideTheFileKeepsItFromOpening)
{
    const struct
    {
        const char* what;
        const char* suffix;
    } cases[] = {{"a hot journal", "-journal"}, {"a log", "-wal"}};
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ++n;
        const QString path = MakeFile();
        RawExec(path, QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1000 UNION ALL SELECT i + 1 FROM n "
                                     "WHERE i < 1299) INSERT INTO [My Collection] (ID, Comments, Quantity) "
                                     "SELECT i, printf('%.*c', 900, 'x'), 1 FROM n"));
        const QString stranger =
            testsupport::MakeTestDatabase(home().home() + QStringLiteral("/stranger%1").arg(n), true,
                                          QString::fromLatin1(kDefaultDatabasePassword));
        ASSERT_FALSE(stranger.isEmpty());
        if (QLatin1String(c.suffix) == QLatin1String("-journal"))
            ASSERT_NO_FATAL_FAILURE(testsupport::LeaveHotJournal(stranger));
        else
            ASSERT_NO_FATAL_FAILURE(testsupport::LeaveInLog(stranger, testsupport::kUncommittedNotes));
        const QByteArray before = FileBytes(path);
        const QString companion = path + QLatin1String(c.suffix);
        ASSERT_TRUE(QFile::copy(stranger + QLatin1String(c.suffix), companion));
        m_prompts.AnswerMessage(IDOK, QStringLiteral("so it was not opened and nothing was written into it"));

        EXPECT_FALSE(App().File().OpenDatabase(true));
        EXPECT_FALSE(IsOpen());
        ASSERT_EQ(MessageTexts().size(), n);
        EXPECT_TRUE(MessageTexts().last().contains(QDir::toNativeSeparators(companion)))
            << qPrintable(MessageTexts().last());
        EXPECT_EQ(FileBytes(path), before);
        QFile::remove(path);
        for (const char* beside : {"-journal", "-wal", "-shm"})
            QFile::remove(path + QLatin1String(beside));
    }
}

// A file of this layout written before the indexes the sorts of the notes
// list read through gets them when it opens, without a question; a new file
// has them from the start.
TEST_F(DatabaseOpen, AFileWithoutTheSortIndexesGetsThemWhenItOpens)
{
    struct Index
    {
        const char* name;
        QStringList tableAndColumns;
    };
    const Index indexes[] = {
        {"My Collection.By Amount Paid", {"My Collection", "Amount Paid", "CollectionId"}},
        {"My Collection.By Date Purchased", {"My Collection", "Date Purchased", "CollectionId"}},
        {"My Collection.By Current Value", {"My Collection", "Current Value", "CollectionId"}},
        {"My Collection.By Grade", {"My Collection", "Grade"}},
        {"My Collection.By Date Sold", {"My Collection", "Date Sold"}},
        {"My Collection.By Status", {"My Collection", "Status"}},
        {"Types.By Denomination", {"Types", "Denomination"}},
        {"Types.By Description", {"Types", "Description"}},
        {"Varieties.By GovtSignatures", {"Varieties", "GovtSignatures"}},
        {"Varieties.By Variety", {"Varieties", "Variety"}},
    };
    const QString path = MakeFile();
    QString drop;
    for (const Index& index : indexes) {
        EXPECT_EQ(RawIndex(path, QString::fromUtf8(index.name)), index.tableAndColumns) << index.name;
        drop += QStringLiteral("DROP INDEX [%1];").arg(QString::fromUtf8(index.name));
    }
    RawExec(path, drop);
    ASSERT_TRUE(RawIndex(path, QStringLiteral("My Collection.By Amount Paid")).isEmpty());

    // Making them on a large file takes a while: a window says so (shown at
    // once here) and the bar reaches its end.
    const ScopedSlicePacing pacing(SlicePacing{1024, 40, 0});
    QStringList shown;
    int lastPos = -1;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, &watch, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* dlg = qobject_cast<CProgressDlg*>(w); dlg && dlg->isVisible()) {
                if (!shown.contains(dlg->GetStatus()))
                    shown << dlg->GetStatus();
                lastPos = dlg->GetShown();
            }
    });
    watch.start(0);
    EXPECT_TRUE(App().File().OpenDatabase(true));
    watch.stop();
    EXPECT_EQ(shown, QStringList{QStringLiteral("Preparing the sort indexes of the collection file...")});
    EXPECT_GT(lastPos, 0);
    EXPECT_TRUE(m_prompts.Questions().isEmpty()) << qPrintable(MessageTexts().join(u'|'));
    App().File().CloseDatabase(true);
    for (const Index& index : indexes)
        EXPECT_EQ(RawIndex(path, QString::fromUtf8(index.name)), index.tableAndColumns) << index.name;
}

// A sort's index made otherwise by an older version (without the collection
// after its column) is made again when the file opens, without a question;
// the file is not refused for it.
TEST_F(DatabaseOpen, AnOlderMakeOfASortIndexIsMadeAgainWhenTheFileOpens)
{
    const QString path = MakeFile();
    RawExec(path,
            QStringLiteral("DROP INDEX [My Collection.By Amount Paid];"
                           "CREATE INDEX [My Collection.By Amount Paid] ON [My Collection] ([Amount Paid]);"
                           "DROP INDEX [My Collection.By Current Value];"));
    ASSERT_EQ(RawIndex(path, QStringLiteral("My Collection.By Amount Paid")),
              (QStringList{QStringLiteral("My Collection"), QStringLiteral("Amount Paid")}));

    EXPECT_TRUE(App().File().OpenDatabase(true));
    EXPECT_TRUE(m_prompts.Questions().isEmpty()) << qPrintable(MessageTexts().join(u'|'));
    App().File().CloseDatabase(true);
    EXPECT_EQ(RawIndex(path, QStringLiteral("My Collection.By Amount Paid")),
              (QStringList{QStringLiteral("My Collection"), QStringLiteral("Amount Paid"),
                           QStringLiteral("CollectionId")}));
    EXPECT_EQ(RawIndex(path, QStringLiteral("My Collection.By Current Value")),
              (QStringList{QStringLiteral("My Collection"), QStringLiteral("Current Value"),
                           QStringLiteral("CollectionId")}));
}

TEST_F(DatabaseOpen, OlderFileIsUpgradedSilently)
{
    const QString path = MakeFile();
    // A file from before the Status column has no index on it either.
    RawExec(path, QStringLiteral("DROP INDEX [My Collection.By Status];"
                                 "ALTER TABLE [My Collection] DROP COLUMN Status;"
                                 "ALTER TABLE Types DROP COLUMN eBayID;"
                                 "ALTER TABLE Varieties DROP COLUMN ReverseDesign;"
                                 "ALTER TABLE TypesToExpand DROP COLUMN CollectionId;"
                                 "DROP TABLE Attachments; DROP TABLE NotebookItems;"));
    ASSERT_EQ(RawColumns(path, QStringLiteral("My Collection")).size(), kNoteColumns - 1);

    EXPECT_TRUE(App().File().OpenDatabase(true));
    EXPECT_TRUE(m_prompts.Questions().isEmpty()) << qPrintable(MessageTexts().join(u'|'));
    EXPECT_FALSE(App().File().NeedsSchemaUpgrade());

    struct Expect
    {
        const char* table;
        const char* column;
    };
    const Expect columns[] = {
        {"My Collection", "Status"},       {"Types", "eBayID"},           {"Varieties", "ReverseDesign"},
        {"TypesToExpand", "CollectionId"}, {"Attachments", "Imported"},   {"Attachments", "Path"},
        {"NotebookItems", "Cost"},         {"NotebookItems", "Imported"},
    };
    App().File().CloseDatabase(true);
    for (const Expect& e : columns) {
        SCOPED_TRACE(e.column);
        EXPECT_TRUE(RawColumns(path, QString::fromLatin1(e.table)).contains(QString::fromLatin1(e.column)))
            << e.table;
    }
    EXPECT_EQ(RawColumns(path, QStringLiteral("My Collection")).size(), kNoteColumns);
    EXPECT_EQ(RawIndex(path, QStringLiteral("My Collection.By Status")),
              (QStringList{QStringLiteral("My Collection"), QStringLiteral("Status")}));

    // The created tables have their key and number rows themselves.
    ASSERT_TRUE(App().File().OpenDatabase(true));
    CDaoDatabase& db = *App().File().GetDatabase();
    db.Execute(QStringLiteral("INSERT INTO Attachments (Description) VALUES ('a')"));
    db.Execute(QStringLiteral("INSERT INTO Attachments (Description) VALUES ('b')"));
    EXPECT_EQ(Column(QStringLiteral("SELECT ItemID FROM Attachments ORDER BY ItemID")),
              (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    EXPECT_TRUE(m_prompts.Questions().isEmpty());
}

// A new file has every declared table with its columns in their order; the
// template of the notes has the notes' columns.
TEST_F(DatabaseOpen, NewFileHasTheDeclaredColumns)
{
    const QString path = MakeFile();
    for (const storedfields::Table& table : storedfields::Tables()) {
        SCOPED_TRACE(table.name);
        const QStringList declared = DeclaredColumns(QLatin1String(table.name));
        EXPECT_FALSE(declared.isEmpty());
        EXPECT_EQ(RawColumns(path, QLatin1String(table.name)), declared);
    }
    EXPECT_EQ(DeclaredColumns(QStringLiteral("CollectionTemplate")),
              DeclaredColumns(QStringLiteral("My Collection")));
}

// A file of the first layout, in every earlier storage version, gets every
// column a later layout brought at the open, without a question.
TEST_F(DatabaseOpen, FileOfTheFirstLayoutGetsEveryLaterColumn)
{
    struct Added
    {
        const char* table;
        const char* column;
    };
    // What the first layout lacks, written out: the upgrade adds each.
    const Added added[] = {
        {"My Collection", "UserValue"},
        {"My Collection", "BarCode"},
        {"My Collection", "ShortDesc"},
        {"My Collection", "AskingPrice"},
        {"My Collection", "ImportOldID"},
        {"My Collection", "Status"},
        {"Types", "eBayID"},
        {"Types", "SearchDescriptions"},
        {"Varieties", "Design"},
        {"Varieties", "ReverseDesign"},
        {"TypesToExpand", "CollectionId"},
        {"Customers", "CustomerName"},
        {"Dealers", "DealerName"},
        {"GradingServices", "GradingServiceName"},
        {"Attachments", "Imported"},
        {"NotebookItems", "Cost"},
    };
    for (const int storage : {0, 1, 2}) {
        SCOPED_TRACE(testing::Message() << "storage version " << storage);
        ScopedScriptedPrompts prompts;
        testsupport::FailOnUnscripted(prompts);
        const QString path = testsupport::MakeFirstLayoutDatabase(home().dataDir(), storage);
        ASSERT_FALSE(path.isEmpty());
        for (const Added& a : added)
            ASSERT_FALSE(RawColumns(path, QLatin1String(a.table)).contains(QLatin1String(a.column)))
                << a.table << "." << a.column << " is not of the first layout";
        ASSERT_EQ(RawColumns(path, QStringLiteral("My Collection")).size(), 43);

        EXPECT_TRUE(App().File().OpenDatabase(true));
        EXPECT_TRUE(prompts.Questions().isEmpty());
        EXPECT_FALSE(App().File().NeedsSchemaUpgrade());
        App().File().CloseDatabase(true);
        for (const Added& a : added)
            EXPECT_TRUE(RawColumns(path, QLatin1String(a.table)).contains(QLatin1String(a.column)))
                << a.table << "." << a.column;
        EXPECT_EQ(RawColumns(path, QStringLiteral("My Collection")).size(), 49);
        for (const char* list : {"Customers", "Dealers", "GradingServices"})
            EXPECT_FALSE(RawColumns(path, QLatin1String(list)).contains(QStringLiteral("Name"))) << list;
        // And now the file has the shape of a new one.
        for (const storedfields::Table& table : storedfields::Tables()) {
            SCOPED_TRACE(table.name);
            QStringList columns = RawColumns(path, QLatin1String(table.name));
            QStringList declared = DeclaredColumns(QLatin1String(table.name));
            if (!table.columnsOf) {
                columns.sort(Qt::CaseInsensitive);
                declared.sort(Qt::CaseInsensitive);
                EXPECT_EQ(columns, declared);
            }
        }
        ASSERT_TRUE(QFile::remove(path));
    }
}

// An older file's notes that belong to no collection, whether their
// collection is gone or they name none (an empty CollectionId), are
// gathered into "Orphaned Records" as the file is upgraded; the others stay.
TEST_F(DatabaseOpen, NotesOfAnOlderFileWithoutACollectionAreGathered)
{
    const QString path = testsupport::MakeFirstLayoutDatabase(home().dataDir(), 2);
    ASSERT_FALSE(path.isEmpty());
    RawExec(path, QStringLiteral("INSERT INTO [My Collection] ([ID], [Quantity], [CollectionId]) VALUES "
                                 "(501, 1, NULL), (502, 1, 77), (503, 1, 1)"));
    ASSERT_TRUE(App().File().OpenDatabase(true));
    CDaoDatabase& db = *App().File().GetDatabase();
    const std::optional<qint32> orphans = testsupport::QueryLong(
        db, QStringLiteral("SELECT [CollectionID] FROM [Collections] WHERE [Name] = 'Orphaned Records'"));
    ASSERT_TRUE(orphans.has_value());
    const auto collectionOf = [&](int id) {
        return testsupport::QueryLong(
            db, QStringLiteral("SELECT [CollectionId] FROM [My Collection] WHERE [ID] = %1").arg(id));
    };
    EXPECT_EQ(collectionOf(501), orphans);
    EXPECT_EQ(collectionOf(502), orphans);
    EXPECT_EQ(collectionOf(503), std::optional<qint32>(1));
}

TEST_F(DatabaseOpen, OldNameColumnsAreMoved)
{
    const QString path = MakeFile(false);
    struct List
    {
        const char* table;
        const char* newColumn;
        const char* key;
    };
    const List lists[] = {
        {"Customers", "CustomerName", "CustomerID"},
        {"Dealers", "DealerName", "DealerId"},
        {"GradingServices", "GradingServiceName", "GradingServiceID"},
    };
    QString reshape = QStringLiteral("ALTER TABLE [My Collection] DROP COLUMN BarCode;");
    for (const List& l : lists) {
        reshape += QStringLiteral("ALTER TABLE %1 RENAME COLUMN %2 TO Name;")
                       .arg(QLatin1String(l.table), QLatin1String(l.newColumn));
        reshape += QStringLiteral("INSERT INTO %1 (Name) VALUES ('Farmers'' National Bank'), ('Côte %1');")
                       .arg(QLatin1String(l.table));
    }
    RawExec(path, reshape);

    EXPECT_TRUE(App().File().OpenDatabase(true));
    EXPECT_TRUE(m_prompts.Questions().isEmpty()) << qPrintable(MessageTexts().join(u'|'));
    for (const List& l : lists) {
        SCOPED_TRACE(l.table);
        EXPECT_EQ(Column(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
                             .arg(QLatin1String(l.newColumn), QLatin1String(l.table), QLatin1String(l.key))),
                  (QStringList{QStringLiteral("Farmers' National Bank"),
                               QStringLiteral("Côte ") + QLatin1String(l.table)}));
    }
    App().File().CloseDatabase(true);
    for (const List& l : lists)
        EXPECT_FALSE(RawColumns(path, QString::fromLatin1(l.table)).contains(QStringLiteral("Name")))
            << l.table;
}

TEST_F(DatabaseOpen, UpgradeShowsRealErrorsAndGoesOn)
{
    const QString path = MakeFile(false);
    // The expanded-types table is gone: its statement fails with an error
    // that is not "already there"; the statement after it still runs.
    RawExec(path, QStringLiteral("ALTER TABLE [My Collection] DROP COLUMN ShortDesc;"
                                 "DROP TABLE TypesToExpand;"
                                 "ALTER TABLE Attachments DROP COLUMN Imported;"));
    m_prompts.AnswerMessage(IDOK, QStringLiteral("(3078)\n\n"));

    // The open refuses a file without that table before anything is written:
    // the upgrade runs here on the file opened as it is.
    ASSERT_TRUE(CCollectionFileTestAccess::OpenDatabase(App().File(), path));
    App().File().UpgradeSchema();
    ASSERT_EQ(MessageTexts().size(), 1);
    EXPECT_TRUE(MessageTexts().first().contains(QStringLiteral("TypesToExpand")));
    App().File().CloseDatabase(true);
    EXPECT_TRUE(RawColumns(path, QStringLiteral("Attachments")).contains(QStringLiteral("Imported")));
    EXPECT_TRUE(RawColumns(path, QStringLiteral("My Collection")).contains(QStringLiteral("ShortDesc")));
}

// The plan SQLite makes for sql on the open handle db, one line per step.
QString PlanOf(sqlite3* db, const QString& sql)
{
    QStringList steps;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, ("EXPLAIN QUERY PLAN " + sql).toUtf8().constData(), -1, &st, nullptr) ==
        SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW)
            steps << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 3)));
    }
    sqlite3_finalize(st);
    return steps.join(u'\n');
}

QString RawPlan(const QString& path, const QString& sql)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) !=
        SQLITE_OK) {
        sqlite3_close_v2(db);
        return {};
    }
    jet::registerFunctions(db);
    const QString plan = PlanOf(db, sql);
    sqlite3_close_v2(db);
    return plan;
}

// Statistics of the query planner written into a file by another tool do not
// steer the program's plans: they are dropped when the file opens.
TEST_F(DatabaseOpen, ForgedPlannerStatisticsDoNotSteerThePlans)
{
    const QString path = MakeFile(false);
    const QString query =
        QStringLiteral("SELECT [ID] FROM [My Collection] WHERE [CollectionId] = 3 AND [TypeID] = 7");
    const QString own = RawPlan(path, query);
    ASSERT_FALSE(own.isEmpty());
    // The index the program's plan takes is made to look useless, the other exact.
    const bool byCollection = own.contains(QStringLiteral("My Collection.CollectionId"));
    ASSERT_TRUE(byCollection || own.contains(QStringLiteral("My Collection.TypeID"))) << qPrintable(own);
    RawExec(path, QStringLiteral("ANALYZE; DELETE FROM sqlite_stat1;"
                                 "INSERT INTO sqlite_stat1 VALUES ('My Collection', '%1', '1000000 1000000'),"
                                 "('My Collection', '%2', '1000000 1');")
                      .arg(byCollection ? QStringLiteral("My Collection.CollectionId")
                                        : QStringLiteral("My Collection.TypeID"),
                           byCollection ? QStringLiteral("My Collection.TypeID")
                                        : QStringLiteral("My Collection.CollectionId")));
    const QString forged = RawPlan(path, query);
    ASSERT_NE(forged, own) << "the forged rows steer SQLite's own plan";

    ASSERT_TRUE(App().File().OpenDatabase(true));
    EXPECT_TRUE(m_prompts.Questions().isEmpty()) << qPrintable(MessageTexts().join(u'|'));
    EXPECT_EQ(PlanOf(App().File().GetDatabase()->connection()->handle(), query), own);
    App().File().CloseDatabase(true);
    EXPECT_EQ(RawPlan(path, query), own);
    EXPECT_FALSE(RawColumns(path, QStringLiteral("sqlite_stat1")).size() > 0) << "the statistics are gone";
}

// A price table the program copies from the value template is held to the
// template's shape: the file opens again with it, and not once the table's
// prices fall back on a default of their own.
TEST_F(DatabaseOpen, APriceTableIsHeldToTheShapeOfTheValueTemplate)
{
    const QString path = MakeFile(false);
    ASSERT_TRUE(App().File().OpenDatabase(true));
    ASSERT_TRUE(App().File().CopyTable(QStringLiteral("ValueTemplate"), QStringLiteral("MDVal~1001")));
    App().File().CloseDatabase(false);
    EXPECT_TRUE(App().File().OpenDatabase(false));
    EXPECT_TRUE(m_prompts.Questions().isEmpty()) << qPrintable(MessageTexts().join(u'|'));
    App().File().CloseDatabase(false);

    RawExec(path,
            QStringLiteral("DROP TABLE [MDVal~1001];"
                           "CREATE TABLE [MDVal~1001] ([TypeID] INTEGER4, [VarietyID] INTEGER4 NOT NULL, "
                           "[ValueID] INTEGER4, [ValueTableID] INTEGER4, [POOR] CURRENCY DEFAULT 99990000, "
                           "[FAIR] CURRENCY, [G] CURRENCY, [VG] CURRENCY, [F] CURRENCY, [VF] CURRENCY, [EF] "
                           "CURRENCY, [AU] CURRENCY, [UNC] CURRENCY, [CH CU] CURRENCY, [GEM CU] CURRENCY);"
                           "CREATE UNIQUE INDEX [MDVal~1001.PrimaryKey] ON [MDVal~1001] ([VarietyID]);"));
    m_prompts.AnswerMessage(IDOK, QStringLiteral("is not a Marrowdale collection"));
    EXPECT_FALSE(App().File().OpenDatabase(false));
    ASSERT_EQ(MessageTexts().size(), 1);
    EXPECT_TRUE(
        MessageTexts()[0].endsWith(QStringLiteral("\n\nThe column \"POOR\" of its table \"MDVal~1001\" has "
                                                  "DEFAULT 99990000 where the program's has no default.")))
        << qPrintable(MessageTexts()[0]);
}

// Price tables made alike are compared once for their columns, yet each is
// held to the value template: the one that differs is named, wherever it
// stands among the others.
TEST_F(DatabaseOpen, EachOfManyPriceTablesMadeAlikeIsHeldToTheTemplate)
{
    const QString alike = QStringLiteral(
        "([TypeID] INTEGER4, [VarietyID] INTEGER4 NOT NULL, [ValueID] INTEGER4, [ValueTableID] "
        "INTEGER4, [POOR] CURRENCY, [FAIR] CURRENCY, [G] CURRENCY, [VG] CURRENCY, [F] CURRENCY, "
        "[VF] CURRENCY, [EF] CURRENCY, [AU] CURRENCY, [UNC] CURRENCY, [CH CU] CURRENCY, [GEM CU] "
        "CURRENCY)");
    const struct
    {
        const char* what;
        QString last; // the statement of the third table, after its name
        const char* extra;
        const char* said; // the refusal; empty: opened
    } cases[] = {
        {"three alike", alike, "", ""},
        {"the third with a default of its own",
         QString(alike).replace("[POOR] CURRENCY", "[POOR] CURRENCY DEFAULT 5"), "",
         "The column \"POOR\" of its table \"MDVal~1003\" has DEFAULT 5 where the program's has no default."},
        {"the third without a column", QString(alike).replace(", [GEM CU] CURRENCY", ""), "",
         "Its table \"MDVal~1003\" has no column \"GEM CU\"."},
        {"the second with an index of its own", alike, "CREATE INDEX [Pick] ON [MDVal~1002] ([F]);",
         "It has an index \"Pick\" on its table \"MDVal~1002\" the program does not make."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        App().File().CloseDatabase(true);
        const QString path = MakeFile(false);
        ASSERT_FALSE(path.isEmpty());
        QString sql;
        for (int id : {1001, 1002, 1003}) {
            sql += QStringLiteral("CREATE TABLE [MDVal~%1] %2;CREATE UNIQUE INDEX [MDVal~%1.PrimaryKey] ON "
                                  "[MDVal~%1] ([VarietyID]);")
                       .arg(id)
                       .arg(id == 1003 ? c.last : alike);
        }
        RawExec(path, sql + QString::fromLatin1(c.extra));
        EXPECT_EQ(schemacompare::RefusalOfFile(path).toStdString(), std::string(c.said));
        ASSERT_TRUE(QFile::remove(path));
    }
}

// A file left in the middle of a write (a hot journal beside it) cannot be
// read before it opens: it is checked once the open rolled the write back,
// and closed again when it is not the program's own.
TEST_F(DatabaseOpen, AFileLeftInTheMiddleOfAWriteIsCheckedOnceItOpens)
{
    const QString made =
        testsupport::MakeTestDatabase(QDir(home().home()).filePath(QStringLiteral("made")), false);
    ASSERT_FALSE(made.isEmpty());
    RawExec(made, QStringLiteral("ALTER TABLE [Locations] ADD COLUMN [Guard] TEXT(5) DEFAULT 'x'"));
    // The copy is taken while a large insert has spilled into the file and
    // its journal still holds the pages as they were.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(made).constData(), &db, SQLITE_OPEN_READWRITE, nullptr),
              SQLITE_OK);
    jet::registerFunctions(db);
    ASSERT_EQ(
        sqlite3_exec(db,
                     "PRAGMA cache_size = 2; BEGIN; WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 "
                     "FROM n WHERE i < 3000) INSERT INTO [Sets] ([Name]) SELECT hex(zeroblob(100)) FROM n",
                     nullptr, nullptr, nullptr),
        SQLITE_OK);
    const QString path = QDir(home().dataDir()).filePath(QStringLiteral("QUILLDB.MDB"));
    ASSERT_TRUE(QDir().mkpath(home().dataDir()));
    ASSERT_TRUE(QFileInfo::exists(made + QStringLiteral("-journal")));
    ASSERT_TRUE(QFile::copy(made, path));
    ASSERT_TRUE(QFile::copy(made + QStringLiteral("-journal"), path + QStringLiteral("-journal")));
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close_v2(db);

    m_prompts.AnswerMessage(IDOK, QStringLiteral("is not a Marrowdale collection"));
    EXPECT_FALSE(App().File().OpenDatabase(true));
    ASSERT_EQ(MessageTexts().size(), 1);
    EXPECT_EQ(MessageTexts()[0],
              QDir::toNativeSeparators(path) +
                  QStringLiteral(" is not a Marrowdale collection file that can be opened, so it "
                                 "was closed again.\n\nIts table \"Locations\" has a column "
                                 "\"Guard\" the program does not make."));
    EXPECT_FALSE(App().File().GetDatabase() && App().File().GetDatabase()->IsOpen());
}

// A pipe where the collection file should be, a link to one, or a data
// folder setting naming a folder that holds one: the open refuses it at
// once with one message naming it, and never waits on it.
TEST_F(DatabaseOpen, APipeWhereTheCollectionFileShouldBeIsRefusedAtOnce)
{
    const QString pipe = QDir(home().home()).filePath(QStringLiteral("elsewhere/pipe"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(pipe).absolutePath()));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const struct
    {
        const char* what;
        QString folder; // empty: the default data folder
        bool link;
    } cases[] = {
        {"a pipe in the default data folder", QString(), false},
        {"a link to a pipe in the data folder the setting names", home().home() + QStringLiteral("/Linked"),
         true},
        {"a pipe in the data folder the setting names", home().home() + QStringLiteral("/Chosen"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString folder = c.folder.isEmpty() ? home().dataDir() : c.folder;
        const QString path = folder + QStringLiteral("/QUILLDB.MDB");
        ASSERT_TRUE(QDir().mkpath(folder));
        if (c.link)
            ASSERT_TRUE(QFile::link(pipe, path));
        else
            ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        const std::optional<QByteArray> answer = testsupport::RunBounded([&] {
            if (!c.folder.isEmpty())
                App().Settings().UseDataDirectory(c.folder);
            m_prompts.AnswerMessage(IDOK, QStringLiteral("is not a Marrowdale collection"));
            const bool opened = App().File().OpenDatabase(true);
            return (MessageTexts().join(u'|') + QStringLiteral("|opened=%1").arg(opened)).toUtf8();
        });
        ASSERT_TRUE(answer.has_value()) << "the open waited on the pipe";
        EXPECT_EQ(QString::fromUtf8(*answer),
                  QDir::toNativeSeparators(path) +
                      QStringLiteral(" is not a Marrowdale collection file that can be opened, so it was not "
                                     "opened and nothing was written into it.\n\nIt is a device, a pipe or "
                                     "another special file, not a plain file.|opened=0"));
        EXPECT_EQ(
            QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
            QStringList{QStringLiteral("QUILLDB.MDB")});
    }
}

// The check a caller made just before the open (File > Open) stands only for
// the same file as it was then: a file written or replaced since, or another
// file, is checked again and refused; one the check could not read is
// checked once it is open.
TEST_F(DatabaseOpen, ACheckHandedToTheOpenStandsOnlyForTheSameUnchangedFile)
{
    const QString foreignIndex = QStringLiteral("CREATE INDEX [Pick] ON [My Collection] ([Grade])");
    const QString indexSaid =
        QStringLiteral("It has an index \"Pick\" on its table \"My Collection\" the program does not make.");
    struct Case
    {
        const char* what;
        // Changes the file at path after it was checked as checked; may
        // change the check itself.
        std::function<void(const QString& path, schemacompare::FileCheck& checked)> after;
        bool opened;
        const char* said;    // the message's first sentence ends with it; empty: none
        int checksOfTheFile; // read-only opens of the file by the open
    };
    const Case cases[] = {
        {"the same file, unchanged", [](const QString&, schemacompare::FileCheck&) {}, true, "", 0},
        {"the file written since",
         [&](const QString& path, schemacompare::FileCheck&) { RawExec(path, foreignIndex); }, false,
         "so it was not opened and nothing was written into it.", 1},
        {"the file replaced by another since",
         [&](const QString& path, schemacompare::FileCheck&) {
             const QString other =
                 testsupport::MakeTestDatabase(QDir(home().home()).filePath(QStringLiteral("other")), false);
             ASSERT_FALSE(other.isEmpty());
             RawExec(other, foreignIndex);
             ASSERT_TRUE(QFile::remove(path));
             ASSERT_TRUE(QFile::rename(other, path));
         },
         false, "so it was not opened and nothing was written into it.", 1},
        {"a check of another file",
         [&](const QString& path, schemacompare::FileCheck& checked) {
             const QString copy = QDir(home().home()).filePath(QStringLiteral("copy.MDB"));
             ASSERT_TRUE(QFile::copy(path, copy));
             checked = schemacompare::CheckFile(copy);
             ASSERT_TRUE(checked.read && checked.refusal.isEmpty());
             RawExec(path, foreignIndex);
         },
         false, "so it was not opened and nothing was written into it.", 1},
        {"a check that could not read the file",
         [&](const QString& path, schemacompare::FileCheck& checked) {
             RawExec(path, foreignIndex);
             checked = schemacompare::FileCheck{};
             checked.path = QDir::cleanPath(path);
             checked.stamps = schemacompare::StampsOf(path);
             checked.read = false;
         },
         false, "so it was closed again.", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        App().File().CloseDatabase(true);
        const QString path = MakeFile(false);
        ASSERT_FALSE(path.isEmpty());
        schemacompare::FileCheck checked = schemacompare::CheckFile(path);
        ASSERT_TRUE(checked.read);
        ASSERT_TRUE(checked.refusal.isEmpty()) << qPrintable(checked.refusal);
        ASSERT_NO_FATAL_FAILURE(c.after(path, checked));
        const qsizetype said = MessageTexts().size();
        if (*c.said)
            m_prompts.AnswerMessage(IDOK, QStringLiteral("is not a Marrowdale collection"));
        testsupport::ReadOnlyOpenCount checks(path);
        ASSERT_TRUE(checks.Registered());
        EXPECT_EQ(App().File().OpenDatabase(false, &checked), c.opened);
        EXPECT_EQ(checks.Count(), c.checksOfTheFile);
        const QStringList texts = MessageTexts().mid(said);
        if (*c.said) {
            ASSERT_EQ(texts.size(), 1);
            EXPECT_EQ(texts[0], QDir::toNativeSeparators(path) +
                                    QStringLiteral(" is not a Marrowdale collection file that can be "
                                                   "opened, ") +
                                    QString::fromLatin1(c.said) + QStringLiteral("\n\n") + indexSaid);
        } else {
            EXPECT_TRUE(texts.isEmpty()) << qPrintable(texts.join(u'|'));
        }
        EXPECT_EQ(App().File().GetDatabase() && App().File().GetDatabase()->IsOpen(), c.opened);
        App().File().CloseDatabase(false);
        ASSERT_TRUE(QFile::remove(path));
    }
}

TEST_F(DatabaseOpen, SchemaCheck)
{
    struct Case
    {
        const char* what;
        const char* reshape;
        bool needsUpgrade;
        bool reported;
    };
    const Case cases[] = {
        {"current", "", false, false},
        {"48 columns", "ALTER TABLE [My Collection] DROP COLUMN UserValue", true, false},
        {"50 columns", "ALTER TABLE [My Collection] ADD COLUMN Extra TEXT(5)", true, false},
        {"no FrNum column", "DROP INDEX [Varieties.FRNum]; ALTER TABLE Varieties DROP COLUMN FRNum", false,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScopedScriptedPrompts prompts;
        testsupport::FailOnUnscripted(prompts);
        const QString dir = QDir(home().home()).filePath(QString::fromLatin1(c.what));
        const QString path = testsupport::MakeTestDatabase(dir, false);
        if (*c.reshape)
            RawExec(path, QString::fromLatin1(c.reshape));
        if (c.reported)
            prompts.AnswerMessage(IDOK);
        TestSession app;
        ASSERT_TRUE(CCollectionFileTestAccess::OpenDatabase(app.File(), path));
        EXPECT_EQ(app.File().NeedsSchemaUpgrade(), c.needsUpgrade);
        EXPECT_TRUE(prompts.Satisfied());
    }
}

// ---- identifier seeds

TEST_F(DatabaseOpen, SeedsOnEmptyTablesStartAtOne)
{
    MakeFile(false);
    ASSERT_TRUE(App().File().OpenDatabase(true));
    EXPECT_EQ(App().File().GetLastVarietyId(), 1);
    EXPECT_EQ(App().File().GetLastTypeId(), 1);
    EXPECT_EQ(App().File().GetLastTableId(), 1);
    EXPECT_EQ(App().File().NextVarietyID(), idmarks::kVarietyIdFloor);
    EXPECT_EQ(App().File().NextTypeID(), idmarks::kTypeIdFloor);
    EXPECT_EQ(App().File().NextValueTableNumber(), idmarks::kTableIdFloor);
}

TEST_F(DatabaseOpen, SeedsFollowEveryFileOpened)
{
    const QString first = MakeFile(false);
    RawExec(first, QStringLiteral("INSERT INTO Varieties (VarietyID) VALUES (5), (10200007), (40);"
                                  "INSERT INTO Types (TypeID) VALUES (5000), (12);"
                                  "INSERT INTO ValueTables (TableID) VALUES (1200), (3);"));
    ASSERT_TRUE(App().File().OpenDatabase(true));
    EXPECT_EQ(App().File().NextVarietyID(), 10200008);
    EXPECT_EQ(App().File().NextTypeID(), idmarks::kTypeIdFloor); // 5001 is below the threshold
    EXPECT_EQ(App().File().NextValueTableNumber(), 1201);

    // Another file, opened again later in the run: the counters follow it.
    const QString otherDir = QDir(home().home()).filePath(QStringLiteral("other"));
    const QString second = testsupport::MakeTestDatabase(otherDir, false);
    RawExec(second, QStringLiteral("INSERT INTO Types (TypeID) VALUES (9500000)"));
    App().File().CloseDatabase(false);
    CAppSettingsTestAccess::SetDataDir(App().Settings(), otherDir);
    ASSERT_TRUE(App().File().OpenDatabase(false));
    EXPECT_EQ(App().File().NextTypeID(), 9500001);
    EXPECT_EQ(App().File().NextVarietyID(), idmarks::kVarietyIdFloor);
    EXPECT_TRUE(m_prompts.Questions().isEmpty());
}

TEST_F(DatabaseOpen, SeedsKeepCountersWhoseQueryFailed)
{
    const QString path = MakeFile(false);
    RawExec(path, QStringLiteral("INSERT INTO Varieties (VarietyID) VALUES (10300000);"
                                 "INSERT INTO Types (TypeID) VALUES (9200000);"
                                 "DROP TABLE ValueTables;"));
    ASSERT_TRUE(CCollectionFileTestAccess::OpenDatabase(App().File(), path));
    App().File().SetIDSeeds(7, 8, 1234);
    m_prompts.AnswerMessage(IDOK, QStringLiteral("ValueTables"));

    EXPECT_FALSE(App().File().LoadIDSeeds());
    EXPECT_EQ(App().File().GetLastVarietyId(), 10300000);
    EXPECT_EQ(App().File().GetLastTypeId(), 9200000);
    EXPECT_EQ(App().File().GetLastTableId(), 1234);
}

// ---- FrNum clean-up

TEST_F(DatabaseOpen, FrNumCleanUp)
{
    const QString path = MakeFile(false);
    RawExec(path, QStringLiteral("INSERT INTO Varieties (VarietyID, FRNum) VALUES "
                                 "(1, NULL), (2, '---'), (3, '--'), (4, 'FR 1'), (5, ''), (6, '----')"));
    ASSERT_TRUE(App().File().OpenDatabase(true));
    EXPECT_TRUE(App().File().CleanFrNumbers());
    EXPECT_EQ(Column(QStringLiteral("SELECT FrNum FROM Varieties ORDER BY VarietyID")),
              (QStringList{QStringLiteral(" "), QStringLiteral(" "), QStringLiteral("--"),
                           QStringLiteral("FR 1"), QString(), QStringLiteral("----")}));

    // Without an open database the statement fails, is shown, and answers false.
    App().File().CloseDatabase(false);
    m_prompts.AnswerMessage(IDOK);
    EXPECT_FALSE(App().File().CleanFrNumbers());
    EXPECT_EQ(MessageTexts().size(), 1);
}

// ---- closing

TEST_F(DatabaseOpen, CloseKeepsOrDropsTheObject)
{
    MakeFile(false);
    App().File().CloseDatabase(true); // nothing open yet: nothing happens
    EXPECT_EQ(App().File().GetDatabase(), nullptr);

    ASSERT_TRUE(App().File().OpenDatabase(true));
    CDaoDatabase* object = App().File().GetDatabase();
    App().File().CloseDatabase(false);
    EXPECT_EQ(App().File().GetDatabase(), object);
    EXPECT_FALSE(object->IsOpen());

    ASSERT_TRUE(App().File().OpenDatabase(false));
    EXPECT_EQ(App().File().GetDatabase(), object); // the same object opened again
    EXPECT_TRUE(object->IsOpen());
    App().File().CloseDatabase(true);
    EXPECT_EQ(App().File().GetDatabase(), nullptr);
}

} // namespace
