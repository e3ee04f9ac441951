#include "app/totalsworker.h"

#include "platform/dao/daoconnection.h"
#include "platform/dao/daodatabase.h"
#include "platform/dao/daoexception.h"
#include "platform/dao/daorecordset.h"
#include "platform/dao/daoworkspace.h"
#include "platform/dao/olevariant.h"

#include <exception>

CTotalsWorker::CTotalsWorker(QObject* parent) : QObject(parent)
{
    qRegisterMetaType<NoteTotals>();
    m_thread = std::thread([this] { Run(); });
}

CTotalsWorker::~CTotalsWorker()
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_bStop = true;
        m_next.reset();
        if (m_pRunning)
            m_pRunning->Interrupt();
    }
    m_wake.notify_all();
    m_thread.join();
}

quint64 CTotalsWorker::Request(const QString& path, const QString& connect, const QString& sql)
{
    quint64 ticket = 0;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        ticket = ++m_nLastTicket;
        m_next = Job{ticket, path, connect, sql};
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
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait(lock, [this] { return m_bStop || m_next.has_value(); });
            if (m_bStop)
                return;
            job = std::move(*m_next);
            m_next.reset();
        }
        Sum(job);
    }
}

void CTotalsWorker::Sum(const Job& job)
{
    Outcome outcome = Failed;
    NoteTotals totals;
    // Its own workspace: the default one belongs to the window's thread.
    CDaoWorkspace workspace;
    CDaoDatabase db(&workspace);
    try {
        db.Open(job.path, false, true, job.connect);
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_pRunning = db.connection();
            m_pRunning->YieldToWriters();
        }
        // A request that came while the file opened makes this one void.
        bool stale = false;
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            stale = m_bStop || m_next.has_value();
        }
        if (stale) {
            outcome = Interrupted;
        } else {
            CDaoRecordset sums(&db);
            sums.Open(dbOpenSnapshot, job.sql, dbReadOnly);
            auto number = [&sums](int index) {
                COleVariant v = sums.GetFieldValue(index);
                if (v.IsNull() || !v.ChangeType(VT_R8))
                    return 0.0;
                return v.dblVal;
            };
            if (!sums.IsEOF()) {
                totals.quantity = number(0);
                totals.cost = number(1);
                totals.value = number(2);
            }
            sums.Close();
            outcome = Summed;
        }
    } catch (CDaoException* e) {
        // 3218: interrupted, or the file was locked by a writer.
        outcome = e->m_pErrorInfo && e->m_pErrorInfo->m_lErrorCode == 3218 ? Interrupted : Failed;
        e->Delete();
    } catch (const std::exception&) {
        outcome = Failed;
    }
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_pRunning.reset();
    }
    db.Close();
    QMetaObject::invokeMethod(
        this, [this, ticket = job.ticket, outcome, totals] { emit Done(ticket, outcome, totals); },
        Qt::QueuedConnection);
}
