// bench_reload [--notes N] [--road NAME[,NAME...]]
//
// The notes list with a scattered half selected, deep in a long list: a
// generated collection file (100,000 notes by default) listed whole, every
// other row selected (a scattered half), shown in a window of 1200 x 800.
// --road runs only the named roads (reload, sort, clicks, jump; the option
// may be given more than once); all of them without it.
// Each road prints the longest time the window's thread went without
// turning, the whole time, a bare side doing the same work in SQLite through
// its C API, the ratio, the road's own peak resident memory (the peak is
// started again before each road) and the load average when it ended.
// The bare side of a road runs after it, on a connection of its own opened
// then and closed after: its page cache never counts in the program's peak.
// Both sides run warm: the file is in the system's cache for both (the
// program has read it), and the bare side reads its statement once untimed
// before the timed run, as the program's connections have read theirs.
// The bare work is the list's: the keys of the list's own key statement (its
// ORDER BY with the keys that break its ties), every key of a row kept, in
// that order; the rows of the kept notes found among them; and the page of
// rows the list shows at the end read by their notes' ids
// (BENCH_RELOAD_SQL=1 prints the bare side's statements).
//   - reload: a reload keeping the half (RequeryKeepingSelection, as a bulk
//     change of a few notes or Move's Cancel makes it) with the current row
//     in the middle of the list and scrolled there, until every row is in
//     and every kept note selected; and whether the same note is current
//     after;
//   - sort: a header sort keeping the half (by Grade), until every row is in
//     and every kept note selected; and whether exactly the same notes are
//     selected after;
//   - clicks: 50 Ctrl+clicks at random rows (scrolled into view first, not
//     timed), real mouse events on the list's viewport: the longest stall of
//     any click, the whole time of the clicks; bare: the clicked note's row
//     read by its id and the row toggled in a sorted set, 50 times; and
//     whether each click toggled that row alone, every other row as it was;
//     then beside it the bare side with the same clicks on a plain QTableView
//     of the list's size, columns and a page of its texts (Qt's handling of a
//     click and the repaint of its row, which the list pays too);
//   - jump: after a change of every note (an UPDATE, not timed), the reload
//     keeping every note selected, then the scroll bar dragged to the middle
//     of the list: until the middle rows are painted with every row in.
// Figures only; nothing is asserted.
#include "app/collectapp.h"
#include "bench/support/baresqlite.h"
#include "bench/support/benchfixture.h"
#include "bench/support/peakresident.h"
#include "bench/support/plainview.h"
#include "bench/support/scatteredhalf.h"
#include "bench/support/stallmeter.h"
#include "collection/lists/coinlistview.h"
#include "data/records/collectionitemsset.h"
#include "data/records/displayrecord.h"
#include "platform/jetsql/jetsql.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QItemSelection>
#include <QItemSelectionModel>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <limits>
#include <malloc.h>
#include <random>
#include <set>
#include <sqlite3.h>
#include <string>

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
    if (!bench::ResetPeakResident())
        std::fprintf(stderr, "the peak resident size cannot be started again: it is the process's\n");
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

// What the list reads, taken from it after a road: its key statement (in
// SQLite's terms), the number of keys of a row and which of them is the
// note's, its values, and the notes of the rows it shows.
struct ListWork
{
    QString keySql;
    int nKeys = 1;
    QList<QVariant> values;
    NotesQuery query;
    std::vector<qint64> shownNotes;
    // The notes of the list's first rows: they tell which key is the note's.
    std::vector<qint64> firstNotes;
};

ListWork WorkOf(CMDListView& list)
{
    ListWork work;
    CDisplayRecord* set = list.GetRecordSet();
    work.keySql = set->GetKeySql();
    work.nKeys = std::max(1, set->GetKeyCount());
    work.values = set->GetParameterValues();
    work.query = list.GetQuery();
    const int top = std::max(0, list.rowAt(0));
    int bottom = list.rowAt(list.viewport()->height() - 1);
    if (bottom < 0)
        bottom = list.GetItemCount() - 1;
    QList<int> shown;
    for (int row = top; row <= bottom; ++row)
        shown.append(row);
    work.shownNotes = set->LeadKeysAt(shown);
    QList<int> firstRows;
    for (int row = 0; row < std::min(8, list.GetItemCount()); ++row)
        firstRows.append(row);
    work.firstNotes = set->LeadKeysAt(firstRows);
    return work;
}

