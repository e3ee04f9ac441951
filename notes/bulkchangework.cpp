/*
 * Runs the bulk change of the selected notes on a read-write connection of its own while a
 * progress window counts thousandths. ApplyWithProgress takes the ids from the selection, opens
 * the writer and hands both to Run, which wraps ApplyBulkChangeToNotes in writeworker::RunStepped
 * and sorts the ending into changed, cancelled or failed. The writer is closed and the progress
 * window shut before a failure is reported, so the report never appears over a running change.
 */
#include "notes/bulkchangework.h"

#include "collection/lists/noteselection.h"
#include "data/context/appcontext.h"
#include "data/session/guarded.h"
#include "data/work/keyslices.h"
#include "data/work/sliceprogress.h"
#include "data/work/writeworker.h"
#include "platform/dao/daodatabase.h"
#include "platform/dao/daoworkspace.h"
#include "platform/ui/progressdlg.h"
#include "res/stringids.h"

namespace bulkchangework {

Outcome Run(CDaoDatabase& writer, const BulkAssignments& assignments, const QList<qint32>& ids,
            const std::function<bool(int permille)>& turn)
{
    Outcome outcome;
    qint32 changed = 0;
    // changed is written by the worker's call and read only after RunStepped has returned, and
    // only on a Done ending.
    const writeworker::Outcome run = writeworker::RunStepped(
        writer,
        [&](const std::function<bool(qint64)>& step) {
            changed = ApplyBulkChangeToNotes(writer, assignments, ids, step);
        },
        [&](qint64 permille) { return turn(int(permille)); });
    // BulkChangeStopped, what the step's first false throws, is the type EndingOf is given to tell
    // a cancel from a failure.
    switch (writeworker::EndingOf<BulkChangeStopped>(run)) {
    case writeworker::Ending::Done:
        outcome.changed = changed;
        return outcome;
    case writeworker::Ending::Cancelled:
        outcome.cancelled = true;
        return outcome;
    case writeworker::Ending::Failed:
        break;
    }
    // Only a Failed ending reaches here; changed stays 0 and the caller reports the exception.
    outcome.failure = run.failure;
    return outcome;
}

qint32 ApplyWithProgress(CAppContext& context, CDaoDatabase& db, const BulkAssignments& assignments,
                         const NoteSelection& selection)
{
    // Nothing to assign or nothing selected answers 0 before any connection is opened.
    if (assignments.isEmpty() || selection.IsEmpty())
        return 0;
    CDaoWorkspace workspace;
    std::unique_ptr<CDaoDatabase> writer = writeworker::OpenWriter(context.File(), workspace);
    // With no writer the change runs on db on this thread, with no progress window and no cancel.
    if (!writer)
        return ApplyBulkChange(db, assignments, selection);
    // The keys are in memory: the ids cost no read of a row.
    QList<qint32> ids;
    // A failure reading the ids is reported here and answers -1 before anything is written.
    if (!RunReported(DaoReport::Own, [&] { ids = noteselection::SelectedIds(selection); }))
        return -1;
    SliceProgress progress(str::kNoteProperties, DefaultSlicePacing().showAfterMs, [](CProgressDlg& dlg) {
        // The range matches the thousandths Run passes to progress.Step, one unit a thousandth.
        dlg.SetRange(0, 1000);
        dlg.SetStep(1);
    });
    const Outcome outcome =
        Run(*writer, assignments, ids, [&](int permille) { return progress.Step(permille); });
    // Its page cache is let go of beside the window.
    writeworker::CloseBeside(*writer);
    progress.Close();
    if (outcome.failure) {
        // Rethrown inside RunReported, the worker's exception is reported as an error on this
        // thread would be.
        RunReported(DaoReport::Own, [&] { std::rethrow_exception(outcome.failure); });
        return -1;
    }
    return outcome.changed;
}

} // namespace bulkchangework
