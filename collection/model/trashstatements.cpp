#include "collection/model/trashstatements.h"

#include "collection/model/catalognodes.h"
#include "collection/model/collection.h"

bool FolderToTrashStatement(CCoinCollObject& node, qint32 trashCanId, QString& sql)
{
    sql.clear();
    if (auto* collection = dynamic_cast<CCollection*>(&node)) {
        sql = QStringLiteral("UPDATE [My Collection] SET [CollectionId] = %1 WHERE [CollectionId] = %2;")
                  .arg(trashCanId)
                  .arg(collection->GetID());
        return true;
    }
    auto* type = dynamic_cast<CType*>(&node);
    if (!type)
        return true;
    auto* collection = dynamic_cast<CCollection*>(type->GetCollection());
    if (!collection)
        return false;
    sql = QStringLiteral(
              "UPDATE [My Collection] SET [CollectionId] = %1 WHERE [TypeID] = %2 AND [CollectionId] = %3")
              .arg(trashCanId)
              .arg(type->GetID())
              .arg(collection->GetID());
    return true;
}
