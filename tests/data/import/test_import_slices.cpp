// The other file's notes are copied a slice at a time, with a turn for the
// caller's events between slices, in the other file's order; a cancel at a
// turn leaves the open file as it was.
#include "data/file/collectionfile.h"
#include "data/work/keyslices.h"
#include "import_fixture.h"
#include "platform/dao/daoconnection.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <atomic>
#include <chrono>
#include <limits>
#include <sqlite3.h>
#include <thread>
#include <utility>

using namespace importtest;

namespace {

// Records, at each turn of the import's run, the step it came in and the
// notes the open file holds by then; answers false at the turn numbered
// stopAt (1-based), or at the first turn of the step cancelStep.
class TurnRecorder : public import::IImportProgress
{
public:
    TurnRecorder(CDaoDatabase& db, int stopAt = 0, QString cancelStep = QString())
        : m_db(db), m_stopAt(stopAt), m_cancelStep(std::move(cancelStep))
    {
    }
    bool Step(const QString& status) override
    {
        m_step = status;
        return true;
    }
    bool Turn() override
    {
        // The turns while the other file is read, before the import makes
        // its key map, are not the import's slices.
        if (m_turns.isEmpty() &&
            sqlite3_table_column_metadata(m_db.connection()->handle(), "main", "ImportKeyMap", nullptr,
                                          nullptr, nullptr, nullptr, nullptr, nullptr) != SQLITE_OK)
            return true;
        m_turns.append(
            {m_step, testsupport::QueryLong(m_db, QStringLiteral("SELECT COUNT(*) FROM [My Collection]"))
                         .value_or(-1)});
        return m_turns.size() != m_stopAt && (m_cancelStep.isEmpty() || m_step != m_cancelStep);
    }
    // The turns that came in a step (before the first one: the empty step).
    int TurnsIn(const QString& step) const
    {
        int turns = 0;
        for (const auto& entry : m_turns)
            turns += entry.first == step ? 1 : 0;
        return turns;
    }
    // The notes the open file held at each turn of the notes' step.
    QList<qint64> NotesAtTurns() const
    {
        QList<qint64> notes;
        for (const auto& [step, count] : m_turns) {
            if (step == QLatin1String("Importing Table 'My Collection'"))
                notes << count;
        }
        return notes;
    }
    QList<std::pair<QString, qint64>> m_turns;

private:
    CDaoDatabase& m_db;
    int m_stopAt;
    QString m_cancelStep;
    QString m_step;
};

class ImportSlicesTest : public ImportTest
{
protected:
    // Slices of 500 notes, whatever they take.
    ScopedSlicePacing m_pacing{SlicePacing{500, 0, 0, 0}};

