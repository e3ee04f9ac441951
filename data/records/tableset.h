// A record set on one table of the program's database: a dynaset on the
// whole table unless opened otherwise, closed quietly when it goes.
#pragma once

#include "data/records/displayrecord.h"
#include "platform/dao/daorecordset.h"

#include <QString>
#include <QtGlobal>

namespace tableset {

// A table or column name as the SQL of a set writes it ("[Types]").
QString QuotedName(const char* table);
// Closes an open set, its errors not shown (a set going out of scope).
void CloseQuietly(CDaoRecordset& set);
// Puts the set on the first row whose key column holds id, opening it on its
// default SQL when closed; on a miss the set is closed when bCloseOnMiss.
// False on a miss or a reported database error.
bool LocateRow(CDaoRecordset& set, const char* keyColumn, qint32 id, bool bCloseOnMiss);
// Opens the set afresh on the table's rows whose key column holds id and
// puts it on the first; false when there is none (the set stays open) or
// after a reported database error.
bool OpenRow(CDaoRecordset& set, const char* table, const char* keyColumn, qint32 id);

} // namespace tableset

// What every set on one table shares, over the record-set class it extends:
// CDisplayRecord for the sets that show records, CDaoRecordset for a plain one.
template <class TBase> class CTableSetOf : public TBase
{
public:
    ~CTableSetOf() override { tableset::CloseQuietly(*this); }

    // ---- record-set framework
    QString GetDefaultSQL() override { return tableset::QuotedName(m_table); }

protected:
    // table: the table's plain name; fields: how many columns the set binds.
    CTableSetOf(CDaoDatabase* pDatabase, const char* table, int fields) : TBase(pDatabase), m_table(table)
    {
        this->m_nFields = fields;
        this->m_nDefaultType = dbOpenDynaset;
    }
    // A set of the run: it tells the context of the pictures it writes.
    CTableSetOf(CAppContext& context, CDaoDatabase* pDatabase, const char* table, int fields)
        : TBase(context, pDatabase), m_table(table)
    {
        this->m_nFields = fields;
        this->m_nDefaultType = dbOpenDynaset;
    }

    const char* TableName() const { return m_table; }
    bool LocateRow(const char* keyColumn, qint32 id, bool bCloseOnMiss)
    {
        return tableset::LocateRow(*this, keyColumn, id, bCloseOnMiss);
    }
    bool OpenRow(const char* keyColumn, qint32 id)
    {
        return tableset::OpenRow(*this, m_table, keyColumn, id);
    }

private:
    const char* m_table;
};

class CTableSet : public CTableSetOf<CDisplayRecord>
{
public:
    // ---- the record-set contract
    QString GetSelectSQL(const QString& tableName = QString()) override;

protected:
    using CTableSetOf::CTableSetOf;
};
