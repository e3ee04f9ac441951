/*
 * Runs Find key queries on one background thread. Start makes a Search with a new serial, cancels
 * the waiting and the running search, interrupts the running statement and wakes the thread. Run
 * takes the latest waiting Search, and Read steps its statement, pouring key tuples into it in
 * batches through HandOver before recording how it ended. Each Search's mutex guards what the
 * asker takes; the worker's mutex guards the waiting and running searches and the connection to
 * interrupt. The asker hears of new keys or an end through Changed, which is queued once until the
 * next Take.
 */
#include "notes/findworker.h"

#include "platform/dao/daoboundvalues.h"
#include "platform/dao/daoconnection.h"
#include "platform/dao/daodatabase.h"
#include "platform/dao/daoexception.h"
#include "platform/dao/daoreaderfile.h"
#include "platform/dao/daorecordset.h"
#include "platform/jetsql/jetsql.h"

#include <QElapsedTimer>
#include <chrono>
#include <exception>
#include <utility>

namespace {

// Keys are handed over after this many rows or this long, whichever comes
// first: the first rows show soon, and a long search does not hand over
// row by row.
constexpr size_t kHandOverRows = 512;
// The bounds are checked only after a row is read, so a statement that yields no row for a long
// time hands over nothing meanwhile.
constexpr qint64 kHandOverMs = 20;
// A writer that needs the file stops the search; it begins again after the
// commit, this many times at most.
constexpr int kMaxRestarts = 20;
// The pause gives the writer time to commit before the file is read again.
constexpr auto kRestartPause = std::chrono::milliseconds(20);

bool IsInterruption(const CDaoException* e)
{
    // Only an error with error info and this code restarts the search; any other DAO error ends it
    // as Failed.
    return e->m_pErrorInfo && e->m_pErrorInfo->m_lErrorCode == 3218;
}

} // namespace

CFindWorker::Search::~Search()
{
    // A failure that was never rethrown is freed here; RethrowFailure takes ownership by setting
    // the pointer to null.
    if (m_pError)
        m_pError->Delete();
}

CFindWorker::Search::Taken CFindWorker::Search::Take()
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    Taken taken;
    taken.keys = std::exchange(m_keys, {});
    taken.restarted = std::exchange(m_bRestarted, false);
    taken.outcome = m_outcome;
    // Clearing the flag lets the next Add or End tell the asker again.
    m_bTold = false;
    return taken;
}

CFindWorker::Outcome CFindWorker::Search::GetOutcome() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_outcome;
}

void CFindWorker::Search::RethrowFailure()
{
    CDaoException* error = nullptr;
    std::exception_ptr other;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        // The failure is taken out under the lock but thrown outside it. A second call throws
        // nothing, and a DAO error is thrown before any other.
        error = std::exchange(m_pError, nullptr);
        other = std::exchange(m_otherError, nullptr);
    }
    if (error)
        throw error;
    if (other)
        std::rethrow_exception(other);
}

bool CFindWorker::Search::Add(std::vector<qint64>& keys)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    // Swapping avoids copying the first batch. Either way the caller's vector is left empty for
    // its next batch.
    if (m_keys.empty())
        m_keys.swap(keys);
    else
        m_keys.insert(m_keys.end(), keys.begin(), keys.end());
    keys.clear();
    // True only for the first batch since the last Take, so however many batches come before the
    // asker takes, Changed is queued once.
    return !std::exchange(m_bTold, true);
}

void CFindWorker::Search::Restart()
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_keys.clear();
    // The flag stays set until the next Take, so the asker knows to drop the rows it took earlier.
    m_bRestarted = true;
}

bool CFindWorker::Search::End(Outcome outcome, CDaoException* error, std::exception_ptr other)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_outcome = outcome;
    m_pError = error;
    m_otherError = std::move(other);
    // When the asker is already told and has not yet taken, no second signal is sent, because that
    // coming Take reads the outcome.
    return !std::exchange(m_bTold, true);
}

CFindWorker::CFindWorker(QObject* parent) : QObject(parent)
{
    // The thread starts here and waits in Run until a search or the stop arrives.
    m_thread = std::thread([this] { Run(); });
}

CFindWorker::~CFindWorker()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_bStop = true;
    if (m_next)
        m_next->m_bCancelled = true;
    m_next.reset();
    if (m_running)
        m_running->m_bCancelled = true;
    m_wake.notify_all();
    // An interrupt that comes just before a statement starts is lost: it is
    // asked again until the thread has gone.
    while (m_running) {
        if (m_pConnection)
            m_pConnection->Interrupt();
        m_wake.wait_for(lock, std::chrono::milliseconds(20));
    }
    lock.unlock();
    // The join comes after the unlock, because Run needs the mutex to finish its last pass.
    m_thread.join();
}

std::shared_ptr<CFindWorker::Search> CFindWorker::Start(const QString& path, const QString& connect,
                                                        const QString& keySql, int keyCount,
                                                        const QList<QVariant>& values)
{
    std::shared_ptr<Search> search;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        // Serials start at 1 and rise with each Start, so the serial in Changed names one search.
        search = std::make_shared<Search>(++m_nLastSerial);
        search->m_path = path;
        search->m_connect = connect;
        search->m_sql = keySql;
        search->m_values = values;
        // A key count below 1 is raised to 1, so each row yields at least one key.
        search->m_nKeys = qMax(1, keyCount);
        // Only one search waits at a time: an earlier waiting one is cancelled and replaced.
        if (m_next)
            m_next->m_bCancelled = true;
        m_next = search;
        if (m_running) {
            m_running->m_bCancelled = true;
            if (m_pConnection)
                m_pConnection->Interrupt();
        }
    }
    m_wake.notify_all();
    return search;
}

