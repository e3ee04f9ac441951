// The row keys of a Find's matches, read on a thread of their own with a
// read-only connection of their own (kept for the next search of the same
// file), so that a search over many notes never holds the window. The keys
// come in the order of the statement; the asker takes what has come
// whenever it likes. A new search stops the one running; so do Cancel and
// the destructor, which waits for the thread.
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class CDaoException;
class CDaoReaderFile;

namespace dao {
class Connection;
}

class CFindWorker : public QObject
{
    Q_OBJECT
public:
    enum Outcome {
        Running,
        Finished,
        Cancelled,
        // The statement failed; RethrowFailure throws the failure.
        Failed,
    };

    // One search: the keys found and not yet taken, and how it ended. Only
    // its asker takes from it; a search given up is dropped with what came.
    class Search
    {
    public:
        explicit Search(quint64 serial) : m_nSerial(serial) {}
        ~Search();
        Search(const Search&) = delete;
        Search& operator=(const Search&) = delete;

        quint64 Serial() const { return m_nSerial; }
        // What the asker takes at once: keys and outcome are read together,
        // so an end that comes while keys wait untaken is never missed.
        struct Taken
        {
            // The key tuples found since the last take, in order.
            std::vector<qint64> keys;
            // The search began again (a writer stopped it): the rows taken
            // before are void.
            bool restarted = false;
            // Not Running: every key the search found is in keys or was
            // taken before.
            Outcome outcome = Running;
        };
        Taken Take();
        Outcome GetOutcome() const;
        // Throws the failure of a Failed search, once: a CDaoException* or
        // a std::exception, for the dialog's guard to report.
        void RethrowFailure();
        bool IsCancelled() const { return m_bCancelled.load(); }

    private:
        friend class CFindWorker;
        // Adds keys found (worker thread); true when the asker is to be told.
        bool Add(std::vector<qint64>& keys);
        // Drops what came: the search begins again.
        void Restart();
        // Ends the search; true when the asker is to be told.
        bool End(Outcome outcome, CDaoException* error, std::exception_ptr other);

        const quint64 m_nSerial;
        QString m_path;
        QString m_connect;
        QString m_sql;
        QList<QVariant> m_values;
        int m_nKeys = 1;
        std::atomic<bool> m_bCancelled{false};
        mutable std::mutex m_mutex;
        std::vector<qint64> m_keys;
        bool m_bRestarted = false;
        // Told of keys waiting, and not taken since.
        bool m_bTold = false;
        Outcome m_outcome = Running;
        CDaoException* m_pError = nullptr;
        std::exception_ptr m_otherError;
    };

    explicit CFindWorker(QObject* parent = nullptr);
    ~CFindWorker() override;
    CFindWorker(const CFindWorker&) = delete;
    CFindWorker& operator=(const CFindWorker&) = delete;

    // Reads the keys of keySql (SQLite's SQL, keyCount integers a row, the
    // values bound as a record set binds its own) from the file at path
    // opened with connect; the search running stops.
    std::shared_ptr<Search> Start(const QString& path, const QString& connect, const QString& keySql,
                                  int keyCount, const QList<QVariant>& values = {});
    // Stops the search running or waiting.
    void Cancel();
    // A search runs or waits.
    bool IsBusy() const;

    // Runs on the worker thread each time found keys are handed over, before
    // the asker is told; a test holds the search there.
    using HandOverHook = std::function<void(const Search&)>;
    void SetHandOverHook(HandOverHook hook);

signals:
    // Keys wait in the search of serial, or it ended (sent once until taken).
    void Changed(quint64 serial);

private:
    void Run();
    void Read(Search& search, CDaoReaderFile& file);
    // Hands the keys over and tells the asker when it is to be told.
    void HandOver(Search& search, std::vector<qint64>& keys);
    void Tell(quint64 serial);

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::shared_ptr<Search> m_next;
    std::shared_ptr<Search> m_running;
    // The connection of the running search, to interrupt it from outside.
    std::shared_ptr<dao::Connection> m_pConnection;
    quint64 m_nLastSerial = 0;
    bool m_bStop = false;
    HandOverHook m_hook;
    std::thread m_thread;
};
