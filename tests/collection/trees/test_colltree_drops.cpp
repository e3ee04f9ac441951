// Notes dragged out of a notes list and dropped onto a collection of the
// collections tree: moved, or copied with Ctrl; a drop anywhere else, one
// whose move is cancelled and a drag the window's list did not start (another
// process's, another list's, an ended one) change nothing.

#include "collection/columns/headermgr.h"
#include "collection/lists/coinlistview.h"
#include "collection/lists/listheader.h"
#include "collection/model/catalognodes.h"
#include "collection/model/collection.h"
#include "collection/model/collectionmgr.h"
#include "collection/model/collectionmodels.h"
#include "collection/model/notesquery.h"
#include "collection/trees/collfoldertree.h"
#include "data/records/collectionitemsset.h"
#include "platform/dao/dao.h"
#include "support/fixtures.h"
#include "support/testsession.h"
#include "tests/collection/lists/test_heldcancellist.h"
#include "tests/collection/model/test_selected_notes.h"
#include "tests/collection/model/testdocument.h"
#include "tests/collection/trees/test_colltree_fixture.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUuid>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

using namespace colltreetest;

namespace {

// Shows the notes of a collection in list, in the order of their ids, as a
// folder click shows them: count rows.
void ShowCollectionNotes(CCoinListView& list, qint32 collectionId, int count)
{
    CListHeaders(*CCollectionModels::Of(theSession().Context()).Columns())
        .BuildNotesHeader(list.GetListModel(), CCoinCollObject::kKindCollection, true, true);
    CDaoDatabase* db = theSession().File().GetDatabase();
    auto display = std::make_unique<CCollectionItemsSet>(theSession().Context(), db);
    NotesQuery query(*display);
    query.AddCondition(QStringLiteral("[My Collection].[CollectionId] = %1").arg(collectionId))
        .SetOrderBy(QStringLiteral("[My Collection].[ID]"));
    auto sel = std::make_unique<CCollectionItemsSet>(theSession().Context(), db);
    display->Open(dbOpenDynaset, query.ToSql());
    sel->Open(dbOpenDynaset, query.ToSql());
    list.SetRecordSets(display.release(), sel.release(), query);
    list.SetItemCount(count);
}

// Drags data over the point at of the tree's viewport and drops it there:
// whether the drag was let in, and the drop as the tree answered it.
bool DragAndDrop(QWidget* viewport, const QPoint& at, const QMimeData* data, std::optional<QDropEvent>& drop)
{
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &enter);
    if (!enter.isAccepted())
        return false;
    drop.emplace(QPointF(at), Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &*drop);
    return true;
}

// The data of a drag of the list's selected rows, as the list makes it when
// the drag starts.
std::unique_ptr<QMimeData> DragOf(CCoinListView& list)
{
    CMDListModel* model = list.GetListModel();
    const QList<int> rows = list.GetSelectedRows();
    QModelIndexList indexes;
    for (const int row : rows)
        indexes << model->index(row, 0);
    return std::unique_ptr<QMimeData>(model->mimeData(indexes));
}

// The notes list as a drop source: a display set over one collection's
// notes in id order and the selected rows.
class NoteSource : public testsupport::SelectedNotes
{
public:
    NoteSource(qint32 collectionId, QList<int> selected)
        : SelectedNotes(theSession().File().GetDatabase(), collectionId, std::move(selected))
    {
    }
};

