#pragma once

// Reading rows of SQLite's own catalogue (sqlite_master, the pragma
// functions) with the plain C interface, where no record set is open.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <sqlite3.h>

namespace dao {

// A column of the current row as text; an empty text for NULL.
inline QString ColumnText(sqlite3_stmt* st, int col)
{
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, col));
    return p ? QString::fromUtf8(p, sqlite3_column_bytes(st, col)) : QString();
}

// Runs sql with the texts bound in order, calling row for each result row;
// false when it could not be prepared or stopped on an error.
template <typename Row> bool EachRow(sqlite3* db, const QByteArray& sql, const QStringList& texts, Row row)
{
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &st, nullptr) != SQLITE_OK) {
        sqlite3_finalize(st);
        return false;
    }
    QList<QByteArray> kept;
    for (int i = 0; i < texts.size(); ++i) {
        kept << texts[i].toUtf8();
        sqlite3_bind_text(st, i + 1, kept.last().constData(), int(kept.last().size()), SQLITE_STATIC);
    }
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW)
        row(st);
    sqlite3_finalize(st);
    return rc == SQLITE_DONE;
}

} // namespace dao
