// Table-definition helpers of the open collection database, and the small
// questions about it: whether a note exists, which collection comes first.
#include "data/file/tabledefs.h"

#include "data/file/collectionfile.h"
#include "data/session/guarded.h"
#include "data/statements/notestatements.h"
#include "data/statements/services_db.h"
#include "platform/dao/daoconst.h"
#include "platform/dao/daodatabase.h"
#include "platform/dao/daoexception.h"
#include "platform/dao/daoquerydef.h"
#include "platform/dao/daorecordset.h"
#include "platform/dao/daotabledef.h"
#include "platform/jetsql/jetsql.h"
#include "platform/ui/prompt.h"
#include "res/stringids.h"

namespace {

// One look-up of the name among the table definitions; the stored name must
// match exactly (case-sensitive, whole text). SQLite's own tables are no
// table definitions.
bool FindTableDef(CDaoDatabase& db, const QString& name)
{
    // Empty names and names beginning with "sqlite_" in any case (for example "SQLITE_master") get
    // false before the database is asked.
    if (name.isEmpty() || name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive))
        return false;
    CDaoTableDefInfo info;
    // When FoundByName answers false, info is never read and the name counts as absent.
    if (!services::FoundByName([&] { db.GetTableDefInfo(name, info, AFX_DAO_PRIMARY_INFO); }))
        return false;
    // Compared by exact text, so a request for "Notes" does not match a stored "notes".
    return info.m_strName == name;
}

} // namespace

bool HasTable(CDaoDatabase* pDatabase, const QString& tableName)
{
    if (!pDatabase || !pDatabase->IsOpen())
        return false;
    // The false passed to ReportFailures is the answer when the look-up fails.
    return ReportFailures(false, [&]() -> bool { return FindTableDef(*pDatabase, tableName); });
}

bool CCollectionFile::TableExists(const QString& tableName, qint32)
{
    return HasTable(m_pDatabase, tableName);
}

bool CCollectionFile::TableNameInUse(const QString& name, bool bMessage)
{
    // True only for an existing table; the message box shows only when bMessage asks for it.
    if (!TableExists(name))
        return false;
    if (bMessage)
        AfxMessageBox(str::kCollectionExists, MB_OK);
    return true;
}

bool CCollectionFile::CopyTable(const QString& source, const QString& newName)
{
    if (!m_pDatabase || !m_pDatabase->IsOpen())
        return false;
    // Set only once the new definition is in the database, so a failure before Append leaves
    // nothing to drop.
    bool appended = false;
    const bool copied = ReportFailures(*this, false, [&] {
        CDaoTableDef src(m_pDatabase);
        src.Open(source);
        CDaoTableDef copy(m_pDatabase);
        copy.Create(newName, src.GetAttributes());
        const int fieldCount = src.GetFieldCount();
        for (int i = 0; i < fieldCount; ++i) {
            CDaoFieldInfo field;
            src.GetFieldInfo(i, field, AFX_DAO_ALL_INFO);
            copy.CreateField(field);
        }
        copy.Append();
        appended = true;

        CDaoQueryDef insert(m_pDatabase);
        // SELECT * fills the copy column by column, which works because the loop above gave the
        // copy the source's fields in the source's order.
        insert.Create(QString(), QStringLiteral("INSERT INTO %1 SELECT * FROM %2;")
                                     .arg(jet::quoteName(newName), jet::quoteName(source)));
        // With dbFailOnError a failing insert raises instead of going on, so the copy is dropped
        // below with appended already true.
        insert.Execute(dbFailOnError);
        insert.Close();

        // Indexes after the rows, as a value table has always been built.
        const int indexCount = src.GetIndexCount();
        for (int i = 0; i < indexCount; ++i) {
            CDaoIndexInfo index;
            src.GetIndexInfo(i, index, AFX_DAO_ALL_INFO);
            copy.CreateIndex(index);
        }
        copy.Close();
        src.Close();
        return true;
    });
    // A half-made copy would pass for a finished one later: drop it.
    if (!copied && appended) {
        // The drop's own result is not checked; copied stays false either way.
        ReportFailures(*this, false, [&] {
            m_pDatabase->DeleteTableDef(newName);
            return true;
        });
    }
    return copied;
}

bool CCollectionFile::NoteExists(qint32 noteId)
{
    if (!m_pDatabase || !m_pDatabase->IsOpen())
        return false;
    return ReportFailures(DaoReport::Own, false,
                          [&] { return notestatements::Exists(*m_pDatabase, noteId); });
}

qint32 CCollectionFile::GetFirstCollectionId()
{
    // If anything fails, the trash can's id is the answer.
    return ReportFailures(DaoReport::Own, GetTrashCanID(), [&] {
        CDaoDatabase& db = services::OpenDb(*this);
        const qint32 trashId = services::TrashCanId(*this, db);
        CDaoRecordset set(&db);
        set.Open(dbOpenSnapshot, QStringLiteral("SELECT [CollectionID] FROM [Collections]"),
                 dbReadOnly | dbForwardOnly);
        // Starts at the trash id, so a Collections table holding only the trash can, or no rows,
        // answers the trash can. With rows read as 7 (trash), 3, 9, the answer is 3: the first
        // non-trash id in the recordset's order, since the query has no ORDER BY.
        qint32 first = trashId;
        for (; !set.IsEOF(); set.MoveNext()) {
            const qint32 id = services::VarLong(set.GetFieldValue(0));
            if (id != trashId) {
                first = id;
                break;
            }
        }
        set.Close();
        return first;
    });
}
