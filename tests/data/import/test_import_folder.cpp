// The import folder merged at start-up, the repairs around it, the import
// command's run with its summary, and duplicate removal.
#include "data/file/collectionfile.h"
#include "data/import/importworker.h"
#include "data/session/runstate.h"
#include "data/session/view.h"
#include "data/work/keyslices.h"
#include "import_fixture.h"
#include "platform/ui/progressdlg.h"
#include "platform/ui/scriptedprompts.h"
#include "res/schema/storedfields.h"
#include "tests/support/cancelwhenheld.h"
#include "tests/support/companionfiles.h"
#include "tests/support/lockholder.h"
#include "tests/support/rawsql.h"
#include "tests/support/recordingviews.h"

#include <QApplication>
#include <QFileInfo>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <unistd.h>

using namespace importtest;

namespace {

class ImportFolderTest : public ImportTest
{
protected:
    void SetUp() override
    {
        ImportTest::SetUp();
        if (HasFatalFailure())
            return;
        m_previousReporter = SetDaoErrorReporter([this](const QString& text, unsigned) {
            m_daoErrors << text;
            return IDOK;
        });
        testsupport::FailOnUnscripted(m_prompts);
        m_folder = theSession().File().GetImportFolder();
        ExecRows(*Db(), {"INSERT INTO [ValueTables] (TableID, Name, TableName) VALUES (2024, '2024 Values', "
                         "'MDVal~2024')",
                         "SELECT * INTO [MDVal~2024] FROM [ValueTemplate]",
                         "INSERT INTO [MDVal~2024] (VarietyID, TypeID, F) VALUES (5000001, 100001, 3)"});
    }
    void TearDown() override
    {
        SetDaoErrorReporter(m_previousReporter);
        EXPECT_EQ(m_prompts.PendingAnswers(), 0);
        ImportTest::TearDown();
    }

    // A catalogue file in the import folder; with brokenPrices its year's
    // price table holds one variety twice, so the table cannot be keyed.
    QString MakeCatalogueFile(const QString& name, bool brokenPrices = false)
    {
        const QString path = testsupport::MakeTestDatabase(
            m_folder, false, QString::fromLatin1(kDefaultDatabasePassword), name);
        CDaoDatabase db;
        db.Open(path, false, false, QStringLiteral(";PWD=") + QString::fromLatin1(kDefaultDatabasePassword));
        ExecRows(
            db,
            {"INSERT INTO [Types] (TypeID, Description, Country) VALUES (500, 'Old catalogue type', 'USA')",
             "INSERT INTO [Types] (TypeID, Description, Country) VALUES (100001, 'Updated description', "
             "'USA')",
             "INSERT INTO [Varieties] (VarietyID, TypeID, Variety) VALUES (600, 500, 'Plain')",
             "INSERT INTO [ValueTables] (TableID, Name, TableName) VALUES (2024, '2024 Values', "
             "'MDVal~2024')",
             "INSERT INTO [ValueTables] (TableID, Name, TableName) VALUES (5, 'Catalogue guide', 'MDVal~5')",
             "SELECT * INTO [MDVal~5] FROM [ValueTemplate]",
             "INSERT INTO [MDVal~5] (VarietyID, TypeID, F) VALUES (600, 500, 4)",
             "INSERT INTO [My Collection] (ID, Quantity, CollectionId) VALUES (1, 99, 1)"});
        if (brokenPrices) {
            ExecRows(db, {"CREATE TABLE [MDVal~2024] (TypeID INTEGER4, VarietyID INTEGER4, F CURRENCY)",
                          "INSERT INTO [MDVal~2024] (VarietyID, TypeID, F) VALUES (600, 500, 9)",
                          "INSERT INTO [MDVal~2024] (VarietyID, TypeID, F) VALUES (600, 500, 8)"});
        } else {
            ExecRows(db, {"SELECT * INTO [MDVal~2024] FROM [ValueTemplate]",
                          "INSERT INTO [MDVal~2024] (VarietyID, TypeID, F) VALUES (600, 500, 9)"});
        }
        db.Close();
        return path;
    }
    QString Kept() const { return QDir(m_folder).filePath(QStringLiteral("QUILLDB2024.MDB")); }

