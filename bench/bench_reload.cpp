// bench_reload [--notes N] [--road clicks]
//
// The notes list with a scattered half selected, deep in a long list: a
// generated collection file (100,000 notes by default) listed whole, every
// other row selected (a scattered half), shown in a window of 1200 x 800.
// Each road prints the longest time the window's thread went without
// turning, the whole time, a bare side doing the same work in SQLite through
// its C API, the ratio, the road's own peak resident memory and the load
// average when it ended:
//   - a reload keeping the half (RequeryKeepingSelection, as a bulk change
//     of a few notes or Move's Cancel makes it) with the current row in the
//     middle of the list and scrolled there, until every row is in and every
//     kept note selected; bare: the list's keys read in order and the kept
//     half found among them; and whether the same note is current after;
//   - a header sort keeping the half (by Grade), until every row is in and
//     every kept note selected; bare: the keys in the new order and the
//     kept half found among them; and whether exactly the same notes are
//     selected after;
//   - 50 Ctrl+clicks at random rows (scrolled into view first, not timed),
//     real mouse events on the list's viewport: the longest stall of any
//     click, the whole time of the clicks; bare: the clicked note's row
//     read by its id and the row toggled in a sorted set, 50 times; and
//     whether each click toggled that row alone, every other row as it was;
//   - after a change of every note (an UPDATE, not timed), the reload
//     keeping every note selected, then the scroll bar dragged to the middle
//     of the list: until the middle rows are painted with every row in;
//     bare: the list's keys read in order, and a page of rows read at the
//     middle.
// "--road clicks" runs the Ctrl+clicks alone. Figures only; nothing is
// asserted.
#include "app/collectapp.h"
#include "bench/support/baresqlite.h"
#include "bench/support/benchfixture.h"
#include "bench/support/peakresident.h"
#include "bench/support/scatteredhalf.h"
#include "bench/support/stallmeter.h"
#include "collection/lists/coinlistview.h"
#include "data/records/collectionitemsset.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QItemSelection>
#include <QItemSelectionModel>
#include <QScrollBar>
#include <QTest>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>
#include <set>
#include <sqlite3.h>

namespace {

using bench::Clock;
using bench::Millis;

// Turns the window's events until every row is in (at most ten minutes).
void SettleList(CMDListView& list)
{
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 600000 && !list.HasAllRows()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QThread::msleep(1);
    }
    list.EnsureAllRows();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

QString LoadAverage()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("?");
    return QString::fromLatin1(f.readAll()).section(u' ', 0, 2);
}

struct Road
{
    double stall = 0;
    double whole = 0;
    double peakMb = -1;
};

template <class Work> Road Measure(Work&& work)
{
    Road road;
    bench::ResetPeakResident();
    bench::StallMeter meter;
    meter.Start();
    const auto t0 = Clock::now();
    work();
    road.whole = Millis(Clock::now() - t0);
    road.stall = meter.Stop();
    road.peakMb = bench::PeakResidentMb();
    return road;
}

void PrintHeader()
{
    std::printf("%-52s %10s %10s %10s %8s %8s  %s\n", "measure", "stall", "whole", "bare", "ratio", "peak",
                "load");
}

void PrintRoad(const char* what, const Road& road, double bareMs)
{
    std::printf("%-52s %7.1f ms %7.1f ms %7.1f ms %7.2fx %5.0f MB  %s\n", what, road.stall, road.whole,
                bareMs, bareMs > 0 ? road.whole / bareMs : 0.0, road.peakMb, qPrintable(LoadAverage()));
    std::fflush(stdout);
}

// The list's keys in its order, and the kept keys found among them.
double BareKeysKeeping(const bench::BareDb& bare, const QString& jetSql, const std::vector<qint64>& kept)
{
    return bench::Time([&] {
        std::vector<qint64> keys;
        bare.EachJet(jetSql, [&](sqlite3_stmt* st) { keys.push_back(sqlite3_column_int64(st, 0)); });
        int found = 0;
        for (const qint64 key : keys)
            found += std::binary_search(kept.begin(), kept.end(), key) ? 1 : 0;
        (void)found;
    });
}

