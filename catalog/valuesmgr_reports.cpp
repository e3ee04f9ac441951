// The value tables as the reports see them: which table a Database-page
// folder reads, and the name the user gave a table.
#include "catalog/valuesmgr.h"

QString CValuesMgr::GetTableNameForNode(const CCoinCollObject* pNode) const
{
    if (pNode) {
        for (const CValueTable* pTable : m_Tables) {
            if (pNode == pTable || pNode->IsDescendantOf(pTable))
                return pTable->GetTableName();
        }
    }
    return GetCurrentTableName();
}

QString CValuesMgr::GetTableCaption(const QString& tableName) const
{
    // Jet table names ignore case.
    for (const CValueTable* pTable : m_Tables) {
        if (pTable->GetTableName().compare(tableName, Qt::CaseInsensitive) == 0)
            return pTable->GetCaption();
    }
    return tableName;
}
