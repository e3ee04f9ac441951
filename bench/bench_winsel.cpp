// bench_winsel [--notes N[,N...]] [--road NAME[,NAME...]] [--print-seconds S]
//              [--keep DIR] [--display :N]
//
// Each command on a large selection, in the real main window: the program
// started in a child process on a home of its own holding a fresh copy of
// a generated file (10,000 and 100,000 notes by default; DIR/notes-N.mdb,
// else MARROWDALE_BENCH_FILES's, else generated into DIR), its largest
// folder "My Collection" listed with every other row selected (a scattered
// half), then one road per child, through the window's own menu command,
// its modal dialogs answered as a user answers them (a timer finds the
// active modal window and presses its button):
//   delete       Actions/Delete, confirmed Yes: the notes go into "Deleted
//                Items"; done when the list is read again.
//   move, copy   Actions/Move/Copy Notes into the first other collection the
//                dialog offers; done when the progress window is closed and
//                (a move) the list read again.
//   move-cancel  the same move, Cancel pressed in the progress window once
//                the first chunk is done; its figures run from the press to
//                the list read again keeping its selection.
//   preview      File/Print Preview, the list's print dialog answered with
//                the table layout, totals and "Print Selected Items Only"
//                (two columns that fit across the page): done at the
//                preview's first page shown.
//   print        the preview's Print to a PDF file, for at most S seconds
//                (--print-seconds, 60 by default; 0 prints every page): the
//                figures run from the press of Print to the job's end.
//                MARROWDALE_BENCH_PRINT_LAYOUT=catalog answers the dialog
//                with the catalogue layout instead (the bare side still draws
//                the two columns).
//   file-print   File/Print (Ctrl+P): Output Options with the same two
//                columns, totals and "Print selected items only", then its
//                Print with the PDF target in the printing options, for at
//                most S seconds (Cancel in the job's progress box): the
//                figures run from the press of Print to the job's end.
//   totals       Tools/Show Totals: done at its dialog shown.
//   empty-trash, remove-duplicates, delete-collection, delete-listed: the
//                sweeps of a whole collection or file (bench_winsel_sweeps.h).
//   clone, attachment, image   bench/bench_winsel_add.h.
//   print-dealers   bench/bench_winsel_print.h.
//   properties, apply-values    bench/bench_winsel_more.h (on --road only).
//   labels, note-details        bench/bench_winsel_drivers.h.
//   export-xlsx, export-mdb, dealers-html   bench/bench_winsel_export.h.
//   delete-country, attach-dealers   bench/bench_winsel_folders.h (on --road only).
//   ebay-current, ebay-completed, ebay-both, marketplace, quick-add,
//   export-html, delete-dealers   bench/bench_winsel_measure.h (on --road only).
//   browser      bench/bench_winsel_browser.h (on --road only).
//   values-html, values-quick-add, values-attach   bench/bench_winsel_values.h
//                (on --road only).
//   report-dealers   bench/bench_winsel_viewbyrep.h (on --road only).
//   print-queries    bench/bench_winsel_savedq.h (on --road only).
// For each: the longest stall of the window's event loop from the press to
// done, the whole time to done, the bare side (the same work on SQLite's C
// API on a connection of its own: a change in one transaction on another
// fresh copy of the file, the list's keys read in order, the pages read and
// drawn, the sums taken), their ratio, the road's own peak resident memory
// and the 1-minute load at its end, and a check that the road did its work
// (ok or FAILED). Figures only; nothing else is asserted.
#include "app/collectapp.h"
#include "app/mainframe.h"
#include "app/shell.h"
#include "bench/bench_winsel_add.h"
#include "bench/bench_winsel_browser.h"
#include "bench/bench_winsel_drivers.h"
#include "bench/bench_winsel_export.h"
#include "bench/bench_winsel_folders.h"
#include "bench/bench_winsel_measure.h"
#include "bench/bench_winsel_more.h"
#include "bench/bench_winsel_print.h"
#include "bench/bench_winsel_savedq.h"
#include "bench/bench_winsel_sweeps.h"
#include "bench/bench_winsel_values.h"
#include "bench/bench_winsel_viewbyrep.h"
#include "bench/support/bareroads.h"
#include "bench/support/baresqlite.h"
#include "bench/support/benchfixture.h"
#include "bench/support/peakresident.h"
#include "bench/support/progresscancel.h"
#include "bench/support/stallmeter.h"
#include "bench/support/windowstart.h"
#include "collection/columns/headermgr.h"
#include "collection/lists/mdlistview.h"
#include "collection/lists/movecoinsdlg.h"
#include "collection/model/collection.h"
#include "collection/model/collectionmodels.h"
#include "collection/model/notesquery.h"
#include "notes/totalsdlg.h"
#include "reports/appprinter.h"
#include "reports/designer/newprintdlg.h"
#include "reports/engine/engineui.h"
#include "reports/engine/reportjob.h"
#include "reports/ovprintdlg.h"
#include "reports/previewview.h"
#include "reports/printstatus.h"
#include "res/commands.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QToolBar>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

