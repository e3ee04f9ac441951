// Deleting many records of a reference list at once (a View By list's
// selection), off the window's thread: in one transaction on a read-write
// connection of its own, a chunk of keys per statement, while the window
// turns its events and shows the progress. A record notes refer to stays and
// is named in the outcome; a cancel rolls every delete back.
#pragma once

#include "data/session/referencetables.h"

#include <QList>
#include <QStringList>
#include <QtGlobal>
#include <exception>
#include <functional>

class CCollectionFile;
class CDaoDatabase;

namespace referencedeletion {

struct Outcome
{
    // The records deleted (0 after a cancel or a failure).
    qint32 deleted = 0;
    // One line per record notes refer to, naming it with its number of
    // notes, in the order of the keys given.
    QStringList refused;
    // Rolled back on the user's cancel.
    bool cancelled = false;
    // What the work threw, but the user's cancel; nothing was deleted.
    std::exception_ptr failure;
};

// Thrown when a step answers false; the transaction is rolled back.
struct Stopped
{
};

// Keys per statement: far below any statement limit, and a step of progress.
inline constexpr int kKeysPerStep = 1000;

// Deletes the records of keys that no note refers to, in one transaction on
// db, a chunk of keys per statement, in key order; a key given more than
// once is taken once, and the refused records are named where their keys
// first came. After each chunk step(keys done so far, each counted once)
// answers false to stop: everything is rolled back and Stopped thrown. A
// failure is thrown after the same rollback.
Outcome RunSteps(CDaoDatabase& db, const ReferenceDescription& list, const QList<qint32>& keys,
                 const std::function<bool(qint32 done)>& step);

// The same on a connection of its own to the open file on a worker thread,
// turn(done) running on this thread meanwhile and answering false to cancel;
// on db itself (with the same steps) where no connection can be opened.
Outcome RunBeside(CCollectionFile& file, CDaoDatabase& db, const ReferenceDescription& list,
                  const QList<qint32>& keys, const std::function<bool(qint32 done)>& turn);

} // namespace referencedeletion
