// A write transaction that would hold the window's thread for long runs on a
// read-write connection of its own on a worker thread, while the window's
// thread turns its events (its progress window among them) and may stop it:
// the first Cancel interrupts the statement the worker is running.
#pragma once

#include "data/session/guarded.h"

#include <QtGlobal>
#include <exception>
#include <functional>
#include <memory>

class CCollectionFile;
class CDaoDatabase;
class CDaoWorkspace;

namespace writeworker {

// What a write job's connection may hold in memory while it runs. Both are
// bounds: the job's working set is what it reads and dirties, and a single
// transaction over a large file would otherwise keep every page it touched.
struct WriterMemory
{
    // SQLite's page cache, in KiB: the pages the job looks up and the pages
    // it dirtied; past it the dirty pages spill to the file.
    int cacheKiB = 65536;
    // How much of the file is read through a memory map, in bytes. Every
    // mapped page the job reads counts in the program's resident size until
    // the connection closes: a job that reads a whole table through the map
    // holds the table.
    qint64 mmapBytes = 0;
};

// A read-write connection to the open collection file with its own workspace
// (its transaction is its own), with memory's bounds; null when it cannot be
// opened, then the caller does the work on the window's connection.
std::unique_ptr<CDaoDatabase> OpenWriter(CCollectionFile& file, CDaoWorkspace& workspace,
                                         const WriterMemory& memory = {});

// Closes writer on a worker while the window's events turn, its input held:
// a job's connection lets go of its page cache (up to the cache size of
// WriterMemory) there. Throws what the close throws.
void CloseBeside(CDaoDatabase& writer);

struct Outcome
{
    // turn answered false at least once.
    bool cancelled = false;
    // What work threw, if it did.
    std::exception_ptr failure;
};

// Runs work on a worker thread and returns once it ended. Meanwhile the
// window's thread calls turn every few milliseconds: turn shows the progress,
// lets the events run and answers false once the user cancelled; the first
// false interrupts the statement writer runs (a cancel flag of turn's own
// stops the work between statements).
Outcome Run(CDaoDatabase& writer, const std::function<void()>& work, const std::function<bool()>& turn);

// Run for work that counts its own progress: work calls step with how far it
// is and stops (throws its own Stopped) when step answers false; turn gets
// the last count handed over, and its first false makes the next step answer
// false besides interrupting the statement.
Outcome RunStepped(CDaoDatabase& writer,
                   const std::function<void(const std::function<bool(qint64)>& step)>& work,
                   const std::function<bool(qint64)>& turn);

// The same for work of any kind: the first false of turn calls stop (when
// given) instead of interrupting a writer.
Outcome RunTurning(const std::function<void()>& work, const std::function<bool()>& turn,
                   const std::function<void()>& stop = {});

// How a run ended for its caller: Done when work threw nothing (committed:
// a cancel after its last step came too late); Cancelled when work stopped
// itself (Stopped thrown) or the user's cancel interrupted a statement,
// whose error is then the cancel's and shown to no one; else Failed, with
// the cause in run.failure.
enum class Ending { Done, Cancelled, Failed };
template <class Stopped> Ending EndingOf(const Outcome& run)
{
    if (!run.failure)
        return Ending::Done;
    try {
        std::rethrow_exception(run.failure);
    } catch (const Stopped&) {
        return Ending::Cancelled;
    } catch (...) {
    }
    if (!run.cancelled)
        return Ending::Failed;
    RunReported(DaoReport::Quiet, [&] { std::rethrow_exception(run.failure); });
    return Ending::Cancelled;
}

// A caller's result of a run by its ending: done, what the work made, when
// it ended Done; otherwise a fresh Result marked cancelled, or carrying the
// failure. Result has the members cancelled and failure.
template <class Stopped, class Result> Result ResultOf(const Outcome& run, Result done)
{
    Result result;
    switch (EndingOf<Stopped>(run)) {
    case Ending::Done:
        return done;
    case Ending::Cancelled:
        result.cancelled = true;
        return result;
    case Ending::Failed:
        break;
    }
    result.failure = run.failure;
    return result;
}

} // namespace writeworker
