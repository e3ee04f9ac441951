#include "bench/bench_winsel_savedq.h"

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
#include "collection/model/viewbynodes.h"
#include "data/records/querydisplayset.h"
#include "reports/ovprintdlg.h"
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

namespace winselsavedq {

namespace {

using bench::Clock;
using bench::Millis;
using bench::PrintFigure;

int QueryCount()
{
    const int n = qEnvironmentVariableIntValue("MARROWDALE_BENCH_QUERIES");
    return n > 0 ? n : 10000;
}

// The bare side: the queries' names and statements read in name order and
// drawn, rowsPerPage a page, into a PDF file. Milliseconds, -1 on an error.
double BarePrint(const QString& path, int rowsPerPage, QString* pages)
{
    QTemporaryDir scratch;
    const auto t0 = Clock::now();
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return -1;
    }
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT Name, SQL FROM MSysQueryDefs ORDER BY Name", -1, &st, nullptr) !=
        SQLITE_OK) {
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
        const QString name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        const QString sql = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
        painter.drawText(0, (row + 4) * line, name);
        painter.drawText(writer.width() / 3, (row + 4) * line, sql);
        ++row;
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    painter.end();
    *pages = QString::number(page);
    return Millis(Clock::now() - t0);
}

} // namespace

QStringList Roads()
{
    return {QStringLiteral("print-queries")};
}

QString PreparedSource(const QString& road, const QString& file, const QString& folder)
{
    if (!Roads().contains(road))
        return file;
    const QString prepared = QDir(folder).filePath(QFileInfo(file).completeBaseName() +
                                                   QStringLiteral("-queries-%1.mdb").arg(QueryCount()));
    if (QFileInfo::exists(prepared))
        return prepared;
    const QString work = prepared + QStringLiteral(".part");
    QFile::remove(work);
    if (!QFile::copy(file, work)) {
        std::fprintf(stderr, "cannot copy %s\n", qPrintable(file));
        return QString();
    }
    QFile::setPermissions(work, QFile::permissions(work) | QFileDevice::WriteOwner);
    // Names with letters outside ASCII, statements as long as a user's.
    if (bench::BareChange(
            work, {},
            {QStringLiteral(
                 "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                 "INSERT INTO MSysQueryDefs (Name, SQL, Id) SELECT printf('Abfrage %06d \u00fcber "
                 "<Scheine>', i), printf('SELECT * FROM [My Collection] WHERE [Quantity] > %d AND "
                 "[Grade] = ''VF''', i), (SELECT COALESCE(MAX(Id), 0) FROM MSysQueryDefs) + i FROM n")
                 .arg(QueryCount())}) < 0 ||
        !QFile::rename(work, prepared)) {
        std::fprintf(stderr, "cannot prepare %s\n", qPrintable(prepared));
        QFile::remove(work);
        return QString();
    }
    return prepared;
}

int RunRoad(const QString& road)
{
    CShell shell(theApp());
    const bench::StartedWindow window = bench::StartWindow(shell);
    if (!window.list)
        return 1;
    CMainFrame* frame = window.frame;
    CQuery allQueries;
    CCollectDoc* doc = frame->GetDocument();
    if (!doc || !doc->ShowViewByObject(&allQueries)) {
        std::fprintf(stderr, "View By > Queries does not show\n");
        shell.ExitInstance();
        return 1;
    }
    COtherListView* list = nullptr;
    for (COtherListView* candidate : frame->findChildren<COtherListView*>())
        if (candidate->isVisible() || !list)
            list = candidate;
    if (!list || !list->IsQueriesList()) {
        std::fprintf(stderr, "the saved-queries list does not show\n");
        shell.ExitInstance();
        return 1;
    }
    list->setFocus();
    const int rows = list->GetItemCount();
    PrintFigure("rows", rows);
    PrintFigure("half", rows);
    CHeaderMgr* mgr = CCollectionModels::Of(theApp().Context()).Columns();
    CColumnArray columns;
    for (const int code : {int(CQueryDisplaySet::kCodeName), int(CQueryDisplaySet::kCodeSql)}) {
        CColumnInfo* column =
            code == CQueryDisplaySet::kCodeName ? mgr->FindContactColumn(code) : mgr->FindMasterColumn(code);
        if (column) {
            column->SetWidth(code == CQueryDisplaySet::kCodeName ? 192 : 528);
            columns.append(column);
        }
    }
    mgr->SetPrintColumns(COtherListView::PrintFieldKindOf(COtherListView::kModeQueries), columns);

    QTemporaryDir scratch;
    const QString pdf = QDir(scratch.path()).filePath(QStringLiteral("queries.pdf"));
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
            options->m_pTitle->setText(QStringLiteral("Queries"));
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
    frame->UpdateCommandUI();
    if (!bench::TriggerCommand(frame, cmd::ID_FILE_PRINT)) {
        std::fprintf(stderr, "File/Print is not enabled\n");
        shell.ExitInstance();
        return 1;
    }
    const double whole = Millis(Clock::now() - start);
    const double stall = meter.Stop();
    const double peak = bench::PeakResidentMb();
    const double load = bench::LoadAverage1();
    answer.stop();
    const int pages = list->GetPrintPageCount();
    QString barePages;
    const double bare =
        BarePrint(theApp().File().GetDatabase()->GetName(), list->PrintPlan().RowsPerPage(), &barePages);
    PrintFigure("stall_ms", stall);
    PrintFigure("whole_ms", whole);
    PrintFigure("bare_ms", bare);
    PrintFigure("peak_mb", peak);
    PrintFigure("load1", load);
    PrintFigure("pages", pages);
    PrintFigure("bare_pages", barePages.toDouble());
    PrintFigure("pdf_mb", double(QFileInfo(pdf).size()) / 1e6);
    PrintFigure("ok", QFileInfo::exists(pdf) && messages.isEmpty() && rows >= QueryCount() ? 1 : 0);
    shell.ExitInstance();
    return 0;
}

} // namespace winselsavedq
