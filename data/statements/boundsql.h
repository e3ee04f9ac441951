// Running the program's own Jet statements with their values bound to '?'
// placeholders, so that no value is ever written into the statement text.
// The statement modules (data/*statements.cpp, collection/model/*statements.cpp
// ...) go through here; dialogs and views call the modules.
#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <functional>

class CDaoDatabase;

namespace dao {
class Statement;
}

namespace boundsql {

// Runs one action statement with values bound to its '?' in order, as
// dao::BindVariant binds each. The number of rows changed; throws CDaoException* on failure,
// 3027 on a read-only file.
int Execute(CDaoDatabase& db, const QString& jetSql, const QList<QVariant>& values);

// Runs one SELECT with values bound and hands each row to row, in order.
// Throws CDaoException* on failure.
void ForEachRow(CDaoDatabase& db, const QString& jetSql, const QList<QVariant>& values,
                const std::function<void(const dao::Statement&)>& row);

// The first column of the first row as an integer; ifNone when there is no
// row or the value is null.
qint64 FirstInt(CDaoDatabase& db, const QString& jetSql, const QList<QVariant>& values, qint64 ifNone = 0);

// "?, ?, ?": n placeholders for an IN list (n > 0).
QString Placeholders(qsizetype n);

// The ids as values for Placeholders(ids.size()).
QList<QVariant> IdValues(const QList<qint32>& ids);

// A record set's statement ("SELECT ... FROM ...", no WHERE) narrowed to the
// rows whose key column (as the statement names it) is one of n values.
QString SelectWithKeyIn(const QString& selectSql, const QString& keyColumn, qsizetype n);

} // namespace boundsql