TEST_F(CollTreeTest, DragOverOffersMoveOrCopyOnlyOnAnotherCollection)
{
    TestDocument doc;
    Tree().FillTree(1, true);
    const Handle mine = RootNamed("My Collection");
    doc.SetCurrentObject(Tree().GetItemData(mine));
    CCoinListView list(theSession().Context());
    ShowCollectionNotes(list, kMineId, 3);
    list.SelectRow(0);
    Tree().SetNoteSourceProvider([&] { return static_cast<INoteListSource*>(&list); });
    const std::unique_ptr<QMimeData> notes(DragOf(list));
    ASSERT_NE(notes, nullptr);
    QMimeData text;
    text.setText(QStringLiteral("hello"));

    const Handle country = Tree().GetParentItem(Tree().GetParentItem(TypeItem(kOtherId, kTypeCanada)));
    struct Case
    {
        const char* label;
        const QMimeData* data;
        Handle item;
        Qt::KeyboardModifiers keys;
        Qt::DropAction expected;
    };
    const Case cases[] = {
        {"other collection", notes.get(), RootNamed("Want List"), Qt::NoModifier, Qt::MoveAction},
        {"other collection, Ctrl", notes.get(), RootNamed("Want List"), Qt::ControlModifier, Qt::CopyAction},
        {"the trash can", notes.get(), RootNamed("Deleted Items"), Qt::NoModifier, Qt::MoveAction},
        {"the shown collection", notes.get(), mine, Qt::ControlModifier, Qt::IgnoreAction},
        {"a country", notes.get(), country, Qt::NoModifier, Qt::IgnoreAction},
        {"plain text", &text, RootNamed("Want List"), Qt::NoModifier, Qt::IgnoreAction},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_NE(c.item, 0u);
        EXPECT_EQ(Tree().OnDragOver(c.data, c.keys, PointOf(c.item)), c.expected);
    }
    EXPECT_EQ(Tree().OnDragOver(notes.get(), Qt::NoModifier, QPoint(5, Tree().viewport()->height() - 3)),
              Qt::IgnoreAction);
}

TEST_F(CollTreeTest, DroppingNotesMovesThemAndCtrlCopiesThem)
{
    TestDocument doc;
    Tree().FillTree(1, true);
    doc.SetCurrentObject(Tree().GetItemData(RootNamed("My Collection")));
    const qint32 before = *QueryLong(QStringLiteral("SELECT COUNT(*) FROM [My Collection]"));

    // Ctrl over "Aardvark's Notes": the first 1928 note is copied there.
    {
        CCoinListView source(theSession().Context());
        ShowCollectionNotes(source, kMineId, 3);
        source.SelectRow(0);
        Tree().SetNoteSourceProvider([&] { return static_cast<INoteListSource*>(&source); });
        const std::unique_ptr<QMimeData> drag(DragOf(source));
        ASSERT_NE(drag, nullptr);
        const QMimeData& notes = *drag;
        const QPoint at = PointOf(RootNamed("Aardvark's Notes"));
        // The events arrive as a drag delivers them: enter, move, drop.
        QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &notes, Qt::LeftButton,
                              Qt::ControlModifier);
        QApplication::sendEvent(Tree().viewport(), &enter);
        EXPECT_TRUE(enter.isAccepted());
        QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction, &notes, Qt::LeftButton, Qt::ControlModifier);
        QApplication::sendEvent(Tree().viewport(), &move);
        EXPECT_TRUE(move.isAccepted());
        EXPECT_EQ(move.dropAction(), Qt::CopyAction);
        QDropEvent drop(QPointF(at), Qt::CopyAction | Qt::MoveAction, &notes, Qt::LeftButton,
                        Qt::ControlModifier);
        QApplication::sendEvent(Tree().viewport(), &drop);
        EXPECT_TRUE(drop.isAccepted());
        EXPECT_EQ(drop.dropAction(), Qt::CopyAction);
    }
    EXPECT_EQ(*QueryLong(QStringLiteral("SELECT COUNT(*) FROM [My Collection]")), before + 1);
    EXPECT_EQ(CollectionOf(m_notes1928[0]), kMineId);
    EXPECT_EQ(*QueryLong(QStringLiteral("SELECT COUNT(*) FROM [My Collection] WHERE [CollectionId] = 4 "
                                        "AND [TypeID] = %1")
                             .arg(kType1928)),
              1);
    EXPECT_EQ(Tree().GetDropHilightItem(), 0u);

    // No key over the Want List: rows 1 and 2 (the second 1928 note, the $2 note) move.
    {
        CCoinListView source(theSession().Context());
        ShowCollectionNotes(source, kMineId, 3);
        source.SelectRow(1);
        source.SelectRow(2);
        Tree().SetNoteSourceProvider([&] { return static_cast<INoteListSource*>(&source); });
        const std::unique_ptr<QMimeData> notes(DragOf(source));
        ASSERT_NE(notes, nullptr);
        const QPoint at = PointOf(RootNamed("Want List"));
        ASSERT_EQ(Tree().OnDragOver(notes.get(), Qt::NoModifier, at), Qt::MoveAction);
        EXPECT_TRUE(Tree().OnDrop(notes.get(), Qt::MoveAction, at));
    }
    EXPECT_EQ(*QueryLong(QStringLiteral("SELECT COUNT(*) FROM [My Collection]")), before + 1);
    EXPECT_EQ(CollectionOf(m_notes1928[0]), kMineId);
    EXPECT_EQ(CollectionOf(m_notes1928[1]), kWantId);
    EXPECT_EQ(CollectionOf(m_noteTwo), kWantId);

    // The drops left the targets' folders unread; read, they hold the types
    // that came in.
    CCollectionMgr* pMgr = CCollectionModels::Of(theSession().Context()).Manager();
    for (const qint32 id : {kOtherId, kWantId})
        EXPECT_FALSE(pMgr->FindCollection(id)->IsBranchFilled()) << id;
    EXPECT_NE(TypeItem(kOtherId, kType1928), 0u);
    EXPECT_NE(TypeItem(kWantId, kType1928), 0u);
    EXPECT_NE(TypeItem(kWantId, kTypeTwo), 0u);
}

