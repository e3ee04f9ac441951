/*
 * Records each report row's definitions as values to be replayed later, and hands rows out a chunk
 * at a time. CRowFeed asks its Runner to run a ChunkReader that fills the next chunk, either on
 * the reader's worker (BesideRunner) or on the calling thread (HereRunner). With ahead set, the
 * next chunk is read while the current one is used. Each chunk reader keeps its place in shared
 * state captured by its lambda, so every copy of a reader moves on together.
 */
#include "reports/drivers/reportrowfeed.h"

#include "data/records/besiderows.h"
#include "data/records/displayrecord.h"
#include "data/records/querydisplayset.h"
#include "data/records/queryrowsbeside.h"
#include "data/work/keyslices.h"
#include "platform/dao/daoconnection.h"
#include "platform/dao/daorecordset.h"
#include "reports/drivers/reportreader.h"

#include <QElapsedTimer>
#include <QHash>
#include <algorithm>

namespace reports {

namespace {

// A set's chunk grows from the first size while a chunk takes less than the
// aim, up to the last size.
constexpr int kFirstRows = 64;
constexpr int kMostRows = 4096;
constexpr qint64 kChunkAimMs = 40;

} // namespace

CRecordedRow::CRecordedRow(std::function<bool(const QString&)> used, bool variables, CReportBeside* beside)
    : m_used(std::move(used)), m_variables(variables), m_pBeside(beside)
{
}

void CRecordedRow::Define(const QString& name, const QString& text)
{
    // Values are kept in call order, and ReplayInto gives them back in that same order.
    m_values.push_back({Kind::Plain, 0, name, text});
}

void CRecordedRow::DefineTyped(const QString& name, const QString& text, quint32 typeCode)
{
    m_values.push_back({Kind::Typed, typeCode, name, text});
}

void CRecordedRow::DefineAmount(const QString& name, const QString& text)
{
    m_values.push_back({Kind::Amount, 0, name, text});
}

// Returns the first child whose table and sort both match. It returns null when there are no
// children or nothing matches.
const std::vector<CRecordedRow>* CRecordedRow::ChildRows(const QString& table, const QString& sort) const
{
    if (!children)
        return nullptr;
    for (const Child& child : *children)
        if (child.table == table && child.sort == sort)
            return &child.rows;
    return nullptr;
}

// Each value goes to the definer method it was recorded with, and typed values keep their type
// code.
void CRecordedRow::ReplayInto(IReportDefiner& out) const
{
    for (const Value& v : m_values) {
        switch (v.kind) {
        case Kind::Plain:
            out.Define(v.name, v.text);
            break;
        case Kind::Typed:
            out.DefineTyped(v.name, v.text, v.type);
            break;
        case Kind::Amount:
            out.DefineAmount(v.name, v.text);
            break;
        }
    }
}

CRowFeed::CRowFeed(Runner run, ChunkReader read, std::function<CRecordedRow()> make)
    : m_run(std::move(run)), m_read(std::move(read)), m_make(std::move(make))
{
}

// A chunk started ahead and never waited for is stopped and waited for here. Otherwise the worker
// could still write into m_incoming after the feed is gone.
CRowFeed::~CRowFeed()
{
    if (m_reading)
        m_run.drop();
}

// The worker fills m_incoming and m_incomingMore. The calling thread reads them only after the
// runner's wait has returned.
void CRowFeed::StartChunk()
{
    m_incoming.clear();
    m_incomingMore = false;
    m_reading = true;
    m_run.start([this] { m_incomingMore = m_read(m_incoming, m_make); });
}

// Loops until a row is ready. It returns null once the last chunk said there is no more, or after
// a cancel. It keeps returning the same row until Advance is called.
const CRecordedRow* CRowFeed::Current()
{
    while (m_next >= m_rows.size()) {
        if (!m_more || m_cancelled)
            return nullptr;
        m_rows.clear();
        m_next = 0;
        // If no chunk was read ahead, one is started now and waited for at once. m_reading is
        // cleared because the wait ends that chunk's read.
        if (!m_reading)
            StartChunk();
        m_reading = false;
        // A false wait means the user cancelled. m_cancelled stays set, so the feed ends for good.
        if (!m_run.wait()) {
            m_cancelled = true;
            return nullptr;
        }
        m_rows = std::move(m_incoming);
        m_incoming = {};
        m_more = m_incomingMore;
        // The next chunk is read on the worker while this one is used. m_reading stays set, so the
        // next Current waits for that chunk instead of starting another.
        if (m_run.ahead && m_more)
            StartChunk();
    }
    return &m_rows[m_next];
}

void CRowFeed::Advance()
{
    // Advancing past the end does nothing; Current then fetches the next chunk.
    if (m_next < m_rows.size())
        ++m_next;
}

CRowFeed::Runner BesideRunner(CReportReader& reader, QWidget* parent, bool ahead)
{
    CRowFeed::Runner run;
    // The reader is captured by reference, so it must outlive the runner.
    run.start = [&reader](std::function<void()> work) { reader.Start(std::move(work)); };
    run.wait = [&reader, parent] { return reader.Wait(parent); };
    run.drop = [&reader] { reader.Drop(); };
    run.ahead = ahead;
    return run;
}

CRowFeed::Runner HereRunner()
{
    // One shared slot for the three lambdas. Start only keeps the work; wait runs it on the
    // calling thread and never reports a cancel.
    auto kept = std::make_shared<std::function<void()>>();
    CRowFeed::Runner run;
    run.start = [kept](std::function<void()> work) { *kept = std::move(work); };
    run.wait = [kept] {
        // The slot is emptied before the work runs, so a second wait without a new start runs
        // nothing.
        const std::function<void()> work = std::move(*kept);
        *kept = nullptr;
        if (work)
            work();
        return true;
    };
    run.drop = [kept] { *kept = nullptr; };
    return run;
}

CRowFeed::ChunkReader SetChunks(CDisplayRecord& set,
                                std::function<void(IReportDefiner&, CDisplayRecord&)> define,
                                std::function<QString(CDisplayRecord&)> caption)
{
    // The size lives outside the lambda so that it carries over from one chunk to the next.
    auto size = std::make_shared<int>(kFirstRows);
    return [&set, define = std::move(define), caption = std::move(caption),
            size](std::vector<CRecordedRow>& rows, const std::function<CRecordedRow()>& make) {
        QElapsedTimer clock;
        clock.start();
        // Reads from wherever the set is positioned, up to the current size or until EOF.
        for (int i = 0; i < *size && !set.IsEOF(); ++i) {
            rows.push_back(make());
            define(rows.back(), set);
            if (caption)
                rows.back().caption = caption(set);
            set.MoveNext();
        }
        // The size doubles only when a chunk took under half the aim (20 ms), so a chunk twice as
        // large should still fit. For example, 64 rows in 10 ms make the next chunk 128 rows;
        // growth stops once 2048 has doubled to 4096.
        if (*size < kMostRows && clock.elapsed() < kChunkAimMs / 2)
            *size *= 2;
        return !set.IsEOF();
    };
}

CRowFeed::ChunkReader IdChunks(CDaoDatabase& db, CDisplayRecord& kind, QList<qint32> ids,
                               std::function<void(IReportDefiner&, CDisplayRecord&)> define,
                               const QString& idsOfKeysSql)
{
    auto from = std::make_shared<qsizetype>(0);
    // The set and its statements are made here, where the list's set lives.
    auto reading = std::make_shared<besiderows::Reading>(besiderows::Prepare(db, kind));
    if (!idsOfKeysSql.isEmpty())
        reading->idsOfKeys = idsOfKeysSql;
    auto idsOfKeys = std::make_shared<std::unique_ptr<slices::Query>>();
    return [reading, idsOfKeys, ids = std::move(ids), define = std::move(define),
            from](std::vector<CRecordedRow>& rows, const std::function<CRecordedRow()>& make) {
        const qsizetype first = *from;
        // Each call takes the next kIdsPerChunk ids. With two and a half chunks' worth of ids, the
        // third call reads the last half-slice and a fourth call returns false.
        const qsizetype end = std::min<qsizetype>(ids.size(), first + besiderows::kIdsPerChunk);
        // (A selection of rows deleted meanwhile has no keys.)
        if (first >= end)
            return false;
        *from = end;
        CDisplayRecord& set = *reading->set;
        // Rows given by their lead keys: the chunk's record ids read from
        // them first, on the reading's connection.
        QVariantList values = slices::ChunkValues(ids, first, besiderows::kIdsPerChunk);
        QHash<qint32, qint32> idOfKey;
        // Here the ids are lead keys that are first mapped to record ids. The query is made once,
        // on the first chunk, over the set's database.
        if (!reading->idsOfKeys.isEmpty()) {
            if (!*idsOfKeys)
                *idsOfKeys = std::make_unique<slices::Query>(*set.m_pDatabase, reading->idsOfKeys);
            QList<qint32> chunkIds;
            (*idsOfKeys)->Each(values, [&](const dao::Statement& row) {
                idOfKey.insert(row.Int(0), row.Int(1));
                chunkIds.append(row.Int(1));
            });
            values = chunkIds.isEmpty() ? QVariantList()
                                        : slices::ChunkValues(chunkIds, 0, besiderows::kIdsPerChunk);
        }
        const auto idAt = [&](qsizetype i) {
            // A key with no record from the query maps to -1.
            return reading->idsOfKeys.isEmpty() ? ids.at(i) : idOfKey.value(ids.at(i), -1);
        };
        // The statement's rows in its own order, each recorded once.
        std::vector<CRecordedRow> read;
        QHash<qint32, size_t> byId;
        if (!values.isEmpty()) {
            // The chunk's ids are read forward-only and read-only. A record id the statement
            // returns twice is recorded only once.
            set.SetFillOnDemand(false);
            set.OpenWithValues(dbOpenForwardOnly, reading->sql, values, dbReadOnly);
            for (; !set.IsEOF(); set.MoveNext()) {
                const qint32 id = set.GetID();
                if (byId.contains(id))
                    continue;
                set.SetRecordID(id);
                read.push_back(make());
                define(read.back(), set);
                byId.insert(id, read.size() - 1);
            }
            set.Close();
        }
        // Handed out in the list's order; a row asked twice is given twice.
        rows.reserve(size_t(end - first));
        // Notes where each recorded row was placed. For ids [5, 7, 5] the rows are 5, 7 and a copy
        // of 5, because read's row for 5 was already moved out.
        std::vector<qsizetype> placed(read.size(), -1);
        for (qsizetype i = first; i < end; ++i) {
            const auto it = byId.constFind(idAt(i));
            if (it == byId.constEnd())
                continue;
            if (placed[*it] >= 0) {
                CRecordedRow again = rows[size_t(placed[*it])];
                rows.push_back(std::move(again));
                continue;
            }
            placed[*it] = qsizetype(rows.size());
            rows.push_back(std::move(read[*it]));
        }
        // More remains while ids lie past this chunk.
        return *from < ids.size();
    };
}

CRowFeed::ChunkReader PositionChunks(CDisplayRecord& set, QList<int> positions,
                                     std::function<void(IReportDefiner&, CDisplayRecord&)> define,
                                     bool reloadImages)
{
    auto from = std::make_shared<qsizetype>(0);
    return [&set, positions = std::move(positions), define = std::move(define), reloadImages,
            from](std::vector<CRecordedRow>& rows, const std::function<CRecordedRow()>& make) {
        // A fixed 64 rows per chunk, each found by absolute position. Unlike SetChunks, the size
        // never grows.
        for (int i = 0; i < kFirstRows && *from < positions.size(); ++i, ++*from) {
            set.SetAbsolutePosition(positions[*from]);
            set.SetRecordID(set.GetID());
            if (reloadImages)
                set.ReloadImages();
            rows.push_back(make());
            define(rows.back(), set);
        }
        return *from < positions.size();
    };
}

// Takes positions in slices of kPerChunk and passes each slice to ReadSteps. The last callback
// always returns true.
CRowFeed::ChunkReader QueryPositionChunks(CDaoDatabase& db, std::shared_ptr<CQueryDisplaySet> holder,
                                          QList<int> positions,
                                          std::function<void(IReportDefiner&, CDisplayRecord&)> define)
{
    auto from = std::make_shared<qsizetype>(0);
    return [&db, holder = std::move(holder), positions = std::move(positions), define = std::move(define),
            from](std::vector<CRecordedRow>& rows, const std::function<CRecordedRow()>& make) {
        const qsizetype first = *from;
        const qsizetype end = std::min<qsizetype>(positions.size(), first + queryrowsbeside::kPerChunk);
        if (first >= end)
            return false;
        *from = end;
        queryrowsbeside::ReadSteps(
            db, *holder, positions.mid(first, end - first),
            [&](CQueryDisplaySet& row, qsizetype) {
                row.SetRecordID(row.GetID());
                rows.push_back(make());
                define(rows.back(), row);
            },
            [](qint64) { return true; });
        // More remains while positions lie past this chunk.
        return end < positions.size();
    };
}

} // namespace reports