using bench::Clock;
using bench::Millis;
using bench::PrintFigure;
using bench::RunUntil;

const QStringList kRoads = {QStringLiteral("delete"),      QStringLiteral("move"),    QStringLiteral("copy"),
                            QStringLiteral("move-cancel"), QStringLiteral("preview"), QStringLiteral("print"),
                            QStringLiteral("file-print"),  QStringLiteral("totals")};

// The source file of the child's copy, for the bare side and the counts
// before the road.
constexpr const char* kSourceVariable = "MARROWDALE_BENCH_SOURCE";

// A count of notes of the file.
qint64 NotesIn(const QString& path, qint64 collectionId = -1)
{
    QString sql = QStringLiteral("SELECT Count(*) FROM ") + bench::QuotedNotes();
    if (collectionId >= 0)
        sql += QStringLiteral(" WHERE CollectionId = %1").arg(collectionId);
    return bench::Scalar(path, sql);
}

// The preview's Print: the toolbar's action of that name.
QAction* PrintActionOf(QDialog& preview)
{
    for (QToolBar* bar : preview.findChildren<QToolBar*>()) {
        for (QAction* action : bar->actions()) {
            if (action->text().remove(QLatin1Char('&')) == QStringLiteral("Print"))
                return action;
        }
    }
    return nullptr;
}

