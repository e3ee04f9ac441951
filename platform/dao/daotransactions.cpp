// A connection's transactions (daoconnection.h) as nested savepoints, and
// the levels SQLite ended on its own.
#include "platform/dao/daoconnection.h"
#include "platform/dao/daoexception.h"

#include <sqlite3.h>

namespace dao {

void Connection::TakeEndedTransaction() const
{
    // Only SQLite ends a transaction under the layer's savepoints: the
    // authorizer refuses COMMIT and ROLLBACK to the program's statements.
    if (m_transDepth > 0 && m_db && sqlite3_get_autocommit(m_db) != 0) {
        m_endedLevels += m_transDepth;
        m_transDepth = 0;
    }
}

int Connection::transactionDepth() const
{
    TakeEndedTransaction();
    return m_transDepth;
}

int Connection::endedLevels() const
{
    TakeEndedTransaction();
    return m_endedLevels;
}

void Connection::BeginTrans()
{
    TakeEndedTransaction();
    Exec(QStringLiteral("SAVEPOINT dao_trans_%1").arg(m_transDepth + 1));
    ++m_transDepth;
}

bool Connection::CloseEndedLevel()
{
    TakeEndedTransaction();
    if (m_transDepth != 0)
        return false;
    if (m_endedLevels == 0)
        ThrowDaoError(3034);
    // SQLite rolled the level back already; the statement that failed told why.
    --m_endedLevels;
    return true;
}

void Connection::CommitTrans()
{
    if (CloseEndedLevel())
        return;
    try {
        Exec(QStringLiteral("RELEASE dao_trans_%1").arg(m_transDepth));
    } catch (...) {
        // A commit that SQLite answered by rolling back stays a failure; the
        // caller's Rollback then closes the ended level.
        TakeEndedTransaction();
        throw;
    }
    --m_transDepth;
}

void Connection::Rollback()
{
    if (CloseEndedLevel())
        return;
    try {
        Exec(QStringLiteral("ROLLBACK TO dao_trans_%1").arg(m_transDepth));
        Exec(QStringLiteral("RELEASE dao_trans_%1").arg(m_transDepth));
    } catch (CDaoException* e) {
        // A rollback that SQLite finished by ending the whole transaction
        // undid what was asked.
        TakeEndedTransaction();
        if (m_transDepth != 0)
            throw;
        e->Delete();
        --m_endedLevels;
        return;
    }
    --m_transDepth;
}

void Connection::UndoSavepoint(const char* name) noexcept
{
    if (!m_db || sqlite3_get_autocommit(m_db) != 0)
        return;
    try {
        Exec(QStringLiteral("ROLLBACK TO %1").arg(QLatin1String(name)));
        Exec(QStringLiteral("RELEASE %1").arg(QLatin1String(name)));
    } catch (CDaoException* e) {
        e->Delete();
    } catch (...) {
    }
}

void Connection::AbandonTransactions() noexcept
{
    if (m_db && sqlite3_get_autocommit(m_db) == 0)
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    m_transDepth = 0;
    m_endedLevels = 0;
}

} // namespace dao
