/*
 * Sums a note list's statement on a worker thread that opens the file through its own reader,
 * while the window thread polls the worker every kTurnMs and turns events between polls. Once
 * kQuietMs have passed, a progress dialog with Cancel comes up. Both threads share one Shared
 * through a shared_ptr. Cancel on the window side sets a flag under the mutex and interrupts the
 * connection the worker has published. The result is Summed only when the worker finished, its
 * statement summed and no Cancel came; otherwise it is Cancelled or NotBeside.
 */
#include "notes/totalsdlgrun.h"

#include "collection/model/notesquery.h"
#include "platform/dao/daoconnection.h"
#include "platform/dao/daodatabase.h"
#include "platform/dao/daoexception.h"
#include "platform/dao/daoreaderfile.h"
#include "platform/ui/progressdlg.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

namespace totalsrun {

namespace {

// The window's events between two looks at the worker.
constexpr int kTurnMs = 20;

// A function-local static, so the hook exists before its first use. SumBeside copies it at each
// call, so setting a new hook does not affect a worker that is already running.
std::function<void()>& WorkStarts()
{
    static std::function<void()> hook;
    return hook;
}

// What the window thread and the worker share.
struct Shared
{
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    bool cancelled = false;
    bool summed = false;
    NoteTotals totals;
    NoteTotals selected;
    // The connection of the running statement, to interrupt it from outside.
    std::shared_ptr<dao::Connection> running;

    // Runs under the mutex, so the worker cannot publish or reset running between the check and
    // Interrupt. A Cancel that comes before the connection is published is caught by the worker's
    // own check of cancelled.
    void Cancel()
    {
        const std::lock_guard<std::mutex> lock(mutex);
        cancelled = true;
        if (running)
            running->Interrupt();
    }
};

void Sum(Shared& shared, const QString& path, const QString& connect, const NotesQuery& query,
         const std::vector<qint64>& keys)
{
    CDaoReaderFile file;
    try {
        CDaoDatabase& db = file.Open(path, connect);
        {
            const std::lock_guard<std::mutex> lock(shared.mutex);
            // Checked after the file has opened and before the connection is published, so a
            // Cancel that came during the open ends the worker before the statement starts.
            if (shared.cancelled)
                return;
            shared.running = db.connection();
        }
        NoteTotals totals;
        const bool summed = notetotals::SumStatement(db, query, totals);
        const NoteTotals selected = summed ? notetotals::SumKeys(db, query, keys) : NoteTotals();
        const std::lock_guard<std::mutex> lock(shared.mutex);
        shared.running.reset();
        // A Cancel that came while the statement ran leaves summed false, even if the statement
        // completed.
        shared.summed = summed && !shared.cancelled;
        shared.totals = totals;
        shared.selected = selected;
    } catch (CDaoException* e) {
        e->Delete();
    } catch (const std::exception&) {
    }
    // Reached after an exception as well, where running may still hold the connection the worker
    // published.
    const std::lock_guard<std::mutex> lock(shared.mutex);
    shared.running.reset();
}

} // namespace

void SetWorkStartsForTests(std::function<void()> hook)
{
    WorkStarts() = std::move(hook);
}

Outcome SumBeside(const QString& path, const QString& connect, const NotesQuery& query, QWidget* parent,
                  NoteTotals& all)
{
    NoteTotals none;
    // Passes no keys and discards the selection's sums.
    return SumBeside(path, connect, query, parent, all, {}, none);
}

Outcome SumBeside(const QString& path, const QString& connect, const NotesQuery& query, QWidget* parent,
                  NoteTotals& all, const std::vector<qint64>& selectedKeys, NoteTotals& selected)
{
    // With no path, an empty query, or a query that is a statement, no thread starts.
    if (path.isEmpty() || query.IsEmpty() || query.IsStatement())
        return Outcome::NotBeside;
    auto shared = std::make_shared<Shared>();
    const std::function<void()> starts = WorkStarts();
    // Everything is captured by value, the shared_ptr included, so the worker does not depend on
    // the caller's references.
    std::thread worker([shared, path, connect, query, starts, selectedKeys] {
        if (starts)
            starts();
        Sum(*shared, path, connect, query, selectedKeys);
        const std::lock_guard<std::mutex> lock(shared->mutex);
        shared->done = true;
        shared->finished.notify_all();
    });

    std::unique_ptr<CProgressDlg> dlg;
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(shared->mutex);
            // Returns true as soon as done is set; otherwise it returns after 20 ms and the loop
            // turns events.
            if (shared->finished.wait_for(lock, std::chrono::milliseconds(kTurnMs),
                                          [&] { return shared->done; }))
                break;
        }
        // With kQuietMs at 150 and a 20 ms turn, the dialog appears on about the eighth turn at
        // the earliest.
        if (!dlg && waited.elapsed() >= kQuietMs) {
            // The window is disabled while the progress window is up:
            // nothing else starts on it meanwhile.
            dlg = std::make_unique<CProgressDlg>();
            dlg->setWindowTitle(QStringLiteral("Totals"));
            dlg->SetStatus(QStringLiteral("Adding up the notes of the list..."));
            dlg->SetRange(0, 0);
            dlg->Create(parent);
        }
        // Again at every turn: a statement that had not started when Cancel
        // came is stopped too.
        if (dlg && dlg->m_bCancelled)
            shared->Cancel();
        // Input reaches the window only through the progress window.
        QCoreApplication::processEvents(dlg ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
    }
    // The worker has set done by now, so join returns at once and the worker no longer writes to
    // shared.
    worker.join();
    const bool cancelled = dlg && dlg->m_bCancelled;
    if (dlg)
        dlg->DestroyWindow();
    // Either flag counts: the dialog's is read directly, and shared's records a Cancel passed on
    // during an earlier turn.
    if (cancelled || shared->cancelled)
        return Outcome::Cancelled;
    // The worker failed, or its statement could not be summed.
    if (!shared->summed)
        return Outcome::NotBeside;
    all = shared->totals;
    selected = shared->selected;
    return Outcome::Summed;
}

} // namespace totalsrun
