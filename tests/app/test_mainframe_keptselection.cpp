// A list read again after a change keeps its selection on the same notes,
// wherever its sort puts them now: a note that left the list leaves the
// selection, the current row stays on its note, and the details pane shows a
// note that is selected (or nothing when none stayed). Each list is sorted by
// Date Purchased, so that the change reorders its rows.
#include "app/mainframe_notesheet.h"
#include "catalog/addtypedlg.h"
#include "catalog/addtypestree.h"
#include "catalog/typepages.h"
#include "changedpanes_fixture.h"
#include "collection/lists/noteselection.h"
#include "collection/model/collection.h"
#include "notes/notesheetopener.h"
#include "notes/propertiesdlg.h"
#include "platform/ui/optionaldatectrl.h"
#include "res/commands.h"

#include <QComboBox>
#include <QDateTime>
#include <QLineEdit>
#include <QTreeWidget>
#include <functional>

namespace frametest {
namespace {

class ReloadedList : public ChangedPanes
{
protected:
    CMDListView* List() const { return frame->GetActiveListView(); }

    // Notes 3, 1 and 2 of My Collection bought in that order.
    void DateTheNotes()
    {
        Exec(QStringLiteral("UPDATE [My Collection] SET [Date Purchased] = #2001-01-01# WHERE [ID] = 3"));
        Exec(QStringLiteral("UPDATE [My Collection] SET [Date Purchased] = #2002-01-01# WHERE [ID] = 1"));
        Exec(QStringLiteral("UPDATE [My Collection] SET [Date Purchased] = #2003-01-01# WHERE [ID] = 2"));
    }

    // The user clicks a header of the list.
    void SortByColumn(const QString& title)
    {
        const QAbstractItemModel* model = List()->model();
        for (int column = 0; column < model->columnCount(); ++column) {
            if (model->headerData(column, Qt::Horizontal).toString() == title) {
                List()->OnColumnClick(column);
                return;
            }
        }
        FAIL() << "no column " << qPrintable(title);
    }
    // The list of My Collection read afresh, sorted by a column (a second
    // click when the first gave the other direction) into the order given.
    void ListMineSortedInto(const QString& title, const QList<qint32>& order)
    {
        ASSERT_NO_FATAL_FAILURE(ClickTreeItem(CollectionItem(QStringLiteral("My Collection"))));
        frame->ReselectTreeItem();
        ASSERT_NO_FATAL_FAILURE(SortByColumn(title));
        if (RowIds() != order) {
            ASSERT_NO_FATAL_FAILURE(SortByColumn(title));
        }
        ASSERT_EQ(RowIds(), order);
    }

