// The directory of US national banks ([NationalData], one row per charter
// with its city, bank and state), read by the note sheet's charter look-up
// and by the reports. The program never writes it.
#pragma once

#include "data/records/tableset.h"

#include <QString>
#include <QtGlobal>

class CNationalDataSet : public CTableSet
{
public:
    // Null: the set opens on the application's database when it is opened.
    explicit CNationalDataSet(CDaoDatabase* pDatabase);

    // ---- record-set framework
    void DoFieldExchange(CDaoFieldExchange* pFX) override;

    // ---- the record-set contract
    // The ORDER BY list of a sort of the report's "NationalNote" table,
    // matched exactly; any other name comes back as it is.
    QString GetReportOrderBy(const QString& sortText) override;
    // The directory has no key of its own and shows nowhere but in reports.
    qint32 GetID() override { return 0; }
    QString GetFieldText(quint16) override { return {}; }
    QString GetDisplayName() override { return {}; }

    // ---- own operations
    // Positions the set on the charter's row, opening the table when the set
    // is closed; the set stays open, found or not. False after a reported
    // database error.
    bool FindByCharter(qint32 charterNumber);

    // ---- bound fields
    qint32 m_CharterNumber = 0;
    QString m_City;
    QString m_Bank;
    QString m_State;
};
