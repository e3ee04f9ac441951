// One transaction of a database's workspace, rolled back unless committed:
// a statement that fails in between leaves every table as it was.
#pragma once

#include "data/session/guarded.h"
#include "platform/dao/daodatabase.h"
#include "platform/dao/daoworkspace.h"

#include <utility>

namespace services {

class ScopedTransaction
{
public:
    explicit ScopedTransaction(CDaoDatabase& db)
        : m_ws(db.m_pWorkspace ? db.m_pWorkspace : CDaoWorkspace::Default())
    {
        m_ws->BeginTrans();
    }
    ~ScopedTransaction()
    {
        if (!m_committed)
            RunReported(DaoReport::Quiet, [this] { m_ws->Rollback(); });
    }
    ScopedTransaction(const ScopedTransaction&) = delete;
    ScopedTransaction& operator=(const ScopedTransaction&) = delete;

    void Commit()
    {
        m_ws->CommitTrans();
        m_committed = true;
    }

private:
    CDaoWorkspace* m_ws;
    bool m_committed = false;
};

// Runs body in one transaction: committed when it returns, rolled back when
// it throws (the exception goes on).
template <class Body> void InTransaction(CDaoDatabase& db, Body&& body)
{
    ScopedTransaction transaction(db);
    std::forward<Body>(body)();
    transaction.Commit();
}

} // namespace services
