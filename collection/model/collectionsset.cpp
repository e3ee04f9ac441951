/*
 * Binds the six columns of [Collections] to the members of CCollectionsSet through one shared
 * binding. That binding gives the field count and drives the field exchange. FindByName opens the
 * set when it is closed and runs a FindFirst with the name bound, inside ReportFailures, which
 * answers false on a failure.
 */
#include "collection/model/collectionsset.h"

#include "data/records/storedbinding.h"
#include "data/session/guarded.h"
#include "platform/dao/daodatabase.h"
#include "platform/dao/daoexception.h"

#include <exception>

namespace {

using S = CCollectionsSet;

// The columns of a collection.
const storedbinding::Binding<S>& Bound()
{
    // Built once, on first use and kept for the program's life; the order of the entries is the
    // order the fields are exchanged in.
    static const storedbinding::Binding<S> binding("Collections", {
                                                                      {"Name", &S::m_Name},
                                                                      {"Comments", &S::m_Comments},
                                                                      {"Type", &S::m_Type},
                                                                      {"Author", &S::m_Author},
                                                                      {"DateCreated", &S::m_DateCreated},
                                                                      {"CollectionID", &S::m_CollectionID},
                                                                  });
    return binding;
}

} // namespace

CCollectionsSet::CCollectionsSet(CDaoDatabase* pDatabase) : CDaoRecordset(pDatabase)
{
    // A fixed zero date, so the member holds a defined value before any row is read into it.
    m_DateCreated = COleDateTime(0.0);
    // The field count is taken from the binding, so a column added there keeps m_nFields and
    // DoFieldExchange in step.
    m_nFields = Bound().Count();
    m_nDefaultType = dbOpenDynaset;
}

QString CCollectionsSet::GetDefaultSQL()
{
    return QStringLiteral("[Collections]");
}

void CCollectionsSet::DoFieldExchange(CDaoFieldExchange* pFX)
{
    pFX->SetFieldType(CDaoFieldExchange::outputColumn);
    Bound().Exchange(pFX, *this);
}

bool CCollectionsSet::FindByName(const QString& name)
{
    return ReportFailures(false, [&] {
        if (!IsOpen())
            Open(dbOpenDynaset, QStringLiteral("Collections"));
        // The name fills the '?' as a value instead of being pasted into the criteria.
        return FindFirst(QStringLiteral("Name = ?"), {name});
    });
}
