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

#include <QString>
#include <QStringList>

class CDealer;
class CMainFrame;
class COtherListView;

namespace winselprint {

QStringList Roads();

// The file the road starts from: file with the dealers added (made once
// beside it, in folder); empty when it cannot be made (printed).
QString PreparedSource(const QString& road, const QString& file, const QString& folder);

// View By > Dealers shown in frame through allDealers (the node the list
// keeps: it outlives the list's use) and read to its last row; null
// (printed) when it does not show.
COtherListView* ShowAllDealers(CMainFrame& frame, CDealer& allDealers);

// The child of the road: the window started, the list shown and printed,
// its figures printed. The process's exit code.
int RunRoad(const QString& road);

} // namespace winselprint
