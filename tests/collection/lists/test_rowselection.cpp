#include "collection/lists/rowranges.h"
#include "collection/lists/rowselectionmodel.h"

#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>
#include <set>

namespace {

using Ranges = std::vector<RowRanges::Range>;

RowRanges Of(const Ranges& ranges)
{
    return RowRanges::FromRanges(ranges);
}

// ------------------------------------------------------------ row ranges

struct CombineCase
{
    const char* name;
    Ranges a;
    Ranges b;
    Ranges united;
    Ranges without;
    Ranges toggled;
};

TEST(RowRanges, CombinesOverlappingTouchingAndApartRanges)
{
    const CombineCase cases[] = {
        {"both empty", {}, {}, {}, {}, {}},
        {"other empty", {{2, 4}}, {}, {{2, 4}}, {{2, 4}}, {{2, 4}}},
        {"this empty", {}, {{2, 4}}, {{2, 4}}, {}, {{2, 4}}},
        {"apart", {{0, 1}}, {{5, 6}}, {{0, 1}, {5, 6}}, {{0, 1}}, {{0, 1}, {5, 6}}},
        {"touching join", {{0, 2}}, {{3, 4}}, {{0, 4}}, {{0, 2}}, {{0, 4}}},
        {"overlap", {{0, 5}}, {{3, 8}}, {{0, 8}}, {{0, 2}}, {{0, 2}, {6, 8}}},
        {"inside", {{0, 9}}, {{3, 4}}, {{0, 9}}, {{0, 2}, {5, 9}}, {{0, 2}, {5, 9}}},
        {"same", {{3, 4}}, {{3, 4}}, {{3, 4}}, {}, {}},
        {"scattered", {{0, 0}, {2, 2}, {4, 4}}, {{1, 3}}, {{0, 4}}, {{0, 0}, {4, 4}}, {{0, 1}, {3, 4}}},
    };
    for (const CombineCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Of(c.a).United(Of(c.b)).Ranges(), c.united);
        EXPECT_EQ(Of(c.a).Without(Of(c.b)).Ranges(), c.without);
        EXPECT_EQ(Of(c.a).Toggled(Of(c.b)).Ranges(), c.toggled);
        // The kept count is the rows' own.
        EXPECT_EQ(Of(c.a).United(Of(c.b)).Count(), int(Of(c.a).United(Of(c.b)).Rows().size()));
        EXPECT_EQ(Of(c.a).Toggled(Of(c.b)).Count(), int(Of(c.a).Toggled(Of(c.b)).Rows().size()));
    }
}

TEST(RowRanges, SortedRowsMergeIntoRangesInOnePass)
{
    const RowRanges set = RowRanges::FromSortedRows({1, 2, 3, 3, 7, 9, 10});
    EXPECT_EQ(set.Ranges(), (Ranges{{1, 3}, {7, 7}, {9, 10}}));
    EXPECT_EQ(set.Count(), 6);
    EXPECT_EQ(set.Rows(), (QList<int>{1, 2, 3, 7, 9, 10}));
    EXPECT_EQ(set.Last(), 10);
    for (int row = 0; row < 12; ++row)
        EXPECT_EQ(set.Contains(row), row == 1 || row == 2 || row == 3 || row == 7 || row == 9 || row == 10)
            << row;
    EXPECT_EQ(set.Between(2, 9), (Ranges{{2, 3}, {7, 7}, {9, 9}}));
    EXPECT_EQ(RowRanges().Last(), -1);
    EXPECT_FALSE(RowRanges().Contains(0));
}

TEST(RowRanges, RowsInsertedAndRemovedMoveTheRangesAfterThem)
{
    RowRanges set = Of({{2, 4}, {8, 9}});
    set.RowsInserted(3, 2); // inside the first range: it grows
    EXPECT_EQ(set.Ranges(), (Ranges{{2, 6}, {10, 11}}));
    EXPECT_EQ(set.Count(), 7);
    set.RowsInserted(12, 5); // past them all
    EXPECT_EQ(set.Ranges(), (Ranges{{2, 6}, {10, 11}}));
    set.RowsRemoved(5, 10); // the end of one range, the start of the next
    EXPECT_EQ(set.Ranges(), (Ranges{{2, 5}}));
    EXPECT_EQ(set.Count(), 4);
    set.RowsRemoved(0, 0);
    EXPECT_EQ(set.Ranges(), (Ranges{{1, 4}}));
}

// ------------------------------------------------- the selection model

std::set<int> PlainRows(const QItemSelectionModel& model)
{
    std::set<int> rows;
    for (const QModelIndex& index : model.selectedIndexes())
        rows.insert(index.row());
    return rows;
}

std::set<int> OwnRows(const CRowSelectionModel& model)
{
    const QList<int> rows = model.Rows().Rows();
    return {rows.begin(), rows.end()};
}

struct Command
{
    int first;
    int last;
    QItemSelectionModel::SelectionFlags flags;
};

