// The roads of bench_winsel that change many notes through a dialog, in the
// real main window (a child of its own, as every road):
//   properties    Actions/Properties on the scattered half: the dialog of
//                 several notes answered with Field 1 set, OK; done when the
//                 list is read again. Its figures run from the press of OK.
//   apply-values  Actions/Apply Values to Collection(s): the default table,
//                 every collection, both options ticked, OK; done at the
//                 progress window gone. Its figures run from the press of OK.
// The bare sides: the same UPDATE of the chosen ids, and the apply's own
// statement over every note (bench/support/bareroads.h), in one transaction
// on a fresh copy of the file.
#pragma once

#include <QString>
#include <QStringList>

namespace winselmore {

// The roads of this file.
QStringList Roads();

// The child of a road of this file, as winseladd::RunRoad.
int RunRoad(const QString& road, const QString& source);

} // namespace winselmore
