// bench_bulk [--notes N]
//
// Measures the commands that act on every selected note of a list at once,
// on a generated collection file (100,000 notes by default) with every note
// of the list selected: the bulk property change against one bare UPDATE of
// the same rows, and the Totals against bare SUM aggregates of the same rows,
// each with its ratio; then the list's own sums of every row (CListTotals::Compute)
// against the same bare sums and against a walk over the list's rows; last
// the list read again keeping one or every note selected by note, against
// the same reload alone. Last the roads that keep a scattered half of the
// list selected (every other row): a header sort, Totals, a bulk change of
// three notes and the update of the commands, each with the longest time the
// window's thread went without turning beside the whole time.
#include "app/collectapp.h"
#include "bench/support/baresqlite.h"
#include "bench/support/benchfixture.h"
#include "bench/support/stallmeter.h"
#include "collection/columns/headermgr.h"
#include "collection/lists/coinlistview.h"
#include "collection/lists/listheader.h"
#include "collection/lists/noteselection.h"
#include "collection/lists/notetotals.h"
#include "collection/model/coincollobject.h"
#include "collection/model/collectionmodels.h"
#include "collection/model/notesquery.h"
#include "data/records/collectionitemsset.h"
#include "notes/bulkchange.h"
#include "notes/bulkchangework.h"
#include "notes/totalsdlg.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QItemSelection>
#include <QItemSelectionModel>
#include <QString>
#include <QThread>
#include <cstdio>
#include <numeric>
#include <sqlite3.h>

namespace {

using bench::Clock;
using bench::Millis;

// Runs one statement through the SQLite C API; answers its time, -1 on error.
double Bare(const QString& path, const char* sql)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return -1;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return -1;
    }
    const auto t0 = Clock::now();
    int rc = SQLITE_ROW;
    while (rc == SQLITE_ROW)
        rc = sqlite3_step(st);
    const double ms = Millis(Clock::now() - t0);
    sqlite3_finalize(st);
    sqlite3_close(db);
    return rc == SQLITE_DONE ? ms : -1;
}

// Every other row of the list selected, the first row current.
void SelectScatteredHalf(CMDListView& list)
{
    QItemSelection half;
    const int lastColumn = std::max(0, list.GetListModel()->columnCount() - 1);
    for (int row = 0; row < list.GetItemCount(); row += 2)
        half.select(list.GetListModel()->index(row, 0), list.GetListModel()->index(row, lastColumn));
    list.selectionModel()->select(half, QItemSelectionModel::ClearAndSelect);
}

// Turns the window's events until the list shows every row and has selected
// every note it kept (at most ten minutes).
void SettleList(CMDListView& list)
{
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 600000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (list.HasAllRows())
            break;
        QThread::msleep(1);
    }
    list.EnsureAllRows();
}

struct Road
{
    double stall = 0;
    double whole = 0;
};

template <class Work> Road Measure(Work&& work)
{
    Road road;
    bench::StallMeter meter;
    meter.Start();
    const auto t0 = Clock::now();
    work();
    road.whole = Millis(Clock::now() - t0);
    road.stall = meter.Stop();
    return road;
}

void PrintRoad(const char* what, const Road& ours, double bare)
{
    std::printf("%-52s %10.1f ms %10.1f ms %11.1f ms %7.2fx\n", what, ours.stall, ours.whole, bare,
                bare > 0 ? ours.whole / bare : 0.0);
    std::fflush(stdout);
}

// The keys of the list's rows, in its order, and the kept half found among
// them and merged into ranges: what a kept selection's restore has to do,
// on bare SQLite.
double BareKeysetKeepingHalf(const bench::BareDb& bare, const QString& jetSql,
                             const std::vector<qint64>& half)
{
    const auto t0 = Clock::now();
    std::vector<qint64> keys;
    bare.EachJet(jetSql, [&](sqlite3_stmt* st) { keys.push_back(sqlite3_column_int64(st, 0)); });
    std::vector<int> rows;
    for (int row = 0; row < int(keys.size()); ++row) {
        if (std::binary_search(half.begin(), half.end(), keys[row]))
            rows.push_back(row);
    }
    std::vector<std::pair<int, int>> ranges;
    for (const int row : rows) {
        if (!ranges.empty() && ranges.back().second + 1 == row)
            ranges.back().second = row;
        else
            ranges.emplace_back(row, row);
    }
    return Millis(Clock::now() - t0) + (ranges.empty() ? 0.0 : 0.0);
}

} // namespace

