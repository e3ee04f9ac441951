/*
 * Record of the NationalData table, binding charter number, city, bank and state, with report sort
 * names mapped to ORDER BY lists and a lookup by charter number.
 */
#include "data/nationaldataset.h"

CNationalDataSet::CNationalDataSet(CDaoDatabase* pDatabase) : CTableSet(pDatabase, "NationalData", 4) {}

void CNationalDataSet::DoFieldExchange(CDaoFieldExchange* pFX)
{
    pFX->SetFieldType(CDaoFieldExchange::outputColumn);
    DFX_Long(pFX, QStringLiteral("[CharterNumber]"), m_CharterNumber);
    DFX_Text(pFX, QStringLiteral("[City]"), m_City, 255);
    DFX_Text(pFX, QStringLiteral("[Bank]"), m_Bank, 255);
    DFX_Text(pFX, QStringLiteral("[State]"), m_State, 255);
}

QString CNationalDataSet::GetReportOrderBy(const QString& sortText)
{
    static const struct
    {
        const char* name;
        const char* orderBy;
    } kOrders[] = {
        {"NationalNote.City", "[City]"},
        {"NationalNote.Bank", "[Bank]"},
        {"NationalNote.State", "[State]"},
        {"NationalNote.CharterNumber", "[CharterNumber]"},
        {"NationalNote.State > City > Bank", "[State],[City],[Bank]"},
        {"NationalNote.State > City > Charter #", "[State],[City],[CharterNumber]"},
        {"NationalNote.State > Bank", "[State],[Bank]"},
    };
    // Names match exactly and case-sensitively: "NationalNote.State > Bank" gives
    // "[State],[Bank]"; any text not in the list is returned unchanged, as though it were already
    // an ORDER BY list.
    for (const auto& order : kOrders) {
        if (sortText == QLatin1String(order.name))
            return QLatin1String(order.orderBy);
    }
    return sortText;
}

bool CNationalDataSet::FindByCharter(qint32 charterNumber)
{
    return LocateRow("CharterNumber", charterNumber, false);
}
