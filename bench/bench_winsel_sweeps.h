// The roads of bench_winsel that sweep the notes of a whole collection or of
// the whole file, each through the window's own command:
//   empty-trash        Actions/Empty 'Deleted Notes' Folder, confirmed Yes.
//   remove-duplicates  Tools/Remove Duplicate Records, confirmed Yes; done
//                      when the list is read again.
//   delete-collection  Delete on the tree's context menu of the largest
//                      collection that is not listed (nor "My Collection",
//                      the trash can or the want list), confirmed Yes.
//   delete-listed      the same on "My Collection", the collection listed.
// Their bare sides: the same change on SQLite's C API in one transaction on
// a fresh copy of the file.
#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

class CMainFrame;

namespace sweeproads {

// The roads, by name.
const QStringList& Names();
bool Is(const QString& road);
// Whether the road's end reads the list again.
bool Rereads(const QString& road);

// The files and collections a road works on.
struct Files
{
    // The program's copy, and the file it was copied from (never changed).
    QString path;
    QString source;
    qint64 trash = -1;
    // "My Collection", listed.
    qint64 listed = -1;
};

// Starts the road's command (it returns when the command did); false
// (printed) when it cannot.
bool Run(const QString& road, CMainFrame* frame, const Files& files);

// What the road changed against what it should, and its bare side.
struct Checked
{
    qint64 done = -1;
    qint64 expected = -1;
    double bareMs = -1;
};
// Counts on the files after the road, then the bare side on a fresh copy of
// the source.
Checked Check(const QString& road, const Files& files);

// The file a road starts from: empty-trash's has every other note of "My
// Collection" in the trash can (made once beside the file, in folder);
// the others start from file. Empty when it cannot be made (printed).
QString PreparedSource(const QString& road, const QString& file, const QString& folder);

} // namespace sweeproads
