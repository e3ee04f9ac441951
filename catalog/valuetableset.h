// CValueTableSet: the record set of [ValueTables], the list of value tables.
// Each row names a value table and the storage table of its prices.
#pragma once

#include "platform/dao/daorecordset.h"
#include "platform/values/oledatetime.h"

#include <QString>
#include <QtGlobal>

class CValueTableSet : public CDaoRecordset
{
public:
    // pDatabase: the open collection file the rows are read on.
    explicit CValueTableSet(CDaoDatabase* pDatabase);
    ~CValueTableSet() override;

    QString GetDefaultSQL() override;
    void DoFieldExchange(CDaoFieldExchange* pFX) override;

    qint32 m_TableID = 0;
    QString m_Name;
    QString m_Description;
    QString m_Author;
    COleDateTime m_LastUpdated;
    QString m_GradeMask;
    QString m_TableName;
};
