// The other file's notes are copied a slice at a time, with a turn for the
// caller's events between slices, in the other file's order; a cancel at a
// turn leaves the open file as it was.
#include "data/file/collectionfile.h"
#include "data/work/keyslices.h"
#include "import_fixture.h"
#include "platform/dao/daoconnection.h"

#include <QList>
#include <limits>
#include <sqlite3.h>
#include <utility>

using namespace importtest;

namespace {

// Records, at each turn of the import's run, the step it came in and the
// notes the open file holds by then; answers false at the turn numbered
// stopAt (1-based).
class TurnRecorder : public import::IImportProgress
{
public:
    TurnRecorder(CDaoDatabase& db, int stopAt = 0) : m_db(db), m_stopAt(stopAt) {}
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
        return m_turns.size() != m_stopAt;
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

} // namespace
