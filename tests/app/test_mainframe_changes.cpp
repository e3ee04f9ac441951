// After a command changes or removes notes, types or reference records, the
// panes show the file as it is now: the details and picture panes let go of
// a note that is gone and show the new values of one that changed, the list
// cells read again, and the collections tree gains and loses the branches of
// the notes that came and went. Each command is run as the user runs it, on
// the main window over the small file of the frame tests.
#include "catalog/addtypedlg.h"
#include "catalog/addtypestree.h"
#include "catalog/typepages.h"
#include "changedpanes_fixture.h"
#include "notes/limitedtextedit.h"
#include "notes/propertiesdlg.h"
#include "res/commands.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTreeWidget>

namespace frametest {
namespace {

// Empty 'Deleted Notes' Folder with a note of the trash can on show: the
// list empties and neither pane keeps the note, its picture or a link to its
// attachment.
TEST_F(ChangedPanes, EmptyingTheTrashLeavesNoPaneOnTheNotesThatWent)
{
    ASSERT_NO_FATAL_FAILURE(GivePictureAndAttachment(5));
    ASSERT_NO_FATAL_FAILURE(ClickTreeItem(CollectionItem(QStringLiteral("Deleted Items"))));
    ASSERT_EQ(frame->GetActiveListView()->GetItemCount(), 1);
    ASSERT_NO_FATAL_FAILURE(ClickRow(0));
    ASSERT_EQ(Details()->GetShownId(), 5);
    ASSERT_TRUE(Details()->GetPageText().contains(QStringLiteral("receipt-5.pdf")));
    ASSERT_NE(Pictures()->GetRecord(), nullptr);
    ASSERT_EQ(Pictures()->GetCellCount(), 1);

    m_prompts.AnswerMessage(IDYES);
    Trigger(cmd::ID_EMPTY_TRASH);
    QCoreApplication::processEvents();

    ASSERT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM [My Collection] WHERE [ID] = 5")), 0);
    EXPECT_EQ(frame->GetActiveListView()->GetItemCount(), 0);
    EXPECT_FALSE(Details()->HasRecord());
    EXPECT_FALSE(Details()->GetPageText().contains(QStringLiteral("receipt-5.pdf")));
    EXPECT_FALSE(Details()->toPlainText().contains(QStringLiteral("receipt")));
    EXPECT_EQ(Pictures()->GetRecord(), nullptr);
    EXPECT_EQ(Pictures()->GetCellCount(), 0);
}

// Properties on two selected notes: the file takes the new location, dealer
// and comment. Where the notes stay listed (their collection), the details
// pane goes on showing the note it showed, with the new values; where they
// leave the list (the folder of their old dealer), it lets go of them.
TEST_F(ChangedPanes, BulkPropertiesLeaveNoOldValuesInTheDetails)
{
    const struct
    {
        const char* page;
        std::function<bool()> list;
        int rowsAfter;
    } pages[] = {
        {"Collections",
         [this] {
             ClickTreeItem(CollectionItem(QStringLiteral("My Collection")));
             return !HasFatalFailure();
         },
         3},
        {"View By, the old dealer", [this] { return frame->SelectDealerItem(501); }, 0},
    };
    for (const auto& p : pages) {
        SCOPED_TRACE(p.page);
        Exec(QStringLiteral("DELETE FROM [Dealers]"));
        Exec(QStringLiteral("DELETE FROM [Locations]"));
        Exec(QStringLiteral("INSERT INTO [Dealers] ([DealerId], [DealerName]) VALUES (501, 'Old Dealer')"));
        Exec(QStringLiteral(
            "INSERT INTO [Locations] ([LocationId], [LocationName]) VALUES (601, 'Old Shelf')"));
        Exec(QStringLiteral("UPDATE [My Collection] SET [DealerId] = 501, [LocationId] = 601, "
                            "[Comments] = 'old remark' WHERE [ID] IN (1, 2)"));
        ASSERT_TRUE(p.list());
        ASSERT_GE(frame->GetActiveListView()->GetItemCount(), 2);
        // The user clicks the second note, then adds the first with Ctrl.
        int first = -1;
        int second = -1;
        CMDListView* pList = frame->GetActiveListView();
        for (int r = 0; r < pList->GetItemCount(); ++r) {
            ASSERT_NO_FATAL_FAILURE(ClickRow(r));
            if (Details()->GetShownId() == 1)
                first = r;
            else if (Details()->GetShownId() == 2)
                second = r;
        }
        ASSERT_GE(first, 0);
        ASSERT_GE(second, 0);
        ASSERT_NO_FATAL_FAILURE(ClickRow(second));
        ASSERT_NO_FATAL_FAILURE(ClickRow(first, Qt::ControlModifier));
        ASSERT_EQ(pList->GetSelectedCount(), 2);
        ASSERT_EQ(Details()->GetShownId(), 1);
        ASSERT_TRUE(Details()->toPlainText().contains(QStringLiteral("Old Shelf")));

        ASSERT_NO_FATAL_FAILURE(RunWithDialog(cmd::ID_PROPERTIES, [](QWidget* modal) {
            auto* dialog = qobject_cast<CPropertiesDlg*>(modal);
            if (!dialog) {
                ADD_FAILURE() << "not the Properties dialog";
                modal->close();
                return;
            }
            dialog->GetLocationCombo()->setEditText(QStringLiteral("Bank Vault"));
            dialog->GetDealerCombo()->setEditText(QStringLiteral("New Dealer"));
            dialog->GetComments()->setPlainText(QStringLiteral("new remark"));
            dialog->GetOkButton()->click();
        }));

        ASSERT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM [My Collection] WHERE [ID] IN (1, 2) AND "
                                       "[Comments] = 'new remark'")),
                  2);
        ASSERT_EQ(pList->GetItemCount(), p.rowsAfter);
        const QString page = Details()->toPlainText();
        EXPECT_FALSE(page.contains(QStringLiteral("Old Shelf"))) << qPrintable(page);
        EXPECT_FALSE(page.contains(QStringLiteral("Old Dealer"))) << qPrintable(page);
        EXPECT_FALSE(page.contains(QStringLiteral("old remark"))) << qPrintable(page);
        if (p.rowsAfter == 0) {
            EXPECT_FALSE(Details()->HasRecord());
            EXPECT_EQ(Pictures()->GetRecord(), nullptr);
            continue;
        }
        EXPECT_EQ(Details()->GetShownId(), 1);
        EXPECT_EQ(pList->GetSelectedCount(), 2);
        EXPECT_TRUE(page.contains(QStringLiteral("Bank Vault"))) << qPrintable(page);
        EXPECT_TRUE(page.contains(QStringLiteral("New Dealer"))) << qPrintable(page);
        EXPECT_TRUE(page.contains(QStringLiteral("new remark"))) << qPrintable(page);
    }
}

