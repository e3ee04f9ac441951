// The statements a connection runs while a test traces it, each with the
// number of runs its prepared statement had made before it: a statement
// prepared once and run again counts on, one prepared anew starts over.
#pragma once

#include <QList>
#include <QString>
#include <sqlite3.h>

namespace testsupport {

class StatementRuns
{
public:
    struct Run
    {
        QString sql;
        int runs;
    };

    explicit StatementRuns(sqlite3* db) : m_db(db)
    {
        sqlite3_trace_v2(m_db, SQLITE_TRACE_STMT, &Record, this);
    }
    ~StatementRuns() { sqlite3_trace_v2(m_db, 0, nullptr, nullptr); }
    StatementRuns(const StatementRuns&) = delete;
    StatementRuns& operator=(const StatementRuns&) = delete;

    // The run counts of the statements whose text contains part, in the
    // order they ran.
    QList<int> CountsOf(const QString& part) const
    {
        QList<int> counts;
        for (const Run& run : m_runs) {
            if (run.sql.contains(part))
                counts << run.runs;
        }
        return counts;
    }

private:
    static int Record(unsigned, void* context, void* statement, void*)
    {
        auto* self = static_cast<StatementRuns*>(context);
        auto* st = static_cast<sqlite3_stmt*>(statement);
        if (const char* sql = sqlite3_sql(st))
            self->m_runs << Run{QString::fromUtf8(sql), sqlite3_stmt_status(st, SQLITE_STMTSTATUS_RUN, 0)};
        return 0;
    }
    sqlite3* m_db;
    QList<Run> m_runs;
};

} // namespace testsupport