    ScopedScriptedPrompts m_prompts;
    DaoErrorReporter m_previousReporter;
    QStringList m_daoErrors;
    QString m_folder;
};

TEST_F(ImportFolderTest, NoFolderOrNoFileFindsNothingAndAsksNothing)
{
    EXPECT_FALSE(theSession().File().ScanImportFolder(false));
    ASSERT_TRUE(QDir().mkpath(m_folder));
    EXPECT_FALSE(theSession().File().ScanImportFolder(false));
    EXPECT_FALSE(theSession().File().ScanImportFolder(true));
    EXPECT_EQ(Count(QStringLiteral("Collections")), 3);
}

TEST_F(ImportFolderTest, AnAgreedMergeBringsTheCatalogueAndKeepsTheFileUnderItsNewName)
{
    const QString path = MakeCatalogueFile(QStringLiteral("QUILLDB.MDB"));
    m_prompts.AnswerMessage(IDYES, QStringLiteral("QUILLDB.MDB"));
    EXPECT_TRUE(theSession().File().ScanImportFolder(false));

    EXPECT_EQ(Text(QStringLiteral("SELECT [Description] FROM [Types] WHERE [TypeID] = 500")),
              "Old catalogue type");
    EXPECT_EQ(Text(QStringLiteral("SELECT [Description] FROM [Types] WHERE [TypeID] = 100001")),
              "Updated description");
    // The year's price table is replaced whole; a missing one is added.
    EXPECT_EQ(Long(QStringLiteral("SELECT COUNT(*) FROM [MDVal~2024]")), 1);
    EXPECT_EQ(Long(QStringLiteral("SELECT CLng([F]) FROM [MDVal~2024] WHERE [VarietyID] = 600")), 9);
    EXPECT_EQ(Long(QStringLiteral("SELECT CLng([F]) FROM [MDVal~5] WHERE [VarietyID] = 600")), 4);
    EXPECT_EQ(Long(QStringLiteral("SELECT COUNT(*) FROM [ValueTables] WHERE [TableName] = 'MDVal~5'")), 1);
    EXPECT_EQ(Long(QStringLiteral("SELECT COUNT(*) FROM [ValueTables] WHERE [TableName] = 'MDVal~2024'")), 1);
    // No notes come from a catalogue merge; the Want List is there.
    EXPECT_EQ(Count(QStringLiteral("My Collection")), 1);
    EXPECT_EQ(Long(QStringLiteral("SELECT COUNT(*) FROM [Collections] WHERE [Type] = 7777")), 1);
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_TRUE(QFileInfo::exists(Kept()));

    // After an upgrade the kept file is merged again and stays; nothing doubles.
    const qint32 types = Count(QStringLiteral("Types"));
    m_prompts.AnswerMessage(IDYES, QStringLiteral("QUILLDB2024.MDB"));
    EXPECT_TRUE(theSession().File().ScanImportFolder(true));
    EXPECT_EQ(Count(QStringLiteral("Types")), types);
    EXPECT_EQ(Long(QStringLiteral("SELECT COUNT(*) FROM [ValueTables]")), 3);
    EXPECT_TRUE(QFileInfo::exists(Kept()));
    EXPECT_TRUE(m_daoErrors.isEmpty()) << qPrintable(m_daoErrors.join(u'\n'));
}

// The import folder is the data folder of another running program: its
// collection file is neither merged nor removed under it.
TEST_F(ImportFolderTest, AFileAnotherProgramWritesIsNeitherMergedNorRemoved)
{
    const QString path = MakeCatalogueFile(QStringLiteral("QUILLDB.MDB"));
    testsupport::Holder other(path);
    ASSERT_TRUE(other.Held());
    const qint32 types = Count(QStringLiteral("Types"));
    m_prompts.AnswerMessage(IDOK, QStringLiteral("is open in another Marrowdale program"));
    EXPECT_FALSE(theSession().File().ScanImportFolder(false));
    ASSERT_EQ(m_prompts.Questions().size(), 1);
    EXPECT_EQ(
        m_prompts.Questions()[0].text,
        QStringLiteral("%1 in the import folder is open in another Marrowdale program (process %2), so it "
                       "was not merged.")
            .arg(QDir::toNativeSeparators(path))
            .arg(other.Pid()));
    EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_FALSE(QFileInfo::exists(Kept()));
    EXPECT_EQ(Count(QStringLiteral("Types")), types);
}

// The file in the import folder is the program's own open collection file
// (the import folder is its data folder, or the file a hard link of it):
// it is neither merged into itself nor removed, and nothing calls it
// another program's.
TEST_F(ImportFolderTest, TheProgramsOwnFileInTheImportFolderIsLeftAlone)
{
    ASSERT_TRUE(QDir().mkpath(m_folder));
    const QString inFolder = QDir(m_folder).filePath(QStringLiteral("QUILLDB.MDB"));
    const struct
    {
        const char* what;
        bool dataFolder; // the import folder is the data folder; else a hard link
    } cases[] = {{"the import folder is the data folder", true}, {"a hard link of the open file", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        theSession().File().CloseDatabase(true);
        QFile::remove(inFolder);
        if (c.dataFolder) {
            ASSERT_EQ(MakeCatalogueFile(QStringLiteral("QUILLDB.MDB")), inFolder);
            theSession().Settings().UseDataDirectory(m_folder);
        } else {
            theSession().Settings().UseDataDirectory(home().dataDir());
        }
        ASSERT_TRUE(theSession().File().OpenDatabase(false));
        const QString open = theSession().File().GetDatabase()->GetName();
        if (!c.dataFolder) {
            ASSERT_EQ(::link(QFile::encodeName(open).constData(), QFile::encodeName(inFolder).constData()),
                      0);
        }
        const qint32 types = Count(QStringLiteral("Types"));

        EXPECT_FALSE(theSession().File().ScanImportFolder(false));
        EXPECT_TRUE(m_prompts.Questions().isEmpty()) << m_prompts.Questions().value(0).text.toStdString();
        EXPECT_TRUE(QFileInfo::exists(inFolder));
        EXPECT_FALSE(QFileInfo::exists(Kept()));
        EXPECT_EQ(Count(QStringLiteral("Types")), types);
        EXPECT_TRUE(theSession().File().HoldsWriterLockOf(open));
    }
    theSession().File().CloseDatabase(true);
    ASSERT_TRUE(QFile::remove(inFolder));
    theSession().Settings().UseDataDirectory(home().dataDir());
    ASSERT_TRUE(theSession().File().OpenDatabase(false));
}

// A catalogue file left by a run killed in the middle of adding types (and
// notes whose pages reached the file) with its journal: the merge takes the
// committed rows only, the kept file holds them alone, and nothing of the
// merged file stays in the folder.
TEST_F(ImportFolderTest, AFileAKilledWriteLeftIsMergedAndKeptWithItsCommittedRowsOnly)
{
    const QString path = MakeCatalogueFile(QStringLiteral("QUILLDB.MDB"));
    const std::string uncommitted =
        std::string(
            "WITH RECURSIVE n(i) AS (SELECT 700 UNION ALL SELECT i + 1 FROM n WHERE i < 719) INSERT "
            "INTO [Types] (TypeID, Description, Country) SELECT i, 'UNCOMMITTED type', 'USA' FROM n; ") +
        testsupport::kUncommittedNotes;
    ASSERT_NO_FATAL_FAILURE(testsupport::LeaveHotJournal(path, uncommitted.c_str()));
    const QString uncommittedTypes =
        QStringLiteral("SELECT COUNT(*) FROM [Types] WHERE [Description] = 'UNCOMMITTED type'");

    m_prompts.AnswerMessage(IDYES, QStringLiteral("QUILLDB.MDB"));
    EXPECT_TRUE(theSession().File().ScanImportFolder(false));
    EXPECT_EQ(Long(uncommittedTypes), 0);
    EXPECT_EQ(Text(QStringLiteral("SELECT [Description] FROM [Types] WHERE [TypeID] = 500")),
              "Old catalogue type");
    EXPECT_EQ(QDir(m_folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("QUILLDB2024.MDB")});

    // The kept file, merged again after an upgrade, holds no more.
    m_prompts.AnswerMessage(IDYES, QStringLiteral("QUILLDB2024.MDB"));
    EXPECT_TRUE(theSession().File().ScanImportFolder(true));
    EXPECT_EQ(Long(uncommittedTypes), 0);
    EXPECT_TRUE(m_daoErrors.isEmpty()) << qPrintable(m_daoErrors.join(u'\n'));
}

// Beside the file in the import folder lies the journal of another
// collection file: the merge refuses the file naming the journal, merges
// nothing and keeps nothing.
TEST_F(ImportFolderTest, AFileWithAnotherFilesJournalBesideItIsNotMerged)
{
    const QString path = MakeCatalogueFile(QStringLiteral("QUILLDB.MDB"));
    {
        CDaoDatabase db;
        db.Open(path, false, false, QStringLiteral(";PWD=") + QString::fromLatin1(kDefaultDatabasePassword));
        QStringList rows;
        for (int i = 0; i < 300; ++i)
            rows << QStringLiteral(
                        "INSERT INTO [My Collection] (ID, Quantity, CollectionId, Comments) VALUES "
                        "(%1, 1, 1, '%2')")
                        .arg(2000 + i)
                        .arg(QString(900, u'x'));
        for (const QString& row : rows)
            testsupport::ExecOrFail(db, row);
        db.Close();
    }
    const QString stranger = testsupport::MakeTestDatabase(home().home() + QStringLiteral("/stranger"), false,
                                                           QString::fromLatin1(kDefaultDatabasePassword));
    ASSERT_FALSE(stranger.isEmpty());
    ASSERT_NO_FATAL_FAILURE(testsupport::LeaveHotJournal(stranger));
    ASSERT_TRUE(QFile::copy(stranger + QStringLiteral("-journal"), path + QStringLiteral("-journal")));

    m_prompts.AnswerMessage(IDYES, QStringLiteral("QUILLDB.MDB"));
    m_prompts.AnswerMessage(IDOK, QDir::toNativeSeparators(path + QStringLiteral("-journal")));
    theSession().File().ScanImportFolder(false);
    EXPECT_EQ(Long(QStringLiteral("SELECT COUNT(*) FROM [Types] WHERE [TypeID] = 500")), 0);
    EXPECT_FALSE(QFileInfo::exists(Kept()));
    EXPECT_TRUE(QFileInfo::exists(path));
}

TEST_F(ImportFolderTest, ADeclinedMergeChangesNoCatalogueRowAndLeavesTheFile)
{
    const QString path = MakeCatalogueFile(QStringLiteral("QUILLDB.MDB"));
    m_prompts.AnswerMessage(IDNO);
    EXPECT_TRUE(theSession().File().ScanImportFolder(false));
    EXPECT_EQ(Long(QStringLiteral("SELECT COUNT(*) FROM [Types] WHERE [TypeID] = 500")), 0);
    EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_FALSE(QFileInfo::exists(Kept()));
}

TEST_F(ImportFolderTest, AFailedPriceTableCopyKeepsTheOldTableAndTheFile)
{
    const QString path = MakeCatalogueFile(QStringLiteral("QUILLDB.MDB"), true);
    const QStringList before = FileContent(m_path);
    m_prompts.AnswerMessage(IDYES);
    // The price table holds a variety twice: the file is refused before
    // anything is written, naming the table, the column and the row.
    m_prompts.AnswerMessage(
        IDOK, QStringLiteral("the column \"VarietyID\" of its table \"MDVal~2024\" holds the value \"600\" a "
                             "second time in its row 2"));
    EXPECT_TRUE(theSession().File().ScanImportFolder(false));
    EXPECT_EQ(m_prompts.PendingAnswers(), 0);
    // Nothing of the merge stays: the old year's table, no new types.
    EXPECT_EQ(Long(QStringLiteral("SELECT CLng([F]) FROM [MDVal~2024] WHERE [VarietyID] = 5000001")), 3);
    EXPECT_EQ(Long(QStringLiteral("SELECT COUNT(*) FROM [Types] WHERE [TypeID] = 500")), 0);
    // The file waits for the next start.
    EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_FALSE(QFileInfo::exists(Kept()));
    // Only the Want List, made after the scan, is new.
    EXPECT_EQ(Long(QStringLiteral("SELECT COUNT(*) FROM [Collections] WHERE [Type] = 7777")), 1);
}

TEST_F(ImportFolderTest, OrphanedNotesAreGatheredOnlyWhenThereAreAny)
{
    EXPECT_TRUE(theSession().File().FixOrphanedRecords());
    EXPECT_EQ(Long(QStringLiteral("SELECT COUNT(*) FROM [Collections] WHERE [Name] = 'Orphaned Records'")),
              0);
    ExecRows(*Db(), {"INSERT INTO [My Collection] (ID, Quantity, CollectionId) VALUES (20, 1, 99)",
                     "INSERT INTO [My Collection] (ID, Quantity, CollectionId) VALUES (21, 1, 98)"});
    EXPECT_TRUE(theSession().File().FixOrphanedRecords());
    const qint32 orphans =
        Long(QStringLiteral("SELECT [CollectionID] FROM [Collections] WHERE [Name] = 'Orphaned Records'"));
    EXPECT_GT(orphans, 0);
    EXPECT_EQ(
        Long(QStringLiteral("SELECT COUNT(*) FROM [My Collection] WHERE [CollectionId] = %1").arg(orphans)),
        2);
    EXPECT_EQ(Long(QStringLiteral("SELECT [CollectionId] FROM [My Collection] WHERE [ID] = 1")), 1);
}

TEST_F(ImportFolderTest, TheWantListIsMadeOnce)
{
    theSession().File().EnsureWantListCollection();
    theSession().File().EnsureWantListCollection();
    EXPECT_EQ(Long(QStringLiteral("SELECT COUNT(*) FROM [Collections] WHERE [Type] = 7777")), 1);
    EXPECT_EQ(Text(QStringLiteral("SELECT [Name] FROM [Collections] WHERE [Type] = 7777")), "Want List");
}

TEST_F(ImportFolderTest, TheImportCommandShowsOneSummaryAndCountsWhatItLeftOut)
{
    m_prompts.AnswerMessage(IDOK, QStringLiteral("Notes imported: 5"));
    EXPECT_TRUE(theSession().File().ImportFromFile(m_otherPath, m_otherDir + QStringLiteral("/NoteImages")));
    const QString summary = m_prompts.Questions().last().text;
    EXPECT_TRUE(summary.contains(QStringLiteral("Purge Types"))) << qPrintable(summary);
    EXPECT_TRUE(summary.contains(QStringLiteral("left out"))) << qPrintable(summary);
    EXPECT_EQ(Count(QStringLiteral("My Collection")), 6);
}

TEST_F(ImportFolderTest, AFailedImportCommandReportsAndChangesNothing)
{
    const QStringList before = FileContent(m_path);
    const QString notDb = m_otherDir + QStringLiteral("/not.MDB");
    {
        QFile f(notDb);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("no database here, only text long enough to be read as a header of some kind at all");
    }
    EXPECT_FALSE(theSession().File().ImportFromFile(notDb));
    EXPECT_FALSE(m_daoErrors.isEmpty());
    EXPECT_EQ(FileContent(m_path), before);
}

// Presses Cancel on the import's progress window once it shows.
std::unique_ptr<QTimer> CancelWhenShown(std::atomic<bool>& pressed)
{
    auto timer = std::make_unique<QTimer>();
    timer->setInterval(10);
    QObject::connect(timer.get(), &QTimer::timeout, [&pressed] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* dlg = qobject_cast<CProgressDlg*>(w);
            if (!pressed && dlg && dlg->isVisible() && dlg->GetCancelButton()) {
                dlg->GetCancelButton()->click();
                pressed = true;
            }
        }
    });
    timer->start();
    return timer;
}

