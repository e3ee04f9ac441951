// The bulk change off the window's thread: the same notes change as on the
// window's connection, the list keeps its selection, and a cancel or a
// failure leaves every note as it was.
#include "collection/lists/mdlistview.h"
#include "collection/lists/noteselection.h"
#include "data/file/tabledefs.h"
#include "data/work/writeworker.h"
#include "notes/bulkchange.h"
#include "notes/bulkchangework.h"
#include "notes/propertiesdlg.h"
#include "platform/dao/daodatabase.h"
#include "platform/dao/daoworkspace.h"
#include "tests/notes/notesfixture.h"
#include "tests/support/holdafterstatement.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <atomic>

namespace {

using notestest::NotesListDb;

constexpr int kMany = 50000;
constexpr qint32 kManyCollection = 5;

class BulkChangeWorker : public NotesListDb
{
protected:
    qint32 Count(const QString& where)
    {
        return Ints(QStringLiteral("SELECT Count(*) FROM [My Collection] WHERE ") + where).value(0, -1);
    }
    // Notes 1000 .. 1000 + kMany - 1 in a collection of their own.
    void AddManyNotes()
    {
        Exec(QStringLiteral(
            "INSERT INTO [Collections] ([CollectionID], [Name], [Type]) VALUES (5, 'Many', 0)"));
        Exec(QStringLiteral("INSERT INTO [My Collection] ([ID], [TypeID], [VarietyID], [CollectionId], "
                            "[Quantity]) VALUES (1000, 1, 10, 5, 1)"));
        for (int have = 1; have < kMany; have += qMin(have, kMany - have))
            Exec(QStringLiteral("INSERT INTO [My Collection] ([ID], [TypeID], [VarietyID], [CollectionId], "
                                "[Quantity]) SELECT [ID] + %1, 1, 10, 5, 1 FROM [My Collection] WHERE "
                                "[CollectionId] = 5 AND [ID] < %2")
                     .arg(have)
                     .arg(1000 + qMin(have, kMany - have)));
    }
    // Every other row of the list.
    void SelectEveryOther()
    {
        QItemSelection half;
        for (int row = 0; row < view->GetItemCount(); row += 2)
            half.select(view->model()->index(row, 0), view->model()->index(row, 0));
        view->selectionModel()->select(half, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
};

// The Properties command end to end on a scattered selection: the change
// runs on a connection of its own, the notes of the selected rows change
// and no other, and the list keeps the same rows selected.
TEST_F(BulkChangeWorker, TheCommandChangesTheScatteredNotesAndKeepsThemSelected)
{
    AddManyNotes();
    ShowCollection(kManyCollection);
    ASSERT_EQ(view->GetItemCount(), kMany);
    SelectEveryOther();
    ASSERT_EQ(view->GetSelectedCount(), kMany / 2);
    // The ids from the keys in memory are the rows' own.
    const NoteSelection selection = NoteSelection::FromList(*view);
    EXPECT_EQ(noteselection::SelectedIds(selection),
              noteselection::ReadIds(*selection.pRows, selection.rows));
    CDaoWorkspace workspace;
    ASSERT_NE(writeworker::OpenWriter(theSession().Context().File(), workspace), nullptr)
        << "the change could not leave the window's connection";

    bool seen = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<CPropertiesDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        seen = true;
        dialog->GetLocationCombo()->setEditText(QStringLiteral("Vault"));
        dialog->GetOkButton()->click();
    });
    EXPECT_TRUE(ChangeSelectedProperties(*view, nullptr));
    EXPECT_TRUE(seen);
    // Rows in id order: the even ids were selected.
    EXPECT_EQ(Count(QStringLiteral("[Location] = 'Vault'")), kMany / 2);
    EXPECT_EQ(Count(QStringLiteral("[Location] = 'Vault' AND ([ID] Mod 2) = 1")), 0);
    // The rows past those shown are selected as their keys come in, while
    // the window turns its events.
    QElapsedTimer waited;
    waited.start();
    while ((!view->HasAllRows() || view->GetSelectedCount() < kMany / 2) && waited.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_TRUE(view->HasAllRows());
    EXPECT_EQ(view->GetSelectedCount(), kMany / 2);
    EXPECT_TRUE(view->IsRowSelected(0));
    EXPECT_FALSE(view->IsRowSelected(1));
    EXPECT_TRUE(view->IsRowSelected(kMany - 2));
    EXPECT_FALSE(HasTable(Db(), QLatin1String(noteselection::kTableName)));
}

// A stop at any step, before or after the UPDATE, rolls the whole change
// back; on the worker a cancel leaves all of the notes changed or none.
TEST_F(BulkChangeWorker, ACancelLeavesEveryNoteAsItWas)
{
    AddManyNotes();
    ShowCollection(kManyCollection);
    view->selectAll();
    const QList<qint32> ids = noteselection::SelectedIds(NoteSelection::FromList(*view));
    ASSERT_EQ(ids.size(), kMany);
    const BulkAssignments assignments = {{QStringLiteral("UDF1"), COleVariant(QStringLiteral("changed"))}};

    const struct
    {
        const char* what;
        int stopAt; // the first step that answers false
    } stops[] = {{"after the first ids", 1}, {"after the UPDATE", 1000}};
    for (const auto& stop : stops) {
        SCOPED_TRACE(stop.what);
        QList<int> steps;
        EXPECT_THROW(ApplyBulkChangeToNotes(*Db(), assignments, ids,
                                            [&](int permille) {
                                                steps.append(permille);
                                                return permille < stop.stopAt;
                                            }),
                     BulkChangeStopped);
        EXPECT_EQ(Count(QStringLiteral("[UDF1] = 'changed'")), 0);
        EXPECT_FALSE(HasTable(Db(), QLatin1String(noteselection::kTableName)));
        ASSERT_FALSE(steps.isEmpty());
        EXPECT_TRUE(std::is_sorted(steps.begin(), steps.end()));
        // It stops at once: no step after the one that said stop.
        EXPECT_GE(steps.last(), stop.stopAt);
        EXPECT_EQ(steps.size() - 1,
                  std::count_if(steps.begin(), steps.end(), [&](int p) { return p < stop.stopAt; }));
    }

    // Not stopped: every note, the steps running up to the end.
    QList<int> steps;
    EXPECT_EQ(ApplyBulkChangeToNotes(*Db(), assignments, ids,
                                     [&](int permille) {
                                         steps.append(permille);
                                         return true;
                                     }),
              kMany);
    // A step after each thousand ids.
    EXPECT_EQ(steps.size(), 50);
    EXPECT_EQ(steps.first(), 20);
    EXPECT_EQ(steps.last(), 1000);
    EXPECT_EQ(Count(QStringLiteral("[UDF1] = 'changed'")), kMany);

    // On the worker, cancelled at the first turn: all or nothing, as it says.
    CDaoWorkspace workspace;
    std::unique_ptr<CDaoDatabase> writer = writeworker::OpenWriter(theSession().Context().File(), workspace);
    ASSERT_NE(writer, nullptr);
    const bulkchangework::Outcome outcome =
        bulkchangework::Run(*writer, {{QStringLiteral("UDF2"), COleVariant(QStringLiteral("w"))}}, ids,
                            [](int) { return false; });
    writer->Close();
    EXPECT_FALSE(outcome.failure);
    if (outcome.cancelled) {
        EXPECT_EQ(outcome.changed, 0);
        EXPECT_EQ(Count(QStringLiteral("[UDF2] = 'w'")), 0);
    } else {
        EXPECT_EQ(outcome.changed, kMany);
        EXPECT_EQ(Count(QStringLiteral("[UDF2] = 'w'")), kMany);
    }
    EXPECT_FALSE(HasTable(Db(), QLatin1String(noteselection::kTableName)));
}

// The ids go a thousand to a statement: whatever the last chunk holds, the
// notes of the ids change, no other, and each is counted once; an id of no
// note changes nothing.
TEST_F(BulkChangeWorker, EveryChunkChangesExactlyItsNotesOnce)
{
    AddManyNotes();
    // Every other note, so that a note left out lies beside each one chosen.
    QList<qint32> everyOther;
    for (qint32 id = 1000; id < 1000 + kMany; id += 2)
        everyOther.append(id);
    const struct
    {
        int count;
        bool withMissing; // an id no note has, last
    } cases[] = {{1, false}, {999, false}, {1000, false}, {1001, false}, {2999, true}, {1000, true}};
    int round = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " ids" << (c.withMissing ? " and a missing one" : ""));
        const QString value = QStringLiteral("round %1").arg(++round);
        QList<qint32> ids = everyOther.mid(0, c.count);
        if (c.withMissing)
            ids.append(999999);
        EXPECT_EQ(ApplyBulkChangeToNotes(*Db(), {{QStringLiteral("UDF2"), COleVariant(value)}}, ids,
                                         [](int) { return true; }),
                  c.count);
        EXPECT_EQ(Count(QStringLiteral("[UDF2] = '%1'").arg(value)), c.count);
        EXPECT_EQ(Count(QStringLiteral("[UDF2] = '%1' AND ([ID] Mod 2) = 1").arg(value)), 0);
        EXPECT_EQ(Count(QStringLiteral("[UDF2] = '%1' AND [ID] = %2").arg(value).arg(ids.at(c.count - 1))),
                  1);
    }
}

