// The record a view shows belongs to the notes list's record sets: whenever
// the list lets its sets go, no view is left holding (and later drawing) a
// record that no longer exists.
#include "app/navigationbar.h"
#include "collection/columns/headermgr.h"
#include "collection/lists/mdlistview.h"
#include "collection/model/collectionmodels.h"
#include "data/records/displayrecord.h"
#include "images/dibview.h"
#include "test_mainframe_fixture.h"

#include <QPixmap>
#include <functional>

namespace frametest {
namespace {

class DocumentRecordSets : public FrameTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(FrameTest::SetUp());
        // The lists get their default columns, so rows can be selected.
        CCollectionModels::Of(theApp().Context()).SetColumnModelFactory(&columns);
        CCollectionModels::Of(theApp().Context()).Columns()->ResetToDefaults();
    }
    void TearDown() override
    {
        FrameTest::TearDown();
        CCollectionModels::Of(theApp().Context()).SetColumnModelFactory(nullptr);
    }

    // Lists a collection and selects its first note, which the picture view
    // then shows from the list's selection set.
    void ShowFirstNote(qint32 collection)
    {
        ASSERT_NO_FATAL_FAILURE(ListCollection(collection));
        CMDListView* pList = frame->GetActiveListView();
        ASSERT_NE(pList, nullptr);
        ASSERT_GT(pList->GetItemCount(), 0);
        pList->DeselectAll();
        pList->SelectRow(0);
        pList->SyncSelRecordSet();
        ASSERT_NE(pList->GetSelRecordSet(), nullptr);
        ASSERT_EQ(frame->GetPictureView()->GetRecord(), pList->GetSelRecordSet());
    }

    // The picture view holds nothing, or a record of the list shown now.
    void ExpectNoFreedRecord()
    {
        CDibView* pPictures = frame->GetPictureView();
        CDisplayRecord* pShown = pPictures->GetRecord();
        if (pShown) {
            CMDListView* pList = frame->GetActiveListView();
            ASSERT_NE(pList, nullptr) << "a record is shown without a list";
            EXPECT_TRUE(pShown == pList->GetSelRecordSet() || pShown == pList->GetRecordSet())
                << "the picture view holds a record of sets that were freed";
        }
        // Drawing reads the record it holds.
        pPictures->grab();
    }

    CHeaderMgrFactory columns;
};

TEST_F(DocumentRecordSets, NoViewKeepsARecordOfFreedListSets)
{
    ASSERT_NO_FATAL_FAILURE(MakeFrame());
    const struct
    {
        const char* road;
        std::function<void()> free;
    } roads[] = {
        {"another collection is listed", [this] { ListCollection(kOther); }},
        {"the list is cleared", [this] { frame->GetActiveListView()->ClearList(); }},
        {"everything is read again after an import", [this] { doc->ReloadAll(); }},
        {"the View By page replaces the list",
         [this] {
             frame->GetNavigationBar()->SetActivePage(CMainFrame::kViewByPage);
             frame->GetNavigationBar()->SetActivePage(CMainFrame::kCollectionsPage);
         }},
    };
    for (const auto& road : roads) {
        SCOPED_TRACE(road.road);
        ASSERT_NO_FATAL_FAILURE(ShowFirstNote(kMine));
        ASSERT_NO_FATAL_FAILURE(road.free());
        ASSERT_NO_FATAL_FAILURE(ExpectNoFreedRecord());
    }
}

} // namespace
} // namespace frametest