int main(int argc, char** argv)
{
    return bench::Main(
        argc, argv, "bench_bulk", {bench::kNotes}, tools::GenOptions(),
        [](bench::Fixture& fixture, const tools::GenOptions& o) {
            const QString& path = fixture.DatabasePath();
            CDaoDatabase& db = *theApp().File().GetDatabase();
            // The list of every note, every row selected.
            CCollectionItemsSet set(theApp().Context(), &db);
            NotesQuery query(set);
            query.SetOrderBy(QStringLiteral("[My Collection].[ID]"));
            set.Open(dbOpenDynaset, query.ToSql());
            set.MoveLast();
            const int count = set.GetRecordCount();
            set.MoveFirst();
            NoteSelection selection;
            selection.query = query;
            selection.itemCount = count;
            selection.rows.resize(count);
            std::iota(selection.rows.begin(), selection.rows.end(), 0);
            selection.pRows = &set;

            auto t0 = Clock::now();
            const qint32 changed = ApplyBulkChange(
                db, {{QStringLiteral("UDF1"), COleVariant(QStringLiteral("bulk"))}}, selection);
            const double bulk = Millis(Clock::now() - t0);
            db.Close();
            const double bareUpdate =
                Bare(path,
                     "UPDATE [My Collection] SET [UDF1] = 'bare' WHERE [ID] IN (SELECT [My Collection].[ID] "
                     "FROM [My Collection] INNER JOIN [Types] ON [My Collection].[TypeID] = [Types].[TypeID] "
                     "INNER JOIN [Varieties] ON [My Collection].[VarietyID] = [Varieties].[VarietyID])");

            if (!theApp().File().OpenDatabase(true))
                return 1;
            CDaoDatabase& again = *theApp().File().GetDatabase();
            CCollectionItemsSet rows(theApp().Context(), &again);
            rows.Open(dbOpenDynaset, query.ToSql());
            selection.pRows = &rows;
            t0 = Clock::now();
            NoteTotals all;
            notetotals::SumStatement(again, query, all);
            const NoteTotals selected = notetotals::SumSelection(selection, &all);
            const double totals = Millis(Clock::now() - t0);
            rows.Close();

            // The list's own sums of every row (CListTotals::Compute), against the
            // walk over its rows that summed them before.
            CCoinListView list(theApp().Context());
            auto display = std::make_unique<CCollectionItemsSet>(theApp().Context(), &again);
            auto sel = std::make_unique<CCollectionItemsSet>(theApp().Context(), &again);
            query.Open(*display, dbOpenDynaset);
            sel->ShareKeysetOnNextOpen(display.get());
            query.Open(*sel, dbOpenDynaset);
            CCollectionItemsSet* pWalked = display.get();
            list.SetRecordSets(display.release(), sel.release(), query);
            list.SetItemCount(count);
            t0 = Clock::now();
            list.Totals().Compute();
            const double listSums = Millis(Clock::now() - t0);
            t0 = Clock::now();
            qint64 walkedQuantity = 0;
            COleCurrency walkedCost(0, 0);
            COleCurrency walkedValue(0, 0);
            COleCurrency walkedSales(0, 0);
            for (pWalked->MoveFirst(); !pWalked->IsEOF(); pWalked->MoveNext()) {
                const qint32 q = pWalked->m_Quantity;
                walkedQuantity += q;
                if (pWalked->GetAmountPaid()->GetStatus() == COleCurrency::valid)
                    walkedCost += *pWalked->GetAmountPaid();
                if (pWalked->GetCurrentValue()->GetStatus() == COleCurrency::valid)
                    walkedValue += *pWalked->GetCurrentValue() * qint64(q);
                if (pWalked->GetSoldFor()->GetStatus() == COleCurrency::valid)
                    walkedSales += *pWalked->GetSoldFor();
            }
            const double walk = Millis(Clock::now() - t0);

            // The list read again keeping its selection by note, one note or
            // every note selected, against the same reload without it.
            list.GetListModel()->InsertColumn(0, QStringLiteral("ID"), 60, 0, Qt::AlignLeft);
            const auto reload = [&list](bool keep) {
                const auto start = Clock::now();
                if (keep)
                    list.RequeryKeepingSelection();
                else
                    list.Requery();
                list.EnsureAllRows();
                return Millis(Clock::now() - start);
            };
            const double plainReload = reload(false);
            list.SelectRow(count / 2);
            const double keptOne = reload(true);
            const int keptOneCount = list.GetSelectedCount();
            list.selectAll();
            const double keptAll = reload(true);
            const int keptAllCount = list.GetSelectedCount();

            // ---- a scattered half kept: every other row of the list selected,
            // the list with the notes' columns of a collection folder.
            const bench::DefaultColumns columns;
            // Shown as in the window: a reload reads at once the rows it shows.
            list.resize(1200, 800);
            list.show();
            CListHeaders(*CCollectionModels::Of(theApp().Context()).Columns())
                .BuildNotesHeader(list.GetListModel(), CCoinCollObject::kKindCollection, true, true);
            int gradeColumn = 0;
            for (int i = 0; i < list.GetListModel()->GetColumnCount(); ++i) {
                if (list.GetListModel()->GetColumnCode(i) == 5)
                    gradeColumn = i;
            }
            SelectScatteredHalf(list);
            const int halfCount = list.GetSelectedCount();
            // Each road's line as soon as it is measured (a slow one may not end).
            std::printf("%-52s %13s %13s %14s %8s\n", "a scattered half kept (of every other row)", "window",
                        "whole", "bare", "ratio");
            const std::vector<qint64> halfKeys = list.KeepSelection().keys;
            bench::BareDb bare(path, bench::BareDb::Access::ReadWrite);
            const QString idOrder = query.WithSelectList(QStringLiteral("[My Collection].[ID]")).ToSql();

            // The update of the commands: the count of the selection and the
            // commands that ask it, as every turn of the window does.
            int updated = 0;
            const Road commands = Measure([&] {
                for (int i = 0; i < 100; ++i)
                    updated += list.GetSelectedCount() + (list.Commands().CanEditSelected() ? 1 : 0);
            });
            std::vector<std::pair<int, int>> bareRanges;
            for (int row = 0; row < count; row += 2)
                bareRanges.emplace_back(row, row);
            const double bareCommands = bench::Time([&] {
                for (int i = 0; i < 100; ++i) {
                    qint64 n = 0;
                    for (const auto& r : bareRanges)
                        n += r.second - r.first + 1;
                    updated += int(n == 1);
                }
            });
            PrintRoad("the update of the commands with a scattered half (x100)", commands, bareCommands);

            // A header sort keeping the half (by Grade), until every row is
            // shown and every kept note selected.
            const Road sorted = Measure([&] {
                list.SortByColumn(gradeColumn, true, true);
                SettleList(list);
            });
            const int sortedCount = list.GetSelectedCount();
            const double bareSort = BareKeysetKeepingHalf(
                bare, list.GetQuery().WithSelectList(QStringLiteral("[My Collection].[ID]")).ToSql(),
                halfKeys);
            PrintRoad("header sort keeping a scattered half", sorted, bareSort);

            // Totals of the half, as the Totals command takes them (the sums
            // beside the window, on a connection of their own).
            NoteTotals halfTotals;
            NoteTotals listTotals;
            const Road totalsHalf = Measure([&] {
                CTotalsDlg::ComputeBeside(theApp().Context(), &list, nullptr, halfTotals, listTotals);
            });
            qint64 bareQuantity = 0;
            const double bareTotals = bench::Time([&] {
                COleCurrency cost(0, 0);
                bare.EachJet(
                    QStringLiteral("SELECT [ID], [Quantity], [Amount Paid], [Current Value], [Sold For] FROM "
                                   "[My Collection]"),
                    [&](sqlite3_stmt* st) {
                        if (!std::binary_search(halfKeys.begin(), halfKeys.end(),
                                                sqlite3_column_int64(st, 0)))
                            return;
                        bareQuantity += sqlite3_column_int64(st, 1);
                    });
            });
            PrintRoad("Totals of a scattered half", totalsHalf, bareTotals);

            // A bulk change of three notes, the list read again keeping the half.
            NoteSelection three;
            three.query = list.GetQuery();
            three.itemCount = list.GetItemCount();
            three.rows = {0, 2, 4};
            three.pRows = dynamic_cast<CCollectionItemsSet*>(list.GetSelRecordSet());
            // The user at the top of the list, on its first row (a reload
            // reads at once the keys down to the rows shown and stood on).
            list.selectionModel()->setCurrentIndex(list.GetListModel()->index(0, 0),
                                                   QItemSelectionModel::NoUpdate);
            list.scrollToTop();
            QCoreApplication::processEvents();
            qint32 threeChanged = 0;
            const Road bulkThree = Measure([&] {
                threeChanged = bulkchangework::ApplyWithProgress(
                    theApp().Context(), again,
                    {{QStringLiteral("UDF2"), COleVariant(QStringLiteral("three"))}}, three);
                list.RequeryKeepingSelection();
                SettleList(list);
            });
            const int keptAfterBulk = list.GetSelectedCount();
            const double bareBulk =
                bench::Time([&] {
                    bare.EachJet(
                        QStringLiteral("UPDATE [My Collection] SET [UDF2] = 'bare' WHERE [ID] IN (") +
                        QString::number(halfKeys.at(0)) + QLatin1Char(',') + QString::number(halfKeys.at(1)) +
                        QLatin1Char(',') + QString::number(halfKeys.at(2)) + QLatin1Char(')'));
                }) +
                BareKeysetKeepingHalf(
                    bare, list.GetQuery().WithSelectList(QStringLiteral("[My Collection].[ID]")).ToSql(),
                    halfKeys);
            PrintRoad("bulk change of 3 notes with a scattered half kept", bulkThree, bareBulk);

            // A bulk change of every note as the command makes it, off the
            // window with its progress, the list read again after it.
            list.selectAll();
            const NoteSelection every = NoteSelection::FromList(list);
            qint32 everyChanged = 0;
            const Road bulkEvery = Measure([&] {
                everyChanged = bulkchangework::ApplyWithProgress(
                    theApp().Context(), again,
                    {{QStringLiteral("UDF1"), COleVariant(QStringLiteral("every"))}}, every);
                list.RequeryKeepingSelection();
                SettleList(list);
            });
            const double bareEvery = bench::Time(
                [&] { bare.EachJet(QStringLiteral("UPDATE [My Collection] SET [UDF1] = 'bare'")); });
            PrintRoad("bulk change of every note, with progress", bulkEvery, bareEvery);
            std::printf("  (%d notes changed, %d selected after)\n", everyChanged, list.GetSelectedCount());
            (void)idOrder;
            list.SetRecordSets(nullptr, nullptr);
            again.Close();
            const double bareSums =
                Bare(path, "SELECT Count(*), Sum(m.Quantity), Sum(m.[Amount Paid]), Sum(m.[Current Value] * "
                           "m.Quantity), "
                           "Sum(m.[Sold For]) FROM [My Collection] m JOIN Types t ON m.TypeID = t.TypeID "
                           "JOIN Varieties v ON m.VarietyID = v.VarietyID");

            std::printf("%d notes, all selected; %d changed, %lld pieces summed\n", count, changed,
                        static_cast<long long>(selected.quantity));
            std::printf("%-44s %12s %14s %8s\n", "measure", "command", "bare SQLite", "ratio");
            std::printf("%-44s %9.1f ms %11.1f ms %7.2fx\n", "bulk change of every selected note", bulk,
                        bareUpdate, bulk / bareUpdate);
            std::printf("%-44s %9.1f ms %11.1f ms %7.2fx\n", "totals of every selected note", totals,
                        bareSums, totals / bareSums);
            std::printf("%-44s %9.1f ms %11.1f ms %7.2fx\n", "the list's sums of every row", listSums,
                        bareSums, listSums / bareSums);
            std::printf("%-44s %9.1f ms %11.1f ms %7.2fx\n", "  against the walk over its rows", listSums,
                        walk, listSums / walk);
            std::printf("%-44s %9.1f ms %11.1f ms %7.2fx\n", "reload keeping one selected note", keptOne,
                        plainReload, keptOne / plainReload);
            std::printf("%-44s %9.1f ms %11.1f ms %7.2fx\n", "reload keeping every note selected", keptAll,
                        plainReload, keptAll / plainReload);
            std::printf("  (against the reload alone; %d and %d notes selected after)\n", keptOneCount,
                        keptAllCount);
            std::printf(
                "\n%d notes, %d selected in every other row (%d after the sort, %d after the bulk change "
                "of %d)\n",
                count, halfCount, sortedCount, keptAfterBulk, threeChanged);
            std::printf("  (Totals: %lld pieces, bare %lld; %d)\n",
                        static_cast<long long>(halfTotals.quantity), static_cast<long long>(bareQuantity),
                        updated);
            std::printf("the list's sums: %lld pieces, the walk's: %lld\n",
                        static_cast<long long>(list.Totals().Quantity()),
                        static_cast<long long>(walkedQuantity));
            return 0;
        });
}
