#include "catalog/valuetableset.h"

#include "platform/dao/daofieldexchange.h"

CValueTableSet::CValueTableSet(CDaoDatabase* pDatabase) : CDaoRecordset(pDatabase)
{
    m_nFields = kFieldCount;
    m_nDefaultType = dbOpenDynaset;
}

CValueTableSet::~CValueTableSet() = default;

QString CValueTableSet::GetDefaultSQL()
{
    return QStringLiteral("[ValueTables]");
}

void CValueTableSet::DoFieldExchange(CDaoFieldExchange* pFX)
{
    pFX->SetFieldType(CDaoFieldExchange::outputColumn);
    DFX_Long(pFX, QStringLiteral("[TableID]"), m_TableID);
    DFX_Text(pFX, QStringLiteral("[Name]"), m_Name);
    DFX_Text(pFX, QStringLiteral("[Description]"), m_Description);
    DFX_Text(pFX, QStringLiteral("[Author]"), m_Author);
    DFX_DateTime(pFX, QStringLiteral("[LastUpdated]"), m_LastUpdated);
    DFX_Text(pFX, QStringLiteral("[GradeMask]"), m_GradeMask);
    DFX_Text(pFX, QStringLiteral("[TableName]"), m_TableName);
}