    // The notes of the list's rows, in row order, and of its selected rows.
    QList<qint32> IdsAt(const QList<int>& rows) const
    {
        return noteselection::ReadIds(*List()->GetSelRecordSet(), rows);
    }
    QList<qint32> RowIds() const
    {
        QList<int> rows;
        for (int row = 0; row < List()->GetItemCount(); ++row)
            rows << row;
        return IdsAt(rows);
    }
    QList<qint32> SelectedIds() const
    {
        QList<qint32> ids = IdsAt(List()->GetSelectedRows());
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    qint32 CurrentId() const
    {
        const QModelIndex current = List()->currentIndex();
        return current.isValid() ? IdsAt({current.row()}).value(0) : 0;
    }

    // My Collection sorted by date, notes 1 and 2 selected, 1 clicked last.
    void SelectOneAndTwoOfTheSortedList()
    {
        ASSERT_NO_FATAL_FAILURE(DateTheNotes());
        ASSERT_NO_FATAL_FAILURE(
            ListMineSortedInto(LoadString(str::kTitleDatePurchased), QList<qint32>{3, 1, 2}));
        ASSERT_NO_FATAL_FAILURE(ClickRow(2));
        ASSERT_NO_FATAL_FAILURE(ClickRow(1, Qt::ControlModifier));
        ASSERT_EQ(SelectedIds(), (QList<qint32>{1, 2}));
        ASSERT_EQ(Details()->GetShownId(), 1);
    }
};

// The Properties dialog on two notes of a list sorted by Date Purchased gives
// them an earlier date: the rows re-sort and the same two notes stay
// selected, the details pane on the one clicked last with its new dealer; a
// Delete right after takes those two notes and no other.
TEST_F(ReloadedList, BulkPropertiesOnASortedListKeepTheChangedNotesSelected)
{
    ASSERT_NO_FATAL_FAILURE(SelectOneAndTwoOfTheSortedList());

    ASSERT_NO_FATAL_FAILURE(RunWithDialog(cmd::ID_PROPERTIES, [](QWidget* modal) {
        auto* dialog = qobject_cast<CPropertiesDlg*>(modal);
        if (!dialog) {
            ADD_FAILURE() << "not the Properties dialog";
            modal->close();
            return;
        }
        dialog->GetDateBought()->SetTime(QDateTime(QDate(2000, 6, 1), QTime()));
        dialog->GetDealerCombo()->setEditText(QStringLiteral("Corner Shop"));
        dialog->GetOkButton()->click();
    }));

    ASSERT_EQ(RowIds(), (QList<qint32>{1, 2, 3}));
    EXPECT_EQ(SelectedIds(), (QList<qint32>{1, 2}));
    EXPECT_EQ(CurrentId(), 1);
    EXPECT_EQ(Details()->GetShownId(), 1);
    EXPECT_TRUE(Details()->toPlainText().contains(QStringLiteral("Corner Shop")))
        << qPrintable(Details()->toPlainText());

    m_prompts.AnswerMessage(IDYES);
    Trigger(cmd::ID_DELETE);
    QCoreApplication::processEvents();
    EXPECT_EQ(testsupport::IntColumn(*Db(), QStringLiteral("SELECT [ID] FROM [My Collection] WHERE "
                                                           "[CollectionId] = %1 ORDER BY [ID]")
                                                .arg(kTrash)),
              (QList<qint32>{1, 2, 5}));
    EXPECT_EQ(RowIds(), QList<qint32>{3});
}

// Every other reload that keeps the selection, each after note 2 was given
// the earliest date (or clones joined the list): notes 1 and 2 stay selected
// wherever they now stand, the current row and the details pane on note 1.
TEST_F(ReloadedList, EveryReloadKeepsTheSelectionOnTheSameNotes)
{
    const auto moveNoteTwoFirst = [this] {
        Exec(QStringLiteral("UPDATE [My Collection] SET [Date Purchased] = #2000-01-01# WHERE [ID] = 2"));
    };
    const struct
    {
        const char* reload;
        std::function<void()> run;
        // The order of the notes listed before, and how many notes came.
        QList<qint32> rowsAfter;
        int added;
    } cases[] = {
        {"a note saved from the sheet",
         [&] {
             // As the sheet saves it: its set edited and updated, then the shell told.
             CCollectionItemsSet note(theApp().Context(), theApp().File().GetDatabase());
             ASSERT_TRUE(note.OpenByID(2));
             note.Edit();
             note.m_Date_Purchased = COleDateTime(2000, 1, 1, 0, 0, 0);
             note.Update();
             MainFrameNoteSheets().OnNoteEdited(note);
         },
         {2, 3, 1},
         0},
        {"the notes-changed update",
         [&] {
             moveNoteTwoFirst();
             CNotesChange change(kMine, {});
             doc->UpdateAllViews(nullptr, kHintNotesChanged, CHintObject(&change));
         },
         {2, 3, 1},
         0},
        {"Apply Values",
         [&] {
             moveNoteTwoFirst();
             doc->UpdateAllViews(nullptr, kHintValuesApplied);
         },
         {2, 3, 1},
         0},
        {"Clone", [&] { Trigger(cmd::ID_CLONE); }, {3, 1, 2}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reload);
        Exec(QStringLiteral("DELETE FROM [My Collection] WHERE [ID] > 5"));
        ASSERT_NO_FATAL_FAILURE(SelectOneAndTwoOfTheSortedList());
        ASSERT_NO_FATAL_FAILURE(c.run());
        QCoreApplication::processEvents();
        QList<qint32> before;
        for (const qint32 id : RowIds()) {
            if (id <= 5)
                before << id;
        }
        ASSERT_EQ(before, c.rowsAfter);
        ASSERT_EQ(List()->GetItemCount(), 3 + c.added);
        EXPECT_EQ(SelectedIds(), (QList<qint32>{1, 2}));
        EXPECT_EQ(CurrentId(), 1);
        EXPECT_EQ(Details()->GetShownId(), 1);
    }
}

// A country folder deleted in the collections tree takes note 1 to the trash
// can: the list of My Collection loses its row and the selection keeps the
// other note, which the details pane now shows.
TEST_F(ReloadedList, AFolderDeletedInTheTreeLeavesItsNotesOutOfTheSelection)
{
    ASSERT_NO_FATAL_FAILURE(SelectOneAndTwoOfTheSortedList());
    const ITreeControl::Handle mine = CollectionItem(QStringLiteral("My Collection"));
    Expand(mine);
    ITreeControl::Handle canada = 0;
    for (ITreeControl::Handle h = Tree()->GetChildItem(mine); h; h = Tree()->GetNextSiblingItem(h)) {
        if (Tree()->GetItemText(h) == QStringLiteral("Canada"))
            canada = h;
    }
    ASSERT_NE(canada, 0u);

    m_prompts.AnswerMessage(IDYES);
    Tree()->SetContextItem(canada);
    Tree()->OnTreeCommand(cmd::ID_DELETE, nullptr);
    QCoreApplication::processEvents();

    ASSERT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM [My Collection] WHERE [ID] = 1 AND "
                                   "[CollectionId] = %1")
                        .arg(kTrash)),
              1);
    ASSERT_EQ(RowIds(), (QList<qint32>{3, 2}));
    EXPECT_EQ(SelectedIds(), QList<qint32>{2});
    EXPECT_EQ(CurrentId(), 2);
    EXPECT_EQ(Details()->GetShownId(), 2);
}

