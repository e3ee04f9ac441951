// The road of bench_winsel that prints the saved-queries list:
//   print-queries  View By > Queries of a file with MARROWDALE_BENCH_QUERIES
//                  saved queries (10,000 by default) added, File/Print with
//                  the list's print dialog answered with the table layout,
//                  the query's name and statement, no totals, printed to a
//                  PDF file: the figures run from the dialog's OK to the
//                  job's end.
// Its bare side: the same queries read in the list's order on SQLite's C
// API and drawn as the table pages hold them onto a job printer's PDF file.
#pragma once

#include <QString>
#include <QStringList>

namespace winselsavedq {

QStringList Roads();

// The file the road starts from: file with the queries added (made once
// beside it, in folder); empty when it cannot be made (printed).
QString PreparedSource(const QString& road, const QString& file, const QString& folder);

// The child of the road: the window started, the list shown and printed,
// its figures printed. The process's exit code.
int RunRoad(const QString& road);

} // namespace winselsavedq
