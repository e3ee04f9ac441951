// The road of bench_winsel that prints a View By reference list:
//   print-dealers  View By > Dealers of a file with MARROWDALE_BENCH_DEALERS
//                  dealers (100,000 by default) added, File/Print with the
//                  list's print dialog answered with the table layout, the
//                  dealer's name and city, no totals, printed to a PDF file:
//                  the figures run from the dialog's OK to the job's end.
// Its bare side: the same rows read in the list's order on SQLite's C API
// and drawn as the table pages hold them (bench::BareTablePages) onto a job
// printer's PDF file. MARROWDALE_BENCH_PAGES_COPY=DIR copies both sides'
// PDF files there, to compare.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class CCoinCollObject;
class CColumnInfo;
class CDealer;
class CShell;
class CMainFrame;
class COtherListView;

namespace listprint {
struct TableLayout;
}

namespace winselprint {

QStringList Roads();

// The file the road starts from: file with the dealers added (made once
// beside it, in folder); empty when it cannot be made (printed).
QString PreparedSource(const QString& road, const QString& file, const QString& folder);

// View By > Dealers shown in frame through allDealers (the node the list
// keeps: it outlives the list's use) and read to its last row; null
// (printed) when it does not show.
COtherListView* ShowAllDealers(CMainFrame& frame, CDealer& allDealers);
// The View By list of node shown in frame and read to its last row; null
// (printed, with name) when it does not show.
COtherListView* ShowViewByList(CMainFrame& frame, CCoinCollObject& node, const char* name);

// The child of the road: the window started, the list shown and printed,
// its figures printed. The process's exit code.
int RunRoad(const QString& road);

// The bare side of a list's print: sql's rows read from file on SQLite's C
// API and drawn as the table pages of layout hold them
// (bench::BareTablePages) onto a job printer's PDF file at path;
// milliseconds, the pages drawn in *pages.
double BarePrintRows(const QString& file, const QString& sql, const listprint::TableLayout& layout,
                     const QString& path, int* pages);
using BareListPrint = std::function<double(const QString& file, const listprint::TableLayout& layout,
                                           const QString& path, int* pages)>;

// File/Print of list, shown in frame: its dialog answered with the table
// layout, title, no totals, every row, printed to a PDF file; the figures
// run from the dialog's OK to the job's end and are printed with
// barePrint's, "ok" when shown, the file written and no message shown. The
// process's exit code.
int PrintShownList(CShell& shell, CMainFrame& frame, COtherListView& list, const QString& title,
                   const QList<const CColumnInfo*>& printed, const BareListPrint& barePrint, bool shown);

} // namespace winselprint