TEST_F(CollTreeTest, NotesDraggedOutOfTheListMoveOntoACollectionAndLeaveTheList)
{
    TestDocument doc;
    Tree().FillTree(1, true);
    doc.SetCurrentObject(Tree().GetItemData(RootNamed("My Collection")));
    CCoinListView list(theSession().Context());
    doc.AddView(&list);
    ShowCollectionNotes(list, kMineId, 3);
    // Rows: the two 1928 notes, then the $2 note; the first and the last go.
    list.SelectRow(0);
    list.SelectRow(2);
    Tree().SetNoteSourceProvider([&] { return static_cast<INoteListSource*>(&list); });
    CMDListModel* model = list.GetListModel();
    std::unique_ptr<QMimeData> data(model->mimeData({model->index(0, 0), model->index(2, 0)}));
    ASSERT_NE(data, nullptr);

    std::optional<QDropEvent> drop;
    ASSERT_TRUE(DragAndDrop(Tree().viewport(), PointOf(RootNamed("Aardvark's Notes")), data.get(), drop));
    ASSERT_TRUE(drop->isAccepted());
    ASSERT_EQ(drop->dropAction(), Qt::MoveAction);
    list.OnDragFinished(drop->dropAction());

    EXPECT_EQ(CollectionOf(m_notes1928[0]), kOtherId);
    EXPECT_EQ(CollectionOf(m_noteTwo), kOtherId);
    EXPECT_EQ(CollectionOf(m_notes1928[1]), kMineId);
    EXPECT_EQ(list.GetItemCount(), 1);
}

