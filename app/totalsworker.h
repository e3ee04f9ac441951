// The sums behind the status bar's totals, read on a thread of their own
// with a read-only connection of their own, so that a long list never holds
// the window. A new request interrupts the one running; every answer carries
// the ticket of its request, and the caller keeps only its latest.
#pragma once

#include <QObject>
#include <QString>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace dao {
class Connection;
}

struct NoteTotals
{
    double quantity = 0;
    double cost = 0;
    double value = 0;
};

class CTotalsWorker : public QObject
{
    Q_OBJECT
public:
    enum Outcome {
        Summed,
        // Stopped: a newer request, a cancel, or a writer that needed the file.
        Interrupted,
        // The statement could not be run here (the caller sums another way).
        Failed,
    };

    explicit CTotalsWorker(QObject* parent = nullptr);
    ~CTotalsWorker() override;
    CTotalsWorker(const CTotalsWorker&) = delete;
    CTotalsWorker& operator=(const CTotalsWorker&) = delete;

    // Sums the three columns of sql ("SELECT Sum(..), Sum(..), Sum(..) ...",
    // in the program's SQL) on the file at path opened with connect. Answers
    // the request's ticket; Done follows, queued to this object's thread.
    quint64 Request(const QString& path, const QString& connect, const QString& sql);
    // Drops the waiting request and interrupts the running one.
    void Cancel();

signals:
    void Done(quint64 ticket, int outcome, NoteTotals totals);

private:
    struct Job
    {
        quint64 ticket = 0;
        QString path;
        QString connect;
        QString sql;
    };

    void Run();
    void Sum(const Job& job);

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::optional<Job> m_next;
    quint64 m_nLastTicket = 0;
    bool m_bStop = false;
    // The connection of the running sum, to interrupt it from outside.
    std::shared_ptr<dao::Connection> m_pRunning;
    std::thread m_thread;
};

Q_DECLARE_METATYPE(NoteTotals)
