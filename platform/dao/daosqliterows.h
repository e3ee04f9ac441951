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

// A statement prepared once and run again with other texts bound: preparing
// one looks its tables up by name, as each run of a pragma function does.
class SqliteRows
{
public:
    SqliteRows(sqlite3* db, const QByteArray& sql)
    {
        if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &m_st, nullptr) != SQLITE_OK) {
            sqlite3_finalize(m_st);
            m_st = nullptr;
        }
    }
    ~SqliteRows() { sqlite3_finalize(m_st); }
    SqliteRows(const SqliteRows&) = delete;
    SqliteRows& operator=(const SqliteRows&) = delete;

    // Runs the statement with the texts bound in order, calling row for each
    // result row; false when it could not be prepared or stopped on an error.
    template <typename Row> bool Run(const QStringList& texts, Row row)
    {
        if (!m_st)
            return false;
        sqlite3_reset(m_st);
        sqlite3_clear_bindings(m_st);
        QList<QByteArray> kept;
        for (int i = 0; i < texts.size(); ++i) {
            kept << texts[i].toUtf8();
            sqlite3_bind_text(m_st, i + 1, kept.last().constData(), int(kept.last().size()), SQLITE_STATIC);
        }
        int rc;
        while ((rc = sqlite3_step(m_st)) == SQLITE_ROW)
            row(m_st);
        // The texts bound are about to go.
        sqlite3_reset(m_st);
        sqlite3_clear_bindings(m_st);
        return rc == SQLITE_DONE;
    }

private:
    sqlite3_stmt* m_st = nullptr;
};

// Runs sql once with the texts bound in order, calling row for each result
// row; false when it could not be prepared or stopped on an error.
template <typename Row> bool EachRow(sqlite3* db, const QByteArray& sql, const QStringList& texts, Row row)
{
    return SqliteRows(db, sql).Run(texts, row);
}

} // namespace dao
