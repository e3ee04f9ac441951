// The catalogue Find's way back into the window: the chosen variety's type
// is selected in the value tree and the value list lists the type's rows; a
// type that no value table lists selects nothing.
#include "app/detailsview.h"
#include "app/mainframe_find.h"
#include "app/navigationbar.h"
#include "catalog/valuefoldertree.h"
#include "catalog/valuesmgr.h"
#include "collection/columns/headermgr.h"
#include "collection/lists/mdlistview.h"
#include "collection/model/catalognodes.h"
#include "collection/model/collectionmodels.h"
#include "data/file/collectionfile.h"
#include "data/records/displayrecord.h"
#include "images/dibview.h"
#include "notes/finddlg.h"
#include "notes/itemlst.h"
#include "res/commands.h"
#include "test_mainframe_fixture.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace frametest;

namespace {

class FindFrameTest : public FrameTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(FrameTest::SetUp());
        ASSERT_TRUE(theApp().File().CopyTable(QStringLiteral("ValueTemplate"), QStringLiteral("MDVal~5")));
        const char* rows[] = {
            "INSERT INTO [ValueTables] ([TableID], [Name], [Description], [TableName]) "
            "VALUES (5, 'Spring', '', 'MDVal~5')",
            "INSERT INTO [Varieties] ([VarietyID], [TypeID], [Series]) VALUES (13, 2, '1935')",
            "INSERT INTO [Varieties] ([VarietyID], [TypeID], [Series]) VALUES (14, 2, '1957')",
            "INSERT INTO [MDVal~5] ([TypeID], [VarietyID]) VALUES (2, 12)",
            "INSERT INTO [MDVal~5] ([TypeID], [VarietyID]) VALUES (2, 13)",
            "INSERT INTO [MDVal~5] ([TypeID], [VarietyID]) VALUES (2, 14)",
        };
        ASSERT_NO_FATAL_FAILURE(ExecAll(rows));
        // The list selects rows only when it has columns.
        CCollectionModels::Of(theApp().Context()).SetColumnModelFactory(&columns);
        CCollectionModels::Of(theApp().Context()).Columns()->ResetToDefaults();
        values = CValuesMgr::CreateFor(theApp().Context());
        ASSERT_NE(values, nullptr);
        ASSERT_NO_FATAL_FAILURE(MakeFrame());
        frame->GetNavigationBar()->SetActivePage(CMainFrame::kDatabasePage);
        ASSERT_TRUE(frame->IsValueListViewActive());
    }
    void TearDown() override
    {
        frame.reset();
        doc.reset();
        CValuesMgr::Destroy(values);
        FrameTest::TearDown();
        CCollectionModels::Of(theApp().Context()).SetColumnModelFactory(nullptr);
    }

    // The type of the value tree's selected folder; 0 for any other folder.
    qint32 SelectedType() const
    {
        CValueFolderTree* pTree = frame->GetValueTree();
        const auto* pType = dynamic_cast<const CType*>(pTree->GetItemData(pTree->GetSelectedItem()));
        return pType ? pType->GetID() : 0;
    }
    // The varieties of the value list's selected rows, read from the list's
    // own rows; the current row must be one of them.
    QList<qint32> SelectedVarieties() const
    {
        QList<qint32> ids;
        CMDListView* pList = frame->GetActiveListView();
        CDisplayRecord* pSet = pList ? pList->GetRecordSet() : nullptr;
        if (!pSet)
            return ids;
        const QList<int> rows = pList->GetSelectedRows();
        for (int row : rows) {
            pSet->SetAbsolutePosition(row);
            ids << pSet->GetID();
        }
        pList->ResetRecordPositions();
        EXPECT_TRUE(rows.contains(pList->currentIndex().row()));
        return ids;
    }
    // The varieties the value list shows, in its order.
    QList<qint32> ListedVarieties() const
    {
        QList<qint32> ids;
        CMDListView* pList = frame->GetActiveListView();
        CDisplayRecord* pSet = pList ? pList->GetRecordSet() : nullptr;
        for (int row = 0; pSet && row < pList->GetItemCount(); ++row) {
            pSet->SetAbsolutePosition(row);
            ids << pSet->GetID();
        }
        if (pList)
            pList->ResetRecordPositions();
        return ids;
    }

    CHeaderMgrFactory columns;
    std::unique_ptr<CValuesMgr> values;
};