    // The other file's notes doubled eight times: 1,024 notes from its four
    // (ids 10 to 13 and the new ones after them).
    void GrowOther()
    {
        QStringList rows;
        for (int i = 0; i < 8; ++i) {
            rows << QStringLiteral(
                "INSERT INTO [My Collection] (Quantity, CollectionId, DealerId, TypeID, VarietyID) SELECT "
                "Quantity, CollectionId, DealerId, TypeID, VarietyID FROM [My Collection]");
        }
        AddToOther(rows);
    }
};

TEST_F(ImportSlicesTest, ALargeFilesNotesArriveInTheirOrderASliceAtATime)
{
    ASSERT_NO_FATAL_FAILURE(GrowOther());
    const qint64 before = Count(QStringLiteral("My Collection"));
    ASSERT_EQ(before, 1);

    TurnRecorder progress(*Db());
    const import::ImportSummary summary = Import(&progress);
    EXPECT_EQ(summary.notes, 1024);

    // Slices of 500 notes, the last one taking the rest, each followed by a
    // turn.
    const QList<qint64> notes = progress.NotesAtTurns();
    EXPECT_EQ(notes, (QList<qint64>{1 + 500, 1 + 1000, 1 + 1024}));

    // New ids follow the other file's ids, one for one (a note of its
    // old-layout table comes after them).
    const QList<qint32> oldIds = testsupport::IntColumn(
        *Db(), QStringLiteral("SELECT [ImportOldID] FROM [My Collection] WHERE [ID] > 1 ORDER BY [ID]"));
    ASSERT_EQ(oldIds.size(), 1024 + summary.legacyNotes);
    EXPECT_EQ(oldIds.first(), 10);
    for (qsizetype i = 1; i < 1024; ++i)
        ASSERT_LT(oldIds.at(i - 1), oldIds.at(i)) << "at " << i;
}

// Slices that grow with the pace never pass the cap: every slice after the
// first doubles (the pace asks for far more) up to it.
TEST_F(ImportSlicesTest, GrowingSlicesStopAtTheirCap)
{
    ASSERT_NO_FATAL_FAILURE(GrowOther());
    const ScopedSlicePacing growing{SlicePacing{100, std::numeric_limits<int>::max(), 0, 300}};
    TurnRecorder progress(*Db());
    EXPECT_EQ(Import(&progress).notes, 1024);
    EXPECT_EQ(progress.NotesAtTurns(), (QList<qint64>{1 + 100, 1 + 300, 1 + 600, 1 + 900, 1 + 1024}));
}

TEST_F(ImportSlicesTest, ACancelBetweenTwoSlicesLeavesTheFileAsItWas)
{
    ASSERT_NO_FATAL_FAILURE(GrowOther());
    const QStringList before = FileContent(m_path);
    ASSERT_FALSE(before.isEmpty());

    // The first turn clears the marks of an earlier import; the third falls
    // between the notes' second and third slices.
    TurnRecorder progress(*Db(), 3);
    EXPECT_THROW(Import(&progress), import::ImportCancelled);
    EXPECT_EQ(progress.NotesAtTurns(), (QList<qint64>{1 + 500, 1 + 1000}));
    EXPECT_EQ(FileContent(m_path), before);
}

// The steps that pass over every imported note or every row of a list,
// each run a slice (or a row) at a time with a turn after each.
const char* const kLongSteps[] = {
    "Importing Table 'Collections'",
    "Importing Table 'Dealers'",
    "Importing Table 'GradingServices'",
    "Importing Table 'Customers'",
    "Importing Table 'Sets'",
    "Importing Table 'Locations'",
    "Importing Table 'Types'",
    "Moving Want List Items to new Want List",
    // The other installation's pictures folder is looked through note by
    // note (here it is there, and empty).
    "Copying Pictures",
};

class ImportRowSlicesTest : public ImportTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ImportTest::SetUp());
        ASSERT_TRUE(QDir().mkpath(m_otherDir + QStringLiteral("/NoteImages")));
    }

    // A slice of one row, whatever it takes.
    ScopedSlicePacing m_pacing{SlicePacing{1, 0, 0, 0}};
};

TEST_F(ImportRowSlicesTest, EachLongStepTurnsBetweenItsSlices)
{
    TurnRecorder progress(*Db());
    const import::ImportSummary summary = Import(&progress);
    EXPECT_EQ(summary.notes, 4);
    EXPECT_EQ(summary.legacyNotes, 1);
    for (const char* step : kLongSteps)
        EXPECT_GT(progress.TurnsIn(QLatin1String(step)), 1) << step;
    // A turn after each of the other file's four notes as they arrive.
    EXPECT_EQ(progress.TurnsIn(QStringLiteral("Importing Table 'My Collection'")), 4);
}

