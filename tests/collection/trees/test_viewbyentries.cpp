// A reference list's branch with many entries: read a slice of keys at a
// time with the window's loop turning, its progress window's Cancel, the
// children in text order (equal names in key order) made a batch at a time
// as the view nears the last one made, the finder and a listed entry
// reaching one not yet made, and the compact list sorted on a worker.
#include "data/work/keyslices.h"
#include "platform/ui/progressdlg.h"
#include "tests/collection/trees/test_viewby_fixture.h"

#include <QApplication>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

using namespace viewbytest;

namespace {

// One key a slice, and the progress window at once.
const SlicePacing kOneKeyShown{1, 0, 0};

// Scrambled keys: the key order is not the name order, and two share a name.
const char* const kMoreDealers[] = {
    "INSERT INTO [Dealers] ([DealerId], [DealerName]) VALUES (7010, 'Kappa')",
    "INSERT INTO [Dealers] ([DealerId], [DealerName]) VALUES (7003, 'Alpha')",
    "INSERT INTO [Dealers] ([DealerId], [DealerName]) VALUES (7007, 'Golf')",
    "INSERT INTO [Dealers] ([DealerId], [DealerName]) VALUES (7001, 'Echo')",
    "INSERT INTO [Dealers] ([DealerId], [DealerName]) VALUES (7012, 'Alpha')",
    "INSERT INTO [Dealers] ([DealerId], [DealerName]) VALUES (7005, 'Charlie')",
    "INSERT INTO [Dealers] ([DealerId], [DealerName]) VALUES (7002, 'India')",
    "INSERT INTO [Dealers] ([DealerId], [DealerName]) VALUES (7011, 'Bravo')",
    "INSERT INTO [Dealers] ([DealerId], [DealerName]) VALUES (7004, 'Hotel')",
    "INSERT INTO [Dealers] ([DealerId], [DealerName]) VALUES (7009, 'Foxtrot')",
    "INSERT INTO [Dealers] ([DealerId], [DealerName]) VALUES (7006, 'Juliet')",
    "INSERT INTO [Dealers] ([DealerId], [DealerName]) VALUES (7008, 'Delta')",
};

const QStringList kDealerTexts = {"Alpha",   "Alpha", "Ann's Notes", "Bravo", "Charlie", "Delta", "Echo",
                                  "Foxtrot", "Golf",  "Hotel",       "India", "Juliet",  "Kappa", "Zed"};
const QList<qint32> kDealerIds = {7003, 7012, 5001, 7011, 7005, 7008, 7001,
                                  7009, 7007, 7004, 7002, 7006, 7010, 5002};

bool AnyProgressShown()
{
    for (QWidget* pWidget : QApplication::topLevelWidgets())
        if (qobject_cast<CProgressDlg*>(pWidget) && pWidget->isVisible())
            return true;
    return false;
}

class EntriesTest : public ViewByTreeTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ViewByTreeTest::SetUp());
        ASSERT_NO_FATAL_FAILURE(ExecAll(kMoreDealers));
    }

    // A tree that makes three children at a time, in a view of a few rows.
    void UseSmallBatches()
    {
        m_tree = std::make_unique<COtherFolderTree>(theSession().Context(), nullptr, 3);
        m_tree->resize(300, 80);
        m_tree->FillTree(1, true);
        m_tree->show();
    }

    QList<qint32> Ids(Handle parent) const
    {
        QList<qint32> ids;
        for (Handle h = m_tree->GetChildItem(parent); h; h = m_tree->GetNextSiblingItem(h)) {
            const CCoinCollObject* pNode = m_tree->GetItemData(h);
            ids << (pNode ? pNode->GetID() : 0);
        }
        return ids;
    }
    int ChildCount(Handle parent) const { return int(Texts(parent).size()); }

    // Lets the queued batches come, scrolling to the bottom each time when asked.
    void Settle(bool scroll)
    {
        for (int i = 0; i < 100; ++i) {
            if (scroll)
                m_tree->verticalScrollBar()->setValue(m_tree->verticalScrollBar()->maximum());
            QApplication::processEvents();
            if (scroll && m_tree->EntriesToCome(COtherFolderTree::kDealers) == 0)
                return;
        }
    }
};

