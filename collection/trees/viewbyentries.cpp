#include "collection/trees/viewbyentries.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <future>
#include <numeric>
#include <thread>

namespace viewby {

namespace {

// Thrown out of the sort's comparison when the sort is to stop.
struct SortStopped
{
};

} // namespace

void EntryList::Append(qint32 id, QStringView name)
{
    m_ids.append(id);
    m_text.append(name);
    m_ends.append(m_text.size());
}

void EntryList::Squeeze()
{
    m_ids.squeeze();
    m_ends.squeeze();
    m_text.squeeze();
}

QStringView EntryList::NameOfRow(qsizetype row) const
{
    const qsizetype begin = row == 0 ? 0 : m_ends[row - 1];
    return QStringView(m_text).mid(begin, m_ends[row] - begin);
}

qsizetype EntryList::Find(qint32 id, qsizetype from) const
{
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
        if ((++counted & 0x3FFF) == 0) {
            compares.fetch_add(0x4000, std::memory_order_relaxed);
            if (stop.load(std::memory_order_relaxed))
                throw SortStopped();
        }
        const int c = QString::localeAwareCompare(NameOfRow(a), NameOfRow(b));
        return c < 0 || (c == 0 && a < b);
    };
    if (n < kWorkerFrom) {
        std::sort(order.begin(), order.end(), less);
        m_order = std::move(order);
        return true;
    }
    // About n log2 n comparisons in all.
    const double expected = double(n) * std::log2(double(n));
    std::packaged_task<bool()> task([&] {
        try {
            std::sort(order.begin(), order.end(), less);
            return true;
        } catch (const SortStopped&) {
            return false;
        }
    });
    std::future<bool> done = task.get_future();
    std::thread worker(std::move(task));
    // The worker is stopped and joined however the wait ends.
    struct Joiner
    {
        std::atomic<bool>& stop;
        std::thread& worker;
        ~Joiner()
        {
            if (worker.joinable()) {
                stop.store(true);
                worker.join();
            }
        }
    } joiner{stop, worker};
    while (done.wait_for(std::chrono::milliseconds(15)) != std::future_status::ready) {
        const int permille = int(std::min(999.0, 1000.0 * double(compares.load()) / expected));
        if (!stop.load() && !wait(permille))
            stop.store(true);
    }
    worker.join();
    if (!done.get())
        return false;
    m_order = std::move(order);
    return true;
}

} // namespace viewby
