// Merging another collection file into the open one. The other file is
// checked with the program's password, attached read-only and read with
// set-based statements; everything it changes in the open file happens in
// one transaction, so a failure or a cancel leaves the open file as it was.
//
// Every reference the imported rows carry is moved through an explicit
// old-key -> new-key map (the work table ImportKeyMap, dropped before the
// commit): one UPDATE per column, so swapped keys and chains of keys cannot
// move a note twice.
//
// Where the parts live:
//   collectionimport.cpp   the run: checks, transaction, notes, child rows,
//                          want list, legacy tables
//   importlists.cpp        the reference lists, merged by name
//   importcatalog.cpp      types, varieties, value tables, saved queries
//   importsource.cpp       the other file: its tables, columns and names
//   importpictures.cpp     picture files of the imported notes, staged
//                          before the commit and put after it
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <functional>
#include <memory>
#include <stdexcept>

class CCollectionFile;
class CDaoDatabase;

namespace import {

// What the import tells its caller between steps. Step answers false when
// the user asked to stop; the import then rolls back. Turn comes between
// the slices of a long step (a slice of the notes or a few rows of a list),
// so that a caller on the window's thread lets its events through; it
// answers as Step does.
class IImportProgress
{
public:
    virtual ~IImportProgress() = default;
    virtual bool Step(const QString& status) = 0;
    virtual bool Turn() { return true; }
    // While the other file is copied, checked and rebuilt, before the first
    // step, at each turn: what is done ("Copying the file: 42%") and how far
    // the read is as a whole, 0..1000.
    virtual void Reading(const QString& status, int permille)
    {
        Q_UNUSED(status);
        Q_UNUSED(permille);
    }
};

// Raised inside the import when the progress answered false.
class ImportCancelled : public std::runtime_error
{
public:
    ImportCancelled() : std::runtime_error("The import was cancelled; nothing was changed.") {}
};

// Raised for another file the import must not read (not a collection file,
// a table name it does not trust).
class ImportRefused : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

class ImportSource;

struct ImportOptions
{
    // Where the other installation's pictures are (BankNote<old id>(n).jpg);
    // empty: the first folder proposed for them (picturefolderprobe.h).
    QString pictureSourceFolder;
    // The open file's pictures folder (the new names go there).
    QString imagesFolder;
    // The other file as the look for its pictures read it; null: the
    // import reads it.
    std::shared_ptr<ImportSource> source;
};

struct ImportSummary
{
    int notes = 0;
    int legacyNotes = 0;
    int notebookItems = 0;
    int attachments = 0;
    int referenceRowsAdded = 0;
    int typesAdded = 0;
    int varietiesAdded = 0;
    int valueTablesAdded = 0;
    int picturesCopied = 0;
    // Pictures left out: a local file of that name exists already, the copy
    // failed or a legacy picture could not be decoded.
    int picturesSkipped = 0;
    // Notes of the other file's notes table without a picture file in the
    // folder chosen for their pictures.
    int notesWithoutPictures = 0;
    // Files of the other pictures folder left out under the restore's
    // rules: a link to a file outside that folder, a file past the largest
    // picture a restore takes.
    int picturesLinkedOut = 0;
    int picturesTooLarge = 0;
    // Child rows whose parent the other file does not have.
    int childRowsSkipped = 0;
    QStringList queriesImported;
    // Saved queries that are not a single read-only SELECT.
    QStringList queriesSkipped;
    // Saved queries the import could not read, each with the reason.
    QStringList queriesUnread;
    // "Table.Column" of the other file with no place in the open file.
    QStringList columnsSkipped;
    // Tables of the other file passed over (name or layout not trusted).
    QStringList tablesSkipped;

    // One message for the user.
    QString Text() const;
};

// The identifier ranges of the notes one import added.
struct ImportedRange
{
    qint32 before = 0;   // highest note id before the import
    qint32 mainLast = 0; // last note copied from the other [My Collection]
    qint32 last = 0;     // last note added (legacy tables included)
};

// Refuses (ImportRefused, naming the file and why) a path that is no plain
// file: a folder, a pipe or a device is never read.
void RefuseNonPlainFile(const QString& path);

// Runs the whole import of otherPath into the open collection file, on the
// caller's thread (progress turns its events between slices; before the
// commit the pages written are synced beside it). Throws
// (CDaoException*, ImportCancelled, ImportRefused or another
// std::exception) when nothing was changed; answers what was done.
ImportSummary ImportCollectionFile(CCollectionFile& file, const QString& otherPath,
                                   const ImportOptions& options, IImportProgress* progress);

// The import in two parts, so that the long one can run on a connection of
// its own off the window's thread: the transaction, on db (a connection to
// the open collection file), which throws as ImportCollectionFile does with
// nothing changed and reads the pictures into their stage before it
// commits; then, after the commit and on the window's thread, the counters,
// and the pictures put in place.
class PictureStage;
struct ImportResult
{
    ImportSummary summary;
    ImportedRange range;
    std::shared_ptr<PictureStage> pictures;
};
ImportResult ImportIntoDatabase(CCollectionFile& file, CDaoDatabase& db, const QString& otherPath,
                                const ImportOptions& options, IImportProgress* progress);
ImportSummary FinishImport(CCollectionFile& file, ImportResult& result);

// Called on the thread that syncs the pages an import on the caller's
// thread wrote, before the sync (a test holds it there).
void SetCommitSyncHookForTests(std::function<void()> hook);

// Finishes what killed imports left in imagesFolder for the collection file
// open on db: their pictures are put when the notes they belong to are in
// the file, and dropped otherwise; their work folders go. Stages of
// another collection file, or of an import still running, stay.
void FinishKilledPictureImports(CDaoDatabase& db, const QString& imagesFolder);

} // namespace import
