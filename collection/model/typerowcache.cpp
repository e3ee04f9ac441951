#include "collection/model/typerowcache.h"

namespace {

CTypeRowCache* g_pActive = nullptr;

} // namespace

CTypeRowCache::CTypeRowCache(CDaoDatabase* pDatabase, const QList<qint32>& typeIds, qint32 collectionId)
{
    m_covered.reserve(typeIds.size());
    for (qint32 id : typeIds)
        m_covered.insert(id, true);
    if (pDatabase && !typeIds.isEmpty()) {
        CDaoRecordset types(pDatabase);
        types.Open(
            dbOpenSnapshot,
            QStringLiteral("SELECT [TypeID], [Country], [Denomination], [Description], [YearsPrinted], "
                           "[TypeWeight], [DenomWeight] FROM [Types] WHERE [TypeID] IN "
                           "(SELECT [TypeID] FROM [My Collection] WHERE [CollectionId] = %1)")
                .arg(collectionId),
            dbForwardOnly | dbReadOnly);
        m_rows.reserve(typeIds.size());
        for (; !types.IsEOF(); types.MoveNext()) {
            const COleVariant id = types.GetFieldValue(0);
            if (id.IsNull() || id.IsEmpty())
                continue;
            m_rows.insert(id.toQVariant().toInt(),
                          Row{types.GetFieldValue(1), types.GetFieldValue(2), types.GetFieldValue(3),
                              types.GetFieldValue(4), types.GetFieldValue(5), types.GetFieldValue(6)});
        }
        types.Close();
    }
    m_pPrevious = g_pActive;
    g_pActive = this;
}

CTypeRowCache::~CTypeRowCache()
{
    g_pActive = m_pPrevious;
}

bool CTypeRowCache::Find(qint32 typeId, const Row** ppRow)
{
    for (const CTypeRowCache* cache = g_pActive; cache; cache = cache->m_pPrevious) {
        if (!cache->m_covered.contains(typeId))
            continue;
        const auto it = cache->m_rows.constFind(typeId);
        *ppRow = it == cache->m_rows.constEnd() ? nullptr : &it.value();
        return true;
    }
    return false;
}
