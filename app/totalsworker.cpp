/*
 * Sums run one at a time on a thread of their own. Request leaves a job in m_next under m_mutex
 * and wakes Run, which moves it into m_running and calls Sum. Sum publishes its connection in
 * m_pRunning so that Request, Cancel and the destructor can interrupt it. It reuses the last
 * totals when the same job meets an unchanged data version. It then posts Done with the ticket
 * m_running holds at the end.
 */
#include "app/totalsworker.h"

#include "collection/lists/notetotals.h"
#include "platform/dao/daoconnection.h"
#include "platform/dao/daodatabase.h"
#include "platform/dao/daoexception.h"
#include "platform/dao/daoreaderfile.h"

#include <exception>

CTotalsWorker::CTotalsWorker(QObject* parent) : QObject(parent)
{
    // Registered before the thread starts, so that Done, when queued across threads, can carry
    // StatusSums.
    qRegisterMetaType<StatusSums>();
    m_thread = std::thread([this] { Run(); });
}

CTotalsWorker::~CTotalsWorker()
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        // Run's wait wakes on m_bStop, and the interrupt cuts the running sum short, so that join
        // below does not wait out a long sum.
        m_bStop = true;
        m_next.reset();
        if (m_pRunning)
            m_pRunning->Interrupt();
    }
    m_wake.notify_all();
    m_thread.join();
}

quint64 CTotalsWorker::Request(const QString& path, const QString& connect, const QString& sql,
                               const FileVersion& version, const QList<QVariant>& values,
                               const QStringList& eachAlone)
{
    quint64 ticket = 0;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        ticket = ++m_nLastTicket;
        const Job job{ticket, path, connect, sql, version, values, eachAlone};
        // A takeover leaves the running sum going and only moves its answer to the new ticket;
        // SameAs refuses it while the version is unknown. Any waiting job is dropped.
        if (m_running && m_running->SameAs(job)) {
            // Summing already: its answer goes to this ticket.
            m_running->ticket = ticket;
            m_next.reset();
            return ticket;
        }
        m_next = job;
        // The interrupted sum answers its own ticket with Interrupted, and Run then takes this
        // job.
        if (m_pRunning)
            m_pRunning->Interrupt();
    }
    m_wake.notify_all();
    return ticket;
}

void CTotalsWorker::Cancel()
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_next.reset();
    if (m_pRunning)
        m_pRunning->Interrupt();
}

void CTotalsWorker::Run()
{
    CDaoReaderFile file;
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            // The predicate also covers a request made before the thread began waiting.
            m_wake.wait(lock, [this] { return m_bStop || m_next.has_value(); });
            if (m_bStop)
                break;
            job = std::move(*m_next);
            m_next.reset();
            // Set under the same lock that empties m_next, so Request always finds the job either
            // waiting or running.
            m_running = job;
        }
        Sum(job, file);
    }
    file.Close();
}

void CTotalsWorker::Sum(const Job& job, CDaoReaderFile& file)
{
    Outcome outcome = Failed;
    StatusSums totals;
    try {
        bool opened = false;
        CDaoDatabase& db = file.Open(job.path, job.connect, &opened);
        // opened is true only when the file was opened afresh. The new connection counts data
        // versions anew, so the kept sums must not be matched against it.
        if (opened) {
            db.connection()->YieldToWriters();
            ++m_nOpens;
            // Data versions are counted per connection.
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_lastSummed.reset();
        }
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_pRunning = db.connection();
        }
        // A request that came while the file opened makes this one void.
        bool stale = false;
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            // This check is made after m_pRunning is set, so a later request's interrupt reaches
            // the connection.
            stale = m_bStop || m_next.has_value();
        }
        // Changes when any connection commits to the file.
        const qint64 dataVersion = db.connection()->QueryInt(QStringLiteral("PRAGMA data_version"), -1);
        bool summedAlready = false;
        if (!stale && dataVersion >= 0) {
            const std::lock_guard<std::mutex> lock(m_mutex);
            summedAlready = m_lastSummed && m_lastSummed->SameAs(job) && m_nLastDataVersion == dataVersion;
            if (summedAlready)
                totals = m_lastTotals;
        }
        if (stale) {
            outcome = Interrupted;
        } else if (summedAlready) {
            // The same rows, nothing committed since: the last sums stand.
            outcome = Summed;
        } else {
            ++m_nSumsRun;
            const notetotals::SumsRow sums = notetotals::RunSums(db, {job.sql, job.eachAlone}, job.values);
            // No row of sums leaves the totals at their valid zero.
            if (!sums.sums.isEmpty()) {
                totals.quantity = sums.Whole(0);
                totals.cost = sums.Amount(1);
                totals.value = sums.Amount(2);
            }
            outcome = Summed;
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_lastSummed = job;
            m_lastTotals = totals;
            m_nLastDataVersion = dataVersion;
        }
    } catch (CDaoException* e) {
        // 3218: interrupted, or the file was locked by a writer.
        outcome = e->m_pErrorInfo && e->m_pErrorInfo->m_lErrorCode == 3218 ? Interrupted : Failed;
        e->Delete();
    } catch (const std::exception&) {
        outcome = Failed;
    }
    quint64 ticket = job.ticket;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_pRunning.reset();
        // A takeover during the sum has replaced the ticket here.
        if (m_running)
            ticket = m_running->ticket;
        m_running.reset();
    }
    // A file that failed is opened afresh for the next sum.
    if (outcome == Failed)
        file.Close();
    // Queued, so Done is emitted on this object's thread, with the ticket, outcome and totals
    // captured by value.
    QMetaObject::invokeMethod(
        this, [this, ticket, outcome, totals] { emit Done(ticket, outcome, totals); }, Qt::QueuedConnection);
}