// Counts the turns of the event loop while it runs.
class LoopTurns
{
public:
    LoopTurns()
    {
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { ++turns; });
        m_timer.start();
    }
    int turns = 0;

private:
    QTimer m_timer;
};

} // namespace

TEST_F(EntriesTest, TheWindowsLoopTurnsWhileADealersListIsReadAndTheWindowNamesTheBranch)
{
    const ScopedSlicePacing pacing(kOneKeyShown);
    LoopTurns loop;
    QStringList statuses;
    QTimer look;
    look.setInterval(0);
    QObject::connect(&look, &QTimer::timeout, [&] {
        for (QWidget* pWidget : QApplication::topLevelWidgets()) {
            if (auto* pDlg = qobject_cast<CProgressDlg*>(pWidget); pDlg && pDlg->isVisible())
                statuses << pDlg->GetStatus();
        }
    });
    look.start();
    Open(COtherFolderTree::kDealers);
    look.stop();
    // Fourteen keys, a slice each: the loop turns between them.
    EXPECT_GE(loop.turns, 10);
    ASSERT_FALSE(statuses.isEmpty());
    EXPECT_EQ(statuses.first(), QStringLiteral("Dealers"));
    EXPECT_FALSE(AnyProgressShown());
    EXPECT_EQ(Texts(Branch(COtherFolderTree::kDealers)), kDealerTexts);
    EXPECT_EQ(Ids(Branch(COtherFolderTree::kDealers)), kDealerIds);
}

TEST_F(EntriesTest, CancelLeavesTheDealersBranchClosedWithItsChildrenAsTheyWere)
{
    const Handle root = Branch(COtherFolderTree::kDealers);
    Open(COtherFolderTree::kDealers);
    Tree().Collapse(root);
    QList<Handle> handles;
    for (Handle h = Tree().GetChildItem(root); h; h = Tree().GetNextSiblingItem(h))
        handles << h;
    ASSERT_EQ(handles.size(), kDealerTexts.size());
    Exec(QStringLiteral("INSERT INTO [Dealers] ([DealerId], [DealerName]) VALUES (7013, 'Lima')"));
    m_doc->forgotten.clear();
    int cancels = 0;
    {
        const ScopedSlicePacing pacing(kOneKeyShown);
        QTimer cancel;
        cancel.setInterval(0);
        QObject::connect(&cancel, &QTimer::timeout, [&] {
            for (QWidget* pWidget : QApplication::topLevelWidgets()) {
                auto* pDlg = qobject_cast<CProgressDlg*>(pWidget);
                if (pDlg && pDlg->isVisible() && !pDlg->m_bCancelled) {
                    pDlg->GetCancelButton()->click();
                    ++cancels;
                }
            }
        });
        cancel.start();
        Open(COtherFolderTree::kDealers);
    }
    EXPECT_EQ(cancels, 1);
    EXPECT_FALSE(AnyProgressShown());
    EXPECT_FALSE(Tree().IsExpanded(root));
    QList<Handle> after;
    for (Handle h = Tree().GetChildItem(root); h; h = Tree().GetNextSiblingItem(h))
        after << h;
    EXPECT_EQ(after, handles);
    EXPECT_EQ(Texts(root), kDealerTexts);
    EXPECT_TRUE(m_doc->forgotten.isEmpty());
    // Opened again without a Cancel, it reads through.
    Open(COtherFolderTree::kDealers);
    EXPECT_EQ(Texts(root).size(), kDealerTexts.size() + 1);
    EXPECT_EQ(Texts(root).last(), QStringLiteral("Zed"));
}

