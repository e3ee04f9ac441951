/*
 * Splits work over a table into key ranges that are read in key order. Span first finds the
 * smallest and largest key, and Slices then reads keys forward to decide where each slice ends.
 * After each slice it calls the caller's work and step, and it resizes the next slice from the
 * time the last one took. Query wraps one prepared statement translated from Jet SQL; it is reused
 * across slices through Start, Next and Stop, or through Run for action statements.
 */
#include "data/work/keyslices.h"

#include "platform/dao/daoconnection.h"
#include "platform/dao/daodatabase.h"
#include "platform/dao/daoexception.h"
#include "platform/dao/daoexecute.h"
#include "platform/jetsql/jetsql.h"

#include <QElapsedTimer>
#include <algorithm>
#include <utility>

SlicePacing& DefaultSlicePacing()
{
    // One object is shared by all callers and created on first use; ScopedSlicePacing overwrites
    // it and then restores it.
    static SlicePacing pacing;
    return pacing;
}

namespace slices {

namespace {

// The bounds of the rows a pass reads: the whole table, or the keys in
// [from, to].
struct Bounds
{
    bool whole = true;
    qint64 from = 0;
    qint64 to = 0;

    QString Where(const QString& column) const
    {
        // The two '?' placeholders match the two values returned by Values, in order.
        return whole ? QString() : QStringLiteral(" WHERE %1 >= ? AND %1 <= ?").arg(column);
    }
    QVariantList Values() const { return whole ? QVariantList() : QVariantList{from, to}; }
};

bool Span(CDaoDatabase& db, const QString& table, const QString& column, const Bounds& bounds, qint64& first,
          qint64& last)
{
    // One extreme a statement: SQLite reads either from the key's index,
    // both together from every row.
    bool found = true;
    // The extremes are found one at a time, first the minimum and then the maximum.
    for (const auto& [function, key] : {std::pair{"Min", &first}, std::pair{"Max", &last}}) {
        Query extreme(db,
                      QStringLiteral("SELECT %1(%2) FROM %3").arg(QLatin1String(function), column, table) +
                          bounds.Where(column));
        extreme.Start(bounds.Values());
        // The result turns false when there is no row or the key is NULL, as happens with an empty
        // table or empty bounds; once false, the maximum is not read.
        found = found && extreme.Next() && !extreme.Row().IsNull(0);
        if (found)
            *key = extreme.Row().Int64(0);
    }
    return found;
}

bool Slices(CDaoDatabase& db, const QString& table, const QString& column, const Bounds& bounds,
            const SlicePacing& pacing, const std::function<void(qint64 lo, qint64 hi)>& work,
            const std::function<bool(int permille)>& step)
{
    qint64 first = 0;
    qint64 last = 0;
    // When no key is found, the pass counts as complete, and neither work nor step is called.
    if (!Span(db, table, column, bounds, first, last))
        return true;
    // The keys in order: a slice ends at the key of its last row, so that
    // keys spread thinly or in clusters still give slices of like size.
    Query keys(
        db, QStringLiteral("SELECT %1 FROM %2 WHERE %1 >= ?%3 ORDER BY %1")
                .arg(column, table, bounds.whole ? QString() : QStringLiteral(" AND %1 <= ?").arg(column)));
    // Computed in double so that last - first + 1 cannot overflow for extreme keys.
    const double span = double(last) - double(first) + 1;
    const auto bounded = [&](qint64 rows) {
        return pacing.maxSlice > 0 ? std::min(rows, pacing.maxSlice) : rows;
    };
    qint64 size = bounded(std::max<qint64>(1, pacing.firstSlice));
    for (qint64 lo = first;;) {
        QElapsedTimer clock;
        clock.start();
        // When fewer rows remain than size, hi is the last key read, which is the span's maximum.
        qint64 hi = last;
        keys.Start(bounds.whole ? QVariantList{lo} : QVariantList{lo, last});
        for (qint64 rows = 0; rows < size && keys.Next(); ++rows)
            hi = keys.Row().Int64(0);
        // The statement is reset so that the next Start can bind a new lower bound.
        keys.Stop();
        work(lo, hi);
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        // Example: keys 1..1000 with the slice ending at 250 gives (250 - 1 + 1) * 1000 / 1000 =
        // 250.
        if (!step(int((double(hi) - double(first) + 1) * 1000 / span)))
            return false;
        if (hi >= last)
            return true;
        // Keys are unique, so starting just past hi skips no row and repeats none.
        lo = hi + 1;
        // The next slice aims at the pace from what this one took, growing
        // or shrinking by at most a factor of two or four.
        if (pacing.sliceMs > 0) {
            // With sliceMs 40, a slice taking 160 ms gives factor 0.25 (1024 rows become 256),
            // while one taking 10 ms is capped at 2 (2048 rows); a slice too fast to measure
            // doubles.
            const double factor = ms > 0 ? std::clamp(pacing.sliceMs / ms, 0.25, 2.0) : 2.0;
            size = bounded(std::max<qint64>(1, qint64(double(size) * factor)));
        }
    }
}

} // namespace

bool ForEach(CDaoDatabase& db, const QString& table, const QString& column, const SlicePacing& pacing,
             const std::function<void(qint64 lo, qint64 hi)>& work,
             const std::function<bool(int permille)>& step)
{
    return Slices(db, table, column, Bounds{}, pacing, work, step);
}

bool ForEachIn(CDaoDatabase& db, const QString& table, const QString& column, qint64 from, qint64 to,
               const SlicePacing& pacing, const std::function<void(qint64 lo, qint64 hi)>& work,
               const std::function<bool(int permille)>& step)
{
    // An empty range succeeds without any statement, work or step.
    return from > to || Slices(db, table, column, Bounds{false, from, to}, pacing, work, step);
}

Query::Query(CDaoDatabase& db, const QString& jetSql)
{
    // Throws when the database has no open connection.
    dao::Connection& c = db.checkedConnection();
    const jet::Translation tr = dao::Translate(c, jetSql);
    m_bSelect = tr.kind == jet::StatementKind::Select;
    // An action statement on a read-only connection is refused before anything is prepared.
    if (!m_bSelect && c.readOnly())
        dao::ThrowDaoError(3027);
    m_table = tr.table;
    m_nParameters = tr.parameterCount;
    m_pStatement = std::make_unique<dao::Statement>(
        c.Prepare(tr.sql, m_bSelect ? dao::Access::ReadOnly : dao::Access::Program, tr.kind));
}

// Defined here, where dao::Statement is a complete type, so unique_ptr can delete it.
Query::~Query() = default;

void Query::Bind(const QVariantList& values)
{
    if (values.size() != m_nParameters)
        dao::ThrowDaoError(3061, QStringList{QString::number(m_nParameters)});
    // The reset lets a statement that was left partway through its rows be bound again.
    m_pStatement->Reset();
    for (int i = 0; i < values.size(); ++i) {
        const QVariant& value = values.at(i);
        // Positions count from 1. Types other than null, string and double, including bool and
        // integers, are bound as 64-bit integers.
        if (value.isNull())
            m_pStatement->BindNull(i + 1);
        else if (value.typeId() == QMetaType::QString)
            m_pStatement->BindText(i + 1, value.toString());
        else if (value.typeId() == QMetaType::Double)
            m_pStatement->BindDouble(i + 1, value.toDouble());
        else
            m_pStatement->BindInt64(i + 1, value.toLongLong());
    }
}

void Query::Start(const QVariantList& values)
{
    // Start is only for a SELECT, and Run is only for action statements.
    if (!m_bSelect)
        dao::ThrowDaoError(3065);
    Bind(values);
}

bool Query::Next()
{
    return m_pStatement->Step();
}

void Query::Stop()
{
    m_pStatement->Reset();
}

void Query::Each(const QVariantList& values, const std::function<void(const dao::Statement& row)>& row)
{
    Start(values);
    while (Next())
        row(*m_pStatement);
}

int Query::Run(const QVariantList& values)
{
    if (m_bSelect)
        dao::ThrowDaoError(3065);
    Bind(values);
    // The table name comes from the translation and is passed along with the run.
    m_pStatement->Run(m_table);
    return m_pStatement->Changes();
}

QVariantList ChunkValues(const QList<qint32>& ids, qsizetype from, int perStep)
{
    QVariantList values;
    values.reserve(perStep);
    const qsizetype end = std::min<qsizetype>(ids.size(), from + perStep);
    // Precondition: from must lie inside ids. Example: ids {5, 6, 7} with perStep 2 gives {5, 6},
    // then from 2 gives {7, 7}.
    for (qsizetype i = from; i < end; ++i)
        values.append(ids.at(i));
    while (values.size() < perStep)
        values.append(ids.at(end - 1));
    return values;
}

} // namespace slices
