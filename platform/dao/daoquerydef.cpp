/*
 * Implements query definitions kept in the file's MSysQueryDefs table. Create sets up an in-memory
 * definition, which is temporary when it has no name. Append writes a named definition as a new
 * row with the next id, and Open loads a stored one by name. Each open definition registers with
 * its database and unregisters on Close, which the destructor also calls. Execute refuses stored
 * definitions, so only temporary ones run their statement.
 */
#include "platform/dao/daoquerydef.h"

#include "platform/dao/daoconnection.h"
#include "platform/dao/daodatabase.h"
#include "platform/dao/daoexception.h"
#include "platform/dao/daoexecute.h"
#include "platform/dao/daoschema.h"
#include "platform/jetsql/jetsql.h"

namespace {

// Saved query names follow Jet's rules for object names.
void CheckName(const QString& name)
{
    // Error 3125 covers names over 64 characters, a leading space, or any of [ ] ! ` and a period.
    if (name.size() > 64 || name.startsWith(u' ') || name.contains(u'[') || name.contains(u']') ||
        name.contains(u'!') || name.contains(u'`') || name.contains(u'.'))
        dao::ThrowDaoError(3125, QStringList{name});
    for (const QChar c : name) {
        if (c.unicode() < 32)
            dao::ThrowDaoError(3125, QStringList{name});
    }
}

} // namespace

CDaoQueryDef::CDaoQueryDef(CDaoDatabase* pDatabase) : m_pDatabase(pDatabase) {}

CDaoQueryDef::~CDaoQueryDef()
{
    Close();
}

void CDaoQueryDef::CheckOpen() const
{
    if (!m_bOpen || !m_pDatabase || !m_pDatabase->IsOpen())
        dao::ThrowAfxDaoError(AFX_DAO_ERROR_OBJECT_NOT_OPEN);
}

void CDaoQueryDef::Create(const QString& lpszName, const QString& lpszSQL)
{
    if (!m_pDatabase)
        dao::ThrowAfxDaoError(AFX_DAO_ERROR_OBJECT_NOT_OPEN);
    m_pDatabase->checkedConnection();
    // The SQL is checked before Close, so a refused statement leaves any definition already open
    // unchanged.
    if (!lpszSQL.isEmpty())
        dao::Translate(lpszSQL); // a statement the engine refuses fails here, as in DAO
    const QString name = dao::StripBrackets(lpszName);
    if (!name.isEmpty())
        CheckName(name);
    Close();
    m_strName = name;
    m_strSQL = lpszSQL;
    m_bTemporary = name.isEmpty();
    m_bStored = false;
    m_bOpen = true;
    m_lRecordsAffected = 0;
    m_pDatabase->Register(this);
}

void CDaoQueryDef::Append()
{
    CheckOpen();
    if (m_bTemporary)
        dao::ThrowDaoError(3219);
    dao::Connection& c = m_pDatabase->checkedConnection();
    // A name held by a stored query or a table gives 3012, and m_bStored makes a second Append
    // fail the same way.
    if (m_bStored || dao::FindQueryDef(c, m_strName, nullptr, nullptr) ||
        !dao::FindTable(c, m_strName).isEmpty())
        dao::ThrowDaoError(3012, QStringList{m_strName});
    dao::EnsureQueryDefTable(c);
    const qint32 id = dao::NextQueryDefId(c);
    c.Exec(QStringLiteral("INSERT INTO MSysQueryDefs (Name, SQL, Id) VALUES (?1, ?2, %1)").arg(id),
           {m_strName, m_strSQL});
    m_bStored = true;
}

void CDaoQueryDef::Open(const QString& lpszName)
{
    if (!m_pDatabase)
        dao::ThrowAfxDaoError(AFX_DAO_ERROR_OBJECT_NOT_OPEN);
    QString name, sql;
    // The name is taken as FindQueryDef returns it from the file, not as lpszName spells it.
    if (lpszName.isEmpty() || !dao::FindQueryDef(m_pDatabase->checkedConnection(), lpszName, &name, &sql))
        dao::ThrowDaoError(3265);
    Close();
    m_strName = name;
    m_strSQL = sql;
    m_bTemporary = false;
    m_bStored = true;
    m_bOpen = true;
    m_pDatabase->Register(this);
}

void CDaoQueryDef::Close()
{
    // Close can run twice, once directly and once from the destructor, and unregisters only while
    // open.
    if (m_bOpen && m_pDatabase)
        m_pDatabase->Unregister(this);
    m_bOpen = false;
}

void CDaoQueryDef::Execute(int nOptions)
{
    CheckOpen();
    if (!m_bTemporary) {
        // A saved query is text from the file: it never changes anything.
        const jet::Translation tr = dao::Translate(m_strSQL);
        // Error 3065 is raised for a SELECT and 3027 otherwise; Translate throws first on SQL it
        // cannot read.
        dao::ThrowDaoError(tr.kind == jet::StatementKind::Select ? 3065 : 3027);
    }
    m_lRecordsAffected = dao::ExecuteJet(m_pDatabase->checkedConnection(), m_strSQL, nOptions);
}

void CDaoQueryDef::SetName(const QString& lpszName)
{
    CheckOpen();
    const QString name = dao::StripBrackets(lpszName);
    if (name.isEmpty())
        dao::ThrowDaoError(3125, QStringList{name});
    CheckName(name);
    if (m_bTemporary)
        dao::ThrowDaoError(3219);
    // Before Append, only the in-memory name changes.
    if (!m_bStored) {
        m_strName = name;
        return;
    }
    dao::Connection& c = m_pDatabase->checkedConnection();
    // A rename that only changes case, such as Notes to NOTES, skips the clash check so it does
    // not collide with itself.
    if (name.compare(m_strName, Qt::CaseInsensitive) != 0 &&
        (dao::FindQueryDef(c, name, nullptr, nullptr) || !dao::FindTable(c, name).isEmpty()))
        dao::ThrowDaoError(3012, QStringList{name});
    // The row is matched by the old name, so m_strName is updated only after the row is.
    c.Exec(QStringLiteral("UPDATE MSysQueryDefs SET Name = ?1 WHERE Name = ?2"), {name, m_strName});
    m_strName = name;
}

void CDaoQueryDef::SetSQL(const QString& lpszSQL)
{
    CheckOpen();
    dao::Translate(lpszSQL);
    if (m_bStored) {
        dao::Connection& c = m_pDatabase->checkedConnection();
        c.Exec(QStringLiteral("UPDATE MSysQueryDefs SET SQL = ?1 WHERE Name = ?2"), {lpszSQL, m_strName});
    }
    m_strSQL = lpszSQL;
}

short CDaoQueryDef::GetType() const
{
    return GetReturnsRecords() ? dbQSelect : dbQAction;
}

// SQL that cannot be translated counts as not returning records, so GetType reports dbQAction.
bool CDaoQueryDef::GetReturnsRecords() const
{
    try {
        return jet::translate(m_strSQL).kind == jet::StatementKind::Select;
    } catch (const jet::SqlError&) {
        return false;
    }
}
