// The road of bench_winsel that prints a View By reference list through the
// report engine:
//   report-dealers  View By > Dealers of a file with MARROWDALE_BENCH_DEALERS
//                   dealers (100,000 by default) added, every row selected,
//                   "Output Report Using..." of the selection handed to the
//                   frame as a list's context menu hands it (the frame's
//                   active list being this one), the shipped note list
//                   project chosen and the PDF target: a data line a dealer
//                   (a dealer's row gives no note field). The figures run
//                   from the command to the job's end.
// Its bare side: the same dealers read in the list's order on SQLite's C
// API, each drawn as the project draws a row of no note field, on pages
// drawn as the project's (bench::BareNoteList), into a PDF file.
#pragma once

#include <QString>
#include <QStringList>

namespace winselviewbyrep {

QStringList Roads();

// The file the road starts from: file with the dealers added (made once
// beside it, in folder, as the print-dealers road makes it); file itself
// for another road.
QString PreparedSource(const QString& road, const QString& file, const QString& folder);

// The child of the road: the window started, the list shown and printed,
// its figures printed. The process's exit code.
int RunRoad(const QString& road);

} // namespace winselviewbyrep
