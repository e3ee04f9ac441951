// The prices a note's details page shows from the current value table, read
// on a thread of their own with a read-only connection of their own: the
// value table is read while the list's keys and the status bar's sums are
// read at a start, and the window must not wait for it. The newest request
// interrupts the one running; its answer comes back on the window's thread
// with its ticket, and the caller keeps only its latest. The connection stays
// open for the next read of the same file: opening one checks the file's
// password, which is made slow on purpose.
#pragma once

#include "platform/values/olecurrency.h"
#include "res/grades.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <array>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace dao {
class Connection;
}
class CDaoReaderFile;

class CValuePricesReader : public QObject
{
public:
    // A price per grade, in grade order (null where the row has none).
    using Prices = std::array<COleCurrency, grades::kCount>;
    enum class Outcome {
        Read,
        // The statement gave no row.
        NoRow,
        // It could not be run here (the caller reads another way).
        Failed,
    };
    // Called on the window's thread (this object's) with a request's answer;
    // a request that a newer one stopped is not answered.
    using Answer = std::function<void(quint64 ticket, Outcome outcome, const Prices& prices)>;

    explicit CValuePricesReader(Answer answer, QObject* parent = nullptr);
    ~CValuePricesReader() override;
    CValuePricesReader(const CValuePricesReader&) = delete;
    CValuePricesReader& operator=(const CValuePricesReader&) = delete;

    // Reads the first row of sql (the program's SQL, values bound to its
    // '?'), whose columns are the grades' prices, on the file at path opened
    // with connect; answers the request's ticket.
    quint64 Request(const QString& path, const QString& connect, const QString& sql,
                    const QList<QVariant>& values);
    // Drops the waiting request and interrupts the running one.
    void Cancel();

private:
    struct Job
    {
        quint64 ticket = 0;
        QString path;
        QString connect;
        QString sql;
        QList<QVariant> values;
    };

    void Run();
    // file: the file of the last read, open for the next (reader's thread only).
    void Read(const Job& job, CDaoReaderFile& file);

    Answer m_answer;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::optional<Job> m_next;
    quint64 m_nLastTicket = 0;
    bool m_bStop = false;
    // The connection of the running read, to interrupt it from outside.
    std::shared_ptr<dao::Connection> m_pRunning;
    std::thread m_thread;
};
