/*
 * Tests a set of selected rows kept as sorted, inclusive ranges, and a selection model built on
 * it. RowRanges is checked for union, difference and toggle, for building from sorted rows, for
 * shifting when rows are inserted or removed, for setting a stretch in place with Assign, and in a
 * long random run against a plain std::set. CRowSelectionModel gets the same commands as Qt's
 * QItemSelectionModel and must give the same rows. Qt's own part of it holds the selection only
 * for the rows set with ShowAround, and a change is signalled for the changed row alone. Clicks in
 * real table views and paint counts on a header check it inside a view.
 */
#include "collection/lists/rowranges.h"
#include "collection/lists/rowselectionmodel.h"
#include "collection/lists/sortheaderview.h"

#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>
#include <random>
#include <set>

namespace {

using Ranges = std::vector<RowRanges::Range>;

// Each Range runs from first to last with both ends in, so {2, 4} holds three rows.
RowRanges Of(const Ranges& ranges)
{
    return RowRanges::FromRanges(ranges);
}

// ------------------------------------------------------------ row ranges

struct CombineCase
{
    const char* name;
    // For each pair the case gives the ranges expected of a united with b, of a without b, and of
    // a toggled by b, the rows in one of them but not in both.
    Ranges a;
    Ranges b;
    Ranges united;
    Ranges without;
    Ranges toggled;
};

TEST(RowRanges, CombinesOverlappingTouchingAndApartRanges)
{
    // For "overlap", {0, 5} and {3, 8} share rows 3 to 5, so the union is {0, 8}, a without b is
    // {0, 2}, and the toggle drops the shared rows to leave {0, 2} and {6, 8}; rows 2 and 3 in
    // "touching join" are next to each other and become one range.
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
    // The repeated 3 is counted once, giving 6 rows rather than 7, and rows next to each other
    // join into one range.
    const RowRanges set = RowRanges::FromSortedRows({1, 2, 3, 3, 7, 9, 10});
    EXPECT_EQ(set.Ranges(), (Ranges{{1, 3}, {7, 7}, {9, 10}}));
    EXPECT_EQ(set.Count(), 6);
    EXPECT_EQ(set.Rows(), (QList<int>{1, 2, 3, 7, 9, 10}));
    EXPECT_EQ(set.Last(), 10);
    for (int row = 0; row < 12; ++row)
        EXPECT_EQ(set.Contains(row), row == 1 || row == 2 || row == 3 || row == 7 || row == 9 || row == 10)
            << row;
    // Between clips the ranges to rows 2 to 9: {1, 3} becomes {2, 3} and {9, 10} becomes {9, 9}.
    EXPECT_EQ(set.Between(2, 9), (Ranges{{2, 3}, {7, 7}, {9, 9}}));
    // An empty set has no last row and answers -1.
    EXPECT_EQ(RowRanges().Last(), -1);
    EXPECT_FALSE(RowRanges().Contains(0));
}

TEST(RowRanges, RowsInsertedAndRemovedMoveTheRangesAfterThem)
{
    RowRanges set = Of({{2, 4}, {8, 9}});
    // Two rows inserted at 3 land inside {2, 4} and make it {2, 6}, {8, 9} moves down two to {10,
    // 11}, and the count grows from 5 to 7.
    set.RowsInserted(3, 2); // inside the first range: it grows
    EXPECT_EQ(set.Ranges(), (Ranges{{2, 6}, {10, 11}}));
    EXPECT_EQ(set.Count(), 7);
    set.RowsInserted(12, 5); // past them all
    EXPECT_EQ(set.Ranges(), (Ranges{{2, 6}, {10, 11}}));
    // Rows 5 to 10 go: {2, 6} is cut to {2, 4}, row 11 moves up six to 5, and the two join as {2,
    // 5}, four rows.
    set.RowsRemoved(5, 10); // the end of one range, the start of the next
    EXPECT_EQ(set.Ranges(), (Ranges{{2, 5}}));
    EXPECT_EQ(set.Count(), 4);
    set.RowsRemoved(0, 0);
    // Row 0 goes, so every row after it moves up one.
    EXPECT_EQ(set.Ranges(), (Ranges{{1, 4}}));
}

struct AssignCase
{
    const char* name;
    Ranges set;
    int first;
    // first and last bound the stretch; inside lists the rows to be selected within it, and any
    // part of inside beyond the stretch is ignored.
    int last;
    Ranges inside;
    Ranges expected;
};

// One row or a stretch set in place, as a Ctrl+click or a drag sets it.
TEST(RowRanges, AssignSetsAStretchInPlaceJoiningAndSplittingRanges)
{
    const AssignCase cases[] = {
        {"out of the middle of a range", {{0, 9}}, 4, 4, {}, {{0, 3}, {5, 9}}},
        {"off a range's start", {{2, 6}}, 2, 2, {}, {{3, 6}}},
        {"off a range's end", {{2, 6}}, 6, 6, {}, {{2, 5}}},
        {"a lone row out", {{1, 1}, {5, 5}, {9, 9}}, 5, 5, {}, {{1, 1}, {9, 9}}},
        {"between two ranges joins them", {{0, 2}, {4, 6}}, 3, 3, {{3, 3}}, {{0, 6}}},
        {"after a range extends it", {{0, 2}, {8, 9}}, 3, 3, {{3, 3}}, {{0, 3}, {8, 9}}},
        {"before a range extends it", {{5, 6}}, 4, 4, {{4, 4}}, {{4, 6}}},
        {"apart from every range", {{0, 0}, {9, 9}}, 5, 5, {{5, 5}}, {{0, 0}, {5, 5}, {9, 9}}},
        {"on an empty set", {}, 5, 5, {{5, 5}}, {{5, 5}}},
        {"the last row out", {{5, 5}}, 5, 5, {}, {}},
        {"already so", {{1, 1}, {3, 4}}, 3, 3, {{3, 3}}, {{1, 1}, {3, 4}}},
        {"a stretch over scattered rows", {{0, 0}, {2, 2}, {4, 4}, {6, 6}}, 1, 5, {{1, 5}}, {{0, 6}}},
        {"a stretch cleared", {{0, 0}, {2, 2}, {4, 4}, {6, 6}}, 1, 5, {}, {{0, 0}, {6, 6}}},
        {"a stretch replaced", {{0, 9}}, 2, 7, {{3, 3}, {5, 5}}, {{0, 1}, {3, 3}, {5, 5}, {8, 9}}},
        {"rows outside the stretch are not taken", {{4, 4}}, 3, 5, {{0, 9}}, {{3, 5}}},
    };
    for (const AssignCase& c : cases) {
        SCOPED_TRACE(c.name);
        RowRanges set = Of(c.set);
        // Every row from first to last ends up selected just as inside says, and the rows outside
        // the stretch stay as they were.
        set.Assign(c.first, c.last, c.inside);
        EXPECT_EQ(set.Ranges(), c.expected);
        int count = 0;
        for (const RowRanges::Range& r : c.expected)
            count += r.last - r.first + 1;
        EXPECT_EQ(set.Count(), count);
        EXPECT_EQ(set.RangeCount(), int(c.expected.size()));
        // Compared with a set built fresh from the expected ranges, so an edited set equals one
        // built the usual way.
        EXPECT_EQ(set, Of(c.expected));
    }
}

// Many edits over a set of thousands of ranges (blocks cut, joined and
// emptied on the way) leave it as a plain set of rows says.
TEST(RowRanges, EditsOverManyBlocksKeepTheRowsAndTheirCount)
{
    // Every other row of 40000, so each of the 20000 rows starts a range of its own.
    constexpr int kRows = 40000;
    std::set<int> plain;
    QList<int> every;
    for (int row = 0; row < kRows; row += 2) {
        plain.insert(row);
        every.append(row);
    }
    RowRanges set = RowRanges::FromSortedRows(every);
    ASSERT_EQ(set.RangeCount(), kRows / 2);
    // A fixed seed, so a failing step comes back on every run.
    std::mt19937 random(7);
    const auto check = [&](int step) {
        ASSERT_EQ(set.Count(), int(plain.size())) << step;
        const QList<int> rows = set.Rows();
        ASSERT_TRUE(std::equal(rows.begin(), rows.end(), plain.begin(), plain.end())) << step;
        int ranges = 0;
        // -2 makes the first row always start a range, row 0 included.
        int previous = -2;
        for (const int row : plain) {
            ranges += row == previous + 1 ? 0 : 1;
            previous = row;
        }
        ASSERT_EQ(set.RangeCount(), ranges) << step;
    };
    for (int step = 0; step < 3000; ++step) {
        const int row = int(random() % kRows);
        // Every hundredth step sets a stretch of up to 6000 rows, cut short at the last row, all
        // in or all out.
        if (step % 100 == 99) {
            // A long stretch all in or all out: whole blocks go or fill.
            const int last = std::min(kRows - 1, row + int(random() % 6000));
            const bool in = random() % 2 == 0;
            set.Assign(row, last, in ? Ranges{{row, last}} : Ranges{});
            for (int r = row; r <= last; ++r) {
                if (in)
                    plain.insert(r);
                else
                    plain.erase(r);
            }
            check(step);
        } else {
            // A Ctrl+click.
            const bool was = set.Contains(row);
            // Before each click, Contains must agree with the plain set.
            ASSERT_EQ(was, plain.count(row) == 1) << step;
            set.Assign(row, row, was ? Ranges{} : Ranges{{row, row}});
            if (was)
                plain.erase(row);
            else
                plain.insert(row);
            ASSERT_EQ(set.Count(), int(plain.size())) << step;
        }
        // The next selected row from a row, as the commands walk the set.
        const auto next = plain.lower_bound(row);
        // NextFrom gives the first selected row at or after row, or -1 when none follows, which is
        // what lower_bound finds in the plain set.
        EXPECT_EQ(set.NextFrom(row), next == plain.end() ? -1 : *next) << step;
    }
    check(-1);
    // The combinations see the edited blocks as they are.
    EXPECT_EQ(set.United(Of({{0, kRows - 1}})).Count(), kRows);
    // A set without itself is empty, and toggling it by an empty set leaves it as it was.
    EXPECT_EQ(set.Without(set).Count(), 0);
    EXPECT_EQ(set.Toggled(Of({})), set);
}

// ------------------------------------------------- the selection model

std::set<int> PlainRows(const QItemSelectionModel& model)
{
    // selectedIndexes lists each selected cell, so a row selected across three columns comes three
    // times; the set keeps it once, and a row selected only in column 0 still counts.
    std::set<int> rows;
    for (const QModelIndex& index : model.selectedIndexes())
        rows.insert(index.row());
    return rows;
}

std::set<int> OwnRows(const CRowSelectionModel& model)
{
    // Read from the row ranges, not from the part of the model that Qt holds.
    const QList<int> rows = model.Rows().Rows();
    return {rows.begin(), rows.end()};
}

struct Command
{
    int first;
    int last;
    // The command covers column 0 from first to last; Rows in the flags widens it to whole rows.
    QItemSelectionModel::SelectionFlags flags;
};

// The same commands on Qt's model and on the row ranges give the same rows.
TEST(RowSelectionModel, AnswersAsQtsModelDoesToEveryCommand)
{
    using F = QItemSelectionModel;
    // The cases follow the commands a view sends for clicks, Ctrl+clicks and drags, where a
    // command with Current changes the selection still being dragged out rather than the one
    // already made.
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
        {"ctrl-drag out of a selection, back and on",
         {{0, 9, F::ClearAndSelect | F::Rows},
          {12, 12, F::Select | F::Rows},
          {4, 4, F::Deselect | F::Rows},
          {4, 8, F::Deselect | F::Current | F::Rows},
          {2, 5, F::Deselect | F::Current | F::Rows},
          {2, 14, F::Select | F::Current | F::Rows},
          {15, 15, F::Toggle | F::Rows}}},
        {"a command with Current replaces the plain one before it",
         {{3, 3, F::Select | F::Rows},
          {5, 7, F::Select | F::Current | F::Rows},
          {6, 6, F::Toggle | F::Current | F::Rows},
          {1, 2, F::Select | F::Rows}}},
        {"a clear with Current, then a drag",
         {{0, 5, F::Select | F::Rows},
          {3, 4, F::ClearAndSelect | F::Current | F::Rows},
          {7, 8, F::SelectCurrent}}},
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
            // The count must be the number of distinct rows that Qt's model selects.
            EXPECT_EQ(own.Count(), int(PlainRows(plain).size()));
            // Qt's part, which the view paints from, says the same.
            for (int row = 0; row < 20; ++row)
                EXPECT_EQ(own.isRowSelected(row, QModelIndex()), own.IsRowSelected(row)) << row;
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
    // SetRows puts in the whole selection at once; ShowAround asks for rows 3000 to 3040 to be
    // mirrored into Qt's part, which isRowSelected and isSelected read, while IsRowSelected reads
    // the ranges.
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
    // A change outside the rows shown still sends exactly one signal.
    EXPECT_EQ(heard, 1);
    EXPECT_TRUE(own.IsRowSelected(11));
    // Rows 0 and 1 go: the rest move up two.
    model.removeRows(0, 2);
    EXPECT_TRUE(own.IsRowSelected(9));
    EXPECT_TRUE(own.IsRowSelected(10));
    EXPECT_FALSE(own.IsRowSelected(11));
    EXPECT_EQ(own.Count(), 2500);
}

// A Ctrl+click's change is signalled for its row alone, so that only that
// row is painted again; one away from the rows shown is signalled empty.
TEST(RowSelectionModel, AOneRowChangeNamesThatRowAlone)
{
    QStandardItemModel model(5000, 4);
    CRowSelectionModel own(&model);
    QList<int> every;
    for (int row = 0; row < 5000; row += 2)
        every.append(row);
    own.SetRows(RowRanges::FromSortedRows(every));
    own.ShowAround(3000, 3040);
    std::vector<std::pair<std::set<int>, std::set<int>>> heard;
    QObject::connect(&own, &QItemSelectionModel::selectionChanged,
                     [&](const QItemSelection& selected, const QItemSelection& deselected) {
                         std::set<int> in;
                         std::set<int> out;
                         for (const QModelIndex& index : selected.indexes())
                             in.insert(index.row());
                         for (const QModelIndex& index : deselected.indexes())
                             out.insert(index.row());
                         heard.emplace_back(in, out);
                     });
    using F = QItemSelectionModel;
    struct Click
    {
        const char* name;
        int row;
        F::SelectionFlags flags;
        std::set<int> in;
        std::set<int> out;
        int count;
    };
    // Starting from 2500: selecting 3011 makes 2501, deselecting 3020 makes 2500, toggling it back
    // makes 2501, and row 11 makes 2502 with an empty signal because it lies outside 3000 to 3040.
    const Click clicks[] = {
        {"a row between two selected", 3011, F::Select | F::Rows, {3011}, {}, 2501},
        {"a selected row", 3020, F::Deselect | F::Rows, {}, {3020}, 2500},
        {"the same row again", 3020, F::Toggle | F::Rows, {3020}, {}, 2501},
        {"far from the rows shown", 11, F::Select | F::Rows, {}, {}, 2502},
    };
    for (const Click& c : clicks) {
        SCOPED_TRACE(c.name);
        heard.clear();
        own.select(model.index(c.row, 0), c.flags);
        // Each change sends a single signal.
        ASSERT_EQ(heard.size(), 1u);
        EXPECT_EQ(heard[0].first, c.in);
        EXPECT_EQ(heard[0].second, c.out);
        EXPECT_EQ(own.Count(), c.count);
        for (int row = 3000; row <= 3040; ++row)
            EXPECT_EQ(own.isSelected(model.index(row, 3)), own.IsRowSelected(row)) << row;
    }
    EXPECT_TRUE(own.IsRowSelected(11));
    EXPECT_TRUE(own.IsRowSelected(3011));
    EXPECT_FALSE(own.IsRowSelected(3013));
    // Nothing changed: nothing is heard.
    heard.clear();
    // Row 3012 is even and already selected, so this select changes nothing.
    own.select(model.index(3012, 0), F::Select | F::Rows);
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(own.Count(), 2502);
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
    // Only the second view gets the own model, and that view is its parent; the first keeps the
    // model Qt gives it.
    auto* own = new CRowSelectionModel(&model, &ownView);
    ownView.setSelectionModel(own);
    // Both views are clicked at the centre of the row's column 1, so they get the same mouse input
    // and each view chooses its own flags.
    const auto click = [&](int row, Qt::KeyboardModifiers modifiers) {
        for (QTableView* view : {&plainView, &ownView}) {
            const QRect cell = view->visualRect(model.index(row, 1));
            QTest::mouseClick(view->viewport(), Qt::LeftButton, modifiers, cell.center());
        }
    };
    click(2, Qt::NoModifier);
    // A Shift+click from row 2 to row 6 selects five rows.
    click(6, Qt::ShiftModifier);
    EXPECT_EQ(OwnRows(*own), PlainRows(*plainView.selectionModel()));
    EXPECT_EQ(own->Count(), 5);
    click(4, Qt::ControlModifier);
    click(9, Qt::ControlModifier);
    EXPECT_EQ(OwnRows(*own), PlainRows(*plainView.selectionModel()));
    click(12, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(OwnRows(*own), PlainRows(*plainView.selectionModel()));
    click(1, Qt::NoModifier);
    // A plain click drops every other row.
    EXPECT_EQ(OwnRows(*own), (std::set<int>{1}));
    ownView.selectAll();
    EXPECT_EQ(own->Count(), 40);
    ownView.clearSelection();
    EXPECT_EQ(own->Count(), 0);
}

} // namespace

namespace {

// Counts the paint events that reach the watched object and passes every event on.
class PaintCounter : public QObject
{
public:
    int paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

// A change of the selection paints no part of a header that highlights no
// section (the lists' own), and still does where sections are highlighted.
TEST(RowSelectionModel, ASelectionChangePaintsNoUnhighlightedHeader)
{
    QStandardItemModel model(200, 6);
    QTableView view;
    auto* header = new CSortHeaderView(&view);
    view.setHorizontalHeader(header);
    view.setModel(&model);
    view.setSelectionModel(new CRowSelectionModel(&model, &view));
    view.setSelectionBehavior(QAbstractItemView::SelectRows);
    view.resize(500, 300);
    view.show();
    // Waits until the window is shown, so that paints are delivered at all.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    PaintCounter counter;
    // Sections are painted on the header's viewport, so paints are counted there.
    header->viewport()->installEventFilter(&counter);
    const auto toggle = [&](int row) {
        view.selectionModel()->select(model.index(row, 0),
                                      QItemSelectionModel::Toggle | QItemSelectionModel::Rows);
        QCoreApplication::processEvents();
    };
    for (const bool highlight : {false, true}) {
        SCOPED_TRACE(highlight);
        header->setHighlightSections(highlight);
        QCoreApplication::processEvents();
        // Counting starts after the paints the highlight change itself brings have been handled.
        counter.paints = 0;
        toggle(3);
        toggle(4);
        // The header is expected to be painted again only when it highlights sections.
        EXPECT_EQ(counter.paints > 0, highlight);
        EXPECT_TRUE(view.selectionModel()->isRowSelected(4, QModelIndex()));
        // Toggled back, so that both rounds start with no row selected.
        toggle(3);
        toggle(4);
    }
}
