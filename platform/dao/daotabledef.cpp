/*
 * Wraps one table of a database in one of two modes. In the first, a table is opened by name and
 * already exists, so every field and index change goes straight to SQL. In the second, Create
 * starts a new table, and fields and indexes collect in m_newFields and m_newIndexes until Append
 * creates them all in one savepoint. Open and Create register the object with its database, and
 * Close unregisters it. Other members call CheckOpen first. Names are compared without case and
 * have their Jet brackets stripped.
 */
#include "platform/dao/daotabledef.h"

#include "platform/dao/daoconnection.h"
#include "platform/dao/daoconst.h"
#include "platform/dao/daodatabase.h"
#include "platform/dao/daoexception.h"
#include "platform/dao/daoschema.h"
#include "platform/jetsql/jetsql.h"

CDaoTableDef::CDaoTableDef(CDaoDatabase* pDatabase) : m_pDatabase(pDatabase) {}

CDaoTableDef::~CDaoTableDef()
{
    Close();
}

void CDaoTableDef::CheckOpen() const
{
    if (!m_bOpen || !m_pDatabase || !m_pDatabase->IsOpen())
        dao::ThrowAfxDaoError(AFX_DAO_ERROR_OBJECT_NOT_OPEN);
}

void CDaoTableDef::Open(const QString& lpszName)
{
    if (!m_pDatabase)
        dao::ThrowAfxDaoError(AFX_DAO_ERROR_OBJECT_NOT_OPEN);
    // FindTable matches the name without case and returns the stored spelling, which becomes
    // m_strName.
    const QString name = dao::FindTable(m_pDatabase->checkedConnection(), lpszName);
    if (name.isEmpty())
        dao::ThrowDaoError(3265);
    // Close drops the registration and any pending definitions of a table held before, so the
    // object is registered only once.
    Close();
    m_strName = name;
    m_lAttributes = dao::TableAttributes(name);
    m_bOpen = true;
    m_bNew = false;
    m_pDatabase->Register(this);
}

void CDaoTableDef::Create(const QString& lpszName, qint32 lAttributes, const QString& lpszSrcTable,
                          const QString& lpszConnect)
{
    if (!m_pDatabase)
        dao::ThrowAfxDaoError(AFX_DAO_ERROR_OBJECT_NOT_OPEN);
    // The connection is fetched before any state changes, so a failure there leaves the object as
    // it was.
    m_pDatabase->checkedConnection();
    Close();
    m_strName = dao::StripBrackets(lpszName);
    // Only the system flag is meaningful here, and the name decides it.
    m_lAttributes = lAttributes & ~dbSystemObject;
    m_bOpen = true;
    m_bNew = true;
    m_pDatabase->Register(this);
}

// The checks run in order: a table not built by Create gives 3012, an existing name 3010, and no
// fields 3264. The column definitions are built before the savepoint, so a bad field throws before
// anything is written.
void CDaoTableDef::Append()
{
    CheckOpen();
    if (!m_bNew)
        dao::ThrowDaoError(3012, QStringList{m_strName});
    dao::Connection& c = m_pDatabase->checkedConnection();
    if (!dao::FindTable(c, m_strName).isEmpty())
        dao::ThrowDaoError(3010, QStringList{m_strName});
    if (m_newFields.isEmpty())
        dao::ThrowDaoError(3264);
    QStringList cols;
    for (const CDaoFieldInfo& f : std::as_const(m_newFields))
        cols << dao::ColumnDefinition(f);
    // The table and its indexes are created together: if any index fails, the table is undone as
    // well.
    c.Exec(QStringLiteral("SAVEPOINT dao_append"));
    try {
        c.Exec(QStringLiteral("CREATE TABLE %1 (%2)")
                   .arg(dao::QuoteIdent(m_strName), cols.join(QLatin1String(", "))),
               dao::Access::Program);
        for (const CDaoIndexInfo& x : std::as_const(m_newIndexes))
            c.Exec(dao::CreateIndexSql(m_strName, x), dao::Access::Program);
        c.Exec(QStringLiteral("RELEASE dao_append"));
    } catch (...) {
        c.UndoSavepoint("dao_append");
        throw;
    }
    // Only after success does the object switch to holding an existing table, with the pending
    // lists emptied.
    m_bNew = false;
    m_newFields.clear();
    m_newIndexes.clear();
}

