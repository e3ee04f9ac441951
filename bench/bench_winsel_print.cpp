#include "bench/bench_winsel_print.h"

#include "app/collectapp.h"
#include "app/collectdoc.h"
#include "app/mainframe.h"
#include "app/shell.h"
#include "bench/support/bareroads.h"
#include "bench/support/benchfixture.h"
#include "bench/support/peakresident.h"
#include "bench/support/rununtil.h"
#include "bench/support/stallmeter.h"
#include "bench/support/windowstart.h"
#include "collection/columns/columninfo.h"
#include "collection/columns/headermgr.h"
#include "collection/lists/otherlistview.h"
#include "collection/model/collectionmodels.h"
#include "collection/model/referencenodes.h"
#include "data/records/columncodes.h"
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
#include <QPainter>
#include <QPdfWriter>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <sqlite3.h>

namespace winselprint {

namespace {

using bench::Clock;
using bench::Millis;
using bench::PrintFigure;

int DealerCount()
{
    const int n = qEnvironmentVariableIntValue("MARROWDALE_BENCH_DEALERS");
    return n > 0 ? n : 100000;
}

// The bare side: the dealers' names and cities read in name order and
// drawn, rowsPerPage a page, into a PDF file.
double BarePrint(const QString& path, int rowsPerPage, QString* pages)
{
    return BarePrintRows(path, "SELECT DealerName, City FROM Dealers ORDER BY DealerName", rowsPerPage,
                         pages);
}

} // namespace

double BarePrintRows(const QString& path, const char* sql, int rowsPerPage, QString* pages)
{
    QTemporaryDir scratch;
    const auto t0 = Clock::now();
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return -1;
    }
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return -1;
    }
    QPdfWriter writer(QDir(scratch.path()).filePath(QStringLiteral("bare.pdf")));
    writer.setPageSize(QPageSize(QPageSize::Letter));
    writer.setResolution(600);
    QPainter painter(&writer);
    const int line = writer.height() / (rowsPerPage + 8);
    int row = 0, page = 1;
    while (sqlite3_step(st) == SQLITE_ROW) {
        if (row == rowsPerPage) {
            writer.newPage();
            row = 0;
            ++page;
        }
        const QString first = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        const QString second = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
        painter.drawText(0, (row + 4) * line, first);
        painter.drawText(writer.width() / 3, (row + 4) * line, second);
        ++row;
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    painter.end();
    *pages = QString::number(page);
    return Millis(Clock::now() - t0);
}

QStringList Roads()
{
    return {QStringLiteral("print-dealers")};
}

QString PreparedSource(const QString& road, const QString& file, const QString& folder)
{
    if (!Roads().contains(road))
        return file;
    const QString prepared = QDir(folder).filePath(QFileInfo(file).completeBaseName() +
                                                   QStringLiteral("-dealers-%1.mdb").arg(DealerCount()));
    if (QFileInfo::exists(prepared))
        return prepared;
    const QString work = prepared + QStringLiteral(".part");
    QFile::remove(work);
    if (!QFile::copy(file, work)) {
        std::fprintf(stderr, "cannot copy %s\n", qPrintable(file));
        return QString();
    }
    QFile::setPermissions(work, QFile::permissions(work) | QFileDevice::WriteOwner);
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

COtherListView* ShowAllDealers(CMainFrame& frame, CDealer& allDealers)
{
    CCollectDoc* doc = frame.GetDocument();
    if (!doc || !doc->ShowViewByObject(&allDealers)) {
        std::fprintf(stderr, "View By > Dealers does not show\n");
        return nullptr;
    }
    COtherListView* list = nullptr;
    for (COtherListView* candidate : frame.findChildren<COtherListView*>())
        if (candidate->isVisible() || !list)
            list = candidate;
    if (!list)
        return nullptr;
    list->setFocus();
    bench::RunUntil([&] { return list->HasAllRows(); }, 600000);
    return list;
}

int RunRoad(const QString& road)
{
    CShell shell(theApp());
    const bench::StartedWindow window = bench::StartWindow(shell);
    if (!window.list)
        return 1;
    CMainFrame* frame = window.frame;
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
    for (const int code : {int(kColumnName), int(kColumnContactCity)}) {
        if (CColumnInfo* column = mgr->FindContactColumn(code)) {
            column->SetWidth(192);
            columns.append(column);
        }
    }
    mgr->SetPrintColumns(COtherListView::PrintFieldKindOf(COtherListView::kModeDealers), columns);

    return PrintShownList(shell, *frame, *list, QStringLiteral("Dealers"), BarePrint, true);
}

int PrintShownList(CShell& shell, CMainFrame& frame, COtherListView& list, const QString& title,
                   const BareListPrint& barePrint, bool shown)
{
    QTemporaryDir scratch;
    const QString pdf = QDir(scratch.path()).filePath(QStringLiteral("list.pdf"));
    bench::StallMeter meter;
    Clock::time_point start = Clock::now();
    QStringList messages;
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
    const double whole = Millis(Clock::now() - start);
    const double stall = meter.Stop();
    const double peak = bench::PeakResidentMb();
    const double load = bench::LoadAverage1();
    answer.stop();
    const int pages = list.GetPrintPageCount();
    QString barePages;
    const double bare =
        barePrint(theApp().File().GetDatabase()->GetName(), list.PrintPlan().RowsPerPage(), &barePages);
    PrintFigure("stall_ms", stall);
    PrintFigure("whole_ms", whole);
    PrintFigure("bare_ms", bare);
    PrintFigure("peak_mb", peak);
    PrintFigure("load1", load);
    PrintFigure("pages", pages);
    PrintFigure("bare_pages", barePages.toDouble());
    PrintFigure("pdf_mb", double(QFileInfo(pdf).size()) / 1e6);
    PrintFigure("ok", shown && QFileInfo::exists(pdf) && messages.isEmpty() ? 1 : 0);
    shell.ExitInstance();
    return 0;
}

} // namespace winselprint
