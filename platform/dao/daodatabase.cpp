/*
 * Keeps a shared dao::Connection together with the record sets, table definitions and query
 * definitions registered on it. Open and Create first close any file already held, then remember
 * the name and register the database with its workspace. Close closes the registered objects,
 * abandons open transactions and unregisters the database. Listings of tables are read from the
 * connection on every call. The saved queries' names are kept while neither the file's data
 * version nor the connection's change count moves. Each call that needs the file goes through
 * checkedConnection, which raises the not-open error when there is no connection.
 */
#include "platform/dao/daodatabase.h"

#include "platform/dao/daoconnection.h"
#include "platform/dao/daoexception.h"
#include "platform/dao/daoexecute.h"
#include "platform/dao/daoquerydef.h"
#include "platform/dao/daorecordset.h"
#include "platform/dao/daoschema.h"
#include "platform/dao/daotabledef.h"
#include "platform/dao/daoworkspace.h"
#include "platform/jetsql/jetsql.h"

// Open, Create and Close call the workspace with no null check, which is why a null argument falls
// back to the default workspace.
CDaoDatabase::CDaoDatabase(CDaoWorkspace* pWorkspace)
    : m_pWorkspace(pWorkspace ? pWorkspace : CDaoWorkspace::Default())
{
}

CDaoDatabase::~CDaoDatabase()
{
    // A destructor must not let an exception escape. CDaoException pointers are freed with Delete,
    // and anything else is swallowed.
    try {
        Close();
    } catch (CDaoException* e) {
        e->Delete();
    } catch (...) {
    }
}

void CDaoDatabase::Open(const QString& lpszName, bool bExclusive, bool bReadOnly, const QString& lpszConnect)
{
    // Reopening closes first, so the old file's dependents are closed and the database is
    // unregistered before the new connection replaces it.
    if (IsOpen())
        Close();
    // Only the password part of lpszConnect reaches the connection. The full string is kept, but
    // GetConnect hands back only a bare ";".
    m_conn = dao::Connection::Open(lpszName, bReadOnly, dao::PasswordFromConnect(lpszConnect));
    m_strName = lpszName;
    m_strConnect = lpszConnect;
    m_pWorkspace->Register(this);
}

void CDaoDatabase::Create(const QString& lpszName, const QString& lpszLocale, int dwOptions, int pageBytes)
{
    if (IsOpen())
        Close();
    // The password is taken from the locale argument, where a ";PWD=..." part may follow the
    // language settings.
    m_conn = dao::Connection::Create(lpszName, dao::PasswordFromConnect(lpszLocale), pageBytes);
    m_strName = lpszName;
    m_pWorkspace->Register(this);
}

void CDaoDatabase::Close()
{
    // The objects unregister themselves while closing.
    while (!m_recordsets.isEmpty())
        m_recordsets.first()->Close();
    while (!m_querydefs.isEmpty())
        m_querydefs.first()->Close();
    while (!m_tabledefs.isEmpty())
        m_tabledefs.first()->Close();
    // Only an open database was registered, so a second Close just empties the lists and resets
    // the kept names.
    if (m_conn) {
        // What no caller closed goes back; closing raises nothing for it.
        m_conn->AbandonTransactions();
        m_pWorkspace->Unregister(this);
    }
    m_conn.reset();
    // The kept query names belong to the closed file. Resetting them marks them unread, so the
    // next file's names are read afresh.
    m_queryDefNames = NamesRead();
}

bool CDaoDatabase::IsOpen() const
{
    return m_conn != nullptr;
}

bool CDaoDatabase::CanUpdate() const
{
    return m_conn && !m_conn->readOnly();
}

QString CDaoDatabase::GetConnect() const
{
    // The password part is not handed back out.
    return m_strConnect.isEmpty() ? QString() : QStringLiteral(";");
}

bool CDaoDatabase::IsFileDamaged() const
{
    // A database that is not open counts as damaged, so a closed file is never reported as sound.
    return !m_conn || !m_conn->PagesAreSound();
}

std::shared_ptr<dao::Connection> CDaoDatabase::connection() const
{
    return m_conn;
}

dao::Connection& CDaoDatabase::checkedConnection() const
{
    // A closed database raises the not-open error here, instead of dereferencing a null
    // connection.
    if (!m_conn)
        dao::ThrowAfxDaoError(AFX_DAO_ERROR_OBJECT_NOT_OPEN);
    return *m_conn;
}

void CDaoDatabase::Execute(const QString& lpszSQL, int nOptions)
{
    // The count is stored only when ExecuteJet returns; when it throws, GetRecordsAffected keeps
    // the previous count.
    m_lRecordsAffected = dao::ExecuteJet(checkedConnection(), lpszSQL, nOptions);
}

short CDaoDatabase::GetTableDefCount()
{
    return short(dao::TableNames(checkedConnection()).size());
}

void CDaoDatabase::GetTableDefInfo(int nIndex, CDaoTableDefInfo& tabledefinfo, unsigned dwInfoOptions)
{
    const QStringList names = dao::TableNames(checkedConnection());
    // An index is a place in the name-ordered list read just now. An index outside that list
    // raises 3265, the same error as an unknown name.
    if (nIndex < 0 || nIndex >= names.size())
        dao::ThrowDaoError(3265);
    GetTableDefInfo(names.at(nIndex), tabledefinfo, dwInfoOptions);
}

