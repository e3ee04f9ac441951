// The record set of [Collections]: one row per user collection, the trash
// can and the want list included.
#pragma once

#include "platform/dao/daorecordset.h"
#include "platform/values/oledatetime.h"

#include <QString>

class CCollectionsSet : public CDaoRecordset
{
public:
    explicit CCollectionsSet(CDaoDatabase* pDatabase = nullptr);

    QString GetDefaultSQL() override;
    void DoFieldExchange(CDaoFieldExchange* pFX) override;

    // Opens the set on the whole table when it is closed and moves to the
    // first row whose [Name] equals name (case ignored, as Jet compares).
    // Names with quotes work: the name is quoted, never pasted raw. A database
    // error is reported and answers false.
    bool FindByName(const QString& name);

    // Bound fields, in exchange order.
    QString m_Name;
    QString m_Comments;
    qint32 m_Type = 0;
    QString m_Author;
    COleDateTime m_DateCreated;
    qint32 m_CollectionID = 0;
};