void CDaoTableDef::Close()
{
    if (m_bOpen && m_pDatabase)
        m_pDatabase->Unregister(this);
    // Anything defined by Create but never appended is discarded here.
    m_bOpen = false;
    m_bNew = false;
    m_newFields.clear();
    m_newIndexes.clear();
}

void CDaoTableDef::SetName(const QString& lpszName)
{
    CheckOpen();
    const QString newName = dao::StripBrackets(lpszName);
    // A pending table exists only in memory, so renaming it just changes the name Append will use.
    if (m_bNew) {
        m_strName = newName;
        return;
    }
    dao::Connection& c = m_pDatabase->checkedConnection();
    // A rename that changes only the case of the name is allowed; any other name already in use
    // gives 3012.
    if (newName.compare(m_strName, Qt::CaseInsensitive) != 0 && !dao::FindTable(c, newName).isEmpty())
        dao::ThrowDaoError(3012, QStringList{newName});
    if (dao::Connection::IsSystemTableName(m_strName))
        dao::ThrowDaoError(3027);
    // The indexes are read under the old name before the rename. For example, renaming Orders to
    // Sales drops the index "Orders.ByDate" and creates it again as "Sales.ByDate".
    const QList<dao::IndexDef> indexes = dao::TableIndexes(c, m_strName);
    c.Exec(QStringLiteral("SAVEPOINT dao_rename"));
    try {
        c.Exec(QStringLiteral("ALTER TABLE %1 RENAME TO %2")
                   .arg(dao::QuoteIdent(m_strName), dao::QuoteIdent(newName)),
               dao::Access::Program);
        // SQLite index names are per file, so "Old.X" becomes "New.X".
        for (const dao::IndexDef& x : indexes) {
            // Indexes without a SQLite name, or not named with the table's prefix, keep their
            // names and are left alone.
            if (x.sqlName.isEmpty() || !x.sqlName.startsWith(m_strName + u'.'))
                continue;
            CDaoIndexInfo info;
            dao::FillIndexInfo(x, info);
            c.Exec(QStringLiteral("DROP INDEX %1").arg(dao::QuoteIdent(x.sqlName)), dao::Access::Program);
            c.Exec(dao::CreateIndexSql(newName, info), dao::Access::Program);
        }
        c.Exec(QStringLiteral("RELEASE dao_rename"));
    } catch (...) {
        c.UndoSavepoint("dao_rename");
        throw;
    }
    // m_strName changes only after the release, so a failed rename keeps the old name.
    m_strName = newName;
}

qint32 CDaoTableDef::GetAttributes() const
{
    CheckOpen();
    // The system flag that Create masks out comes back here, from what TableAttributes derives
    // from the name.
    return m_lAttributes | dao::TableAttributes(m_strName);
}

qint32 CDaoTableDef::GetRecordCount()
{
    CheckOpen();
    // A pending table has no rows because it does not exist yet; an existing one is counted again
    // on each call.
    if (m_bNew)
        return 0;
    return qint32(m_pDatabase->checkedConnection().QueryInt(
        QStringLiteral("SELECT count(*) FROM %1").arg(dao::QuoteIdent(m_strName))));
}

void CDaoTableDef::CreateField(const QString& lpszName, short nType, qint32 lSize, qint32 lAttributes)
{
    CDaoFieldInfo info;
    info.m_strName = lpszName;
    info.m_nType = nType;
    info.m_lSize = lSize;
    info.m_lAttributes = lAttributes;
    // Zero-length values are allowed by default only for Text and Memo fields.
    info.m_bAllowZeroLength = nType == dbText || nType == dbMemo;
    CreateField(info);
}

