/*
 * Runs a notes list's sums on a worker thread while the window thread waits with its events
 * turning. Run's constructor starts the worker, which opens the file on its own reader and records
 * the connection in Shared, so Cancel can interrupt a running statement. The worker stores its
 * totals under the mutex, then sets done and notifies finished. Wait turns the window's events
 * until done, passes a Cancel from the progress window to Shared, joins the worker and turns the
 * shared flags into an Outcome. The destructor cancels and joins a worker that is still joinable.
 */
#include "collection/lists/notetotalsrun.h"

#include "platform/core/beside.h"
#include "platform/dao/daoconnection.h"
#include "platform/dao/daodatabase.h"
#include "platform/dao/daoexception.h"
#include "platform/dao/daoreaderfile.h"
#include "platform/ui/besideprogress.h"

#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>

namespace totalsrun {

namespace {

// The hook lives in a function-local static, and each Run copies its current value into the
// worker's lambda at construction.
std::function<void()>& WorkStarts()
{
    static std::function<void()> hook;
    return hook;
}

} // namespace

// What the window thread and the worker share.
struct Run::Shared
{
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    bool cancelled = false;
    bool summed = false;
    NoteTotals all;
    NoteTotals selected;
    // The connection of the running statement, to interrupt it from outside.
    std::shared_ptr<dao::Connection> running;

    void Cancel()
    {
        const std::lock_guard<std::mutex> lock(mutex);
        cancelled = true;
        if (running)
            running->Interrupt();
    }

    // Opens the file and sums on the worker thread. Checking cancelled and setting running happen
    // under one lock, so a Cancel that comes before this point makes Sum return, and one that
    // comes after interrupts this connection. Any CDaoException or std::exception is swallowed:
    // summed stays false, and Wait then reports NotBeside unless the run was cancelled.
    void Sum(const Job& job)
    {
        CDaoReaderFile file;
        try {
            CDaoDatabase& db = file.Open(job.path, job.connect);
            {
                const std::lock_guard<std::mutex> lock(mutex);
                if (cancelled)
                    return;
                running = db.connection();
            }
            NoteTotals totals;
            NoteTotals chosen;
            bool listed = true;
            // With no keys, SumStatement sums the whole list; listed turns false when the
            // statement cannot be summed that way.
            if (job.selectedKeys.empty())
                listed = !job.all || notetotals::SumStatement(db, job.query, totals);
            else
                // Both from one pass over the list's rows: the statement's
                // own sums would pass over them once more.
                chosen = notetotals::SumKeys(db, job.query, job.selectedKeys, job.all ? &totals : nullptr);
            const std::lock_guard<std::mutex> lock(mutex);
            running.reset();
            // A run cancelled after its sums came in still counts as not summed.
            summed = listed && !cancelled;
            all = totals;
            selected = chosen;
        } catch (CDaoException* e) {
            e->Delete();
        } catch (const std::exception&) {
        }
        // Also reached after a caught failure, so running is cleared whichever call threw.
        const std::lock_guard<std::mutex> lock(mutex);
        running.reset();
    }
};

// Queries that are empty or IsStatement are left to the caller, and so is a job that asks for
// neither all nor keys.
bool CanRun(const Job& job)
{
    return !job.path.isEmpty() && !job.query.IsEmpty() && !job.query.IsStatement() &&
           (job.all || !job.selectedKeys.empty());
}

// A job that CanRun refuses starts no thread: done is set at once and summed stays false, so Wait
// returns NotBeside.
Run::Run(Job job) : m_shared(std::make_shared<Shared>())
{
    if (!CanRun(job)) {
        m_shared->done = true;
        return;
    }
    // The lambda holds its own shared_ptr to Shared, so the state outlives whichever of the Run or
    // the thread ends first.
    m_worker = std::thread([shared = m_shared, job = std::move(job), starts = WorkStarts()] {
        if (starts)
            starts();
        shared->Sum(job);
        const std::lock_guard<std::mutex> lock(shared->mutex);
        shared->done = true;
        shared->finished.notify_all();
    });
}

// Cancel comes before join, so an unfinished statement is interrupted rather than waited out.
Run::~Run()
{
    if (m_worker.joinable()) {
        m_shared->Cancel();
        m_worker.join();
    }
}

bool Run::Done() const
{
    const std::lock_guard<std::mutex> lock(m_shared->mutex);
    return m_shared->done;
}

Outcome Run::Wait(QWidget* parent, NoteTotals& all, NoteTotals& selected)
{
    bool cancelled = false;
    {
        // The progress window lives only in this block, so it is closed before the results are
        // read.
        CBesideProgress progress(parent, QStringLiteral("Totals"),
                                 QStringLiteral("Adding up the notes of the list..."), kQuietMs);
        beside::TurnUntil(
            [this](std::chrono::milliseconds most) {
                std::unique_lock<std::mutex> lock(m_shared->mutex);
                // True once done is set, false when most passes first.
                return m_shared->finished.wait_for(lock, most, [&] { return m_shared->done; });
            },
            [&] {
                // Again at every turn: a statement that had not started when
                // Cancel came is stopped too.
                if (!progress.Turn())
                    m_shared->Cancel();
                return true;
            });
        if (m_worker.joinable())
            m_worker.join();
        cancelled = progress.Cancelled();
    }
    const std::lock_guard<std::mutex> lock(m_shared->mutex);
    // A Cancel from either the progress window or Shared outweighs sums that did arrive.
    if (cancelled || m_shared->cancelled)
        return Outcome::Cancelled;
    if (!m_shared->summed)
        return Outcome::NotBeside;
    all = m_shared->all;
    selected = m_shared->selected;
    return Outcome::Summed;
}

void SetWorkStartsForTests(std::function<void()> hook)
{
    WorkStarts() = std::move(hook);
}

Outcome SumBeside(const QString& path, const QString& connect, const NotesQuery& query, QWidget* parent,
                  NoteTotals& all)
{
    NoteTotals none;
    // With empty keys only all is summed, and the selected totals are dropped.
    return SumBeside(path, connect, query, parent, all, {}, none);
}

Outcome SumBeside(const QString& path, const QString& connect, const NotesQuery& query, QWidget* parent,
                  NoteTotals& all, const std::vector<qint64>& selectedKeys, NoteTotals& selected)
{
    // all is true here, so CanRun refuses only an empty path or a query that is empty or
    // IsStatement.
    Job job{path, connect, query, true, selectedKeys};
    if (!CanRun(job))
        return Outcome::NotBeside;
    Run run(std::move(job));
    return run.Wait(parent, all, selected);
}

} // namespace totalsrun
