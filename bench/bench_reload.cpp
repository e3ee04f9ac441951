// bench_reload [--notes N]
//
// A reload of the notes list deep in a long list, as a bulk change of a few
// notes or Move's Cancel makes it: a generated collection file (100,000 notes
// by default) listed whole, every other row selected (a scattered half), the
// current row in the middle of the list and scrolled there; the list read
// again keeping its selection (RequeryKeepingSelection), until every row is
// in and every kept note selected. Prints the longest time the window's
// thread went without turning and the whole time, against a bare side that
// reads the list's keys in order through SQLite's C API and finds the kept
// half among them; and whether the same note is current after.
// Figures only; nothing is asserted.
#include "app/collectapp.h"
#include "bench/support/baresqlite.h"
#include "bench/support/benchfixture.h"
#include "bench/support/scatteredhalf.h"
#include "bench/support/stallmeter.h"
#include "collection/lists/coinlistview.h"
#include "collection/lists/listheader.h"
#include "collection/model/coincollobject.h"
#include "collection/model/collectionmodels.h"
#include "collection/model/notesquery.h"
#include "data/records/collectionitemsset.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QItemSelection>
#include <QItemSelectionModel>
#include <QThread>
#include <algorithm>
#include <cstdio>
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

} // namespace

int main(int argc, char** argv)
{
    return bench::Main(
        argc, argv, "bench_reload", {bench::kNotes}, tools::GenOptions(),
        [](bench::Fixture& fixture, const tools::GenOptions&) {
            CDaoDatabase& db = *theApp().File().GetDatabase();
            CCoinListView list(theApp().Context());
            auto display = std::make_unique<CCollectionItemsSet>(theApp().Context(), &db);
            auto sel = std::make_unique<CCollectionItemsSet>(theApp().Context(), &db);
            NotesQuery query(*display);
            query.SetOrderBy(QStringLiteral("[My Collection].[ID]"));
            query.Open(*display, dbOpenDynaset);
            display->MoveLast();
            const int count = display->GetRecordCount();
            display->MoveFirst();
            sel->ShareKeysetOnNextOpen(display.get());
            query.Open(*sel, dbOpenDynaset);
            list.SetRecordSets(display.release(), sel.release(), query);
            list.SetItemCount(count);
            list.resize(1200, 800);
            list.show();
            CListHeaders(*CCollectionModels::Of(theApp().Context()).Columns())
                .BuildNotesHeader(list.GetListModel(), CCoinCollObject::kKindCollection, true, true);
            bench::SelectScatteredHalf(list);
            // The user in the middle of the list, on a selected row.
            const int middle = (count / 2) & ~1;
            list.selectionModel()->setCurrentIndex(list.GetListModel()->index(middle, 0),
                                                   QItemSelectionModel::NoUpdate);
            list.scrollTo(list.GetListModel()->index(middle, 0), QAbstractItemView::PositionAtCenter);
            QCoreApplication::processEvents();
            const std::vector<qint64> halfKeys = list.KeepSelection().keys;
            const int half = list.GetSelectedCount();

            bench::StallMeter meter;
            meter.Start();
            const auto t0 = Clock::now();
            list.RequeryKeepingSelection();
            SettleList(list);
            const double whole = Millis(Clock::now() - t0);
            const double stall = meter.Stop();

            bench::BareDb bare(fixture.DatabasePath(), bench::BareDb::Access::ReadOnly);
            const double bareMs = bench::Time([&] {
                std::vector<qint64> keys;
                bare.EachJet(query.WithSelectList(QStringLiteral("[My Collection].[ID]")).ToSql(),
                             [&](sqlite3_stmt* st) { keys.push_back(sqlite3_column_int64(st, 0)); });
                int found = 0;
                for (const qint64 key : keys)
                    found += std::binary_search(halfKeys.begin(), halfKeys.end(), key) ? 1 : 0;
                (void)found;
            });
            std::printf("%d notes, %d selected in every other row, current row %d\n", count, half, middle);
            std::printf("%-52s %10s %10s %10s %8s\n", "measure", "stall", "whole", "bare", "ratio");
            std::printf("%-52s %7.1f ms %7.1f ms %7.1f ms %7.2fx\n",
                        "reload keeping a scattered half, current mid-list", stall, whole, bareMs,
                        bareMs > 0 ? whole / bareMs : 0.0);
            std::printf("  (after: %d selected, current row %d)\n", list.GetSelectedCount(),
                        list.currentIndex().row());
            list.SetRecordSets(nullptr, nullptr);
            return 0;
        },
        bench::Columns::Defaults);
}
