// bench_report_drivers [--notes N] [--outputs pdf,html,xlsx,png]
//
// "List of Notes Owned" (BankNoteList.lst) printed to PDF through the report
// driver over a generated collection of N notes (100,000 by default): the
// notes read from the database, their fields defined, the lines pushed, the
// pages drawn. Prints pages per second and the time against a bare list of
// the same rows (the notes read in the same order through SQLite's C API on
// a connection of its own and drawn with QPainter into a PDF as the project
// draws its page: bench::BareNoteList),
// and the resident size before the report and its peak while the report
// runs, for a tenth of the notes and for all of them, with what the peak
// grows by per note (the file is generated in the same process first: its
// freed heap is given back and its peak set back before the report). The pages are spooled and drawn one
// at a time and the notes are read forward only, a row at a time: the peak
// should not grow with the notes.
//
// The report runs as the program runs it, with a window and its progress
// boxes (the options dialog is accepted as it comes): the longest stall of
// the event loop is printed for the whole report and split at the moment
// the output file appears, into the gathering and printing of the rows and
// the engine's writing of the file (every stall from the gap in which the
// file appears to the report's end), each with the 200 ms target, and
// whether a progress box with Cancel was up, over the whole report and
// while the file was written.
//
// The same report then goes to the other file outputs at both sizes: the
// web page, the .xlsx workbook and PNG pictures at 300 dpi (its first ten
// pages, chosen in the options dialog as a user chooses a range). Each
// output at each size, the PDF included, has a line of its own: its whole
// time and file size, the longest stall of the event loop with the 200 ms
// target, that of the engine writing the file from the moment the file
// appears, and whether the progress window with Cancel was up. --outputs
// runs only the outputs named (the PDF with its plain list and resident
// sizes only when "pdf" is among them). Figures only; nothing is asserted.
#include "app/collectapp.h"
#include "app/reportdates.h"
#include "app/staleworkfiles.h"
#include "bench/support/bareroads.h"
#include "bench/support/baresqlite.h"
#include "bench/support/peakresident.h"
#include "bench/support/stallmeter.h"
#include "catalog/catalogreporttables.h"
#include "collection/model/notesquery.h"
#include "data/records/collectionitemsset.h"
#include "platform/jetsql/jetsql.h"
#include "platform/ui/progressdlg.h"
#include "reports/drivers/reportdrivers.h"
#include "reports/engine/engineui.h"
#include "reports/engine/reportjob.h"
#include "reports/engine/shippedprojects.h"
#include "tools/collectiongen.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QPainter>
#include <QPdfWriter>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <malloc.h>
#include <sqlite3.h>

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

// The pages a picture output is asked for in the options dialog; 0: all.
int g_lastPage = 0;

class BenchHost : public reports::IReportHost
{
public:
    CAppContext& Context() override { return theApp().Context(); }
    QWidget* ReportParent() override { return parent; }
    QString ReportsFolder() override { return folder; }
    QString StagingRegister() override { return StagingRegisterFolder(); }
    bool AskDateRange(const QString& title, COleDateTime& start, COleDateTime& end) override
    {
        return AskReportDates(parent, title, start, end);
    }
    const reports::IReportCatalog& Catalog() override { return catalog; }
    QString CaptionBarText() override { return {}; }
    CCoinCollObject* SelectedNode() override { return nullptr; }
    void OnJobReady(rpt::CReportJob& job) override
    {
        job.SetTextOption(rpt::kTextExportTarget, QLatin1String(target));
        job.SetExportOption(QString(), QStringLiteral("Export.File"), output);
        if (dpi > 0)
            job.SetExportOption(QString(), QStringLiteral("Picture.Resolution"), QString::number(dpi));
    }
    const reports::CCatalogReportTables catalog;
    QWidget* parent = nullptr;
    QString folder;
    QString output;
    const char* target = rpt::kTargetPdf;
    int dpi = 0;
};

// A file output timed besides the PDF.
struct FileOutput
{
    const char* key; // its name in --outputs
    const char* label;
    const char* target;
    const char* ext;
    int dpi;
    int lastPage; // 0: all
};

const FileOutput kFileOutputs[] = {
    {"html", "web page (HTML)", "HTML", "htm", 0, 0},
    {"xlsx", "workbook (.xlsx)", "XLS", "xlsx", 0, 0},
    {"png", "PNG pictures at 300 dpi, pages 1-10", "PICTURE_PNG", "png", 300, 10},
};

struct FileOutputRun
{
    double seconds = 0;
    double stallMs = 0;
    double fileStallMs = 0;
    bool boxUp = false;
    bool fileBoxUp = false;
    qint64 bytes = 0;
};

