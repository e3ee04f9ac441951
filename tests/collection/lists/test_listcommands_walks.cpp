// The list commands that walk the selected rows: deleting in the trash can
// with the notes' children, cloning, a picture for many notes, the sums of
// the selection, and the tool ids of the cells. Each walk leaves the display
// set where it stood.
#include "collection/lists/coinlistview.h"
#include "collection/lists/rowcommandhints.h"
#include "collection/model/collectionmodels.h"
#include "data/file/collectionfile.h"
#include "data/records/attachmentsset.h"
#include "platform/dao/daoconnection.h"
#include "platform/ui/scriptedprompts.h"
#include "res/commands.h"
#include "test_heldcancellist.h"
#include "test_listview_fixture.h"
#include "tests/support/statementtrace.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <optional>

namespace listtest {
namespace {

// The trash can id that SetUp gives the session's file and that the trash collection in the first
// test uses as its own id. TearDown sets it back to 0.
constexpr qint32 kTrash = 99;

class ListWalks : public ListFixture
{
protected:
    void SetUp() override
    {
        ListFixture::SetUp();
        // If the fixture's own setup failed fatally, this returns before touching the file or the
        // header, which may not exist.
        if (HasFatalFailure())
            return;
        theSession().File().SetTrashCanID(kTrash);
        BuildHeader();
    }
    void TearDown() override
    {
        // This clears the trash can id before the fixture tears down, so no later test sees a
        // trash can it never set.
        theSession().File().SetTrashCanID(0);
        ListFixture::TearDown();
    }
    void SelectRows(const QList<int>& rows)
    {
        // Deselecting first makes the selection exactly the given rows, whatever an earlier walk
        // left selected.
        view->DeselectAll();
        for (int row : rows)
            view->SelectRow(row);
    }
    // A query that yields no value gives -1, so a missing result never passes as a count of 0.
    qint32 Count(const QString& sql) { return testsupport::QueryLong(*Db(), sql).value_or(-1); }
};

// Rows with parent 4 belong to the trash row being deleted, and rows with parent 100 do not. The
// check below encodes type and parent as type * 1000 + parent. The note attachment of 4 would read
// 4. The variety attachment of 4 reads 9 * 1000 + 4 = 9004, and the note attachment of 100 reads
// 100. So only 100 and 9004 may remain.
TEST_F(ListWalks, DeletingInTheTrashTakesOnlyThoseNotesChildren)
{
    const char* const rows[] = {
        "INSERT INTO [NotebookItems] ([Description], [ParentItemID]) VALUES ('trash note entry', 4)",
        "INSERT INTO [NotebookItems] ([Description], [ParentItemID]) VALUES ('kept note entry', 100)",
        "INSERT INTO [Attachments] ([Description], [Path], [ParentItemID], [AttachmentType]) "
        "VALUES ('of the note', '/a', 4, 0)",
        // A variety's attachment may share the number: it stays.
        "INSERT INTO [Attachments] ([Description], [Path], [ParentItemID], [AttachmentType]) "
        "VALUES ('of a variety', '/b', 4, 9)",
        "INSERT INTO [Attachments] ([Description], [Path], [ParentItemID], [AttachmentType]) "
        "VALUES ('of another note', '/c', 100, 0)",
    };
    for (const char* sql : rows)
        ASSERT_NO_FATAL_FAILURE(Exec(QString::fromUtf8(sql)));
    // The trash collection becomes both the document's current object and the model's current
    // node, so the list is shown as the trash can. It is restored at the end of the test.
    CCollection trash(theSession().Context(), QStringLiteral("Deleted Items"), QString(),
                      CCollection::kTrashCanType, kTrash);
    doc->SetCurrentObject(&trash);
    CCollectionModels::Of(theSession().Context()).SetCurrentNode(&trash);
    ShowCollection(kTrash);
    ASSERT_EQ(view->GetItemCount(), 1);
    view->SelectRow(0);
    ScopedScriptedPrompts prompts;
    // The scripted Yes is given only to a message that names '1 Item', the single selected row.
    prompts.AnswerMessage(IDYES, QStringLiteral("'1 Item'"));
    EXPECT_TRUE(view->DeleteSelected(true));
    // The row deleted is note 4: it leaves [My Collection] entirely instead of being moved.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM [My Collection] WHERE [ID] = 4")), 0);
    EXPECT_EQ(Column(QStringLiteral("SELECT [ParentItemID] FROM [NotebookItems] ORDER BY 1")),
              QList<qint32>{100});
    EXPECT_EQ(Column(QStringLiteral(
                  "SELECT [AttachmentType] * 1000 + [ParentItemID] FROM [Attachments] ORDER BY 1")),
              (QList<qint32>{100, 9004}));
    // This puts back the fixture's own current object and node, since the stack-local trash
    // collection dies with the test.
    doc->SetCurrentObject(other.get());
    CCollectionModels::Of(theSession().Context()).SetCurrentNode(other.get());
}

TEST_F(ListWalks, SumsOfTheSelectionKeepThePaintingPosition)
{
    ShowCollection(kBulkCollection);
    SelectRows({0, 2, 5});
    CDisplayRecord* pSet = view->GetRecordSet();
    // The display set is parked at position 7 so each sum can be checked for leaving it there.
    pSet->SetAbsolutePosition(7);
    qint32 expected = 0;
    // The selected sum covers rows 0, 2 and 5 only, which are the notes kBulkFirst, kBulkFirst + 2
    // and kBulkFirst + 5.
    for (int row : {0, 2, 5})
        expected += BulkQuantity(kBulkFirst + row);
    EXPECT_EQ(view->Totals().Reported(true).quantity, expected);
    EXPECT_EQ(pSet->GetAbsolutePosition(), 7);
    qint32 all = 0;
    for (int id = kBulkFirst; id < kBulkFirst + kBulkCount; ++id)
        all += BulkQuantity(id);
    EXPECT_EQ(view->Totals().Reported(false).quantity, all);
    EXPECT_EQ(pSet->GetAbsolutePosition(), 7);
    // After Compute, the stored quantity is the sum over every row, the same as the unselected
    // report.
    view->Totals().Compute();
    EXPECT_EQ(view->Totals().Quantity(), all);
    // No amounts at all: the sums are a valid zero.
    EXPECT_EQ(view->Totals().Cost().GetStatus(), COleCurrency::valid);
}

TEST_F(ListWalks, CloneAddsACopyOfEachSelectedNote)
{
    ShowCollection(kBulkCollection);
    SelectRows({1, 3});
    ASSERT_TRUE(view->SelectionCommands().CanClone());
    // Each selected note gains one copy. Afterwards the list has two more rows, and each cloned
    // id's comment and quantity match exactly two records: the original and its copy.
    view->SelectionCommands().Clone();
    EXPECT_EQ(view->GetItemCount(), kBulkCount + 2);
    for (int row : {1, 3}) {
        const qint32 id = kBulkFirst + row;
        EXPECT_EQ(
            Count(QStringLiteral("SELECT COUNT(*) FROM [My Collection] WHERE [Comments] = 'note-%1' AND "
                                 "[Quantity] = %2")
                      .arg(id)
                      .arg(BulkQuantity(id))),
            2);
    }
}

TEST_F(ListWalks, APictureGoesToEachSelectedNoteWithAFreeSlot)
{
    ShowCollection(kBulkCollection);
    const QString picture = QDir::temp().filePath(QStringLiteral("viewby-walk.png"));
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(picture));
    SelectRows({0, 1});
    auto* pNotes = static_cast<CCollectionItemsSet*>(view->GetRecordSet());
    // Row 1's note has all four pictures already.
    pNotes->SetAbsolutePosition(1);
    for (int slot = 1; slot <= CDisplayRecord::kImageSlots; ++slot)
        ASSERT_TRUE(image.save(pNotes->GetImagePath(slot)));
    pNotes->SetAbsolutePosition(0);
    const QString firstPath = pNotes->GetImagePath(1);
    // This frees slot 1 of row 0, so a file there afterwards can only come from AddImage.
    QFile::remove(firstPath);

