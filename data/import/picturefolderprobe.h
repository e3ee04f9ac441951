// The folder an import takes the other installation's note pictures from:
// the folders proposed for it, and the check that the folder chosen holds
// any of the pictures the other file's notes name
// (data/pictures/notepicturename.h) before anything is imported.
#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <functional>
#include <memory>
#include <optional>

class CCollectionFile;

namespace import {

class ImportSource;

// The folders proposed for the pictures of the collection file at otherPath,
// the first one first: the pictures folder of the installation the file is
// in, as its layout keeps it, and "NoteImages" beside the file; each only
// where it exists.
QStringList ProposedPictureFolders(const QString& otherPath);
// The first proposed folder; without one, "NoteImages" beside the file.
QString DefaultPictureFolder(const QString& otherPath);

enum class PictureFolderAnswer {
    // The other file has no notes whose pictures are files.
    NoPicturesNamed,
    SomeFound,
    NoneFound,
    // The collector stopped the look.
    Cancelled,
};

// Told the number of the folder's entries looked at so far, every so many;
// false stops the look.
using ProbeStep = std::function<bool(qint64 looked)>;
inline constexpr qint64 kProbeStepEntries = 2000;

// Whether folder holds a picture of a note of source's [My Collection]. The
// note ids are read once, at the first picture name; the folder's entries
// are read once, each picture name looked up among those ids, and the look
// stops at the first one found.
PictureFolderAnswer ProbePictureFolder(ImportSource& source, const QString& folder,
                                       const ProbeStep& step = {});

enum class PictureFolderStep {
    Import,
    ChooseAgain,
    Stop,
};

// What the import command does after the answer for a chosen folder (Stop
// after Cancelled); reply
// is the collector's answer to "none found" (IDYES: choose again, IDNO:
// import without the pictures, anything else: stop), read for that answer
// only.
PictureFolderStep StepAfterProbe(PictureFolderAnswer answer, int reply);

// The probe of one import command: the other file is read at the first
// check and kept for the next ones.
class PictureFolderProbe
{
public:
    PictureFolderProbe(CCollectionFile& file, const QString& otherPath);
    ~PictureFolderProbe();
    PictureFolderProbe(const PictureFolderProbe&) = delete;
    PictureFolderProbe& operator=(const PictureFolderProbe&) = delete;

    // The answer for folder; when no picture is found, the collector is
    // asked whether to choose again. Stop when the other file cannot be read
    // (reported) or its read or the look at the folder was cancelled; a
    // look that takes long shows its progress.
    PictureFolderStep Check(const QString& folder);
    // The other file as the checks read it (null before the first), for the
    // import: the file is read once for the whole command.
    const std::shared_ptr<ImportSource>& Source() const { return m_source; }

private:
    CCollectionFile& m_file;
    QString m_otherPath;
    std::shared_ptr<ImportSource> m_source;
};

} // namespace import
