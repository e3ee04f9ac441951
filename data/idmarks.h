// The marks a collection file keeps of the highest type, variety and value
// table ids ever handed out (see data/idcounters.cpp).
#pragma once

#include <QString>
#include <QtGlobal>

class CDaoDatabase;

namespace idmarks {

// The mark of the counter of table ("Types", "Varieties" or "ValueTables");
// 0 when none is stored.
qint32 Read(CDaoDatabase& db, const QString& table);
// Raises that mark to value (never lowers it); for ids that arrive without
// passing the counters (an import).
void Raise(CDaoDatabase& db, const QString& table, qint32 value);

} // namespace idmarks
