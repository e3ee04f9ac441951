// The roads of bench_winsel that write a page per selected note, in the real
// main window (a child of its own, as every road):
//   browser      View in Browser on the scattered half: each note's page
//                written, the opener replaced by a counter (no browser is
//                started); done when the command is back and the window
//                idle. MARROWDALE_BENCH_AT_MOST=N keeps the first N notes
//                of the half selected.
// The bare side: the chosen notes' rows, attachments and notebook rows read
// in one transaction on a fresh copy of the file, and the same pages' bytes
// written to as many new files; bare_synced_ms the same with each file and
// its folder synced to the disk, as the program writes a file of its own.
#pragma once

#include <QString>
#include <QStringList>

namespace winselbrowser {

// The roads of this file.
QStringList Roads();

// The child of a road of this file, as winseladd::RunRoad.
int RunRoad(const QString& road, const QString& source);

} // namespace winselbrowser
