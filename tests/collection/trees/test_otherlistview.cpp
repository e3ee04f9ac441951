// The View By list's rows keep the item-model contract while it changes
// mode, lists the records of a reference list, takes a new record and is
// cleared.
#include "collection/columns/headermgr.h"
#include "collection/lists/otherlistview.h"
#include "data/contactsets.h"
#include "tests/collection/trees/test_viewby_fixture.h"

#include <QAbstractItemModelTester>

using namespace viewbytest;

namespace {

class OtherListTest : public ViewByTreeTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ViewByTreeTest::SetUp());
        theApp().SetColumnModelFactory(&m_columns);
        theApp().GetHeaderMgr()->ResetToDefaults();
        list = std::make_unique<COtherListView>();
        m_doc->AddView(list.get());
    }
    void TearDown() override
    {
        list.reset();
        ViewByTreeTest::TearDown();
        theApp().SetColumnModelFactory(nullptr);
    }

    CHeaderMgrFactory m_columns;
    std::unique_ptr<COtherListView> list;
};

TEST_F(OtherListTest, RowsKeepTheModelContractThroughModesAndRecords)
{
    QAbstractItemModelTester tester(list->GetListModel(),
                                    QAbstractItemModelTester::FailureReportingMode::Fatal);
    CDealer dealers(-1);
    CCustomer customers(-1);
    struct Case
    {
        int mode;
        CCoinCollObject* pNode;
        int rows;
    };
    for (const Case& c : {Case{COtherListView::kModeDealers, &dealers, 2},
                          Case{COtherListView::kModeCustomers, &customers, 1}}) {
        SCOPED_TRACE(c.mode);
        list->SetListMode(c.mode);
        EXPECT_EQ(list->GetItemCount(), 0);
        ASSERT_TRUE(list->ShowRecords(c.pNode));
        EXPECT_EQ(list->GetItemCount(), c.rows);
        EXPECT_EQ(list->GetListModel()->rowCount(), c.rows);
        EXPECT_GT(list->GetListModel()->columnCount(), 0);
        // Every cell of every row reads.
        for (int row = 0; row < c.rows; ++row) {
            for (int column = 0; column < list->GetListModel()->columnCount(); ++column)
                list->GetListModel()->data(list->GetListModel()->index(row, column));
        }
    }
    // A customer added elsewhere joins the customers.
    Exec(QStringLiteral("INSERT INTO [Customers] ([CustomerID], [CustomerName]) VALUES (6002, 'Bea')"));
    auto pNew = CCustomersSet::OpenRecord(6002);
    ASSERT_NE(pNew, nullptr);
    list->AddRecordRow(pNew.get());
    EXPECT_EQ(list->GetItemCount(), 2);
    // The same mode again keeps the rows; another clears them.
    list->SetListMode(COtherListView::kModeCustomers);
    EXPECT_EQ(list->GetItemCount(), 2);
    list->SetListMode(COtherListView::kModeNotes);
    EXPECT_EQ(list->GetItemCount(), 0);
}

} // namespace
