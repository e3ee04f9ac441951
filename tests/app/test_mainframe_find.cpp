// The catalogue Find's way back into the window: the chosen variety's type
// is selected in the value tree and the value list lists the type's rows; a
// type that no value table lists selects nothing.
#include "app/mainframe_find.h"
#include "app/navigationbar.h"
#include "catalog/valuefoldertree.h"
#include "catalog/valuesmgr.h"
#include "collection/columns/headermgr.h"
#include "collection/lists/mdlistview.h"
#include "collection/model/catalognodes.h"
#include "collection/model/collectionmodels.h"
#include "data/displayrecord.h"
#include "test_mainframe_fixture.h"

using namespace frametest;

namespace {

class FindFrameTest : public FrameTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(FrameTest::SetUp());
        ASSERT_TRUE(theApp().CopyTable(QStringLiteral("ValueTemplate"), QStringLiteral("MDVal~5")));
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
        CValuesMgr::CreateFor(theApp());
        ASSERT_NE(CValuesMgr::Get(), nullptr);
        ASSERT_NO_FATAL_FAILURE(MakeFrame());
        frame->GetNavigationBar()->SetActivePage(CMainFrame::kDatabasePage);
        ASSERT_TRUE(frame->IsValueListViewActive());
    }
    void TearDown() override
    {
        frame.reset();
        doc.reset();
        CValuesMgr::Destroy(theApp());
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

} // namespace
