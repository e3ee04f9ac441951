/*
 * Binds the four columns of [NationalData] to the set's members through one shared binding and
 * translates the report's sort names into ORDER BY lists. The constructor sizes the set from the
 * binding's column count, and DoFieldExchange walks the same binding. So the binding is the only
 * list of bound columns. FindByCharter positions the set by charter number through the base
 * class's row search.
 */
#include "data/records/nationaldataset.h"

#include "data/records/storedbinding.h"

namespace {

using S = CNationalDataSet;

// The columns of a charter number's bank.
const storedbinding::Binding<S>& Bound()
{
    // A function-local static, built on the first call and then shared by every set. Adding a
    // column here changes both the field count the constructor passes and what DoFieldExchange
    // binds.
    static const storedbinding::Binding<S> binding("NationalData", {
                                                                       {"CharterNumber", &S::m_CharterNumber},
                                                                       {"City", &S::m_City},
                                                                       {"Bank", &S::m_Bank},
                                                                       {"State", &S::m_State},
                                                                   });
    return binding;
}

} // namespace

CNationalDataSet::CNationalDataSet(CDaoDatabase* pDatabase)
    : CTableSet(pDatabase, "NationalData", Bound().Count())
{
}

void CNationalDataSet::DoFieldExchange(CDaoFieldExchange* pFX)
{
    pFX->SetFieldType(CDaoFieldExchange::outputColumn);
    Bound().Exchange(pFX, *this);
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
    // Matching is exact and case-sensitive, and it needs the table prefix.
    for (const auto& order : kOrders) {
        if (sortText == QLatin1String(order.name))
            return QLatin1String(order.orderBy);
    }
    // An unmatched name is passed through unchanged, so "City" without the "NationalNote." prefix
    // comes back as "City".
    return sortText;
}

bool CNationalDataSet::FindByCharter(qint32 charterNumber)
{
    return LocateRow("CharterNumber", charterNumber, false);
}
