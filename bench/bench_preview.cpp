// bench_preview [--notes N] [--print-seconds S]
//
// Print Preview of a large selection through the notes list's own command:
// a generated collection file (100,000 notes by default) listed whole, every
// other row selected (a scattered half), the list's print dialog answered
// with the table layout, totals and "Print Selected Items Only", then:
//   - the preview opened on its first page: the whole time from the command
//     to the first page shown, the longest time the window's thread went
//     without turning, the pages of the job and the peak memory the process
//     grew by, against a bare side that reads the first page's rows of the
//     half through SQLite's C API and draws them on one PDF page;
//   - the preview's Print to a PDF file, page by page, for at most S seconds
//     (60 by default; 0 prints every page): pages printed, the longest stall,
//     pages per second and the whole job's time worked out from them,
//     against the bare side reading the same rows and drawing as many pages;
//   - Totals of the same half as its command takes them, to its dialog
//     shown: the longest stall, the whole time and the peak memory, against
//     a bare side that sums every row and the half's rows (by their ids) in
//     one pass over the list's rows through SQLite's C API.
// Figures only; nothing is asserted.
#include "app/collectapp.h"
#include "bench/support/bareroads.h"
#include "bench/support/baresqlite.h"
#include "bench/support/benchfixture.h"
#include "bench/support/peakresident.h"
#include "bench/support/scatteredhalf.h"
#include "bench/support/stallmeter.h"
#include "collection/columns/headermgr.h"
#include "collection/lists/coinlistview.h"
#include "collection/lists/noteselection.h"
#include "collection/lists/notetotals.h"
#include "collection/model/collectionmodels.h"
#include "collection/model/notesquery.h"
#include "notes/totalsdlg.h"
#include "platform/dao/daorowblock.h"
#include "platform/ui/scriptedprompts.h"
#include "reports/appprinter.h"
#include "reports/modal.h"
#include "reports/ovprintdlg.h"
#include "reports/printengine.h"
#include "reports/printstatus.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QItemSelection>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QRadioButton>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sqlite3.h>

namespace {

using bench::Clock;
using bench::Millis;

// The peak resident size since the last reset, in kB as the base sizes.
qint64 PeakResidentKbSinceReset()
{
    return bench::ProcessStatusKb("VmHWM");
}

// The preview's Print button: the toolbar's action of that name.
QAbstractButton* PrintButtonOf(QDialog& preview)
{
    for (QToolBar* bar : preview.findChildren<QToolBar*>()) {
        for (QAction* action : bar->actions()) {
            if (action->text().remove(QLatin1Char('&')) == QStringLiteral("Print"))
                return qobject_cast<QAbstractButton*>(bar->widgetForAction(action));
        }
    }
    return nullptr;
}

} // namespace

