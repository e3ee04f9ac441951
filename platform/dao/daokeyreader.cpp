/*
 * Reads a record set's row keys off the calling thread, as a flat list with nKeys 64-bit integers
 * per row and NULL stored as the minimum qint64. KeyReader owns one worker thread and a queue of
 * KeyRead requests guarded by m_mutex. Submit queues a read; Run takes reads in turn, opens its
 * connection lazily, reads with ReadAllKeys or ReadKeysByGroups, then publishes the state and keys
 * and wakes waiters on m_ended. PendingKeys drives one keyset: it submits a plain read and may
 * race a lead read on a second reader. It accepts whichever ends first while nothing has been
 * written since, and reads on the calling thread when there is no reader, a read fails or a
 * transaction is open. Results reach the opening thread as queued calls through a Notifier target.
 */
#include "platform/dao/daokeyreader.h"

#include "platform/dao/daoboundvalues.h"
#include "platform/dao/daoconnection.h"
#include "platform/dao/daoexception.h"
#include "platform/dao/daokeysetsize.h"
#include "platform/jetsql/jetsql.h"

#include <QObject>
#include <exception>

namespace dao {

namespace {

// Rows read between two looks at the cancel flag.
constexpr int kRowsPerCheck = 4096;

// CallHook copies the pointer under this mutex and calls the hook outside it. A running hook may
// therefore call SetReadHook, and a hook that is replaced stays alive until its call returns.
std::mutex g_hookMutex;
std::shared_ptr<const std::function<void(const KeyRead&, KeyReader::ReadPoint)>> g_hook;

void CallHook(const KeyRead& read, KeyReader::ReadPoint point)
{
    std::shared_ptr<const std::function<void(const KeyRead&, KeyReader::ReadPoint)>> hook;
    {
        const std::lock_guard<std::mutex> lock(g_hookMutex);
        hook = g_hook;
    }
    if (hook)
        (*hook)(read, point);
}

// Reads every key of a statement; atFirst, when given, is called once
// firstCount rows are in, and the read stops there (null) when stopAtFirst.
std::shared_ptr<std::vector<qint64>>
ReadAllKeys(Statement& st, const QString& sql, int nKeys, const std::atomic<bool>* cancelled,
            qsizetype firstCount = 0, const std::function<void(const std::vector<qint64>&)>& atFirst = {},
            bool stopAtFirst = false)
{
    auto keys = std::make_shared<std::vector<qint64>>();
    // A read that stops at its first keys keeps only firstCount rows, so no room is reserved for
    // the full keyset.
    if (!stopAtFirst)
        ReserveForKeyset(*keys, sql, nKeys);
    qsizetype rows = 0;
    while (st.Step()) {
        for (int k = 0; k < nKeys; ++k)
            keys->push_back(st.IsNull(k) ? std::numeric_limits<qint64>::min() : st.Int64(k));
        ++rows;
        // This fires once, when the row count equals firstCount. A firstCount of 0 never fires,
        // since rows start at 1.
        if (rows == firstCount && atFirst) {
            atFirst(*keys);
            if (stopAtFirst) {
                // The statement is reset rather than left mid-step, and null makes Read report
                // Interrupted.
                st.Reset();
                return nullptr;
            }
        }
        // The flag is checked only every 4096 rows, so a cancel at row 10 is seen at row 4096,
        // unless the reader's Interrupt ends the step sooner.
        if (cancelled && rows % kRowsPerCheck == 0 && cancelled->load())
            return nullptr;
    }
    // Only a read that runs to the end records its row count and trims its storage.
    RememberKeysetRows(sql, rows);
    FitKeyset(*keys);
    return keys;
}

} // namespace

// The group keys are collected first; then sql runs once per group, with the group bound to
// parameter 1 and values bound from kValueBase, and the keys are appended in group order. A
// positive limit returns the partial keys at limit rows without recording the row count.
// Cancellation is checked only between groups.
std::shared_ptr<std::vector<qint64>>
ReadKeysByGroups(Connection& c, const QString& groupsSql, const QString& sql, int nKeys, qsizetype limit,
                 const std::atomic<bool>* cancelled, qsizetype firstCount,
                 const std::function<void(const std::vector<qint64>&)>& atFirst,
                 const QList<QVariant>& values)
{
    std::vector<qint64> groups;
    {
        Statement g = c.Prepare(groupsSql, Access::ReadOnly, jet::StatementKind::Select);
        while (g.Step())
            groups.push_back(g.Int64(0));
    }
    auto keys = std::make_shared<std::vector<qint64>>();
    if (limit <= 0)
        ReserveForKeyset(*keys, sql, nKeys);
    Statement st = c.Prepare(sql, Access::ReadOnly, jet::StatementKind::Select);
    qsizetype rows = 0;
    for (const qint64 group : groups) {
        if (cancelled && cancelled->load())
            return nullptr;
        st.Reset();
        st.BindInt64(1, group);
        BindValues(st, values, kValueBase);
        while (st.Step()) {
            for (int k = 0; k < nKeys; ++k)
                keys->push_back(st.IsNull(k) ? std::numeric_limits<qint64>::min() : st.Int64(k));
            ++rows;
            if (rows == firstCount && atFirst)
                atFirst(*keys);
            if (limit > 0 && rows >= limit) {
                st.Reset();
                return keys;
            }
        }
    }
    st.Reset();
    RememberKeysetRows(sql, rows);
    FitKeyset(*keys);
    return keys;
}

// ------------------------------------------------------------------ reader

void KeyReader::SetReadHook(std::function<void(const KeyRead&, ReadPoint)> hook)
{
    const std::lock_guard<std::mutex> lock(g_hookMutex);
    // An empty function clears the hook.
    g_hook = hook ? std::make_shared<const std::function<void(const KeyRead&, ReadPoint)>>(std::move(hook))
                  : nullptr;
}

KeyReader::KeyReader(std::function<std::shared_ptr<Connection>()> open) : m_open(std::move(open))
{
    // The worker starts at once and sleeps on m_wake until a read is queued or the reader stops.
    m_thread = std::thread([this] { Run(); });
}

// Every queued read is cancelled, and the connection is interrupted so that a long step returns
// before join. Run marks whatever is still queued as Interrupted.
KeyReader::~KeyReader()
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_bStop = true;
        for (const auto& read : m_queue)
            read->cancelled = true;
        if (m_running) {
            m_running->cancelled = true;
            if (m_conn)
                m_conn->Interrupt();
        }
    }
    m_wake.notify_all();
    m_thread.join();
}

