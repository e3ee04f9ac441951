// The rows of the notes a reload or a sort kept selected, found in the list's
// new keys on a worker thread: a scattered half of a million rows holds the
// window's thread for a few hundred milliseconds. The list selects them when
// they are found, or waits for them when it needs every row at once.
#pragma once

#include "collection/lists/rowranges.h"

#include <QtGlobal>
#include <atomic>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <vector>

class QObject;

struct KeptRows
{
    RowRanges rows;
    // The row of the current note (-1: not among them).
    int current = -1;
};

class CKeptRowsFinder
{
public:
    CKeptRowsFinder() = default;
    // A search still running is stopped and waited for.
    ~CKeptRowsFinder();
    CKeptRowsFinder(const CKeptRowsFinder&) = delete;
    CKeptRowsFinder& operator=(const CKeptRowsFinder&) = delete;

    // The rows (indexes of rowKeys, each row's lead key) whose key is among
    // sortedKeys (ascending), found here; none once *cancelled.
    static KeptRows Find(const std::vector<qint64>& rowKeys, const std::vector<qint64>& sortedKeys,
                         std::optional<qint64> currentKey, const std::atomic<bool>* cancelled = nullptr);

    // Starts finding them on a worker (a search still running is stopped
    // first); found is called on receiver's thread once they are, unless
    // they were taken or stopped before.
    void Start(std::vector<qint64> rowKeys, std::vector<qint64> sortedKeys, std::optional<qint64> currentKey,
               QObject* receiver, std::function<void()> found);
    bool IsRunning() const { return m_result.valid(); }
    // Waits for the rows of the search started last and takes them.
    KeptRows Take();
    // Stops the search; its rows are dropped.
    void Stop();

    // Called on the worker before each search with its stop flag (tests
    // hold a search there to see what the window does meanwhile, letting go
    // once it is stopped); none by default, an empty hook removes it.
    static void SetWorkHook(std::function<void(const std::atomic<bool>& stopped)> hook);

private:
    std::shared_ptr<std::atomic<bool>> m_cancelled;
    std::future<KeptRows> m_result;
    quint64 m_nTicket = 0;
};