TEST_F(EntriesTest, ChildrenComeABatchAtATimeInTextOrderAsTheViewNearsTheLastOne)
{
    UseSmallBatches();
    const Handle root = Branch(COtherFolderTree::kDealers);
    Open(COtherFolderTree::kDealers);
    // The first batch as it opens.
    EXPECT_EQ(Texts(root), kDealerTexts.mid(0, 3));
    EXPECT_EQ(Tree().EntriesToCome(COtherFolderTree::kDealers), kDealerTexts.size() - 3);
    // A view of a few rows far above the last child made asks for no more.
    Settle(false);
    EXPECT_LT(ChildCount(root), kDealerTexts.size());
    // Scrolled down, the rest come, each in its place.
    Settle(true);
    EXPECT_EQ(Tree().EntriesToCome(COtherFolderTree::kDealers), 0);
    EXPECT_EQ(Texts(root), kDealerTexts);
    EXPECT_EQ(Ids(root), kDealerIds);
    for (Handle h = Tree().GetChildItem(root); h; h = Tree().GetNextSiblingItem(h)) {
        EXPECT_EQ(Tree().GetItemData(h)->GetTreeItem().GetHandle(), h);
        EXPECT_EQ(Tree().GetItemImage(h), 2);
        EXPECT_EQ(Tree().GetItemSelectedImage(h), 3);
    }
}

TEST_F(EntriesTest, TheFinderMakesTheChildOfAnEntryNotYetShown)
{
    UseSmallBatches();
    const Handle root = Branch(COtherFolderTree::kDealers);
    const Handle kappa = Tree().FindDealerItem(7010);
    ASSERT_NE(kappa, 0u);
    EXPECT_EQ(Tree().GetItemText(kappa), QStringLiteral("Kappa"));
    EXPECT_EQ(Tree().GetItemData(kappa)->GetID(), 7010);
    // Made with every one before it, in order.
    EXPECT_EQ(Texts(root), kDealerTexts.mid(0, 13));
    EXPECT_EQ(Tree().FindDealerItem(999), 0u);
}

TEST_F(EntriesTest, AListedEntryNotYetMadeAfterAReadIsBoundToItsNewNode)
{
    UseSmallBatches();
    const Handle root = Branch(COtherFolderTree::kDealers);
    const Handle kappa = Tree().FindDealerItem(7010);
    ASSERT_NE(kappa, 0u);
    Tree().SelectItem(kappa);
    CCoinCollObject* pOld = Tree().GetItemData(kappa);
    ASSERT_EQ(m_doc->viewBy, pOld);
    // Read again: three children at first, but the listed one is made too.
    Open(COtherFolderTree::kDealers);
    ASSERT_NE(m_doc->viewBy, nullptr);
    EXPECT_NE(m_doc->viewBy, pOld);
    EXPECT_EQ(m_doc->viewBy->GetID(), 7010);
    EXPECT_EQ(Tree().GetItemText(m_doc->viewBy->GetTreeItem().GetHandle()), QStringLiteral("Kappa"));
    EXPECT_EQ(Tree().GetParentItem(m_doc->viewBy->GetTreeItem().GetHandle()), root);
}

TEST(EntryList, ALongListIsSortedOnAWorkerAndAStopLeavesTheReadOrder)
{
    // Names that sort against the read order: the last read comes first.
    const qsizetype n = viewby::EntryList::kWorkerFrom * 4;
    viewby::EntryList entries;
    for (qsizetype i = 0; i < n; ++i)
        entries.Append(qint32(i + 1), QStringLiteral("Dealer %1").arg(n - i, 7, 10, QLatin1Char('0')));
    viewby::EntryList stopped = entries;
    // Stopped at its first wait, which comes before the parts are waited for.
    int waits = 0;
    EXPECT_FALSE(stopped.Sort([&](int) {
        ++waits;
        return false;
    }));
    EXPECT_EQ(waits, 1);
    EXPECT_EQ(stopped.Id(0), 1);
    EXPECT_EQ(stopped.Id(n - 1), qint32(n));
    EXPECT_TRUE(entries.Sort([](int) { return true; }));
    for (const qsizetype at : {qsizetype(0), qsizetype(1), n / 2, n - 1}) {
        SCOPED_TRACE(at);
        EXPECT_EQ(entries.Id(at), qint32(n - at));
        EXPECT_EQ(entries.Name(at), QStringLiteral("Dealer %1").arg(at + 1, 7, 10, QLatin1Char('0')));
    }
    EXPECT_EQ(entries.Find(qint32(n)), 0);
    EXPECT_EQ(entries.Find(1), n - 1);
    EXPECT_EQ(entries.Find(qint32(n) + 1), -1);
}
