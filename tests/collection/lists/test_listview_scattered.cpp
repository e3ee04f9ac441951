// A selection scattered over the list (every other note): kept through a sort,
// changed one row at a time by Ctrl+clicks.
#include "tests/collection/lists/test_listview_fixture.h"

#include <QItemSelection>
#include <QItemSelectionModel>
#include <QTest>
#include <set>

using namespace listtest;

namespace {

// The note ids of the list's rows, in row order.
std::vector<qint64> RowKeys(CCoinListView& view)
{
    QList<int> rows;
    for (int row = 0; row < view.GetItemCount(); ++row)
        rows.append(row);
    return view.GetRecordSet()->LeadKeysAt(rows);
}

bool EvenNote(qint64 id)
{
    return id % 2 == 0;
}

} // namespace

TEST_F(ListFixture, ASortKeepsAScatteredSelectionOnTheSameNotesWithTheCurrentNote)
{
    BuildHeader();
    ShowCollection(kBulkCollection);
    ASSERT_EQ(view->GetItemCount(), kBulkCount);
    ASSERT_TRUE(view->GetRecordSet()->HasLeadKeys());
    // Every note with an even id (rows in id order, the first one even),
    // as Ctrl+clicks select them; the current row on note 140.
    QItemSelection even;
    for (int row = 0; row < kBulkCount; row += 2)
        even.select(view->GetListModel()->index(row, 0), view->GetListModel()->index(row, 0));
    view->selectionModel()->select(even, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    view->selectionModel()->setCurrentIndex(view->GetListModel()->index(40, 0),
                                            QItemSelectionModel::NoUpdate);
    ASSERT_EQ(view->GetSelectedCount(), 150);
    view->SyncSelRecordSet();
    ASSERT_EQ(view->GetSelRecordSet()->GetID(), 140);

    view->OnColumnClick(ColumnOfCode(18));
    const std::vector<qint64> keys = RowKeys(*view);
    ASSERT_EQ(int(keys.size()), kBulkCount);
    // The rows now stand in quantity order, the even notes scattered over them.
    ASSERT_EQ(Cell(0, 18).toInt(), 1);
    QList<int> expected;
    for (int row = 0; row < kBulkCount; ++row) {
        EXPECT_EQ(view->IsRowSelected(row), EvenNote(keys[row])) << row;
        if (EvenNote(keys[row]))
            expected.append(row);
    }
    EXPECT_EQ(view->GetSelectedRows(), expected);
    EXPECT_EQ(view->GetSelectedCount(), 150);
    EXPECT_GT(expected.last() - expected.first(), 150);
    // The current row is on the same note, which the details show.
    const int current = view->currentIndex().row();
    ASSERT_GE(current, 0);
    EXPECT_EQ(keys[current], 140);
    EXPECT_EQ(view->GetSelRecordSet()->GetID(), 140);

    // The painted rows show the selection as it is.
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    view->viewport()->repaint();
    const int lastShown = view->rowAt(view->viewport()->height() - 1);
    ASSERT_GT(lastShown, 5);
    for (int row = 0; row <= lastShown; ++row)
        EXPECT_EQ(view->selectionModel()->isRowSelected(row, QModelIndex()), EvenNote(keys[row])) << row;

    // Back in the other direction, and a Ctrl+click takes one note out.
    view->OnColumnClick(ColumnOfCode(18));
    const std::vector<qint64> again = RowKeys(*view);
    int selected = 0;
    for (int row = 0; row < kBulkCount; ++row) {
        EXPECT_EQ(view->IsRowSelected(row), EvenNote(again[row])) << row;
        selected += view->IsRowSelected(row) ? 1 : 0;
    }
    EXPECT_EQ(selected, 150);
    EXPECT_EQ(again[view->currentIndex().row()], 140);
}

// Ctrl+clicks over every other note selected: each toggles its row alone,
// and the panes show the clicked note while it is selected, or let go.
TEST_F(ListFixture, CtrlClicksOnAScatteredSelectionToggleTheirRowAloneAndThePanesFollow)
{
    BuildHeader();
    ShowCollection(kBulkCollection);
    ASSERT_EQ(view->GetItemCount(), kBulkCount);
    QItemSelection even;
    std::set<int> expected;
    for (int row = 0; row < kBulkCount; row += 2) {
        even.select(view->GetListModel()->index(row, 0), view->GetListModel()->index(row, 0));
        expected.insert(row);
    }
    view->selectionModel()->select(even, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));

    struct Click
    {
        const char* name;
        int row;
        bool selected; // after the click
    };
    const Click clicks[] = {
        {"between two selected rows", 41, true},
        {"a selected row", 40, false},
        // The panes let go just before: the selection set goes straight there.
        {"far down after a let-go", 251, true},
        {"the same row again", 251, false},
        {"the first row", 0, false},
        {"the last row", kBulkCount - 1, true},
        {"the end of a joined stretch", 42, false},
    };
    for (const Click& c : clicks) {
        SCOPED_TRACE(c.name);
        view->scrollTo(view->GetListModel()->index(c.row, 0), QAbstractItemView::PositionAtCenter);
        QCoreApplication::processEvents();
        recorder.hints.clear();
        const QRect cell = view->visualRect(view->GetListModel()->index(c.row, 1));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ControlModifier, cell.center());
        if (c.selected)
            expected.insert(c.row);
        else
            expected.erase(c.row);
        EXPECT_EQ(view->IsRowSelected(c.row), c.selected);
        const QList<int> rows = view->GetSelectedRows();
        EXPECT_TRUE(std::equal(rows.begin(), rows.end(), expected.begin(), expected.end()));
        EXPECT_EQ(view->GetSelectedCount(), int(expected.size()));
        EXPECT_EQ(view->currentIndex().row(), c.row);
        // What the view paints from says the same of the clicked row.
        EXPECT_EQ(view->selectionModel()->isRowSelected(c.row, QModelIndex()), c.selected);
        ASSERT_FALSE(recorder.hints.isEmpty());
        if (c.selected) {
            EXPECT_EQ(recorder.hints.last(), qMakePair(int(kHintShowRecord), qint32(kBulkFirst + c.row)));
            EXPECT_EQ(view->GetSelRecordSet()->GetID(), kBulkFirst + c.row);
        } else {
            EXPECT_EQ(recorder.hints.last().first, int(kHintClear));
            EXPECT_EQ(view->GetCrntSelRecord(), -1);
        }
    }
}