// Whether every row is selected just when its note is among keys (sorted).
bool SelectsExactly(CMDListView& list, const std::vector<qint64>& keys)
{
    QList<int> all;
    for (int row = 0; row < list.GetItemCount(); ++row)
        all.append(row);
    const std::vector<qint64> rowKeys = list.GetRecordSet()->LeadKeysAt(all);
    if (int(rowKeys.size()) != list.GetItemCount())
        return false;
    for (int row = 0; row < list.GetItemCount(); ++row) {
        if (list.IsRowSelected(row) != std::binary_search(keys.begin(), keys.end(), rowKeys[size_t(row)]))
            return false;
    }
    return true;
}

// 50 Ctrl+clicks at random rows, a scattered half selected: each row
// scrolled into view first (not timed), then real mouse events on the list's
// viewport; bare: the clicked note's row read by its id and toggled in a
// sorted set of the selected notes.
void CtrlClicks(CMDListView& list, const bench::BareDb& bare, const std::vector<qint64>& halfKeys)
{
    std::mt19937 random(20261217);
    const int clicks = 50;
    Road road;
    double longest = 0;
    int toggledAlone = 0;
    std::vector<int> rows;
    // The selected rows as each click should leave them.
    QList<int> expected = list.GetSelectedRows();
    bench::ResetPeakResident();
    for (int i = 0; i < clicks; ++i) {
        const int row = int(random() % unsigned(list.GetItemCount()));
        rows.push_back(row);
        list.scrollTo(list.GetListModel()->index(row, 0), QAbstractItemView::PositionAtCenter);
        QCoreApplication::processEvents();
        const QPoint at = list.visualRect(list.GetListModel()->index(row, 1)).center();
        const bool was = list.IsRowSelected(row);
        const int before = list.GetSelectedCount();
        bench::StallMeter meter;
        meter.Start();
        const auto t0 = Clock::now();
        QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::ControlModifier, at);
        QCoreApplication::processEvents();
        road.whole += Millis(Clock::now() - t0);
        longest = std::max(longest, meter.Stop());
        const auto spot = std::lower_bound(expected.begin(), expected.end(), row);
        if (spot != expected.end() && *spot == row)
            expected.erase(spot);
        else
            expected.insert(spot, row);
        if (list.IsRowSelected(row) != was && list.GetSelectedCount() == before + (was ? -1 : 1) &&
            list.GetSelectedRows() == expected)
            ++toggledAlone;
    }
    road.stall = longest;
    road.peakMb = bench::PeakResidentMb();
    const double bareClicks = bench::Time([&] {
        std::set<qint64> selected(halfKeys.begin(), halfKeys.end());
        for (const int row : rows) {
            qint64 id = 0;
            bare.EachJet(QStringLiteral("SELECT * FROM [My Collection] WHERE [ID] = %1").arg(row + 1),
                         [&](sqlite3_stmt* st) { id = sqlite3_column_int64(st, 0); });
            if (!selected.erase(id))
                selected.insert(id);
        }
    });
    PrintRoad("50 Ctrl+clicks at random rows, a scattered half", road, bareClicks);
    std::printf("  (%d of %d clicks toggled their row alone; %d selected after)\n", toggledAlone, clicks,
                list.GetSelectedCount());
}

} // namespace