// Without notes to move, a reference list still turns between its rows:
// the local rows read, then the other file's rows merged.
TEST_F(ImportRowSlicesTest, AReferenceListTurnsBetweenItsRows)
{
    ASSERT_NO_FATAL_FAILURE(AddToOther(
        {QStringLiteral("DELETE FROM [My Collection]"), QStringLiteral("DROP TABLE [Old Coins]")}));
    TurnRecorder progress(*Db());
    const import::ImportSummary summary = Import(&progress);
    EXPECT_EQ(summary.notes + summary.legacyNotes, 0);
    const struct
    {
        const char* step;
        int rows; // local rows + the other file's rows
    } cases[] = {
        {"Importing Table 'Collections'", 3 + 4},
        {"Importing Table 'Dealers'", 3 + 4},
        {"Importing Table 'GradingServices'", 1 + 2},
        {"Importing Table 'Customers'", 1 + 2},
        {"Importing Table 'Sets'", 2 + 2},
        {"Importing Table 'Locations'", 1 + 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(progress.TurnsIn(QLatin1String(c.step)), c.rows) << c.step;
}

// The marks of an earlier import go from the notes and from their notebook
// entries and attachments a row at a time, before the first step.
TEST_F(ImportRowSlicesTest, TheMarksOfAnEarlierImportGoARowAtATime)
{
    ASSERT_NO_FATAL_FAILURE(ExecRows(
        *Db(), {
                   "UPDATE [My Collection] SET [ImportOldID] = 77",
                   "INSERT INTO [NotebookItems] (ItemID, ParentItemID, Description, Imported) VALUES "
                   "(1, 1, 'Kept', -1)",
                   "INSERT INTO [NotebookItems] (ItemID, ParentItemID, Description, Imported) VALUES "
                   "(2, 1, 'Unmarked', 0)",
                   "INSERT INTO [Attachments] (ItemID, ParentItemID, Path, Imported) VALUES (1, 1, "
                   "'a.pdf', -1)",
                   "INSERT INTO [Attachments] (ItemID, ParentItemID, Path, Imported) VALUES (2, 1, "
                   "'b.pdf', -1)",
                   "INSERT INTO [Attachments] (ItemID, ParentItemID, Path, Imported) VALUES (3, 1, "
                   "'c.pdf', 0)",
               }));
    TurnRecorder progress(*Db());
    ASSERT_NO_THROW(Import(&progress));
    // One note, two notebook entries and three attachments.
    EXPECT_EQ(progress.TurnsIn(QString()), 1 + 2 + 3);
    EXPECT_EQ(Long(QStringLiteral("SELECT [ImportOldID] FROM [My Collection] WHERE [ID] = 1")), 0);
    EXPECT_EQ(Long(QStringLiteral("SELECT COUNT(*) FROM [NotebookItems] WHERE [Imported] <> 0")), 0);
    EXPECT_EQ(Long(QStringLiteral("SELECT COUNT(*) FROM [Attachments] WHERE [Imported] <> 0")), 0);
    EXPECT_EQ(Long(QStringLiteral("SELECT COUNT(*) FROM [Attachments] WHERE [ParentItemID] = 1")), 3);
}

TEST_F(ImportRowSlicesTest, ACancelAtATurnInsideALongStepLeavesTheFileAsItWas)
{
    const QStringList before = FileContent(m_path);
    ASSERT_FALSE(before.isEmpty());
    for (const char* step : kLongSteps) {
        TurnRecorder progress(*Db(), 0, QLatin1String(step));
        EXPECT_THROW(Import(&progress), import::ImportCancelled) << step;
        EXPECT_EQ(progress.TurnsIn(QLatin1String(step)), 1) << step;
        EXPECT_TRUE(FileContent(m_path) == before) << step;
        // Nothing staged is left in the pictures folder.
        EXPECT_EQ(
            QDir(m_options.imagesFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList())
            << step;
    }
}

// Slices of a row leave the very rows one slice of everything leaves: the
// keys moved, the wanted notes and the orphans gathered, the summary.
TEST_F(ImportRowSlicesTest, SlicesOfARowLeaveTheRowsOfOneSlice)
{
    // Wanted notes and notes of a collection the other file lacks, spread
    // between the others.
    ASSERT_NO_FATAL_FAILURE(AddToOther({
        QStringLiteral(
            "INSERT INTO [My Collection] (ID, Quantity, CollectionId, DealerId, TypeID, VarietyID) "
            "VALUES (14, 14, 99, 1, 100001, 5000001)"),
        QStringLiteral("INSERT INTO [My Collection] (ID, Quantity, CollectionId, Want, DealerId, TypeID, "
                       "VarietyID) VALUES (15, 15, 1, -1, 2, 100002, 5000002)"),
        QStringLiteral(
            "INSERT INTO [My Collection] (ID, Quantity, CollectionId, DealerId, TypeID, VarietyID) "
            "VALUES (16, 16, 98, 7, 9100001, 10100001)"),
    }));
    const QStringList before = FileContent(m_path);
    const QString copy = m_path + QStringLiteral(".before");
    theSession().File().CloseDatabase(false);
    ASSERT_TRUE(QFile::copy(m_path, copy));
    ASSERT_TRUE(theSession().File().OpenDatabase(false));

    import::ImportSummary sliced;
    ASSERT_NO_THROW(sliced = Import());
    const QStringList rows = FileContent(m_path);
    ASSERT_NE(rows, before);
    EXPECT_EQ(Long(QStringLiteral("SELECT COUNT(*) FROM [Collections] WHERE [Name] = 'Orphaned Records'")),
              1);
    EXPECT_EQ(
        Long(QStringLiteral("SELECT COUNT(*) FROM [My Collection] AS n INNER JOIN [Collections] AS c ON "
                            "c.[CollectionID] = n.[CollectionId] WHERE c.[Type] = 7777")),
        2);

    theSession().File().CloseDatabase(false);
    ASSERT_TRUE(QFile::remove(m_path) && QFile::copy(copy, m_path));
    ASSERT_TRUE(theSession().File().OpenDatabase(false));
    import::ImportSummary whole;
    {
        const ScopedSlicePacing oneSlice{SlicePacing{1 << 20, 0, 0, 0}};
        ASSERT_NO_THROW(whole = Import());
    }
    EXPECT_EQ(FileContent(m_path), rows);
    EXPECT_EQ(sliced.Text(), whole.Text());
    EXPECT_EQ(sliced.notes, 7);
}

} // namespace

// Before its commit, an import on the caller's thread has the pages it wrote
// synced on a thread of its own while the caller keeps turning; a cancel
// there rolls the import back.
TEST_F(ImportTest, TheCommitsSyncRunsBesideTheCallerWhoTurnsMeanwhile)
{
    class CountingProgress : public import::IImportProgress
    {
    public:
        bool Step(const QString&) override { return true; }
        bool Turn() override
        {
            ++turns;
            return !(cancel && syncing);
        }
        std::atomic<int> turns{0};
        std::atomic<bool> syncing{false};
        bool cancel = false;
    };

    const QStringList before = FileContent(m_path);
    for (const bool cancel : {true, false}) {
        CountingProgress progress;
        progress.cancel = cancel;
        bool turnedMeanwhile = false;
        bool besideTheCaller = false;
        const std::thread::id caller = std::this_thread::get_id();
        import::SetCommitSyncHookForTests([&] {
            besideTheCaller = std::this_thread::get_id() != caller;
        const int turnsBefore = progress.turns;
        progress.syncing = true;
        QElapsedTimer waited;
        waited.start();
        while (progress.turns <= turnsBefore + 1 && waited.elapsed() < 5000)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        turnedMeanwhile = progress.turns > turnsBefore + 1;
    });
    if (cancel) {
        EXPECT_THROW(Import(&progress), import::ImportCancelled);
        EXPECT_EQ(FileContent(m_path), before);
    } else {
        EXPECT_EQ(Import(&progress).notes, 4);
        EXPECT_NE(FileContent(m_path), before);
    }
    import::SetCommitSyncHookForTests({});
    EXPECT_TRUE(besideTheCaller) << cancel;
    EXPECT_TRUE(turnedMeanwhile) << cancel;
}
}
