/*
 * Binds a record set to the [ValueTables] table. A function-local static binding pairs each of the
 * seven columns with the member it fills, and it is built on first use. The constructor takes the
 * field count from that binding, and DoFieldExchange walks the same binding, so every column moves
 * between the row and the members as an output column.
 */
#include "catalog/valuetableset.h"

#include "data/records/storedbinding.h"
#include "platform/dao/daofieldexchange.h"

namespace {

using S = CValueTableSet;

// The columns of a value table's row.
const storedbinding::Binding<S>& Bound()
{
    static const storedbinding::Binding<S> binding("ValueTables", {
                                                                      {"TableID", &S::m_TableID},
                                                                      {"Name", &S::m_Name},
                                                                      {"Description", &S::m_Description},
                                                                      {"Author", &S::m_Author},
                                                                      {"LastUpdated", &S::m_LastUpdated},
                                                                      {"GradeMask", &S::m_GradeMask},
                                                                      {"TableName", &S::m_TableName},
                                                                  });
    return binding;
}

} // namespace

CValueTableSet::CValueTableSet(CDaoDatabase* pDatabase) : CDaoRecordset(pDatabase)
{
    // m_nFields must equal the number of bound columns, so it is read from the binding rather than
    // counted by hand. Adding a column to the list keeps both in step.
    m_nFields = Bound().Count();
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
    Bound().Exchange(pFX, *this);
}