// A type renamed in the Types and Varieties Manager: the list's Type column,
// the details of the note shown and the type's folder in the collections tree
// take the new name as soon as the manager closes, without another folder
// being clicked.
TEST_F(ChangedPanes, ATypeRenamedInTheManagerIsRenamedInTheListAndTheDetails)
{
    ASSERT_NO_FATAL_FAILURE(ListCollection(kMine));
    ASSERT_NO_FATAL_FAILURE(ClickRow(0));
    const QString typeTitle = LoadString(str::kTitleType);
    const int row = RowOfType(QStringLiteral("Dominion Note"));
    ASSERT_GE(row, 0);
    ASSERT_NO_FATAL_FAILURE(ClickRow(row));
    ASSERT_EQ(Details()->GetShownId(), 1);
    ASSERT_TRUE(Details()->toPlainText().contains(QStringLiteral("Dominion Note")));
    // The collection's branch is open, its type folder under it.
    const ITreeControl::Handle mine = CollectionItem(QStringLiteral("My Collection"));
    Expand(mine);
    ASSERT_TRUE(Branch(mine).contains(QStringLiteral("    Dominion Note")));

    Trigger(cmd::ID_TYPES_MANAGER);
    CAddTypeDlg* manager = frame->GetTypesManager();
    ASSERT_NE(manager, nullptr);
    CAddDlgTypesTree* types = manager->GetTree();
    types->ExpandPath(QStringLiteral("Canada"), QStringLiteral("$1"));
    const QList<QTreeWidgetItem*> found =
        types->findItems(QStringLiteral("Dominion Note"), Qt::MatchStartsWith | Qt::MatchRecursive);
    ASSERT_FALSE(found.isEmpty());
    types->setCurrentItem(found.first());
    ASSERT_TRUE(manager->HasCurrentType());
    QLineEdit* name = manager->GetInfoPage()->GetNameEdit();
    name->selectAll();
    QTest::keyClicks(name, QStringLiteral("Dominion Treasury Note"));
    manager->OnOK();
    QCoreApplication::processEvents();
    // The manager goes before the window whose scanner its pages use.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    ASSERT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM [Types] WHERE [TypeID] = 1 AND "
                                   "[Description] = 'Dominion Treasury Note'")),
              1);
    EXPECT_EQ(CellText(row, typeTitle), QStringLiteral("Dominion Treasury Note"));
    EXPECT_TRUE(Branch(mine).contains(QStringLiteral("    Dominion Treasury Note")))
        << qPrintable(Branch(mine).join(QLatin1Char('|')));
    EXPECT_EQ(Details()->GetShownId(), 1);
    EXPECT_TRUE(Details()->toPlainText().contains(QStringLiteral("Dominion Treasury Note")))
        << qPrintable(Details()->toPlainText());
}

