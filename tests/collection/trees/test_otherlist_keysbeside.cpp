// A reference list of many records shows at once: its keys past the first
// rows are read off the window's thread, and the list grows to every record
// once they are in, its first row selected.
#include "collection/columns/headermgr.h"
#include "collection/lists/otherlistview.h"
#include "collection/model/collectionmodels.h"
#include "collection/model/viewbynodes.h"
#include "data/records/displayrecord.h"
#include "platform/dao/daorecordset.h"
#include "tests/collection/trees/test_viewby_fixture.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <algorithm>

using namespace viewbytest;

namespace {

class ReferenceKeysBeside : public ViewByTreeTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ViewByTreeTest::SetUp());
        CCollectionModels::Of(theSession().Context()).SetColumnModelFactory(&m_columns);
        CCollectionModels::Of(theSession().Context()).Columns()->ResetToDefaults();
        list = std::make_unique<COtherListView>(theSession().Context(), hooks);
        m_doc->AddView(list.get());
        // Every statement that sorts hands its keys to the reader.
        m_limitBefore = CDaoRecordset::SetFirstKeysTimeLimit(0);
    }
    void TearDown() override
    {
        CDaoRecordset::SetFirstKeysTimeLimit(m_limitBefore);
        list.reset();
        ViewByTreeTest::TearDown();
        CCollectionModels::Of(theSession().Context()).SetColumnModelFactory(nullptr);
    }

    CHeaderMgrFactory m_columns;
    ListHooks hooks;
    std::unique_ptr<COtherListView> list;
    int m_limitBefore = 0;
};

TEST_F(ReferenceKeysBeside, TheDealersListShowsAtOnceAndGrowsToEveryDealer)
{
    // Far more dealers than the keys a set reads at once (1,024 from 1000
    // on, doubled nine times over), with names that sort against their keys.
    Exec(QStringLiteral("INSERT INTO [Dealers] ([DealerID], [DealerName]) VALUES (1000, 'Dealer z')"));
    for (int n = 1; n < 1024; n *= 2)
        Exec(QStringLiteral("INSERT INTO [Dealers] ([DealerID], [DealerName]) SELECT [DealerID] + %1, "
                            "[DealerName] & 'y' FROM [Dealers] WHERE [DealerID] >= 1000 AND [DealerID] < %2")
                 .arg(n)
                 .arg(1000 + n));
    QList<qint32> expected;
    for (qint32 id = 1000; id < 2024; ++id)
        expected << id;
    // The fixture's two.
    expected << 5001 << 5002;
    const int total = int(expected.size());
    ASSERT_GT(total, 3 * CDaoRecordset::kFirstKeys);

    CDealer dealers(-1);
    list->SetListMode(COtherListView::kModeDealers);
    ASSERT_TRUE(list->ShowRecords(&dealers));
    // Shown before every key is in: the rest come on the reader.
    EXPECT_FALSE(list->HasAllRows());
    EXPECT_LT(list->GetItemCount(), total);

    // The window turns until the keys are in (a bound only against a hang).
    const QDeadlineTimer giveUp(60000);
    while (!list->HasAllRows() && !giveUp.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_TRUE(list->HasAllRows());
    EXPECT_EQ(list->GetItemCount(), total);
    EXPECT_EQ(list->GetListModel()->rowCount(), total);
    QList<qint32> ids;
    CDisplayRecord* pSet = list->GetRecordSet();
    for (int row = 0; row < list->GetItemCount(); ++row) {
        pSet->SetAbsolutePosition(row);
        ids << pSet->GetID();
    }
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, expected);
    EXPECT_EQ(list->GetSelectedCount(), 1);
}

} // namespace
