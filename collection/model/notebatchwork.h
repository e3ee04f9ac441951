// Work on many selected notes at once, off the window's thread: moving them
// into a collection (Delete into the trash can too), deleting them for good
// with their children, copying them with their pictures, cloning them with
// their pictures and children, giving them all one attachment or one
// picture, adding a note of each of many varieties. The ids come from
// the list's keys in memory; the whole change runs in one transaction on a
// read-write connection of its own, a chunk of ids per statement, while the
// window turns its events and shows the progress. A cancel rolls the whole
// change back; a cancel that comes after the commit comes too late and the
// change stands.
#pragma once

#include "data/statements/typestatements.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QtGlobal>
#include <exception>
#include <functional>

class CCollectionFile;
class CDaoDatabase;

namespace notebatchwork {

enum class Change {
    // The notes take the target collection.
    Move,
    // The notes go for good with their notebook items and note attachments.
    DeleteForGood,
    // A copy of each note goes into the target collection with its pictures.
    Copy,
    // A clone of each note goes into the note's own collection with its
    // pictures, its notebook items and its note attachments.
    Clone,
    // Each id gets the job's attachment: a note's kind each note there is,
    // another kind (a record of another list) each id.
    Attach,
    // Each note gets the job's picture file in its first free picture slot;
    // a note whose four slots are taken gets none.
    AddPicture,
    // A note of quantity 1 of each variety id (the job's ids, in their
    // order, each as often as it comes) goes into the target collection, of
    // its variety's type; a variety not in the catalogue gets none.
    QuickAdd,
};

// The attachment row Attach gives every id.
struct Attachment
{
    QString description;
    QString path;
    QString notes;
    qint32 type = 0;
};

struct Job
{
    Change change = Change::Move;
    // The collection moved or copied into.
    qint32 target = 0;
    // The notes, in any order; an id no note has is passed over. QuickAdd:
    // the varieties, or the rows that name them (idsOfKeys).
    QList<qint32> ids;
    // QuickAdd: when given, ids are rows of a list whose keys are not its
    // varieties (a value list's), and this statement reads each row's key
    // and variety for kIdsPerStep of them, chunk by chunk in the job's
    // transaction; a row gone meanwhile gets no note.
    QString idsOfKeys;
    // The folder the note pictures lie in: a copy's or a clone's pictures
    // (empty: none copied), AddPicture's files.
    QString picturesFolder;
    // Attach: the row each id gets.
    Attachment attachment;
    // AddPicture: the picture file's bytes, written as each new file.
    QByteArray picture;
    // AddPicture: when given, the file the picture comes from instead: read
    // and made into a note picture's bytes by the job, beside the window. A
    // file that holds no picture gives no note one; a picture that cannot be
    // made fails the job.
    QString pictureFrom;
    // A move or copy into a branch that shows the notes' types: the rows of
    // those types are read too, in the change's transaction.
    bool typeRows = false;
    // The notes' types the target and a move's or clone's sources still hold
    // are read too, in the change's transaction: the collections tree takes
    // them without reading.
    bool typesHeld = false;
};

struct Outcome
{
    // The notes moved, deleted, copied or cloned, the attachments added, the
    // pictures written (0 after a cancel or a failure).
    qint32 done = 0;
    // Rolled back on the user's cancel.
    bool cancelled = false;
    // What the change threw, but the user's cancel; nothing was changed.
    std::exception_ptr failure;
    // The collections the notes were in and their types (an attachment's or
    // a picture's job reads none; QuickAdd: the types of the notes added).
    QSet<qint32> sources;
    QSet<qint32> types;
    // The tree rows of those types, when the job asked for them (a type
    // without its row has none).
    QList<typestatements::TreeRow> typeRows;
    // When the job asked: for the target and each source, which of those
    // types it holds after the change.
    QHash<qint32, QSet<qint32>> typesHeld;
    // A move: the notes the database refused one by one, each with what it
    // threw (CDaoException*); the other notes moved.
    QList<std::exception_ptr> noteFailures;
};

// Thrown when a step answers false; the transaction is rolled back.
struct Stopped
{
};

// Ids per statement: far below any statement limit, and a step of progress.
inline constexpr int kIdsPerStep = 1000;

// The job in one transaction on db, a chunk of ids per statement (QuickAdd:
// a statement per id of the chunk); after each chunk step(notes done so
// far; AddPicture: ids walked) answers false to
// stop: the change is rolled back (the picture files the job made are
// removed) and Stopped thrown. A failure is thrown after the same rollback.
Outcome RunSteps(CDaoDatabase& db, const Job& job, const std::function<bool(qint32 done)>& step);

// The job on writer on a worker thread; meanwhile turn(done) runs on this
// thread every few milliseconds and answers false to cancel (the statement
// running is interrupted).
Outcome Run(CDaoDatabase& writer, const Job& job, const std::function<bool(qint32 done)>& turn);

// The job on a connection of its own to the open file beside db, or on db
// itself (with the same steps) where none can be opened.
Outcome RunBeside(CCollectionFile& file, CDaoDatabase& db, const Job& job,
                  const std::function<bool(qint32 done)>& turn);

} // namespace notebatchwork
