#include "collection/model/collectionsset.h"

#include "data/guarded.h"
#include "platform/dao/daodatabase.h"
#include "platform/dao/daoexception.h"
#include "platform/dao/jetsql.h"

#include <exception>

CCollectionsSet::CCollectionsSet(CDaoDatabase* pDatabase) : CDaoRecordset(pDatabase)
{
    m_DateCreated = COleDateTime(0.0);
    m_nFields = 6;
    m_nDefaultType = dbOpenDynaset;
}

QString CCollectionsSet::GetDefaultSQL()
{
    return QStringLiteral("[Collections]");
}

void CCollectionsSet::DoFieldExchange(CDaoFieldExchange* pFX)
{
    pFX->SetFieldType(CDaoFieldExchange::outputColumn);
    DFX_Text(pFX, QStringLiteral("[Name]"), m_Name);
    DFX_Text(pFX, QStringLiteral("[Comments]"), m_Comments);
    DFX_Long(pFX, QStringLiteral("[Type]"), m_Type);
    DFX_Text(pFX, QStringLiteral("[Author]"), m_Author);
    DFX_DateTime(pFX, QStringLiteral("[DateCreated]"), m_DateCreated);
    DFX_Long(pFX, QStringLiteral("[CollectionID]"), m_CollectionID);
}

bool CCollectionsSet::FindByName(const QString& name)
{
    return ReportFailures(false, [&] {
        if (!IsOpen())
            Open(dbOpenDynaset, QStringLiteral("Collections"));
        return FindFirst(QStringLiteral("Name = ") + jet::quoteText(name));
    });
}
