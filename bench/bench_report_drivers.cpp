// bench_report_drivers [--notes N]
//
// "List of Notes Owned" (BankNoteList.lst) printed to PDF through the report
// driver over a generated collection of N notes (100,000 by default): the
// notes read from the database, their fields defined, the lines pushed, the
// pages drawn. Prints pages per second, the ratio to a plain list printed
// from the same rows (the notes set read in the same order and six texts
// per row drawn with QPainter into a PDF, a page when the page is full), and
// the peak resident size after a tenth of the rows and after all of them
// (flat when nothing holds the rows). Figures only; nothing is asserted.
#include "app/reportdrivers.h"
#include "collection/model/notesquery.h"
#include "data/collectapp.h"
#include "data/collectionitemsset.h"
#include "reports/engine/reportjob.h"
#include "reports/engine/shippedprojects.h"
#include "tools/collectiongen.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

long PeakKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

class BenchHost : public reports::IReportHost
{
public:
    QWidget* ReportParent() override { return nullptr; }
    QString ReportsFolder() override { return folder; }
    QString CaptionBarText() override { return {}; }
    CCoinCollObject* SelectedNode() override { return nullptr; }
    void OnJobReady(rpt::CReportJob& job) override
    {
        job.SetTextOption(rpt::kTextExportTarget, QLatin1String(rpt::kTargetPdf));
        job.SetExportOption(QString(), QStringLiteral("Export.Quiet"), QStringLiteral("1"));
        job.SetExportOption(QString(), QStringLiteral("Export.File"), output);
    }
    QString folder;
    QString output;
};

int PdfPages(const QString& pdf)
{
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    info.waitForFinished(60000);
    const QRegularExpression pages(QStringLiteral("Pages:\\s+(\\d+)"));
    const QRegularExpressionMatch m = pages.match(QString::fromUtf8(info.readAllStandardOutput()));
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

// The same rows as a plain list: read in the report's order, six texts a row.
int PlainList(const QString& pdf, int limit)
{
    QPdfWriter writer(pdf);
    writer.setResolution(600);
    writer.setPageSize(QPageSize(QPageSize::A4));
    QPainter painter(&writer);
    QFont font(QStringLiteral("DejaVu Sans"), 8);
    painter.setFont(font);
    const int lineHeight = painter.fontMetrics().height() + 20;
    const int pageHeight = writer.height();
    const int widths[] = {660, 1180, 520, 470, 470, 470};
    CCollectionItemsSet set(theApp().GetDatabase());
    set.Open(dbOpenDynaset,
             NodeNotesQuery(nullptr, set, nullptr).SetOrderBy(QStringLiteral("[Types].[Country]")).ToSql(),
             0);
    int pages = 1;
    int y = 0;
    int rows = 0;
    for (; !set.IsEOF() && rows < limit; set.MoveNext(), ++rows) {
        if (y + lineHeight > pageHeight) {
            writer.newPage();
            ++pages;
            y = 0;
        }
        const QString texts[] = {set.m_Country,
                                 set.GetDisplayName(),
                                 set.m_CatNum,
                                 QString::number(set.m_Quantity),
                                 set.m_Amount_Paid.Format(),
                                 (set.m_Current_Value * set.m_Quantity).Format()};
        int x = 0;
        for (int i = 0; i < 6; ++i) {
            painter.drawText(QRect(x, y, widths[i] * 6, lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                             texts[i]);
            x += widths[i] * 6;
        }
        y += lineHeight;
    }
    return pages;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    tools::GenOptions o;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (QByteArray(argv[i]) == "--notes") {
            o.notes = std::atoi(argv[i + 1]);
        } else {
            std::fprintf(stderr, "usage: bench_report_drivers [--notes N]\n");
            return 2;
        }
    }
    QTemporaryDir dir;
    qputenv("HOME", dir.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")).toUtf8());
    qputenv("XDG_DOCUMENTS_DIR", dir.filePath(QStringLiteral("Documents")).toUtf8());
    QApplication app(argc, argv);
    BenchHost host;
    host.folder = dir.filePath(QStringLiteral("Reports"));
    QString error;
    if (!rpt::InstallShippedProjects(host.folder, nullptr, &error)) {
        std::fprintf(stderr, "cannot install the projects: %s\n", qPrintable(error));
        return 1;
    }
    // A tenth of the notes first (the resident peak only grows), then all.
    tools::GenOptions tenth = o;
    tenth.notes = o.notes / 10;
    long peaks[2] = {0, 0};
    double reportSeconds = 0;
    double plainSeconds = 0;
    int pages = 0;
    int plainPages = 0;
    for (int run = 0; run < 2; ++run) {
        const QString data = dir.filePath(run == 0 ? QStringLiteral("tenth") : QStringLiteral("all"));
        theApp().SetDataDirectory(data);
        const QString path = theApp().GetDatabasePath();
        QDir().mkpath(QFileInfo(path).absolutePath());
        if (!tools::GenerateCollectionFile(path, run == 0 ? tenth : o, &error) ||
            !theApp().OpenDatabase(true)) {
            std::fprintf(stderr, "cannot make or open %s: %s\n", qPrintable(path), qPrintable(error));
            return 1;
        }
        host.output = dir.filePath(QStringLiteral("report%1.pdf").arg(run));
        {
            reports::CReportDrivers drivers(host);
            const auto t0 = Clock::now();
            drivers.RunReport(QStringLiteral("BankNoteList.lst"), nullptr);
            reportSeconds = Seconds(Clock::now() - t0);
        }
        peaks[run] = PeakKb();
        pages = PdfPages(host.output);
        const auto p0 = Clock::now();
        plainPages =
            PlainList(dir.filePath(QStringLiteral("plain%1.pdf").arg(run)), run == 0 ? tenth.notes : o.notes);
        plainSeconds = Seconds(Clock::now() - p0);
        theApp().CloseDatabase(false);
    }

    std::printf("notes: %d\n", o.notes);
    std::printf("report: %d pages in %.2f s, %.1f pages/s\n", pages, reportSeconds,
                reportSeconds > 0 ? pages / reportSeconds : 0.0);
    std::printf("plain list: %d pages in %.2f s, %.1f pages/s\n", plainPages, plainSeconds,
                plainSeconds > 0 ? plainPages / plainSeconds : 0.0);
    std::printf("ratio report/plain (time per row): %.2f\n",
                plainSeconds > 0 ? reportSeconds / plainSeconds : 0.0);
    std::printf("peak resident: %ld kB after %d notes, %ld kB after %d notes\n", peaks[0], tenth.notes,
                peaks[1], o.notes);
    return 0;
}