void CDaoTableDef::CreateField(CDaoFieldInfo& fieldinfo)
{
    CheckOpen();
    // Works on a copy, so the caller's info keeps its name as written.
    CDaoFieldInfo f = fieldinfo;
    f.m_strName = dao::StripBrackets(f.m_strName);
    // The declaration itself is discarded; the call serves only to reject an unknown type.
    dao::DeclFromFieldType(f.m_nType, f.m_lSize, f.m_lAttributes); // validates the type (3259)
    if (m_bNew) {
        // A duplicate name among the pending fields gives 3380, naming both the field and the
        // table.
        for (const CDaoFieldInfo& existing : std::as_const(m_newFields)) {
            if (existing.m_strName.compare(f.m_strName, Qt::CaseInsensitive) == 0)
                dao::ThrowDaoError(3380, QStringList{f.m_strName, m_strName});
        }
        m_newFields.append(f);
        return;
    }
    // An auto-increment field can come only with Append on a new table; adding one to an existing
    // table gives 3219.
    if (f.m_lAttributes & dbAutoIncrField)
        dao::ThrowDaoError(3219);
    m_pDatabase->checkedConnection().Exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2")
                                              .arg(dao::QuoteIdent(m_strName), dao::ColumnDefinition(f)),
                                          dao::Access::Program);
}

void CDaoTableDef::DeleteField(const QString& lpszName)
{
    CheckOpen();
    const QString name = dao::StripBrackets(lpszName);
    if (m_bNew) {
        for (qsizetype i = 0; i < m_newFields.size(); ++i) {
            if (m_newFields.at(i).m_strName.compare(name, Qt::CaseInsensitive) == 0) {
                m_newFields.removeAt(i);
                return;
            }
        }
        dao::ThrowDaoError(3265);
    }
    dao::Connection& c = m_pDatabase->checkedConnection();
    // The column is looked up first, so that a missing name gives 3265 rather than a SQLite error.
    bool found = false;
    for (const dao::FieldDef& f : dao::TableFields(c, m_strName))
        found = found || f.name.compare(name, Qt::CaseInsensitive) == 0;
    if (!found)
        dao::ThrowDaoError(3265);
    c.Exec(QStringLiteral("ALTER TABLE %1 DROP COLUMN %2")
               .arg(dao::QuoteIdent(m_strName), dao::QuoteIdent(name)),
           dao::Access::Program);
}

// Turns the position into a name; GetFieldInfo throws 3265 when the position is out of range.
void CDaoTableDef::DeleteField(int nIndex)
{
    CDaoFieldInfo info;
    GetFieldInfo(nIndex, info);
    DeleteField(info.m_strName);
}

short CDaoTableDef::GetFieldCount()
{
    CheckOpen();
    if (m_bNew)
        return short(m_newFields.size());
    return short(dao::TableFields(m_pDatabase->checkedConnection(), m_strName).size());
}

void CDaoTableDef::GetFieldInfo(int nIndex, CDaoFieldInfo& fieldinfo, unsigned dwInfoOptions)
{
    CheckOpen();
    if (m_bNew) {
        if (nIndex < 0 || nIndex >= m_newFields.size())
            dao::ThrowDaoError(3265);
        fieldinfo = m_newFields.at(nIndex);
        // Pending fields take their place in the list as their ordinal.
        fieldinfo.m_nOrdinalPosition = short(nIndex);
        return;
    }
    const QList<dao::FieldDef> fields = dao::TableFields(m_pDatabase->checkedConnection(), m_strName);
    if (nIndex < 0 || nIndex >= fields.size())
        dao::ThrowDaoError(3265);
    dao::FillFieldInfo(fields.at(nIndex), nIndex, m_strName, fieldinfo);
}

void CDaoTableDef::GetFieldInfo(const QString& lpszName, CDaoFieldInfo& fieldinfo, unsigned dwInfoOptions)
{
    CheckOpen();
    const QString name = dao::StripBrackets(lpszName);
    // A linear search by position, and each step reads the table's fields again.
    const int count = GetFieldCount();
    for (int i = 0; i < count; ++i) {
        CDaoFieldInfo info;
        GetFieldInfo(i, info, dwInfoOptions);
        if (info.m_strName.compare(name, Qt::CaseInsensitive) == 0) {
            fieldinfo = info;
            return;
        }
    }
    dao::ThrowDaoError(3265);
}