void CDaoDatabase::GetTableDefInfo(const QString& lpszName, CDaoTableDefInfo& tabledefinfo,
                                   unsigned dwInfoOptions)
{
    dao::Connection& c = checkedConnection();
    const QString name = dao::FindTable(c, lpszName);
    if (name.isEmpty())
        dao::ThrowDaoError(3265);
    tabledefinfo = CDaoTableDefInfo();
    tabledefinfo.m_strName = name;
    tabledefinfo.m_lAttributes = dao::TableAttributes(name);
    // dbSystemObject has two bits set, and either one makes the table not updatable. For example,
    // attributes of 0x2 give 0x2 & 0x80000002 = 0x2, which is not updatable.
    tabledefinfo.m_bUpdatable = !c.readOnly() && !(tabledefinfo.m_lAttributes & dbSystemObject);
    // The row count costs a full count(*) over the table, so it is read only for secondary info.
    // MSysPassword is skipped in any letter case and keeps the reset value.
    if ((dwInfoOptions & AFX_DAO_SECONDARY_INFO) != 0 &&
        name.compare(QLatin1String("MSysPassword"), Qt::CaseInsensitive) != 0)
        tabledefinfo.m_lRecordCount =
            qint32(c.QueryInt(QStringLiteral("SELECT count(*) FROM %1").arg(dao::QuoteIdent(name))));
}

void CDaoDatabase::DeleteTableDef(const QString& lpszName)
{
    dao::Connection& c = checkedConnection();
    const QString name = dao::FindTable(c, lpszName);
    if (name.isEmpty())
        dao::ThrowDaoError(3265);
    // A system table refuses the drop with 3027 even though it exists.
    if (dao::Connection::IsSystemTableName(name))
        dao::ThrowDaoError(3027);
    c.Exec(QStringLiteral("DROP TABLE %1").arg(dao::QuoteIdent(name)), dao::Access::Program);
}

const QStringList& CDaoDatabase::QueryDefNames()
{
    dao::Connection& c = checkedConnection();
    // Inside a transaction a rollback could take back what was read.
    const bool keep = !c.InTransaction();
    // The data version moves on other connections' commits, and the total changes move on this
    // connection's own. Together they tell whether the kept names are stale; -1 marks values read
    // inside a transaction.
    const qint64 version = keep ? c.DataVersion() : -1;
    const qint64 changes = keep ? c.TotalChanges() : -1;
    // Say the names were kept at version 7 with 12 changes. A commit elsewhere that makes the
    // version 8 forces a new read, and so does any read taken inside a transaction.
    if (!keep || !m_queryDefNames.kept || m_queryDefNames.dataVersion != version ||
        m_queryDefNames.changes != changes) {
        m_queryDefNames.names = dao::QueryDefNames(c);
        m_queryDefNames.dataVersion = version;
        m_queryDefNames.changes = changes;
        m_queryDefNames.kept = keep;
    }
    return m_queryDefNames.names;
}

short CDaoDatabase::GetQueryDefCount()
{
    return short(QueryDefNames().size());
}

void CDaoDatabase::GetQueryDefInfo(int nIndex, CDaoQueryDefInfo& querydefinfo, unsigned dwInfoOptions)
{
    const QStringList names = QueryDefNames();
    // Indexes follow the kept name order, so index n is the n-th saved query as last read.
    if (nIndex < 0 || nIndex >= names.size())
        dao::ThrowDaoError(3265);
    GetQueryDefInfo(names.at(nIndex), querydefinfo, dwInfoOptions);
}

void CDaoDatabase::GetQueryDefInfo(const QString& lpszName, CDaoQueryDefInfo& querydefinfo,
                                   unsigned dwInfoOptions)
{
    QString name, sql;
    if (!dao::FindQueryDef(checkedConnection(), lpszName, &name, &sql))
        dao::ThrowDaoError(3265);
    querydefinfo = CDaoQueryDefInfo();
    querydefinfo.m_strName = name;
    querydefinfo.m_strSQL = sql;
    // Read from its first words: listing the queries never translates a
    // statement, however long.
    const jet::StatementKind kind = jet::statementKind(sql);
    // A statement of an unrecognised kind is listed as a select that returns records.
    const bool isSelect = kind == jet::StatementKind::Select || kind == jet::StatementKind::Other;
    querydefinfo.m_nType = isSelect ? dbQSelect : dbQAction;
    querydefinfo.m_bReturnsRecords = isSelect;
    querydefinfo.m_bUpdatable = CanUpdate();
}

void CDaoDatabase::DeleteQueryDef(const QString& lpszName)
{
    dao::Connection& c = checkedConnection();
    QString name;
    if (!dao::FindQueryDef(c, lpszName, &name, nullptr))
        dao::ThrowDaoError(3265);
    // Saved queries are rows of MSysQueryDefs. The stored name found above is bound as the
    // parameter.
    c.Exec(QStringLiteral("DELETE FROM MSysQueryDefs WHERE Name = ?1"), {name});
}

void CDaoDatabase::NewPassword(const QString& oldPassword, const QString& newPassword)
{
    dao::Connection& c = checkedConnection();
    // A read-only file refuses with 3027 before the old password is checked, and a password that
    // does not match raises 3031.
    if (c.readOnly())
        dao::ThrowDaoError(3027);
    if (!c.PasswordMatches(oldPassword))
        dao::ThrowDaoError(3031);
    c.SetPassword(newPassword);
}