void KeyReader::Submit(const std::shared_ptr<KeyRead>& read)
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        // Queued is set under the lock before the worker can see the read, so Wait called right
        // after Submit blocks until the read ends.
        read->state = KeyRead::State::Queued;
        m_queue.push_back(read);
    }
    m_wake.notify_all();
}

void KeyReader::Cancel(const std::shared_ptr<KeyRead>& read)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    read->cancelled = true;
    // Only the running read is interrupted; a queued one is dropped by Run when it is dequeued.
    if (m_running == read && m_conn)
        m_conn->Interrupt();
}

KeyRead::State KeyReader::StateOf(const KeyRead& read)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return read.state;
}

void KeyReader::Wait(const KeyRead& read)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // The wait ends at Done, Interrupted or Failed.
    m_ended.wait(
        lock, [&] { return read.state != KeyRead::State::Queued && read.state != KeyRead::State::Running; });
}

void KeyReader::WaitFor(const KeyRead& read, std::chrono::milliseconds most)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // The wait returns after at most `most`, even while the read still runs; the caller checks the
    // state itself.
    m_ended.wait_for(lock, most, [&] {
        return read.state != KeyRead::State::Queued && read.state != KeyRead::State::Running;
    });
}

std::shared_ptr<std::vector<qint64>> KeyReader::TakeKeys(KeyRead& read)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    // The keys are moved out, so a second TakeKeys returns null.
    return read.state == KeyRead::State::Done ? std::move(read.keys) : nullptr;
}

std::shared_ptr<std::vector<qint64>> KeyReader::FirstKeys(const KeyRead& read)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return read.firstKeys;
}

void KeyReader::Run()
{
    for (;;) {
        std::shared_ptr<KeyRead> read;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            // Stop is tested before the queue, so no queued read starts once the destructor has
            // begun.
            m_wake.wait(lock, [this] { return m_bStop || !m_queue.empty(); });
            if (m_bStop)
                break;
            read = m_queue.front();
            m_queue.pop_front();
            // A read cancelled while queued ends as Interrupted without running, and its waiters
            // are woken.
            if (read->cancelled) {
                read->state = KeyRead::State::Interrupted;
                m_ended.notify_all();
                continue;
            }
            read->state = KeyRead::State::Running;
            m_running = read;
        }
        std::shared_ptr<std::vector<qint64>> keys;
        // The read runs outside the lock, so Submit, Cancel and StateOf stay responsive meanwhile.
        KeyRead::State state = Read(*read, keys);
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_running.reset();
            // A cancel that lands after the read has finished still reports Interrupted and drops
            // the keys.
            if (read->cancelled)
                state = KeyRead::State::Interrupted;
            read->keys = state == KeyRead::State::Done ? std::move(keys) : nullptr;
            read->state = state;
        }
        m_ended.notify_all();
        // onEnd runs outside the lock, and only for reads that were not cancelled.
        if (!read->cancelled && read->onEnd)
            read->onEnd();
    }
    std::shared_ptr<Connection> conn;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        for (const auto& read : m_queue)
            read->state = KeyRead::State::Interrupted;
        m_queue.clear();
        // The connection is moved out under the lock and released only when conn goes out of
        // scope, after the lock is dropped.
        conn = std::move(m_conn);
    }
    m_ended.notify_all();
}