// Move/Copy Notes on a sorted list: a copy leaves the notes listed and
// selected, the details pane reading its note again; a move takes them out of
// the list, the selection and the panes.
TEST_F(ReloadedList, MoveCopyNotesLeavesTheDetailsOnASelectedNoteOrOnNone)
{
    ASSERT_NO_FATAL_FAILURE(SelectOneAndTwoOfTheSortedList());

    ASSERT_NO_FATAL_FAILURE(MoveCopyTo(QStringLiteral("Empty Box"), true));
    ASSERT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM [My Collection] WHERE [CollectionId] = 3")), 2);
    ASSERT_EQ(RowIds(), (QList<qint32>{3, 1, 2}));
    EXPECT_EQ(SelectedIds(), (QList<qint32>{1, 2}));
    EXPECT_EQ(CurrentId(), 1);
    EXPECT_EQ(Details()->GetShownId(), 1);

    ASSERT_NO_FATAL_FAILURE(MoveCopyTo(QStringLiteral("Bob's Box"), false));
    ASSERT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM [My Collection] WHERE [CollectionId] = %1 AND "
                                   "[ID] IN (1, 2)")
                        .arg(kOther)),
              2);
    ASSERT_EQ(RowIds(), QList<qint32>{3});
    EXPECT_TRUE(SelectedIds().isEmpty());
    EXPECT_FALSE(Details()->HasRecord());
    EXPECT_EQ(Pictures()->GetRecord(), nullptr);
}

