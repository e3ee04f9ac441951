// The stable ids of saved queries: every query definition stored in a file
// has one (a column of MSysQueryDefs), handed out when it is appended, kept
// when it is renamed, and never handed out again while a higher one exists.
#pragma once

#include <QString>
#include <QtGlobal>

class CDaoDatabase;

namespace dao {

// The id of the saved query of that name (case ignored); 0 when there is none.
qint32 QueryDefId(CDaoDatabase& db, const QString& name);

} // namespace dao