// Watches the report from the event loop: whether a progress box with a
// Cancel button is up, and the last turn before the output file appeared,
// which splits the longest stall into the rows' part and the file's.
class ReportWatch : public QObject
{
public:
    explicit ReportWatch(const QString& output) : m_output(output)
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { Look(); });
        m_clock.start();
        m_timer.start();
    }
    void Look()
    {
        const qint64 now = m_clock.nsecsElapsed();
        if (!m_fileSeen && QFileInfo::exists(m_output))
            m_fileSeen = true;
        // From the gap in which the file appears on, the engine writes it.
        double& gap = m_fileSeen ? m_fileGapMs : m_rowsGapMs;
        gap = std::max(gap, double(now - m_lastNs) / 1e6);
        m_lastNs = now;
        bool boxUp = false;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (!w->isVisible())
                continue;
            if (auto* box = qobject_cast<QProgressDialog*>(w))
                boxUp = boxUp || box->findChild<QPushButton*>() != nullptr;
            if (auto* dlg = qobject_cast<CProgressDlg*>(w))
                boxUp = boxUp || dlg->GetCancelButton() != nullptr;
        }
        m_boxWithCancel = m_boxWithCancel || boxUp;
        m_fileBoxWithCancel = m_fileBoxWithCancel || (m_fileSeen && boxUp);
    }
    // After the report: the last gap is the file's when the file came in it.
    void Finish() { Look(); }

    double m_rowsGapMs = 0;
    double m_fileGapMs = 0;
    bool m_boxWithCancel = false;
    bool m_fileBoxWithCancel = false; // while the file was written

private:
    QString m_output;
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_lastNs = 0;
    bool m_fileSeen = false;
};

const char* Met(double ms)
{
    return ms <= 200.0 ? "met" : "not met";
}

// The bytes an output wrote: its file, and the files of its further pages
// where each page is a file of its own ("<name>_<page>.<ext>").
qint64 OutputBytes(const QString& path)
{
    const QFileInfo fi(path);
    qint64 bytes = fi.size();
    const QString pages = fi.completeBaseName() + QStringLiteral("_*.") + fi.suffix();
    for (const QFileInfo& page : fi.dir().entryInfoList({pages}, QDir::Files))
        bytes += page.size();
    return bytes;
}

// "report <output> at <n> notes: <s> s whole, <bytes> bytes; longest stall
// <ms> ms (met); rows <ms> ms (met) or -; writing the file <ms> ms (met);
// progress box with Cancel up: yes, while writing: yes"
void PrintOutput(const char* output, int notes, double seconds, qint64 bytes, double stallMs,
                 double rowsStallMs, double fileStallMs, bool boxUp, bool fileBoxUp)
{
    const QByteArray rows = rowsStallMs < 0
                                ? QByteArray("-")
                                : QByteArray::number(rowsStallMs, 'f', 0) + " ms (" + Met(rowsStallMs) + ')';
    std::printf("  report %s at %d notes: %.2f s whole, %lld bytes; longest stall %.0f ms (%s); rows %s; "
                "writing the file %.0f ms (%s); progress box with Cancel up: %s, while writing: %s\n",
                output, notes, seconds, static_cast<long long>(bytes), stallMs, Met(stallMs),
                rows.constData(), fileStallMs, Met(fileStallMs), boxUp ? "yes" : "no",
                fileBoxUp ? "yes" : "no");
}

