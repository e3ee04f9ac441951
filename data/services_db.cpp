/*
 * Small helpers over the DAO database that the services share: running action statements, turning
 * variants into text or numbers, and reading one number from the first row of a query. The trash
 * can and want list ids come from the application's cached values when they are positive,
 * otherwise from a query on [Collections] by type. Deleting notes removes their child items and
 * note attachments before the note rows, all inside one InTransaction call. OpenDb throws a DAO
 * error instead of returning a closed database.
 */
#include "data/services_db.h"

#include "data/scopedtransaction.h"
#include "platform/dao/daoconst.h"
#include "platform/dao/daodatabase.h"
#include "platform/dao/daoquerydef.h"
#include "platform/dao/daorecordset.h"
#include "platform/dao/daoworkspace.h"

namespace services {

// Creates a query with no name, runs the statement with the caller's DAO options, then closes it.
void Execute(CDaoDatabase& db, const QString& sql, int options)
{
    CDaoQueryDef query(&db);
    query.Create(QString(), sql);
    query.Execute(options);
    query.Close();
}

// Null or empty gives an empty string, a BSTR is returned directly, and any other type is
// converted on a copy. For example, a VT_I4 holding 42 yields "42"; a failed conversion yields an
// empty string.
QString VarText(const COleVariant& value)
{
    if (value.IsNull() || value.IsEmpty())
        return {};
    if (value.vt == VT_BSTR)
        return value.bstrVal;
    COleVariant text;
    if (!text.ChangeType(VT_BSTR, &value))
        return {};
    return text.bstrVal;
}

// Null, empty or unconvertible values all give 0, so a stored zero and a missing value look the
// same to callers.
qint32 VarLong(const COleVariant& value)
{
    if (value.vt == VT_I4)
        return value.lVal;
    COleVariant number;
    if (value.IsNull() || value.IsEmpty() || !number.ChangeType(VT_I4, &value))
        return 0;
    return number.lVal;
}

CDaoDatabase& OpenDb(CCollectApp& app)
{
    CDaoDatabase* db = app.GetDatabase();
    if (!db || !db->IsOpen())
        dao::ThrowAfxDaoError(AFX_DAO_ERROR_OBJECT_NOT_OPEN);
    return *db;
}

// Only the first column of the first row is read. No rows gives ifNone, but a row whose value is
// null gives 0 through VarLong.
qint32 FirstLong(CDaoDatabase& db, const QString& sql, qint32 ifNone)
{
    CDaoRecordset set(&db);
    set.Open(dbOpenSnapshot, sql, dbReadOnly | dbForwardOnly);
    const qint32 value = set.IsEOF() ? ifNone : VarLong(set.GetFieldValue(0));
    set.Close();
    return value;
}

// Ordered by id, so with several collections of one type the lowest id wins.
qint32 CollectionIdOfType(CDaoDatabase& db, qint32 collectionType)
{
    return FirstLong(
        db,
        QStringLiteral("SELECT [CollectionID] FROM [Collections] WHERE [Type] = %1 ORDER BY [CollectionID]")
            .arg(collectionType));
}

qint32 TrashCanId(CCollectApp& app, CDaoDatabase& db)
{
    const qint32 id = app.GetTrashCanID();
    return id > 0 ? id : CollectionIdOfType(db, CCollectApp::kTrashCanType);
}

qint32 WantListId(CCollectApp& app, CDaoDatabase& db)
{
    const qint32 id = app.GetWantListId();
    return id > 0 ? id : CollectionIdOfType(db, CCollectApp::kWantListType);
}

// noteIds is pasted into each IN clause as it stands, so it must be a comma-separated list of
// numbers. Child items and type-0 attachments are removed before the note rows they point at.
void DeleteNotesWithChildren(CDaoDatabase& db, const QString& noteIds)
{
    InTransaction(db, [&] {
        Execute(db,
                QStringLiteral("DELETE * FROM [NotebookItems] WHERE [ParentItemID] IN (%1)").arg(noteIds));
        // Attachments of type 0 belong to notes; other types to catalogue
        // records that may share the number.
        Execute(db, QStringLiteral(
                        "DELETE * FROM [Attachments] WHERE [AttachmentType] = 0 AND [ParentItemID] IN (%1)")
                        .arg(noteIds));
        Execute(db, QStringLiteral("DELETE * FROM [My Collection] WHERE [ID] IN (%1)").arg(noteIds));
    });
}

} // namespace services
