// The main window's View By page: the page shows the View By tree and, once
// shown, the View By list; the View menu's Dealers, Customers and Grading
// Services select their branch; the status selector lists a status folder; a
// note link falls back on the collections tree when its status has no
// folder. Also the page's picture for the documentation.
#include "collection/columns/headermgr.h"
#include "collection/lists/otherlistview.h"
#include "collection/model/viewbynodes.h"
#include "collection/trees/otherfoldertree.h"
#include "data/collectionitemsset.h"
#include "data/savedqueries.h"
#include "notes/querybuilder.h"
#include "res/commands.h"
#include "test_mainframe_fixture.h"

#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <memory>

namespace frametest {
namespace {

class ViewByFrameTest : public FrameTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(FrameTest::SetUp());
        const char* rows[] = {
            "INSERT INTO [Dealers] ([DealerId], [DealerName]) VALUES (501, 'Farmers'' Bank Notes')",
            "INSERT INTO [Customers] ([CustomerID], [CustomerName]) VALUES (601, 'Côte d''Ivoire Traders')",
            "UPDATE [My Collection] SET [Status] = 'A;B', [DealerId] = 501 WHERE [ID] IN (1, 2)",
            "UPDATE [My Collection] SET [Status] = 'Gone' WHERE [ID] = 5",
        };
        ASSERT_NO_FATAL_FAILURE(ExecAll(rows));
        theApp().SetColumnModelFactory(&columns);
        theApp().GetHeaderMgr()->ResetToDefaults();
        ASSERT_NO_FATAL_FAILURE(MakeFrame());
    }
    void TearDown() override
    {
        FrameTest::TearDown();
        theApp().SetColumnModelFactory(nullptr);
    }
    COtherListView* ViewByList() const { return dynamic_cast<COtherListView*>(frame->GetActiveListView()); }

    CHeaderMgrFactory columns;
};

TEST_F(ViewByFrameTest, ThePageShowsTheTreeAndItsList)
{
    COtherFolderTree* pTree = frame->GetOtherFolderTree();
    ASSERT_NE(pTree, nullptr);
    EXPECT_EQ(pTree->GetItemText(pTree->GetBranchItem(COtherFolderTree::kDealers)),
              QStringLiteral("Dealers"));
    frame->ShowViewByPane(true);
    ASSERT_NE(ViewByList(), nullptr);
    EXPECT_EQ(doc->GetOtherListView(), ViewByList());
    EXPECT_TRUE(frame->IsOtherListViewActive());
}

TEST_F(ViewByFrameTest, SavedQueriesReachTheTreeAndTheirDialogs)
{
    COtherFolderTree* pTree = frame->GetOtherFolderTree();
    ASSERT_NE(pTree, nullptr);
    // Add Query is offered on the Queries branch: the builder is installed.
    CQuery all;
    std::unique_ptr<QMenu> pMenu(pTree->CreateContextMenu(&all, frame.get()));
    ASSERT_NE(pMenu, nullptr);
    QAction* pAdd = nullptr;
    for (QAction* pAction : pMenu->actions()) {
        if (pAction->data().toInt() == cmd::ID_ADD_QUERY)
            pAdd = pAction;
    }
    ASSERT_NE(pAdd, nullptr);
    EXPECT_TRUE(pAdd->isEnabled());
    // The window edits a query's properties.
    EXPECT_NE(savedqueries::GetQueryEditor(), nullptr);

    // A saved query is shown as the builder shows it: the View By page, the
    // Queries branch read again, the query (its name in any case) selected
    // and its notes listed.
    CCollectionItemsSet notes(nullptr);
    const QString sql = querybuilder::Statement(
        notes, {kMine}, querybuilder::Match::All,
        {{QStringLiteral("Quantity"), QStringLiteral("= (Equals)"), QStringLiteral("3")}});
    savedqueries::Create(*theApp().GetDatabase(), QStringLiteral("Three of a kind"), sql);
    savedqueries::IQueriesBranch* pBranch = savedqueries::GetQueriesBranch();
    ASSERT_NE(pBranch, nullptr);
    frame->ShowCollectionsPane(true);
    pBranch->ShowQuery(QStringLiteral("three OF a kind"));
    EXPECT_TRUE(frame->IsOtherListViewActive());
    const auto item = pTree->GetSelectedItem();
    ASSERT_NE(item, 0u);
    EXPECT_EQ(pTree->GetItemText(item), QStringLiteral("Three of a kind"));
    ASSERT_NE(ViewByList(), nullptr);
    ASSERT_EQ(ViewByList()->GetItemCount(), 1);
    ViewByList()->GetRecordSet()->SetAbsolutePosition(0);
    EXPECT_EQ(ViewByList()->GetRecordSet()->GetID(), 2);
    // A name that is not there selects nothing.
    pBranch->ShowQuery(QStringLiteral("gone"));
    EXPECT_EQ(pTree->GetSelectedItem(), 0u);
}

