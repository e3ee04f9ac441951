// The roads of bench_winsel that export "My Collection" whole, in the real
// main window (a child of its own, as every road):
//   export-xlsx  File > Export of "My Collection" to a new .xlsx workbook;
//   export-mdb   the same to a new .mdb collection file.
//   dealers-html View By > Dealers (as many dealers as notes, the file of
//                attach-dealers) exported to HTML with the dialog's defaults;
//                its bare side reads the list's statement through SQLite and
//                writes a table line a row.
// Each runs the notes list's export with the choice its dialogs hand back
// (the file and the collection), from the window's thread as the command
// does, once the window's start-up work is done (as after the dialogs);
// done when it returned. The bare sides: the same rows read through
// SQLite's C API and written by plain libxlsxwriter (constant memory, then
// packed), or copied by one CREATE TABLE ... AS SELECT into an attached new
// file in one transaction.
// MARROWDALE_BENCH_EXPORT_SECONDS=S cuts the export: Cancel is pressed in
// its progress window after S seconds, and the figures run to the export's
// return (no bare side; the check: cancelled, and no file at the target).
#pragma once

#include <QString>
#include <QStringList>

namespace winselexport {

// The roads of this file.
QStringList Roads();

// The file a road starts from: dealers-html's is attach-dealers' (made
// once beside the file, in folder); the others start from file.
QString PreparedSource(const QString& road, const QString& file, const QString& folder);

// The child of a road of this file: the window started, the road run and its
// figures printed (as bench_winsel's roads print them); source is the file
// the child's copy was made of. The process's exit code.
int RunRoad(const QString& road, const QString& source);

} // namespace winselexport
