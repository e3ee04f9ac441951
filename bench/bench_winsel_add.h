// The roads of bench_winsel that add to each selected note, in the real main
// window (a child of its own, as every road):
//   clone        Actions/Clone Selected Record(s): a clone of each note;
//                done when the list is read again with the clones.
//   attachment   Actions/Add an Attachment: the dialog answered with a
//                description and a path, OK; done at the progress window
//                gone. Its figures run from the press of OK.
//   image        Actions/Add an Image: the picture's file chosen in the
//                open dialog; done at the progress window gone. Its figures
//                run from the choice.
// MARROWDALE_BENCH_AT_MOST=N keeps only the first N notes of the half
// selected (a road whose whole half would take hours).
// The bare sides: the clones' rows inserted in one transaction (as Copy's,
// the collection kept), the attachment rows inserted from the chosen ids,
// the picture's bytes written to as many new files.
#pragma once

#include <QString>
#include <QStringList>

namespace winseladd {

// The roads of this file.
QStringList Roads();

// The child of a road of this file: the window started, the scattered half
// of "My Collection" selected, the road run and its figures printed (as
// bench_winsel's own roads print them); source is the file the child's copy
// was made of. The process's exit code.
int RunRoad(const QString& road, const QString& source);

} // namespace winseladd
