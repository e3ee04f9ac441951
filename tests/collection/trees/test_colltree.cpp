// The collections tree over a collection file: its fill, the folder sort with
// the trash can last, label edits that never rename, deletion after the
// user's answer, the context menu's states, and notes dropped onto a
// collection (move, or copy with Ctrl). Selecting a folder and emptying the
// trash with the shell's document listing the notes: tests/app.

#include "collection/columns/headermgr.h"
#include "collection/lists/coinlistview.h"
#include "collection/lists/listheader.h"
#include "collection/model/catalognodes.h"
#include "collection/model/collection.h"
#include "collection/model/collectionmgr.h"
#include "collection/model/collectionmodels.h"
#include "collection/model/folderroutines.h"
#include "collection/model/notesquery.h"
#include "collection/trees/collectionbar.h"
#include "collection/trees/collectiondlgs.h"
#include "collection/trees/collfoldertree.h"
#include "data/records/collectionitemsset.h"
#include "data/records/displayrecord.h"
#include "data/session/appinterfaces.h"
#include "platform/core/settings.h"
#include "platform/dao/dao.h"
#include "platform/ui/scriptedprompts.h"
#include "res/commands.h"
#include "support/fixtures.h"
#include "support/recordingviews.h"
#include "support/testsession.h"
#include "tests/collection/lists/test_heldcancellist.h"
#include "tests/collection/model/test_selected_notes.h"
#include "tests/collection/model/testdocument.h"
#include "tests/collection/trees/test_colltree_fixture.h"

#include <QApplication>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFontMetrics>
#include <QIcon>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

using namespace colltreetest;

