// The bulk change off the window's thread: the notes' ids are taken on the
// window's thread from the list's keys in memory, and the transaction runs on
// a read-write connection of its own on a worker while the window turns its
// events and shows the progress. A cancel rolls the whole change back.
#pragma once

#include "notes/bulkchange.h"

#include <QList>
#include <QtGlobal>
#include <exception>
#include <functional>

class CAppContext;
class CDaoDatabase;
struct NoteSelection;

namespace bulkchangework {

struct Outcome
{
    // The notes changed (0 when cancelled or failed).
    qint32 changed = 0;
    bool cancelled = false;
    // What the change threw, but the user's cancel.
    std::exception_ptr failure;
};

// Runs the change on writer on a worker thread; meanwhile turn(permille) runs
// on this thread every few milliseconds and answers false to cancel (the
// statement running is interrupted).
Outcome Run(CDaoDatabase& writer, const BulkAssignments& assignments, const QList<qint32>& ids,
            const std::function<bool(int permille)>& turn);

// The change of the selected notes as the Properties command makes it: on a
// connection of its own with the progress window, or on db where none can be
// opened. Answers the notes changed, 0 after a cancel, -1 after a reported
// failure.
qint32 ApplyWithProgress(CAppContext& context, CDaoDatabase& db, const BulkAssignments& assignments,
                         const NoteSelection& selection);

} // namespace bulkchangework