TEST_F(ViewByFrameTest, ViewMenuSelectorsListTheirBranch)
{
    struct Case
    {
        int command;
        int mode;
        int rows;
    };
    const Case cases[] = {
        {cmd::ID_VIEW_DEALERS, COtherListView::kModeDealers, 1},
        {cmd::ID_VIEW_CUSTOMERS, COtherListView::kModeCustomers, 1},
        {cmd::ID_VIEW_GRADING_SERVICES, COtherListView::kModeGradingServices, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        ASSERT_TRUE(frame->OnCommand(c.command));
        COtherListView* pList = ViewByList();
        ASSERT_NE(pList, nullptr);
        EXPECT_EQ(pList->GetListMode(), c.mode);
        EXPECT_EQ(pList->GetItemCount(), c.rows);
    }
}

TEST_F(ViewByFrameTest, SelectorsFindEntriesAndStatuses)
{
    ASSERT_TRUE(frame->SelectDealerItem(501));
    ASSERT_NE(ViewByList(), nullptr);
    EXPECT_EQ(ViewByList()->GetListMode(), COtherListView::kModeNotes);
    EXPECT_EQ(ViewByList()->GetItemCount(), 2);
    EXPECT_FALSE(frame->SelectDealerItem(999));

    ASSERT_TRUE(frame->SelectViewByTreeItem(QStringLiteral("A;B")));
    EXPECT_EQ(ViewByList()->GetItemCount(), 2);
    // Notes in the trash can make no status folder.
    EXPECT_FALSE(frame->SelectViewByTreeItem(QStringLiteral("Gone")));
}

TEST_F(ViewByFrameTest, ANoteLinkUsesItsStatusFolderElseItsTypeFolder)
{
    struct Case
    {
        qint32 note;
        bool viewBy;
    };
    // Note 1 has a status; note 3 has none.
    for (const Case& c : {Case{1, true}, Case{3, false}}) {
        SCOPED_TRACE(c.note);
        theApp().GoToNote(c.note);
        EXPECT_EQ(frame->IsOtherListViewActive(), c.viewBy);
        CMDListView* pList = frame->GetActiveListView();
        ASSERT_NE(pList, nullptr);
        ASSERT_EQ(pList->GetSelectedCount(), 1);
        pList->SyncSelRecordSet();
        EXPECT_EQ(pList->GetSelRecordSet()->GetID(), c.note);
    }
}

TEST_F(ViewByFrameTest, ScreenshotOfTheViewByPage)
{
    QTemporaryDir fallback;
    ASSERT_TRUE(frame->SelectViewByTreeItem(QStringLiteral("A;B")));
    COtherFolderTree* pTree = frame->GetOtherFolderTree();
    pTree->Expand(pTree->GetBranchItem(COtherFolderTree::kDealers));
    QApplication::processEvents();
    const QString folder = qEnvironmentVariable("MARROWDALE_SCREENSHOT_DIR");
    const QString path =
        QDir(folder.isEmpty() ? fallback.path() : folder).filePath(QStringLiteral("viewby.png"));
    const QPixmap shot = frame->grab();
    ASSERT_FALSE(shot.isNull());
    EXPECT_TRUE(shot.save(path, "PNG"));
    EXPECT_GT(QFile(path).size(), 1000);
}

} // namespace
} // namespace frametest
