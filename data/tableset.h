// A record set on one table of the program's database: a dynaset on the
// whole table unless opened otherwise, closed quietly when it goes.
#pragma once

#include "data/displayrecord.h"

#include <QString>

class CTableSet : public CDisplayRecord
{
public:
    ~CTableSet() override;

    // ---- record-set framework
    QString GetDefaultDBName() override;
    QString GetDefaultSQL() override;

    // ---- the record-set contract
    QString GetSelectSQL(const QString& tableName = QString()) override;

protected:
    // table: the table's plain name; fields: how many columns the set binds.
    CTableSet(CDaoDatabase* pDatabase, const char* table, int fields);

private:
    const char* m_table;
};
