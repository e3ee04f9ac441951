// bench_window [--notes N[,N...]] [--keep DIR] [--pages P] [--startup-only]
//              [--display :N] [--unsorted] [--column-starts]
//              [--sort-columns TITLE[,TITLE...]] [--clicks-only] [--scattered]
//
// The main window as a user meets it, on the starter file and on generated
// files of N notes spread over the collections (10,000 and 100,000 by
// default). Each run is a child process started on its own home, on the X
// display named by --display (a 1920 x 1080 screen: Xvfb :N -screen 0
// 1920x1080x24), else on an offscreen screen of that size; the window takes
// its default placement. A generated file's home remembers its largest
// folder sorted by Country, as a user who last sorted it left it (a start
// before the measured ones clicks that header and quits); --unsorted leaves
// the folder in its first order. The starter's home is given the same column
// settings.
//   - process start to the first rows of the list painted on a shown,
//     exposed window, against a warm start on the starter file (the file a
//     first start left) as 1.2 x (and the largest file against the one
//     before it), each the median of three starts taken in turns; each
//     copied file is synced before its start;
//   - a click on "World Notes" (about a ninth of the notes) and one on the
//     largest collection folder: the first painted rows against 100 ms,
//     and the totals on the status bar with every row of the list in (the
//     keys past the first rows are read off the window's thread) against the
//     keyset query of the same statement in the list's order (its sort and
//     the columns and row keys that order its ties) and the status bar's
//     sums statement run at once in bare SQLite (its C API, two threads, a
//     connection each opened beforehand) as 1.5 x bare + 50 ms;
//   - a header click that sorts the largest folder with a note selected,
//     until the rows are painted, the totals shown, every row in and the
//     note selected again, against its bare keyset as 2 x bare + 50 ms, and
//     the event loop's longest stall meanwhile against 200 ms;
//   - the time per painted row, scrolling a page at a time, against a plain
//     QTableView whose model holds the same texts and pictures;
//   - a repaint of rows already read, per row;
//   - the details of a selected note, against 50 ms;
//   - the peak resident memory, against 300 MB;
//   - Apply Values of the generated value table to every collection, as the
//     command runs it, last: its time and its own peak resident memory
//     against 300 MB, with the anonymous and mapped parts of the largest
//     size sampled meanwhile (the whole run's peak above covers it).
//   - a header click on each column of the largest folder: the first
//     painted rows against 100 ms and the longest stall until every row is
//     in against 200 ms ("sort by <column>: ..."); with --column-starts also
//     the start-up on a home that remembers each of those sorts, against
//     the starter's as 1.3 x; --sort-columns names the columns clicked
//     (all by default).
// --scattered measures instead, after the start, the largest folder with
// every other row selected (a scattered half): a header click on Country
// keeping the half until every row is in, the half selected again and the
// totals shown (longest stall, whole time, bare keyset, peak resident
// memory), then 50 Ctrl+clicks at random rows (real mouse events on the
// viewport, each row scrolled into view first, untimed, the next click
// 150 ms after one): the longest stall from a click to the next, and their
// whole time (the gaps taken off).
// --clicks-only stops after the folder clicks, the header sort and Totals
// (one start, no medians). Beside each click and the header sort the CPU time
// of every thread of the program and of the bare side is printed.
// The first use of the catalogue, read after the start, is shown apart.
// Figures and ratios only; nothing is asserted.
#include "app/collectapp.h"
#include "app/collectdoc.h"
#include "app/detailsview.h"
#include "app/mainframe.h"
#include "app/shell.h"
#include "bench/support/baresqlite.h"
#include "bench/support/benchfixture.h"
#include "bench/support/peakresident.h"
#include "bench/support/plainview.h"
#include "bench/support/scatteredhalf.h"
#include "bench/support/stallmeter.h"
#include "bench/support/windowstart.h"
#include "catalog/valuesmgr.h"
#include "collection/lists/listmodel.h"
#include "collection/lists/mdlistview.h"
#include "collection/model/collection.h"
#include "collection/model/collectionmgr.h"
#include "collection/model/collectionmodels.h"
#include "collection/model/notesquery.h"
#include "data/records/displayrecord.h"
#include "data/statements/notestatements.h"
#include "notes/totalsdlg.h"
#include "res/commands.h"
#include "tools/collectionfile.h"
#include "tools/collectiongen.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QImage>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMap>
#include <QPixmap>
#include <QPointer>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>