void CFindWorker::Cancel()
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (m_next)
        m_next->m_bCancelled = true;
    // Nothing replaces it, so the thread goes back to waiting.
    m_next.reset();
    if (m_running) {
        m_running->m_bCancelled = true;
        if (m_pConnection)
            m_pConnection->Interrupt();
    }
}

bool CFindWorker::IsBusy() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_running || m_next;
}

void CFindWorker::SetHandOverHook(HandOverHook hook)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_hook = std::move(hook);
}

void CFindWorker::Run()
{
    // One reader file lives as long as the thread, so a connection opened for one search serves
    // the next search of the same file.
    CDaoReaderFile file;
    for (;;) {
        std::shared_ptr<Search> search;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            // Stop wins even when a search waits.
            m_wake.wait(lock, [this] { return m_bStop || m_next; });
            if (m_bStop)
                break;
            search = std::exchange(m_next, nullptr);
            m_running = search;
        }
        Read(*search, file);
        const std::lock_guard<std::mutex> lock(m_mutex);
        // The connection and the running search are cleared under one lock, so no interrupt
        // reaches the connection after the search has ended; the notify wakes the destructor's
        // wait.
        m_pConnection.reset();
        m_running.reset();
        m_wake.notify_all();
    }
    file.Close();
}

void CFindWorker::Read(Search& search, CDaoReaderFile& file)
{
    Outcome outcome = Failed;
    CDaoException* error = nullptr;
    std::exception_ptr other;
    for (int restarts = 0;; ++restarts) {
        try {
            bool opened = false;
            CDaoDatabase& db = file.Open(search.m_path, search.m_connect, &opened);
            const std::shared_ptr<dao::Connection> connection = db.connection();
            // A commit of the window's must not wait for a search.
            if (opened)
                connection->YieldToWriters();
            {
                const std::lock_guard<std::mutex> lock(m_mutex);
                // Published so that Start, Cancel and the destructor can interrupt this statement.
                m_pConnection = connection;
            }
            std::vector<qint64> keys;
            if (!search.IsCancelled()) {
                dao::Statement st =
                    connection->Prepare(search.m_sql, dao::Access::ReadOnly, jet::StatementKind::Select);
                dao::BindValues(st, search.m_values, dao::kValueBase);
                const int nKeys = search.m_nKeys;
                QElapsedTimer sinceHandOver;
                sinceHandOver.start();
                while (!search.IsCancelled() && st.Step()) {
                    for (int k = 0; k < nKeys; ++k)
                        keys.push_back(st.IsNull(k) ? CDaoRecordset::kNullKey : st.Int64(k));
                    // With two keys a row, for example, the row bound is reached at 1024 entries.
                    if (keys.size() >= kHandOverRows * size_t(nKeys) ||
                        sinceHandOver.elapsed() >= kHandOverMs) {
                        HandOver(search, keys);
                        sinceHandOver.restart();
                    }
                }
            }
            // Hands over what is left when the rows end or the search is cancelled.
            if (!keys.empty())
                HandOver(search, keys);
            outcome = search.IsCancelled() ? Cancelled : Finished;
        } catch (CDaoException* e) {
            // After a cancel, an interrupt raises a DAO error; it is taken as a cancellation, not
            // a failure.
            if (search.IsCancelled()) {
                e->Delete();
                outcome = Cancelled;
            } else if (IsInterruption(e) && restarts < kMaxRestarts) {
                // A writer needed the file: the rows may have changed, so
                // the search begins again once it has committed.
                e->Delete();
                {
                    const std::lock_guard<std::mutex> lock(m_mutex);
                    // The connection is cleared so that no interrupt is aimed at it while the
                    // search waits to begin again.
                    m_pConnection.reset();
                }
                search.Restart();
                std::this_thread::sleep_for(kRestartPause);
                // After kMaxRestarts restarts, the next interruption ends the search as Failed
                // with its error.
                continue;
            } else {
                error = e;
                outcome = Failed;
            }
        } catch (const std::exception&) {
            outcome = search.IsCancelled() ? Cancelled : Failed;
            if (outcome == Failed)
                other = std::current_exception();
        }
        break;
    }
    // The end is signalled only when the asker is not already told.
    if (search.End(outcome, error, std::move(other)))
        Tell(search.Serial());
}

void CFindWorker::HandOver(Search& search, std::vector<qint64>& keys)
{
    // Tell only queues the signal, so the hook runs on the worker thread before the asker can act
    // on it.
    if (search.Add(keys))
        Tell(search.Serial());
    HandOverHook hook;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        // The hook is copied under the lock and called outside it, so it may be replaced while a
        // search runs.
        hook = m_hook;
    }
    if (hook)
        hook(search);
}

void CFindWorker::Tell(quint64 serial)
{
    // Queued to this object's thread, so Changed is never emitted on the worker thread.
    QMetaObject::invokeMethod(
        this, [this, serial] { emit Changed(serial); }, Qt::QueuedConnection);
}