TEST_F(ImportFolderTest, TheImportCommandLeavesTheRowsTheImportOnTheWindowsConnectionLeaves)
{
    // Today's rows: the import on the window's own connection, from a copy
    // of the file as it is now.
    const QString copy = m_path + QStringLiteral(".before");
    theSession().File().CloseDatabase(false);
    ASSERT_TRUE(QFile::copy(m_path, copy));
    ASSERT_TRUE(theSession().File().OpenDatabase(false));
    ASSERT_NO_THROW(Import());
    const QStringList direct = FileContent(m_path);
    theSession().File().CloseDatabase(false);
    ASSERT_TRUE(QFile::remove(m_path) && QFile::copy(copy, m_path));
    ASSERT_TRUE(theSession().File().OpenDatabase(false));
    ASSERT_NE(FileContent(m_path), direct);

    // The command's import runs off the window's thread, on a connection
    // of its own.
    std::atomic<bool> offThread{false};
    const Qt::HANDLE window = QThread::currentThreadId();
    import::SetImportStepHookForTests([&](const QString&) { offThread = QThread::currentThreadId() != window;
});
m_prompts.AnswerMessage(IDOK, QStringLiteral("Notes imported: 5"));
EXPECT_TRUE(theSession().File().ImportFromFile(m_otherPath, m_options.pictureSourceFolder));
import::SetImportStepHookForTests({});
EXPECT_TRUE(offThread);
EXPECT_TRUE(m_daoErrors.isEmpty()) << m_daoErrors.join(u'|').toStdString();
EXPECT_EQ(FileContent(m_path), direct);
} // namespace

