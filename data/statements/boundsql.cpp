/*
 * Runs Jet statements with positional '?' values. Each statement is translated through
 * dao::Translate and its placeholder count checked against the values. It is then prepared on the
 * database's checked connection with the values bound in order, the first to position 1. Execute
 * runs statements that change rows and returns how many changed; ForEachRow steps a read-only
 * statement and hands each row to a callback, and FirstInt is built on it. Placeholders, IdValues
 * and SelectWithKeyIn build the text and values of an IN list and must be given the same count.
 */
#include "data/statements/boundsql.h"

#include "platform/dao/daoboundvalues.h"
#include "platform/dao/daoconnection.h"
#include "platform/dao/daodatabase.h"
#include "platform/dao/daoexception.h"
#include "platform/dao/daoexecute.h"
#include "platform/jetsql/jetsql.h"

#include <QStringList>

namespace boundsql {

namespace {

void Bind(dao::Statement& st, const QList<QVariant>& values)
{
    for (qsizetype i = 0; i < values.size(); ++i)
        dao::BindVariant(st, int(i) + 1, values.at(i));
}

// The translated statement, with as many placeholders as values (3061 when
// they differ, as Jet reports too few parameters).
jet::Translation Translated(dao::Connection& c, const QString& jetSql, const QList<QVariant>& values)
{
    jet::Translation tr = dao::Translate(c, jetSql);
    // A mismatch throws 3061 with the translated count before anything is prepared, so no
    // statement runs with unbound or surplus values.
    if (tr.parameterCount != values.size())
        dao::ThrowDaoError(3061, QStringList{QString::number(tr.parameterCount)});
    return tr;
}

} // namespace

int Execute(CDaoDatabase& db, const QString& jetSql, const QList<QVariant>& values)
{
    dao::Connection& c = db.checkedConnection();
    const jet::Translation tr = Translated(c, jetSql, values);
    // A plain SELECT is refused with 3065, since Execute reports changed rows.
    if (tr.kind == jet::StatementKind::Select)
        dao::ThrowDaoError(3065);
    // A make-table statement attaches the file it writes into for its run.
    if (tr.kind == jet::StatementKind::SelectInto)
        return dao::ExecuteJet(c, jetSql, values, dbFailOnError);
    // This check comes after the make-table branch, so a make-table statement is not refused here
    // on a read-only file.
    if (c.readOnly())
        dao::ThrowDaoError(3027);
    dao::Statement st = c.Prepare(tr.sql, dao::Access::Program, tr.kind);
    Bind(st, values);
    st.Run(tr.table);
    return st.Changes();
}

void ForEachRow(CDaoDatabase& db, const QString& jetSql, const QList<QVariant>& values,
                const std::function<void(const dao::Statement&)>& row)
{
    dao::Connection& c = db.checkedConnection();
    const jet::Translation tr = Translated(c, jetSql, values);
    dao::Statement st = c.Prepare(tr.sql, dao::Access::ReadOnly, tr.kind);
    Bind(st, values);
    while (st.Step())
        row(st);
}

qint64 FirstInt(CDaoDatabase& db, const QString& jetSql, const QList<QVariant>& values, qint64 ifNone)
{
    qint64 result = ifNone;
    bool first = true;
    ForEachRow(db, jetSql, values, [&](const dao::Statement& st) {
        // Only the first row supplies the value; later rows are stepped through and ignored, and a
        // null first value leaves ifNone.
        if (first && !st.IsNull(0))
            result = st.Int64(0);
        first = false;
    });
    return result;
}

QString Placeholders(qsizetype n)
{
    QStringList marks;
    marks.reserve(n);
    for (qsizetype i = 0; i < n; ++i)
        marks.append(QStringLiteral("?"));
    return marks.join(QStringLiteral(", "));
}

QList<QVariant> IdValues(const QList<qint32>& ids)
{
    QList<QVariant> values;
    values.reserve(ids.size());
    for (qint32 id : ids)
        values.append(QVariant(id));
    return values;
}

QString SelectWithKeyIn(const QString& selectSql, const QString& keyColumn, qsizetype n)
{
    return selectSql + QStringLiteral(" WHERE ") + keyColumn + QStringLiteral(" IN (") + Placeholders(n) +
           u')';
}

} // namespace boundsql
