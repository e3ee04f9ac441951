#include "reports/drivers/reportrowfeed.h"

#include "data/records/besiderows.h"
#include "data/records/displayrecord.h"
#include "platform/dao/daorecordset.h"
#include "reports/drivers/reportreader.h"

#include <QElapsedTimer>

namespace reports {

namespace {

// A set's chunk grows from the first size while a chunk takes less than the
// aim, up to the last size.
constexpr int kFirstRows = 64;
constexpr int kMostRows = 4096;
constexpr qint64 kChunkAimMs = 40;

} // namespace

CRecordedRow::CRecordedRow(std::function<bool(const QString&)> used, bool variables)
    : m_used(std::move(used)), m_variables(variables)
{
}

void CRecordedRow::Define(const QString& name, const QString& text)
{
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

const CRecordedRow* CRowFeed::Current()
{
    while (m_next >= m_rows.size()) {
        if (!m_more || m_cancelled)
            return nullptr;
        m_rows.clear();
        m_next = 0;
        std::vector<CRecordedRow> rows;
        bool more = false;
        if (!m_run([&] { more = m_read(rows, m_make); })) {
            m_cancelled = true;
            return nullptr;
        }
        m_rows = std::move(rows);
        m_more = more;
    }
    return &m_rows[m_next];
}

void CRowFeed::Advance()
{
    if (m_next < m_rows.size())
        ++m_next;
}

CRowFeed::Runner BesideRunner(CReportReader& reader, QWidget* parent)
{
    return [&reader, parent](const std::function<void()>& work) { return reader.Gather(parent, work); };
}

CRowFeed::Runner HereRunner()
{
    return [](const std::function<void()>& work) {
        work();
        return true;
    };
}

CRowFeed::ChunkReader SetChunks(CDisplayRecord& set,
                                std::function<void(IReportDefiner&, CDisplayRecord&)> define,
                                std::function<QString(CDisplayRecord&)> caption)
{
    auto size = std::make_shared<int>(kFirstRows);
    return [&set, define = std::move(define), caption = std::move(caption),
            size](std::vector<CRecordedRow>& rows, const std::function<CRecordedRow()>& make) {
        QElapsedTimer clock;
        clock.start();
        for (int i = 0; i < *size && !set.IsEOF(); ++i) {
            rows.push_back(make());
            define(rows.back(), set);
            if (caption)
                rows.back().caption = caption(set);
            set.MoveNext();
        }
        if (*size < kMostRows && clock.elapsed() < kChunkAimMs / 2)
            *size *= 2;
        return !set.IsEOF();
    };
}

CRowFeed::ChunkReader NoteIdChunks(CDaoDatabase& db, CDisplayRecord& kind, QList<qint32> ids,
                                   std::function<void(IReportDefiner&, CDisplayRecord&)> define)
{
    auto from = std::make_shared<qsizetype>(0);
    // The set and its statement are made here, where the list's set lives.
    auto reading = std::make_shared<besiderows::Reading>(besiderows::Prepare(db, kind));
    return [reading, ids = std::move(ids), define = std::move(define),
            from](std::vector<CRecordedRow>& rows, const std::function<CRecordedRow()>& make) {
        const QList<qint32> chunk = ids.mid(*from, besiderows::kIdsPerChunk);
        *from += chunk.size();
        rows.reserve(size_t(chunk.size()));
        besiderows::ReadSteps(
            *reading, chunk,
            [&](CDisplayRecord& row, qsizetype) {
                rows.push_back(make());
                define(rows.back(), row);
            },
            [](qint64) { return true; });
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

} // namespace reports
