// The Database page's value list in the window: Show Thumbnails lists the
// selected value folder again with (or without) its picture column, applied
// values list it again, and the status bar shows the value list's own count.
#include "app/appcommands.h"
#include "app/captionbar.h"
#include "app/detailsview.h"
#include "app/mainframe_find.h"
#include "app/navigationbar.h"
#include "catalog/valuesmgr.h"
#include "collection/columns/columnsets.h"
#include "collection/columns/headermgr.h"
#include "collection/lists/listmodel.h"
#include "collection/lists/mdlistview.h"
#include "collection/model/collectionmgr.h"
#include "collection/model/collectionmodels.h"
#include "collection/trees/collfoldertree.h"
#include "collection/trees/qtreecontrol.h"
#include "data/file/collectionfile.h"
#include "data/values/money.h"
#include "platform/ui/inplaceedit.h"
#include "res/commands.h"
#include "test_mainframe_fixture.h"

#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>

using namespace frametest;

namespace {

class DatabasePageTest : public FrameTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(FrameTest::SetUp());
        theApp().Settings().SetShowThumbnails(false);
        // Copies the template into a new table. The rows below register it as value table 5 and
        // give type 2 value rows for varieties 12 and 13, with VF 4 and 6.
        ASSERT_TRUE(theApp().File().CopyTable(QStringLiteral("ValueTemplate"), QStringLiteral("MDVal~5")));
        // Only variety 13 is added here; variety 12 is not inserted by this fixture.
        const char* rows[] = {
            "INSERT INTO [ValueTables] ([TableID], [Name], [Description], [TableName]) "
            "VALUES (5, 'Spring', '', 'MDVal~5')",
            "INSERT INTO [Varieties] ([VarietyID], [TypeID], [Series]) VALUES (13, 2, '1935')",
            "INSERT INTO [MDVal~5] ([TypeID], [VarietyID], [VF]) VALUES (2, 12, 4)",
            "INSERT INTO [MDVal~5] ([TypeID], [VarietyID], [VF]) VALUES (2, 13, 6)",
        };
        ASSERT_NO_FATAL_FAILURE(ExecAll(rows));
        // The column factory is set before the reset to defaults. TearDown clears it only after
        // FrameTest::TearDown.
        CCollectionModels::Of(theApp().Context()).SetColumnModelFactory(&columns);
        CCollectionModels::Of(theApp().Context()).Columns()->ResetToDefaults();
        values = CValuesMgr::CreateFor(theApp().Context());
        ASSERT_NE(values, nullptr);
        ASSERT_NO_FATAL_FAILURE(MakeFrame());
        // The commands are attached to the frame so that its actions run them.
        commands = std::make_unique<CAppCommands>(theApp());
        commands->Attach(*frame);
    }
    void TearDown() override
    {
        frame.reset();
        commands.reset();
        doc.reset();
        CValuesMgr::Destroy(values);
        // Restores thumbnails to off, as SetUp sets them, for the next test.
        theApp().Settings().SetShowThumbnails(false);
        FrameTest::TearDown();
        CCollectionModels::Of(theApp().Context()).SetColumnModelFactory(nullptr);
    }

    // The Database page listing type 2's two value rows.
    void ShowValueRows()
    {
        // The value list stays empty until GoToVariety picks type 2, variety 13, which lists the
        // two value rows.
        frame->GetNavigationBar()->SetActivePage(CMainFrame::kDatabasePage);
        ASSERT_TRUE(frame->IsValueListViewActive());
        ASSERT_TRUE(GoToVariety(*frame, 2, 13));
        ASSERT_EQ(frame->GetActiveListView()->GetItemCount(), 2);
    }
    void Trigger(int id)
    {
        QAction* action = frame->FindAction(id);
        ASSERT_NE(action, nullptr) << id;
        // Running the command-UI probes first makes the action's enabled and checked state current
        // before it is triggered.
        frame->UpdateCommandUI();
        action->trigger();
    }
    // The totals are summed in the background. This waits while a ticket is pending, up to 30000
    // ms, pumping events in 10 ms slices. On timeout it returns without failing, and the pane
    // check that follows fails instead.
    void SumPanes()
    {
        frame->UpdateStatusPanes();
        QElapsedTimer waited;
        waited.start();
        while (frame->GetTotalsTicket() != 0 && waited.elapsed() < 30000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    // Formats units and ten-thousandths as the window shows money. Money(14, 5000) is 14.50 in the
    // current money settings.
    static QString Money(qint64 units, qint32 tenThousandths)
    {
        return ::Money(COleCurrency(units, tenThousandths))
            .ShownConverted(theApp().Settings().GetMoneySettings(), ::Money::NullAsZero);
    }
    // The texts a column of the list shows, row by row.
    QStringList ShownColumn(int code) const
    {
        QStringList texts;
        CMDListView* pList = frame->GetActiveListView();
        CMDListModel* pModel = pList->GetListModel();
        int column = -1;
        for (int c = 0; c < pModel->GetColumnCount(); ++c)
            column = pModel->GetColumnCode(c) == code ? c : column;
        for (int row = 0; column >= 0 && row < pList->GetItemCount(); ++row)
            texts << pModel->index(row, column).data().toString();
        return texts;
    }

    CHeaderMgrFactory columns;
    std::unique_ptr<CValuesMgr> values;
    std::unique_ptr<CAppCommands> commands;
};

TEST_F(DatabasePageTest, ShowThumbnailsListsTheValueFolderAgainWithItsPictureColumn)
{
    ASSERT_NO_FATAL_FAILURE(ShowValueRows());
    // Thumbnails start off, so the first trigger turns them on and the second turns them off
    // again.
    for (const bool thumbnails : {true, false}) {
        SCOPED_TRACE(thumbnails);
        Trigger(cmd::ID_VIEW_THUMBNAILS);
        ASSERT_EQ(theApp().Settings().GetShowThumbnails(), thumbnails);
        ASSERT_TRUE(frame->IsValueListViewActive());
        CMDListView* pList = frame->GetActiveListView();
        EXPECT_EQ(pList->HasThumbnails(), thumbnails);
        // When thumbnails are on, the picture column comes first; the row count stays 2 either
        // way.
        EXPECT_EQ(pList->GetListModel()->GetColumnCode(0) == kPictureColumnCode, thumbnails);
        EXPECT_EQ(pList->GetItemCount(), 2);
    }
}

TEST_F(DatabasePageTest, AppliedValuesListTheValueRowsAgain)
{
    ASSERT_NO_FATAL_FAILURE(ShowValueRows());
    // 47 is the VF column's code.
    constexpr int kVF = 47;
    const QStringList before = ShownColumn(kVF);
    ASSERT_EQ(before.size(), 2);
    ASSERT_TRUE(before.at(0).contains(QStringLiteral("4.00"))) << before.at(0).toStdString();
    // Updating the table directly leaves the list unchanged until the hint below arrives.
    Exec(QStringLiteral("UPDATE [MDVal~5] SET [VF] = 9 WHERE [VarietyID] = 12"));
    // The hint makes the list read its rows again. Row 0 (VF 4) now shows 9.00, and row 1 stays as
    // it was.
    doc->UpdateAllViews(nullptr, kHintValuesApplied);
    const QStringList after = ShownColumn(kVF);
    ASSERT_EQ(after.size(), 2);
    EXPECT_TRUE(after.at(0).contains(QStringLiteral("9.00"))) << after.at(0).toStdString();
    EXPECT_EQ(after.at(1), before.at(1));
}

TEST_F(DatabasePageTest, AppliedValuesShowInTheNotesListAndItsTotals)
{
    // Notes 2 (three of them) and 3 take the table's VF price of variety 12.
    Exec(QStringLiteral("UPDATE [My Collection] SET [Grade] = 'VF', [UserValue] = 0 WHERE [ID] IN (2, 3)"));
    CCoinCollObject* pMine = CCollectionModels::Of(theApp().Context()).Manager()->FindCollection(kMine);
    ASSERT_NE(pMine, nullptr);
    frame->GetCollectionTree()->SelectItem(pMine->GetTreeItem().GetHandle());
    ASSERT_EQ(frame->GetActiveListView()->GetItemCount(), 3);
    SumPanes();
    // Before the values are applied, the total is 14.50.
    ASSERT_EQ(frame->GetPaneText(cmd::ID_INDICATOR_VALUE), QStringLiteral("Total Value: ") + Money(14, 5000));
    CValueTable* pTable = nullptr;
    // Keeps the table whose number is 5, the one made in SetUp.
    for (CValueTable* pEach : values->GetTables())
        pTable = pEach->GetNumber() == 5 ? pEach : pTable;
    ASSERT_NE(pTable, nullptr);
    ASSERT_TRUE(values->ApplyValuesToCollections(pTable, {pMine}, false, false));
    // The list was read again: its rows and the window's totals.
    CMDListModel* pModel = frame->GetActiveListView()->GetListModel();
    int column = -1;
    // Finds the column by its header text, not by its code.
    for (int c = 0; c < pModel->columnCount(); ++c)
        column =
            pModel->headerData(c, Qt::Horizontal).toString() == QStringLiteral("Current Value") ? c : column;
    ASSERT_GE(column, 0);
    // This local list shadows the values member only within this test.
    QStringList values;
    for (int row = 0; row < frame->GetActiveListView()->GetItemCount(); ++row)
        values << pModel->index(row, column).data().toString();
    // Exactly two rows show 4.00.
    EXPECT_EQ(values.filter(QStringLiteral("4.00")).size(), 2) << values.join(u'|').toStdString();
    SumPanes();
    // 5.00 x 2 + 4.00 x 3 + 4.00.
    EXPECT_EQ(frame->GetPaneText(cmd::ID_INDICATOR_VALUE), QStringLiteral("Total Value: ") + Money(26, 0));
}

// The user clicks a row, clicks its VF price again to edit it, types a new
// price and presses Enter: the details pane shows the new price at once, not
// once another row is chosen.
TEST_F(DatabasePageTest, APriceEditedInItsCellShowsInTheDetailsPane)
{
    ASSERT_NO_FATAL_FAILURE(ShowValueRows());
    constexpr int kVF = 47;
    CMDListView* pList = frame->GetActiveListView();
    CMDListModel* pModel = pList->GetListModel();
    int vf = -1;
    for (int c = 0; c < pModel->GetColumnCount(); ++c)
        vf = pModel->GetColumnCode(c) == kVF ? c : vf;
    ASSERT_GE(vf, 0);
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    // The first click selects row 0. The second click on the same cell opens the in-place editor.
    const QPoint cell = pList->visualRect(pModel->index(0, vf)).center();
    QTest::mouseClick(pList->viewport(), Qt::LeftButton, {}, cell);
    ASSERT_EQ(pList->GetSelectedRows(), QList<int>{0});
    CDetailsView* pDetails = frame->GetDetailsView();
    ASSERT_TRUE(pDetails->toPlainText().contains(QStringLiteral("4.00")))
        << pDetails->toPlainText().toStdString();
    ASSERT_FALSE(pDetails->toPlainText().contains(QStringLiteral("7.25")));

    QTest::mouseClick(pList->viewport(), Qt::LeftButton, {}, cell);
    // The editor exists only after the second click.
    CInPlaceEdit* pEditor = pList->GetEditor();
    ASSERT_NE(pEditor, nullptr);
    // Selecting all first makes the typed price replace the old one instead of being added to it.
    pEditor->selectAll();
    QTest::keyClicks(pEditor, QStringLiteral("7.25"));
    QTest::keyClick(pEditor, Qt::Key_Return);
    // Processing events lets the commit reach the model and the details pane.
    QCoreApplication::processEvents();
    ASSERT_EQ(ShownColumn(kVF).value(0).contains(QStringLiteral("7.25")), true)
        << ShownColumn(kVF).join(u'|').toStdString();
    ASSERT_EQ(pList->GetSelectedRows(), QList<int>{0});
    EXPECT_TRUE(pDetails->toPlainText().contains(QStringLiteral("7.25")))
        << pDetails->toPlainText().toStdString();
    // The old price is gone from the details pane.
    EXPECT_FALSE(pDetails->toPlainText().contains(QStringLiteral("4.00")));
}

// A value row on show stays on show when the file changes elsewhere: the
// hints of a change to notes, types or values leave the details pane on it.
TEST_F(DatabasePageTest, AValueRowShownStaysShownWhenTheFileChanges)
{
    ASSERT_NO_FATAL_FAILURE(ShowValueRows());
    CMDListView* pList = frame->GetActiveListView();
    // A click on column 1 of row 0 selects that row.
    QTest::mouseClick(pList->viewport(), Qt::LeftButton, {},
                      pList->visualRect(pList->model()->index(0, 1)).center());
    ASSERT_EQ(pList->GetSelectedRows(), QList<int>{0});
    CDetailsView* pDetails = frame->GetDetailsView();
    ASSERT_TRUE(pDetails->HasRecord());
    const qint32 shown = pDetails->GetShownId();
    ASSERT_TRUE(pDetails->toPlainText().contains(QStringLiteral("4.00")));
    // Each of the five hints goes to all views. The details pane must keep the same value row and
    // its price.
    for (int hint : {int(kHintValuesApplied), int(kHintValueTableUpdated), int(kHintTypeChanged),
                     int(kHintNotesChanged), int(kHintTrashEmptied)}) {
        SCOPED_TRACE(hint);
        doc->UpdateAllViews(nullptr, hint);
        QCoreApplication::processEvents();
        EXPECT_TRUE(pDetails->HasRecord());
        EXPECT_EQ(pDetails->GetShownId(), shown);
        EXPECT_TRUE(pDetails->toPlainText().contains(QStringLiteral("4.00")))
            << pDetails->toPlainText().toStdString();
    }
}

// Quick Add to Current Collection on a value row: the note goes into the
// collection for new notes and the collections tree shows its branch at once,
// as after the other commands that add notes: an expander on a collection
// that had no notes (its branch unread), the type's country in a branch
// already read.
TEST_F(DatabasePageTest, QuickAddShowsTheNewNotesBranchInTheCollectionsTree)
{
    CCollFolderTree* pTree = frame->GetCollectionTree();
    ASSERT_NE(pTree, nullptr);
    // Returns the top-level item with this text, or 0 when there is none.
    const auto rootNamed = [pTree](const QString& name) {
        for (ITreeControl::Handle h = pTree->GetRootItem(); h; h = pTree->GetNextSiblingItem(h)) {
            if (pTree->GetItemText(h) == name)
                return h;
        }
        return ITreeControl::Handle(0);
    };
    // Returns the texts of the item's direct children only.
    const auto countries = [pTree](ITreeControl::Handle item) {
        QStringList texts;
        for (ITreeControl::Handle h = pTree->GetChildItem(item); h; h = pTree->GetNextSiblingItem(h))
            texts << pTree->GetItemText(h);
        return texts;
    };
    const struct
    {
        const char* label;
        qint32 collection;
        const char* name;
        bool opened;
    } cases[] = {
        {"a collection without notes", kEmpty, "Empty Box", false},
        {"a collection whose branch is open", kOther, "Bob's Box", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        frame->GetNavigationBar()->SetActivePage(CMainFrame::kCollectionsPage);
        ASSERT_NO_FATAL_FAILURE(ListCollection(c.collection));
        const ITreeControl::Handle item = rootNamed(QString::fromUtf8(c.name));
        ASSERT_NE(item, 0u);
        // The branch is opened first so that its children are read before the note is added.
        if (c.opened)
            CTreeCtrlEx::ItemOf(item)->setExpanded(true);
        // Precondition: the branch has no "United States" child yet.
        ASSERT_FALSE(countries(item).contains(QStringLiteral("United States")));
        ASSERT_NO_FATAL_FAILURE(ShowValueRows());
        CMDListView* pList = frame->GetActiveListView();
        QTest::mouseClick(pList->viewport(), Qt::LeftButton, {},
                          pList->visualRect(pList->model()->index(0, 1)).center());
        ASSERT_EQ(pList->GetSelectedCount(), 1);

        // Runs Quick Add on the selected row, as the list's context menu does.
        pList->DoContextCommand(cmd::ID_QUICK_ADD);
        QCoreApplication::processEvents();

        // Exactly one note of type 2 is in the collection. value_or(-1) makes a failed query fail
        // the comparison.
        ASSERT_EQ(testsupport::QueryLong(*Db(), QStringLiteral("SELECT COUNT(*) FROM [My Collection] WHERE "
                                                               "[CollectionId] = %1 AND [TypeID] = 2")
                                                    .arg(c.collection))
                      .value_or(-1),
                  1);
        // A collection that had no notes now shows an expander.
        EXPECT_TRUE(pTree->ItemHasChildren(item));
        CTreeCtrlEx::ItemOf(item)->setExpanded(true);
        EXPECT_TRUE(countries(item).contains(QStringLiteral("United States")))
            << qPrintable(countries(item).join(QLatin1Char('|')));
    }
}

TEST_F(DatabasePageTest, TheStatusBarShowsTheValueListsCountAndNoAmounts)
{
    ASSERT_NO_FATAL_FAILURE(ListCollection(kMine));
    SumPanes();
    // The kMine collection lists six notes.
    ASSERT_EQ(frame->GetPaneText(cmd::ID_INDICATOR_ITEMS), QStringLiteral("6 Items"));
    ASSERT_EQ(frame->windowTitle(), QStringLiteral("My Collection - Marrowdale"));
    // The page before a folder is chosen: no rows, and no caption of the
    // collection left behind.
    frame->GetNavigationBar()->SetActivePage(CMainFrame::kDatabasePage);
    ASSERT_TRUE(frame->IsValueListViewActive());
    SumPanes();
    // The Database page shows 0 items and no amounts: cost and value both read "---".
    EXPECT_EQ(frame->GetPaneText(cmd::ID_INDICATOR_ITEMS), QStringLiteral("0 Items"));
    EXPECT_EQ(frame->GetPaneText(cmd::ID_INDICATOR_COST), QStringLiteral("---"));
    EXPECT_EQ(frame->GetPaneText(cmd::ID_INDICATOR_VALUE), QStringLiteral("---"));
    EXPECT_EQ(frame->GetCaptionBar()->GetText(), QString());
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("Marrowdale"));
    // Once a variety is chosen, the count follows the value list (2 items), but the amounts still
    // read "---".
    ASSERT_TRUE(GoToVariety(*frame, 2, 13));
    SumPanes();
    EXPECT_EQ(frame->GetPaneText(cmd::ID_INDICATOR_ITEMS), QStringLiteral("2 Items"));
    EXPECT_EQ(frame->GetPaneText(cmd::ID_INDICATOR_COST), QStringLiteral("---"));
    EXPECT_EQ(frame->GetPaneText(cmd::ID_INDICATOR_VALUE), QStringLiteral("---"));
}

} // namespace
