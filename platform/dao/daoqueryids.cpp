/*
 * Looks up a saved query's stored id through FindQueryDef, giving 0 when none matches.
 */
#include "platform/dao/daoqueryids.h"

#include "platform/dao/daodatabase.h"
#include "platform/dao/daoschema.h"

namespace dao {

qint32 QueryDefId(CDaoDatabase& db, const QString& name)
{
    qint32 id = 0;
    return FindQueryDef(db.checkedConnection(), name, nullptr, nullptr, &id) ? id : 0;
}

} // namespace dao
