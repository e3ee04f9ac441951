// bench_bulk [--notes N]
//
// Measures the commands that act on every selected note of a list at once,
// on a generated collection file (100,000 notes by default) with every note
// of the list selected: the bulk property change against one bare UPDATE of
// the same rows, and the Totals against bare SUM aggregates of the same rows,
// each with its ratio; then the list's own sums of every row (ComputeTotals)
// against the same bare sums and against a walk over the list's rows; last
// the list read again keeping one or every note selected by note, against
// the same reload alone.
#include "app/collectapp.h"
#include "bench/support/benchfixture.h"
#include "collection/lists/coinlistview.h"
#include "collection/lists/noteselection.h"
#include "collection/lists/notetotals.h"
#include "collection/model/notesquery.h"
#include "data/records/collectionitemsset.h"
#include "notes/bulkchange.h"

#include <QApplication>
#include <QString>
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

            // The list's own sums of every row (ComputeTotals), against the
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
            list.ComputeTotals();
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
            std::printf("the list's sums: %lld pieces, the walk's: %lld\n",
                        static_cast<long long>(list.m_nTotalQuantity),
                        static_cast<long long>(walkedQuantity));
            return 0;
        });
}