// Cancel pressed while the move of the dropped notes writes (held there):
// no note moved, the drop is refused and the list is not read again.
TEST_F(CollTreeTest, ADropWhoseMoveIsCancelledIsRefusedAndTheListStays)
{
    TestDocument doc;
    Tree().FillTree(1, true);
    doc.SetCurrentObject(Tree().GetItemData(RootNamed("My Collection")));
    // Past the notes a move changes without its progress window.
    for (int i = 0; i < 22; ++i)
        AddNote(kMineId, kType1928, m_v1928);
    const int listed = 25;
    // The move's first write waits inside its run until Cancel interrupted it.
    testsupport::HoldInsideStatement hold("My Collection");
    testsupport::HeldCancelList list(theSession().Context(), hold);
    doc.AddView(&list);
    ShowCollectionNotes(list, kMineId, listed);
    for (int row = 0; row < listed; ++row)
        list.SelectRow(row);
    ASSERT_EQ(list.GetSelectedCount(), listed);
    Tree().SetNoteSourceProvider([&] { return static_cast<INoteListSource*>(&list); });
    CMDListModel* model = list.GetListModel();
    std::unique_ptr<QMimeData> data(model->mimeData({model->index(0, 0)}));
    ASSERT_NE(data, nullptr);

    std::optional<QDropEvent> drop;
    ASSERT_TRUE(DragAndDrop(Tree().viewport(), PointOf(RootNamed("Aardvark's Notes")), data.get(), drop));
    EXPECT_TRUE(hold.Held());
    EXPECT_TRUE(list.pressed);
    EXPECT_FALSE(drop->isAccepted());
    // The drag ends as a refused drop ends it.
    list.OnDragFinished(drop->isAccepted() ? drop->dropAction() : Qt::IgnoreAction);

    EXPECT_EQ(
        *QueryLong(
            QStringLiteral("SELECT COUNT(*) FROM [My Collection] WHERE [CollectionId] = %1").arg(kMineId)),
        listed);
    EXPECT_EQ(list.GetItemCount(), listed);
    EXPECT_EQ(list.GetSelectedCount(), listed);
    EXPECT_EQ(Tree().GetDropHilightItem(), 0u);
}

TEST_F(CollTreeTest, ADropThatIsNotOnAnotherCollectionChangesNothing)
{
    TestDocument doc;
    Tree().FillTree(1, true);
    const Handle mine = RootNamed("My Collection");
    doc.SetCurrentObject(Tree().GetItemData(mine));
    NoteSource source(kMineId, {0, 1, 2});
    int asked = 0;
    Tree().SetNoteSourceProvider([&] {
        ++asked;
        return static_cast<INoteListSource*>(&source);
    });
    QMimeData notes;
    notes.setData(QString::fromLatin1(kNotesDragMimeType), QByteArray());
    QMimeData text;
    text.setText(QStringLiteral("x"));
    const Handle country = Tree().GetParentItem(Tree().GetParentItem(TypeItem(kMineId, kType1928)));

    Tree().SelectDropTarget(country);
    EXPECT_FALSE(Tree().OnDrop(&notes, Qt::MoveAction, PointOf(country)));
    Tree().SelectDropTarget(mine);
    EXPECT_FALSE(Tree().OnDrop(&notes, Qt::MoveAction, PointOf(mine)));
    Tree().SelectDropTarget(RootNamed("Want List"));
    EXPECT_FALSE(Tree().OnDrop(&text, Qt::MoveAction, PointOf(RootNamed("Want List"))));
    Tree().SelectDropTarget(0);
    EXPECT_FALSE(Tree().OnDrop(&notes, Qt::MoveAction, QPoint(5, 5)));
    EXPECT_EQ(asked, 0);
    for (qint32 note : {m_notes1928[0], m_notes1928[1], m_noteTwo})
        EXPECT_EQ(CollectionOf(note), kMineId);
}

// The data of a notes drag as another process sends it: the private type,
// with what that process put in it (its own process and drag, or the fixed
// text older builds sent).
std::unique_ptr<QMimeData> ForeignDrag(const QByteArray& payload)
{
    auto data = std::make_unique<QMimeData>();
    data->setData(QString::fromLatin1(kNotesDragMimeType), payload);
    return data;
}