// The same rows drawn as the project draws its page (bench::BareNoteList):
// read in the report's order through the C API, each row's eight texts as
// the project makes them (the note is the denomination and the type joined
// by a space, the amounts with two decimals, the value the current value
// times the quantity). Answers the pages drawn, -1 on an error.
int PlainList(const bench::BareDb& bare, const QString& pdf, int pagesOfReport)
{
    // The report's rows and order, its columns named as the translation
    // names its tables.
    CCollectionItemsSet set(theApp().Context(), theApp().File().GetDatabase());
    const NotesQuery listed =
        NodeNotesQuery(nullptr, set, nullptr).SetOrderBy(QStringLiteral("[Types].[Country]"));
    jet::SelectParts parts = jet::translate(listed.ToSql()).select;
    // The plain reference writes the list's ids (the trash can's, the want
    // list's) into its text.
    for (const QVariant& value : listed.GetValues())
        parts.where.replace(parts.where.indexOf(QLatin1Char('?')), 1, QString::number(value.toLongLong()));
    QString sql =
        QStringLiteral("SELECT \"Types\".Country, \"Types\".Denomination, \"Types\".Description, CatNum, "
                       "Grade, \"Serial Number\", Quantity, \"Amount Paid\", \"Current Value\" FROM ") +
        parts.from;
    if (!parts.where.isEmpty())
        sql += QStringLiteral(" WHERE ") + parts.where;
    if (!parts.orderBy.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + parts.orderBy;
    bench::BareDb::Cursor rows(bare, sql);
    if (!rows.IsOpen())
        return -1;
    const QLocale locale;
    // Currency is kept in ten-thousandths; an amount of none prints empty.
    const auto money = [&](const QString& tenThousandths, qint64 times) {
        return tenThousandths.isEmpty()
                   ? QString()
                   : locale.toString(double(tenThousandths.toLongLong() * times) / 10000.0, 'f', 2);
    };
    int drawn = 0;
    bench::BareNoteList(
        [&](bench::NoteListTexts& row) {
            if (!rows.Next())
                return false;
            const qint64 quantity = rows.Text(6).toLongLong();
            row = {rows.Text(0),           rows.Text(1) + u' ' + rows.Text(2),
                   rows.Text(3),           rows.Text(4),
                   rows.Text(5),           QString::number(quantity),
                   money(rows.Text(7), 1), money(rows.Text(8), quantity)};
            return true;
        },
        QStringLiteral("All Notes"), pagesOfReport, pdf, &drawn);
    return drawn;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    tools::GenOptions o;
    QList<QByteArray> outputs = {"pdf", "html", "xlsx", "png"};
    for (int i = 1; i + 1 < argc; i += 2) {
        if (QByteArray(argv[i]) == "--notes") {
            o.notes = std::atoi(argv[i + 1]);
        } else if (QByteArray(argv[i]) == "--outputs") {
            outputs = QByteArray(argv[i + 1]).split(',');
        } else {
            std::fprintf(stderr, "usage: bench_report_drivers [--notes N] [--outputs pdf,html,xlsx,png]\n");
            return 2;
        }
    }
    const bool pdf = outputs.contains("pdf");
    QTemporaryDir dir;
    qputenv("HOME", dir.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")).toUtf8());
    qputenv("XDG_DOCUMENTS_DIR", dir.filePath(QStringLiteral("Documents")).toUtf8());
    QApplication app(argc, argv);
    // The options dialog is accepted as it comes, with a page range where
    // one is asked for.
    rpt::SetDialogRunner([](QDialog& dialog) {
        if (auto* options = qobject_cast<rpt::CPrintOptionsDialog*>(&dialog); options && g_lastPage > 0) {
            options->RangeButton()->setChecked(true);
            options->FromSpin()->setValue(1);
            options->ToSpin()->setValue(g_lastPage);
        }
        return int(QDialog::Accepted);
    });
    QWidget window;
    window.resize(800, 600);
    window.show();
    BenchHost host;
    host.parent = &window;
    host.folder = dir.filePath(QStringLiteral("Reports"));
    QString error;
    if (!rpt::InstallShippedProjects(host.folder, nullptr, &error)) {
        std::fprintf(stderr, "cannot install the projects: %s\n", qPrintable(error));
        return 1;
    }
    // A tenth of the notes first, then all.
    tools::GenOptions tenth = o;
    tenth.notes = o.notes / 10;
    long before[2] = {0, 0};
    long peaks[2] = {0, 0};
    bool reset = true;
    double reportSeconds = 0;
    double pdfSeconds[2] = {0, 0};
    qint64 pdfBytes[2] = {0, 0};
    double plainSeconds = 0;
    int pages = 0;
    int plainPages = 0;
    double stallMs[2] = {0, 0};
    double rowsStallMs[2] = {0, 0};
    double fileStallMs[2] = {0, 0};
    bool boxUp[2] = {false, false};
    bool fileBoxUp[2] = {false, false};
    FileOutputRun fileRuns[2][std::size(kFileOutputs)];
    for (int run = 0; run < 2; ++run) {
        const QString data = dir.filePath(run == 0 ? QStringLiteral("tenth") : QStringLiteral("all"));
        theApp().Settings().SetDataDirectory(data);
        const QString path = theApp().File().GetDatabasePath();
        QDir().mkpath(QFileInfo(path).absolutePath());
        if (!tools::GenerateCollectionFile(path, run == 0 ? tenth : o, &error) ||
            !theApp().File().OpenDatabase(true)) {
            std::fprintf(stderr, "cannot make or open %s: %s\n", qPrintable(path), qPrintable(error));
            return 1;
        }
        host.output = dir.filePath(QStringLiteral("report%1.pdf").arg(run));
        // Heap freed by the generation goes back to the system, so that
        // what the report holds shows in its resident size.
        malloc_trim(0);
        if (pdf) {
            reset = bench::ResetPeakResident() && reset;
            before[run] = bench::ProcessStatusKb("VmRSS");
            {
                reports::CReportDrivers drivers(host);
                ReportWatch watch(host.output);
                const auto t0 = Clock::now();
                stallMs[run] = bench::LongestStall(
                    [&] { drivers.RunReport(QStringLiteral("BankNoteList.lst"), nullptr); });
                reportSeconds = Seconds(Clock::now() - t0);
                pdfSeconds[run] = reportSeconds;
                watch.Finish();
                rowsStallMs[run] = watch.m_rowsGapMs;
                fileStallMs[run] = watch.m_fileGapMs;
                boxUp[run] = watch.m_boxWithCancel;
                fileBoxUp[run] = watch.m_fileBoxWithCancel;
            }
            peaks[run] = bench::ProcessStatusKb("VmHWM");
            pdfBytes[run] = OutputBytes(host.output);
            pages = bench::PdfPages(host.output);
            {
                const bench::BareDb bare(path);
                const auto p0 = Clock::now();
                plainPages = PlainList(bare, dir.filePath(QStringLiteral("plain%1.pdf").arg(run)), pages);
                plainSeconds = Seconds(Clock::now() - p0);
            }
        }
        for (size_t f = 0; f < std::size(kFileOutputs); ++f) {
            const FileOutput& out = kFileOutputs[f];
            if (!outputs.contains(out.key))
                continue;
            host.target = out.target;
            host.dpi = out.dpi;
            g_lastPage = out.lastPage;
            host.output = dir.filePath(QStringLiteral("report%1.%2").arg(run).arg(QLatin1String(out.ext)));
            reports::CReportDrivers drivers(host);
            ReportWatch watch(host.output);
            FileOutputRun& r = fileRuns[run][f];
            const auto t0 = Clock::now();
            r.stallMs =
                bench::LongestStall([&] { drivers.RunReport(QStringLiteral("BankNoteList.lst"), nullptr); });
            r.seconds = Seconds(Clock::now() - t0);
            watch.Finish();
            r.fileStallMs = watch.m_fileGapMs;
            r.boxUp = watch.m_boxWithCancel;
            r.fileBoxUp = watch.m_fileBoxWithCancel;
            r.bytes = OutputBytes(host.output);
            if (!QFileInfo::exists(host.output))
                std::fprintf(stderr, "no %s was written\n", qPrintable(host.output));
        }
        host.target = rpt::kTargetPdf;
        host.dpi = 0;
        g_lastPage = 0;
        theApp().File().CloseDatabase(false);
    }

    std::printf("notes: %d\n", o.notes);
    if (pdf) {
        std::printf("report: %d pages in %.2f s, %.1f pages/s\n", pages, reportSeconds,
                    reportSeconds > 0 ? pages / reportSeconds : 0.0);
        std::printf(
            "bare list of the same rows drawn as the project's page (bare SQLite): %d pages in %.2f s, "
            "%.1f pages/s\n",
            plainPages, plainSeconds, plainSeconds > 0 ? plainPages / plainSeconds : 0.0);
        // Both sides draw the same texts on pages alike: the ratio of their
        // times is the ratio of their costs.
        std::printf("time ratio report/bare list, same rows and page: %.2f\n",
                    plainSeconds > 0 ? reportSeconds / plainSeconds : 0.0);
        if (!reset)
            std::printf("(the peak could not be set back: the peaks below include the file's generation)\n");
        std::printf(
            "resident before the report / its peak: %ld / %ld kB at %d notes, %ld / %ld kB at %d notes\n",
            before[0], peaks[0], tenth.notes, before[1], peaks[1], o.notes);
        const long growth = (peaks[1] - before[1]) - (peaks[0] - before[0]);
        const double perNote = o.notes > tenth.notes ? growth * 1024.0 / (o.notes - tenth.notes) : 0.0;
        // Under a byte a note is the allocator's noise, not rows kept.
        std::printf(
            "the report's peak grows by %ld kB from %d to %d notes (%.1f bytes a note; flat is 0): %s\n",
            growth, tenth.notes, o.notes, perNote, perNote < 1.0 ? "flat" : "not flat");
    }
    // One line per output and size: its whole time and its stalls, each
    // with its own key.
    std::printf("each output of the report, at each size (the stall target is 200 ms):\n");
    for (int run = 0; run < 2; ++run) {
        const int notes = run == 0 ? tenth.notes : o.notes;
        if (pdf)
            PrintOutput("PDF", notes, pdfSeconds[run], pdfBytes[run], stallMs[run], rowsStallMs[run],
                        fileStallMs[run], boxUp[run], fileBoxUp[run]);
        for (size_t f = 0; f < std::size(kFileOutputs); ++f) {
            if (!outputs.contains(kFileOutputs[f].key))
                continue;
            const FileOutputRun& r = fileRuns[run][f];
            PrintOutput(kFileOutputs[f].label, notes, r.seconds, r.bytes, r.stallMs, -1, r.fileStallMs,
                        r.boxUp, r.fileBoxUp);
        }
    }
    return 0;
}