KeyRead::State KeyReader::Read(KeyRead& read, std::shared_ptr<std::vector<qint64>>& keys)
{
    try {
        if (!m_conn) {
            // A missing open function or a null connection fails this read; m_conn stays null, so
            // the next read tries to open again.
            std::shared_ptr<Connection> conn = m_open ? m_open() : nullptr;
            if (!conn)
                return KeyRead::State::Failed;
            // A commit of the window's connection stops the read, which is
            // then started again and sees it.
            conn->YieldToWriters();
            // m_conn is set under the lock because Cancel and the destructor read it to call
            // Interrupt.
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_conn = std::move(conn);
        }
        ++m_nReads;
        CallHook(read, ReadPoint::Starting);
        // A cancel that came during the open or the Starting hook ends the read before any
        // statement runs.
        if (read.cancelled)
            return KeyRead::State::Interrupted;
        // The keys read so far are copied into firstKeys under the lock, then onFirst runs on this
        // worker thread.
        const auto atFirst = [&](const std::vector<qint64>& first) {
            {
                const std::lock_guard<std::mutex> lock(m_mutex);
                read.firstKeys = std::make_shared<std::vector<qint64>>(first);
            }
            read.onFirst();
            CallHook(read, ReadPoint::FirstKeysTold);
        };
        // Without onFirst, firstCount is 0, so atFirst never fires.
        const qsizetype firstCount = read.onFirst ? read.firstCount : 0;
        if (!read.groupsSql.isEmpty()) {
            // A limit of 0 means no limit, and firstKeysOnly is not passed, so a walk over groups
            // always reads to the end.
            keys = ReadKeysByGroups(*m_conn, read.groupsSql, read.sql, read.nKeys, 0, &read.cancelled,
                                    firstCount, atFirst, read.values);
        } else {
            Statement st = m_conn->Prepare(read.sql, Access::ReadOnly, jet::StatementKind::Select);
            BindValues(st, read.values, kValueBase);
            keys = ReadAllKeys(st, read.sql, read.nKeys, &read.cancelled, firstCount, atFirst,
                               read.firstKeysOnly);
        }
        // A read that stopped at its first keys ends as one that was stopped:
        // its keys are never the keyset.
        return keys ? KeyRead::State::Done : KeyRead::State::Interrupted;
    } catch (CDaoException* e) {
        // 3218: interrupted, or the file was locked by a writer.
        const bool interrupted = e->m_pErrorInfo && e->m_pErrorInfo->m_lErrorCode == 3218;
        e->Delete();
        // An interrupted read keeps the connection; any other failure reaches the reset below.
        if (interrupted)
            return KeyRead::State::Interrupted;
    } catch (const std::exception&) {
    }
    // A connection that failed is opened afresh for the next read.
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_conn.reset();
    return KeyRead::State::Failed;
}

// ------------------------------------------------------------ pending keys

// The object the reader's thread posts to. It goes with its keyset, under the
// lock, so a read that ends meanwhile posts to nothing.
struct PendingKeys::Notifier
{
    // Calls posted to it run on the opening thread; owner is cleared when
    // the keyset goes, and the target itself goes later, after them.
    struct Target : QObject
    {
        // The PendingKeys destructor clears owner under the notifier's mutex.
        PendingKeys* owner = nullptr;
    };
    std::mutex mutex;
    Target* target = nullptr;
};

