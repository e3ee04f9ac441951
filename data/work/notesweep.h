// Work that sweeps the notes of a whole collection, or of the whole file:
// emptying the trash can, moving the notes of a collection that goes into
// it, moving the duplicate notes into it. It runs as the change of many
// selected notes does: one transaction on a read-write connection of its own
// beside the window (data/work/writeworker), a chunk of ids or a slice of
// keys per statement, the progress window once it takes a while; Cancel
// rolls the whole change back and leaves every note as it was.
#pragma once

#include "data/work/keyslices.h"
#include "data/work/writeworker.h"

#include <QString>
#include <QVariantList>
#include <QtGlobal>
#include <exception>
#include <functional>

class CCollectionFile;
class CDaoDatabase;

namespace notesweep {

// Thrown when a step answers false; the transaction is rolled back.
struct Stopped
{
};

// Ids per statement: far below any statement limit, and a step of progress.
inline constexpr int kIdsPerStep = 1000;

// How far a sweep is: thousandths of its whole; false to stop it.
using Step = std::function<bool(int permille)>;

// What a sweep does with the notes of a collection.
struct CollectionJob
{
    qint32 collection = 0;
    // The notes swept: the ids notes selects (ascending) with its values
    // bound; when empty, every note of the collection.
    QString notes;
    QVariantList notesValues;
    // Deleted for good with their notebook items and note attachments (the
    // picture files stay: ids are never reused), else moved to target.
    bool deleteForGood = false;
    qint32 target = 0;
    // Runs in the same transaction once the notes are done (the
    // collection's own row deleted); may be empty.
    std::function<void(CDaoDatabase& db)> then;
};

// The job in one transaction on db, a chunk of ids per statement; after
// each chunk step answers false to stop: rolled back, Stopped thrown. A
// failure is thrown after the same rollback. Answers the notes changed.
qint64 SweepCollection(CDaoDatabase& db, const CollectionJob& job, const Step& step);

// Of each group of notes equal in every column the user sees, every note but
// the lowest id moves to the collection trash, in one transaction on db, the
// notes of a slice of varieties per statement (pacing sizes the slices), as
// SweepCollection stops and fails. Answers the notes moved.
qint64 MoveDuplicates(CDaoDatabase& db, qint32 trash, const SlicePacing& pacing, const Step& step);

struct Outcome
{
    writeworker::Ending ending = writeworker::Ending::Done;
    // What the work answered (0 unless Done).
    qint64 done = 0;
    // What it threw, when Failed; nothing was changed.
    std::exception_ptr failure;
};

// A sweep on the connection it is given, in its own transaction, stopping
// with Stopped when step answers false; answers what it did.
using Work = std::function<qint64(CDaoDatabase& db, const Step& step)>;

// Runs work on a connection of its own to the open file beside db, or on db
// itself (with the same steps) where none can be opened. The progress
// window comes up with the status line once it takes the pacing's
// showAfterMs; its Cancel stops the work.
Outcome RunBeside(CCollectionFile& file, CDaoDatabase& db, const QString& status, const Work& work);

// RunBeside for a command: what the work threw is thrown again (CDaoException*
// or std::exception, for the command's one guard); answers Done or
// Cancelled.
writeworker::Ending SweepCollectionBeside(CCollectionFile& file, CDaoDatabase& db, const QString& status,
                                          const CollectionJob& job);
// The notes moved go to moved (0 unless Done).
writeworker::Ending MoveDuplicatesBeside(CCollectionFile& file, CDaoDatabase& db, const QString& status,
                                         qint32 trash, qint64& moved);

} // namespace notesweep