int main(int argc, char** argv)
{
    // "--road clicks" is taken here; the sizes go on to the common options.
    std::vector<char*> args;
    bool clicksOnly = false;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--road") != 0) {
            args.push_back(argv[i]);
            continue;
        }
        if (i + 1 >= argc || std::strcmp(argv[i + 1], "clicks") != 0) {
            std::fprintf(stderr, "usage: bench_reload [--notes N] [--road clicks]\n");
            return 2;
        }
        clicksOnly = true;
        ++i;
    }
    return bench::Main(
        int(args.size()), args.data(), "bench_reload", {bench::kNotes}, tools::GenOptions(),
        [clicksOnly](bench::Fixture& fixture, const tools::GenOptions&) {
            CDaoDatabase& db = *theApp().File().GetDatabase();
            CCoinListView list(theApp().Context());
            const NotesQuery query = bench::ShowNotes(list, theApp().Context(), db);
            const int count = list.GetItemCount();
            bench::SelectScatteredHalf(list);
            // The user in the middle of the list, on a selected row.
            const int middle = (count / 2) & ~1;
            list.selectionModel()->setCurrentIndex(list.GetListModel()->index(middle, 0),
                                                   QItemSelectionModel::NoUpdate);
            list.scrollTo(list.GetListModel()->index(middle, 0), QAbstractItemView::PositionAtCenter);
            QCoreApplication::processEvents();
            const std::vector<qint64> halfKeys = list.KeepSelection().keys;
            const int half = list.GetSelectedCount();
            bench::BareDb bare(fixture.DatabasePath(), bench::BareDb::Access::ReadOnly);
            std::printf("%d notes, %d selected in every other row, current row %d\n", count, half, middle);
            PrintHeader();
            if (clicksOnly) {
                CtrlClicks(list, bare, halfKeys);
                list.SetRecordSets(nullptr, nullptr);
                return 0;
            }

            // ---- a reload keeping the half, the current row mid-list
            const Road reload = Measure([&] {
                list.RequeryKeepingSelection();
                SettleList(list);
            });
            const QString idSelect = QStringLiteral("[My Collection].[ID]");
            PrintRoad("reload keeping a scattered half, current mid-list", reload,
                      BareKeysKeeping(bare, query.WithSelectList(idSelect).ToSql(), halfKeys));
            std::printf("  (after: %d selected, current row %d)\n", list.GetSelectedCount(),
                        list.currentIndex().row());

            // ---- a header sort keeping the half
            int gradeColumn = 0;
            for (int i = 0; i < list.GetListModel()->GetColumnCount(); ++i) {
                if (list.GetListModel()->GetColumnCode(i) == 5)
                    gradeColumn = i;
            }
            const Road sorted = Measure([&] {
                list.SortByColumn(gradeColumn, true, true);
                SettleList(list);
            });
            PrintRoad("header sort keeping a scattered half", sorted,
                      BareKeysKeeping(bare, list.GetQuery().WithSelectList(idSelect).ToSql(), halfKeys));
            std::printf("  (after: %d selected, exactly the same notes: %s)\n", list.GetSelectedCount(),
                        SelectsExactly(list, halfKeys) ? "yes" : "no");

            // ---- Ctrl+clicks at random rows, the half selected
            CtrlClicks(list, bare, halfKeys);

            // ---- a change of every note, the reload keeping every note,
            // then the scroll bar dragged to the middle
            {
                list.selectAll();
                const std::vector<qint64> allKeys = list.KeepSelection().keys;
                db.Execute(QStringLiteral("UPDATE [My Collection] SET [Comments] = 'changed'"));
                const auto paintedAtMiddle = [&] {
                    const int top = list.rowAt(0);
                    return list.HasAllRows() && list.GetItemCount() > 0 && top >= 0 &&
                           std::abs(top - list.GetItemCount() / 2) < list.GetItemCount() / 10 + 50;
                };
                const Road jump = Measure([&] {
                    list.RequeryKeepingSelection();
                    // The user drags the scroll bar to the middle, and again
                    // when the list has grown under it.
                    QElapsedTimer waited;
                    waited.start();
                    while (waited.elapsed() < 600000 && !paintedAtMiddle()) {
                        QScrollBar* bar = list.verticalScrollBar();
                        if (std::abs(bar->value() - bar->maximum() / 2) > bar->maximum() / 20 + 1)
                            bar->setValue(bar->maximum() / 2);
                        QCoreApplication::processEvents(QEventLoop::AllEvents);
                        list.viewport()->repaint();
                        QThread::msleep(1);
                    }
                });
                const QString sql = list.GetQuery().WithSelectList(idSelect).ToSql();
                const double bareJump = BareKeysKeeping(bare, sql, allKeys) + bench::Time([&] {
                                            bare.Each(QStringLiteral("SELECT * FROM \"My Collection\" "
                                                                     "ORDER BY ID LIMIT 40 OFFSET %1")
                                                          .arg(count / 2),
                                                      [](sqlite3_stmt*) {});
                                        });
                PrintRoad("change of every note, reload, scroll to the middle", jump, bareJump);
                std::printf("  (after: %d selected of %d, top row %d)\n", list.GetSelectedCount(),
                            list.GetItemCount(), list.rowAt(0));
            }
            list.SetRecordSets(nullptr, nullptr);
            return 0;
        },
        bench::Columns::Defaults);
}