namespace {

// Has call run on the opening thread when a read ends, if the keyset is
// still there then.
template <typename Notifier, typename Owner>
std::function<void()> PostTo(const std::shared_ptr<Notifier>& notifier, void (Owner::*call)())
{
    // The weak pointer means a read ending after its keyset is gone posts nothing.
    std::weak_ptr<Notifier> weak = notifier;
    return [weak, call] {
        const std::shared_ptr<Notifier> n = weak.lock();
        if (!n)
            return;
        // The lock is held while posting, so the destructor cannot delete the target between the
        // check and invokeMethod.
        const std::lock_guard<std::mutex> lock(n->mutex);
        if (auto* target = n->target) {
            QMetaObject::invokeMethod(
                target,
                [target, call] {
                    // owner is tested again when the call runs, since the keyset may have gone
                    // after the post.
                    if (target->owner)
                        (target->owner->*call)();
                },
                Qt::QueuedConnection);
        }
    };
}

} // namespace

PendingKeys::PendingKeys(std::shared_ptr<Connection> conn, QString sql, int nKeys, QString leadSql,
                         qsizetype firstCount, QString leadGroupsSql, QList<QVariant> values,
                         LeadRoad leadRoad)
    : m_conn(std::move(conn)), m_sql(std::move(sql)), m_nKeys(nKeys), m_leadSql(std::move(leadSql)),
      m_firstCount(firstCount), m_leadGroupsSql(std::move(leadGroupsSql)), m_values(std::move(values)),
      m_leadRoad(leadRoad), m_notifier(std::make_shared<Notifier>())
{
    // The target has no parent, so it belongs to the constructing thread, and queued calls run
    // there.
    m_notifier->target = new Notifier::Target;
    m_notifier->target->owner = this;
}

PendingKeys::~PendingKeys()
{
    {
        const std::lock_guard<std::mutex> lock(m_notifier->mutex);
        m_notifier->target->owner = nullptr;
        m_notifier->target->deleteLater();
        m_notifier->target = nullptr;
    }
    // Keys() may return null, and the read is then left alone.
    if (m_read)
        if (KeyReader* reader = m_conn->Keys())
            reader->Cancel(m_read);
    StopLead();
}

// Any earlier read is cancelled first. With no reader, the keys are read here and the keyset is
// complete on return. TotalChanges and DataVersion are recorded as the baseline that IsFresh
// compares against.
void PendingKeys::Start()
{
    KeyReader* reader = m_conn->Keys();
    if (m_read && reader)
        reader->Cancel(m_read);
    m_read.reset();
    m_bComplete = false;
    if (!reader) {
        ReadHere();
        return;
    }
    m_nChanges = m_conn->TotalChanges();
    m_nDataVersion = m_conn->DataVersion();
    auto read = std::make_shared<KeyRead>();
    read->sql = m_sql;
    read->nKeys = m_nKeys;
    read->values = m_values;
    read->onEnd = PostTo(m_notifier, &PendingKeys::OnReadEnded);
    // The plain read reports first keys only when there is no lead query; with a lead, first keys
    // come from the lead.
    if (m_leadSql.isEmpty() && m_firstCount > 0) {
        read->firstCount = m_firstCount;
        read->onFirst = PostTo(m_notifier, &PendingKeys::OnPlainFirst);
    }
    m_read = read;
    reader->Submit(read);
    StartLead();
}

void PendingKeys::StartLead()
{
    // A read started again is raced again: the one before may not see what
    // made it stale.
    StopLead();
    m_lead.reset();
    // There is a lead only when leadSql is set and the connection has a LeadKeys reader.
    KeyReader* reader = m_leadSql.isEmpty() ? nullptr : m_conn->LeadKeys();
    if (!reader)
        return;
    auto read = std::make_shared<KeyRead>();
    read->sql = m_leadSql;
    read->groupsSql = m_leadGroupsSql;
    read->nKeys = m_nKeys;
    read->values = m_values;
    read->lead = true;
    // A walk over groups always reads on: it has no sort to wait for.
    read->firstKeysOnly =
        m_leadRoad == LeadRoad::FirstKeysOnly && m_leadGroupsSql.isEmpty() && m_firstCount > 0;
    read->firstCount = m_firstCount;
    read->onFirst = PostTo(m_notifier, &PendingKeys::OnLeadFirst);
    read->onEnd = PostTo(m_notifier, &PendingKeys::OnLeadEnded);
    m_lead = read;
    reader->Submit(read);
}

void PendingKeys::StopLead()
{
    if (m_lead)
        if (KeyReader* reader = m_conn->LeadKeys())
            reader->Cancel(m_lead);
}

void PendingKeys::OnLeadFirst()
{
    TakeFirst(m_conn->LeadKeys(), m_lead);
}

void PendingKeys::OnPlainFirst()
{
    TakeFirst(m_conn->Keys(), m_read);
}