// A type removed in the Types and Varieties Manager takes its notes with it:
// the details and picture panes let go of the one shown, the list loses its
// row and the collections lose the type's country where no other note holds
// it.
TEST_F(ChangedPanes, ATypeRemovedInTheManagerLeavesNoPaneOnItsNotes)
{
    ASSERT_NO_FATAL_FAILURE(GivePictureAndAttachment(1));
    ASSERT_NO_FATAL_FAILURE(ListCollection(kMine));
    const int row = RowOfType(QStringLiteral("Dominion Note"));
    ASSERT_GE(row, 0);
    ASSERT_NO_FATAL_FAILURE(ClickRow(row));
    ASSERT_EQ(Details()->GetShownId(), 1);
    ASSERT_NE(Pictures()->GetRecord(), nullptr);
    ASSERT_EQ(frame->GetActiveListView()->GetItemCount(), 3);
    const ITreeControl::Handle mine = CollectionItem(QStringLiteral("My Collection"));
    const ITreeControl::Handle other = CollectionItem(QStringLiteral("Bob's Box"));
    Expand(mine);
    Expand(other);
    ASSERT_TRUE(Branch(mine).contains(QStringLiteral("Canada")));
    ASSERT_EQ(Branch(other).size(), 3);

    Trigger(cmd::ID_TYPES_MANAGER);
    CAddTypeDlg* manager = frame->GetTypesManager();
    ASSERT_NE(manager, nullptr);
    CAddDlgTypesTree* types = manager->GetTree();
    types->ExpandPath(QStringLiteral("Canada"), QStringLiteral("$1"));
    const QList<QTreeWidgetItem*> found =
        types->findItems(QStringLiteral("Dominion Note"), Qt::MatchStartsWith | Qt::MatchRecursive);
    ASSERT_FALSE(found.isEmpty());
    types->setCurrentItem(found.first());
    ASSERT_TRUE(manager->HasCurrentType());
    m_prompts.AnswerMessage(IDYES);
    QTest::mouseClick(manager->GetRemoveButton(), Qt::LeftButton);
    QCoreApplication::processEvents();

    ASSERT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM [My Collection] WHERE [TypeID] = 1")), 0);
    EXPECT_FALSE(Details()->HasRecord());
    EXPECT_FALSE(Details()->toPlainText().contains(QStringLiteral("Dominion Note")));
    EXPECT_EQ(Pictures()->GetRecord(), nullptr);
    EXPECT_EQ(Pictures()->GetCellCount(), 0);
    EXPECT_EQ(frame->GetActiveListView()->GetItemCount(), 2);
    EXPECT_EQ(Branch(mine), (QStringList{QStringLiteral("United States"), QStringLiteral("  $1"),
                                         QStringLiteral("    Silver Certificate")}));
    EXPECT_TRUE(Branch(other).isEmpty()) << qPrintable(Branch(other).join(QLatin1Char('|')));
    manager->OnOK();
    QCoreApplication::processEvents();
    // The manager goes before the window whose scanner its pages use.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(Details()->HasRecord());
}

// Move/Copy Notes, copying into a collection that had no notes: it gets its
// expander at once, and opening it shows the note's country, denomination
// and type.
TEST_F(ChangedPanes, ACopyIntoAnEmptyCollectionGivesItItsBranch)
{
    const ITreeControl::Handle empty = CollectionItem(QStringLiteral("Empty Box"));
    ASSERT_NE(empty, 0u);
    ASSERT_FALSE(Tree()->ItemHasChildren(empty));
    ASSERT_NO_FATAL_FAILURE(ClickTreeItem(CollectionItem(QStringLiteral("My Collection"))));
    const int row = RowOfType(QStringLiteral("Dominion Note"));
    ASSERT_GE(row, 0);
    ASSERT_NO_FATAL_FAILURE(ClickRow(row));

    ASSERT_NO_FATAL_FAILURE(MoveCopyTo(QStringLiteral("Empty Box"), true));

    ASSERT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM [My Collection] WHERE [CollectionId] = 3")), 1);
    EXPECT_TRUE(Tree()->ItemHasChildren(empty));
    Expand(empty);
    EXPECT_EQ(Branch(empty), (QStringList{QStringLiteral("Canada"), QStringLiteral("  $1"),
                                          QStringLiteral("    Dominion Note")}));
}