// The same commands on Qt's model and on the row ranges give the same rows.
TEST(RowSelectionModel, AnswersAsQtsModelDoesToEveryCommand)
{
    using F = QItemSelectionModel;
    const std::vector<std::pair<const char*, std::vector<Command>>> cases = {
        {"click then ctrl-clicks",
         {{3, 3, F::ClearAndSelect | F::Rows},
          {5, 5, F::Toggle | F::Rows},
          {3, 3, F::Toggle | F::Rows},
          {7, 7, F::Toggle | F::Rows}}},
        {"drag grows then shrinks",
         {{2, 2, F::ClearAndSelect | F::Rows},
          {2, 6, F::SelectCurrent | F::Rows},
          {2, 4, F::SelectCurrent | F::Rows}}},
        {"ctrl-drag over a selection",
         {{0, 9, F::ClearAndSelect | F::Rows},
          {4, 4, F::Toggle | F::Current | F::Rows},
          {4, 6, F::Toggle | F::Current | F::Rows},
          {12, 12, F::Select | F::Rows}}},
        {"deselect", {{0, 19, F::Select | F::Rows}, {5, 8, F::Deselect | F::Rows}, {7, 12, F::Select}}},
        {"clear", {{1, 4, F::Select | F::Rows}, {0, 0, F::Clear}, {6, 6, F::Select | F::Rows}}},
    };
    for (const auto& [name, commands] : cases) {
        SCOPED_TRACE(name);
        QStandardItemModel model(20, 3);
        QItemSelectionModel plain(&model);
        CRowSelectionModel own(&model);
        for (const Command& c : commands) {
            const QItemSelection selection(model.index(c.first, 0), model.index(c.last, 0));
            plain.select(selection, c.flags);
            own.select(selection, c.flags);
            EXPECT_EQ(OwnRows(own), PlainRows(plain));
            EXPECT_EQ(own.Count(), int(PlainRows(plain).size()));
        }
    }
}

TEST(RowSelectionModel, QtsModelHoldsTheSelectionOfTheRowsShownWholeRowWide)
{
    QStandardItemModel model(5000, 4);
    CRowSelectionModel own(&model);
    QList<int> every;
    for (int row = 0; row < 5000; row += 2)
        every.append(row);
    own.SetRows(RowRanges::FromSortedRows(every));
    EXPECT_EQ(own.Count(), 2500);
    own.ShowAround(3000, 3040);
    for (int row = 3000; row <= 3040; ++row) {
        EXPECT_EQ(own.isRowSelected(row, QModelIndex()), row % 2 == 0) << row;
        EXPECT_EQ(own.isSelected(model.index(row, 3)), row % 2 == 0) << row;
    }
    // Far from the rows shown Qt's model holds nothing, the rows still do.
    EXPECT_FALSE(own.isRowSelected(10, QModelIndex()));
    EXPECT_TRUE(own.IsRowSelected(10));
    // A change away from the rows shown is still heard.
    int heard = 0;
    QObject::connect(&own, &QItemSelectionModel::selectionChanged, [&] { ++heard; });
    own.select(QItemSelection(model.index(11, 0), model.index(11, 0)), QItemSelectionModel::Select);
    EXPECT_EQ(heard, 1);
    EXPECT_TRUE(own.IsRowSelected(11));
    // Rows 0 and 1 go: the rest move up two.
    model.removeRows(0, 2);
    EXPECT_TRUE(own.IsRowSelected(9));
    EXPECT_TRUE(own.IsRowSelected(10));
    EXPECT_FALSE(own.IsRowSelected(11));
    EXPECT_EQ(own.Count(), 2500);
}

TEST(RowSelectionModel, ClicksInATableSelectAsWithQtsModel)
{
    QStandardItemModel model(40, 3);
    QTableView plainView;
    QTableView ownView;
    for (QTableView* view : {&plainView, &ownView}) {
        view->setModel(&model);
        view->setSelectionBehavior(QAbstractItemView::SelectRows);
        view->setSelectionMode(QAbstractItemView::ExtendedSelection);
        view->resize(300, 600);
    }
    auto* own = new CRowSelectionModel(&model, &ownView);
    ownView.setSelectionModel(own);
    const auto click = [&](int row, Qt::KeyboardModifiers modifiers) {
        for (QTableView* view : {&plainView, &ownView}) {
            const QRect cell = view->visualRect(model.index(row, 1));
            QTest::mouseClick(view->viewport(), Qt::LeftButton, modifiers, cell.center());
        }
    };
    click(2, Qt::NoModifier);
    click(6, Qt::ShiftModifier);
    EXPECT_EQ(OwnRows(*own), PlainRows(*plainView.selectionModel()));
    EXPECT_EQ(own->Count(), 5);
    click(4, Qt::ControlModifier);
    click(9, Qt::ControlModifier);
    EXPECT_EQ(OwnRows(*own), PlainRows(*plainView.selectionModel()));
    click(12, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(OwnRows(*own), PlainRows(*plainView.selectionModel()));
    click(1, Qt::NoModifier);
    EXPECT_EQ(OwnRows(*own), (std::set<int>{1}));
    ownView.selectAll();
    EXPECT_EQ(own->Count(), 40);
    ownView.clearSelection();
    EXPECT_EQ(own->Count(), 0);
}

} // namespace
