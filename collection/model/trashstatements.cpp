/*
 * Picks the UPDATE by the folder's runtime class. A collection moves all its rows to the trash
 * can; a type moves only its rows inside its own collection.
 */
#include "collection/model/trashstatements.h"

#include "collection/model/catalognodes.h"
#include "collection/model/collection.h"

bool FolderToTrashStatement(CCoinCollObject& node, qint32 trashCanId, QString& sql, QList<QVariant>& values)
{
    // Cleared first, so every return, the false one included, leaves nothing from an earlier call.
    sql.clear();
    values.clear();
    if (auto* collection = dynamic_cast<CCollection*>(&node)) {
        sql = QStringLiteral("UPDATE [My Collection] SET [CollectionId] = ? WHERE [CollectionId] = ?");
        values = {trashCanId, collection->GetID()};
        return true;
    }
    auto* type = dynamic_cast<CType*>(&node);
    if (!type)
        return true;
    auto* collection = dynamic_cast<CCollection*>(type->GetCollection());
    if (!collection)
        return false;
    sql = QStringLiteral(
        "UPDATE [My Collection] SET [CollectionId] = ? WHERE [TypeID] = ? AND [CollectionId] = ?");
    values = {trashCanId, type->GetID(), collection->GetID()};
    return true;
}