// The pages of a PDF file (its page objects), -1 when it is not there.
int PdfPages(const QString& pdf)
{
    QFile file(pdf);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QString text = QString::fromLatin1(file.readAll());
    return int(text.count(QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]"))));
}

// The first whole number of a text ("1,234 notes": 1234), -1 for none.
qint64 NumberIn(const QString& text)
{
    QString digits;
    for (const QChar c : text) {
        if (c.isDigit())
            digits += c;
        else if (!digits.isEmpty() && c != u',' && c != u'.' && c != u'\'' && !c.isSpace())
            break;
    }
    return digits.isEmpty() ? -1 : digits.toLongLong();
}

// Answers the modal windows of the roads as a user does, a few
// milliseconds after each shows: Yes to a question, the target and Move or
// Copy in "Move or Copy Notes", the table layout with totals and the
// selected items only in the list's print dialog, the PDF's name in a file
// dialog; the preview and the Totals dialog are noted as shown (the meter
// stopped there), then closed, or (printing) the preview's Print pressed.
class Answerer : public QObject
{
public:
    Answerer(bench::StallMeter& meter, Clock::time_point& start) : m_meter(meter), m_start(start)
    {
        m_timer.setInterval(2);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { Look(); });
        m_timer.start();
    }

    // The collection a move or copy goes to, and whether it copies.
    qint64 target = -1;
    bool copy = false;
    // The preview's Print is pressed once it shows; the job is cancelled
    // after printSeconds (0: never).
    bool print = false;
    int printSeconds = 0;
    QString pdf;

    // What was seen.
    double shownMs = -1;
    double shownStall = -1;
    int pages = 0;
    QString totalsSelected;
    double printMs = -1;
    double printStall = -1;
    int printed = -1;
    // The share of the report job's bar done at its Cancel.
    double printedShare = -1;
    bool printBoxed = false;
    QStringList messages;

private:
    void Look()
    {
        if (m_printBoxed && m_printClock.elapsed() >= qint64(printSeconds) * 1000)
            TimeBox();
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            messages << box->text();
            std::printf("  message: %s\n", qPrintable(box->text().simplified()));
            QAbstractButton* yes = box->button(QMessageBox::Yes);
            QAbstractButton* ok = box->button(QMessageBox::Ok);
            if (yes || ok)
                (yes ? yes : ok)->click();
            else
                box->reject();
        } else if (auto* move = qobject_cast<CMoveCoinsDlg*>(modal)) {
            QListWidget* list = move->GetCollectionList();
            const auto collectionAt = [list](int row) {
                return static_cast<CCollection*>(list->item(row)->data(Qt::UserRole).value<void*>());
            };
            int row = 0;
            for (int i = 0; i < list->count(); ++i) {
                if (collectionAt(i) && collectionAt(i)->GetID() == target)
                    row = i;
            }
            if (list->count() == 0) {
                std::fprintf(stderr, "no collection to move to\n");
                move->reject();
                return;
            }
            list->setCurrentRow(row);
            list->item(row)->setSelected(true);
            if (collectionAt(row))
                target = collectionAt(row)->GetID();
            move->GetCopyBox()->setChecked(copy);
            move->GetOkButton()->click();
        } else if (auto* options = qobject_cast<COVPrintDlg*>(modal)) {
            // MARROWDALE_BENCH_PRINT_LAYOUT=catalog prints the catalogue layout.
            (qEnvironmentVariable("MARROWDALE_BENCH_PRINT_LAYOUT") == QLatin1String("catalog")
                 ? options->m_pCatalog
                 : options->m_pTableFormat)
                ->setChecked(true);
            options->m_pShowTotals->setChecked(true);
            options->m_pSelectedOnly->setChecked(true);
            options->m_pTitle->setText(QStringLiteral("Half"));
            options->accept();
        } else if (auto* preview = qobject_cast<CPhonePreviewView*>(modal)) {
            Shown();
            pages = preview->PageCount();
            if (!print) {
                preview->reject();
                return;
            }
            if (m_printPressed)
                return;
            m_printPressed = true;
            QAction* action = PrintActionOf(*preview);
            if (!action) {
                std::fprintf(stderr, "the preview has no Print\n");
                preview->reject();
                return;
            }
            // Pressed from the preview's own loop, as a click is.
            QTimer::singleShot(0, preview, [this, preview, action] {
                PrintPressed([action] { action->trigger(); });
                // A job cut short leaves the preview open.
                if (preview->isVisible())
                    preview->reject();
            });
        } else if (auto* output = qobject_cast<rpt::CNewPrintDlg*>(modal)) {
            if (m_printPressed)
                return;
            m_printPressed = true;
            output->SelectedOnlyCheck()->setChecked(true);
            output->TotalsCheck()->setChecked(true);
            output->TitleEdit()->setText(QStringLiteral("Half"));
            QTimer::singleShot(0, output, [this, output] {
                PrintPressed([output] { output->PrintButton()->click(); });
                if (output->isVisible())
                    output->CloseButton()->click();
            });
        } else if (auto* printing = qobject_cast<rpt::CPrintOptionsDialog*>(modal)) {
            printing->TargetCombo()->setCurrentIndex(
                printing->TargetCombo()->findData(QString::fromLatin1(rpt::kTargetPdf)));
            printing->FileEdit()->setText(pdf);
            static_cast<QDialog*>(printing)->accept();
        } else if (qobject_cast<QProgressDialog*>(modal) || qobject_cast<CPrintStatus*>(modal) ||
                   modal->objectName() == QLatin1String("ProgressDlg")) {
            // The work's own progress: left to run.
            return;
        } else if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
            dialog->selectFile(pdf);
            // Its own accept, which takes the name typed.
            static_cast<QDialog*>(dialog)->accept();
        } else if (auto* printDialog = qobject_cast<QPrintDialog*>(modal)) {
            printDialog->accept();
        } else if (auto* totals = qobject_cast<CTotalsDlg*>(modal)) {
            Shown();
            totalsSelected = totals->GetText(158);
            totals->accept();
        } else if (modal != m_unknown) {
            m_unknown = modal;
            m_unknownSince.start();
        } else if (m_unknownSince.elapsed() > 3000) {
            std::fprintf(stderr, "an unexpected window: %s \"%s\", closed\n",
                         modal->metaObject()->className(), qPrintable(modal->windowTitle()));
            modal->close();
        }
    }

    // A press of Print: the time box started, the peak and the meter anew,
    // the job timed to its end.
    template <class Press> void PrintPressed(Press&& press)
    {
        m_printBoxed = printSeconds > 0;
        m_printClock.start();
        bench::ResetPeakResident();
        m_meter.Start();
        const auto t0 = Clock::now();
        press();
        printMs = Millis(Clock::now() - t0);
        printStall = m_meter.Stop();
        m_printBoxed = false;
    }

    void Shown()
    {
        if (shownMs >= 0)
            return;
        shownMs = Millis(Clock::now() - m_start);
        shownStall = m_meter.Stop();
    }

    // Past the time box: the page the status box tells, then Cancel.
    void TimeBox()
    {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (auto* status = qobject_cast<CPrintStatus*>(top)) {
                const QStringList words = status->m_pPage->text().split(QLatin1Char(' '));
                if (words.size() > 1)
                    printed = words.at(1).toInt();
            }
        }
        // The report job's box: how far its bar went, then its Cancel.
        printedShare = winseldrivers::CancelReportJobBox();
        printBoxed = true;
        CPrintStatus::SetAborted(true);
        m_printBoxed = false;
    }

    bench::StallMeter& m_meter;
    Clock::time_point& m_start;
    QTimer m_timer;
    // The time box of a job: armed from the press of Print.
    bool m_printBoxed = false;
    QElapsedTimer m_printClock;
    bool m_printPressed = false;
    QPointer<QWidget> m_unknown;
    QElapsedTimer m_unknownSince;
};

