/*
 * Helpers the data services share: running an action statement through an unnamed query
 * definition, turning DAO variants into text and 32-bit numbers, reading the first value of a
 * query, and finding the trash can's and want list's ids, from the file first and else from the
 * Collections table.
 */
#include "data/statements/services_db.h"

#include "data/file/specialcollections.h"
#include "data/statements/boundsql.h"
#include "platform/dao/daoconst.h"
#include "platform/dao/daodatabase.h"
#include "platform/dao/daoquerydef.h"
#include "platform/dao/daorecordset.h"
#include "platform/dao/daoworkspace.h"

namespace services {

void Execute(CDaoDatabase& db, const QString& sql, int options)
{
    CDaoQueryDef query(&db);
    // A query definition with an empty name is temporary in DAO and is never added to the file's
    // saved queries.
    query.Create(QString(), sql);
    query.Execute(options);
    query.Close();
}

QString VarText(const COleVariant& value)
{
    if (value.IsNull() || value.IsEmpty())
        return {};
    // A string variant is taken as it is; any other is converted to VT_BSTR, and a conversion that
    // fails yields "".
    if (value.vt == VT_BSTR)
        return value.bstrVal;
    COleVariant text;
    if (!text.ChangeType(VT_BSTR, &value))
        return {};
    return text.bstrVal;
}

qint32 VarLong(const COleVariant& value)
{
    // A VT_I4 needs no conversion; a value that cannot be converted, such as the text "abc", gives
    // 0.
    if (value.vt == VT_I4)
        return value.lVal;
    COleVariant number;
    if (value.IsNull() || value.IsEmpty() || !number.ChangeType(VT_I4, &value))
        return 0;
    return number.lVal;
}

CDaoDatabase& OpenDb(CCollectionFile& file)
{
    CDaoDatabase* db = file.GetDatabase();
    if (!db || !db->IsOpen())
        dao::ThrowAfxDaoError(AFX_DAO_ERROR_OBJECT_NOT_OPEN);
    return *db;
}

qint32 FirstLong(CDaoDatabase& db, const QString& sql, qint32 ifNone)
{
    CDaoRecordset set(&db);
    // Only the first row is read, so a forward-only, read-only snapshot is enough.
    set.Open(dbOpenSnapshot, sql, dbReadOnly | dbForwardOnly);
    const qint32 value = set.IsEOF() ? ifNone : VarLong(set.GetFieldValue(0));
    set.Close();
    return value;
}

qint32 CollectionIdOfType(CDaoDatabase& db, qint32 collectionType)
{
    return qint32(boundsql::FirstInt(
        db,
        QStringLiteral("SELECT [CollectionID] FROM [Collections] WHERE [Type] = ? ORDER BY [CollectionID]"),
        {collectionType}));
}

qint32 TrashCanId(CCollectionFile& file, CDaoDatabase& db)
{
    const qint32 id = file.GetTrashCanID();
    // A positive id from the file wins; zero or a negative one falls back to the lowest
    // CollectionID of that type in the table.
    return id > 0 ? id : CollectionIdOfType(db, kTrashCanType);
}

qint32 WantListId(CCollectionFile& file, CDaoDatabase& db)
{
    const qint32 id = file.GetWantListId();
    return id > 0 ? id : CollectionIdOfType(db, kWantListType);
}

} // namespace services
