/*
 * Sweeps the notes of a collection, or the duplicate notes of the file, inside one
 * services::InTransaction call. SweepCollection deletes or moves notes a chunk of ids at a time,
 * and MoveDuplicates moves notes a slice of variety keys at a time. Both report thousandths
 * through a Step and throw Stopped when it answers false. RunBeside runs either job through
 * writeworker::RunStepped on a writer connection of its own, with a SliceProgress window. When no
 * writer opens, it runs the same work on the window's connection. The two Beside wrappers turn the
 * Outcome into an Ending and rethrow any failure.
 */
#include "data/work/notesweep.h"

#include "data/statements/notestatements.h"
#include "data/statements/scopedtransaction.h"
#include "data/statements/sweepstatements.h"
#include "data/work/sliceprogress.h"
#include "platform/dao/daoconnection.h"
#include "platform/dao/daodatabase.h"
#include "platform/dao/daoworkspace.h"
#include "platform/ui/progressdlg.h"

#include <QList>
#include <algorithm>
#include <memory>
#include <vector>

namespace notesweep {

namespace {

// The ids of a chunk as its statement binds them.
QVariantList ChunkValues(const QList<qint32>& ids, qsizetype from)
{
    return slices::ChunkValues(ids, from, kIdsPerStep);
}

int Permille(qint64 done, qint64 whole)
{
    // Integer thousandths, rounded down: 2500 of 3000 gives 833. A whole of zero counts as
    // finished and gives 1000.
    return whole > 0 ? int(done * 1000 / whole) : 1000;
}

} // namespace

qint64 SweepCollection(CDaoDatabase& db, const CollectionJob& job, const Step& step)
{
    qint64 done = 0;
    services::InTransaction(db, [&] {
        // The ids first, from the collection's index, then a chunk at a
        // time in id order: the statements walk the key's index forward.
        QList<qint32> ids;
        // With no statement of its own, the job takes every id of the collection, with the
        // collection bound. Otherwise it runs its own select with its own values.
        const bool whole = job.notes.isEmpty();
        slices::Query(db, whole ? sweepstatements::CollectionNoteIdsSql() : job.notes)
            .Each(whole ? QVariantList{job.collection} : job.notesValues,
                  [&](const dao::Statement& row) { ids.append(row.Int(0)); });
        std::vector<std::unique_ptr<slices::Query>> statements;
        // Statements are prepared only when there is an id to bind. With no ids the chunk loop
        // never runs, done stays 0 and then still runs.
        if (!ids.isEmpty()) {
            // Deleting takes several statements per chunk (the notes' children, then the notes).
            // Moving takes one, bound with target ahead of the ids.
            const QStringList sql = job.deleteForGood
                                        ? notestatements::DeleteNotesWithChildrenSql(kIdsPerStep)
                                        : QStringList{notestatements::MoveNotesSql(kIdsPerStep)};
            for (const QString& text : sql)
                statements.push_back(std::make_unique<slices::Query>(db, text));
        }
        // For 2500 ids the chunks start at 0, 1000 and 2000, and the last one holds 500 ids.
        for (qsizetype from = 0; from < ids.size(); from += kIdsPerStep) {
            const QVariantList values = ChunkValues(ids, from);
            for (size_t i = 0; i < statements.size(); ++i) {
                // Every statement runs on the chunk, but only the last one's count adds to done.
                // This is why the child rows deleted are not counted.
                const int changed =
                    statements.at(i)->Run(job.deleteForGood ? values : QVariantList{job.target} + values);
                // The notes' own statement comes last.
                if (i == statements.size() - 1)
                    done += changed;
            }
            // The position is the end of this chunk, clipped to the id count: 2500 ids report 400,
            // 800, then 1000. Throwing Stopped leaves the transaction's lambda, so later chunks
            // and then never run.
            if (!step(Permille(std::min<qsizetype>(ids.size(), from + kIdsPerStep), ids.size())))
                throw Stopped();
        }
        // Runs inside the same transaction, after the last chunk, so its change stands or falls
        // with the notes.
        if (job.then)
            job.then(db);
    });
    return done;
}

qint64 MoveDuplicates(CDaoDatabase& db, qint32 trash, const SlicePacing& pacing, const Step& step)
{
    qint64 moved = 0;
    services::InTransaction(db, [&] {
        slices::Query withoutVariety(db, sweepstatements::MoveDuplicatesWithoutVarietySql());
        // Notes with no variety move in one statement before the slices begin, with no step
        // reported for them.
        moved += withoutVariety.Run({trash});
        slices::Query ofVarieties(db, sweepstatements::MoveDuplicatesOfVarietiesSql());
        // The notes' variety repeats: a slice ends past every note of its
        // last variety, so a group is always in one slice.
        const bool whole = slices::ForEach(
            db, QStringLiteral("[My Collection]"), QStringLiteral("[VarietyID]"), pacing,
            [&](qint64 lo, qint64 hi) {
                // The slice bounds are bound twice, once for each use of the range in the
                // statement.
                moved += ofVarieties.Run({trash, lo, hi, lo, hi});
            },
            step);
        // ForEach answers false when a step stopped it. This turns that into Stopped, like a
        // chunk's stop in SweepCollection.
        if (!whole)
            throw Stopped();
    });
    return moved;
}

Outcome RunBeside(CCollectionFile& file, CDaoDatabase& db, const QString& status, const Work& work)
{
    // Caption 0 and a range of 0 to 1000 match the thousandths that the work reports.
    SliceProgress progress(0, DefaultSlicePacing().showAfterMs, [](CProgressDlg& dlg) {
        dlg.SetRange(0, 1000);
        dlg.SetStep(1);
    });
    progress.SetStatus(status);
    Outcome outcome;
    CDaoWorkspace workspace;
    // Null when the file's connection is closed or read-only, or the open fails. The work then
    // falls through to the window's connection below.
    std::unique_ptr<CDaoDatabase> writer = writeworker::OpenWriter(file, workspace);
    if (writer) {
        qint64 done = 0;
        const writeworker::Outcome run = writeworker::RunStepped(
            *writer,
            [&](const std::function<bool(qint64)>& step) {
                // The work runs on the worker thread. Its int thousandths go to RunStepped's step,
                // which stores them for the window thread's progress.Step.
                done = work(*writer, [&step](int permille) { return step(permille); });
            },
            [&progress](qint64 permille) { return progress.Step(int(permille)); });
        // Closes the writer before the ending is judged, whatever the run did.
        writeworker::CloseBeside(*writer);
        outcome.ending = writeworker::EndingOf<Stopped>(run);
        // A cancelled run keeps done at 0 and failure empty. Only Done keeps the count, and only
        // Failed keeps the exception.
        if (outcome.ending == writeworker::Ending::Done)
            outcome.done = done;
        else if (outcome.ending == writeworker::Ending::Failed)
            outcome.failure = run.failure;
        return outcome;
    }
    // No second connection: the same steps on the window's, its progress
    // turning the events between them.
    try {
        // Here each step runs progress.Step between chunks on this thread. A Stopped becomes
        // Cancelled, and any other exception is kept as the failure.
        outcome.done = work(db, [&progress](int permille) { return progress.Step(permille); });
    } catch (const Stopped&) {
        outcome.ending = writeworker::Ending::Cancelled;
    } catch (...) {
        outcome.ending = writeworker::Ending::Failed;
        outcome.failure = std::current_exception();
    }
    return outcome;
}

namespace {

writeworker::Ending Ended(const Outcome& outcome)
{
    // A kept failure is thrown again, so the wrappers below answer only Done or Cancelled.
    if (outcome.failure)
        std::rethrow_exception(outcome.failure);
    return outcome.ending;
}

} // namespace

writeworker::Ending SweepCollectionBeside(CCollectionFile& file, CDaoDatabase& db, const QString& status,
                                          const CollectionJob& job)
{
    return Ended(RunBeside(file, db, status, [&job](CDaoDatabase& writer, const Step& step) {
        return SweepCollection(writer, job, step);
    }));
}

writeworker::Ending MoveDuplicatesBeside(CCollectionFile& file, CDaoDatabase& db, const QString& status,
                                         qint32 trash, qint64& moved)
{
    const Outcome outcome = RunBeside(file, db, status, [trash](CDaoDatabase& writer, const Step& step) {
        return MoveDuplicates(writer, trash, DefaultSlicePacing(), step);
    });
    // Set before Ended can throw; it is 0 unless the run ended Done.
    moved = outcome.done;
    return Ended(outcome);
}

} // namespace notesweep
