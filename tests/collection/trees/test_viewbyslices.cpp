// The View By branches read a slice of keys at a time: the same children as
// one read of every key, each value once whatever its case, the months of
// dates with a time of day on either side of the zero date, the progress
// window and its Cancel, which leaves the branch closed and as it was.
#include "data/work/keyslices.h"
#include "platform/ui/progressdlg.h"
#include "support/fixtures.h"
#include "tests/collection/trees/test_viewby_fixture.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <algorithm>

using namespace viewbytest;

namespace {

// One key a slice, and the progress window at once.
const SlicePacing kOneKeyShown{1, 0, 0};
// One key a slice, the window never.
const SlicePacing kOneKeyHidden{1, 0, 1000000};

const COtherFolderTree::Branch kValueBranches[] = {
    COtherFolderTree::kBanks,          COtherFolderTree::kSeals,         COtherFolderTree::kSeries,
    COtherFolderTree::kStatus,         COtherFolderTree::kPurchases,     COtherFolderTree::kSales,
    COtherFolderTree::kNationalStates, COtherFolderTree::kNationalBanks, COtherFolderTree::kNationalCities,
};

// Watches the progress windows while the event loop turns: what they show,
// and a click on Cancel when asked.
class ProgressWatch
{
public:
    explicit ProgressWatch(bool cancel) : m_bCancel(cancel)
    {
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Look(); });
        m_timer.start();
    }

    QStringList statuses;
    QList<int> positions;
    int cancels = 0;

private:
    void Look()
    {
        for (QWidget* pWidget : QApplication::topLevelWidgets()) {
            auto* pDlg = qobject_cast<CProgressDlg*>(pWidget);
            if (!pDlg || !pDlg->isVisible())
                continue;
            statuses << pDlg->GetStatus();
            positions << pDlg->GetPos();
            if (m_bCancel && !pDlg->m_bCancelled) {
                pDlg->GetCancelButton()->click();
                ++cancels;
            }
        }
    }

    QTimer m_timer;
    bool m_bCancel;
};

bool AnyProgressShown()
{
    for (QWidget* pWidget : QApplication::topLevelWidgets())
        if (qobject_cast<CProgressDlg*>(pWidget) && pWidget->isVisible())
            return true;
    return false;
}

} // namespace

TEST_F(ViewByTreeTest, SlicesOfOneKeyGiveTheChildrenOfOneWholeRead)
{
    for (const COtherFolderTree::Branch branch : kValueBranches) {
        SCOPED_TRACE(Tree().GetItemText(Branch(branch)).toStdString());
        Open(branch);
        const QStringList whole = Texts(Branch(branch));
        const ScopedSlicePacing pacing(kOneKeyHidden);
        Open(branch);
        EXPECT_EQ(Texts(Branch(branch)), whole);
    }
}

TEST_F(ViewByTreeTest, AValueInAnotherCaseInALaterSliceIsListedOnceAsFirstWritten)
{
    AddNote(kMineId, FirstVariety(kType1928), "[Status]", "'KEPT'");
    AddNote(kMineId, FirstVariety(kType1928), "[Status]", "'wanted'");
    for (const SlicePacing& slices : {SlicePacing{}, kOneKeyHidden}) {
        const ScopedSlicePacing pacing(slices);
        Open(COtherFolderTree::kStatus);
        EXPECT_EQ(Texts(Branch(COtherFolderTree::kStatus)), (QStringList{"A;B", "Kept", "Wanted"}))
            << "first slice " << slices.firstSlice;
    }
}

TEST_F(ViewByTreeTest, ADateWithATimeOfDayFallsInItsOwnMonthOnEitherSideOfTheZeroDate)
{
    // 12/1/1899 6 PM is -29.75: its month is the day's, not the one of the
    // day below it.
    AddNote(kMineId, FirstVariety(kType1928), "[Date Purchased]", "#12/1/1899 6:00:00 PM#");
    AddNote(kMineId, FirstVariety(kType1928), "[Date Purchased]", "#3/31/2023 11:30:00 PM#");
    for (const SlicePacing& slices : {SlicePacing{}, kOneKeyHidden}) {
        const ScopedSlicePacing pacing(slices);
        Open(COtherFolderTree::kPurchases);
        EXPECT_EQ(
            Texts(Branch(COtherFolderTree::kPurchases)),
            (QStringList{"January, 2024", "December, 2023", "March, 2023", "June, 2021", "December, 1899"}))
            << "first slice " << slices.firstSlice;
    }
}

TEST_F(ViewByTreeTest, TheProgressWindowNamesTheBranchAndRunsToItsEnd)
{
    const ScopedSlicePacing pacing(kOneKeyShown);
    ProgressWatch watch(false);
    Open(COtherFolderTree::kStatus);
    EXPECT_EQ(Texts(Branch(COtherFolderTree::kStatus)), (QStringList{"A;B", "Kept", "Wanted"}));
    ASSERT_FALSE(watch.positions.isEmpty());
    EXPECT_EQ(watch.statuses.count(QStringLiteral("Status")), watch.statuses.size());
    EXPECT_TRUE(std::is_sorted(watch.positions.begin(), watch.positions.end()));
    // Six notes, six slices: the window turns the loop between them.
    EXPECT_GE(watch.positions.size(), 3);
    EXPECT_FALSE(AnyProgressShown());
    EXPECT_TRUE(Tree().IsExpanded(Branch(COtherFolderTree::kStatus)));
}