// Two processes, two files: notes dragged in another process's window and
// dropped on this window's tree while this window's list has notes selected.
// Only a drag this window's list started and has not ended moves notes.
TEST_F(CollTreeTest, ADropOfNotesThisWindowsListDidNotDragMovesNothing)
{
    TestDocument doc;
    Tree().FillTree(1, true);
    doc.SetCurrentObject(Tree().GetItemData(RootNamed("My Collection")));
    CCoinListView list(theSession().Context());
    doc.AddView(&list);
    doc.list = &list;
    ShowCollectionNotes(list, kMineId, 3);
    for (int row = 0; row < 3; ++row)
        list.SelectRow(row);
    ASSERT_EQ(list.GetSelectedCount(), 3);
    const QPoint at = PointOf(RootNamed("Aardvark's Notes"));
    const auto allStayed = [&] {
        for (const qint32 note : {m_notes1928[0], m_notes1928[1], m_noteTwo})
            EXPECT_EQ(CollectionOf(note), kMineId) << note;
        EXPECT_EQ(list.GetItemCount(), 3);
    };

    // Another list of this process, whose drag is under way.
    CCoinListView other(theSession().Context());
    ShowCollectionNotes(other, kMineId, 3);
    other.SelectRow(1);
    const std::unique_ptr<QMimeData> otherList(DragOf(other));
    ASSERT_NE(otherList, nullptr);
    // This list's drag that ended (refused) before the data came back.
    const std::unique_ptr<QMimeData> ended(DragOf(list));
    ASSERT_NE(ended, nullptr);
    list.OnDragFinished(Qt::IgnoreAction);

    const QByteArray anotherProcess = QStringLiteral("pid %1 drag %2")
                                          .arg(QCoreApplication::applicationPid() + 1)
                                          .arg(QUuid::createUuid().toString(QUuid::WithoutBraces))
                                          .toLatin1();
    const std::unique_ptr<QMimeData> cases[] = {
        ForeignDrag(anotherProcess),
        ForeignDrag(QByteArrayLiteral("[My Collection]")),
        ForeignDrag(QByteArray()),
    };
    for (const auto& data : cases) {
        SCOPED_TRACE(data->data(QString::fromLatin1(kNotesDragMimeType)).toStdString());
        std::optional<QDropEvent> drop;
        if (DragAndDrop(Tree().viewport(), at, data.get(), drop)) {
            EXPECT_FALSE(drop->isAccepted());
        }
        EXPECT_EQ(Tree().OnDragOver(data.get(), Qt::NoModifier, at), Qt::IgnoreAction);
        allStayed();
    }
    for (const QMimeData* data : {otherList.get(), ended.get()}) {
        std::optional<QDropEvent> drop;
        ASSERT_TRUE(DragAndDrop(Tree().viewport(), at, data, drop));
        EXPECT_FALSE(drop->isAccepted());
        allStayed();
    }
    EXPECT_EQ(Tree().GetDropHilightItem(), 0u);

    // The list's own drag of its first row moves that note.
    list.DeselectAll();
    list.SelectRow(0);
    const std::unique_ptr<QMimeData> own(DragOf(list));
    ASSERT_NE(own, nullptr);
    std::optional<QDropEvent> drop;
    ASSERT_TRUE(DragAndDrop(Tree().viewport(), at, own.get(), drop));
    EXPECT_TRUE(drop->isAccepted());
    EXPECT_EQ(drop->dropAction(), Qt::MoveAction);
    list.OnDragFinished(drop->dropAction());
    EXPECT_EQ(CollectionOf(m_notes1928[0]), kOtherId);
    EXPECT_EQ(CollectionOf(m_notes1928[1]), kMineId);
    EXPECT_EQ(CollectionOf(m_noteTwo), kMineId);
    // Its data dropped again after the drag ended moves nothing more.
    list.SelectRow(0);
    std::optional<QDropEvent> again;
    ASSERT_TRUE(DragAndDrop(Tree().viewport(), at, own.get(), again));
    EXPECT_FALSE(again->isAccepted());
    EXPECT_EQ(CollectionOf(m_notes1928[1]), kMineId);
}

} // namespace