    struct Case
    {
        const char* label;
        bool cancel;
        bool written;
    };
    // The Cancel case must run first. Once the picture case has written the file, the existence
    // check could no longer tell Cancel apart.
    for (const Case& c : {Case{"Cancel", true, false}, Case{"a picture", false, true}}) {
        SCOPED_TRACE(c.label);
        ScopedScriptedPrompts prompts;
        if (c.cancel)
            prompts.Cancel(PromptKind::OpenFile);
        else
            prompts.AnswerOpenFile(picture);
        view->SelectionCommands().AddImage();
        // Satisfied confirms that AddImage actually asked for a file, so a cancel that was never
        // asked for cannot pass.
        EXPECT_TRUE(prompts.Satisfied());
        EXPECT_EQ(QFile::exists(firstPath), c.written);
    }
    QFile::remove(picture);
}

TEST_F(ListWalks, MoveCopyCommandMovesOrCopiesTheSelectedNotes)
{
    ASSERT_NO_FATAL_FAILURE(Exec(
        QStringLiteral("INSERT INTO [Collections] ([CollectionID], [Name], [Type]) VALUES (5, 'Box', 0)")));
    CCollection target(theSession().Context(), QStringLiteral("Box"), QString(), quint16(0), 5);
    view->OnInitialUpdate();
    struct Case
    {
        const char* label;
        bool copy;
        int rowsAfter;
    };
    // Copy runs before move. A copy leaves all kBulkCount rows, while the move takes rows 0 and 1
    // out of the bulk collection for good.
    for (const Case& c : {Case{"copy", true, kBulkCount}, Case{"move", false, kBulkCount - 2}}) {
        SCOPED_TRACE(c.label);
        ShowCollection(kBulkCollection);
        SelectRows({0, 1});
        // The dialog stub always picks collection 5, sets copy or move from the case, and returns
        // true to go ahead.
        view->SetMoveCopyDialog([&](CCollection*& pTarget, bool& bCopy) {
            pTarget = &target;
            bCopy = c.copy;
            return true;
        });
        CCmdUI ui(cmd::ID_MOVE_COPY);
        // A hint carrying a CCmdUI only asks whether the command is enabled. The second call,
        // without one, runs it.
        doc->UpdateAllViews(nullptr, cmd::ID_MOVE_COPY, CHintObject(&ui));
        EXPECT_TRUE(ui.m_bEnabled);
        doc->UpdateAllViews(nullptr, cmd::ID_MOVE_COPY);
        // Moved notes leave the list; copies are made in the target.
        EXPECT_EQ(view->GetItemCount(), c.rowsAfter);
        EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM [My Collection] WHERE [CollectionId] = 5")), 2);
        // Clearing collection 5 makes the next case's count of 2 mean only its own notes.
        ASSERT_NO_FATAL_FAILURE(
            Exec(QStringLiteral("DELETE * FROM [My Collection] WHERE [CollectionId] = 5")));
    }
}

// A move cancelled while its first write runs (held there) changed no note:
// the list is not read again, its rows and selection stay; a move that went
// through reads it again, the moved rows gone.
TEST_F(ListWalks, AMoveCancelledLeavesTheListUnread)
{
    ASSERT_NO_FATAL_FAILURE(Exec(
        QStringLiteral("INSERT INTO [Collections] ([CollectionID], [Name], [Type]) VALUES (5, 'Box', 0)")));
    CCollection target(theSession().Context(), QStringLiteral("Box"), QString(), quint16(0), 5);
    // Past the notes a move changes without its progress window.
    QList<int> rows;
    // These are the 30 even rows 0, 2, ... 58.
    for (int row = 0; row < 60; row += 2)
        rows << row;
    const struct
    {
        const char* what;
        bool cancel;
        bool changed;
        int rowsAfter;
        int selectedAfter;
    } kCases[] = {
        {"moved", false, true, kBulkCount - int(rows.size()), 0},
        {"cancelled", true, false, kBulkCount, int(rows.size())},
    };
    // The move's first write waits inside its run until Cancel interrupted
    // it, from a list whose progress window answers Cancel (the list keeps
    // the hold until the test ends).
    std::optional<testsupport::HoldInsideStatement> hold;
    // The moved case must come first. The cancelled case swaps in the held list, which stays in
    // place until the test ends.
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        if (c.cancel) {
            hold.emplace("My Collection");
            // The old view leaves the document before it is replaced. The new one is sized, added
            // and given a fresh header, as SetUp did for the first.
            doc->RemoveView(view.get());
            view = std::make_unique<testsupport::HeldCancelList>(theSession().Context(), *hold, hooks);
            view->resize(600, 400);
            doc->AddView(view.get());
            BuildHeader();
        }
        view->SetMoveCopyDialog([&](CCollection*& pTarget, bool& bCopy) {
            pTarget = &target;
            bCopy = false;
            return true;
        });
        ShowCollection(kBulkCollection);
        SelectRows(rows);
        ASSERT_EQ(view->GetSelectedCount(), rows.size());
        QStringList read;
        {
            // The trace lives only in this block. It records just the statements run by
            // MoveCopySelected, not the checks that follow.
            testsupport::StatementTrace trace(Db()->connection()->handle());
            EXPECT_EQ(view->MoveCopySelected(), c.changed);
            // The list's own statement, ordered by its sort.
            read = trace.Statements().filter(QStringLiteral("ORDER BY"));
        }
        if (c.cancel) {
            EXPECT_TRUE(hold->Held());
            EXPECT_TRUE(static_cast<testsupport::HeldCancelList&>(*view).pressed);
        }
        // An empty read means the list was not read again. On a mismatch, up to 300 characters of
        // the statements are printed.
        EXPECT_EQ(read.isEmpty(), !c.changed) << qPrintable(read.join(QLatin1Char('\n')).left(300));
        EXPECT_EQ(view->GetItemCount(), c.rowsAfter);
        EXPECT_EQ(view->GetSelectedCount(), c.selectedAfter);
        if (c.cancel) {
            EXPECT_EQ(view->GetSelectedRows(), rows);
        }
        EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM [My Collection] WHERE [CollectionId] = 5")),
                  c.changed ? rows.size() : 0);
        // Moving collection 5's notes back to the bulk collection lets the cancelled case start
        // from all kBulkCount rows.
        ASSERT_NO_FATAL_FAILURE(
            Exec(QStringLiteral("UPDATE [My Collection] SET [CollectionId] = %1 WHERE [CollectionId] = 5")
                     .arg(kBulkCollection)));
    }
}