// The notes that leave a collection take their branches with them when no
// other note of the collection holds them, by Delete (to the trash can) and
// by Move/Copy Notes; the collection they were moved to gains theirs.
TEST_F(ChangedPanes, NotesThatLeaveACollectionTakeTheirBranchesWithThem)
{
    const ITreeControl::Handle mine = CollectionItem(QStringLiteral("My Collection"));
    const ITreeControl::Handle empty = CollectionItem(QStringLiteral("Empty Box"));
    ASSERT_NE(mine, 0u);
    ASSERT_NE(empty, 0u);
    Expand(mine);
    ASSERT_EQ(Branch(mine), (QStringList{QStringLiteral("Canada"), QStringLiteral("  $1"),
                                         QStringLiteral("    Dominion Note"), QStringLiteral("United States"),
                                         QStringLiteral("  $1"), QStringLiteral("    Silver Certificate")}));
    ASSERT_NO_FATAL_FAILURE(ClickTreeItem(mine));
    const int row = RowOfType(QStringLiteral("Dominion Note"));
    ASSERT_GE(row, 0);
    ASSERT_NO_FATAL_FAILURE(ClickRow(row));
    ASSERT_EQ(Details()->GetShownId(), 1);

    // Delete: the Canadian note goes to the trash can.
    m_prompts.AnswerMessage(IDYES);
    Trigger(cmd::ID_DELETE);
    QCoreApplication::processEvents();
    ASSERT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM [My Collection] WHERE [CollectionId] = 1")), 2);
    EXPECT_EQ(Branch(mine), (QStringList{QStringLiteral("United States"), QStringLiteral("  $1"),
                                         QStringLiteral("    Silver Certificate")}));

    // Move: the two American notes left go to the empty collection.
    ASSERT_EQ(frame->GetActiveListView()->GetItemCount(), 2);
    ASSERT_NO_FATAL_FAILURE(ClickRow(0));
    ASSERT_NO_FATAL_FAILURE(ClickRow(1, Qt::ControlModifier));
    ASSERT_NO_FATAL_FAILURE(MoveCopyTo(QStringLiteral("Empty Box"), false));
    ASSERT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM [My Collection] WHERE [CollectionId] = 3")), 2);
    EXPECT_TRUE(Branch(mine).isEmpty()) << qPrintable(Branch(mine).join(QLatin1Char('|')));
    EXPECT_FALSE(Tree()->ItemHasChildren(mine));
    EXPECT_TRUE(Tree()->ItemHasChildren(empty));
    Expand(empty);
    EXPECT_EQ(Branch(empty), (QStringList{QStringLiteral("United States"), QStringLiteral("  $1"),
                                          QStringLiteral("    Silver Certificate")}));
}

// The last note of a collection deleted: its country and denomination go
// with it and the collection loses its expander.
TEST_F(ChangedPanes, DeletingTheLastNoteOfACollectionEmptiesItsBranch)
{
    const ITreeControl::Handle other = CollectionItem(QStringLiteral("Bob's Box"));
    ASSERT_NE(other, 0u);
    Expand(other);
    ASSERT_EQ(Branch(other), (QStringList{QStringLiteral("Canada"), QStringLiteral("  $1"),
                                          QStringLiteral("    Dominion Note")}));
    ASSERT_NO_FATAL_FAILURE(ClickTreeItem(other));
    ASSERT_EQ(frame->GetActiveListView()->GetItemCount(), 1);
    ASSERT_NO_FATAL_FAILURE(ClickRow(0));
    ASSERT_EQ(Details()->GetShownId(), 4);

    m_prompts.AnswerMessage(IDYES);
    Trigger(cmd::ID_DELETE);
    QCoreApplication::processEvents();

    ASSERT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM [My Collection] WHERE [CollectionId] = 2")), 0);
    EXPECT_EQ(frame->GetActiveListView()->GetItemCount(), 0);
    EXPECT_TRUE(Branch(other).isEmpty()) << qPrintable(Branch(other).join(QLatin1Char('|')));
    EXPECT_FALSE(Tree()->ItemHasChildren(other));
    EXPECT_FALSE(Details()->HasRecord());
    EXPECT_EQ(Pictures()->GetRecord(), nullptr);
}

} // namespace
} // namespace frametest
