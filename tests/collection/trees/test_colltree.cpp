// The collections tree over a collection file: its fill, the folder sort with
// the trash can last, label edits that never rename, deletion after the
// user's answer, the context menu's states and the collection dialogs. Notes
// dropped onto a collection: test_colltree_drops.cpp. Selecting a folder and
// emptying the trash with the shell's document listing the notes: tests/app.

#include "collection/columns/headermgr.h"
#include "collection/model/catalognodes.h"
#include "collection/model/collection.h"
#include "collection/model/collectionmgr.h"
#include "collection/model/collectionmodels.h"
#include "collection/model/folderroutines.h"
#include "collection/trees/collectionbar.h"
#include "collection/trees/collectiondlgs.h"
#include "collection/trees/collfoldertree.h"
#include "data/session/appinterfaces.h"
#include "platform/core/settings.h"
#include "platform/dao/dao.h"
#include "platform/ui/scriptedprompts.h"
#include "res/commands.h"
#include "support/fixtures.h"
#include "support/recordingviews.h"
#include "support/testsession.h"
#include "tests/collection/trees/test_colltree_fixture.h"

#include <QApplication>
#include <QFontMetrics>
#include <QIcon>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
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
    // Keeps every node the sheet is opened for and always reports success, so a test can check
    // which node Add Notes passed, including a null one.
    bool OpenForNewNotes(CCoinCollObject* pNode, QWidget*) override
    {
        nodes << pNode;
        return true;
    }
    QList<CCoinCollObject*> nodes;
};

// ------------------------------------------------------------------ fill

TEST_F(CollTreeTest, FillShowsEveryCollectionWithItsCountriesDenominationsAndTypes)
{
    ASSERT_TRUE(Tree().FillTree(1, true));

    // Roots are in name order with the trash can last, so "Aardvark's Notes" comes before "My
    // Collection".
    EXPECT_EQ(Texts(0), (QStringList{"Aardvark's Notes", "My Collection", "Want List", "Deleted Items"}));
    const struct
    {
        const char* name;
        qint32 id;
        // The unselected image index of the root. The selected image is checked as this index plus
        // one, for example 10 and 11 for the Want List.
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
        // The collection holds the handle of its own tree item, and that handle must be the item
        // the fill built for it.
        EXPECT_EQ(pCollection->GetTreeItem().GetHandle(), item);
        EXPECT_EQ(Tree().GetItemImage(item), r.image);
        EXPECT_EQ(Tree().GetItemSelectedImage(item), r.image + 1);
        // The folder's picture is drawn, the desktop's or the program's own.
        const QIcon icon = CTreeCtrlEx::ItemOf(item)->icon(0);
        EXPECT_FALSE(icon.isNull());
        // A 16 x 16 pixmap is drawn from the icon, so the item really has a picture and not only
        // an icon that is not null.
        EXPECT_FALSE(icon.pixmap(16, 16).isNull());
    }

    // My Collection, opened: one country, two denominations, the 1928 type
    // under $1.
    const Handle mine = RootNamed("My Collection");
    // Expanding an item fills its branch, and only then do its children show.
    Tree().Expand(mine);
    EXPECT_EQ(Texts(mine), QStringList{"United States"});
    const Handle us = Child(mine, "United States");
    Tree().Expand(us);
    EXPECT_EQ(Texts(us), (QStringList{"$1", "$2"}));
    const Handle one = Child(us, "$1");
    ASSERT_NE(one, 0u);
    ASSERT_EQ(Texts(one).size(), 1);
    // The only child of $1 holds a CType node, and its id must be the 1928 type.
    auto* pType = dynamic_cast<CType*>(Tree().GetItemData(Tree().GetChildItem(one)));
    ASSERT_NE(pType, nullptr);
    EXPECT_EQ(pType->GetID(), kType1928);
    EXPECT_EQ(TypeItem(kMineId, kType1928), Tree().GetChildItem(one));
    // TypeItem looks for a type only under the given collection. The Canada type belongs to
    // Aardvark's Notes, so it gives 0 under My Collection and an item under Aardvark's Notes.
    EXPECT_EQ(TypeItem(kMineId, kTypeCanada), 0u);
    EXPECT_NE(TypeItem(kOtherId, kTypeCanada), 0u);
    EXPECT_EQ(Texts(RootNamed("Aardvark's Notes")), QStringList{"Canada"});
}

