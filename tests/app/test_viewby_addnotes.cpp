// Add Note(s) from the View By list's context menu: in every list, the
// reference lists of dealers, customers, grading services, locations and
// sets too, it is offered and opens the note sheet as the main window's Add
// Note(s) does (owned by the window; while open, a second one raises it).
#include "app/mainframe_notesheet.h"
#include "collection/columns/headermgr.h"
#include "collection/lists/otherlistview.h"
#include "collection/model/collectionmodels.h"
#include "collection/trees/otherfoldertree.h"
#include "data/file/collectionfile.h"
#include "notes/notesheetopener.h"
#include "res/commands.h"
#include "test_mainframe_fixture.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <memory>

namespace frametest {
namespace {

class ViewByAddNotesTest : public FrameTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(FrameTest::SetUp());
        const char* rows[] = {
            "INSERT INTO [Dealers] ([DealerId], [DealerName]) VALUES (501, 'Farmers Bank Notes')",
            "INSERT INTO [Customers] ([CustomerID], [CustomerName]) VALUES (601, 'Harbour Traders')",
        };
        ASSERT_NO_FATAL_FAILURE(ExecAll(rows));
        CCollectionModels::Of(theApp().Context()).SetColumnModelFactory(&columns);
        CCollectionModels::Of(theApp().Context()).Columns()->ResetToDefaults();
        theApp().File().LoadIDSeeds();
        theApp().Run().SetNoteSheet(&MainFrameNoteSheets());
        CCollectionModels::Of(theApp().Context()).SetNoteSheet(&MainFrameNoteSheets());
        ASSERT_NO_FATAL_FAILURE(MakeFrame());
    }
    void TearDown() override
    {
        delete MainFrameNoteSheets().GetOpenSheet();
        Flush();
        theApp().Run().SetNoteSheet(nullptr);
        CCollectionModels::Of(theApp().Context()).SetNoteSheet(nullptr);
        FrameTest::TearDown();
        CCollectionModels::Of(theApp().Context()).SetColumnModelFactory(nullptr);
    }
    static void Flush()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    COtherListView* ListBranch(COtherFolderTree::Branch branch)
    {
        COtherFolderTree* pTree = frame->GetOtherFolderTree();
        frame->ShowViewByPane(true);
        pTree->SelectItem(pTree->GetBranchItem(branch));
        return dynamic_cast<COtherListView*>(frame->GetActiveListView());
    }
    // A right-click on the list; the entry is chosen once the menu shows, and
    // whether it was enabled is written to enabled.
    static void RightClickAndChoose(COtherListView& list, int id, bool& enabled)
    {
        enabled = false;
        auto* pPoll = new QTimer;
        auto* pWaited = new QElapsedTimer;
        pWaited->start();
        pPoll->setInterval(10);
        QObject::connect(pPoll, &QTimer::timeout, [pPoll, pWaited, id, &enabled] {
            auto* pMenu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!pMenu && pWaited->elapsed() < 5000)
                return;
            pPoll->stop();
            pPoll->deleteLater();
            delete pWaited;
            if (!pMenu) {
                ADD_FAILURE() << "no context menu";
                return;
            }
            for (QAction* pAction : pMenu->actions()) {
                if (pAction->data().toInt() == id) {
                    enabled = pAction->isEnabled();
                    pMenu->setActiveAction(pAction);
                }
            }
            QTest::keyClick(pMenu, enabled ? Qt::Key_Return : Qt::Key_Escape);
        });
        pPoll->start();
        const QPoint point(5, 5);
        QContextMenuEvent event(QContextMenuEvent::Mouse, point, list.viewport()->mapToGlobal(point));
        QApplication::sendEvent(list.viewport(), &event);
    }

    CHeaderMgrFactory columns;
};

} // namespace

TEST_F(ViewByAddNotesTest, EveryReferenceListOpensTheNoteSheetAsTheWindowDoes)
{
    struct Case
    {
        COtherFolderTree::Branch branch;
        int mode;
    };
    const Case cases[] = {
        {COtherFolderTree::kDealers, COtherListView::kModeDealers},
        {COtherFolderTree::kCustomers, COtherListView::kModeCustomers},
        {COtherFolderTree::kGradingServices, COtherListView::kModeGradingServices},
        {COtherFolderTree::kLocations, COtherListView::kModeLocations},
        {COtherFolderTree::kSets, COtherListView::kModeSets},
    };
    CNoteSheetOpener& sheets = MainFrameNoteSheets();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        COtherListView* pList = ListBranch(c.branch);
        ASSERT_NE(pList, nullptr);
        ASSERT_EQ(pList->GetListMode(), c.mode);

        bool enabled = false;
        RightClickAndChoose(*pList, cmd::ID_ADD_NOTES, enabled);
        EXPECT_TRUE(enabled);
        CCoinFormSheet* pSheet = sheets.GetOpenSheet();
        ASSERT_NE(pSheet, nullptr);
        EXPECT_EQ(frame->GetNoteSheet(), pSheet);
        EXPECT_EQ(pSheet->parentWidget(), frame.get());

        // While it is open, the entry raises it and opens no second one.
        const int raised = sheets.GetRaiseCount();
        RightClickAndChoose(*pList, cmd::ID_ADD_NOTES, enabled);
        EXPECT_TRUE(enabled);
        EXPECT_EQ(sheets.GetRaiseCount(), raised + 1);
        EXPECT_EQ(sheets.GetOpenSheet(), pSheet);

        // Cancel closes it; the window lets it go.
        pSheet->reject();
        Flush();
        ASSERT_EQ(sheets.GetOpenSheet(), nullptr);
        ASSERT_EQ(frame->GetNoteSheet(), nullptr);
    }
}

// Without a note sheet installed the entry stays greyed in a reference list.
TEST_F(ViewByAddNotesTest, NoNoteSheetLeavesTheEntryGreyed)
{
    theApp().Run().SetNoteSheet(nullptr);
    CCollectionModels::Of(theApp().Context()).SetNoteSheet(nullptr);
    COtherListView* pList = ListBranch(COtherFolderTree::kDealers);
    ASSERT_NE(pList, nullptr);
    bool enabled = true;
    RightClickAndChoose(*pList, cmd::ID_ADD_NOTES, enabled);
    EXPECT_FALSE(enabled);
    EXPECT_EQ(MainFrameNoteSheets().GetOpenSheet(), nullptr);
}

} // namespace frametest
