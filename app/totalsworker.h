// The sums behind the status bar's totals, read on a thread of their own
// with a read-only connection of their own, so that a long list never holds
// the window. A new request interrupts the one running; every answer carries
// the ticket of its request, and the caller keeps only its latest. The
// connection stays open for the next request on the same file: opening one
// checks the file's password, which is made slow on purpose.
#pragma once

#include "platform/values/olecurrency.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace dao {
class Connection;
}
class CDaoReaderFile;

// The sums start from a valid zero (an empty sum is zero, not null); an
// amount whose sum left Currency's range is invalid.
struct StatusSums
{
    qint64 quantity = 0;
    COleCurrency cost;
    COleCurrency value;
};

// What a file had seen when its sums were asked for: the changes made
// through the asking connection and the file's data version, which any other
// connection's commit changes. Equal versions: no row changed in between.
struct FileVersion
{
    qint64 ownChanges = -1;
    qint64 dataVersion = -1;
    bool IsKnown() const { return ownChanges >= 0 && dataVersion >= 0; }
    bool operator==(const FileVersion& other) const = default;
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
    // in the program's SQL, values bound to its '?') on the file at path
    // opened with connect; when a sum leaves Currency's range, the three
    // statements of eachAlone (each sum alone) are run instead, and only the
    // sum that overflows is marked. Answers
    // the request's ticket; Done follows, queued to this object's thread.
    // The same request as the one running, at a known version equal to its
    // version, takes it over (the earlier ticket is then not answered); the
    // same request as the last one summed (a sort of the same rows) is
    // answered with its sums when no connection committed to the file since.
    quint64 Request(const QString& path, const QString& connect, const QString& sql,
                    const FileVersion& version = {}, const QList<QVariant>& values = {},
                    const QStringList& eachAlone = {});
    // Drops the waiting request and interrupts the running one.
    void Cancel();
    // How many times a file was opened for a sum, and sum statements run.
    int GetOpenCount() const { return m_nOpens.load(); }
    int GetSumsRun() const { return m_nSumsRun.load(); }

signals:
    void Done(quint64 ticket, int outcome, StatusSums totals);

private:
    struct Job
    {
        quint64 ticket = 0;
        QString path;
        QString connect;
        QString sql;
        FileVersion version;
        QList<QVariant> values;
        QStringList eachAlone;
        // The same sum over the same rows.
        bool SameAs(const Job& other) const
        {
            return version.IsKnown() && version == other.version && path == other.path &&
                   connect == other.connect && sql == other.sql && values == other.values &&
                   eachAlone == other.eachAlone;
        }
    };

    void Run();
    // file: the file of the last sum, open for the next (worker thread only).
    void Sum(const Job& job, CDaoReaderFile& file);

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::optional<Job> m_next;
    // The request being summed; its ticket follows a request that took it over.
    std::optional<Job> m_running;
    // The last request summed, its sums and the file's data version then.
    std::optional<Job> m_lastSummed;
    StatusSums m_lastTotals;
    qint64 m_nLastDataVersion = -1;
    quint64 m_nLastTicket = 0;
    bool m_bStop = false;
    // The connection of the running sum, to interrupt it from outside.
    std::shared_ptr<dao::Connection> m_pRunning;
    std::atomic<int> m_nOpens{0};
    std::atomic<int> m_nSumsRun{0};
    std::thread m_thread;
};

Q_DECLARE_METATYPE(StatusSums)
