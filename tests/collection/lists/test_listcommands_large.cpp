// Delete, Move and Copy of a selection larger than the number of values one
// statement may bind, through the list's commands: exactly the selected notes
// change, with their children, and the window's events turn meanwhile; a
// stop leaves every note as it was.
#include "collection/model/notebatchwork.h"
#include "data/session/appsettings.h"
#include "data/session/folders.h"
#include "data/work/keyslices.h"
#include "data/work/writeworker.h"
#include "platform/dao/daoworkspace.h"
#include "platform/ui/scriptedprompts.h"
#include "test_listview_fixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QItemSelection>
#include <QTimer>

namespace listtest {
namespace {

constexpr qint32 kTrash = 99;
constexpr qint32 kMany = 5;
constexpr qint32 kTarget = 6;
constexpr int kManyNotes = 50000;
constexpr qint32 kFirstId = 100000;
// Past SQLite's limit of 32,766 values bound to one statement.
constexpr int kSelectedNotes = 40000;

class LargeSelection : public ListFixture
{
protected:
    void SetUp() override
    {
        ListFixture::SetUp();
        if (HasFatalFailure())
            return;
        theSession().File().SetTrashCanID(kTrash);
        BuildHeader();
        // The trash can holds only what the tests put there.
        ASSERT_NO_FATAL_FAILURE(
            Exec(QStringLiteral("UPDATE [My Collection] SET [CollectionId] = 1 WHERE [CollectionId] = 99")));
        ASSERT_NO_FATAL_FAILURE(Exec(QStringLiteral(
            "INSERT INTO [Collections] ([CollectionID], [Name], [Type]) VALUES (5, 'Many', 0)")));
        ASSERT_NO_FATAL_FAILURE(Exec(QStringLiteral(
            "INSERT INTO [Collections] ([CollectionID], [Name], [Type]) VALUES (6, 'Target', 0)")));
        // Notes kFirstId.. in collection 5, doubled up statement by statement;
        // each has a notebook item, a note attachment and a catalogue
        // attachment under the same number.
        ASSERT_NO_FATAL_FAILURE(
            Exec(QStringLiteral("INSERT INTO [My Collection] ([ID], [TypeID], [VarietyID], [CollectionId], "
                                "[Quantity], [Comments]) VALUES (%1, 1, 10, 5, 1, 'c0')")
                     .arg(kFirstId)));
        for (int have = 1; have < kManyNotes; have += qMin(have, kManyNotes - have))
            ASSERT_NO_FATAL_FAILURE(Exec(
                QStringLiteral("INSERT INTO [My Collection] ([ID], [TypeID], [VarietyID], [CollectionId], "
                               "[Quantity], [Comments]) SELECT [ID] + %1, 1, 10, 5, ([ID] + %1) Mod 7, "
                               "'c' & ([ID] + %1) FROM [My Collection] WHERE [ID] >= %2 AND [ID] < %3")
                    .arg(have)
                    .arg(kFirstId)
                    .arg(kFirstId + qMin(have, kManyNotes - have))));
        ASSERT_NO_FATAL_FAILURE(
            Exec(QStringLiteral("INSERT INTO [NotebookItems] ([ParentItemID], [Description]) "
                                "SELECT [ID], 'n' FROM [My Collection] WHERE [ID] >= %1")
                     .arg(kFirstId)));
        for (int type : {0, 1})
            ASSERT_NO_FATAL_FAILURE(Exec(
                QStringLiteral("INSERT INTO [Attachments] ([ParentItemID], [Description], [AttachmentType]) "
                               "SELECT [ID], 'a', %1 FROM [My Collection] WHERE [ID] >= %2")
                    .arg(type)
                    .arg(kFirstId)));
    }
    void TearDown() override
    {
        theSession().File().SetTrashCanID(0);
        ListFixture::TearDown();
    }

