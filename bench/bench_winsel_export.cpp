/*
 * Exports "My Collection" to a workbook or a collection file, or a View By Dealers list to HTML,
 * through the program's own calls, and times each against a bare equivalent. RunRoad waits for the
 * window's start-up work, runs the export with an Answerer clicking OK on message boxes, and
 * optionally a canceller that cuts it. It then checks the output and runs the bare side:
 * libxlsxwriter for the workbook, one SQL copy for the collection file, or a hand-written table
 * for the HTML. Every road prints its figures in one form, with ok meaning the counts matched and
 * no message showed.
 */
#include "bench/bench_winsel_export.h"

#include "app/collectapp.h"
#include "app/mainframe.h"
#include "app/shell.h"
#include "bench/bench_winsel_folders.h"
#include "bench/support/bareroads.h"
#include "bench/support/baresqlite.h"
#include "bench/support/benchfixture.h"
#include "bench/support/peakresident.h"
#include "bench/support/progresscancel.h"
#include "bench/support/stallmeter.h"
#include "bench/support/windowstart.h"
#include "collection/columns/headermgr.h"
#include "collection/lists/coinlistview.h"
#include "collection/lists/htmlexport.h"
#include "collection/lists/listhtmlexport.h"
#include "collection/model/collection.h"
#include "collection/model/collectionexport.h"
#include "collection/model/collectionmodels.h"
#include "collection/model/folderdocument.h"
#include "collection/model/referencenodes.h"
#include "collection/model/workbookexport.h"
#include "data/records/collectionitemsset.h"
#include "data/records/displayrecord.h"
#include "data/session/document.h"
#include "platform/dao/daodatabase.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <memory>
#include <sqlite3.h>
#include <xlsxwriter.h>

namespace winselexport {

namespace {

using bench::Clock;
using bench::Millis;
using bench::PrintFigure;

// Road names as passed on the command line; any road other than these two and dealers-html runs as
// export-mdb.
const QString kXlsx = QStringLiteral("export-xlsx");
const QString kMdb = QStringLiteral("export-mdb");
const QString kDealersHtml = QStringLiteral("dealers-html");

// OK to a message box (a workbook's note of continued texts), counted.
class Answerer : public QObject
{
public:
    Answerer()
    {
        // Polls every 5 ms from the event loop, which turns inside the export, so a message box is
        // answered while ExportCollections is still running.
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                messages << box->text();
                std::printf("  message: %s\n", qPrintable(box->text().simplified()));
                // A box without OK is rejected so the export never waits on it; its text still
                // fails ok.
                if (QAbstractButton* ok = box->button(QMessageBox::Ok))
                    ok->click();
                else
                    box->reject();
            }
        });
        m_timer.start();
    }
    QStringList messages;

private:
    QTimer m_timer;
};

// The rows of a workbook's first sheet, header included.
qint64 SheetRows(const QString& path)
{
    QProcess python;
    // Counts the "<row " elements of the first sheet's XML inside the packed file, so the header
    // row is counted too. The caller subtracts one.
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import sys, zipfile\n"
                                 "z = zipfile.ZipFile(sys.argv[1])\n"
                                 "print(z.read('xl/worksheets/sheet1.xml').count(b'<row '))\n"),
                  path});
    // Waits up to 600000 ms; a timeout or a failing script gives -1.
    if (!python.waitForFinished(600000) || python.exitCode() != 0)
        return -1;
    return python.readAllStandardOutput().trimmed().toLongLong();
}

