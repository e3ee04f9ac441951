// The row keys of large dynasets read on a thread of their own, with a
// read-only connection of their own on the same file, so that the thread
// that opened the set is never held by a long key query.
//
// KeyReader is the thread; each Connection that needs one owns one, and
// stops it when it closes. PendingKeys is one keyset being read, shared by
// the sets opened on it: a read that a write made stale (through the
// opening connection or any other) or that gave way to a writer is started
// again, so the keys taken are those a fresh query gives.
#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <QtGlobal>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace dao {

class Connection;

// One key query as the reader runs it.
struct KeyRead
{
    enum class State { Queued, Running, Done, Interrupted, Failed };

    QString sql;
    int nKeys = 1;
    // The values of the set's '?', bound from ?(kValueBase + 1).
    QList<QVariant> values;
    // When set, called on the reader's thread once firstCount rows are in,
    // which firstKeys then holds (a read whose first rows are worth having
    // before the rest).
    qsizetype firstCount = 0;
    std::function<void()> onFirst;
    // Set by the owner to stop the read; checked between rows.
    std::atomic<bool> cancelled{false};
    // Called on the reader's thread when a read ends that was not cancelled.
    std::function<void()> onEnd;

    // The second road of a sort (PendingKeys' lead statement).
    bool lead = false;
    // Ends once its first keys are told: another read gives the whole
    // keyset (a road whose first rows come early but whose whole read is
    // slower than the plain statement's).
    bool firstKeysOnly = false;
    // When set, sql is run once for each row it gives, bound to ?1
    // (ReadKeysByGroups).
    QString groupsSql;

    // Guarded by the reader's mutex.
    State state = State::Queued;
    std::shared_ptr<std::vector<qint64>> keys;
    std::shared_ptr<std::vector<qint64>> firstKeys;
};

// The keys sql gives run once for each row of groupsSql, its first column
// bound to ?1 and values from ?(kValueBase + 1), in the order of those rows:
// at most limit rows (0: all), atFirst called once firstCount are in; null
// when cancelled.
std::shared_ptr<std::vector<qint64>>
ReadKeysByGroups(Connection& c, const QString& groupsSql, const QString& sql, int nKeys, qsizetype limit,
                 const std::atomic<bool>* cancelled, qsizetype firstCount = 0,
                 const std::function<void(const std::vector<qint64>&)>& atFirst = {},
                 const QList<QVariant>& values = {});

class KeyReader
{
public:
    // open makes the reading connection, on the reader's thread.
    explicit KeyReader(std::function<std::shared_ptr<Connection>()> open);
    ~KeyReader();
    KeyReader(const KeyReader&) = delete;
    KeyReader& operator=(const KeyReader&) = delete;

    void Submit(const std::shared_ptr<KeyRead>& read);
    // Stops the read, queued or running; it ends as Interrupted.
    void Cancel(const std::shared_ptr<KeyRead>& read);
    KeyRead::State StateOf(const KeyRead& read);
    // Blocks until the read has ended.
    void Wait(const KeyRead& read);
    // The same, for at most a while.
    void WaitFor(const KeyRead& read, std::chrono::milliseconds most);
    // The keys of a read that ended Done (null otherwise).
    std::shared_ptr<std::vector<qint64>> TakeKeys(KeyRead& read);
    // Its first keys, once onFirst was called (null before).
    std::shared_ptr<std::vector<qint64>> FirstKeys(const KeyRead& read);
    // Statements run since the reader started (for tests).
    int ReadsRun() const { return m_nReads.load(); }

    // Where a read is when the hook is called, on the reader's thread.
    enum class ReadPoint { Starting, FirstKeysTold };
    // Called at those points of every read of every reader; a test holds a
    // road there to see what the window shows meanwhile (it must let go once
    // the read is cancelled). None by default; an empty hook removes it.
    static void SetReadHook(std::function<void(const KeyRead&, ReadPoint)> hook);

private:
    void Run();
    KeyRead::State Read(KeyRead& read, std::shared_ptr<std::vector<qint64>>& keys);