// On the worker, a Cancel given once the first step of ids was reported,
// while the worker runs no statement that it could interrupt, leaves every
// note as it was: the worker stops at its next step.
TEST_F(BulkChangeWorker, ACancelBetweenTheStatementsLeavesEveryNoteAsItWas)
{
    AddManyNotes();
    ShowCollection(kManyCollection);
    view->selectAll();
    // The ids go in statements of 1000 after the value: held after the second.
    const QList<qint32> ids = noteselection::SelectedIds(NoteSelection::FromList(*view)).mid(0, kMany - 877);
    ASSERT_EQ(ids.size(), 49123);
    std::atomic<int> updates = 0;
    testsupport::HoldAfterStatement hold([&updates](sqlite3_stmt* st) {
        return !sqlite3_stmt_readonly(st) && sqlite3_bind_parameter_count(st) == 1001 && ++updates == 2;
    });
    CDaoWorkspace workspace;
    std::unique_ptr<CDaoDatabase> writer = writeworker::OpenWriter(theSession().Context().File(), workspace);
    ASSERT_NE(writer, nullptr);

    int cancelledAt = -1;
    const bulkchangework::Outcome outcome = bulkchangework::Run(
        *writer, {{QStringLiteral("UDF1"), COleVariant(QStringLiteral("changed"))}}, ids, [&](int permille) {
            if (!hold.Inside())
                return cancelledAt < 0;
            // Cancel now; the worker goes on at the next turn.
            if (cancelledAt < 0) {
                cancelledAt = permille;
                return false;
            }
            hold.Release();
            return false;
        });
    writer->Close();
    EXPECT_TRUE(hold.Held());
    EXPECT_GT(cancelledAt, 0) << "the first step of ids was reported before the Cancel";
    EXPECT_LT(cancelledAt, 500);
    EXPECT_FALSE(outcome.failure);
    EXPECT_TRUE(outcome.cancelled);
    EXPECT_EQ(outcome.changed, 0);
    EXPECT_EQ(Count(QStringLiteral("[UDF1] = 'changed'")), 0);
    EXPECT_FALSE(HasTable(Db(), QLatin1String(noteselection::kTableName)));
}

} // namespace