// The bare workbook: the rows read through SQLite, each column by its kind
// into a plain libxlsxwriter workbook, packed. Milliseconds, -1 on an error.
double BareWorkbook(const QString& source, qint64 collection, const QString& out)
{
    bench::BareDb bare(source);
    bare.SetValues({QVariant(qint32(collection))});
    // The statement is built before the clock starts, so only reading and writing are timed; the
    // bound value is the collection id of its condition.
    const QString sql = NotesQuery(WorkbookColumnList(), CCollectionItemsSet::NotesJoin())
                            .AddCondition(NotesOfCollection(qint32(collection)))
                            .ToSql();
    const auto t0 = Clock::now();
    lxw_workbook_options options = {};
    // In constant-memory mode each row is flushed as the next begins, so rows must be written in
    // rising order, as the running row counter does.
    options.constant_memory = LXW_TRUE;
    const QByteArray name = QFile::encodeName(out);
    lxw_workbook* book = workbook_new_opt(name.constData(), &options);
    if (!book)
        return -1;
    lxw_worksheet* sheet = workbook_add_worksheet(book, "My Collection");
    // Row 0 is left empty and data starts at row 1, so row - 1 is the count of rows written.
    lxw_row_t row = 1;
    const double read = bare.EachJet(sql, [&](sqlite3_stmt* st) {
        const int columns = sqlite3_column_count(st);
        for (int c = 0; c < columns; ++c) {
            switch (sqlite3_column_type(st, c)) {
            case SQLITE_INTEGER:
            // Integers and floats alike are written as numbers; NULL and BLOB cells are skipped,
            // leaving the cell empty.
            case SQLITE_FLOAT:
                worksheet_write_number(sheet, row, lxw_col_t(c), sqlite3_column_double(st, c), nullptr);
                break;
            case SQLITE_TEXT:
                worksheet_write_string(sheet, row, lxw_col_t(c),
                                       reinterpret_cast<const char*>(sqlite3_column_text(st, c)), nullptr);
                break;
            default:
                break;
            }
        }
        ++row;
    });
    // Closing packs the workbook into the file, so the packing falls inside the timed span.
    const bool closed = workbook_close(book) == LXW_NO_ERROR;
    PrintFigure("bare_rows", double(row - 1));
    // Either a failed read, shown as a negative result, or a failed close makes the whole result
    // -1.
    return read >= 0 && closed ? Millis(Clock::now() - t0) : -1;
}

// The bare copy: one CREATE TABLE ... AS SELECT of the collection's notes
// from the source (attached read-only) into a new file, in one
// transaction. Milliseconds, -1 on an error.
double BareCopy(const QString& source, qint64 collection, const QString& out)
{
    // Opening the new file is timed too.
    const auto t0 = Clock::now();
    sqlite3* db = nullptr;
    // SQLITE_OPEN_URI lets the ATTACH below take the file: URI with mode=ro, so the source is
    // opened read-only.
    if (sqlite3_open_v2(QFile::encodeName(out).constData(), &db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI, nullptr) != SQLITE_OK) {
        // SQLite may hand back a handle even when opening fails; closing it, or a null one, is
        // harmless.
        sqlite3_close(db);
        return -1;
    }
    const QString sql =
        QStringLiteral("ATTACH 'file:%1?mode=ro' AS src; BEGIN; CREATE TABLE \"My Collection\" AS "
                       "SELECT * FROM src.%2 WHERE CollectionId = %3; COMMIT; DETACH src;")
            .arg(source, bench::QuotedNotes())
            .arg(collection);
    char* error = nullptr;
    // sqlite3_exec runs the statements in order and stops at the first error, leaving its text in
    // error.
    const bool ok = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error) == SQLITE_OK;
    sqlite3_close(db);
    const double ms = Millis(Clock::now() - t0);
    if (!ok)
        std::fprintf(stderr, "bare copy: %s\n", error ? error : "");
    sqlite3_free(error);
    return ok ? ms : -1;
}

// The bare page of a View By list: its statement read through SQLite, a
// table line of each row's cells written to out. Milliseconds, -1 on an
// error.
double BareListPage(const QString& source, const QString& sql, const QString& out, qint64* rows)
{
    bench::BareDb bare(source);
    QFile file(out);
    if (!file.open(QIODevice::WriteOnly))
        return -1;
    // The clock starts after the file is opened, so opening is not timed.
    const auto t0 = Clock::now();
    *rows = 0;
    QByteArray lines;
    const double read = bare.EachJet(sql, [&](sqlite3_stmt* st) {
        lines += "<tr>";
        for (int c = 0; c < sqlite3_column_count(st); ++c) {
            lines += "<td>";
            // A NULL cell gives an empty cell; text is HTML-escaped so markup in a value stays
            // text.
            if (const auto* text = sqlite3_column_text(st, c))
                lines += QString::fromUtf8(reinterpret_cast<const char*>(text)).toHtmlEscaped().toUtf8();
            lines += "</td>";
        }
        lines += "</tr>\r\n";
        // The buffer is flushed each time it passes 1 MiB (1048576 bytes), which bounds memory on
        // large lists; the remainder is written after the loop.
        if (lines.size() > (1 << 20)) {
            file.write(lines);
            lines.clear();
        }
        ++*rows;
    });
    file.write(lines);
    file.close();
    return read >= 0 ? Millis(Clock::now() - t0) : -1;
}