TEST_F(ImportFolderTest, ACancelledImportCommandLeavesTheFileAsItWas)
{
    const QStringList before = FileContent(m_path);
    ASSERT_FALSE(before.isEmpty());
    for (const char* stopAt : {"Importing Table 'Types'", "Importing Table 'Attachments'"}) {
        SCOPED_TRACE(stopAt);
        // The worker waits at that step until the user has pressed Cancel.
        std::atomic<bool> pressed{false};
        import::SetImportStepHookForTests([&, stopAt](const QString& status) {
            for (int i = 0;
        i < 2000 && !pressed && status == QLatin1String(stopAt); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
    });
    const std::unique_ptr<QTimer> canceller = CancelWhenShown(pressed);
    // The user is told, as for a cancel between two steps.
    m_prompts.AnswerMessage(IDOK, QStringLiteral("The import was cancelled; nothing was changed."));
    EXPECT_FALSE(theSession().File().ImportFromFile(m_otherPath));
    import::SetImportStepHookForTests({});
    EXPECT_TRUE(pressed);
    EXPECT_TRUE(m_daoErrors.isEmpty()) << m_daoErrors.join(u'|').toStdString();
    EXPECT_EQ(FileContent(m_path), before);
}
// The file still takes a whole import afterwards.
m_prompts.AnswerMessage(IDOK, QStringLiteral("Notes imported: 5"));
EXPECT_TRUE(theSession().File().ImportFromFile(m_otherPath));
EXPECT_EQ(Count(QStringLiteral("My Collection")), 6);
}

TEST_F(ImportFolderTest, ACancelInsideAnImportStatementLeavesTheFileAsItWas)
{
    // Cancel is pressed while a statement that writes the notes runs: SQLite
    // rolls the whole transaction back itself.
    const QStringList before = FileContent(m_path);
    ASSERT_FALSE(before.isEmpty());
    {
        testsupport::HoldInsideStatement hold("My Collection");
        testsupport::CancelWhenHeld cancel(hold);
        m_prompts.AnswerMessage(IDOK, QStringLiteral("The import was cancelled; nothing was changed."));
        EXPECT_FALSE(theSession().File().ImportFromFile(m_otherPath));
        EXPECT_TRUE(hold.Held());
        EXPECT_TRUE(cancel.Pressed());
    }
    EXPECT_TRUE(m_daoErrors.isEmpty()) << m_daoErrors.join(u'|').toStdString();
    EXPECT_EQ(FileContent(m_path), before);
    // The file still takes a whole import afterwards.
    m_prompts.AnswerMessage(IDOK, QStringLiteral("Notes imported: 5"));
    EXPECT_TRUE(theSession().File().ImportFromFile(m_otherPath));
    EXPECT_EQ(Count(QStringLiteral("My Collection")), 6);
}

class DuplicateRemovalTest : public ImportFolderTest
{
protected:
    void SetUp() override
    {
        ImportFolderTest::SetUp();
        if (HasFatalFailure())
            return;
        ExecRows(
            *Db(),
            {
                "DELETE * FROM [My Collection]",
                "INSERT INTO [My Collection] (ID, Quantity, CollectionId, Grade, Status) VALUES (7, 1, 1, "
                "'VF', 'a')",
                "INSERT INTO [My Collection] (ID, Quantity, CollectionId, Grade, Status) VALUES (9, 1, 1, "
                "'VF', 'b')",
                "INSERT INTO [My Collection] (ID, Quantity, CollectionId, Grade, Status) VALUES (12, 1, 1, "
                "'VF', 'a')",
                "INSERT INTO [My Collection] (ID, Quantity, CollectionId, Grade) VALUES (14, 2, 1, 'VF')",
                "INSERT INTO [My Collection] (ID, Quantity, CollectionId, Grade) VALUES (15, 1, 2, 'VF')",
            });
    }
    static QList<qint32> InCollection(qint32 id)
    {
        return testsupport::IntColumn(
            *Db(), QStringLiteral("SELECT [ID] FROM [My Collection] WHERE [CollectionId] = %1 ORDER BY [ID]")
                       .arg(id));
    }
};

TEST_F(DuplicateRemovalTest, LaterCopiesMoveToTheTrashCan)
{
    m_prompts.AnswerMessage(IDYES, QStringLiteral("Are you sure you wish to Proceed?"));
    EXPECT_TRUE(theSession().File().RemoveDuplicateRecords());
    // Status does not count; quantity and collection do.
    EXPECT_EQ(InCollection(3), (QList<qint32>{9, 12}));
    EXPECT_EQ(InCollection(1), (QList<qint32>{7, 14}));
    EXPECT_EQ(InCollection(2), (QList<qint32>{15}));
}

// Every column of the notes a statement can write, with a value that differs
// from the plain note's, and whether two notes that differ only there are
// both kept. The rule is stated here, not taken from the program's tables.
struct DuplicateColumn
{
    const char* column;
    const char* value;
    bool compared;
};

const DuplicateColumn kDuplicateColumns[] = {
    {"Defects", "'torn'", true},
    {"Quantity", "2", true},
    {"Comments", "'kept'", true},
    {"Date Purchased", "#2/3/2001#", true},
    {"Current Value", "5", true},
    {"Amount Paid", "5", true},
    {"Location", "'box'", true},
    {"Serial Number", "'A123'", true},
    {"Grading Service", "'PMG'", true},
    {"Dealer", "'Smith'", true},
    {"Date Sold", "#2/3/2001#", true},
    {"Sold To", "'Jones'", true},
    {"Sold For", "5", true},
    {"Want", "-1", true},
    {"Profit", "5", true},
    {"AskingPrice", "5", true},
    {"CharterNumber", "'123'", true},
    {"CatalogNumber", "'P-1'", true},
    {"Grade", "'VF'", true},
    {"UDF1", "'one'", true},
    {"UDF2", "'two'", true},
    {"Signature1", "'Smith'", true},
    {"Signature2", "'Jones'", true},
    {"BarCode", "'0123'", true},
    {"SerialNumber2", "'B2'", true},
    {"Sell", "-1", true},
    {"VarietyID", "5", true},
    {"TypeID", "5", true},
    {"GradingServiceId", "5", true},
    {"SetId", "5", true},
    {"SetId2", "5", true},
    {"UserValue", "-1", true},
    {"SetId3", "5", true},
    {"CustomerId", "5", true},
    {"LocationId", "5", true},
    {"DealerId", "5", true},
    {"CollectionId", "2", true},
    {"NationalCity", "'Ames'", true},
    {"NationalBank", "'First'", true},
    {"NationalState", "'IA'", true},
    {"SerialNumber1", "'A1'", true},
    // What only describes or shows a note does not make it another one.
    {"ImportOldID", "5", false},
    {"Status", "'For trade'", false},
    {"Show Sell Info", "-1", false},
    {"Show Buy Info", "-1", false},
    {"ShortDesc", "'short'", false},
};

// The key, and the pictures, which a statement cannot write.
const char* const kColumnsNotTried[] = {"ID", "Bitmap", "Bitmap2"};

// A note that differs from its copy in a compared column stays; in any
// other, the copy goes.
TEST_F(DuplicateRemovalTest, OnlyTheComparedColumnsKeepANoteFromItsCopy)
{
    QStringList tried;
    for (const DuplicateColumn& c : kDuplicateColumns) {
        SCOPED_TRACE(c.column);
        tried << QLatin1String(c.column);
        // Note 1 and its copy 3 are plain; note 2 differs in the one column.
        ExecRows(*Db(), {"DELETE * FROM [My Collection]",
                         "INSERT INTO [My Collection] (ID, Quantity, CollectionId) VALUES (1, 1, 1)",
                         "INSERT INTO [My Collection] (ID, Quantity, CollectionId) VALUES (2, 1, 1)",
                         "INSERT INTO [My Collection] (ID, Quantity, CollectionId) VALUES (3, 1, 1)"});
        testsupport::ExecOrFail(*Db(), QStringLiteral("UPDATE [My Collection] SET [%1] = %2 WHERE ID = 2")
                                           .arg(QLatin1String(c.column), QLatin1String(c.value)));
        m_prompts.AnswerMessage(IDYES, QStringLiteral("Are you sure you wish to Proceed?"));
        EXPECT_TRUE(theSession().File().RemoveDuplicateRecords());
        EXPECT_EQ(InCollection(3), c.compared ? QList<qint32>{3} : (QList<qint32>{2, 3}));
    }
    // A column the notes gained is added to the list above with its rule.
    for (const char* column : kColumnsNotTried)
        tried << QLatin1String(column);
    QStringList declared;
    for (const storedfields::Field& field : storedfields::NoteFields())
        declared << QLatin1String(field.name);
    tried.sort();
    declared.sort();
    EXPECT_EQ(tried, declared);
}

// The views as the duplicates' removal tells them.
class HintViews : public testsupport::RecordingViews
{
public:
    void UpdateAllViews(int hint) override { hints << hint; }
    QList<int> hints;
};

// Groups within a variety, across varieties and without one: notes 20-22
// are copies in variety 5, 23 and 24 differ in quantity, 25 and 27 are
// copies in variety 7 with variety 6's 26 between them, 28 and 29 copies
// without a variety.
class DuplicateSlicesTest : public DuplicateRemovalTest
{
protected:
    void SetUp() override
    {
        DuplicateRemovalTest::SetUp();
        if (HasFatalFailure())
            return;
        ExecRows(*Db(), {"DELETE * FROM [My Collection]"});
        const struct
        {
            int id;
            const char* variety;
            int quantity;
        } notes[] = {{20, "5", 1}, {21, "5", 1}, {22, "5", 1}, {23, "6", 1},    {24, "6", 2},
                     {25, "7", 1}, {26, "6", 3}, {27, "7", 1}, {28, "Null", 1}, {29, "Null", 1}};
        for (const auto& n : notes)
            testsupport::ExecOrFail(*Db(), QStringLiteral("INSERT INTO [My Collection] (ID, VarietyID, "
                                                          "Quantity, CollectionId) VALUES (%1, %2, %3, 1)")
                                               .arg(n.id)
                                               .arg(QLatin1String(n.variety))
                                               .arg(n.quantity));
        theSession().Run().SetViews(&m_views);
    }
    void TearDown() override
    {
        theSession().Run().SetViews(nullptr);
        DuplicateRemovalTest::TearDown();
    }

    HintViews m_views;
};

// A slice of one note's variety at a time, of two, and all in one: the same
// notes move; the lists hear that notes changed collection.
TEST_F(DuplicateSlicesTest, EverySliceMovesTheLaterCopiesOfItsVarieties)
{
    for (const qint64 slice : {qint64(1), qint64(2), qint64(1024)}) {
        SCOPED_TRACE(slice);
        ExecRows(*Db(), {"UPDATE [My Collection] SET [CollectionId] = 1"});
        m_views.hints.clear();
        const ScopedSlicePacing pacing(SlicePacing{slice, 0, 0});
        m_prompts.AnswerMessage(IDYES, QStringLiteral("Are you sure you wish to Proceed?"));
        EXPECT_TRUE(theSession().File().RemoveDuplicateRecords());
        EXPECT_EQ(InCollection(3), (QList<qint32>{21, 22, 27, 29}));
        EXPECT_EQ(InCollection(1), (QList<qint32>{20, 23, 24, 25, 26, 28}));
        EXPECT_EQ(m_views.hints, QList<int>{kHintNotesChanged});
    }
}

// No copies: the removal runs and moves nothing, and no list is told to
// read its rows again (a large list would read every key for nothing).
TEST_F(DuplicateSlicesTest, NoCopyFoundTellsNoList)
{
    ExecRows(*Db(), {"UPDATE [My Collection] SET [Quantity] = [ID]"});
    m_prompts.AnswerMessage(IDYES, QStringLiteral("Are you sure you wish to Proceed?"));
    EXPECT_TRUE(theSession().File().RemoveDuplicateRecords());
    EXPECT_TRUE(InCollection(3).isEmpty());
    EXPECT_EQ(InCollection(1), (QList<qint32>{20, 21, 22, 23, 24, 25, 26, 27, 28, 29}));
    EXPECT_TRUE(m_views.hints.isEmpty());
}

// A note refused in a later slice: the error is shown, the slices before it
// are rolled back with it, nothing is told.
TEST_F(DuplicateSlicesTest, ARefusedMoveIsReportedAndMovesNoNote)
{
    // The database refuses note 27 in the trash can (a trigger would not do:
    // a connection opened on a file that holds one runs none).
    ASSERT_NO_FATAL_FAILURE(testsupport::RawExec(
        Db()->GetName(), QStringLiteral("ALTER TABLE \"My Collection\" ADD COLUMN held INTEGER "
                                        "CONSTRAINT note27held CHECK (ID <> 27 OR CollectionId <> 3)")));
    const ScopedSlicePacing pacing(SlicePacing{1, 0, 0});
    m_prompts.AnswerMessage(IDYES, QStringLiteral("Are you sure you wish to Proceed?"));
    EXPECT_FALSE(theSession().File().RemoveDuplicateRecords());
    EXPECT_FALSE(m_daoErrors.isEmpty());
    EXPECT_TRUE(InCollection(3).isEmpty());
    EXPECT_TRUE(m_views.hints.isEmpty());
}

// Cancel pressed while a move runs beside the window (held inside it): no
// note moved, no message, nothing told.
TEST_F(DuplicateSlicesTest, ACancelMovesNoNote)
{
    const ScopedSlicePacing pacing(SlicePacing{1, 0, 0});
    testsupport::HoldInsideStatement hold("UPDATE");
    testsupport::CancelWhenHeld cancel(hold);
    m_prompts.AnswerMessage(IDYES, QStringLiteral("Are you sure you wish to Proceed?"));
    EXPECT_FALSE(theSession().File().RemoveDuplicateRecords());
    EXPECT_TRUE(cancel.Pressed());
    EXPECT_TRUE(InCollection(3).isEmpty());
    EXPECT_TRUE(m_daoErrors.isEmpty()) << qPrintable(m_daoErrors.join(u' '));
    EXPECT_TRUE(m_views.hints.isEmpty());
}

TEST_F(DuplicateRemovalTest, AnsweringNoChangesNothing)
{
    m_prompts.AnswerMessage(IDNO);
    EXPECT_FALSE(theSession().File().RemoveDuplicateRecords());
    EXPECT_TRUE(InCollection(3).isEmpty());
}

} // namespace