// The shared routing of the row commands' hints: the shown list answers the
// state or runs the command; a hidden one takes the hint and does nothing;
// another hint is not taken.
TEST(RowCommandHints, ShownListAnswersOrRunsHiddenListTakesNothingOtherHintsPass)
{
    struct Case
    {
        const char* label;
        int hint;
        bool shown;
        bool askState;
        bool taken;
        QStringList calls;
        bool enabled;
    };
    const Case cases[] = {
        {"state of the shown list's delete",
         cmd::ID_DELETE,
         true,
         true,
         true,
         {QStringLiteral("delete?")},
         true},
        {"state of the shown list's move",
         cmd::ID_MOVE_COPY,
         true,
         true,
         true,
         {QStringLiteral("move?")},
         false},
        {"delete on the shown list", cmd::ID_DELETE, true, false, true, {QStringLiteral("delete")}, false},
        {"move on the shown list", cmd::ID_MOVE_COPY, true, false, true, {QStringLiteral("move")}, false},
        {"state on a hidden list", cmd::ID_DELETE, false, true, true, {}, false},
        {"delete on a hidden list", cmd::ID_DELETE, false, false, true, {}, false},
        {"a hint of no command", cmd::ID_PROPERTIES, true, false, false, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        QStringList calls;
        CCmdUI ui(c.hint);
        // A CCmdUI is passed only when the case asks for the state. Delete's state callback
        // answers true and move's answers false, so only the first case ends enabled.
        const bool taken = TakeRowCommandHint(c.hint, c.askState ? &ui : nullptr, c.shown,
                                              {{cmd::ID_DELETE,
                                                [&] {
                                                    calls << QStringLiteral("delete?");
                                                    return true;
                                                },
                                                [&] { calls << QStringLiteral("delete"); }},
                                               {cmd::ID_MOVE_COPY,
                                                [&] {
                                                    calls << QStringLiteral("move?");
                                                    return false;
                                                },
                                                [&] { calls << QStringLiteral("move"); }}});
        EXPECT_EQ(taken, c.taken);
        EXPECT_EQ(calls, c.calls);
        // The hint counts as handled only when the state was asked of a shown list that took the
        // hint.
        EXPECT_EQ(ui.m_bHandled, c.askState && c.shown && c.taken);
        EXPECT_EQ(ui.m_bEnabled, c.enabled);
    }
}

TEST_F(ListWalks, CellToolIdsAreDistinctAndNeverZero)
{
    struct Case
    {
        int row;
        int column;
        int id;
    };
    // The four cases agree with row * 1024 + column + 1. For example, row 2 and column 1023 give
    // 2048 + 1023 + 1 = 3072.
    for (const Case& c : {Case{0, 0, 1}, Case{1, 0, 1025}, Case{0, 5, 6}, Case{2, 1023, 3072}}) {
        // The trace packs row and column into one number, so row 2 and column 1023 read 21023.
        SCOPED_TRACE(c.row * 10000 + c.column);
        EXPECT_EQ(CMDListView::CellToolId(c.row, c.column), c.id);
    }
}

} // namespace
} // namespace listtest
