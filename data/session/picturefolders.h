// The catalogue picture look-up: which files stand for a type or a named
// picture, and how they are found below the pictures folder. The disk is
// read through a Reader, so the same rules run on disk or on remembered
// folder listings (picturepathcache).
#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace picturefolders {

// The picture file of one side of a catalogue note: <stem>.jpg, the back
// <stem>(2).jpg. Every road to a catalogue picture names its files so.
QString SideFileName(const QString& stem, bool back);
// What a back's picture name carries after its stem.
QString BackMark();

class Reader
{
public:
    virtual ~Reader() = default;
    // The entry of dir named name: the exact name first, else the first one
    // that differs only in letter case (picture sets made on case-blind
    // systems); the exact path when there is none.
    virtual QString ResolveEntry(const QString& dir, const QString& name) = 0;
    // Whether path is a file (a link to one counts).
    virtual bool IsFile(const QString& path) = 0;
};

// Reads the disk at every call.
Reader& Disk();

// The files tried for a type's picture by number and for a named picture,
// in order.
QStringList NumberCandidates(qint32 number, bool bReverse);
QStringList NameCandidates(const QString& stem, bool bReverse);

// Tries each file name in the folder named folderName below root; the first
// that is a file inside root wins. Empty, bFound false, when none is.
QString Find(Reader& reader, bool& bFound, const QString& root, const QString& folderName,
             const QStringList& fileNames);

} // namespace picturefolders