    std::function<std::shared_ptr<Connection>()> m_open;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_ended;
    std::deque<std::shared_ptr<KeyRead>> m_queue;
    std::shared_ptr<KeyRead> m_running;
    std::shared_ptr<Connection> m_conn;
    bool m_bStop = false;
    std::atomic<int> m_nReads{0};
    std::thread m_thread;
};

// A keyset being read by the connection's reader. Lives on the thread that
// opened the set; the rest of the keys are taken there, by Poll from its
// event loop or by Wait.
class PendingKeys
{
public:
    // leadSql, when given, gives the keys of sql in the same order by
    // another road, whose first rows come early: it is read at the same time
    // on the connection's second reader, and the read that ends first gives
    // the keyset; its first firstCount keys are handed over as they come.
    // Without one, sql's own first firstCount keys are handed over as they
    // come (a sort gives them once it has sorted, before the rest are read).
    // leadGroupsSql, when given, makes the lead road a walk of leadSql
    // over its rows (ReadKeysByGroups). values are bound to both roads'
    // ?(kValueBase + 1) ... A lead road that is FirstKeysOnly hands over its
    // first keys and stops: sql alone gives the keyset.
    enum class LeadRoad { Races, FirstKeysOnly };
    PendingKeys(std::shared_ptr<Connection> conn, QString sql, int nKeys, QString leadSql = {},
                qsizetype firstCount = 0, QString leadGroupsSql = {}, QList<QVariant> values = {},
                LeadRoad leadRoad = LeadRoad::Races);
    ~PendingKeys();
    PendingKeys(const PendingKeys&) = delete;
    PendingKeys& operator=(const PendingKeys&) = delete;

    // Starts the read (again).
    void Start();
    bool IsComplete() const { return m_bComplete; }
    // Takes a read that ended: true once every key is in. A stale or
    // stopped read is started again; one that failed is run here.
    bool Poll();
    // Blocks until every key is in.
    void Wait();
    // The whole keyset, once complete.
    const std::shared_ptr<std::vector<qint64>>& Keys() const { return m_keys; }
    // Called from the event loop of the opening thread once every key is in.
    void SetOnComplete(std::function<void()> handler) { m_onComplete = std::move(handler); }
    // The first keys, in the keyset's order, when the lead statement gave
    // them before the whole keyset came (null otherwise).
    const std::shared_ptr<std::vector<qint64>>& FirstKeys() const { return m_firstKeys; }
    // Called from the event loop of the opening thread when they come.
    void SetOnFirstKeys(std::function<void()> handler) { m_onFirstKeys = std::move(handler); }

private:
    struct Notifier;
    bool IsFresh();
    void ReadHere();
    void Accept(std::shared_ptr<std::vector<qint64>> keys);
    void OnReadEnded();
    void StartLead();
    void OnLeadFirst();
    void OnPlainFirst();
    void TakeFirst(KeyReader* reader, const std::shared_ptr<KeyRead>& read);
    void OnLeadEnded();
    void StopLead();
    // Takes the keys of a read that ended: true when they were taken.
    bool TakeEnded(KeyReader* reader, KeyRead& read);

    std::shared_ptr<Connection> m_conn;
    QString m_sql;
    int m_nKeys = 1;
    QString m_leadSql;
    qsizetype m_firstCount = 0;
    QString m_leadGroupsSql;
    QList<QVariant> m_values;
    LeadRoad m_leadRoad = LeadRoad::Races;
    std::shared_ptr<KeyRead> m_read;
    std::shared_ptr<KeyRead> m_lead;
    qint64 m_nChanges = -1;
    qint64 m_nDataVersion = -1;
    std::shared_ptr<std::vector<qint64>> m_keys;
    bool m_bComplete = false;
    std::function<void()> m_onComplete;
    std::shared_ptr<std::vector<qint64>> m_firstKeys;
    std::function<void()> m_onFirstKeys;
    std::shared_ptr<Notifier> m_notifier;
};

} // namespace dao