void CDaoTableDef::CreateIndex(CDaoIndexInfo& indexinfo)
{
    CheckOpen();
    CDaoIndexInfo x = indexinfo;
    x.m_strName = dao::StripBrackets(x.m_strName);
    // An index needs at least one field and a field array, or it gives 3264.
    if (x.m_nFields <= 0 || !x.m_pFieldInfos)
        dao::ThrowDaoError(3264);
    if (m_bNew) {
        m_newIndexes.append(x);
        return;
    }
    dao::Connection& c = m_pDatabase->checkedConnection();
    // An existing index of the same name, compared without case, gives 3375.
    for (const dao::IndexDef& existing : dao::TableIndexes(c, m_strName)) {
        if (existing.name.compare(x.m_strName, Qt::CaseInsensitive) == 0)
            dao::ThrowDaoError(3375, QStringList{m_strName, x.m_strName});
    }
    c.Exec(dao::CreateIndexSql(m_strName, x), dao::Access::Program);
}

void CDaoTableDef::DeleteIndex(const QString& lpszName)
{
    CheckOpen();
    const QString name = dao::StripBrackets(lpszName);
    if (m_bNew) {
        for (qsizetype i = 0; i < m_newIndexes.size(); ++i) {
            if (m_newIndexes.at(i).m_strName.compare(name, Qt::CaseInsensitive) == 0) {
                m_newIndexes.removeAt(i);
                return;
            }
        }
        dao::ThrowDaoError(3265);
    }
    dao::Connection& c = m_pDatabase->checkedConnection();
    for (const dao::IndexDef& x : dao::TableIndexes(c, m_strName)) {
        if (x.name.compare(name, Qt::CaseInsensitive) == 0) {
            // Only indexes stored as "T.X" for this table can be dropped. The implicit key of an
            // INTEGER PRIMARY KEY, which has no SQLite name, gives 3219 instead.
            if (x.sqlName.isEmpty() || !x.sqlName.startsWith(m_strName + u'.'))
                dao::ThrowDaoError(3219);
            c.Exec(QStringLiteral("DROP INDEX %1").arg(dao::QuoteIdent(x.sqlName)), dao::Access::Program);
            return;
        }
    }
    dao::ThrowDaoError(3265);
}

// Turns the position into a name first, so an index out of range gives 3265 from GetIndexInfo.
void CDaoTableDef::DeleteIndex(int nIndex)
{
    CDaoIndexInfo info;
    GetIndexInfo(nIndex, info);
    DeleteIndex(info.m_strName);
}

short CDaoTableDef::GetIndexCount()
{
    CheckOpen();
    if (m_bNew)
        return short(m_newIndexes.size());
    // An existing table's indexes are read from the schema on each call, so the count follows
    // changes made through other objects.
    return short(dao::TableIndexes(m_pDatabase->checkedConnection(), m_strName).size());
}

void CDaoTableDef::GetIndexInfo(int nIndex, CDaoIndexInfo& indexinfo, unsigned dwInfoOptions)
{
    CheckOpen();
    if (m_bNew) {
        if (nIndex < 0 || nIndex >= m_newIndexes.size())
            dao::ThrowDaoError(3265);
        indexinfo = m_newIndexes.at(nIndex);
        return;
    }
    const QList<dao::IndexDef> indexes = dao::TableIndexes(m_pDatabase->checkedConnection(), m_strName);
    if (nIndex < 0 || nIndex >= indexes.size())
        dao::ThrowDaoError(3265);
    // FillIndexInfo converts the schema's description into the form callers use, the same form
    // SetName passes to CreateIndexSql.
    dao::FillIndexInfo(indexes.at(nIndex), indexinfo);
}

void CDaoTableDef::GetIndexInfo(const QString& lpszName, CDaoIndexInfo& indexinfo, unsigned dwInfoOptions)
{
    CheckOpen();
    const QString name = dao::StripBrackets(lpszName);
    // A linear search by position, and each step reads the indexes again.
    const int count = GetIndexCount();
    for (int i = 0; i < count; ++i) {
        CDaoIndexInfo info;
        GetIndexInfo(i, info, dwInfoOptions);
        if (info.m_strName.compare(name, Qt::CaseInsensitive) == 0) {
            indexinfo = info;
            return;
        }
    }
    dao::ThrowDaoError(3265);
}
