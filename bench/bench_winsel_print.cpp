/*
 * Measures printing a View By reference list to a PDF file through the real main window, with a
 * bare SQLite print of the same rows beside it. PreparedSource makes a copy of the file with the
 * dealers added, once. RunRoad shows View By > Dealers, fixes the two printed columns and hands
 * over to PrintShownList. PrintShownList fires File/Print while a short timer answers each modal
 * window the command opens, then prints the timings, page counts and an ok flag. Other roads reuse
 * PrintShownList and BarePrintRows with their own list and statement.
 */
#include "bench/bench_winsel_print.h"

#include "app/collectapp.h"
#include "app/collectdoc.h"
#include "app/mainframe.h"
#include "app/shell.h"
#include "bench/support/bareroads.h"
#include "bench/support/baresqlite.h"
#include "bench/support/benchfixture.h"
#include "bench/support/peakresident.h"
#include "bench/support/rununtil.h"
#include "bench/support/stallmeter.h"
#include "bench/support/windowstart.h"
#include "collection/columns/columninfo.h"
#include "collection/columns/headermgr.h"
#include "collection/lists/listprintpages.h"
#include "collection/lists/otherlistview.h"
#include "collection/model/collectionmodels.h"
#include "collection/model/referencenodes.h"
#include "data/records/columncodes.h"
#include "reports/appprinter.h"
#include "reports/ovprintdlg.h"
#include "reports/printstatus.h"
#include "res/commands.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrinter>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <memory>

namespace winselprint {

namespace {

using bench::Clock;
using bench::Millis;
using bench::PrintFigure;

// An unset, unparsable, zero or negative variable gives 100,000, since
// qEnvironmentVariableIntValue yields 0 for the first two.
int DealerCount()
{
    const int n = qEnvironmentVariableIntValue("MARROWDALE_BENCH_DEALERS");
    return n > 0 ? n : 100000;
}

// The bare side: the dealers' names and cities read in the list's order.
double BarePrint(const QString& file, const listprint::TableLayout& layout, const QString& path, int* pages)
{
    return BarePrintRows(file, QStringLiteral("SELECT DealerName, City FROM Dealers ORDER BY DealerName"),
                         layout, path, pages);
}

} // namespace

// The bare table takes its title, captions, widths, rows per page and page frame from layout, so
// it breaks pages where the list's own print does. The figure is what BareTablePages returns.
double BarePrintRows(const QString& file, const QString& sql, const listprint::TableLayout& layout,
                     const QString& path, int* pages)
{
    const bench::BareDb bare(file);
    bench::BareTable table;
    table.title = layout.frame.title;
    table.captions = layout.titles;
    table.widths = layout.widths;
    table.rowsFirstPage = layout.rowsFirstPage;
    table.rowsPerPage = layout.rowsPerPage;
    table.pages = layout.frame.pages;
    const std::unique_ptr<QPrinter> printer = MakeJobPrinter();
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(path);
    return bench::BareTablePages(bare, sql, table, *printer, pages);
}

QStringList Roads()
{
    return {QStringLiteral("print-dealers")};
}

// Roads of other files pass through unchanged. The name carries the count, as in
// base-dealers-100000.mdb, so a copy made for one count is not reused for another, and an existing
// copy is returned as it is.
QString PreparedSource(const QString& road, const QString& file, const QString& folder)
{
    if (!Roads().contains(road))
        return file;
    const QString prepared = QDir(folder).filePath(QFileInfo(file).completeBaseName() +
                                                   QStringLiteral("-dealers-%1.mdb").arg(DealerCount()));
    if (QFileInfo::exists(prepared))
        return prepared;
    // The copy is built under a .part name and renamed only after the insert succeeds, so a failed
    // preparation leaves nothing under the name the exists check above trusts.
    const QString work = prepared + QStringLiteral(".part");
    QFile::remove(work);
    if (!QFile::copy(file, work)) {
        std::fprintf(stderr, "cannot copy %s\n", qPrintable(file));
        return QString();
    }
    // QFile::copy carries the source's permissions over, so the owner's write bit is added before
    // the insert.
    QFile::setPermissions(work, QFile::permissions(work) | QFileDevice::WriteOwner);
    // The recursive CTE counts i from 1 to the dealer count, one dealer per step. The eight-digit
    // padding makes name order follow i. Cities repeat every 50,000, so i = 7 and i = 50,007 both
    // get 'Town 00007'.
    if (bench::BareChange(work, {},
                          {QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                                          "WHERE i < %1) INSERT INTO Dealers (DealerName, City) SELECT "
                                          "printf('Dealer %08d', i), printf('Town %05d', i % 50000) FROM n")
                               .arg(DealerCount())}) < 0 ||
        !QFile::rename(work, prepared)) {
        std::fprintf(stderr, "cannot prepare %s\n", qPrintable(prepared));
        QFile::remove(work);
        return QString();
    }
    return prepared;
}

COtherListView* ShowViewByList(CMainFrame& frame, CCoinCollObject& node, const char* name)
{
    CCollectDoc* doc = frame.GetDocument();
    if (!doc || !doc->ShowViewByObject(&node)) {
        std::fprintf(stderr, "View By > %s does not show\n", name);
        return nullptr;
    }
    COtherListView* list = nullptr;
    // The first list found is always taken, and any later visible one replaces it. The result is
    // the last visible list, or the first list when none is visible.
    for (COtherListView* candidate : frame.findChildren<COtherListView*>())
        if (candidate->isVisible() || !list)
            list = candidate;
    if (!list)
        return nullptr;
    list->setFocus();
    // Waits up to 600,000 ms for every row to be read, so the row count and the print see the
    // whole list.
    bench::RunUntil([&] { return list->HasAllRows(); }, 600000);
    return list;
}

