// Small helpers shared by the application's data-service sources: running a
// statement through a temporary query definition and reading field values.
// Each service guards its entry with ReportFailures (data/session/guarded.h).
#pragma once

#include "data/file/collectionfile.h"
#include "data/session/guarded.h"
#include "platform/dao/daoconst.h"
#include "platform/dao/daoexception.h"
#include "platform/values/olevariant.h"

#include <QString>
#include <exception>
#include <new>
#include <utility>

class CDaoDatabase;

namespace services {

// Runs one action statement of the program's own through a temporary query
// definition (fail-on-error unless other options are given); throws
// CDaoException* on failure.
void Execute(CDaoDatabase& db, const QString& sql, int options = dbFailOnError);

// The text of a field value ("" for null or empty).
QString VarText(const COleVariant& value);
// The 32-bit value of a numeric field (0 for null, empty or unconvertible).
qint32 VarLong(const COleVariant& value);

// The first field of the first row of a read-only SELECT as VarLong reads it;
// ifNone when the statement gives no row. Throws CDaoException* on failure.
qint32 FirstLong(CDaoDatabase& db, const QString& sql, qint32 ifNone = 0);

// The database the services work on; throws a DAO "not open" error when the
// file has none, so that the caller's guard reports it.
CDaoDatabase& OpenDb(CCollectionFile& file);

// The id of the first collection of that type (0 when there is none).
qint32 CollectionIdOfType(CDaoDatabase& db, qint32 collectionType);
// The trash can's and the want list's ids as the collection manager handed
// them over, else as the file has them (0 when the file has none).
qint32 TrashCanId(CCollectionFile& file, CDaoDatabase& db);
qint32 WantListId(CCollectionFile& file, CDaoDatabase& db);

// Runs a look-up by name that throws DAO error 3265 (no such item) for a name
// that is not there: false then, true when it ran through. Other failures
// travel on to the caller's guard.
template <class Lookup> bool FoundByName(Lookup&& lookup)
{
    try {
        lookup();
    } catch (CDaoException* e) {
        const bool bMissing = e->m_pErrorInfo && e->m_pErrorInfo->m_lErrorCode == 3265;
        if (!bMissing)
            throw;
        e->Delete();
        return false;
    }
    return true;
}

} // namespace services
