/*
 * A single worker thread reads one row of grade prices per request and answers on this object's
 * thread. Request stores the newest job in m_next, replacing any job still waiting, and interrupts
 * the running read through m_pRunning. Run waits on m_wake, takes the job and passes it to Read,
 * with one CDaoReaderFile kept open across reads. m_mutex guards m_next, m_bStop, m_pRunning and
 * the ticket counter, and the destructor stops and joins the thread before any member is
 * destroyed.
 */
#include "app/detailsview_values.h"

#include "platform/dao/daoconnection.h"
#include "platform/dao/daodatabase.h"
#include "platform/dao/daoexception.h"
#include "platform/dao/daoreaderfile.h"
#include "platform/dao/daorecordset.h"
#include "platform/values/olevariant.h"

#include <QMetaObject>
#include <exception>
#include <stdexcept>

CValuePricesReader::CValuePricesReader(Answer answer, QObject* parent)
    : QObject(parent), m_answer(std::move(answer))
{
    // The thread starts in the body, after every member is initialized, because Run reads them at
    // once.
    m_thread = std::thread([this] { Run(); });
}

CValuePricesReader::~CValuePricesReader()
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_bStop = true;
        // Dropping the waiting job and interrupting the running read lets join return without
        // waiting for a whole read.
        m_next.reset();
        if (m_pRunning)
            m_pRunning->Interrupt();
    }
    m_wake.notify_all();
    m_thread.join();
}

quint64 CValuePricesReader::Request(const QString& path, const QString& connect, const QString& sql,
                                    const QList<QVariant>& values)
{
    quint64 ticket = 0;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        // Tickets start at 1 and rise by one for each request.
        ticket = ++m_nLastTicket;
        // Only one job waits at a time: a second Request made before the thread takes the first
        // replaces it, and the first is never answered.
        m_next = Job{ticket, path, connect, sql, values};
        if (m_pRunning)
            m_pRunning->Interrupt();
    }
    m_wake.notify_all();
    return ticket;
}

void CValuePricesReader::Cancel()
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_next.reset();
    if (m_pRunning)
        m_pRunning->Interrupt();
}

void CValuePricesReader::Run()
{
    CDaoReaderFile file;
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            // The predicate covers spurious wakeups and also a notify sent before the thread began
            // to wait.
            m_wake.wait(lock, [this] { return m_bStop || m_next.has_value(); });
            // Stopping takes precedence over a job that is still waiting.
            if (m_bStop)
                break;
            job = std::move(*m_next);
            m_next.reset();
        }
        Read(job, file);
    }
    file.Close();
}

void CValuePricesReader::Read(const Job& job, CDaoReaderFile& file)
{
    Outcome outcome = Outcome::Failed;
    bool interrupted = false;
    Prices prices;
    // Every grade starts null, so a grade whose cell is null, or one a failed read never reached,
    // comes back null.
    for (COleCurrency& price : prices)
        price.SetStatus(COleCurrency::null);
    try {
        bool opened = false;
        CDaoDatabase& db = file.Open(job.path, job.connect, &opened);
        // Only a connection that was just opened is told to yield to writers.
        if (opened)
            db.connection()->YieldToWriters();
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            // The connection is published under the lock, so Request, Cancel and the destructor
            // can interrupt this read from here on.
            m_pRunning = db.connection();
            // A request that came while the file opened makes this one void.
            interrupted = m_bStop || m_next.has_value();
        }
        if (!interrupted) {
            CDaoRecordset row(&db);
            row.OpenWithValues(dbOpenSnapshot, job.sql, job.values, dbReadOnly | dbForwardOnly);
            // NoRow is set only after the recordset opened; an exception while opening leaves the
            // outcome as Failed.
            outcome = Outcome::NoRow;
            if (!row.IsEOF()) {
                // As the value rows' own binding reads a price.
                for (int grade = 0; grade < grades::kCount; ++grade) {
                    const COleVariant cell = row.GetFieldValue(grade);
                    if (cell.vt == VT_NULL || cell.vt == VT_EMPTY)
                        continue;
                    COleVariant currency;
                    // A cell that cannot be converted to currency aborts the whole row as Failed,
                    // so no partial set of prices is answered.
                    if (!currency.ChangeType(VT_CY, &cell))
                        throw std::runtime_error("a price that is no amount");
                    prices[size_t(grade)] = COleCurrency(currency.cyVal);
                }
                outcome = Outcome::Read;
            }
            row.Close();
        }
    } catch (CDaoException* e) {
        // 3218: interrupted, or the file was locked by a writer.
        interrupted = e->m_pErrorInfo && e->m_pErrorInfo->m_lErrorCode == 3218;
        outcome = Outcome::Failed;
        e->Delete();
    } catch (const std::exception&) {
        outcome = Outcome::Failed;
    }
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_pRunning.reset();
        // A newer request (or the end) stopped it: nobody waits for it.
        interrupted = interrupted && (m_bStop || m_next.has_value());
    }
    // A file that failed is opened afresh for the next read.
    if (outcome == Outcome::Failed)
        file.Close();
    if (interrupted)
        return;
    // The ticket, outcome and prices are copied into the queued call, because the job and the
    // local array end with this function.
    QMetaObject::invokeMethod(
        this, [this, ticket = job.ticket, outcome, prices] { m_answer(ticket, outcome, prices); },
        Qt::QueuedConnection);
}
