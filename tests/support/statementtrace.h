// The statements a connection prepares while a test traces it, and the plan
// SQLite chooses for a statement.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <sqlite3.h>

namespace testsupport {

// The statements a connection prepares while it is traced.
class StatementTrace
{
public:
    explicit StatementTrace(sqlite3* db) : m_db(db)
    {
        sqlite3_trace_v2(m_db, SQLITE_TRACE_STMT, &Record, this);
    }
    ~StatementTrace() { sqlite3_trace_v2(m_db, 0, nullptr, nullptr); }
    StatementTrace(const StatementTrace&) = delete;
    StatementTrace& operator=(const StatementTrace&) = delete;
    const QStringList& Statements() const { return m_statements; }

    // The query plan of sql on the traced connection, one line per step.
    QStringList Plan(const QString& sql) const
    {
        QStringList steps;
        sqlite3_stmt* st = nullptr;
        const QByteArray text = (QStringLiteral("EXPLAIN QUERY PLAN ") + sql).toUtf8();
        if (sqlite3_prepare_v2(m_db, text.constData(), -1, &st, nullptr) == SQLITE_OK) {
            while (sqlite3_step(st) == SQLITE_ROW)
                steps << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 3)));
        }
        sqlite3_finalize(st);
        return steps;
    }

private:
    static int Record(unsigned, void* context, void* statement, void*)
    {
        auto* self = static_cast<StatementTrace*>(context);
        if (const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(statement)))
            self->m_statements << QString::fromUtf8(sql);
        return 0;
    }
    sqlite3* m_db;
    QStringList m_statements;
};

} // namespace testsupport