TEST_F(CollTreeTest, FillSelectsTheLastCollectionAndARefillRebuildsTheItems)
{
    // Stores the last collection's name in the profile before the fill. The fill then selects the
    // Want List and makes it the manager's current collection.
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
    // Makes the manager again over the context so that Refresh reads the row inserted just above.
    CCollectionMgr::CreateFor(theSession().Context());
    Tree().Refresh();
    EXPECT_EQ(Texts(0),
              (QStringList{"Aardvark's Notes", "My Collection", "Want List", "Zebra", "Deleted Items"}));
    // Roots, then the branches of Aardvark, Mine and the Want List, once
    // they are read. The trash can is shown without a branch.
    EXPECT_EQ(Tree().GetCount(), 5);
    Tree().EnsureAllBranchesFilled();
    // After all branches are read the count is 5 roots plus 3, 5 and 3 branch items, which is 16
    // in all.
    EXPECT_EQ(Tree().GetCount(), 5 + 3 + 5 + 3);
}

TEST_F(CollTreeTest, CollectionsPaneFillsItsTreeAndKeepsItInsideItsBorder)
{
    // The remembered expansions are set on the run before the bar is built, so its fill opens My
    // Collection and the branch of the second type.
    theSession().Run().GetExpandTypeIds() = {quint32(kTypeTwo)};
    theSession().Run().GetExpandCollectionIds() = {quint32(kMineId)};
    CCollectionBar bar(theSession().Context());
    bar.resize(300, 500);
    bar.show();
    CCollFolderTree* pTree = bar.GetTree();
    ASSERT_NE(pTree, nullptr);
    // The tree sits 2 pixels inside each edge of the 300 x 500 bar: 300 - 4 = 296 wide and 500 - 4
    // = 496 high.
    EXPECT_EQ(pTree->geometry(), QRect(2, 2, 296, 496));
    EXPECT_EQ(pTree->topLevelItemCount(), 4);
    // The remembered type is opened down to its denomination.
    const Handle type = pTree->FindTypeItem(kMineId, kTypeTwo);
    ASSERT_NE(type, 0u);
    // Every ancestor of the remembered type, up to its root, must be expanded.
    for (Handle p = pTree->GetParentItem(type); p; p = pTree->GetParentItem(p))
        EXPECT_TRUE(pTree->IsExpanded(p)) << qPrintable(pTree->GetItemText(p));
    // The 1928 type was not remembered, so its item stays closed.
    EXPECT_FALSE(pTree->IsExpanded(pTree->FindTypeItem(kMineId, kType1928)));
}

// ------------------------------------------------------------------ sort

