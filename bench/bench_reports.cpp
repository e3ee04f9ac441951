// bench_reports [--rows N]
//
// The BankNoteList report over N pushed rows (100,000 by default) to PDF,
// the way the report commands push them: the fields of each row, a data
// line, a page when the page is full, the table footer, end of printing.
// Prints pages per second, the ratio to a plain QPainter loop that draws
// the same texts at the same places into a PDF, and the peak heap in use
// while printing a tenth of the rows and all of them (flat when the engine
// holds no rows). Each run is made twice; the faster one counts. Figures only; nothing is asserted.
#include "reports/engine/reportdata.h"
#include "reports/engine/reportjob.h"
#include "reports/engine/shippedprojects.h"

#include <QApplication>
#include <QDir>
#include <QFont>
#include <QLocale>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <malloc.h>

using namespace rpt;

namespace {

using Clock = std::chrono::steady_clock;

double Millis(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

size_t HeapInUse()
{
    // Returns mallinfo2's uordblks, the bytes glibc's allocator reports as allocated. Callers use
    // only differences between two readings.
    return mallinfo2().uordblks;
}

const char* const kCountries[] = {"Canada", "France", "Germany", "Mexico", "United States"};
const char* const kTypes[] = {"$1 Silver Certificate", "$5 Federal Reserve Note", "$10 Gold Certificate"};

struct RowTexts
{
    QString country, note, catalog, grade, serial, qty, cost, value;
};

// Texts depends only on i, so the engine and the plain loop get identical texts. For i = 7 they
// are Germany, "$5 Federal Reserve Note", FR-1007, VF, A10000007B, 2, 17.00 and 27.00.
RowTexts Texts(int i)
{
    return {QLatin1String(kCountries[i % 5]),
            QLatin1String(kTypes[i % 3]),
            QStringLiteral("FR-%1").arg(1000 + i % 9000),
            i % 2 ? QStringLiteral("VF") : QStringLiteral("UNC"),
            QStringLiteral("A%1B").arg(10000000 + i),
            QString::number(1 + i % 3),
            QString::number(10 + i % 500, 'f', 2),
            QString::number(20 + i % 700, 'f', 2)};
}

struct EngineRun
{
    double ms = 0;
    double pushMs = 0; // until the last row and the footer
    int pages = 0;
    // peakHeap is growth above the heap in use when RunEngine started, not an absolute size.
    size_t peakHeap = 0;
};

EngineRun RunEngine(const QString& project, const QString& pdf, int rows)
{
    EngineRun run;
    // The baseline is read before the job is constructed, so the job's own allocations count
    // toward peakHeap.
    const size_t before = HeapInUse();
    const auto t0 = Clock::now();
    CReportJob job;
    job.OpenJob(-1);
    DeclareReportData(job, ReportDataContext());
    job.SetTextOption(kTextExportTarget, QLatin1String(kTargetPdf));
    job.SetExportOption(QString(), QStringLiteral("Export.Quiet"), QStringLiteral("1"));
    job.SetExportOption(QString(), QStringLiteral("Export.File"), pdf);
    // Both StartPrinting and PrintOptionsDialog must return kJobOk, or the benchmark prints the
    // job's error text and exits with status 1.
    if (job.StartPrinting(kTypeList, project, 0x800, 0, nullptr, QStringLiteral("All Notes ")) != kJobOk ||
        job.PrintOptionsDialog(nullptr, QString()) != kJobOk) {
        std::fprintf(stderr, "cannot start: %s\n", qPrintable(job.LastErrorText()));
        std::exit(1);
    }
    job.DefineVariable(QStringLiteral("Marrowdale_Report_Title"), QStringLiteral("All Notes "));
    job.Print();
    const QString qty = QStringLiteral("BankNote.Quantity");
    // Each row defines all nine fields before PrintDataLine. kJobPageFull means the line did not
    // fit, so Print emits the page and the same line is printed again.
    for (int i = 0; i < rows; ++i) {
        const RowTexts t = Texts(i);
        job.DefineField(QStringLiteral("BankNote.Country"), t.country);
        // The note text splits at its first space: "$5 Federal Reserve Note" gives Denomination
        // "$5" and Type "Federal Reserve Note".
        job.DefineField(QStringLiteral("BankNote.Denomination"), t.note.section(QLatin1Char(' '), 0, 0));
        job.DefineField(QStringLiteral("BankNote.Type"), t.note.section(QLatin1Char(' '), 1));
        job.DefineField(QStringLiteral("BankNote.CatalogNumber"), t.catalog);
        job.DefineField(QStringLiteral("BankNote.Grade"), t.grade);
        job.DefineField(QStringLiteral("BankNote.SerialNumber1"), t.serial);
        // Quantity, Cost and Value go in typed as integer and number; the other fields are plain
        // text.
        job.DefineFieldTyped(qty, t.qty, kTypeInteger);
        job.DefineFieldTyped(QStringLiteral("BankNote.Cost"), t.cost, kTypeNumber);
        job.DefineFieldTyped(QStringLiteral("BankNote.Value"), t.value, kTypeNumber);
        int r = job.PrintDataLine();
        while (r == kJobPageFull) {
            job.Print();
            r = job.PrintDataLine();
        }
        // The heap is sampled only at rows 0, 1000, 2000 and so on, which keeps mallinfo2 calls
        // rare but can miss a peak between samples.
        if (i % 1000 == 0)
            run.peakHeap = std::max(run.peakHeap, HeapInUse() - before);
    }
    // The empty body calls TableFooter again for as long as it reports kJobPageFull.
    while (job.TableFooter() == kJobPageFull) {
    }
    run.peakHeap = std::max(run.peakHeap, HeapInUse() - before);
    // pushMs stops before EndPrinting, so ms minus pushMs is the time spent ending the job.
    run.pushMs = Millis(Clock::now() - t0);
    job.EndPrinting(0);
    // The page count is read only after EndPrinting has finished the document.
    run.pages = job.PageCount();
    run.ms = Millis(Clock::now() - t0);
    return run;
}

// The same texts at the same places, drawn straight onto a PDF writer.
double RunPlain(const QString& pdf, int rows, int rowsPerPage)
{
    const auto t0 = Clock::now();
    QPdfWriter writer(pdf);
    // At 600 dpi one millimetre is 600 / 25.4, about 23.62 device units, which is the mm factor
    // below.
    writer.setResolution(600);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
    QPainter p(&writer);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(9);
    QFont bold = font;
    bold.setBold(true);
    const double mm = 600 / 25.4;
    // The column widths in millimetres sum to 190, matching the 190 mm title width placed at the
    // 10 mm margin.
    const double widths[] = {28, 50, 22, 16, 22, 10, 20, 22};
    const double rowHeight = 4.2 * mm;
    auto drawRow = [&](double y, const QStringList& cells) {
        double x = 10 * mm;
        for (int c = 0; c < cells.size(); ++c) {
            // Each cell is inset 0.5 mm from its column's left edge and is 1 mm narrower than the
            // column.
            const QRectF r(x + 0.5 * mm, y, widths[c] * mm - mm, rowHeight);
            // Columns 5 to 7 (Qty, Cost, Value) are right-aligned and the rest are left-aligned.
            p.drawText(r, (c >= 5 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter | Qt::TextSingleLine,
                       cells[c]);
            x += widths[c] * mm;
        }
    };
    // This is a ceiling division: 100000 rows at 56 per page gives 1786 pages, the last holding 32
    // rows.
    const int pages = (rows + rowsPerPage - 1) / rowsPerPage;
    int i = 0;
    for (int page = 1; page <= pages; ++page) {
        if (page > 1)
            writer.newPage();
        p.setFont(bold);
        p.drawText(QRectF(10 * mm, 10 * mm, 190 * mm, 9 * mm), QStringLiteral("All Notes "));
        p.setFont(font);
        p.drawText(QRectF(10 * mm, 19.5 * mm, 190 * mm, 6 * mm), QStringLiteral("List of Notes Owned"));
        p.setFont(bold);
        drawRow(30 * mm, {QStringLiteral("Country"), QStringLiteral("Note"), QStringLiteral("Catalog #"),
                          QStringLiteral("Grade"), QStringLiteral("Serial #"), QStringLiteral("Qty"),
                          QStringLiteral("Cost"), QStringLiteral("Value")});
        p.setFont(font);
        double y = 30 * mm + rowHeight;
        // i carries over between pages, so the rows continue across pages and only the last page
        // can be short.
        for (int k = 0; k < rowsPerPage && i < rows; ++k, ++i) {
            const RowTexts t = Texts(i);
            drawRow(y, {t.country, t.note, t.catalog, t.grade, t.serial, t.qty, t.cost, t.value});
            y += rowHeight;
        }
        p.drawText(QRectF(110 * mm, 284.5 * mm, 95 * mm, 5 * mm), Qt::AlignRight,
                   QStringLiteral("Page %1 of %2").arg(page).arg(pages));
    }
    // Ending the painter finishes the PDF inside the timed span, so writing the file counts toward
    // the time.
    p.end();
    return Millis(Clock::now() - t0);
}

} // namespace

int main(int argc, char** argv)
{
    // The offscreen platform must be set before QApplication is built, so the benchmark runs
    // without a display.
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
    QApplication app(argc, argv);
    // This fixes the default QLocale for every QLocale constructed afterwards, whatever the
    // machine's locale.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    int rows = 100000;
    // Any argument other than "--rows N" prints the usage and returns 2. A non-numeric N becomes 0
    // through atoi.
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], "--rows") == 0 && i + 1 < argc) {
            rows = std::atoi(argv[++i]);
        } else {
            std::fprintf(stderr, "usage: bench_reports [--rows N]\n");
            return 2;
        }
    }
    QTemporaryDir dir;
    // Setting BENCH_REPORTS_KEEP keeps the directory, with its projects and PDFs, after the run.
    dir.setAutoRemove(!qEnvironmentVariableIsSet("BENCH_REPORTS_KEEP"));
    QStringList written;
    QString error;
    if (!dir.isValid() || !InstallShippedProjects(dir.path(), &written, &error)) {
        std::fprintf(stderr, "cannot install the projects: %s\n", qPrintable(error));
        return 1;
    }
    const QString project = dir.filePath(QStringLiteral("BankNoteList.lst"));
    // This run at a tenth of the rows serves only the heap line; its timings are never printed.
    const EngineRun small = RunEngine(project, dir.filePath(QStringLiteral("small.pdf")), rows / 10);
    // Two rounds each, the faster one counts: the machine may be busy.
    EngineRun full = RunEngine(project, dir.filePath(QStringLiteral("engine.pdf")), rows);
    // Rows per page come from the engine's page count so the plain loop makes as many pages:
    // 100000 rows over 1786 pages gives (100000 + 1785) / 1786 = 56. qMax keeps the division off
    // zero when no pages came out.
    const int rowsPerPage = (rows + full.pages - 1) / qMax(1, full.pages);
    double plain = RunPlain(dir.filePath(QStringLiteral("plain.pdf")), rows, rowsPerPage);
    const EngineRun second = RunEngine(project, dir.filePath(QStringLiteral("engine.pdf")), rows);
    // Only the times are replaced. Pages and peakHeap stay those of the first full run.
    if (second.ms < full.ms) {
        full.ms = second.ms;
        full.pushMs = second.pushMs;
    }
    plain = std::min(plain, RunPlain(dir.filePath(QStringLiteral("plain.pdf")), rows, rowsPerPage));
    std::printf("BankNoteList over %d pushed rows to PDF: %d pages\n", rows, full.pages);
    std::printf("%-44s %10.1f ms %10.1f pages/s\n", "engine (push, layout, spool, draw)", full.ms,
                full.pages * 1000.0 / full.ms);
    std::printf("%-44s %10.1f ms\n", "  of which pushing the rows (layout, spool)", full.pushMs);
    std::printf("%-44s %10.1f ms %10.1f pages/s\n", "plain QPainter loop, same texts", plain,
                full.pages * 1000.0 / plain);
    // The ratio is printed next to its target but never compared against it.
    std::printf("%-44s %10.2fx (target <= 1.5x)\n", "ratio engine / plain", full.ms / plain);
    std::printf("%-44s %10.1f KiB at %d rows, %.1f KiB at %d rows\n", "peak heap while pushing rows",
                small.peakHeap / 1024.0, rows / 10, full.peakHeap / 1024.0, rows);
    return 0;
}