void PendingKeys::TakeFirst(KeyReader* reader, const std::shared_ptr<KeyRead>& read)
{
    // First keys are taken at most once, and never after completion.
    if (m_bComplete || m_firstKeys || !read || !reader)
        return;
    std::shared_ptr<std::vector<qint64>> keys = reader->FirstKeys(*read);
    // Keys read before a write through this connection may be gone.
    if (!keys || keys->empty() || !IsFresh())
        return;
    // Keys that are empty or stale are refused, so a later first-keys call can still be taken.
    m_firstKeys = std::move(keys);
    // The handler may let go of this keyset.
    if (const std::function<void()> handler = m_onFirstKeys)
        handler();
}

void PendingKeys::OnLeadEnded()
{
    if (m_bComplete || !m_lead)
        return;
    TakeEnded(m_conn->LeadKeys(), *m_lead);
}

bool PendingKeys::TakeEnded(KeyReader* reader, KeyRead& read)
{
    // Keys are accepted only from a Done read while nothing has changed since Start.
    if (!reader || reader->StateOf(read) != KeyRead::State::Done || !IsFresh())
        return false;
    Accept(reader->TakeKeys(read));
    return true;
}

// For example, an insert through this connection after Start raises TotalChanges, and the read's
// keys are refused.
bool PendingKeys::IsFresh()
{
    // Nothing written through this connection, nor committed by another.
    return !m_conn->InTransaction() && m_conn->TotalChanges() == m_nChanges &&
           m_conn->DataVersion() == m_nDataVersion;
}

// Poll returns true once the keyset is complete. A missing read or reader starts afresh; the lead
// is tried before the plain read. A plain read that is Done and fresh is accepted. A Failed read,
// or an open transaction, reads here. An Interrupted or stale read is started again.
bool PendingKeys::Poll()
{
    if (m_bComplete)
        return true;
    KeyReader* reader = m_conn->Keys();
    if (!m_read || !reader) {
        Start();
        return m_bComplete;
    }
    // The other road may have come first.
    if (m_lead && TakeEnded(m_conn->LeadKeys(), *m_lead))
        return true;
    const KeyRead::State state = reader->StateOf(*m_read);
    if (state == KeyRead::State::Queued || state == KeyRead::State::Running)
        return false;
    if (TakeEnded(reader, *m_read))
        return true;
    // A read that cannot see the connection's open transaction, or that
    // failed there, is done here.
    if (state == KeyRead::State::Failed || m_conn->InTransaction()) {
        // A read here completes the keyset, whatever the worker did.
        ReadHere();
        return true;
    }
    Start();
    return false;
}

void PendingKeys::Wait()
{
    while (!Poll()) {
        // With a lead, the wait lasts 10 ms at a time, so a lead ending first is noticed even
        // though only the plain read is waited on.
        if (KeyReader* reader = m_conn->Keys(); reader && m_read) {
            // Either road may end first.
            if (m_lead)
                reader->WaitFor(*m_read, std::chrono::milliseconds(10));
            else
                reader->Wait(*m_read);
        }
    }
}

void PendingKeys::ReadHere()
{
    // This reads on the calling thread with no cancel flag, so it always reads to the end.
    Statement st = m_conn->Prepare(m_sql, Access::ReadOnly, jet::StatementKind::Select);
    BindValues(st, m_values, kValueBase);
    Accept(ReadAllKeys(st, m_sql, m_nKeys, nullptr));
}

void PendingKeys::Accept(std::shared_ptr<std::vector<qint64>> keys)
{
    // Null keys become an empty keyset, so m_keys is never null once the keyset is complete.
    m_keys = keys ? std::move(keys) : std::make_shared<std::vector<qint64>>();
    m_bComplete = true;
    // Only one result is used, so any reads still outstanding are cancelled.
    if (m_read)
        if (KeyReader* reader = m_conn->Keys())
            reader->Cancel(m_read);
    m_read.reset();
    StopLead();
    // Told from the event loop, never from inside the call that waited.
    Notifier::Target* target = m_notifier->target;
    QMetaObject::invokeMethod(
        target,
        [target] {
            // The handler may let go of this keyset.
            if (const std::function<void()> handler = target->owner ? target->owner->m_onComplete : nullptr)
                handler();
        },
        Qt::QueuedConnection);
}

void PendingKeys::OnReadEnded()
{
    if (m_bComplete)
        return;
    try {
        // Poll may read here and throw. The keyset then stays incomplete, and the next Poll or
        // Wait tries again.
        Poll();
    } catch (CDaoException* e) {
        // Read again when the keys are asked for.
        e->Delete();
    }
}

} // namespace dao