TEST_F(CollTreeTest, TrashCanSortsLastWhateverItsName)
{
    for (const char* name : {"Deleted Items", "AAA Bin", "zzz"}) {
        SCOPED_TRACE(name);
        // Renames collection 1 (the trash can) to names that would sort first, in the middle or
        // last by text. In each case the trash can must still come last.
        Db()->Execute(QStringLiteral("UPDATE [Collections] SET [Name] = '%1' WHERE [CollectionID] = 1")
                          .arg(QString::fromUtf8(name)),
                      dbFailOnError);
        // Makes the manager again so that the refill reads the renamed row.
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
    // Only "A" has the trash can type. Its caption would sort first by name, so the cases show
    // that the type decides the order before the caption does.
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
        // Only the sign of the result matters here. (result > 0) - (result < 0) reduces any result
        // to -1, 0 or 1.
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
    // After SortChildren changes the root order, SortFolderChildren must put the trash can last
    // again. It must also keep the country branch expanded and the type selected.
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
        // Two ways into an in-place edit are tried, a direct editItem call and the F2 key. Either
        // one would leave a QLineEdit child in the tree.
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
    // SetContextItem names the item that the Delete command acts on. After a refused delete the
    // context node is cleared again.
    Tree().SetContextItem(mine);
    Tree().OnTreeCommand(cmd::ID_DELETE, nullptr);
    EXPECT_TRUE(m_prompts.Satisfied());
    EXPECT_EQ(RootNamed("My Collection"), mine);
    // Collection row 3 is My Collection's row, and it stays after the answer No.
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
    // Both 1928 notes and the note of the second type move to the trash can's id, while the Want
    // List's note keeps its own collection.
    for (qint32 note : {m_notes1928[0], m_notes1928[1], m_noteTwo})
        EXPECT_EQ(CollectionOf(note), kTrashId);
    EXPECT_EQ(CollectionOf(m_noteWant), kWantId);
}

TEST_F(CollTreeTest, ANodeDeletedFromTheTreeResetsTheViewByTree)
{
    Tree().FillTree(1, true);
    // Recording views stand in for the run's views so that each "reset view by" call can be
    // counted. The previous views are put back at the end.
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
        // Before each case the current node is set to a node that is not in the tree. Only an
        // accepted delete clears it and resets the view, once.
        CCollectionModels::Of(theSession().Context()).SetCurrentNode(&viewByNode);
        m_prompts.AnswerMessage(c.answer, "Are you sure you want to delete 'Aardvark's Notes'?");
        Tree().SelectItem(RootNamed("Aardvark's Notes"));
        QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
        // The Delete key on the selected item goes to the same question as the command does.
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
        // With a CCmdUI the command only reports whether it is enabled. The call with nullptr
        // after it runs the command.
        Tree().OnTreeCommand(cmd::ID_DELETE, &ui);
        EXPECT_FALSE(ui.m_bEnabled);
        Tree().OnTreeCommand(cmd::ID_DELETE, nullptr);
        QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
        QApplication::sendEvent(&Tree(), &del);
        EXPECT_EQ(RootNamed(QString::fromUtf8(name)), item);
    }
    // Nothing was asked (an unexpected question fails the test).
    EXPECT_TRUE(m_prompts.Questions().isEmpty());
    // All four collection rows remain, so neither the command nor the key removed the trash can or
    // the Want List.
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
    // Canada had only this type, so removing it also removes the denomination and the country. The
    // collection is left with no child items and no countries.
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
    // The recording sheet is set on the context's models so that Add Notes reaches it. It is
    // removed at the end so that later tests do not use it.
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
        // The callback takes the place of running the menu. It reads the menu's actions and
        // returns the command to run, where 0 runs nothing.
        Tree().OnRightClick(PointOf(c.item), [&](QMenu& menu) {
            QList<bool> s;
            // States are gathered in the order Add Notes, Delete, Properties by matching each
            // action's data to the command id. A missing action shortens the list and fails the
            // comparison.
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
        // Once the menu is gone the context item is reset to 0.
        EXPECT_EQ(Tree().GetContextItem(), 0u);
    }

    // Empty space: Add Notes greyed, Delete follows the document's node (none).
    std::optional<QList<bool>> empty;
    // A point 3 pixels above the bottom of the viewport lies below the last item, so the click
    // lands on no item.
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
    // Only the first two actions that are not separators are checked, and both must be disabled.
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

// ---------------------------------------------------- collection dialog

TEST_F(CollTreeTest, NewCollectionDialogEnablesOkOnlyWithAName)
{
    // Caption 134 with no collection gives the new-collection dialog, as its title shows.
    CCollectionnameDlg dlg(134, nullptr);
    EXPECT_EQ(dlg.windowTitle(), "Create a New Collection");
    EXPECT_FALSE(dlg.GetOkButton()->isEnabled());
    dlg.GetNameEdit()->setText(QStringLiteral("Nationals"));
    EXPECT_TRUE(dlg.GetOkButton()->isEnabled());
    dlg.GetNameEdit()->setText(QString());
    EXPECT_FALSE(dlg.GetOkButton()->isEnabled());
    // The 40-character text is cut to kMaxName characters, and GetName after OK shows that this is
    // 32.
    dlg.GetNameEdit()->setText(QString(40, QChar('x')));
    EXPECT_EQ(dlg.GetNameEdit()->text().size(), CCollectionnameDlg::kMaxName);
    dlg.GetDescriptionEdit()->setText(QStringLiteral("Large size"));
    dlg.OnOK();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.GetName(), QString(32, QChar('x')));
    EXPECT_EQ(dlg.GetDescription(), "Large size");
    // A collection made with this dialog gets type 0.
    EXPECT_EQ(dlg.GetType(), 0);
}

// The title bar shows the whole caption ("Create a New Collection", not
// "Create a... llection"): the dialog is wider than its title with the
// window icon and the three buttons of a usual title bar beside it.
TEST_F(CollTreeTest, TheCollectionDialogsAreWideEnoughForTheirTitles)
{
    // Both captions are checked: 134 for a new collection and 135 for properties. Each dialog is
    // shown and its events are processed so that its width is final.
    for (const int caption : {134, 135}) {
        CCollectionnameDlg dlg(caption, nullptr);
        dlg.show();
        QApplication::processEvents();
        QFont bold = QApplication::font();
        bold.setBold(true);
        const int title = QFontMetrics(bold).horizontalAdvance(dlg.windowTitle());
        // 4 * 24 pixels leaves room for the window icon and three title-bar buttons, allowing 24
        // pixels for each.
        EXPECT_GE(dlg.width(), title + 4 * 24) << dlg.windowTitle().toStdString();
        dlg.hide();
    }
}

TEST_F(CollTreeTest, PropertiesDialogWritesTheRowAndKeepsTheCollectionType)
{
    Tree().FillTree(1, true);
    auto* pWant = dynamic_cast<CCollection*>(Tree().GetItemData(RootNamed("Want List")));
    ASSERT_NE(pWant, nullptr);
    // With a collection given, the dialog starts with that collection's name and OK is already
    // enabled.
    CCollectionnameDlg dlg(135, pWant);
    EXPECT_EQ(dlg.windowTitle(), "Collection Properties");
    EXPECT_EQ(dlg.GetNameEdit()->text(), "Want List");
    EXPECT_TRUE(dlg.GetOkButton()->isEnabled());
    // The apostrophe checks that the write stores the name unchanged in the row.
    dlg.GetNameEdit()->setText(QStringLiteral("Wanted: O'Brien's list"));
    dlg.GetDescriptionEdit()->setText(QStringLiteral("gaps"));
    dlg.OnOK();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    // The collection keeps the Want List type, in the dialog and later in the row and the object.
    EXPECT_EQ(dlg.GetType(), CCollection::kWantListType);

    CDaoRecordset set(Db());
    // The row is read back from the file with a read-only snapshot, so the test sees what OK
    // wrote.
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
    // A zero timer fires once the modal dialog's event loop runs, from inside the right-click's
    // Properties command. This lets the test drive a dialog that it cannot reach otherwise.
    QTimer::singleShot(0, [&] {
        auto* dialog = dynamic_cast<CCollectionnameDlg*>(QApplication::activeModalWidget());
        if (!dialog) {
            ADD_FAILURE() << "no collection-name dialog";
            return;
        }
        for (const char* name : {"my collection", "   ", "AARDVARK'S NOTES"}) {
            dialog->GetNameEdit()->setText(QString::fromUtf8(name));
            // OK is clicked only while it is enabled. A name of spaces leaves it disabled, so that
            // step leaves the dialog open.
            if (dialog->GetOkButton()->isEnabled())
                dialog->GetOkButton()->click();
            // Each step records the name and whether the dialog is still visible, as 1 or 0.
            steps << QStringLiteral("%1:%2").arg(QString::fromUtf8(name)).arg(dialog->isVisible());
        }
    });
    // The answer to the duplicate-name message is set before the click that brings up the dialog.
    m_prompts.AnswerMessage(IDOK, "A Collection with this name already exists.");
    Tree().OnRightClick(PointOf(item), [](QMenu&) { return unsigned(cmd::ID_PROPERTIES); });
    // "my collection" matches another collection in different letter case, so it is refused and
    // the dialog stays open. The collection's own name in capitals is accepted and closes the
    // dialog.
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
        // Five state images are installed, so HasCheckImages holds and items can carry check
        // states.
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
        // Each item is added last among its siblings and holds no node, which FindChildByName
        // relies on below.
        const Handle h = m_tree.InsertItem(parent, ITreeControl::kLast, QString::fromUtf8(text), -1);
        // Every item starts with the unchecked state.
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
    // In these numbers 1 is unchecked and 2 is checked. 3 marks an ancestor of a checked item, so
    // a1 becomes 2 and both a and root become 3.
    EXPECT_EQ(States(), (QList<int>{3, 3, 2, 1, 1}));
    // A checked sibling keeps the parent marked when the first is unchecked.
    m_tree.SetCheck(a2, COVFolderTree::kCheck);
    m_tree.SetCheck(a1, COVFolderTree::kUncheck);
    // a2, still checked, keeps a and root at 3 after a1 goes back to 1.
    EXPECT_EQ(States(), (QList<int>{3, 3, 1, 2, 1}));
    // The last checked leaf unchecked clears the marks up the chain.
    m_tree.SetCheck(a2, COVFolderTree::kToggle);
    EXPECT_EQ(States(), (QList<int>{1, 1, 1, 1, 1}));
    // Checking an ancestor itself, then recomputing it.
    m_tree.SetCheck(a, COVFolderTree::kCheck);
    // a is checked with no checked descendant, so it shows 2. Root, its ancestor, shows 3.
    EXPECT_EQ(States(), (QList<int>{3, 2, 1, 1, 1}));
    m_tree.SetCheck(a1, COVFolderTree::kCheck);
    EXPECT_EQ(m_tree.GetItemStateImage(a), COVFolderTree::kCheckedWithChecked);
    // Setting a1's image directly skips the update of its ancestors. kRecompute then looks at a's
    // descendants again and lowers it to kChecked.
    m_tree.SetItemStateImage(a1, COVFolderTree::kUnchecked);
    m_tree.SetCheck(a, COVFolderTree::kRecompute);
    EXPECT_EQ(m_tree.GetItemStateImage(a), COVFolderTree::kChecked);
    // Handle 0 names no item, so SetCheck returns false.
    EXPECT_FALSE(m_tree.SetCheck(0, COVFolderTree::kToggle));
    // Items without a mark keep none.
    m_tree.SetItemStateImage(b, COVFolderTree::kNoMark);
    m_tree.SetCheck(b, COVFolderTree::kToggle);
    // An item with kNoMark ignores the toggle and keeps no mark.
    EXPECT_EQ(m_tree.GetItemStateImage(b), COVFolderTree::kNoMark);
}

TEST_F(FolderTreeBase, WalksAndLookUpsFollowTheTreeOrder)
{
    QStringList order;
    // The preorder walk visits a parent before its children and the children before the parent's
    // next sibling.
    for (Handle h = m_tree.GetRootItem(); h; h = m_tree.GetNextItemPreorder(h))
        order << m_tree.GetItemText(h);
    EXPECT_EQ(order, (QStringList{"root", "a", "a1", "a2", "b"}));
    // A walk from inside a branch runs on into the next one.
    EXPECT_EQ(m_tree.GetNextItemPreorder(a2), b);
    EXPECT_EQ(m_tree.GetItemDepth(a1), 2);
    EXPECT_EQ(m_tree.FindItemByText("a2", 0), a2);
    // The text lookup is case-sensitive, so "A2" finds nothing.
    EXPECT_EQ(m_tree.FindItemByText("A2", 0), 0u);
    // Items without a node never match by name.
    EXPECT_EQ(m_tree.FindChildByName(a, "a2"), 0u);
    // No context node and no selection: no context object.
    EXPECT_EQ(m_tree.GetContextObject(), nullptr);
    // With no context item and no selection there is nothing to delete, so the call returns false.
    EXPECT_FALSE(m_tree.DeleteContextItem());
    m_tree.DeleteChildren(a);
    EXPECT_EQ(m_tree.GetChildItem(a), 0u);
    // Handles of deleted items do nothing.
    m_tree.SetItemText(a1, QStringLiteral("gone"));
    EXPECT_EQ(m_tree.GetItemText(a1), QString());
    // Only root, a and b are left.
    EXPECT_EQ(m_tree.GetCount(), 3);
}

} // namespace