// The child: the window started, the largest folder's scattered half
// selected, then the road; its figures printed.
int RunRoad(const QString& road, int printSeconds)
{
    CShell shell(theApp());
    const bench::StartedWindow window = bench::StartWindow(shell);
    if (!window.list)
        return 1;
    CMainFrame* frame = window.frame;
    CMDListView* list = window.list;
    const bench::ScatteredHalf shown = bench::ShowScatteredHalfOfMyCollection(window);
    if (shown.rows < 0) {
        shell.ExitInstance();
        return 1;
    }
    const int rows = shown.rows;
    const int half = shown.half;
    const std::vector<qint64> keys = list->KeepSelection().keys;
    PrintFigure("rows", rows);
    PrintFigure("half", half);

    const QString path = theApp().File().GetDatabase()->GetName();
    const QString source = qEnvironmentVariable(kSourceVariable);
    const qint64 folder = bench::FolderNamed(QStringLiteral("My Collection"))->GetID();
    const qint64 trash =
        bench::Scalar(source, QStringLiteral("SELECT CollectionID FROM Collections WHERE Type = 666"));
    const qint64 target = bench::Scalar(
        source, QStringLiteral("SELECT CollectionID FROM Collections WHERE Type NOT IN (666, 7777) AND "
                               "CollectionID <> %1 ORDER BY CollectionID LIMIT 1")
                    .arg(folder));
    const QString pdf = QDir::home().filePath(QStringLiteral("print.pdf"));
    const QString barePdf = QDir::home().filePath(QStringLiteral("bare.pdf"));

    // Printing: the PDF printer of Print Setup's "print to file", and two
    // columns that fit across the page (no question before the job).
    const bool printing = road == QLatin1String("preview") || road.endsWith(QLatin1String("print"));
    if (printing) {
        auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(pdf);
        SetAppPrinter(printer);
        CHeaderMgr* columns = CCollectionModels::Of(theApp().Context()).Columns();
        columns->SetPrintColumns(11, {columns->FindMasterColumn(79), columns->FindMasterColumn(0)});
    }

    bench::StallMeter meter;
    Clock::time_point start;
    Answerer answerer(meter, start);
    answerer.target = target;
    answerer.copy = road == QLatin1String("copy");
    answerer.print = road == QLatin1String("print");
    answerer.printSeconds = printSeconds;
    answerer.pdf = pdf;
    std::unique_ptr<bench::ProgressCanceller> canceller;
    if (road == QLatin1String("move-cancel"))
        canceller =
            std::make_unique<bench::ProgressCanceller>(bench::ProgressCanceller::When::FirstChunk, 0, false);

    const int command = road == QLatin1String("delete")       ? cmd::ID_DELETE
                        : road == QLatin1String("totals")     ? cmd::ID_SHOW_TOTALS
                        : road == QLatin1String("preview")    ? cmd::ID_FILE_PRINT_PREVIEW
                        : road == QLatin1String("print")      ? cmd::ID_FILE_PRINT_PREVIEW
                        : road == QLatin1String("file-print") ? cmd::ID_FILE_PRINT
                                                              : cmd::ID_MOVE_COPY;
    const bool rereads = road == QLatin1String("delete") || road.startsWith(QLatin1String("move")) ||
                         sweeproads::Rereads(road);
    bench::ResetPeakResident();
    meter.Start();
    start = Clock::now();
    sweeproads::Files sweepFiles{path, source, trash, folder};
    if (sweeproads::Is(road) ? !sweeproads::Run(road, frame, sweepFiles)
                             : !bench::TriggerCommand(frame, command)) {
        shell.ExitInstance();
        return 1;
    }
    // The command is back: the rest of the road is the window's own (the
    // list's keys, the totals on the status bar).
    RunUntil(
        [&] {
            if (rereads && !list->HasAllRows())
                return false;
            if (bench::ProgressShown())
                return false;
            return bench::TotalsShown(frame);
        },
        3600000);
    const auto done = Clock::now();
    double whole = Millis(done - start);
    double stall = meter.Stop();
    const double peak = bench::PeakResidentMb();
    const double load = bench::LoadAverage1();
    if (answerer.shownMs >= 0) {
        // A dialog is the result: done when it showed.
        whole = answerer.shownMs;
        stall = answerer.shownStall;
    }

    // The collection the dialog was answered with.
    const qint64 moved = answerer.target;
    bench::BareDb bare(path);
    bare.SetValues(list->GetQuery().GetValues());
    double bareMs = -1;
    qint64 did = -1;
    qint64 expected = half;
    if (road == QLatin1String("delete") || road == QLatin1String("move") || road == QLatin1String("copy")) {
        const qint64 into = road == QLatin1String("delete") ? trash : moved;
        did = road == QLatin1String("copy") ? NotesIn(path) - NotesIn(source)
                                            : NotesIn(path, into) - NotesIn(source, into);
        if (road == QLatin1String("copy") && NotesIn(path, moved) - NotesIn(source, moved) != did)
            did = -1;
        // The bare change on a fresh copy of the file as it was.
        QTemporaryDir scratch;
        const QString copy = QDir(scratch.path()).filePath(QStringLiteral("bare.mdb"));
        if (QFile::copy(source, copy)) {
            QFile::setPermissions(copy, QFile::permissions(copy) | QFileDevice::WriteOwner);
            // As the road's copy was before the start.
            if (bench::SyncAndRead(copy))
                bareMs = bench::BareChange(copy, keys, bench::BareRoadStatements(road, trash, moved));
        }
        PrintFigure("list_rows_after", list->GetItemCount());
    } else if (road == QLatin1String("move-cancel")) {
        // Nothing moved; the list read again keeps the half.
        did = NotesIn(path, moved) - NotesIn(source, moved);
        expected = 0;
        PrintFigure("moved", double(did));
        PrintFigure("cancelled", canceller->Cancelled() ? 1 : 0);
        PrintFigure("cancel_ms", double(canceller->CancelMs()));
        PrintFigure("road_stall_ms", stall);
        PrintFigure("road_ms", whole);
        stall = canceller->StallSinceCancel();
        whole = canceller->Cancelled() ? Millis(done - canceller->Pressed()) : -1;
        PrintFigure("selected_after", list->GetSelectedCount());
        PrintFigure("list_rows_after", list->GetItemCount());
        if (!canceller->Cancelled() || list->GetSelectedCount() != half || list->GetItemCount() != rows)
            did = -1;
        bareMs = bare.Keyset(list->GetQuery().ToSql());
    } else if (road == QLatin1String("preview") || road == QLatin1String("print")) {
        const int pages = answerer.pages;
        PrintFigure("pages", pages);
        const QString rowsSql = bench::BarePrintedRowsSql(list->GetQuery());
        const int rowsPerPage = pages > 1 ? std::max(1, half / pages) : std::max(1, half);
        if (road == QLatin1String("preview")) {
            did = pages;
            expected = pages > 0 ? pages : 1;
            bareMs = bench::BarePages(bare, rowsSql, 2, rowsPerPage, 1, barePdf);
        } else {
            // The preview's open, then the job from the press of Print.
            PrintFigure("open_ms", whole);
            PrintFigure("open_stall_ms", stall);
            const bool everyPage = QFile::exists(pdf) && !answerer.printBoxed;
            const int printed = everyPage ? pages : answerer.printed;
            PrintFigure("printed", printed);
            PrintFigure("boxed", answerer.printBoxed ? 1 : 0);
            PrintFigure("print_seconds", printSeconds);
            did = printed;
            expected = answerer.printBoxed ? std::max(1, printed) : pages;
            if (printed <= 0)
                did = -1;
            bareMs = bench::BarePages(bare, rowsSql, 2, rowsPerPage, std::max(1, printed), barePdf);
        }
    } else if (road == QLatin1String("file-print")) {
        // Pages of the PDF when the job ran to its end; else the share of
        // its bar at the Cancel, and the bare side draws that share of the
        // half at 50 rows a page.
        const int pages = answerer.printBoxed ? -1 : PdfPages(pdf);
        PrintFigure("pages", pages);
        PrintFigure("boxed", answerer.printBoxed ? 1 : 0);
        PrintFigure("print_seconds", printSeconds);
        PrintFigure("share", answerer.printedShare);
        const int rowsPerPage = pages > 0 ? std::max(1, half / pages) : 50;
        const int barePages =
            pages > 0 ? pages : std::max(1, int(answerer.printedShare * half / rowsPerPage));
        bareMs = bench::BarePages(bare, bench::BarePrintedRowsSql(list->GetQuery()), 2, rowsPerPage,
                                  barePages, barePdf);
        PrintFigure("bare_pages", barePages);
        did = answerer.printBoxed ? (answerer.printedShare > 0 ? 1 : 0) : (pages > 0 ? 1 : 0);
        expected = 1;
    } else if (sweeproads::Is(road)) {
        const sweeproads::Checked checked = sweeproads::Check(road, sweepFiles);
        did = checked.done;
        expected = checked.expected;
        bareMs = checked.bareMs;
    } else if (road == QLatin1String("totals")) {
        bench::BareSums sums;
        bareMs = bench::BareTotals(bare, list->GetQuery(), keys, &sums);
        did = NumberIn(answerer.totalsSelected);
        expected = sums.chosenQuantity;
        PrintFigure("totals_all_bare", double(sums.allQuantity));
    }
    if (road.endsWith(QLatin1String("print"))) {
        whole = answerer.printMs;
        stall = answerer.printStall;
    }
    bench::PrintTimings(stall, whole, bareMs, peak, load);
    PrintFigure("done", double(did));
    PrintFigure("expected", double(expected));
    PrintFigure("ok", did == expected ? 1 : 0);
    shell.ExitInstance();
    return 0;
}