namespace {

// The note sheet, opened for new notes of a folder.
class RecordingNoteSheet : public IFolderNoteSheet
{
public:
    bool OpenForNewNotes(CCoinCollObject* pNode, QWidget*) override
    {
        nodes << pNode;
        return true;
    }
    QList<CCoinCollObject*> nodes;
};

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

// ------------------------------------------------------------------ fill

TEST_F(CollTreeTest, FillShowsEveryCollectionWithItsCountriesDenominationsAndTypes)
{
    ASSERT_TRUE(Tree().FillTree(1, true));

    EXPECT_EQ(Texts(0), (QStringList{"Aardvark's Notes", "My Collection", "Want List", "Deleted Items"}));
    const struct
    {
        const char* name;
        qint32 id;
        int image;
    } roots[] = {{"Aardvark's Notes", kOtherId, 0},
                 {"My Collection", kMineId, 0},
                 {"Want List", kWantId, 10},
                 {"Deleted Items", kTrashId, 8}};
    for (const auto& r : roots) {
        SCOPED_TRACE(r.name);
        const Handle item = RootNamed(QString::fromUtf8(r.name));
        ASSERT_NE(item, 0u);
        auto* pCollection = dynamic_cast<CCollection*>(Tree().GetItemData(item));
        ASSERT_NE(pCollection, nullptr);
        EXPECT_EQ(pCollection->GetID(), r.id);
        EXPECT_EQ(pCollection->GetTreeItem().GetHandle(), item);
        EXPECT_EQ(Tree().GetItemImage(item), r.image);
        EXPECT_EQ(Tree().GetItemSelectedImage(item), r.image + 1);
        // The folder's picture is drawn, the desktop's or the program's own.
        const QIcon icon = CTreeCtrlEx::ItemOf(item)->icon(0);
        EXPECT_FALSE(icon.isNull());
        EXPECT_FALSE(icon.pixmap(16, 16).isNull());
    }

    // My Collection, opened: one country, two denominations, the 1928 type
    // under $1.
    const Handle mine = RootNamed("My Collection");
    Tree().Expand(mine);
    EXPECT_EQ(Texts(mine), QStringList{"United States"});
    const Handle us = Child(mine, "United States");
    Tree().Expand(us);
    EXPECT_EQ(Texts(us), (QStringList{"$1", "$2"}));
    const Handle one = Child(us, "$1");
    ASSERT_NE(one, 0u);
    ASSERT_EQ(Texts(one).size(), 1);
    auto* pType = dynamic_cast<CType*>(Tree().GetItemData(Tree().GetChildItem(one)));
    ASSERT_NE(pType, nullptr);
    EXPECT_EQ(pType->GetID(), kType1928);
    EXPECT_EQ(TypeItem(kMineId, kType1928), Tree().GetChildItem(one));
    EXPECT_EQ(TypeItem(kMineId, kTypeCanada), 0u);
    EXPECT_NE(TypeItem(kOtherId, kTypeCanada), 0u);
    EXPECT_EQ(Texts(RootNamed("Aardvark's Notes")), QStringList{"Canada"});
}

TEST_F(CollTreeTest, FillSelectsTheLastCollectionAndARefillRebuildsTheItems)
{
    ASSERT_TRUE(Settings::WriteProfileString(
        QString(), QString::fromLatin1(CCollectionMgr::kLastCollectionValue), QStringLiteral("Want List")));
    ASSERT_TRUE(Tree().FillTree(1, true));
    const Handle selected = Tree().GetSelectedItem();
    ASSERT_NE(selected, 0u);
    EXPECT_EQ(Tree().GetItemText(selected), "Want List");
    EXPECT_EQ(CCollectionModels::Of(theSession().Context()).Manager()->GetCurrentCollection(),
              Tree().GetItemData(selected));

    // A note in a new collection shows after a refresh, nothing is doubled.
    Exec("INSERT INTO [Collections] ([CollectionID], [Name], [Type], [Author], [Comments]) "
         "VALUES (5, 'Zebra', 0, '', '')");
    CCollectionMgr::CreateFor(theSession().Context());
    Tree().Refresh();
    EXPECT_EQ(Texts(0),
              (QStringList{"Aardvark's Notes", "My Collection", "Want List", "Zebra", "Deleted Items"}));
    // Roots, then the branches of Aardvark, Mine and the Want List, once
    // they are read. The trash can is shown without a branch.
    EXPECT_EQ(Tree().GetCount(), 5);
    Tree().EnsureAllBranchesFilled();
    EXPECT_EQ(Tree().GetCount(), 5 + 3 + 5 + 3);
}

TEST_F(CollTreeTest, CollectionsPaneFillsItsTreeAndKeepsItInsideItsBorder)
{
    theSession().Run().GetExpandTypeIds() = {quint32(kTypeTwo)};
    theSession().Run().GetExpandCollectionIds() = {quint32(kMineId)};
    CCollectionBar bar(theSession().Context());
    bar.resize(300, 500);
    bar.show();
    CCollFolderTree* pTree = bar.GetTree();
    ASSERT_NE(pTree, nullptr);
    EXPECT_EQ(pTree->geometry(), QRect(2, 2, 296, 496));
    EXPECT_EQ(pTree->topLevelItemCount(), 4);
    // The remembered type is opened down to its denomination.
    const Handle type = pTree->FindTypeItem(kMineId, kTypeTwo);
    ASSERT_NE(type, 0u);
    for (Handle p = pTree->GetParentItem(type); p; p = pTree->GetParentItem(p))
        EXPECT_TRUE(pTree->IsExpanded(p)) << qPrintable(pTree->GetItemText(p));
    EXPECT_FALSE(pTree->IsExpanded(pTree->FindTypeItem(kMineId, kType1928)));
}

// ------------------------------------------------------------------ sort

TEST_F(CollTreeTest, TrashCanSortsLastWhateverItsName)
{
    for (const char* name : {"Deleted Items", "AAA Bin", "zzz"}) {
        SCOPED_TRACE(name);
        Db()->Execute(QStringLiteral("UPDATE [Collections] SET [Name] = '%1' WHERE [CollectionID] = 1")
                          .arg(QString::fromUtf8(name)),
                      dbFailOnError);
        CCollectionMgr::CreateFor(theSession().Context());
        Tree().FillTree(0, true);
        const QStringList roots = Texts(0);
        ASSERT_EQ(roots.size(), 4);
        EXPECT_EQ(roots.last(), QString::fromUtf8(name));
        EXPECT_EQ(roots.mid(0, 3), (QStringList{"Aardvark's Notes", "My Collection", "Want List"}));
    }
}

TEST_F(CollTreeTest, CompareFolderItemsPutsTheTrashCanAfterAnyOtherNode)
{
    CCollection trash(theSession().Context(), QStringLiteral("A"), QString(), CCollection::kTrashCanType, 1);
    CCollection early(theSession().Context(), QStringLiteral("B"), QString(), 0, 2);
    CCollection late(theSession().Context(), QStringLiteral("C"), QString(), 0, 3);
    const struct
    {
        const CCoinCollObject* a;
        const CCoinCollObject* b;
        int sign;
    } cases[] = {{&trash, &early, 1}, {&early, &trash, -1}, {&early, &late, -1},
                 {&late, &early, 1},  {&early, &early, 0},  {&trash, &trash, 0}};
    for (const auto& c : cases) {
        const int result = COVFolderTree::CompareFolderItems(c.a, c.b, 0);
        EXPECT_EQ((result > 0) - (result < 0), c.sign)
            << qPrintable(c.a->GetCaption()) << " vs " << qPrintable(c.b->GetCaption());
    }
}

TEST_F(CollTreeTest, SortingKeepsOpenBranchesOpenAndTheSelection)
{
    Tree().FillTree(1, true);
    const Handle type = TypeItem(kMineId, kTypeTwo);
    Tree().EnsureVisible(type);
    Tree().SelectItem(type);
    const Handle us = Tree().GetParentItem(Tree().GetParentItem(type));
    // Scramble the root order, then sort again.
    Tree().SortChildren(0);
    Tree().SortFolderChildren(0);
    EXPECT_EQ(Texts(0).last(), "Deleted Items");
    EXPECT_TRUE(Tree().IsExpanded(us));
    EXPECT_EQ(Tree().GetSelectedItem(), type);
}

// --------------------------------------------------------------- rename

TEST_F(CollTreeTest, NoItemCanBeRenamedInPlace)
{
    Tree().FillTree(1, true);
    for (const char* name : {"Deleted Items", "Want List", "My Collection"}) {
        SCOPED_TRACE(name);
        const Handle item = RootNamed(QString::fromUtf8(name));
        ASSERT_NE(item, 0u);
        QTreeWidgetItem* p = CTreeCtrlEx::ItemOf(item);
        EXPECT_FALSE(p->flags() & Qt::ItemIsEditable);
        Tree().setFocus();
        Tree().editItem(p, 0);
        EXPECT_TRUE(Tree().findChildren<QLineEdit*>().isEmpty());
        Tree().setCurrentItem(p);
        QKeyEvent f2(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
        QApplication::sendEvent(&Tree(), &f2);
        EXPECT_TRUE(Tree().findChildren<QLineEdit*>().isEmpty());
        EXPECT_EQ(Tree().GetItemText(item), QString::fromUtf8(name));
    }
}

// --------------------------------------------------------------- delete

TEST_F(CollTreeTest, DeletingACollectionAsksFirstAndMovesItsNotesToTheTrash)
{
    Tree().FillTree(1, true);
    const Handle mine = RootNamed("My Collection");

    // No: nothing changes.
    m_prompts.AnswerMessage(IDNO, "Are you sure you want to delete 'My Collection'?");
    Tree().SetContextItem(mine);
    Tree().OnTreeCommand(cmd::ID_DELETE, nullptr);
    EXPECT_TRUE(m_prompts.Satisfied());
    EXPECT_EQ(RootNamed("My Collection"), mine);
    EXPECT_EQ(QueryLong("SELECT COUNT(*) FROM [Collections] WHERE [CollectionID] = 3").value_or(-1), 1);
    EXPECT_EQ(Tree().GetContextNode(), nullptr);

    // Yes: the row and the item go, the notes end in the trash can.
    m_prompts.AnswerMessage(IDYES, "Are you sure you want to delete 'My Collection'?");
    Tree().SetContextItem(mine);
    Tree().OnTreeCommand(cmd::ID_DELETE, nullptr);
    EXPECT_TRUE(m_prompts.Satisfied());
    EXPECT_EQ(RootNamed("My Collection"), 0u);
    EXPECT_EQ(Texts(0), (QStringList{"Aardvark's Notes", "Want List", "Deleted Items"}));
    EXPECT_EQ(QueryLong("SELECT COUNT(*) FROM [Collections] WHERE [CollectionID] = 3").value_or(-1), 0);
    for (qint32 note : {m_notes1928[0], m_notes1928[1], m_noteTwo})
        EXPECT_EQ(CollectionOf(note), kTrashId);
    EXPECT_EQ(CollectionOf(m_noteWant), kWantId);
}

TEST_F(CollTreeTest, ANodeDeletedFromTheTreeResetsTheViewByTree)
{
    Tree().FillTree(1, true);
    testsupport::RecordingViews views;
    IAppViews* previous = theSession().Run().GetViews();
    theSession().Run().SetViews(&views);
    CCoinCollObject viewByNode;
    struct Case
    {
        const char* label;
        int answer;
        int resets;
        bool nodeKept;
    };
    const Case cases[] = {{"refused", IDNO, 0, true}, {"deleted", IDYES, 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        views.calls.clear();
        CCollectionModels::Of(theSession().Context()).SetCurrentNode(&viewByNode);
        m_prompts.AnswerMessage(c.answer, "Are you sure you want to delete 'Aardvark's Notes'?");
        Tree().SelectItem(RootNamed("Aardvark's Notes"));
        QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
        QApplication::sendEvent(&Tree(), &del);
        EXPECT_TRUE(m_prompts.Satisfied());
        EXPECT_EQ(RootNamed("Aardvark's Notes") != 0u, c.nodeKept);
        EXPECT_EQ(views.calls.count(QStringLiteral("reset view by")), c.resets);
        EXPECT_EQ(CCollectionModels::Of(theSession().Context()).CurrentNode(),
                  c.nodeKept ? &viewByNode : nullptr);
    }
    CCollectionModels::Of(theSession().Context()).SetCurrentNode(nullptr);
    theSession().Run().SetViews(previous);
}

TEST_F(CollTreeTest, TheTrashCanAndTheWantListAreNeverDeleted)
{
    Tree().FillTree(1, true);
    for (const char* name : {"Deleted Items", "Want List"}) {
        SCOPED_TRACE(name);
        const Handle item = RootNamed(QString::fromUtf8(name));
        ASSERT_NE(item, 0u);
        // Through the command with the item selected, and through the Delete key.
        Tree().SelectItem(item);
        CCmdUI ui(cmd::ID_DELETE);
        Tree().OnTreeCommand(cmd::ID_DELETE, &ui);
        EXPECT_FALSE(ui.m_bEnabled);
        Tree().OnTreeCommand(cmd::ID_DELETE, nullptr);
        QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
        QApplication::sendEvent(&Tree(), &del);
        EXPECT_EQ(RootNamed(QString::fromUtf8(name)), item);
    }
    // Nothing was asked (an unexpected question fails the test).
    EXPECT_TRUE(m_prompts.Questions().isEmpty());
    EXPECT_EQ(QueryLong("SELECT COUNT(*) FROM [Collections]").value_or(-1), 4);
}

TEST_F(CollTreeTest, DeletingTheOnlyTypeRemovesItsEmptiedDenominationAndCountry)
{
    Tree().FillTree(1, true);
    const Handle other = RootNamed("Aardvark's Notes");
    const Handle type = TypeItem(kOtherId, kTypeCanada);
    ASSERT_NE(type, 0u);
    m_prompts.AnswerMessage(IDYES, "Are you sure you want to delete");
    Tree().SelectItem(type);
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QApplication::sendEvent(&Tree(), &del);
    EXPECT_TRUE(m_prompts.Satisfied());
    EXPECT_EQ(TypeItem(kOtherId, kTypeCanada), 0u);
    EXPECT_TRUE(Texts(other).isEmpty());
    auto* pCollection = dynamic_cast<CCollection*>(Tree().GetItemData(other));
    ASSERT_NE(pCollection, nullptr);
    EXPECT_TRUE(pCollection->GetCountries().isEmpty());
    // A type with a sibling takes only its own item.
    EXPECT_NE(TypeItem(kMineId, kTypeTwo), 0u);
}

// ---------------------------------------------------------- context menu

TEST_F(CollTreeTest, ContextMenuStatesFollowTheClickedNode)
{
    RecordingNoteSheet sheet;
    CCollectionModels::Of(theSession().Context()).SetNoteSheet(&sheet);
    QList<CCoinCollObject*>& sheetNodes = sheet.nodes;
    Tree().FillTree(1, true);
    const Handle typeItem = TypeItem(kMineId, kType1928);
    Tree().EnsureVisible(typeItem);
    Tree().SelectItem(RootNamed("My Collection"));

    struct Case
    {
        const char* label;
        Handle item; // 0: empty space below the items
        bool addNotes, remove, properties;
    };
    const Case cases[] = {
        {"collection", RootNamed("My Collection"), true, true, true},
        {"want list", RootNamed("Want List"), true, false, true},
        {"trash can", RootNamed("Deleted Items"), false, false, false},
        {"type", typeItem, true, true, false}, // no type sheet installed
        {"country", Tree().GetParentItem(Tree().GetParentItem(typeItem)), true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_NE(c.item, 0u);
        std::optional<QList<bool>> states;
        Tree().OnRightClick(PointOf(c.item), [&](QMenu& menu) {
            QList<bool> s;
            for (unsigned id : {unsigned(cmd::ID_ADD_NOTES_TO_FOLDER), unsigned(cmd::ID_DELETE),
                                unsigned(cmd::ID_PROPERTIES)}) {
                for (QAction* a : menu.actions()) {
                    if (a->data().toUInt() == id)
                        s << a->isEnabled();
                }
            }
            states = s;
            // While the menu is up the clicked item is the context item.
            EXPECT_EQ(Tree().GetContextItem(), c.item);
            return 0u;
        });
        ASSERT_TRUE(states.has_value());
        EXPECT_EQ(*states, (QList<bool>{c.addNotes, c.remove, c.properties}));
        EXPECT_EQ(Tree().GetContextItem(), 0u);
    }

    // Empty space: Add Notes greyed, Delete follows the document's node (none).
    std::optional<QList<bool>> empty;
    Tree().OnRightClick(QPoint(5, Tree().viewport()->height() - 3), [&](QMenu& menu) {
        QList<bool> s;
        for (QAction* a : menu.actions()) {
            if (!a->isSeparator())
                s << a->isEnabled();
        }
        empty = s;
        return 0u;
    });
    ASSERT_TRUE(empty.has_value());
    EXPECT_EQ(empty->value(0), false);
    EXPECT_EQ(empty->value(1), false);

    // Add Notes on a type opens the sheet for the type; on a collection for no node.
    Tree().OnRightClick(PointOf(typeItem), [](QMenu&) { return unsigned(cmd::ID_ADD_NOTES_TO_FOLDER); });
    Tree().OnRightClick(PointOf(RootNamed("Want List")),
                        [](QMenu&) { return unsigned(cmd::ID_ADD_NOTES_TO_FOLDER); });
    ASSERT_EQ(sheetNodes.size(), 2);
    EXPECT_EQ(sheetNodes[0], Tree().GetItemData(typeItem));
    EXPECT_EQ(sheetNodes[1], nullptr);
    EXPECT_EQ(Tree().GetContextItem(), 0u);
    CCollectionModels::Of(theSession().Context()).SetNoteSheet(nullptr);
}

// --------------------------------------------------------------- dropping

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
    QMimeData notes;
    notes.setData(QString::fromLatin1(kNotesDragMimeType), QByteArray("[My Collection]"));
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
        {"other collection", &notes, RootNamed("Want List"), Qt::NoModifier, Qt::MoveAction},
        {"other collection, Ctrl", &notes, RootNamed("Want List"), Qt::ControlModifier, Qt::CopyAction},
        {"the trash can", &notes, RootNamed("Deleted Items"), Qt::NoModifier, Qt::MoveAction},
        {"the shown collection", &notes, mine, Qt::ControlModifier, Qt::IgnoreAction},
        {"a country", &notes, country, Qt::NoModifier, Qt::IgnoreAction},
        {"plain text", &text, RootNamed("Want List"), Qt::NoModifier, Qt::IgnoreAction},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_NE(c.item, 0u);
        EXPECT_EQ(Tree().OnDragOver(c.data, c.keys, PointOf(c.item)), c.expected);
    }
    EXPECT_EQ(Tree().OnDragOver(&notes, Qt::NoModifier, QPoint(5, Tree().viewport()->height() - 3)),
              Qt::IgnoreAction);
}

TEST_F(CollTreeTest, DroppingNotesMovesThemAndCtrlCopiesThem)
{
    TestDocument doc;
    Tree().FillTree(1, true);
    doc.SetCurrentObject(Tree().GetItemData(RootNamed("My Collection")));
    QMimeData notes;
    notes.setData(QString::fromLatin1(kNotesDragMimeType), QByteArray("[My Collection]"));
    const qint32 before = *QueryLong(QStringLiteral("SELECT COUNT(*) FROM [My Collection]"));

    // Ctrl over "Aardvark's Notes": the first 1928 note is copied there.
    {
        NoteSource source(kMineId, {0});
        Tree().SetNoteSourceProvider([&] { return static_cast<INoteListSource*>(&source); });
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
        NoteSource source(kMineId, {1, 2});
        Tree().SetNoteSourceProvider([&] { return static_cast<INoteListSource*>(&source); });
        const QPoint at = PointOf(RootNamed("Want List"));
        ASSERT_EQ(Tree().OnDragOver(&notes, Qt::NoModifier, at), Qt::MoveAction);
        EXPECT_TRUE(Tree().OnDrop(&notes, Qt::MoveAction, at));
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

// ---------------------------------------------------- collection dialog

TEST_F(CollTreeTest, NewCollectionDialogEnablesOkOnlyWithAName)
{
    CCollectionnameDlg dlg(134, nullptr);
    EXPECT_EQ(dlg.windowTitle(), "Create a New Collection");
    EXPECT_FALSE(dlg.GetOkButton()->isEnabled());
    dlg.GetNameEdit()->setText(QStringLiteral("Nationals"));
    EXPECT_TRUE(dlg.GetOkButton()->isEnabled());
    dlg.GetNameEdit()->setText(QString());
    EXPECT_FALSE(dlg.GetOkButton()->isEnabled());
    dlg.GetNameEdit()->setText(QString(40, QChar('x')));
    EXPECT_EQ(dlg.GetNameEdit()->text().size(), CCollectionnameDlg::kMaxName);
    dlg.GetDescriptionEdit()->setText(QStringLiteral("Large size"));
    dlg.OnOK();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.GetName(), QString(32, QChar('x')));
    EXPECT_EQ(dlg.GetDescription(), "Large size");
    EXPECT_EQ(dlg.GetType(), 0);
}

// The title bar shows the whole caption ("Create a New Collection", not
// "Create a... llection"): the dialog is wider than its title with the
// window icon and the three buttons of a usual title bar beside it.
TEST_F(CollTreeTest, TheCollectionDialogsAreWideEnoughForTheirTitles)
{
    for (const int caption : {134, 135}) {
        CCollectionnameDlg dlg(caption, nullptr);
        dlg.show();
        QApplication::processEvents();
        QFont bold = QApplication::font();
        bold.setBold(true);
        const int title = QFontMetrics(bold).horizontalAdvance(dlg.windowTitle());
        EXPECT_GE(dlg.width(), title + 4 * 24) << dlg.windowTitle().toStdString();
        dlg.hide();
    }
}

TEST_F(CollTreeTest, PropertiesDialogWritesTheRowAndKeepsTheCollectionType)
{
    Tree().FillTree(1, true);
    auto* pWant = dynamic_cast<CCollection*>(Tree().GetItemData(RootNamed("Want List")));
    ASSERT_NE(pWant, nullptr);
    CCollectionnameDlg dlg(135, pWant);
    EXPECT_EQ(dlg.windowTitle(), "Collection Properties");
    EXPECT_EQ(dlg.GetNameEdit()->text(), "Want List");
    EXPECT_TRUE(dlg.GetOkButton()->isEnabled());
    dlg.GetNameEdit()->setText(QStringLiteral("Wanted: O'Brien's list"));
    dlg.GetDescriptionEdit()->setText(QStringLiteral("gaps"));
    dlg.OnOK();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.GetType(), CCollection::kWantListType);

    CDaoRecordset set(Db());
    set.Open(dbOpenSnapshot,
             QStringLiteral("SELECT [Name], [Comments], [Type] FROM [Collections] WHERE "
                            "[CollectionID] = 2"),
             dbReadOnly);
    ASSERT_FALSE(set.IsEOF());
    EXPECT_EQ(set.GetFieldValue(0).toQVariant().toString(), "Wanted: O'Brien's list");
    EXPECT_EQ(set.GetFieldValue(1).toQVariant().toString(), "gaps");
    EXPECT_EQ(set.GetFieldValue(2).toQVariant().toInt(), CCollection::kWantListType);
    set.Close();
    EXPECT_TRUE(pWant->IsWantList());
    EXPECT_EQ(pWant->GetName(), "Wanted: O'Brien's list");
}

// Properties of a collection, right-clicked and chosen in its menu: the name
// of another collection (in any letter case) is refused with the message and
// the dialog stays open; the collection's own name in other letters is taken.
TEST_F(CollTreeTest, PropertiesRefuseTheNameOfAnotherCollection)
{
    Tree().FillTree(1, true);
    const Handle item = RootNamed("Aardvark's Notes");
    ASSERT_NE(item, 0u);
    QStringList steps;
    QTimer::singleShot(0, [&] {
        auto* dialog = dynamic_cast<CCollectionnameDlg*>(QApplication::activeModalWidget());
        if (!dialog) {
            ADD_FAILURE() << "no collection-name dialog";
            return;
        }
        for (const char* name : {"my collection", "   ", "AARDVARK'S NOTES"}) {
            dialog->GetNameEdit()->setText(QString::fromUtf8(name));
            if (dialog->GetOkButton()->isEnabled())
                dialog->GetOkButton()->click();
            steps << QStringLiteral("%1:%2").arg(QString::fromUtf8(name)).arg(dialog->isVisible());
        }
    });
    m_prompts.AnswerMessage(IDOK, "A Collection with this name already exists.");
    Tree().OnRightClick(PointOf(item), [](QMenu&) { return unsigned(cmd::ID_PROPERTIES); });
    EXPECT_EQ(steps, QStringList({"my collection:1", "   :1", "AARDVARK'S NOTES:0"}));
    EXPECT_TRUE(m_prompts.Satisfied());
    EXPECT_EQ(
        testsupport::IntColumn(*Db(), QStringLiteral("SELECT Count(*) FROM [Collections] WHERE [Name] = "
                                                     "'My Collection'")),
        QList<qint32>({1}));
    CDaoRecordset set(Db());
    set.Open(dbOpenSnapshot, QStringLiteral("SELECT [Name] FROM [Collections] WHERE [CollectionID] = 4"),
             dbReadOnly);
    ASSERT_FALSE(set.IsEOF());
    EXPECT_EQ(set.GetFieldValue(0).toQVariant().toString(), QStringLiteral("AARDVARK'S NOTES"));
    set.Close();
    EXPECT_NE(RootNamed("AARDVARK'S NOTES"), 0u);
}

} // namespace

namespace {

// ------------------------------------------------- folder-tree base alone

class FolderTreeBase : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_tree.SetStateImageList({QIcon(), QIcon(), QIcon(), QIcon(), QIcon()});
        // root ─ a ─ a1, a2 ; root ─ b
        root = Add(0, "root");
        a = Add(root, "a");
        a1 = Add(a, "a1");
        a2 = Add(a, "a2");
        b = Add(root, "b");
    }
    Handle Add(Handle parent, const char* text)
    {
        const Handle h = m_tree.InsertItem(parent, ITreeControl::kLast, QString::fromUtf8(text), -1);
        m_tree.SetItemStateImage(h, COVFolderTree::kUnchecked);
        return h;
    }
    QList<int> States() const
    {
        return {m_tree.GetItemStateImage(root), m_tree.GetItemStateImage(a), m_tree.GetItemStateImage(a1),
                m_tree.GetItemStateImage(a2), m_tree.GetItemStateImage(b)};
    }