COtherListView* ShowAllDealers(CMainFrame& frame, CDealer& allDealers)
{
    return ShowViewByList(frame, allDealers, "Dealers");
}

int RunRoad(const QString& road)
{
    CShell shell(theApp());
    const bench::StartedWindow window = bench::StartWindow(shell);
    if (!window.list)
        return 1;
    CMainFrame* frame = window.frame;
    // The list keeps this node, so it lives on the stack until the print is done.
    CDealer allDealers(-1);
    COtherListView* list = winselprint::ShowAllDealers(*frame, allDealers);
    if (!list) {
        shell.ExitInstance();
        return 1;
    }
    const int rows = list->GetItemCount();
    PrintFigure("rows", rows);
    PrintFigure("half", rows);
    // The dealer's name and city, as they fit across the page.
    CHeaderMgr* mgr = CCollectionModels::Of(theApp().Context()).Columns();
    CColumnArray columns;
    QList<const CColumnInfo*> printed;
    // Only the columns the manager finds are used. Each is set to 192 wide, and printed keeps the
    // same columns for the bare layout.
    for (const int code : {int(kColumnName), int(kColumnContactCity)}) {
        if (CColumnInfo* column = mgr->FindContactColumn(code)) {
            column->SetWidth(192);
            columns.append(column);
            printed.append(column);
        }
    }
    mgr->SetPrintColumns(COtherListView::PrintFieldKindOf(COtherListView::kModeDealers), columns);

    return PrintShownList(shell, *frame, *list, QStringLiteral("Dealers"), printed, BarePrint, true);
}

int PrintShownList(CShell& shell, CMainFrame& frame, COtherListView& list, const QString& title,
                   const QList<const CColumnInfo*>& printed, const BareListPrint& barePrint, bool shown)
{
    // The scratch folder and both PDF files go away when this returns, which is why they can be
    // copied out below.
    QTemporaryDir scratch;
    const QString pdf = QDir(scratch.path()).filePath(QStringLiteral("list.pdf"));
    bench::StallMeter meter;
    // start is set here as well, so if no print dialog ever appears the figures cover the whole
    // command.
    Clock::time_point start = Clock::now();
    QStringList messages;
    // A modal dialog runs its own event loop inside TriggerCommand, and a QTimer keeps firing
    // there. Every 2 ms it answers whichever modal window is active.
    QTimer answer;
    answer.setInterval(2);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        if (auto* options = qobject_cast<COVPrintDlg*>(modal)) {
            options->m_pTableFormat->setChecked(true);
            options->m_pShowTotals->setChecked(false);
            options->m_pSelectedOnly->setChecked(false);
            options->m_pTitle->setText(title);
            // The peak, the stall meter and the clock restart just before OK, so filling in the
            // dialog stays out of the figures.
            bench::ResetPeakResident();
            meter.Start();
            start = Clock::now();
            options->accept();
        } else if (auto* files = qobject_cast<QFileDialog*>(modal)) {
            files->selectFile(pdf);
            static_cast<QDialog*>(files)->accept();
        } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            messages << box->text();
            std::printf("  message: %s\n", qPrintable(box->text().simplified()));
            box->reject();
        }
    });
    answer.start();
    frame.UpdateCommandUI();
    if (!bench::TriggerCommand(&frame, cmd::ID_FILE_PRINT)) {
        std::fprintf(stderr, "File/Print is not enabled\n");
        shell.ExitInstance();
        return 1;
    }
    // The figures are read as soon as TriggerCommand returns, before anything else here runs.
    const double whole = Millis(Clock::now() - start);
    const double stall = meter.Stop();
    const double peak = bench::PeakResidentMb();
    const double load = bench::LoadAverage1();
    answer.stop();
    const int pages = list.GetPrintPageCount();
    const QString barePdf = QDir(scratch.path()).filePath(QStringLiteral("bare.pdf"));
    int barePages = 0;
    // The bare side reads the program's database file, using the list's own table layout for the
    // printed columns with an empty title.
    const double bare = barePrint(theApp().File().GetDatabase()->GetName(),
                                  list.PrintPlan().Table(QString(), printed), barePdf, &barePages);
    // MARROWDALE_BENCH_PAGES_COPY=DIR: both sides' pages copied there, to compare.
    if (const QString copy = qEnvironmentVariable("MARROWDALE_BENCH_PAGES_COPY"); !copy.isEmpty()) {
        QFile::copy(pdf, QDir(copy).filePath(QStringLiteral("list.pdf")));
        QFile::copy(barePdf, QDir(copy).filePath(QStringLiteral("bare.pdf")));
    }
    bench::PrintTimings(stall, whole, bare, peak, load);
    PrintFigure("pages", pages);
    PrintFigure("bare_pages", barePages);
    PrintFigure("pdf_mb", double(QFileInfo(pdf).size()) / 1e6);
    // ok needs shown from the caller, the PDF file on disk and no message box seen.
    PrintFigure("ok", shown && QFileInfo::exists(pdf) && messages.isEmpty() ? 1 : 0);
    shell.ExitInstance();
    return 0;
}

} // namespace winselprint