namespace {

using bench::Clock;
using bench::ColumnTitled;
using bench::CopyRows;
using bench::Median;
using bench::Millis;
using bench::PaintCounter;
using bench::PlainModel;
using bench::ProcessCpuMs;
using bench::RepaintPage;
using bench::Resident;
using bench::ResidentNow;
using bench::RunUntil;
using bench::ScrollPages;
using bench::ShapeLike;
using bench::ThreadCpuMs;
using bench::TotalsShown;

// The figures the parent reads.
void Print(const QByteArray& key, double value)
{
    bench::PrintFigure(key, value);
}

// The Country column of a list, or -1.
int CountryColumn(CMDListView* list)
{
    return ColumnTitled(list, QStringLiteral("Country"));
}

// The column a prepared home remembers its largest folder sorted by.
constexpr const char* kSortColumnVariable = "MARROWDALE_BENCH_SORT_COLUMN";

QString RememberedSortColumn()
{
    const QString named = qEnvironmentVariable(kSortColumnVariable);
    return named.isEmpty() ? QStringLiteral("Country") : named;
}

// A column title as one word of a figure's key, and back.
QByteArray TitleKey(const QString& title)
{
    return title.toUtf8().toPercentEncoding();
}

QString TitleOfKey(const QByteArray& key)
{
    return QString::fromUtf8(QByteArray::fromPercentEncoding(key));
}

// Set by --clicks-only, read by the child: the folder clicks, the header
// sort and Totals only.
constexpr const char* kClicksOnlyVariable = "MARROWDALE_BENCH_CLICKS_ONLY";

// The columns the header clicks sort by, titles joined by commas (empty or
// unset: every column); set by --sort-columns, read by the child.
constexpr const char* kSortedColumnsVariable = "MARROWDALE_BENCH_SORTED_COLUMNS";

// Header clicks on every sortable column of the largest folder, each from
// the folder in ID order: the first painted rows and the event loop's
// longest stall until every row is in, per column.
void SortEveryColumn(CMainFrame* frame, CMDListView* list, CCollection* folder, const int& paints)
{
    folder->GetTreeItem().Select();
    RunUntil([&] { return list->HasAllRows() && TotalsShown(frame); });
    const int idColumn = ColumnTitled(list, QStringLiteral("ID"));
    for (int c = 0; c < list->model()->columnCount(); ++c) {
        const QString title = list->model()->headerData(c, Qt::Horizontal).toString();
        if (title.isEmpty() || c == idColumn)
            continue;
        const QStringList only = qEnvironmentVariable(kSortedColumnsVariable).split(u',', Qt::SkipEmptyParts);
        if (!only.isEmpty() && !only.contains(title))
            continue;
        // Each sort starts from the same first order.
        if (idColumn >= 0) {
            list->OnColumnClick(idColumn);
            RunUntil([&] { return list->HasAllRows() && TotalsShown(frame); });
        }
        bench::StallMeter meter;
        meter.Start();
        const int before = paints;
        const auto t = Clock::now();
        list->OnColumnClick(c);
        RunUntil([&] { return paints > before && list->GetItemCount() > 0; });
        const double rows = Millis(Clock::now() - t);
        RunUntil([&] { return list->HasAllRows() && TotalsShown(frame); });
        const double stall = meter.Stop();
        const QByteArray key = TitleKey(title);
        Print("colsort_rows_ms:" + key, rows);
        Print("colsort_stall_ms:" + key, stall);
    }
}

// The child that prepares a home: the largest folder sorted by Country, then
// a normal exit, which remembers both.
int PrepareSortedHome()
{
    CShell shell(theApp());
    if (!shell.InitInstance()) {
        std::fprintf(stderr, "start-up failed\n");
        shell.ExitInstance();
        return 1;
    }
    CMainFrame* frame = shell.GetMainWnd();
    CMDListView* list = frame ? frame->GetActiveListView() : nullptr;
    CCollectionMgr* mgr = CCollectionModels::Of(theApp().Context()).Manager();
    CCollection* mine = mgr ? mgr->FindCollectionByName(QStringLiteral("My Collection")) : nullptr;
    if (list && mine && !mine->GetTreeItem().IsNull()) {
        mine->GetTreeItem().Select();
        RunUntil([&] { return list->HasAllRows(); });
        const int column = ColumnTitled(list, RememberedSortColumn());
        if (column >= 0)
            list->OnColumnClick(column);
        RunUntil([&] { return list->HasAllRows(); });
    }
    shell.ExitInstance();
    return 0;
}

// Apply Values of the generated value table to every collection, as the
// command runs it (its worker, its progress window) with the notes list
// shown, until the list has its rows again: the time, the run's own peak
// resident size, and the largest size sampled meanwhile with its anonymous
// part.
void ApplyValuesToEveryCollection(CMainFrame* frame, CMDListView* list)
{
    CValuesMgr* values = CValuesMgr::Of(theApp().Context());
    CCollectionMgr* mgr = CCollectionModels::Of(theApp().Context()).Manager();
    CValueTable* table = values ? values->FindTable(tools::kGenValueTableId) : nullptr;
    if (!table || !mgr)
        return;
    QList<CCoinCollObject*> collections;
    for (CCollection* collection : mgr->GetCollections())
        collections.append(collection);
    const bool reset = bench::ResetPeakKeepingRun();
    Resident largest = ResidentNow();
    QTimer sampler;
    sampler.setInterval(20);
    QObject::connect(&sampler, &QTimer::timeout, [&] {
        const Resident now = ResidentNow();
        if (now.total > largest.total)
            largest = now;
    });
    sampler.start();
    const auto t = Clock::now();
    const bool applied = values->ApplyValuesToCollections(table, collections, true, true);
    const double ms = Millis(Clock::now() - t);
    RunUntil([&] { return list->HasAllRows() && TotalsShown(frame); });
    sampler.stop();
    Print("apply_ms", applied ? ms : -1);
    Print("apply_peak_mb", reset ? bench::PeakResidentMb() : -1);
    Print("apply_sampled_mb", largest.total);
    Print("apply_anonymous_mb", largest.anonymous);
}

// Set by --scattered, read by the child: the roads of a scattered half only.
constexpr const char* kScatteredVariable = "MARROWDALE_BENCH_SCATTERED";

// The largest folder with every other row selected: a header sort keeping
// the half, then Ctrl+clicks on single rows.
void ScatteredHalf(CMainFrame* frame, CMDListView* list, CCollection* folder, bench::BareDb& bare)
{
    bench::ShowFolder(frame, list, folder);
    const int half = bench::SelectScatteredHalfInWindow(frame, list);
    Print("half_rows", list->GetItemCount());
    Print("half_selected", half);
    const int country = CountryColumn(list);
    if (country >= 0) {
        bench::ResetPeakKeepingRun();
        bench::StallMeter meter;
        meter.Start();
        const auto t = Clock::now();
        list->OnColumnClick(country);
        RunUntil(
            [&] { return list->HasAllRows() && list->GetSelectedCount() == half && TotalsShown(frame); });
        Print("half_sort_ms", Millis(Clock::now() - t));
        Print("half_sort_stall_ms", meter.Stop());
        Print("half_sort_peak_mb", bench::PeakResidentMb());
        Print("half_sort_selected", list->GetSelectedCount());
        bare.SetValues(list->GetQuery().GetValues());
        Print("half_sort_bare_ms", bare.Keyset(list->GetQuery().ToSql()));
    }
    std::mt19937 random(20261217);
    double longest = 0;
    double whole = 0;
    int alone = 0;
    const int clicks = 50;
    constexpr int kClickGapMs = 150;
    bench::ResetPeakKeepingRun();
    for (int i = 0; i < clicks; ++i) {
        const int row = int(random() % unsigned(std::max(1, list->GetItemCount())));
        const QModelIndex index = list->model()->index(row, 1);
        list->scrollTo(index, QAbstractItemView::PositionAtCenter);
        QCoreApplication::processEvents();
        const bool was = list->IsRowSelected(row);
        const int before = list->GetSelectedCount();
        bench::StallMeter meter;
        meter.Start();
        const auto t = Clock::now();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier,
                          list->visualRect(index).center());
        // The next click comes a moment later, as a user's does: what the
        // click left running meets it.
        QTest::qWait(kClickGapMs);
        whole += Millis(Clock::now() - t) - kClickGapMs;
        longest = std::max(longest, meter.Stop());
        if (list->IsRowSelected(row) != was && list->GetSelectedCount() == before + (was ? -1 : 1))
            ++alone;
    }
    Print("ctrl_clicks_stall_ms", longest);
    Print("ctrl_clicks_ms", whole);
    Print("ctrl_clicks_alone", alone);
    Print("ctrl_clicks_peak_mb", bench::PeakResidentMb());
    Print("peak_mb", bench::RunPeakMb());
}