// dealers-html: View By > Dealers listed whole, then Export to HTML of the
// list with the dialog's defaults (a picture strip, every column of the kind).
int RunDealersHtml(const QString& source)
{
    CShell shell(theApp());
    const bench::StartedWindow window = bench::StartWindow(shell);
    // Shows the whole of View By > Dealers, as RunDealersHtml's caller prepared it with one dealer
    // per note.
    CDealer dealers(-1);
    IFolderDocument* folders = CCollectionModels::Of(theApp().Context()).FolderDocument();
    CDocument* doc = theApp().Context().Document();
    if (!window.list || !folders || !doc || !folders->ShowViewByObject(&dealers)) {
        std::fprintf(stderr, "View By > Dealers does not show\n");
        shell.ExitInstance();
        return 1;
    }
    auto* list = dynamic_cast<CMDListView*>(doc->GetViewByListView());
    // Waits up to an hour for the list to hold all of its rows before exporting.
    bench::RunUntil([&] { return list && list->HasAllRows(); }, 3600000);
    if (!list || list->GetItemCount() == 0) {
        std::fprintf(stderr, "View By > Dealers has no rows\n");
        shell.ExitInstance();
        return 1;
    }
    PrintFigure("rows", list->GetItemCount());
    htmlexport::Options options;
    // Every column of the selected node kind is exported, as the dialog's defaults would do.
    if (const CColumnArray* pColumns =
            CCollectionModels::Of(theApp().Context())
                .Columns()
                ->GetColumnArray(CCollectionModels::Of(theApp().Context()).SelectedNodeKind()))
        for (CColumnInfo* pColumn : *pColumns)
            options.columns << pColumn;
    options.showInBrowser = false;
    // The page and its bare counterpart live in a temporary folder removed when the function
    // returns.
    QTemporaryDir scratch;
    const QString target = QDir(scratch.path()).filePath(QStringLiteral("dealers.htm"));
    // Taken before the timing, so the bare side reads the very statement the list shows.
    const QString sql = list->GetRecordSet()->GetSQL();

    bench::StallMeter meter;
    bench::ResetPeakResident();
    meter.Start();
    const auto start = Clock::now();
    const bool ran = htmlexport::WriteList(*list, target, options);
    const double whole = Millis(Clock::now() - start);
    const double stall = meter.Stop();
    const double peak = bench::PeakResidentMb();
    const double load = bench::LoadAverage1();
    qint64 did = -1;
    double bareMs = -1;
    if (ran) {
        QFile page(target);
        // Each exported row starts with "<tr height=", so counting that string gives the rows
        // written; an unreadable page gives -1.
        did = page.open(QIODevice::ReadOnly) ? page.readAll().count("<tr height=") : -1;
        qint64 bareRows = 0;
        bareMs =
            BareListPage(source, sql, QDir(scratch.path()).filePath(QStringLiteral("bare.htm")), &bareRows);
        PrintFigure("bare_rows", double(bareRows));
    }
    PrintFigure("columns", double(options.columns.size()));
    PrintFigure("page_mb", double(QFileInfo(target).size()) / 1e6);
    bench::PrintTimings(stall, whole, bareMs, peak, load);
    PrintFigure("done", double(did));
    PrintFigure("expected", double(list->GetItemCount()));
    // ok only when every listed row reached the page.
    PrintFigure("ok", did == list->GetItemCount() ? 1 : 0);
    shell.ExitInstance();
    return 0;
}

} // namespace

QStringList Roads()
{
    return {kXlsx, kMdb, kDealersHtml};
}

QString PreparedSource(const QString& road, const QString& file, const QString& folder)
{
    // As many dealers as notes, as the other View By roads list them.
    return road == kDealersHtml
               ? winselfolders::PreparedSource(QStringLiteral("attach-dealers"), file, folder)
               : file;
}