int main(int argc, char** argv)
{
    // --print-seconds is the bench's own; the sizes take the rest.
    int printSeconds = 60;
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--print-seconds") == 0 && i + 1 < argc) {
            printSeconds = std::atoi(argv[++i]);
            continue;
        }
        args.push_back(argv[i]);
    }
    return bench::Main(
        int(args.size()), args.data(), "bench_preview", {bench::kNotes}, tools::GenOptions(),
        [printSeconds](bench::Fixture& fixture, const tools::GenOptions&) {
            CDaoDatabase& db = *theApp().File().GetDatabase();
            auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
            printer->setOutputFormat(QPrinter::PdfFormat);
            SetAppPrinter(printer);
            CPrintEngine engine(theApp().Context());
            ListHooks hooks;
            hooks.printEngine = &engine;
            CCoinListView list(theApp().Context(), hooks);

            // As the document opens a list: its rows read a block at a time.
            const NotesQuery query = bench::ShowNotes(list, theApp().Context(), db, {}, dbReadRowsInBlocks);
            const int count = list.GetItemCount();
            bench::SelectScatteredHalf(list);
            QCoreApplication::processEvents();
            const int half = list.GetSelectedCount();
            const QString pdf = fixture.FilePath(QStringLiteral("preview.pdf"));

            // Two columns that fit across the page: no question before the job.
            CHeaderMgr* columns = CCollectionModels::Of(theApp().Context()).Columns();
            columns->SetPrintColumns(11, {columns->FindMasterColumn(79), columns->FindMasterColumn(0)});
            ScopedScriptedPrompts prompts;
            prompts.SetFailureHandler([](const QString& message) {
                std::fprintf(stderr, "unexpected: %s\n", qPrintable(message));
            });
            prompts.AnswerSaveFile(pdf);
            bench::StallMeter meter;
            double openMs = -1;
            double openStall = -1;
            qint64 openPeakKb = -1;
            int pages = 0;
            int printed = 0;
            double printMs = -1;
            double printStall = -1;
            qint64 printPeakKb = -1;
            const qint64 baseKb = bench::ProcessStatusKb("VmRSS");
            Clock::time_point start;
            ScopedModalDialogRunner runner([&](QDialog& dialog) {
                if (auto* options = qobject_cast<COVPrintDlg*>(&dialog)) {
                    options->m_pTableFormat->setChecked(true);
                    options->m_pShowTotals->setChecked(true);
                    options->m_pSelectedOnly->setChecked(true);
                    options->m_pTitle->setText(QStringLiteral("Half"));
                    options->accept();
                    // From the answer on: the preview's own time.
                    bench::ResetPeakResident();
                    meter.Start();
                    start = Clock::now();
                    return int(QDialog::Accepted);
                }
                // The preview: shown with its first page.
                dialog.show();
                QCoreApplication::processEvents();
                QCoreApplication::processEvents();
                openMs = Millis(Clock::now() - start);
                openStall = meter.Stop();
                openPeakKb = PeakResidentKbSinceReset();
                pages = list.GetPrintPageCount();
                std::printf("preview open: %.1f ms, stall %.1f ms, %d pages, peak +%lld kB\n", openMs,
                            openStall, pages, static_cast<long long>(openPeakKb - baseKb));
                std::fflush(stdout);
                // Its Print, cancelled after printSeconds.
                QAbstractButton* print = PrintButtonOf(dialog);
                if (!print)
                    return int(QDialog::Rejected);
                QTimer box;
                QElapsedTimer clock;
                clock.start();
                if (printSeconds > 0) {
                    box.setSingleShot(true);
                    box.setInterval(printSeconds * 1000);
                    QObject::connect(&box, &QTimer::timeout, [&] {
                        // The page the status box tells, then Cancel.
                        for (QWidget* top : QApplication::topLevelWidgets()) {
                            if (auto* status = qobject_cast<CPrintStatus*>(top)) {
                                const QStringList words = status->m_pPage->text().split(QLatin1Char(' '));
                                if (words.size() > 1)
                                    printed = words.at(1).toInt();
                            }
                        }
                        CPrintStatus::SetAborted(true);
                    });
                    box.start();
                }
                bench::ResetPeakResident();
                meter.Start();
                const auto t0 = Clock::now();
                print->click();
                printMs = Millis(Clock::now() - t0);
                printStall = meter.Stop();
                printPeakKb = PeakResidentKbSinceReset();
                box.stop();
                const int result = dialog.result();
                dialog.hide();
                return result;
            });
            if (!list.PrintPreview())
                return 1;
            // Pages printed: the PDF's when whole, else worked out from the
            // status of the time box (a cancelled job leaves no file).
            const bool whole = QFile::exists(pdf);
            if (whole)
                printed = pages;

            std::printf("%d notes, %d selected in every other row, %d pages\n", count, half, pages);
            std::printf("%-44s %10s %10s %10s %8s %10s\n", "measure", "stall", "whole", "bare", "ratio",
                        "peak +MB");
            // The bare first page: its rows read and drawn.
            bench::BareDb bare(fixture.DatabasePath(), bench::BareDb::Access::ReadOnly);
            const QString rowsSql = bench::BarePrintedRowsSql(query);
            const int rowsPerPage = pages > 1 ? std::max(1, half / pages) : std::max(1, half);
            const double bareFirst = bench::BarePages(bare, rowsSql, 2, rowsPerPage, 1,
                                                      fixture.FilePath(QStringLiteral("bare1.pdf")));
            std::printf("%-44s %7.1f ms %7.1f ms %7.1f ms %7.2fx %10.1f\n",
                        "preview of a scattered half, first page", openStall, openMs, bareFirst,
                        bareFirst > 0 ? openMs / bareFirst : 0.0, (openPeakKb - baseKb) / 1024.0);
            if (printMs >= 0) {
                // Pages per second of the part printed; the whole worked out.
                const double seconds = printMs / 1000.0;
                const bool boxed = !whole && printSeconds > 0;
                const int done = printed;
                const double rate = done > 0 ? done / seconds : 0.0;
                const int barePageCount = std::max(1, printed);
                const double barePrint = bench::BarePages(bare, rowsSql, 2, rowsPerPage, barePageCount,
                                                          fixture.FilePath(QStringLiteral("bare.pdf")));
                std::printf("%-44s %7.1f ms %7.1f ms %7.1f ms %7.2fx %10.1f\n",
                            whole ? "preview's Print of every page to PDF" : "preview's Print, time-boxed",
                            printStall, printMs, barePrint, barePrint > 0 ? printMs / barePrint : 0.0,
                            (printPeakKb - baseKb) / 1024.0);
                if (boxed)
                    std::printf(
                        "  (cancelled after %d s at page %d of %d: %.1f pages a second, the whole job "
                        "%.0f s worked out; the bare side drew as many pages)\n",
                        printSeconds, printed, pages, rate, rate > 0 ? pages / rate : 0.0);
                else
                    std::printf("  (%.1f pages a second; %d pages)\n", rate, printed);
            }

            // Totals of the half, as the command takes them, to the dialog shown.
            const std::vector<qint64> halfKeys = notetotals::SelectedKeys(NoteSelection::FromList(list));
            NoteTotals selected;
            NoteTotals all;
            const qint64 totalsBaseKb = bench::ProcessStatusKb("VmRSS");
            bench::ResetPeakResident();
            meter.Start();
            const auto totalsStart = Clock::now();
            double totalsMs = -1;
            {
                CTotalsDlg::ComputeBeside(theApp().Context(), &list, &list, selected, all);
                CTotalsDlg totals(selected, all, &list);
                totals.show();
                QCoreApplication::processEvents();
                totalsMs = Millis(Clock::now() - totalsStart);
            }
            const double totalsStall = meter.Stop();
            const qint64 totalsPeakKb = PeakResidentKbSinceReset();
            bench::BareSums bareSums;
            const double bareTotals = bench::BareTotals(bare, query, halfKeys, &bareSums);
            const qint64 bareAll = bareSums.allQuantity;
            const qint64 bareHalf = bareSums.chosenQuantity;
            std::printf("%-44s %7.1f ms %7.1f ms %7.1f ms %7.2fx %10.1f\n",
                        "Totals of a scattered half, to its dialog", totalsStall, totalsMs, bareTotals,
                        bareTotals > 0 ? totalsMs / bareTotals : 0.0, (totalsPeakKb - totalsBaseKb) / 1024.0);
            std::printf("  (process peak %.1f MB; pieces: half %lld, bare %lld; all %lld, bare %lld)\n",
                        totalsPeakKb / 1024.0, static_cast<long long>(selected.quantity),
                        static_cast<long long>(bareHalf), static_cast<long long>(all.quantity),
                        static_cast<long long>(bareAll));
            return 0;
        },
        bench::Columns::Defaults);
}
