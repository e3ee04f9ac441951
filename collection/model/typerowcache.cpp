/*
 * Keeps a stack of type-row caches threaded through a caller's slot: each constructor saves the
 * slot's current cache as its previous one and takes its place, and the destructor puts the saved
 * one back. Caches must therefore end in the reverse order of their creation.
 */
#include "collection/model/typerowcache.h"

CTypeRowCache::CTypeRowCache(CTypeRowCache*& active, const QList<qint32>& typeIds) : m_active(active)
{
    m_covered.reserve(typeIds.size());
    for (qint32 id : typeIds)
        m_covered.insert(id, true);
    m_rows.reserve(typeIds.size());
    m_pPrevious = m_active;
    m_active = this;
}

CTypeRowCache::CTypeRowCache(CTypeRowCache*& active, CDaoDatabase* pDatabase, const QList<qint32>& typeIds,
                             qint32 collectionId)
    : CTypeRowCache(active, typeIds)
{
    if (pDatabase && !typeIds.isEmpty())
        typestatements::ForEachTreeRowOfCollection(*pDatabase, collectionId,
                                                   [&](const Row& row) { m_rows.insert(row.typeId, row); });
}

CTypeRowCache::CTypeRowCache(CTypeRowCache*& active, const QList<qint32>& typeIds, const QList<Row>& rows)
    : CTypeRowCache(active, typeIds)
{
    for (const Row& row : rows)
        m_rows.insert(row.typeId, row);
}

CTypeRowCache::~CTypeRowCache()
{
    m_active = m_pPrevious;
}

bool CTypeRowCache::Find(const CTypeRowCache* active, qint32 typeId, const Row** ppRow)
{
    for (const CTypeRowCache* cache = active; cache; cache = cache->m_pPrevious) {
        if (!cache->m_covered.contains(typeId))
            continue;
        const auto it = cache->m_rows.constFind(typeId);
        *ppRow = it == cache->m_rows.constEnd() ? nullptr : &it.value();
        return true;
    }
    return false;
}
