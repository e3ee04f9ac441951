// Opening the collection file: the checks as it opens (the planner, the
// price tables, a write left half-way, what stands at the path, a check
// handed to the open, the schema check).
#include "tests/data/database_fixture.h"

#include <gtest/gtest.h>

namespace {

using namespace databasetest;

// ---- the checks as the file opens: plans, price tables, a write left
// half-way, what stands at the path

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

} // namespace
