/*
 * Benchmarks printing the All Dealers View By list through the report engine against a bare
 * drawing of the same rows. RunRoad starts the window, shows and selects every dealer row, sets
 * answers for the project-choice and print-options dialogs, times the frame's report command, then
 * reads the page count of the PDF it wrote. BarePrint then reads the dealers straight from the
 * SQLite file and draws them through BareNoteList, given that page count so its footers agree.
 * Both sides' figures go to standard output through PrintFigure and PrintTimings.
 */
#include "bench/bench_winsel_viewbyrep.h"

#include "app/collectapp.h"
#include "app/mainframe.h"
#include "app/shell.h"
#include "bench/bench_winsel_print.h"
#include "bench/support/bareroads.h"
#include "bench/support/benchfixture.h"
#include "bench/support/peakresident.h"
#include "bench/support/rununtil.h"
#include "bench/support/stallmeter.h"
#include "bench/support/windowroads.h"
#include "bench/support/windowstart.h"
#include "collection/lists/otherlistview.h"
#include "collection/model/referencenodes.h"
#include "platform/dao/daodatabase.h"
#include "reports/engine/engineui.h"
#include "reports/engine/reportjob.h"
#include "res/commands.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <cstdio>
#include <optional>
#include <sqlite3.h>

namespace winselviewbyrep {

namespace {

using bench::Clock;
using bench::Millis;
using bench::PrintFigure;

const QString kReportDealers = QStringLiteral("report-dealers");
// Matched by substring against the entries of the project dialog's list.
const QString kProject = QStringLiteral("BankNoteList.lst");

// The bare side: the dealers' keys read in name order, each drawn as the
// list project draws a row of no note field (its note cell, the type and
// denomination joined by a space, is a space; every other cell is empty),
// with the project's page around the rows. Milliseconds, -1 on an error.
double BarePrint(const QString& path, const QString& title, const QString& pdf, int pages, int* rows,
                 int* drawn)
{
    // The clock starts before the file is opened, so opening and preparing count in the bare time.
    const auto t0 = Clock::now();
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return -1;
    }
    sqlite3_stmt* st = nullptr;
    // The statement is prepared before BareNoteList starts, and each call of the row callback
    // steps it once; SQLITE_DONE or an error ends the list by answering false.
    if (sqlite3_prepare_v2(db, "SELECT DealerId FROM Dealers WHERE DealerId > 0 ORDER BY DealerName", -1, &st,
                           nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return -1;
    }
    *rows = 0;
    bench::BareNoteList(
        [&](bench::NoteListTexts& row) {
            if (sqlite3_step(st) != SQLITE_ROW)
                return false;
            // Clearing the row empties all eight cells each time; only the note cell gets a single
            // space, so it is still measured and drawn while every empty cell is skipped.
            row = {};
            row[1] = QStringLiteral(" ");
            ++*rows;
            return true;
        },
        title, pages, pdf, drawn);
    sqlite3_finalize(st);
    sqlite3_close(db);
    return Millis(Clock::now() - t0);
}

} // namespace

QStringList Roads()
{
    return {kReportDealers};
}

QString PreparedSource(const QString& road, const QString& file, const QString& folder)
{
    // For this file's one road the dealers file is made as winselprint's print-dealers road makes
    // it; any other road name gets file back unchanged.
    return Roads().contains(road) ? winselprint::PreparedSource(QStringLiteral("print-dealers"), file, folder)
                                  : file;
}

int RunRoad(const QString& road)
{
    Q_UNUSED(road);
    CShell shell(theApp());
    const bench::StartedWindow window = bench::StartWindow(shell);
    // A missing window list ends the child with exit code 1; a missing dealers list does too,
    // after the shell is shut down.
    if (!window.list)
        return 1;
    CMainFrame* frame = window.frame;
    CDealer allDealers(-1);
    COtherListView* list = winselprint::ShowAllDealers(*frame, allDealers);
    if (!list) {
        shell.ExitInstance();
        return 1;
    }
    // The list the frame's list commands act on.
    frame->SetActiveListView(list);
    // Selecting every row makes selected equal rows, which the ok figure checks at the end.
    list->selectAll();
    const int rows = list->GetItemCount();
    const int selected = list->GetSelectedCount();
    PrintFigure("rows", rows);
    PrintFigure("half", selected);

    QTemporaryDir scratch;
    const QString pdf = QDir(scratch.path()).filePath(QStringLiteral("dealers.pdf"));
    // Held in an optional so that reset can destroy the answerer as soon as the command returns,
    // before the PDF is inspected.
    std::optional<bench::ModalAnswerer> answer(std::in_place, bench::Questions::Refused);
    // The project dialog gets the first list entry containing the project's file name; with none
    // it is rejected after a line is printed.
    answer->On<rpt::CProjectSelectDialog>([](rpt::CProjectSelectDialog* choose) {
        const QList<QListWidgetItem*> found = choose->List()->findItems(kProject, Qt::MatchContains);
        if (found.isEmpty()) {
            std::printf("  no %s to choose\n", qPrintable(kProject));
            choose->reject();
            return;
        }
        choose->List()->setCurrentItem(found.first());
        choose->accept();
    });
    // The print options dialog is set to the PDF target and pointed at the scratch file, which the
    // figures look for afterwards.
    answer->On<rpt::CPrintOptionsDialog>([&pdf](rpt::CPrintOptionsDialog* printing) {
        printing->TargetCombo()->setCurrentIndex(
            printing->TargetCombo()->findData(QString::fromLatin1(rpt::kTargetPdf)));
        printing->FileEdit()->setText(pdf);
        static_cast<QDialog*>(printing)->accept();
    });
    // The stall meter, the peak resident reset and the clock all start just before the command, so
    // the figures cover only its run.
    bench::StallMeter meter;
    bench::ResetPeakResident();
    meter.Start();
    const auto start = Clock::now();
    // As a list's context menu hands the command to the frame.
    frame->RunListFrameCommand(cmd::ID_OUTPUT_REPORT_USING);
    const double whole = Millis(Clock::now() - start);
    const double stall = meter.Stop();
    const double peak = bench::PeakResidentMb();
    const double load = bench::LoadAverage1();
    // The messages are copied out before reset destroys the answerer that gathered them.
    const QStringList messages = answer->messages;
    answer.reset();
    const bool written = QFileInfo::exists(pdf);
    // pages comes from pdfinfo on the program's PDF, zero when no file was written; the bare side
    // gets this count for its "Page n of m" footers.
    const int pages = written ? bench::PdfPages(pdf) : 0;
    int bareRows = 0;
    int barePages = 0;
    // The bare title repeats the program's title format with the selected count; 100000 selected
    // rows give "100000 Selected Items from: All Dealers".
    const double bare =
        BarePrint(theApp().File().GetDatabase()->GetName(),
                  QStringLiteral("%1 Selected Items from: All Dealers").arg(selected),
                  QDir(scratch.path()).filePath(QStringLiteral("bare.pdf")), pages, &bareRows, &barePages);
    bench::PrintTimings(stall, whole, bare, peak, load);
    PrintFigure("bare_rows", bareRows);
    PrintFigure("pages", pages);
    PrintFigure("bare_pages", barePages);
    PrintFigure("pdf_mb", written ? double(QFileInfo(pdf).size()) / 1e6 : 0.0);
    // ok is 1 only when the PDF exists, no dialog messages were gathered and every row was
    // selected.
    PrintFigure("ok", written && messages.isEmpty() && selected == rows ? 1 : 0);
    shell.ExitInstance();
    return 0;
}

} // namespace winselviewbyrep
