// The roads of bench_winsel on a value list: the Database page's list of
// the value table "MDVal~2" (its every row, by variety), each through the
// list's own command in the real window:
//   values-html       Export to HTML of the whole list (the dialog's
//                     defaults: a picture strip and the kind's columns).
//   values-quick-add  Quick Add to Current Collection of every other row.
//   values-attach     Add an Attachment to every other row (the dialog
//                     answered; the figures start at its OK).
// Their bare sides: the same rows read (and a page line written), the same
// notes or attachments inserted, through SQLite's C API in one transaction.
#pragma once

#include <QString>
#include <QStringList>

namespace winselvalues {

QStringList Roads();
// In the child: the window started on source's copy, the road run, its
// figures printed.
int RunRoad(const QString& road, const QString& source);

} // namespace winselvalues