    COVFolderTree m_tree{theSession().Context()};
    Handle root = 0, a = 0, a1 = 0, a2 = 0, b = 0;
};

TEST_F(FolderTreeBase, CheckMarksTellAncestorsOfACheckedDescendant)
{
    ASSERT_TRUE(m_tree.HasCheckImages());
    // Checking a leaf marks every ancestor.
    EXPECT_TRUE(m_tree.SetCheck(a1, COVFolderTree::kToggle));
    EXPECT_EQ(States(), (QList<int>{3, 3, 2, 1, 1}));
    // A checked sibling keeps the parent marked when the first is unchecked.
    m_tree.SetCheck(a2, COVFolderTree::kCheck);
    m_tree.SetCheck(a1, COVFolderTree::kUncheck);
    EXPECT_EQ(States(), (QList<int>{3, 3, 1, 2, 1}));
    // The last checked leaf unchecked clears the marks up the chain.
    m_tree.SetCheck(a2, COVFolderTree::kToggle);
    EXPECT_EQ(States(), (QList<int>{1, 1, 1, 1, 1}));
    // Checking an ancestor itself, then recomputing it.
    m_tree.SetCheck(a, COVFolderTree::kCheck);
    EXPECT_EQ(States(), (QList<int>{3, 2, 1, 1, 1}));
    m_tree.SetCheck(a1, COVFolderTree::kCheck);
    EXPECT_EQ(m_tree.GetItemStateImage(a), COVFolderTree::kCheckedWithChecked);
    m_tree.SetItemStateImage(a1, COVFolderTree::kUnchecked);
    m_tree.SetCheck(a, COVFolderTree::kRecompute);
    EXPECT_EQ(m_tree.GetItemStateImage(a), COVFolderTree::kChecked);
    EXPECT_FALSE(m_tree.SetCheck(0, COVFolderTree::kToggle));
    // Items without a mark keep none.
    m_tree.SetItemStateImage(b, COVFolderTree::kNoMark);
    m_tree.SetCheck(b, COVFolderTree::kToggle);
    EXPECT_EQ(m_tree.GetItemStateImage(b), COVFolderTree::kNoMark);
}

