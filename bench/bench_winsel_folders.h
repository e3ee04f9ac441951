// The roads of bench_winsel on the folder tree and the View By lists, in the
// real main window (a child of its own, as every road), "My Collection"
// listed with its scattered half selected first:
//   delete-country   Delete on the tree's context menu of the country folder
//                    of "My Collection" with the most notes, confirmed Yes;
//                    done at the progress window gone.
//   attach-dealers   View By > Dealers listed (the file's dealers made as
//                    many as its notes beforehand), every other dealer
//                    selected, Actions/Add an Attachment answered with a
//                    description and a path; its figures run from OK.
// The bare sides: the country's notes moved by one UPDATE, the attachment's
// rows inserted from the chosen dealers' ids, in one transaction on a fresh
// copy of the file.
#pragma once

#include <QString>
#include <QStringList>

namespace winselfolders {

// The roads of this file.
QStringList Roads();

// The file a road starts from: attach-dealers' has as many dealers as notes
// (made once beside the file, in folder); delete-country's is file. Empty
// when it cannot be made (printed).
QString PreparedSource(const QString& road, const QString& file, const QString& folder);

// The child of a road of this file: the window started, the road run and
// its figures printed (as bench_winsel's own roads print them); source is
// the file the child's copy was made of. The process's exit code.
int RunRoad(const QString& road, const QString& source);

} // namespace winselfolders