TEST_F(FindFrameTest, GoToRecordSelectsTheTypeAndListsItsRows)
{
    const struct
    {
        qint32 typeId;
        qint32 varietyId;
        bool shown;
        qint32 selectedType;
    } cases[] = {
        {2, 13, true, 2},
        // Another variety of the type already listed.
        {2, 14, true, 2},
        // No value table lists type 1: the list keeps what it showed.
        {1, 11, false, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.varietyId);
        EXPECT_EQ(GoToVariety(*frame, c.typeId, c.varietyId), c.shown);
        EXPECT_TRUE(frame->IsValueListViewActive());
        EXPECT_EQ(SelectedType(), c.selectedType);
        EXPECT_EQ(SelectedVarieties(), (QList<qint32>{c.shown ? c.varietyId : 14}));
        EXPECT_EQ(ListedVarieties(), (QList<qint32>{12, 13, 14}));
    }
}

// Find in the notes from the Collections page: Go to record shows the found
// note in its own collection's type folder (not a View By folder of its
// status), and the details and the picture pane show the note the program
// selected.
class NoteFindFrameTest : public FrameTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(FrameTest::SetUp());
        ASSERT_NO_FATAL_FAILURE(
            Exec(QStringLiteral("UPDATE [My Collection] SET [Status] = 'Kept', [Defects] = 'torn corner' "
                                "WHERE [ID] = 2")));
        CCollectionModels::Of(theApp().Context()).SetColumnModelFactory(&columns);
        CCollectionModels::Of(theApp().Context()).Columns()->ResetToDefaults();
        ASSERT_NO_FATAL_FAILURE(MakeFrame());
    }
    void TearDown() override
    {
        frame.reset();
        doc.reset();
        FrameTest::TearDown();
        CCollectionModels::Of(theApp().Context()).SetColumnModelFactory(nullptr);
    }
    CHeaderMgrFactory columns;
};

// The road Find's Go to record takes (the search itself is tested with the
// dialog in the notes' tests).
TEST_F(NoteFindFrameTest, GoToRecordShowsTheNoteInItsCollectionWithItsDetailsAndPictures)
{
    ASSERT_NO_FATAL_FAILURE(ListCollection(kOther));
    ASSERT_TRUE(frame->GoToNoteInCollection(2));
    QCoreApplication::processEvents();
    // A note that is not there is not shown: the dialog stays open.
    EXPECT_FALSE(frame->GoToNoteInCollection(9999));

    EXPECT_EQ(frame->GetActiveNavigationPage(), CMainFrame::kCollectionsPage);
    CCoinCollObject* pNode = doc->GetCurrentObject();
    ASSERT_NE(pNode, nullptr);
    EXPECT_EQ(pNode->GetID(), 2) << "the note's type folder";
    ASSERT_NE(pNode->GetCollection(), nullptr);
    EXPECT_EQ(pNode->GetCollection()->GetID(), kMine);
    CMDListView* pList = frame->GetActiveListView();
    ASSERT_NE(pList, nullptr);
    ASSERT_EQ(pList->GetSelectedCount(), 1);
    ASSERT_NE(pList->GetSelRecordSet(), nullptr);
    EXPECT_EQ(pList->GetSelRecordSet()->GetID(), 2);
    EXPECT_EQ(frame->GetDetailsView()->GetShownId(), 2);
    ASSERT_NE(frame->GetPictureView()->GetRecord(), nullptr);
    EXPECT_EQ(frame->GetPictureView()->GetRecord()->GetID(), 2);
}

} // namespace
