/*
 * Stores View By entries in blocks of up to kBlockRows rows. Each block holds its keys, where each
 * name starts, and one text that all its names share. Sort never moves rows; it builds m_order,
 * the index list through which Id, Name and Find turn a shown position into a row. A long sort
 * runs its parts and merges through RunJobs, which keeps calling the caller's wait while the
 * worker threads run.
 */
#include "collection/trees/viewbyentries.h"

#include <QThread>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <future>
#include <numeric>
#include <thread>
#include <vector>

namespace viewby {

namespace {

// Thrown out of the sort's comparison when the sort is to stop.
struct SortStopped
{
};

// Runs each job on a thread of its own; while they run, wait is called with
// the thousandths done (progress) and answers false to stop them. False when
// they were stopped.
bool RunJobs(std::vector<std::function<void()>> jobs, std::atomic<bool>& stop,
             const std::function<int()>& progress, const std::function<bool(int permille)>& wait)
{
    std::vector<std::future<bool>> results;
    std::vector<std::thread> threads;
    // Every thread is stopped and joined however the wait ends.
    struct Joiner
    {
        std::atomic<bool>& stop;
        std::vector<std::thread>& threads;
        // Only threads that are still joinable are stopped and joined, so after the normal joins
        // below this does nothing; it matters when wait throws.
        ~Joiner()
        {
            for (std::thread& thread : threads) {
                if (thread.joinable()) {
                    stop.store(true);
                    thread.join();
                }
            }
        }
    } joiner{stop, threads};
    for (std::function<void()>& job : jobs) {
        // Each future ends true when its job finished, or false when the stop was thrown out of
        // the job's comparison.
        std::packaged_task<bool()> task([job = std::move(job)] {
            try {
                job();
                return true;
            } catch (const SortStopped&) {
                return false;
            }
        });
        results.push_back(task.get_future());
        threads.emplace_back(std::move(task));
    }
    // Asked once before any wait, so that a stop is heard however fast the jobs run.
    if (!wait(progress()))
        stop.store(true);
    for (std::future<bool>& result : results) {
        // Every 15 ms without an answer, wait is asked again until it once says stop; after that
        // the loop only waits for the jobs to see the flag and end.
        while (result.wait_for(std::chrono::milliseconds(15)) != std::future_status::ready) {
            if (!stop.load() && !wait(progress()))
                stop.store(true);
        }
    }
    for (std::thread& thread : threads)
        thread.join();
    bool done = !stop.load();
    for (std::future<bool>& result : results)
        done = result.get() && done;
    return done;
}

} // namespace

void EntryList::Append(qint32 id, QStringView name)
{
    // A new block opens at each multiple of kBlockRows rows, and its key and start lists are
    // reserved whole, so they never grow by copying.
    if (m_nSize % kBlockRows == 0) {
        m_blocks.append(Block());
        m_blocks.last().ids.reserve(kBlockRows);
        m_blocks.last().starts.reserve(kBlockRows);
    }
    Block& block = m_blocks.last();
    block.ids.append(id);
    block.starts.append(block.text.size());
    block.text.append(name);
    ++m_nSize;
}

void EntryList::Squeeze()
{
    if (m_blocks.isEmpty())
        return;
    m_blocks.last().ids.squeeze();
    m_blocks.last().starts.squeeze();
    m_blocks.last().text.squeeze();
}

QStringView EntryList::NameOfRow(qsizetype row) const
{
    const Block& block = m_blocks[row / kBlockRows];
    const qsizetype i = row % kBlockRows;
    const qsizetype start = block.starts[i];
    // A name runs to the next row's start, or to the end of the text for the block's last row:
    // with starts 0 and 2 over "abcde", row 1 is "cde".
    const qsizetype end = i + 1 < block.starts.size() ? block.starts[i + 1] : block.text.size();
    return QStringView(block.text).mid(start, end - start);
}

qsizetype EntryList::Find(qint32 id, qsizetype from) const
{
    // Positions are of the shown order and are scanned one by one; a negative from counts as 0.
    for (qsizetype at = std::max<qsizetype>(from, 0); at < Size(); ++at) {
        if (Id(at) == id)
            return at;
    }
    return -1;
}

bool EntryList::Sort(const std::function<bool(int permille)>& wait)
{
    const qsizetype n = Size();
    QList<qint32> order(n);
    std::iota(order.begin(), order.end(), 0);
    std::atomic<bool> stop{false};
    std::atomic<qint64> compares{0};
    // Ties go by the read order: the sort is stable without a stable sort's
    // room.
    const auto less = [this, &stop, &compares](qint32 a, qint32 b) {
        thread_local qint64 counted = 0;
        // Each thread counts its own comparisons and, once every 16384 of them, adds that many to
        // the shared total and checks for a stop, so most comparisons never touch the atomics.
        if ((++counted & 0x3FFF) == 0) {
            compares.fetch_add(0x4000, std::memory_order_relaxed);
            if (stop.load(std::memory_order_relaxed))
                throw SortStopped();
        }
        const int c = QString::localeAwareCompare(NameOfRow(a), NameOfRow(b));
        return c < 0 || (c == 0 && a < b);
    };
    // Short lists sort here, where stop is never set, so nothing is thrown.
    if (n < kWorkerFrom) {
        std::sort(order.begin(), order.end(), less);
        m_order = std::move(order);
        return true;
    }
    // Parts sorted side by side, then merged in pairs.
    const int parts = std::clamp(QThread::idealThreadCount(), 1, 4);
    QList<qsizetype> bounds;
    for (int i = 0; i <= parts; ++i)
        bounds.append(n * i / parts);
    int rounds = 0;
    while ((1 << rounds) < parts)
        ++rounds;
    // The comparisons expected for the parts' sorts plus one pass per merge round. For a million
    // entries in 4 parts that is 1e6 × (log2 250000 + 2), about 19.9 million; progress is capped
    // at 999.
    const double expected = double(n) * (std::log2(double(n) / parts) + rounds);
    const auto progress = [&] { return int(std::min(999.0, 1000.0 * double(compares.load()) / expected)); };
    std::vector<std::function<void()>> sorts;
    for (int i = 0; i < parts; ++i)
        sorts.push_back(
            [&, i] { std::sort(order.begin() + bounds[i], order.begin() + bounds[i + 1], less); });
    // A stop returns before m_order is set, so the shown order stays as it was.
    if (!RunJobs(std::move(sorts), stop, progress, wait))
        return false;
    // Each round merges runs that sit side by side. With 3 parts, round 1 merges parts 0 and 1,
    // and round 2 merges that run with part 2.
    for (int width = 1; width < parts; width *= 2) {
        std::vector<std::function<void()>> merges;
        for (int i = 0; i + width < parts; i += 2 * width) {
            const qsizetype lo = bounds[i];
            const qsizetype mid = bounds[i + width];
            const qsizetype hi = bounds[std::min(i + 2 * width, parts)];
            merges.push_back([&, lo, mid, hi] {
                std::inplace_merge(order.begin() + lo, order.begin() + mid, order.begin() + hi, less);
            });
        }
        if (!RunJobs(std::move(merges), stop, progress, wait))
            return false;
    }
    m_order = std::move(order);
    return true;
}

} // namespace viewby
