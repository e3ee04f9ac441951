/*
 * Keeps a session's list of registered databases and carries transactions across all of them, with
 * file-level compaction and repair as static operations. CDaoDatabase, a friend, adds itself to
 * and removes itself from the list. Close empties the list by closing each database, and Default
 * gives one process-wide workspace, opened on demand.
 */
#include "platform/dao/daoworkspace.h"

#include "platform/dao/daoconnection.h"
#include "platform/dao/daodatabase.h"
#include "platform/dao/daoexception.h"
#include "platform/dao/daorepair.h"
#include "platform/dao/daoschema.h"
#include "platform/jetsql/jetsql.h"

#include <QFile>
#include <QFileInfo>

CDaoWorkspace::CDaoWorkspace() = default;

CDaoWorkspace::~CDaoWorkspace()
{
    // Close may throw from a database; the destructor deletes a CDaoException and swallows
    // anything else so that destruction never throws.
    try {
        Close();
    } catch (CDaoException* e) {
        e->Delete();
    } catch (...) {
    }
}

void CDaoWorkspace::Open(const QString& lpszName)
{
    m_strName = lpszName.isEmpty() ? QStringLiteral("#Default Workspace#") : lpszName;
    m_bOpen = true;
}

void CDaoWorkspace::Create(const QString& lpszName, const QString& lpszUserName, const QString& lpszPassword)
{
    // The user name and password are ignored; creating a workspace only opens it.
    Open(lpszName);
}

void CDaoWorkspace::Close()
{
    // This takes the first entry each time instead of iterating, because the list changes as
    // databases close. The loop ends only once every database has left it.
    while (!m_databases.isEmpty())
        m_databases.first()->Close();
    m_bOpen = false;
}

CDaoWorkspace* CDaoWorkspace::Default()
{
    // Built on first call. It is reopened if someone closed it.
    static CDaoWorkspace workspace;
    if (!workspace.m_bOpen)
        workspace.Open();
    return &workspace;
}

void CDaoWorkspace::Register(CDaoDatabase* db)
{
    if (!m_databases.contains(db))
        m_databases.append(db);
}

void CDaoWorkspace::Unregister(CDaoDatabase* db)
{
    m_databases.removeAll(db);
}

void CDaoWorkspace::BeginTrans()
{
    for (CDaoDatabase* db : std::as_const(m_databases))
        db->checkedConnection().BeginTrans();
}

void CDaoWorkspace::CommitTrans()
{
    bool any = false;
    // Only databases with an open level are committed, so one without a transaction does not
    // raise. 3034 is raised only when none had a level.
    for (CDaoDatabase* db : std::as_const(m_databases)) {
        if (db->checkedConnection().openLevels() > 0) {
            db->checkedConnection().CommitTrans();
            any = true;
        }
    }
    if (!any)
        dao::ThrowDaoError(3034);
}

void CDaoWorkspace::Rollback()
{
    bool any = false;
    for (CDaoDatabase* db : std::as_const(m_databases)) {
        if (db->checkedConnection().openLevels() > 0) {
            db->checkedConnection().Rollback();
            any = true;
        }
    }
    if (!any)
        dao::ThrowDaoError(3034);
}

void CDaoWorkspace::CompactDatabase(const QString& lpszSrcName, const QString& lpszDestName,
                                    const QString& lpszLocale, int nOptions, const QString& lpszPassword)
{
    // The connect string comes from the password or, when that is empty, from the locale argument.
    QString connect = lpszPassword;
    if (connect.isEmpty())
        connect = lpszLocale;
    auto src = dao::Connection::Open(lpszSrcName, true, dao::PasswordFromConnect(connect));
    const QFileInfo dst(lpszDestName);
    if (dst.exists())
        dao::ThrowDaoError(3204);
    if (!QFileInfo(dst.absolutePath()).isDir())
        dao::ThrowDaoError(3044, QStringList{dst.absolutePath()});
    // VACUUM INTO writes the compacted copy through the read-only source connection.
    dao::Statement st =
        src->Prepare(QStringLiteral("VACUUM INTO ?1"), dao::Access::Maintenance, jet::StatementKind::Other);
    st.BindText(1, lpszDestName);
    // Reading the source for the copy meets any damaged page of it (3049).
    st.Run();
    // The copy is checked page by page before anyone relies on it.
    bool sound = false;
    // Failing to open the copy counts as unsound, just as failed pages do. Either way the copy is
    // deleted and 3049 names it.
    try {
        sound = dao::Connection::Open(lpszDestName, true, dao::PasswordFromConnect(connect))->PagesAreSound();
    } catch (CDaoException* e) {
        e->Delete();
    }
    if (!sound) {
        QFile::remove(lpszDestName);
        dao::ThrowDaoError(3049, QStringList{lpszDestName});
    }
}

void CDaoWorkspace::RepairDatabase(const QString& lpszName)
{
    dao::RepairFile(lpszName);
}
