#include "collection/model/collectionstatements.h"

#include "data/statements/boundsql.h"
#include "platform/dao/daoconnection.h"

namespace collectionstatements {

QString RowSql()
{
    return QStringLiteral("SELECT * FROM [Collections] WHERE [CollectionID] = ?");
}

bool NameUsedByOther(CDaoDatabase& db, const QString& name, qint32 collectionId)
{
    bool found = false;
    boundsql::ForEachRow(db,
                         QStringLiteral("SELECT TOP 1 [CollectionID] FROM [Collections] WHERE [Name] = ? "
                                        "AND [CollectionID] <> ?;"),
                         {name, collectionId}, [&](const dao::Statement&) { found = true; });
    return found;
}

bool HasNotesWithType(CDaoDatabase& db, qint32 collectionId)
{
    bool found = false;
    boundsql::ForEachRow(db,
                         QStringLiteral("SELECT TOP 1 [TypeID] FROM [My Collection] WHERE [CollectionId] = ? "
                                        "AND [TypeID] <> 0;"),
                         {collectionId}, [&](const dao::Statement&) { found = true; });
    return found;
}

bool HasNotesOfType(CDaoDatabase& db, qint32 collectionId, qint32 typeId)
{
    bool found = false;
    boundsql::ForEachRow(db,
                         QStringLiteral("SELECT TOP 1 [ID] FROM [My Collection] WHERE [TypeID] = ? AND "
                                        "[CollectionId] = ?;"),
                         {typeId, collectionId}, [&](const dao::Statement&) { found = true; });
    return found;
}

QList<qint32> TypeIdsOfNotes(CDaoDatabase& db, qint32 collectionId)
{
    QList<qint32> typeIds;
    boundsql::ForEachRow(
        db, QStringLiteral("SELECT DISTINCT [TypeID] FROM [My Collection] WHERE [CollectionId] = ?;"),
        {collectionId}, [&](const dao::Statement& st) {
            const qint32 typeId = st.Int(0);
            if (typeId != 0)
                typeIds.append(typeId);
        });
    return typeIds;
}

int MoveAllNotes(CDaoDatabase& db, qint32 fromCollectionId, qint32 toCollectionId)
{
    return boundsql::Execute(
        db, QStringLiteral("UPDATE [My Collection] SET [CollectionId] = ? WHERE [CollectionId] = ?"),
        {toCollectionId, fromCollectionId});
}

void DeleteRow(CDaoDatabase& db, qint32 collectionId)
{
    boundsql::Execute(db, QStringLiteral("DELETE * FROM [Collections] WHERE [CollectionID] = ?"),
                      {collectionId});
}

} // namespace collectionstatements
