/*
 * Binds a record set to one named table: the constructor sets how many columns it binds and opens
 * it as a dynaset by default, the default statement is the quoted table name, and an open set
 * closes when destroyed.
 */
#include "data/tableset.h"

#include "data/collectapp.h"
#include "data/guarded.h"
#include "platform/dao/jetsql.h"

CTableSet::CTableSet(CDaoDatabase* pDatabase, const char* table, int fields)
    : CDisplayRecord(pDatabase), m_table(table)
{
    m_nFields = fields;
    m_nDefaultType = dbOpenDynaset;
}

CTableSet::~CTableSet()
{
    if (IsOpen())
        RunReported(DaoReport::Quiet, [this] { Close(); });
}

QString CTableSet::GetDefaultDBName()
{
    return theApp().GetDatabasePath();
}

QString CTableSet::GetDefaultSQL()
{
    return jet::quoteName(QLatin1String(m_table));
}

QString CTableSet::GetSelectSQL(const QString&)
{
    // Ignores its argument and always selects every column of this set's own table.
    return QStringLiteral("SELECT * FROM ") + QLatin1String(m_table);
}