// The child: a real start on the prepared home, then the measurements (only
// those of the start when startupOnly).
int RunWindow(int pages, bool startupOnly)
{
    const auto t0 = Clock::now();
    CShell shell(theApp());
    const bench::StartedWindow started = bench::StartWindow(shell);
    CMainFrame* frame = started.frame;
    CMDListView* list = started.list;
    if (!list)
        return 1;
    PaintCounter paints(list->viewport());
    const bench::FirstRows& firstRows = bench::FirstRowsPainted();
    Print("startup_ms", firstRows.sinceProcessStart);
    Print("startup_code_ms", Millis(firstRows.at - t0));
    RunUntil([&] { return frame->GetTotalsShownCount() > 0 && TotalsShown(frame); });
    Print("startup_totals_ms", bench::MillisSinceProcessStart());
    Print("list_width", list->viewport()->width());
    Print("list_height", list->viewport()->height());
    Print("list_columns", list->model()->columnCount());
    Print("first_rows", list->GetItemCount());
    // The catalogue is read at its first use, after the start: what that
    // first use costs.
    if (CCollectionMgr* mgr = CCollectionModels::Of(theApp().Context()).Manager()) {
        const auto c0 = Clock::now();
        mgr->GetCatalog();
        Print("catalogue_ms", Millis(Clock::now() - c0));
    }
    if (startupOnly) {
        Print("peak_mb", bench::PeakResidentMb());
        shell.ExitInstance();
        return 0;
    }

    CCollectionMgr* mgr = CCollectionModels::Of(theApp().Context()).Manager();
    CCollection* world = mgr ? mgr->FindCollectionByName(QStringLiteral("World Notes")) : nullptr;
    CCollection* mine = mgr ? mgr->FindCollectionByName(QStringLiteral("My Collection")) : nullptr;
    if (!world || !mine || world->GetTreeItem().IsNull() || mine->GetTreeItem().IsNull()) {
        // The starter file has no such folders: start-up only.
        Print("peak_mb", bench::PeakResidentMb());
        shell.ExitInstance();
        return 0;
    }
    bench::BareDb bare(theApp().File().GetDatabase()->GetName());
    if (qEnvironmentVariableIsSet(kScatteredVariable)) {
        ScatteredHalf(frame, list, mine, bare);
        shell.ExitInstance();
        return 0;
    }
    // A second connection: a folder click's bare keyset and sums run at once.
    bench::BareDb bareSums(theApp().File().GetDatabase()->GetName());

    // Folder clicks: "World Notes" (from the folder shown at start-up), then
    // the largest folder from it. Each is timed to its first painted rows and
    // to its totals on the status bar, then its keyset and totals are read
    // bare.
    auto click = [&](CCollection* folder, const char* key) {
        RunUntil([&] { return TotalsShown(frame); });
        const int before = paints.paints;
        // Other rows: the panes must be given their new sums.
        const int summed = frame->GetTotalsShownCount();
        const double cpu0 = ProcessCpuMs();
        const auto t = Clock::now();
        folder->GetTreeItem().Select();
        // Painted with rows (a folder whose first rows take long paints
        // empty first).
        RunUntil([&] { return paints.paints > before && list->GetItemCount() > 0; });
        const double rows = Millis(Clock::now() - t);
        // The totals and every row: the list's keys are all in.
        RunUntil([&] { return frame->GetTotalsShownCount() > summed && TotalsShown(frame); });
        const double sums = Millis(Clock::now() - t);
        RunUntil([&] { return list->HasAllRows() && TotalsShown(frame); });
        const double totals = Millis(Clock::now() - t);
        const double cpu = ProcessCpuMs() - cpu0;
        int keys = 0;
        // The keys in the order the list shows them: its sort, then the
        // columns and row keys that order the rows it leaves equal (the
        // statement's ORDER BY alone leaves notes of one country in any
        // order, and is cheaper to sort).
        const QString keysetSql = list->GetRecordSet() ? list->GetRecordSet()->GetKeySql() : QString();
        bare.SetValues(list->GetQuery().GetValues());
        bareSums.SetValues(list->GetQuery().GetValues());
        const auto bareKeyset = [&](int* rows = nullptr) {
            return bare.Run(keysetSql, rows, nullptr, bench::BareDb::Read::Integer);
        };
        // The status bar's own sums statement over the list's unordered query, run bare.
        const QString sumsSql =
            notestatements::TotalsSql(list->GetQuery().ToUnorderedSql(), notestatements::StatusTotals());
        const double bareKeys = bareKeyset(&keys);
        const double barePartial = bare.Keyset(list->GetQuery().ToSql());
        const double bareTotals = bareSums.RunJet(sumsSql);
        // The program reads the keys and runs the sums at once: so does the
        // reference, each on its own connection and thread; the median of
        // three (a single pair moves by half under load).
        QList<double> boths;
        QList<double> bothsCpu;
        for (int i = 0; i < 3; ++i) {
            double bareKeysBoth = -1;
            double bareSumsBoth = -1;
            double keysCpu = 0;
            double sumsCpu = 0;
            const double both = bench::AtOnce(
                [&] {
                    const double c0 = ThreadCpuMs();
                    bareKeysBoth = bareKeyset();
                    keysCpu = ThreadCpuMs() - c0;
                },
                [&] {
                    const double c0 = ThreadCpuMs();
                    bareSumsBoth = bareSums.RunJet(sumsSql);
                    sumsCpu = ThreadCpuMs() - c0;
                });
            boths << (bareKeysBoth >= 0 && bareSumsBoth >= 0 ? both : -1);
            bothsCpu << keysCpu + sumsCpu;
        }
        std::sort(boths.begin(), boths.end());
        std::sort(bothsCpu.begin(), bothsCpu.end());
        const QByteArray k(key);
        Print(k + "_bare_both_ms", boths.first() >= 0 ? boths.at(1) : -1);
        // CPU time of every thread of each side: what the load of other
        // processes moves least.
        Print(k + "_cpu_ms", cpu);
        Print(k + "_bare_cpu_ms", bothsCpu.at(1));
        Print(k + "_rows_ms", rows);
        Print(k + "_ms", totals);
        Print(k + "_sums_ms", sums);
        Print(k + "_bare_ms", bareKeys);
        Print(k + "_bare_partial_ms", barePartial);
        Print(k + "_rows", list->GetItemCount());
        Print(k + "_bare_rows", keys);
        Print(k + "_bare_totals_ms", bareTotals);
    };
    // The largest folder is the one remembered: "World Notes" first.
    click(world, "click");
    click(mine, "click_large");

    // A header click on the Country column of the largest folder, with a
    // note selected as a user leaves one: the longest stall of the event
    // loop until the rows, the totals and the selected note are back.
    const int country = CountryColumn(list);
    if (country >= 0) {
        mine->GetTreeItem().Select();
        RunUntil([&] { return list->HasAllRows() && TotalsShown(frame); });
        const int selectedRow = std::min(100, list->GetItemCount() - 1);
        list->selectionModel()->setCurrentIndex(list->model()->index(selectedRow, 0),
                                                QItemSelectionModel::ClearAndSelect |
                                                    QItemSelectionModel::Rows);
        RunUntil([&] { return list->GetCrntSelRecord() == selectedRow; });
        const qint32 selectedId = list->GetSelRecordSet() ? list->GetSelRecordSet()->GetID() : 0;
        const auto selectedAgain = [&] {
            CDisplayRecord* sel = list->GetSelRecordSet();
            return list->GetCrntSelRecord() >= 0 && sel && sel->GetID() == selectedId;
        };
        bench::StallMeter meter;
        meter.Start();
        const int before = paints.paints;
        const double cpu0 = ProcessCpuMs();
        const auto t = Clock::now();
        list->OnColumnClick(country);
        RunUntil([&] { return paints.paints > before && list->GetItemCount() > 0; });
        Print("sort_rows_ms", Millis(Clock::now() - t));
        // The same rows: a sum runs only when the sort told of a change.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        RunUntil([&] { return TotalsShown(frame) && list->HasAllRows() && selectedAgain(); });
        Print("sort_ms", Millis(Clock::now() - t));
        Print("sort_cpu_ms", ProcessCpuMs() - cpu0);
        Print("sort_stall_ms", meter.Stop());
        Print("sort_rows", list->GetItemCount());
        const double bareCpu0 = ThreadCpuMs();
        bare.SetValues(list->GetQuery().GetValues());
        Print("sort_bare_ms", bare.Keyset(list->GetQuery().ToSql()));
        Print("sort_bare_cpu_ms", ThreadCpuMs() - bareCpu0);
    }

    // Totals (Ctrl+T) on the largest folder with a note selected: the
    // longest stall of the event loop from the command to its dialog shown.
    {
        mine->GetTreeItem().Select();
        RunUntil([&] { return list->HasAllRows() && TotalsShown(frame); });
        list->selectionModel()->setCurrentIndex(
            list->model()->index(std::min(100, list->GetItemCount() - 1), 0),
            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        double shownMs = -1;
        const auto t = Clock::now();
        QTimer closer;
        closer.setInterval(1);
        QObject::connect(&closer, &QTimer::timeout, [&] {
            if (auto* dialog = qobject_cast<CTotalsDlg*>(QApplication::activeModalWidget())) {
                if (shownMs < 0)
                    shownMs = Millis(Clock::now() - t);
                dialog->accept();
            }
        });
        closer.start();
        const double stall = bench::LongestStall([&] { frame->OnCommand(cmd::ID_SHOW_TOTALS); });
        closer.stop();
        Print("totals_dialog_ms", shownMs);
        Print("totals_stall_ms", stall);
    }

    if (qEnvironmentVariableIsSet(kClicksOnlyVariable)) {
        Print("peak_mb", bench::RunPeakMb());
        shell.ExitInstance();
        return 0;
    }

    // Painted rows: a page at a time through rows never read before.
    int rowsPainted = 0;
    int listPaints = 0;
    const double perRow = ScrollPages(list, pages, &rowsPainted, &listPaints);
    Print("row_us", perRow * 1000.0);
    Print("rows_painted", rowsPainted);
    Print("row_paints", listPaints);
    // The same page again: rows already read.
    Print("repaint_row_us", RepaintPage(list, 50) * 1000.0);

    // The plain view: the same size, columns, widths, texts and pictures.
    {
        PlainModel model;
        CopyRows(list, rowsPainted + 200, &model);
        QTableView plain;
        plain.setModel(&model);
        ShapeLike(&plain, list);
        plain.show();
        RunUntil([&] { return plain.isVisible(); });
        int plainRows = 0;
        int plainPaints = 0;
        Print("plain_row_us", ScrollPages(&plain, pages, &plainRows, &plainPaints) * 1000.0);
        Print("plain_rows_painted", plainRows);
        Print("plain_row_paints", plainPaints);
        Print("plain_repaint_row_us", RepaintPage(&plain, 50) * 1000.0);
        Print("plain_viewport_height", plain.viewport()->height());
    }

    // The details of a selected note: from the selection to the page shown.
    if (CDetailsView* details = frame->GetDetailsView()) {
        const int selections = 10;
        double total = 0;
        int done = 0;
        for (int i = 0; i < selections; ++i) {
            const int row = (1 + i * 7919) % std::max(1, list->GetItemCount());
            const qint32 shownBefore = details->GetShownId();
            const auto s0 = Clock::now();
            // As a click selects it.
            list->selectionModel()->setCurrentIndex(list->model()->index(row, 0),
                                                    QItemSelectionModel::ClearAndSelect |
                                                        QItemSelectionModel::Rows);
            if (RunUntil([&] { return details->GetShownId() != shownBefore; }, 10000)) {
                details->repaint();
                total += Millis(Clock::now() - s0);
                ++done;
            }
        }
        Print("details_ms", done > 0 ? total / done : -1);
    }
    SortEveryColumn(frame, list, mine, paints.paints);
    ApplyValuesToEveryCollection(frame, list);
    Print("peak_mb", bench::RunPeakMb());
    shell.ExitInstance();
    return 0;
}

// How the children run.
bench::ChildSetup g_setup;

// The column the next prepared home is sorted by (empty: Country).
QString g_sortColumn;

// Runs one child on a home holding a copy of file; its figures by key. The
// copy, as the child left it, is kept as keep when one is named; with mode
// "--prepare", the home's settings are kept in the folder settingsOut.
QMap<QString, double> RunChild(const QString& file, int pages, bool startupOnly, const QString& keep = {},
                               const QString& mode = QStringLiteral("--window"),
                               const QString& settingsOut = {})
{
    bench::ChildRun run;
    run.file = file;
    run.keep = keep;
    run.settingsOut = settingsOut;
    run.arguments = QStringList{mode, QStringLiteral("--pages"), QString::number(pages)};
    if (startupOnly)
        run.arguments << QStringLiteral("--startup-only");
    if (!g_sortColumn.isEmpty())
        run.environment.insert(QString::fromLatin1(kSortColumnVariable), g_sortColumn);
    return bench::RunWindowChild(g_setup, run);
}

// A start is measured this many times, each size back to back with the
// starter; the medians are compared (one start varies more on a loaded
// machine than the difference asked for).
constexpr int kStarts = 3;

// Sets startup_ms in the figures of file and of the starter to the median of
// their first runs and kStarts - 1 starts more, taken in turns.
void TakeStartupMedians(QMap<QString, double>& figures, const QString& file, QMap<QString, double>& starter,
                        const QString& starterFile, int pages)
{
    const QString key = QStringLiteral("startup_ms");
    QList<double> mine{figures.value(key, -1)};
    QList<double> theirs{starter.value(key, -1)};
    for (int i = 1; i < kStarts; ++i) {
        theirs << RunChild(starterFile, pages, true).value(key, -1);
        mine << RunChild(file, pages, true).value(key, -1);
    }
    figures.insert(key, Median(mine));
    starter.insert(key, Median(theirs));
}

void Row(const char* what, double measured, const char* unit, double reference, double limit)
{
    const bool known = measured >= 0 && reference > 0 && limit > 0;
    std::printf("  %-52s %10.1f %-2s %10.1f %-2s %7.2fx  %s\n", what, measured, unit, reference, unit,
                known ? measured / reference : 0.0, !known ? "-" : (measured <= limit ? "met" : "NOT met"));
}

// The figures of a folder click: first rows against 100 ms, totals against
// the bare keyset and sums.
template <class Figure> void ClickRows(const Figure& v, const char* key, const char* folder)
{
    const QByteArray k(key);
    const double rows = v(k + "_rows_ms");
    const QByteArray first = QByteArray("click ") + folder + ": first rows / 100 ms";
    Row(first.constData(), rows, "ms", 100, 100);
    const double bareKeys = v(k + "_bare_ms");
    const double bareSums = v(k + "_bare_totals_ms");
    // The program reads the keys and runs the sums at once: the reference
    // runs both at once too, on two threads.
    const double bare = v(k + "_bare_both_ms");
    const QByteArray totals =
        QByteArray("click ") + folder + " + totals / bare keys and sums at once (<=1.5x+50)";
    Row(totals.constData(), v(k + "_ms"), "ms", bare, 1.5 * bare + 50);
    std::printf("  %-52s %10.1f ms bare keyset and %.1f ms bare sums statement alone, %0.f rows (bare "
                "keyset %0.f)\n",
                "", bareKeys, bareSums, v(k + "_rows"), v(k + "_bare_rows"));
    std::printf("  %-52s %10.1f ms bare keyset in the statement's ORDER BY alone (ties in any order)\n", "",
                v(k + "_bare_partial_ms"));
    std::printf("  %-52s %10.1f ms (to the totals shown, before the last keys)\n", "", v(k + "_sums_ms"));
    std::printf("  %-52s %10.1f ms CPU, every thread; bare %.1f ms CPU, both threads\n", "", v(k + "_cpu_ms"),
                v(k + "_bare_cpu_ms"));
}

// One line per column a header click sorted the largest folder by: its
// first painted rows against 100 ms and the longest stall until every row
// was in against 200 ms; with columnStarts, the start-up on a home that
// remembers that sort against the starter's (<= 1.3x), medians of kStarts
// each, taken in turns.
void SortedColumnRows(const QMap<QString, double>& f, const QString& file, const QString& starterFile,
                      int pages, bool columnStarts)
{
    const QString rowsKey = QStringLiteral("colsort_rows_ms:");
    for (auto it = f.cbegin(); it != f.cend(); ++it) {
        if (!it.key().startsWith(rowsKey))
            continue;
        const QByteArray key = it.key().mid(rowsKey.size()).toLatin1();
        const QString title = TitleOfKey(key);
        const double rows = it.value();
        const double stall = f.value(QStringLiteral("colsort_stall_ms:") + QString::fromLatin1(key), -1);
        const auto mark = [](double figure, double limit) {
            return figure >= 0 && figure <= limit ? "met" : "missed";
        };
        std::printf("  sort by %s: first rows %.1f ms, longest stall %.1f ms (first rows %s, stall %s)\n",
                    qPrintable(title), rows, stall, mark(rows, 100), mark(stall, bench::kStallTargetMs));
        const QByteArray name = "sort by " + title.toUtf8();
        Row((name + ": first rows / 100 ms").constData(), rows, "ms", 100, 100);
        Row((name + ": longest stall / 200 ms").constData(), stall, "ms", bench::kStallTargetMs,
            bench::kStallTargetMs);
        if (!columnStarts)
            continue;
        QTemporaryDir settings;
        g_sortColumn = title;
        RunChild(file, pages, true, {}, QStringLiteral("--prepare"), settings.path());
        g_sortColumn.clear();
        const QString before = g_setup.settings;
        g_setup.settings = settings.path();
        QList<double> mine;
        QList<double> theirs;
        for (int i = 0; i < kStarts; ++i) {
            theirs << RunChild(starterFile, pages, true).value(QStringLiteral("startup_ms"), -1);
            mine << RunChild(file, pages, true).value(QStringLiteral("startup_ms"), -1);
        }
        g_setup.settings = before;
        const double starter = Median(theirs);
        Row((name + ": start-up remembering it / starter (<= 1.3x)").constData(), Median(mine), "ms", starter,
            1.3 * starter);
    }
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    QList<int> sizes = {10000, 100000};
    QString keep;
    int pages = 40;
    bool child = false;
    bool startupOnly = false;
    bool prepare = false;
    bool sorted = true;
    bool columnStarts = false;
    for (int i = 1; i < argc; ++i) {
        const QByteArray a = argv[i];
        if (a == "--window") {
            child = true;
        } else if (a == "--prepare") {
            prepare = true;
        } else if (a == "--display" && i + 1 < argc) {
            g_setup.display = QString::fromLocal8Bit(argv[++i]);
        } else if (a == "--unsorted") {
            sorted = false;
        } else if (a == "--column-starts") {
            columnStarts = true;
        } else if (a == "--sort-columns" && i + 1 < argc) {
            // Inherited by every child.
            qputenv(kSortedColumnsVariable, argv[++i]);
        } else if (a == "--notes" && i + 1 < argc) {
            sizes.clear();
            for (const QByteArray& n : QByteArray(argv[++i]).split(','))
                sizes << n.toInt();
        } else if (a == "--keep" && i + 1 < argc) {
            keep = QString::fromLocal8Bit(argv[++i]);
        } else if (a == "--pages" && i + 1 < argc) {
            pages = std::atoi(argv[++i]);
        } else if (a == "--startup-only") {
            startupOnly = true;
        } else if (a == "--scattered") {
            // Inherited by every child.
            qputenv(kScatteredVariable, "1");
        } else if (a == "--clicks-only") {
            // Inherited by every child.
            qputenv(kClicksOnlyVariable, "1");
        } else {
            std::fprintf(
                stderr,
                "usage: bench_window [--notes N[,N...]] [--keep DIR] [--pages P] [--startup-only] "
                "[--display :N] [--unsorted] [--column-starts] [--sort-columns TITLE,...] [--clicks-only] "
                "[--scattered]\n");
            return 2;
        }
    }
    if (child || prepare) {
        bench::WindowApplication app(argc, argv);
        return prepare ? PrepareSortedHome() : RunWindow(pages, startupOnly);
    }
    QCoreApplication app(argc, argv);
    QTemporaryDir scratch;
    const QString folder = keep.isEmpty() ? scratch.path() : keep;
    QDir().mkpath(folder);

    const QString starter = QDir(folder).filePath(QStringLiteral("starter.mdb"));
    QFile::remove(starter);
    QString error;
    if (!tools::CreateCollectionFile(starter, true, QString::fromLatin1(kDefaultDatabasePassword), &error)) {
        std::fprintf(stderr, "cannot write the starter file: %s\n", qPrintable(error));
        return 1;
    }
    // Each generated file is made once and kept in the folder.
    const auto fileOf = [&](int n) { return bench::CollectionFileOf(folder, n); };
    // The settings every measured start begins with: the largest folder
    // remembered, sorted by Country.
    QTemporaryDir settings;
    if (sorted && !sizes.isEmpty()) {
        const QString file = fileOf(sizes.first());
        if (file.isEmpty())
            return 1;
        RunChild(file, pages, true, {}, QStringLiteral("--prepare"), settings.path());
        g_setup.settings = settings.path();
    }
    std::printf("screen: %s; the largest folder remembered %s\n",
                g_setup.display.isEmpty() ? "offscreen"
                                          : qPrintable(QStringLiteral("X display ") + g_setup.display),
                sorted ? "sorted by Country" : "in its first order");

    // The reference start is a warm one: the program's own files (its
    // libraries, fonts) are read once, untimed, as they are for the starts
    // measured after it. It starts on the file that first start left, as a
    // user's second start does: the starter as shipped is brought up to date
    // (its id-mark table, its catalogue numbers) at its first open, which a
    // generated file already is.
    const QString opened = QDir(folder).filePath(QStringLiteral("starter-opened.mdb"));
    const QMap<QString, double> cold = RunChild(starter, pages, startupOnly, opened);
    const QMap<QString, double> base = RunChild(opened, pages, startupOnly);
    std::printf("starter file: start-up to the first rows %.0f ms, warm (the first start before it, not "
                "used: %.0f ms)\n\n",
                base.value(QStringLiteral("startup_ms")), cold.value(QStringLiteral("startup_ms")));

    QMap<QString, double> previous;
    int previousSize = 0;
    for (int n : sizes) {
        const QString file = fileOf(n);
        if (file.isEmpty())
            return 1;
        QMap<QString, double> f = RunChild(file, pages, startupOnly);
        QMap<QString, double> starterHere = base;
        const bool clicksOnly = qEnvironmentVariableIsSet(kClicksOnlyVariable);
        const bool scattered = qEnvironmentVariableIsSet(kScatteredVariable);
        if (!clicksOnly && !scattered)
            TakeStartupMedians(f, file, starterHere, opened, pages);
        auto v = [&f](const QByteArray& key) { return f.value(QString::fromLatin1(key), -1); };
        std::printf("%d notes (%.0f MB file); list %0.f x %0.f px, %0.f columns, %0.f rows at start\n", n,
                    double(QFileInfo(file).size()) / 1e6, v("list_width"), v("list_height"),
                    v("list_columns"), v("first_rows"));
        std::printf("  %-52s %13s %13s %8s  %s\n", "target", "measured", "reference", "ratio", "");
        const double starterMs = starterHere.value(QStringLiteral("startup_ms"), -1);
        Row("start-up to first rows / starter (<= 1.2x)", v("startup_ms"), "ms", starterMs, 1.2 * starterMs);
        std::printf("  %-52s (medians of %d starts each, in turns with the starter's)\n", "", kStarts);
        if (previousSize > 0) {
            const double prev = previous.value(QStringLiteral("startup_ms"), -1);
            const QByteArray what =
                QStringLiteral("start-up / start-up at %1 notes (<= 12x)").arg(previousSize).toLatin1();
            Row(what.constData(), v("startup_ms"), "ms", prev, 12 * prev);
        }
        std::printf("  %-52s %10.1f ms (start-up to totals shown)\n", "", v("startup_totals_ms"));
        std::printf("  %-52s %10.1f ms (the catalogue at its first use; starter %.1f ms)\n", "",
                    v("catalogue_ms"), base.value(QStringLiteral("catalogue_ms"), -1));
        previous = f;
        previousSize = n;
        if (startupOnly) {
            std::printf("\n");
            std::fflush(stdout);
            continue;
        }
        if (scattered) {
            std::printf("  %-52s %10.0f of %0.f rows selected in every other row\n", "", v("half_selected"),
                        v("half_rows"));
            const double bareSort = v("half_sort_bare_ms");
            Row("header sort keeping the half / bare keyset (<= 2x)", v("half_sort_ms"), "ms", bareSort,
                2 * bareSort);
            Row("header sort keeping the half, longest stall / 200 ms", v("half_sort_stall_ms"), "ms",
                bench::kStallTargetMs, bench::kStallTargetMs);
            std::printf("  %-52s %10.0f selected after; peak %.0f MB\n", "", v("half_sort_selected"),
                        v("half_sort_peak_mb"));
            Row("50 Ctrl+clicks, longest stall / 200 ms", v("ctrl_clicks_stall_ms"), "ms",
                bench::kStallTargetMs, bench::kStallTargetMs);
            std::printf("  %-52s %10.1f ms the 50 clicks; %0.f toggled their row alone; peak %.0f MB\n", "",
                        v("ctrl_clicks_ms"), v("ctrl_clicks_alone"), v("ctrl_clicks_peak_mb"));
            Row("peak memory / 300 MB", v("peak_mb"), "MB", 300, 300);
            std::printf("\n");
            std::fflush(stdout);
            continue;
        }
        ClickRows(v, "click_large", "largest folder");
        ClickRows(v, "click", "World Notes");
        const double sortBare = v("sort_bare_ms");
        Row("header sort + totals / bare keyset (<= 2x + 50 ms)", v("sort_ms"), "ms", sortBare,
            2 * sortBare + 50);
        std::printf("  %-52s %10.1f ms (sort to the rows painted, %.0f rows)\n", "", v("sort_rows_ms"),
                    v("sort_rows"));
        std::printf("  %-52s %10.1f ms CPU, every thread; bare keyset %.1f ms CPU\n", "", v("sort_cpu_ms"),
                    v("sort_bare_cpu_ms"));
        Row("header sort, longest stall / 200 ms", v("sort_stall_ms"), "ms", bench::kStallTargetMs,
            bench::kStallTargetMs);
        Row("Totals: longest stall / 200 ms", v("totals_stall_ms"), "ms", bench::kStallTargetMs,
            bench::kStallTargetMs);
        std::printf("  %-52s %10.1f ms (Ctrl+T to its dialog shown)\n", "", v("totals_dialog_ms"));
        if (clicksOnly) {
            std::printf("\n");
            std::fflush(stdout);
            continue;
        }
        const double plain = v("plain_row_us");
        Row("painted row / plain QTableView (<= 1.2x)", v("row_us"), "us", plain, 1.2 * plain);
        std::printf("  %-52s %10.0f rows in %0.f paints; plain view %0.f rows in %0.f paints\n", "",
                    v("rows_painted"), v("row_paints"), v("plain_rows_painted"), v("plain_row_paints"));
        const double plainAgain = v("plain_repaint_row_us");
        Row("repainted row, rows already read / plain", v("repaint_row_us"), "us", plainAgain,
            1.2 * plainAgain);
        Row("details of a selected note / 50 ms", v("details_ms"), "ms", 50, 50);
        Row("peak memory / 300 MB", v("peak_mb"), "MB", 300, 300);
        Row("Apply Values peak resident / 300 MB", v("apply_peak_mb"), "MB", 300, 300);
        std::printf("  %-52s %10.1f ms (every collection); largest sampled %.1f MB, %.1f MB anonymous\n", "",
                    v("apply_ms"), v("apply_sampled_mb"), v("apply_anonymous_mb"));
        SortedColumnRows(f, file, opened, pages, columnStarts);
        std::printf("\n");
        std::fflush(stdout);
    }
    return 0;
}
