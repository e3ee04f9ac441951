// Opening the collection file: the missing-file question, passwords, a
// damaged file, the identifier seeds, the FrNum clean-up and closing.
#include "tests/data/database_fixture.h"

#include <gtest/gtest.h>

namespace {

using namespace databasetest;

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