// The bare side of a road on a connection opened now: the list's keys read
// in its order (every key of a row kept), the rows of the kept notes found
// among them, and the page of rows the list shows read by the notes' ids.
// Read once untimed, then timed.
double BareListWork(const QString& path, const ListWork& work, const std::vector<qint64>& kept)
{
    bench::BareDb bare(path, bench::BareDb::Access::ReadOnly);
    bare.SetValues(work.values);
    QStringList ids;
    for (const qint64 id : work.shownNotes)
        ids << QString::number(id);
    NotesQuery page = work.query;
    page.SetOrderBy({});
    if (!ids.isEmpty())
        page.AddCondition(QStringLiteral("[My Collection].[ID] IN (%1)").arg(ids.join(u',')));
    const QString pageSql = jet::translate(page.ToSql()).sql;
    int leadKey = -1;
    const auto once = [&] {
        std::vector<qint64> keys;
        const int n = work.nKeys;
        bare.Each(work.keySql, [&](sqlite3_stmt* st) {
            for (int k = 0; k < n; ++k)
                keys.push_back(sqlite3_column_type(st, k) == SQLITE_NULL ? std::numeric_limits<qint64>::min()
                                                                         : sqlite3_column_int64(st, k));
        });
        const size_t count = keys.size() / size_t(n);
        // The note's key among a row's keys: the one that gives the list's first notes.
        for (int k = 0; leadKey < 0 && k < n; ++k) {
            bool same = count >= work.firstNotes.size();
            for (size_t row = 0; same && row < work.firstNotes.size(); ++row)
                same = keys[row * size_t(n) + size_t(k)] == work.firstNotes[row];
            if (same)
                leadKey = k;
        }
        if (leadKey < 0) {
            std::fprintf(stderr, "bare: the list's notes are not among its keys\n");
            leadKey = 0;
        }
        std::vector<int> rows;
        for (size_t row = 0; row < count; ++row) {
            if (std::binary_search(kept.begin(), kept.end(), keys[row * size_t(n) + size_t(leadKey)]))
                rows.push_back(int(row));
        }
        qint64 sum = qint64(rows.size());
        bare.Each(pageSql, [&](sqlite3_stmt* st) {
            for (int c = 0; c < sqlite3_column_count(st); ++c) {
                switch (sqlite3_column_type(st, c)) {
                case SQLITE_INTEGER:
                    sum += sqlite3_column_int64(st, c) & 1;
                    break;
                case SQLITE_FLOAT:
                    sum += sqlite3_column_double(st, c) > 0 ? 1 : 0;
                    break;
                case SQLITE_TEXT:
                    sum += bench::BareDb::Text(st, c).size();
                    break;
                default:
                    break;
                }
            }
        });
        return sum;
    };
    once();
    if (qEnvironmentVariableIsSet("BENCH_RELOAD_SQL"))
        std::fprintf(stderr, "keys: %s\npage: %s\n", qPrintable(work.keySql), qPrintable(pageSql));
    qint64 sum = 0;
    const double ms = bench::Time([&] { sum = once(); });
    // Memory the bare side freed goes back to the system before the next road.
    malloc_trim(0);
    return sum >= 0 ? ms : -1;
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

// The roads --road names (all when none is named), its arguments taken out
// of argv; false on a name that is no road.
bool TakeRoads(int& argc, char** argv, std::set<std::string>& roads)
{
    static const std::set<std::string> known{"reload", "sort", "clicks", "jump"};
    int out = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) != "--road") {
            argv[out++] = argv[i];
            continue;
        }
        if (i + 1 >= argc)
            return false;
        for (const QString& name : QString::fromLocal8Bit(argv[++i]).split(u',', Qt::SkipEmptyParts)) {
            if (!known.count(name.toStdString()))
                return false;
            roads.insert(name.toStdString());
        }
    }
    argc = out;
    argv[argc] = nullptr;
    if (roads.empty())
        roads = known;
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    std::set<std::string> roads;
    if (!TakeRoads(argc, argv, roads)) {
        std::fprintf(stderr, "usage: bench_reload [--notes N] [--road reload|sort|clicks|jump[,...]]\n");
        return 2;
    }
    return bench::Main(
        argc, argv, "bench_reload", {bench::kNotes}, tools::GenOptions(),
        [&roads](bench::Fixture& fixture, const tools::GenOptions&) {
            CDaoDatabase& db = *theApp().File().GetDatabase();
            CCoinListView list(theApp().Context());
            bench::ShowNotes(list, theApp().Context(), db);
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
            const QString path = fixture.DatabasePath();
            std::printf("%d notes, %d selected in every other row, current row %d\n", count, half, middle);
            PrintHeader();

            // ---- a reload keeping the half, the current row mid-list
            if (roads.count("reload")) {
                const Road reload = Measure([&] {
                    list.RequeryKeepingSelection();
                    SettleList(list);
                });
                PrintRoad("reload keeping a scattered half, current mid-list", reload,
                          BareListWork(path, WorkOf(list), halfKeys));
                std::printf("  (after: %d selected, current row %d)\n", list.GetSelectedCount(),
                            list.currentIndex().row());
            }

            // ---- a header sort keeping the half
            if (roads.count("sort")) {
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
                          BareListWork(path, WorkOf(list), halfKeys));
                std::printf("  (after: %d selected, exactly the same notes: %s)\n", list.GetSelectedCount(),
                            SelectsExactly(list, halfKeys) ? "yes" : "no");
            }

            // ---- Ctrl+clicks at random rows, the half selected
            if (roads.count("clicks")) {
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
                    if (list.IsRowSelected(row) != was &&
                        list.GetSelectedCount() == before + (was ? -1 : 1) &&
                        list.GetSelectedRows() == expected)
                        ++toggledAlone;
                }
                road.stall = longest;
                road.peakMb = bench::PeakResidentMb();
                const bench::BareDb bare(path, bench::BareDb::Access::ReadOnly);
                const double bareClicks = bench::Time([&] {
                    std::set<qint64> selected(halfKeys.begin(), halfKeys.end());
                    for (const int row : rows) {
                        qint64 id = 0;
                        bare.EachJet(
                            QStringLiteral("SELECT * FROM [My Collection] WHERE [ID] = %1").arg(row + 1),
                            [&](sqlite3_stmt* st) { id = sqlite3_column_int64(st, 0); });
                        if (!selected.erase(id))
                            selected.insert(id);
                    }
                });
                PrintRoad("50 Ctrl+clicks at random rows, a scattered half", road, bareClicks);
                std::printf("  (%d of %d clicks toggled their row alone; %d selected after)\n", toggledAlone,
                            clicks, list.GetSelectedCount());
                // A click also shows its row: the same clicks on a plain QTableView of the list's size,
                // columns and texts (a page of rows, every other one selected) are Qt's handling and
                // the repaint of one row, added to the bare side.
                bench::PlainModel plainModel;
                bench::CopyRows(&list, std::max(2, list.viewport()->height() / list.rowHeight(0)),
                                &plainModel);
                QTableView plain;
                plain.setModel(&plainModel);
                bench::ShapeLike(&plain, &list);
                plain.setSelectionMode(QAbstractItemView::ExtendedSelection);
                QItemSelection plainHalf;
                for (int r = 0; r < plainModel.rowCount(); r += 2)
                    plainHalf.select(plainModel.index(r, 0),
                                     plainModel.index(r, plainModel.columnCount() - 1));
                plain.selectionModel()->select(plainHalf, QItemSelectionModel::ClearAndSelect);
                plain.show();
                QCoreApplication::processEvents();
                double plainClicks = 0;
                int plainToggled = 0;
                for (const int row : rows) {
                    const int at = row % (plainModel.rowCount() - 1);
                    const QPoint point = plain.visualRect(plainModel.index(at, 1)).center();
                    const bool was = plain.selectionModel()->isRowSelected(at);
                    const auto t0 = Clock::now();
                    QTest::mouseClick(plain.viewport(), Qt::LeftButton, Qt::ControlModifier, point);
                    QCoreApplication::processEvents();
                    plainClicks += Millis(Clock::now() - t0);
                    if (plain.selectionModel()->isRowSelected(at) != was)
                        ++plainToggled;
                }
                PrintRoad("  the same, bare + a plain view's clicks", road, bareClicks + plainClicks);
                std::printf("  (the plain view's clicks %.1f ms, %d of %d toggled their row)\n", plainClicks,
                            plainToggled, clicks);
            }

            // ---- a change of every note, the reload keeping every note,
            // then the scroll bar dragged to the middle
            if (roads.count("jump")) {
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
                PrintRoad("change of every note, reload, scroll to the middle", jump,
                          BareListWork(path, WorkOf(list), allKeys));
                std::printf("  (after: %d selected of %d, top row %d)\n", list.GetSelectedCount(),
                            list.GetItemCount(), list.rowAt(0));
            }
            list.SetRecordSets(nullptr, nullptr);
            return 0;
        },
        bench::Columns::Defaults);
}