    // Every row but every fifth: kSelectedNotes notes, scattered.
    void SelectFourOfFive()
    {
        QItemSelection rows;
        for (int row = 0; row < view->GetItemCount(); row += 5)
            rows.select(view->GetListModel()->index(row + 1, 0), view->GetListModel()->index(row + 4, 0));
        view->selectionModel()->select(rows, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    // Rows in id order: a note is selected unless its offset is a multiple of five.
    static QString Selected() { return QStringLiteral("([ID] - %1) Mod 5 <> 0").arg(kFirstId); }
    static QString Unselected() { return QStringLiteral("([ID] - %1) Mod 5 = 0").arg(kFirstId); }
    qint32 Count(const QString& from, const QString& where)
    {
        return Scalar(QStringLiteral("SELECT Count(*) FROM ") + from + QStringLiteral(" WHERE ") + where);
    }
    qint32 Notes(const QString& where)
    {
        return Count(QStringLiteral("[My Collection]"),
                     QStringLiteral("[ID] >= %1 AND ").arg(kFirstId) + where);
    }
    // Turns the events until the list has read every row's key.
    void Settle()
    {
        QElapsedTimer waited;
        waited.start();
        while (!view->HasAllRows() && waited.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        ASSERT_TRUE(view->HasAllRows());
    }
    void ShowMany(qint32 collection = kMany)
    {
        ShowCollection(collection);
        ASSERT_NO_FATAL_FAILURE(Settle());
        ASSERT_EQ(view->GetItemCount(), kManyNotes);
        SelectFourOfFive();
        ASSERT_EQ(view->GetSelectedCount(), kSelectedNotes);
    }
};

// Counts the turns of the window's event loop while it lives.
class Turns
{
public:
    Turns()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { ++count; });
        m_timer.start(0);
    }
    int count = 0;

private:
    QTimer m_timer;
};

// Del on the selection, in a folder and in the trash can: the selected notes
// go into the trash can, or for good with their notebook items and note
// attachments; the others and the catalogue's attachments stay.
TEST_F(LargeSelection, DeleteTakesExactlyTheSelectedNotesWhileTheWindowTurns)
{
    const struct
    {
        const char* what;
        bool fromTrash;
    } cases[] = {{"into the trash can", false}, {"for good from the trash can", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CCollection trash(theSession().Context(), QStringLiteral("Deleted Items"), QString(),
                          CCollection::kTrashCanType, kTrash);
        const qint32 folder = c.fromTrash ? kTrash : kMany;
        ASSERT_NO_FATAL_FAILURE(
            Exec(QStringLiteral("UPDATE [My Collection] SET [CollectionId] = %1 WHERE [ID] >= %2")
                     .arg(folder)
                     .arg(kFirstId)));
        if (c.fromTrash) {
            doc->SetCurrentObject(&trash);
            CCollectionModels::Of(theSession().Context()).SetCurrentNode(&trash);
        }
        ASSERT_NO_FATAL_FAILURE(ShowMany(folder));
        const ScopedSlicePacing shownAtOnce({1024, 40, 0, 0});
        ScopedScriptedPrompts prompts;
        prompts.AnswerMessage(IDYES, QStringLiteral("'%1 Items'").arg(kSelectedNotes));
        Turns turns;
        EXPECT_TRUE(view->DeleteSelected(true));
        EXPECT_TRUE(prompts.Satisfied());
        EXPECT_GT(turns.count, 0) << "the window's events waited for the whole delete";
        if (c.fromTrash) {
            EXPECT_EQ(Notes(Selected()), 0);
            EXPECT_EQ(Notes(Unselected() + QStringLiteral(" AND [CollectionId] = 99")),
                      kManyNotes - kSelectedNotes);
            const QString children =
                QStringLiteral("[ParentItemID] >= %1 AND ([ParentItemID] - %1) Mod 5 ").arg(kFirstId);
            EXPECT_EQ(Count(QStringLiteral("[NotebookItems]"), children + QStringLiteral("<> 0")), 0);
            EXPECT_EQ(Count(QStringLiteral("[NotebookItems]"), children + QStringLiteral("= 0")),
                      kManyNotes - kSelectedNotes);
            EXPECT_EQ(Count(QStringLiteral("[Attachments]"),
                            children + QStringLiteral("<> 0 AND [AttachmentType] = 0")),
                      0);
            EXPECT_EQ(Count(QStringLiteral("[Attachments]"),
                            children + QStringLiteral("<> 0 AND [AttachmentType] = 1")),
                      kSelectedNotes);
            EXPECT_EQ(Count(QStringLiteral("[Attachments]"), children + QStringLiteral("= 0")),
                      2 * (kManyNotes - kSelectedNotes));
        } else {
            EXPECT_EQ(Notes(Selected() + QStringLiteral(" AND [CollectionId] = 99")), kSelectedNotes);
            EXPECT_EQ(Notes(Unselected() + QStringLiteral(" AND [CollectionId] = 5")),
                      kManyNotes - kSelectedNotes);
        }
        ASSERT_NO_FATAL_FAILURE(Settle());
        EXPECT_EQ(view->GetItemCount(), kManyNotes - kSelectedNotes);
        doc->SetCurrentObject(other.get());
        CCollectionModels::Of(theSession().Context()).SetCurrentNode(other.get());
    }
}

// Move and Copy into another collection through the command's road: exactly
// the selected notes move, or are copied with their values and pictures, and
// the target's branch shows their type.
TEST_F(LargeSelection, MoveAndCopyTakeExactlyTheSelectedNotes)
{
    const QString pictures = PicturesFolderOrDefault(theSession().Settings().GetImagesDirectory());
    ASSERT_TRUE(QDir().mkpath(pictures));
    const qint32 pictured = kFirstId + 1;
    {
        QFile front(QDir(pictures).filePath(QStringLiteral("BankNote%1(1).jpg").arg(pictured)));
        ASSERT_TRUE(front.open(QIODevice::WriteOnly));
        front.write("front");
    }
    for (const bool copy : {true, false}) {
        SCOPED_TRACE(copy ? "copy" : "move");
        // The copies of the case before go.
        ASSERT_NO_FATAL_FAILURE(Exec(
            QStringLiteral("DELETE * FROM [My Collection] WHERE [ID] >= %1").arg(kFirstId + kManyNotes)));
        ASSERT_NO_FATAL_FAILURE(ShowMany());
        CCollection target(theSession().Context(), QStringLiteral("Target"), QString(), 0, kTarget);
        ASSERT_TRUE(target.MoveCopyItems(view.get(), copy));
        EXPECT_NE(target.FindTypeNode(1), nullptr);
        if (!copy) {
            EXPECT_EQ(Notes(Selected() + QStringLiteral(" AND [CollectionId] = 6")), kSelectedNotes);
            EXPECT_EQ(Notes(Unselected() + QStringLiteral(" AND [CollectionId] = 5")),
                      kManyNotes - kSelectedNotes);
            continue;
        }
        EXPECT_EQ(Notes(QStringLiteral("[CollectionId] = 5")), kManyNotes);
        EXPECT_EQ(Notes(QStringLiteral("[CollectionId] = 6")), kSelectedNotes);
        // The copies carry the selected notes' values (each note's comment
        // names its id), one copy each.
        const QString source = QStringLiteral("CLng(Mid([Comments], 2))");
        EXPECT_EQ(Scalar(QStringLiteral(
                             "SELECT Count(*) FROM [My Collection] WHERE [CollectionId] = 6 AND (%1 - %2) "
                             "Mod 5 <> 0 AND [Quantity] = %1 Mod 7 AND [TypeID] = 1 AND [VarietyID] = 10")
                             .arg(source)
                             .arg(kFirstId)),
                  kSelectedNotes);
        EXPECT_EQ(Scalar(QStringLiteral(
                      "SELECT Count(*) FROM (SELECT DISTINCT [Comments] FROM [My Collection] WHERE "
                      "[CollectionId] = 6)")),
                  kSelectedNotes);
        const qint32 copyOfPictured = Scalar(
            QStringLiteral("SELECT [ID] FROM [My Collection] WHERE [CollectionId] = 6 AND [Comments] = 'c%1'")
                .arg(pictured));
        QFile copied(QDir(pictures).filePath(QStringLiteral("BankNote%1(1).jpg").arg(copyOfPictured)));
        ASSERT_TRUE(copied.open(QIODevice::ReadOnly));
        EXPECT_EQ(copied.readAll(), QByteArray("front"));
        // Notebook items stay with the source notes.
        EXPECT_EQ(Count(QStringLiteral("[NotebookItems]"),
                        QStringLiteral("[ParentItemID] = %1").arg(copyOfPictured)),
                  0);
    }
}

// A stop after the first step, of each change: every note as it was, and no
// picture a copy made is left behind.
TEST_F(LargeSelection, AStopAfterTheFirstStepLeavesEveryNoteAsItWas)
{
    const QString pictures = PicturesFolderOrDefault(theSession().Settings().GetImagesDirectory());
    ASSERT_TRUE(QDir().mkpath(pictures));
    QList<qint32> ids;
    for (qint32 id = kFirstId; id < kFirstId + kManyNotes; ++id) {
        if ((id - kFirstId) % 5 != 0)
            ids.append(id);
    }
    {
        QFile front(QDir(pictures).filePath(QStringLiteral("BankNote%1(1).jpg").arg(kFirstId + 1)));
        ASSERT_TRUE(front.open(QIODevice::WriteOnly));
        front.write("front");
    }
    const qint32 lastBefore = Scalar(QStringLiteral("SELECT Max([ID]) FROM [My Collection]"));
    const struct
    {
        const char* what;
        notebatchwork::Change change;
    } cases[] = {{"move", notebatchwork::Change::Move},
                 {"delete for good", notebatchwork::Change::DeleteForGood},
                 {"copy", notebatchwork::Change::Copy}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        notebatchwork::Job job;
        job.change = c.change;
        job.target = kTarget;
        job.ids = ids;
        job.picturesFolder = pictures;
        QList<qint32> steps;
        EXPECT_THROW(notebatchwork::RunSteps(*Db(), job,
                                             [&](qint32 done) {
                                                 steps.append(done);
                                                 return false;
                                             }),
                     notebatchwork::Stopped);
        EXPECT_EQ(steps, QList<qint32>{notebatchwork::kIdsPerStep});
        EXPECT_EQ(Notes(QStringLiteral("[CollectionId] = 5")), kManyNotes);
        EXPECT_EQ(
            Scalar(QStringLiteral("SELECT Count(*) FROM [My Collection] WHERE [ID] > %1").arg(lastBefore)),
            0);
        EXPECT_EQ(
            Count(QStringLiteral("[NotebookItems]"), QStringLiteral("[ParentItemID] >= %1").arg(kFirstId)),
            kManyNotes);
        EXPECT_EQ(QDir(pictures).entryList({QStringLiteral("BankNote*")}, QDir::Files),
                  QStringList{QStringLiteral("BankNote%1(1).jpg").arg(kFirstId + 1)});
    }

    // Beside the window, cancelled at the first turn: all or nothing, as it says.
    CDaoWorkspace workspace;
    std::unique_ptr<CDaoDatabase> writer = writeworker::OpenWriter(theSession().Context().File(), workspace);
    ASSERT_NE(writer, nullptr);
    notebatchwork::Job job;
    job.target = kTarget;
    job.ids = ids;
    const notebatchwork::Outcome outcome = notebatchwork::Run(*writer, job, [](qint32) { return false; });
    writer->Close();
    EXPECT_FALSE(outcome.failure);
    EXPECT_EQ(Notes(QStringLiteral("[CollectionId] = 6")), outcome.cancelled ? 0 : kSelectedNotes);
    EXPECT_EQ(outcome.done, outcome.cancelled ? 0 : kSelectedNotes);
}

} // namespace
} // namespace listtest