TEST_F(FolderTreeBase, WalksAndLookUpsFollowTheTreeOrder)
{
    QStringList order;
    for (Handle h = m_tree.GetRootItem(); h; h = m_tree.GetNextItemPreorder(h))
        order << m_tree.GetItemText(h);
    EXPECT_EQ(order, (QStringList{"root", "a", "a1", "a2", "b"}));
    // A walk from inside a branch runs on into the next one.
    EXPECT_EQ(m_tree.GetNextItemPreorder(a2), b);
    EXPECT_EQ(m_tree.GetItemDepth(a1), 2);
    EXPECT_EQ(m_tree.FindItemByText("a2", 0), a2);
    EXPECT_EQ(m_tree.FindItemByText("A2", 0), 0u);
    // Items without a node never match by name.
    EXPECT_EQ(m_tree.FindChildByName(a, "a2"), 0u);
    // No context node and no selection: no context object.
    EXPECT_EQ(m_tree.GetContextObject(), nullptr);
    EXPECT_FALSE(m_tree.DeleteContextItem());
    m_tree.DeleteChildren(a);
    EXPECT_EQ(m_tree.GetChildItem(a), 0u);
    // Handles of deleted items do nothing.
    m_tree.SetItemText(a1, QStringLiteral("gone"));
    EXPECT_EQ(m_tree.GetItemText(a1), QString());
    EXPECT_EQ(m_tree.GetCount(), 3);
}

} // namespace