void PrintRoad(const QString& road, const QMap<QString, double>& f)
{
    auto v = [&f](const char* key) { return f.value(QString::fromLatin1(key), -1); };
    const double bare = v("bare_ms");
    const double whole = v("whole_ms");
    const QByteArray what = road == QLatin1String("move-cancel")
                                ? QByteArray("move, Cancel: press to list again")
                                : road.toUtf8();
    std::printf("  %-34s %9.1f ms %10.1f ms %10.1f ms %7.2fx %8.1f %6.2f  %s (%.0f of %.0f)\n",
                what.constData(), v("stall_ms"), whole, bare, bare > 0 && whole >= 0 ? whole / bare : 0.0,
                v("peak_mb"), v("load1"),
                f.isEmpty()   ? "FAILED (no run)"
                : v("ok") > 0 ? "ok"
                              : "FAILED",
                v("done"), v("expected"));
    if (road == QLatin1String("move-cancel"))
        std::printf("  %-34s Cancel pressed after %.0f ms (%s); the road's longest stall %.1f ms, %.1f ms in "
                    "all; %.0f of %.0f rows selected after, %.0f notes moved\n",
                    "", v("cancel_ms"), v("cancelled") > 0 ? "pressed" : "not pressed", v("road_stall_ms"),
                    v("road_ms"), v("selected_after"), v("list_rows_after"), v("moved"));
    if (road == QLatin1String("preview"))
        std::printf("  %-34s %.0f pages; the bare side reads and draws the first page\n", "", v("pages"));
    if (road == QLatin1String("browser"))
        std::printf("  %-34s %.0f MB of pages; the bare side with every file synced %.1f ms (%.2fx)\n", "",
                    v("page_bytes") / 1e6, v("bare_synced_ms"),
                    v("bare_synced_ms") > 0 ? whole / v("bare_synced_ms") : 0.0);
    if (road == QLatin1String("file-print")) {
        if (v("boxed") > 0)
            std::printf(
                "  %-34s cut at %.0f s with %.0f%% of the job's bar done: the whole job %.0f s at that "
                "pace; the bare side draws as much of the half (%.0f pages of 50 rows)\n",
                "", v("print_seconds"), 100 * v("share"), v("share") > 0 ? whole / 1000 / v("share") : 0.0,
                v("bare_pages"));
        else
            std::printf("  %-34s %.0f pages in the PDF, %.1f pages a second; the bare side draws as many\n",
                        "", v("pages"), whole > 0 ? v("pages") * 1000 / whole : 0.0);
    }
    if (winseldrivers::Roads().contains(road) && v("boxed") > 0)
        std::printf("  %-34s cut at %.0f s with %.0f%% of the job's bar done (the laying out is its first "
                    "half); the bare side reads and draws as much of the half (%.0f notes)\n",
                    "", v("print_seconds"), 100 * v("share"), v("notes_done"));
    if (road == QLatin1String("print")) {
        const double seconds = whole / 1000.0;
        const double rate = seconds > 0 && v("printed") > 0 ? v("printed") / seconds : 0;
        std::printf("  %-34s %.0f of %.0f pages printed (%s), %.1f pages a second, the whole job %.0f s at "
                    "that pace; the preview opened in %.1f ms (stall %.1f ms); the bare side draws as many "
                    "pages\n",
                    "", v("printed"), v("pages"),
                    v("boxed") > 0 ? qPrintable(QStringLiteral("cut at %1 s").arg(v("print_seconds")))
                                   : "every page",
                    rate, rate > 0 ? v("pages") / rate : 0.0, v("open_ms"), v("open_stall_ms"));
    }
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    QList<int> sizes = {10000, 100000};
    const QStringList allRoads =
        kRoads + winseladd::Roads() + winseldrivers::Roads() + winselexport::Roads() + winselprint::Roads();
    QStringList roads = allRoads;
    QString keep;
    QString childRoad;
    int printSeconds = 60;
    bench::ChildSetup setup;
    for (int i = 1; i < argc; ++i) {
        const QByteArray a = argv[i];
        if (a == "--child" && i + 1 < argc) {
            childRoad = QString::fromLatin1(argv[++i]);
        } else if (a == "--notes" && i + 1 < argc) {
            sizes.clear();
            for (const QByteArray& n : QByteArray(argv[++i]).split(','))
                sizes << n.toInt();
        } else if (a == "--road" && i + 1 < argc) {
            roads = QString::fromLatin1(argv[++i]).split(u',', Qt::SkipEmptyParts);
        } else if (a == "--print-seconds" && i + 1 < argc) {
            printSeconds = std::atoi(argv[++i]);
        } else if (a == "--keep" && i + 1 < argc) {
            keep = QString::fromLocal8Bit(argv[++i]);
        } else if (a == "--display" && i + 1 < argc) {
            setup.display = QString::fromLocal8Bit(argv[++i]);
        } else {
            std::fprintf(stderr,
                         "usage: bench_winsel [--notes N[,N...]] [--road NAME[,NAME...]] "
                         "[--print-seconds S] [--keep DIR] [--display :N]\n"
                         "roads: %s; on --road only: %s\n",
                         qPrintable(allRoads.join(QStringLiteral(", "))),
                         qPrintable(sweeproads::Names().join(QStringLiteral(", "))));
            return 2;
        }
    }
    for (const QString& road : roads) {
        if (!allRoads.contains(road) && !sweeproads::Is(road) && !winselfolders::Roads().contains(road) &&
            !winselmore::Roads().contains(road) && !winselmeasure::Roads().contains(road) &&
            !winselbrowser::Roads().contains(road) && !winselvalues::Roads().contains(road) &&
            !winselviewbyrep::Roads().contains(road) && !winselsavedq::Roads().contains(road)) {
            std::fprintf(stderr, "no road %s; roads: %s, %s\n", qPrintable(road),
                         qPrintable(allRoads.join(QStringLiteral(", "))),
                         qPrintable(sweeproads::Names().join(QStringLiteral(", "))));
            return 2;
        }
    }
    if (!childRoad.isEmpty()) {
        bench::WindowApplication app(argc, argv);
        if (winseldrivers::Roads().contains(childRoad))
            return winseldrivers::RunRoad(childRoad, printSeconds);
        if (winseladd::Roads().contains(childRoad))
            return winseladd::RunRoad(childRoad, qEnvironmentVariable(kSourceVariable));
        if (winselexport::Roads().contains(childRoad))
            return winselexport::RunRoad(childRoad, qEnvironmentVariable(kSourceVariable));
        if (winselprint::Roads().contains(childRoad))
            return winselprint::RunRoad(childRoad);
        if (winselfolders::Roads().contains(childRoad))
            return winselfolders::RunRoad(childRoad, qEnvironmentVariable(kSourceVariable));
        if (winselmore::Roads().contains(childRoad))
            return winselmore::RunRoad(childRoad, qEnvironmentVariable(kSourceVariable));
        if (winselmeasure::Roads().contains(childRoad))
            return winselmeasure::RunRoad(childRoad, qEnvironmentVariable(kSourceVariable));
        if (winselbrowser::Roads().contains(childRoad))
            return winselbrowser::RunRoad(childRoad, qEnvironmentVariable(kSourceVariable));
        if (winselvalues::Roads().contains(childRoad))
            return winselvalues::RunRoad(childRoad, qEnvironmentVariable(kSourceVariable));
        if (winselviewbyrep::Roads().contains(childRoad))
            return winselviewbyrep::RunRoad(childRoad);
        if (winselsavedq::Roads().contains(childRoad))
            return winselsavedq::RunRoad(childRoad);
        return RunRoad(childRoad, printSeconds);
    }
    QCoreApplication app(argc, argv);
    QTemporaryDir scratch;
    const QString folder = keep.isEmpty() ? scratch.path() : keep;
    QDir().mkpath(folder);
    std::printf("screen: %s; each road on a fresh copy of the file, in a window of its own\n",
                setup.display.isEmpty() ? "offscreen"
                                        : qPrintable(QStringLiteral("X display ") + setup.display));
    for (int n : sizes) {
        const QString file = bench::CollectionFileOf(folder, n);
        if (file.isEmpty())
            return 1;
        std::printf("\n%d notes (%s, %.0f MB)\n", n, qPrintable(file), double(QFileInfo(file).size()) / 1e6);
        std::printf("  %-34s %12s %13s %13s %8s %8s %6s  %s\n", "road (scattered half of My Collection)",
                    "stall", "whole", "bare", "ratio", "peak MB", "load", "check");
        double rows = -1;
        double half = -1;
        for (const QString& road : roads) {
            bench::ChildRun run;
            run.file = winselfolders::Roads().contains(road)
                           ? winselfolders::PreparedSource(road, file, folder)
                           : winselprint::PreparedSource(
                                 road,
                                 sweeproads::PreparedSource(
                                     road, winselmeasure::PreparedSource(road, file, folder), folder),
                                 folder);
            if (winselviewbyrep::Roads().contains(road))
                run.file = winselviewbyrep::PreparedSource(road, file, folder);
            if (winselsavedq::Roads().contains(road))
                run.file = winselsavedq::PreparedSource(road, file, folder);
            if (winselexport::Roads().contains(road))
                run.file = winselexport::PreparedSource(road, file, folder);
            if (run.file.isEmpty())
                return 1;
            run.arguments = {QStringLiteral("--child"), road, QStringLiteral("--print-seconds"),
                             QString::number(printSeconds)};
            run.environment.insert(QString::fromLatin1(kSourceVariable), run.file);
            run.echo = true;
            const QMap<QString, double> f = bench::RunWindowChild(setup, run);
            rows = f.value(QStringLiteral("rows"), rows);
            half = f.value(QStringLiteral("half"), half);
            PrintRoad(road, f);
        }
        std::printf("  (My Collection: %.0f rows, %.0f selected in every other row)\n", rows, half);
    }
    return 0;
}
