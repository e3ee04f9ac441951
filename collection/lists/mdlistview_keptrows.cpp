/*
 * Finds, on a worker thread, which rows' keys appear in an ascending key list, and hands the
 * result back to the window thread. Start stops any earlier search, then runs Find asynchronously
 * under a fresh shared stop flag and ticket. When the search ends it queues a call to found on the
 * receiver's thread. Take blocks for the result; Stop sets the flag and waits. A test hook, shared
 * under a mutex, runs on the worker first.
 */
#include "collection/lists/mdlistview_keptrows.h"

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <algorithm>
#include <mutex>
#include <utility>

namespace {

// Guards g_workHook, which SetWorkHook writes and each worker reads.
std::mutex g_hookMutex;
std::function<void(const std::atomic<bool>&)> g_workHook;

} // namespace

CKeptRowsFinder::~CKeptRowsFinder()
{
    // A destroyed finder leaves no worker still using its members.
    Stop();
}

KeptRows CKeptRowsFinder::Find(const std::vector<qint64>& rowKeys, const std::vector<qint64>& sortedKeys,
                               std::optional<qint64> currentKey, const std::atomic<bool>* cancelled)
{
    KeptRows kept;
    QList<int> rows;
    rows.reserve(qsizetype(std::min(rowKeys.size(), sortedKeys.size())));
    // Rows in the keys' own order (a list by id) find each key just past
    // the one before: the search gallops on from there, and falls back to
    // the whole range when the keys turn back.
    auto from = sortedKeys.begin();
    for (size_t row = 0; row < rowKeys.size(); ++row) {
        // Checks the stop flag once every 65536 rows, so cancelling costs almost nothing per row.
        if ((row & 0xFFFF) == 0 && cancelled && cancelled->load())
            return {};
        const qint64 key = rowKeys[row];
        // A key not above the last match means the row keys turned back, so the search restarts
        // from the beginning. Example: sortedKeys {2,5,9} and rowKeys {5,9,2} match 5 and 9 going
        // forward, then 2 after a reset.
        if (from != sortedKeys.begin() && *(from - 1) >= key)
            from = sortedKeys.begin();
        size_t step = 1;
        auto to = from;
        // Widens the window 1, 2, 4… past from until its end is not below the key; lower_bound
        // then searches only that window.
        while (to != sortedKeys.end() && *to < key) {
            from = to + 1;
            to = size_t(sortedKeys.end() - from) > step ? from + std::ptrdiff_t(step) : sortedKeys.end();
            step *= 2;
        }
        from = std::lower_bound(from, to, key);
        if (from == sortedKeys.end() || *from != key)
            continue;
        // Moves past the match, so the next ascending key starts its search there.
        ++from;
        rows.append(int(row));
        if (currentKey && key == *currentKey)
            kept.current = int(row);
    }
    kept.rows = RowRanges::FromSortedRows(rows);
    return kept;
}

void CKeptRowsFinder::Start(std::vector<qint64> rowKeys, std::vector<qint64> sortedKeys,
                            std::optional<qint64> currentKey, QObject* receiver, std::function<void()> found)
{
    Stop();
    auto cancelled = std::make_shared<std::atomic<bool>>(false);
    m_cancelled = cancelled;
    // The ticket lets a queued notice from an older search tell itself apart from the current one.
    const quint64 ticket = ++m_nTicket;
    // The owner waits for the search before the receiver goes.
    QObject* target = receiver;
    m_result = std::async(std::launch::async,
                          [this, rowKeys = std::move(rowKeys), sortedKeys = std::move(sortedKeys), currentKey,
                           cancelled, target, ticket, found = std::move(found)]() {
                              // The hook is copied under the lock and run outside it, so a
                              // long-held hook does not block SetWorkHook.
                              std::function<void(const std::atomic<bool>&)> hook;
                              {
                                  const std::lock_guard<std::mutex> lock(g_hookMutex);
                                  hook = g_workHook;
                              }
                              if (hook)
                                  hook(*cancelled);
                              KeptRows kept = Find(rowKeys, sortedKeys, currentKey, cancelled.get());
                              // The window hears of them on its own thread; a search stopped or
                              // taken since is not told of.
                              if (!cancelled->load() && target) {
                                  QMetaObject::invokeMethod(
                                      target,
                                      [this, ticket, found, cancelled] {
                                          // Take and Stop both clear the future, so IsRunning also
                                          // drops notices for results already taken.
                                          if (!cancelled->load() && ticket == m_nTicket && IsRunning())
                                              found();
                                      },
                                      Qt::QueuedConnection);
                              }
                              return kept;
                          });
}

KeptRows CKeptRowsFinder::Take()
{
    if (!m_result.valid())
        return {};
    KeptRows kept = m_result.get();
    // After get the future is no longer valid, so the search no longer counts as running.
    m_cancelled.reset();
    return kept;
}

void CKeptRowsFinder::Stop()
{
    if (m_cancelled)
        m_cancelled->store(true);
    if (m_result.valid())
        m_result.wait();
    // Stop clears the future even when no search ran, so IsRunning is false afterwards.
    m_result = {};
    m_cancelled.reset();
}

void CKeptRowsFinder::SetWorkHook(std::function<void(const std::atomic<bool>& stopped)> hook)
{
    const std::lock_guard<std::mutex> lock(g_hookMutex);
    g_workHook = std::move(hook);
}
