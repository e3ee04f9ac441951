// The roads of bench_winsel that print a report engine project over the
// selection, from the list's context menu, in the real main window (a child
// of its own, as every road):
//   labels        "Print Labels Using...": the shipped label project chosen,
//                 the PDF target in the printing options.
//   note-details  "Note Details (1 Note per Page)": the shipped file card
//                 project, the PDF target.
// Each runs at most the given seconds (--print-seconds; 0: to the end);
// past it Cancel is pressed in the job's progress box and the share of its
// bar stands for the work done. The bar counts the laying out (the rows
// read and placed) as the first half of the job and the pages drawn as the
// second: a cut at 60 % has laid out every note and drawn a fifth of the
// pages, and the bare side reads and draws 60 % of the notes. The figures run from the
// command to the job's end. The bare side reads the same share of the half
// in plain SQL and draws each note's card or label to a PDF with QPainter:
// the same texts in the same fonts at the same places, the card's rule and
// bar code (bench::BareCards, bench::BareLabels).
#pragma once

#include <QString>
#include <QStringList>

namespace winseldrivers {

// The roads of this file.
QStringList Roads();

// A report job's progress box, as it shows: while the job lays out, a
// QProgressDialog; while its pages are drawn, the program's progress
// window, its bar carrying on. Presses its Cancel and answers the share of
// the job its bar shows (0..1), or -1 when neither shows.
double CancelReportJobBox();

// The child of a road of this file: the window started, the scattered half
// of "My Collection" selected, the road run and its figures printed; the
// process's exit code.
int RunRoad(const QString& road, int seconds);

} // namespace winseldrivers
