// Opening the collection file: the schema check and the upgrade of an older
// file.
#include "tests/data/database_fixture.h"

#include <gtest/gtest.h>

namespace {

using namespace databasetest;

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

} // namespace