// The Types and Varieties Manager closed with a type added, or with note 1's
// type renamed so that it sorts last in a list sorted by Type: the list keeps
// notes 1 and 3 selected, and the details pane reads note 1 again.
TEST_F(ReloadedList, TheTypesManagerLeavesTheSelectionAndTheDetailsOnTheSameNotes)
{
    const struct
    {
        const char* change;
        std::function<void(CAddTypeDlg&)> edit;
        QList<qint32> rowsAfter;
        const char* typeShown;
    } cases[] = {
        {"a type added",
         [](CAddTypeDlg& manager) {
             manager.OnNew();
             CAddTypePage* info = manager.GetInfoPage();
             info->GetCountryCombo()->setEditText(QStringLiteral("Canada"));
             info->GetDenominationCombo()->setEditText(QStringLiteral("$2"));
             info->GetNameEdit()->setText(QStringLiteral("Bank Note"));
         },
         {1, 2, 3},
         "Dominion Note"},
        {"note 1's type renamed",
         [](CAddTypeDlg& manager) {
             CAddDlgTypesTree* types = manager.GetTree();
             types->ExpandPath(QStringLiteral("Canada"), QStringLiteral("$1"));
             const QList<QTreeWidgetItem*> found =
                 types->findItems(QStringLiteral("Dominion Note"), Qt::MatchStartsWith | Qt::MatchRecursive);
             ASSERT_FALSE(found.isEmpty());
             types->setCurrentItem(found.first());
             QLineEdit* name = manager.GetInfoPage()->GetNameEdit();
             name->selectAll();
             QTest::keyClicks(name, QStringLiteral("Zeta Note"));
         },
         {2, 3, 1},
         "Zeta Note"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        ASSERT_NO_FATAL_FAILURE(ListMineSortedInto(LoadString(str::kTitleType), QList<qint32>{1, 2, 3}));
        ASSERT_NO_FATAL_FAILURE(ClickRow(2));
        ASSERT_NO_FATAL_FAILURE(ClickRow(0, Qt::ControlModifier));
        ASSERT_EQ(Details()->GetShownId(), 1);

        Trigger(cmd::ID_TYPES_MANAGER);
        CAddTypeDlg* manager = frame->GetTypesManager();
        ASSERT_NE(manager, nullptr);
        ASSERT_NO_FATAL_FAILURE(c.edit(*manager));
        manager->OnOK();
        QCoreApplication::processEvents();
        // The manager goes before the window whose scanner its pages use.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        ASSERT_EQ(RowIds(), c.rowsAfter);
        EXPECT_EQ(SelectedIds(), (QList<qint32>{1, 3}));
        EXPECT_EQ(CurrentId(), 1);
        EXPECT_EQ(Details()->GetShownId(), 1);
        EXPECT_TRUE(Details()->toPlainText().contains(QString::fromUtf8(c.typeShown)))
            << qPrintable(Details()->toPlainText());
    }
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM [Types] WHERE [Description] = 'Bank Note'")), 1);
}

// Delete on the list, on a sorted list: the notes go to the trash can and the
// row at the first deleted one's place is selected; the details pane shows
// that note, never the one that went.
TEST_F(ReloadedList, AListDeleteShowsTheNoteSelectedAfterItInTheDetails)
{
    const struct
    {
        const char* deleted;
        int row;
        QList<qint32> rowsAfter;
        qint32 shownAfter;
    } cases[] = {
        {"a row with rows after it", 1, {3, 2}, 2},
        {"the last row", 2, {3, 1}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.deleted);
        Exec(QStringLiteral("UPDATE [My Collection] SET [CollectionId] = 1 WHERE [ID] IN (1, 2, 3)"));
        ASSERT_NO_FATAL_FAILURE(DateTheNotes());
        ASSERT_NO_FATAL_FAILURE(
            ListMineSortedInto(LoadString(str::kTitleDatePurchased), QList<qint32>{3, 1, 2}));
        ASSERT_NO_FATAL_FAILURE(ClickRow(c.row));
        const qint32 deleted = RowIds().at(c.row);
        ASSERT_EQ(Details()->GetShownId(), deleted);

        m_prompts.AnswerMessage(IDYES);
        Trigger(cmd::ID_DELETE);
        QCoreApplication::processEvents();

        ASSERT_EQ(RowIds(), c.rowsAfter);
        EXPECT_EQ(SelectedIds(), QList<qint32>{c.shownAfter});
        EXPECT_EQ(Details()->GetShownId(), c.shownAfter);
    }
}

} // namespace
} // namespace frametest