TEST_F(ViewByTreeTest, CancelLeavesTheBranchClosedWithItsChildrenAsTheyWere)
{
    struct Case
    {
        COtherFolderTree::Branch branch;
        bool readBefore;
    };
    // The banks first: only the first note added gives a new bank.
    const Case cases[] = {
        {COtherFolderTree::kBanks, true},           {COtherFolderTree::kStatus, false},
        {COtherFolderTree::kStatus, true},          {COtherFolderTree::kPurchases, true},
        {COtherFolderTree::kNationalCities, false},
    };
    int round = 0;
    for (const Case& c : cases) {
        ++round;
        const Handle root = Branch(c.branch);
        SCOPED_TRACE(Tree().GetItemText(root).toStdString() +
                     (c.readBefore ? " read before" : " first read"));
        if (c.readBefore) {
            Open(c.branch);
            Tree().Collapse(root);
        }
        QList<Handle> handles;
        QList<CCoinCollObject*> nodes;
        for (Handle h = Tree().GetChildItem(root); h; h = Tree().GetNextSiblingItem(h)) {
            handles << h;
            nodes << Tree().GetItemData(h);
        }
        const QStringList texts = Texts(root);
        const bool hadChildren = Tree().ItemHasChildren(root);
        // A read through would list this one (its variety's bank too).
        AddNote(kMineId, FirstVariety(kType1934), "[Status], [Date Purchased], [NationalCity]",
                QStringLiteral("'Fresh %1', #%1/4/2019#, 'Fresh City %1'").arg(round).toUtf8().constData());
        m_doc->forgotten.clear();
        {
            const ScopedSlicePacing pacing(kOneKeyShown);
            ProgressWatch watch(true);
            Open(c.branch);
            EXPECT_EQ(watch.cancels, 1);
        }
        EXPECT_FALSE(AnyProgressShown());
        EXPECT_FALSE(Tree().IsExpanded(root));
        EXPECT_EQ(Tree().ItemHasChildren(root), hadChildren);
        EXPECT_EQ(Texts(root), texts);
        QList<Handle> after;
        QList<CCoinCollObject*> afterNodes;
        for (Handle h = Tree().GetChildItem(root); h; h = Tree().GetNextSiblingItem(h)) {
            after << h;
            afterNodes << Tree().GetItemData(h);
        }
        EXPECT_EQ(after, handles);
        EXPECT_EQ(afterNodes, nodes);
        EXPECT_TRUE(m_doc->forgotten.isEmpty());
        // Opened again without a Cancel, it reads through.
        Open(c.branch);
        EXPECT_TRUE(Tree().IsExpanded(root));
        EXPECT_NE(Texts(root), texts);
        Tree().Collapse(root);
    }
}

TEST_F(ViewByTreeTest, SlicesHoldLikeNumbersOfRowsHoweverThinlyTheKeysAreSpread)
{
    // Notes far apart in id, and clustered: a slice ends at its last row's
    // key, not after a fixed span of keys.
    for (const qint32 id : {1000, 1001, 50000, 900000, 900001, 900002})
        Exec(QStringLiteral(
                 "INSERT INTO [My Collection] ([ID], [CollectionId], [Quantity]) VALUES (%1, %2, 1)")
                 .arg(id)
                 .arg(kMineId));
    const qint64 notes =
        testsupport::QueryLong(*Db(), QStringLiteral("SELECT Count(*) FROM [My Collection]")).value_or(0);
    QList<std::pair<qint64, qint64>> slices;
    QList<int> steps;
    ASSERT_TRUE(slices::ForEach(
        *Db(), QStringLiteral("[My Collection]"), QStringLiteral("[ID]"), SlicePacing{2, 0, 0},
        [&](qint64 lo, qint64 hi) {
            slices.append({lo, hi});
        },
        [&](int permille) {
            steps << permille;
            return true;
        }));
    ASSERT_EQ(slices.size(), (notes + 1) / 2);
    qint64 next = slices.first().first;
    for (int i = 0; i < slices.size(); ++i) {
        const auto [lo, hi] = slices.at(i);
        EXPECT_EQ(lo, next);
        const qint64 rows =
            testsupport::QueryLong(*Db(), QStringLiteral("SELECT Count(*) FROM [My Collection] "
                                                         "WHERE [ID] BETWEEN %1 AND %2")
                                              .arg(lo)
                                              .arg(hi))
                .value_or(0);
        // Two rows a slice; the last holds what is left.
        EXPECT_EQ(rows, i + 1 < slices.size() ? 2 : notes - 2 * i) << lo << ".." << hi;
        next = hi + 1;
    }
    EXPECT_EQ(slices.last().second, 900002);
    EXPECT_EQ(steps.last(), 1000);
    EXPECT_TRUE(std::is_sorted(steps.begin(), steps.end()));

    // A cancel at the first step ends the slices.
    int works = 0;
    EXPECT_FALSE(slices::ForEach(
        *Db(), QStringLiteral("[My Collection]"), QStringLiteral("[ID]"), SlicePacing{2, 0, 0},
        [&](qint64, qint64) { ++works; }, [](int) { return false; }));
    EXPECT_EQ(works, 1);
}