int RunRoad(const QString& road, const QString& source)
{
    // dealers-html shows a different list and has no collection to export, so it takes its own
    // path.
    if (road == kDealersHtml)
        return RunDealersHtml(source);
    CShell shell(theApp());
    const bench::StartedWindow window = bench::StartWindow(shell);
    // Only the notes list has ExportCollections; any other view fails the road.
    auto* list = dynamic_cast<CCoinListView*>(window.list);
    if (!list) {
        shell.ExitInstance();
        return 1;
    }
    CCollection* mine = bench::FolderNamed(QStringLiteral("My Collection"));
    if (!mine) {
        shell.ExitInstance();
        return 1;
    }
    const qint64 collection = mine->GetID();
    // The expected count comes from the source file, which the child's copy was made of.
    const qint64 notes =
        bench::Scalar(source, QStringLiteral("SELECT Count(*) FROM %1 WHERE CollectionId = %2")
                                  .arg(bench::QuotedNotes())
                                  .arg(collection));
    PrintFigure("rows", double(notes));

    QTemporaryDir scratch;
    const QString target =
        QDir(scratch.path())
            .filePath(road == kXlsx ? QStringLiteral("export.xlsx") : QStringLiteral("export.mdb"));
    CCoinListView::ExportChoice choice;
    choice.path = target;
    choice.collections = {{qint32(collection), QStringLiteral("My Collection")}};

    // The command comes after its two dialogs: the window's own start-up
    // work (every row, the totals, the details page and its pictures) is
    // done by then.
    bench::RunUntil([&] { return list->HasAllRows() && bench::TotalsShown(window.frame); });
    QCoreApplication::processEvents();

    Answerer answerer;
    // Unset or non-numeric gives 0, so there is no cut and no canceller.
    const int cutSeconds = qEnvironmentVariableIntValue("MARROWDALE_BENCH_EXPORT_SECONDS");
    std::unique_ptr<bench::ProgressCanceller> canceller;
    if (cutSeconds > 0)
        canceller = std::make_unique<bench::ProgressCanceller>(bench::ProgressCanceller::When::AfterBox,
                                                               cutSeconds, false);
    bench::StallMeter meter;
    bench::ResetPeakResident();
    meter.Start();
    const auto start = Clock::now();
    const bool exported = list->ExportCollections(choice);
    const double whole = Millis(Clock::now() - start);
    const double stall = meter.Stop();
    // A turn: a stall sampler (MARROWDALE_BENCH_STALL_STACKS) writes down
    // the stall up to the return.
    QCoreApplication::processEvents();
    const double peak = bench::PeakResidentMb();
    const double load = bench::LoadAverage1();

    qint64 did = -1;
    qint64 expected = notes;
    double bareMs = -1;
    const QString bareOut =
        QDir(scratch.path())
            .filePath(road == kXlsx ? QStringLiteral("bare.xlsx") : QStringLiteral("bare.mdb"));
    if (canceller) {
        // Cut: cancelled, and the target not made.
        PrintFigure("cut_seconds", cutSeconds);
        PrintFigure("cancel_ms", double(canceller->CancelMs()));
        // A cut counts as done, 1 against an expected 1, only if the canceller pressed Cancel, the
        // export returned false and no file exists at the target.
        did = canceller->Cancelled() && !exported && !QFile::exists(target) ? 1 : 0;
        expected = 1;
    } else if (exported && road == kXlsx) {
        // Minus the header row; a failed count gives -2 and fails ok.
        did = SheetRows(target) - 1;
        bareMs = BareWorkbook(source, collection, bareOut);
    } else if (exported) {
        // The collection file's table is counted directly, matching the bare copy's table name.
        did = bench::Scalar(target, QStringLiteral("SELECT Count(*) FROM \"My Collection\""));
        bareMs = BareCopy(source, collection, bareOut);
    }
    PrintFigure("file_mb", double(QFileInfo(target).size()) / 1e6);
    bench::PrintTimings(stall, whole, bareMs, peak, load);
    PrintFigure("done", double(did));
    PrintFigure("expected", double(expected));
    PrintFigure("ok", did == expected && answerer.messages.isEmpty() ? 1 : 0);
    shell.ExitInstance();
    return 0;
}

} // namespace winselexport
