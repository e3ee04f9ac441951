/*
 * Runs work over a table's key range in slices whose size adapts to a time per slice, and prepares
 * the Jet statements that the work reads and writes. KeySpan finds the range, ForEach walks it
 * calling the work and then a progress step after each slice, and EachRow and Run both check and
 * bind their statements through Prepared.
 */
#include "data/keyslices.h"

#include "platform/dao/daoconnection.h"
#include "platform/dao/daodatabase.h"
#include "platform/dao/daoexception.h"
#include "platform/dao/daoexecute.h"
#include "platform/dao/jetsql.h"

#include <QElapsedTimer>
#include <algorithm>

SlicePacing& DefaultSlicePacing()
{
    // One function-local static shared by every caller that takes the default, so a change to it
    // is seen by all later callers.
    static SlicePacing pacing;
    return pacing;
}

namespace slices {

namespace {

// Throws when the translated statement is not of the kind asked for or its parameter count differs
// from values.size(); strings, doubles and nulls bind as such, every other value as a 64-bit
// integer, numbered from 1.
dao::Statement Prepared(dao::Connection& c, const QString& jetSql, const QVariantList& values, bool select,
                        QString* table = nullptr)
{
    const jet::Translation tr = dao::Translate(c, jetSql);
    if ((tr.kind == jet::StatementKind::Select) != select)
        dao::ThrowDaoError(3065);
    if (tr.parameterCount != values.size())
        dao::ThrowDaoError(3061, QStringList{QString::number(tr.parameterCount)});
    dao::Statement st = c.Prepare(tr.sql, select ? dao::Access::ReadOnly : dao::Access::Program, tr.kind);
    for (int i = 0; i < values.size(); ++i) {
        const QVariant& value = values.at(i);
        if (value.isNull())
            st.BindNull(i + 1);
        else if (value.typeId() == QMetaType::QString)
            st.BindText(i + 1, value.toString());
        else if (value.typeId() == QMetaType::Double)
            st.BindDouble(i + 1, value.toDouble());
        else
            st.BindInt64(i + 1, value.toLongLong());
    }
    if (table)
        *table = tr.table;
    return st;
}

} // namespace

// An empty table or an all-null column gives false and leaves first and last untouched; table and
// column go into the SQL text as given.
bool KeySpan(CDaoDatabase& db, const QString& table, const QString& column, qint64& first, qint64& last)
{
    bool found = false;
    EachRow(db,
            QStringLiteral("SELECT Min(") + column + QStringLiteral("), Max(") + column +
                QStringLiteral(") FROM ") + table,
            {}, [&](const dao::Statement& row) {
                if (row.IsNull(0) || row.IsNull(1))
                    return;
                first = row.Int64(0);
                last = row.Int64(1);
                found = true;
            });
    return found;
}

bool ForEach(qint64 first, qint64 last, const SlicePacing& pacing,
             const std::function<void(qint64 lo, qint64 hi)>& work,
             const std::function<bool(int permille)>& step)
{
    // In double so that a span near the limits of qint64 cannot overflow.
    const double span = double(last) - double(first) + 1;
    qint64 size = std::max<qint64>(1, pacing.firstSlice);
    for (qint64 lo = first; lo <= last;) {
        // Written as last - lo < size so that lo + size - 1 is never computed past last: first 1,
        // last 10, size 4 gives [1,4] and step 400; if that took a quarter of sliceMs, size
        // doubles to 8 and [5,10] ends at step 1000.
        const qint64 hi = last - lo < size ? last : lo + size - 1;
        QElapsedTimer clock;
        clock.start();
        work(lo, hi);
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        if (!step(int((double(hi) - double(first) + 1) * 1000 / span)))
            return false;
        if (hi == last)
            break;
        lo = hi + 1;
        // The next slice aims at the pace from what this one took, growing
        // or shrinking by at most a factor of two or four.
        if (pacing.sliceMs > 0) {
            // A slice timed at 0 ms doubles the size; a sliceMs of 0 or less keeps it fixed.
            const double factor = ms > 0 ? std::clamp(pacing.sliceMs / ms, 0.25, 2.0) : 2.0;
            size = std::max<qint64>(1, qint64(double(size) * factor));
        }
    }
    return true;
}

void EachRow(CDaoDatabase& db, const QString& jetSql, const QVariantList& values,
             const std::function<void(const dao::Statement& row)>& row)
{
    dao::Statement st = Prepared(db.checkedConnection(), jetSql, values, true);
    while (st.Step())
        row(st);
}

int Run(CDaoDatabase& db, const QString& jetSql, const QVariantList& values)
{
    dao::Connection& c = db.checkedConnection();
    // A read-only connection is refused before anything is prepared.
    if (c.readOnly())
        dao::ThrowDaoError(3027);
    QString table;
    dao::Statement st = Prepared(c, jetSql, values, false, &table);
    st.Run(table);
    return st.Changes();
}

} // namespace slices
