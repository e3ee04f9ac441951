// bench_varieties [--varieties N]
//
// The variety list over every variety of a generated collection file (20,000
// by default), loaded as the manager's list of all types (LoadType 0):
//   - from the load to the first painted page;
//   - a header click that sorts on the Series column;
// each with its ratio to the bare keyset open of the same statement (a
// CDaoRecordset dynaset open), and the heap memory the list holds per row.
// Target: <= 2x the bare open + 50 ms, <= 64 bytes per row. Figures only.
#include "app/collectapp.h"
#include "bench/support/benchfixture.h"
#include "catalog/yearslistctrl.h"
#include "collection/columns/headermgr.h"
#include "collection/columns/listkinds.h"
#include "collection/lists/listheader.h"
#include "collection/model/collectionmodels.h"
#include "platform/dao/dao.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <cstdio>

namespace {

using bench::Clock;
using bench::HeapBytesInUse;
using bench::Millis;

class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

bool WaitForPaint(PaintCounter& counter, QWidget* viewport)
{
    const int before = counter.paints;
    viewport->update();
    QElapsedTimer guard;
    guard.start();
    while (counter.paints == before && guard.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return counter.paints > before;
}

using bench::KeysetOpen;

void PrintRow(const char* what, double ms, double bare)
{
    const double target = 2 * bare + 50;
    std::printf("%-44s %10.1f ms %10.1f ms %8.2fx  (target %.1f ms: %s)\n", what, ms, bare,
                bare > 0 ? ms / bare : 0.0, target, ms <= target ? "met" : "missed");
}

} // namespace

int main(int argc, char** argv)
{
    tools::GenOptions o;
    o.notes = 1000;
    return bench::Main(
        argc, argv, "bench_varieties", {bench::kVarieties}, o,
        [](bench::Fixture& fixture, const tools::GenOptions& o) {
            CHeaderMgr& headers = *CCollectionModels::Of(theApp().Context()).Columns();
            CYearsListCtrl list(theApp().Context());
            list.resize(900, 600);
            CListHeaders(headers).BuildHeader(kKindCountrySeries, list.GetHeader(), true, false, 0, -1);
            list.show();
            PaintCounter paints(list.viewport());
            QCoreApplication::processEvents();

            const qint64 memBefore = HeapBytesInUse();
            auto t = Clock::now();
            list.LoadType(0);
            WaitForPaint(paints, list.viewport());
            const double load = Millis(Clock::now() - t);
            const qint64 memAfter = HeapBytesInUse();
            const int rows = list.GetItemCount();
            const double loadBare = KeysetOpen(list.GetSQL());

            int series = -1;
            for (int c = 0; c < list.GetHeader()->GetColumnCount() && series < 0; ++c) {
                if (list.GetHeader()->GetColumnTitle(c) == QStringLiteral("Series"))
                    series = c;
            }
            if (series < 0)
                series = 0;
            t = Clock::now();
            list.SortByColumn(series);
            WaitForPaint(paints, list.viewport());
            const double sort = Millis(Clock::now() - t);
            const double sortBare = KeysetOpen(list.GetSQL());

            std::printf("%d varieties in the list\n", rows);
            std::printf("%-44s %13s %13s %9s\n", "measure", "list", "keyset open", "ratio");
            PrintRow("LoadType 0 to the first painted page", load, loadBare);
            PrintRow("header click sort on Series", sort, sortBare);
            std::printf("%-44s %10.1f bytes (target 64)\n", "heap held per row",
                        rows > 0 ? double(memAfter - memBefore) / rows : 0.0);
            return 0;
        },
        bench::Columns::Defaults);
}
