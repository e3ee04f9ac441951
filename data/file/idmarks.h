// The marks a collection file keeps of the highest type, variety and value
// table ids ever handed out (see data/file/idcounters.cpp).
#pragma once

#include <QString>
#include <QtGlobal>

class CCollectionFile;
class CDaoDatabase;

namespace idmarks {

// Identifier floors: records the user creates never collide with the
// catalogue's own numbers. A counter that would hand out a number below its
// threshold hands out the floor instead.
inline constexpr qint32 kTypeIdThreshold = 9000000;
inline constexpr qint32 kTypeIdFloor = 9100000;
inline constexpr qint32 kVarietyIdThreshold = 10000000;
inline constexpr qint32 kVarietyIdFloor = 10100000;
inline constexpr qint32 kTableIdThreshold = 1000;
inline constexpr qint32 kTableIdFloor = 1100;

// The file's table of counter marks (a system table).
QString CounterTableName();

// The mark of the counter of table ("Types", "Varieties" or "ValueTables");
// 0 when none is stored.
qint32 Read(CDaoDatabase& db, const QString& table);
// The counter of table as the file stands: the larger of its mark and the
// highest id stored.
qint32 ReadCounter(CDaoDatabase& db, const QString& table);
// Raises that mark to value (never lowers it); for ids that arrive without
// passing the counters (an import).
void Raise(CDaoDatabase& db, const QString& table, qint32 value);
// Raises the marks to the ids the application's counters have handed out
// (a mark whose write failed stays behind its counter otherwise).
void RaiseToCounters(CDaoDatabase& db, const CCollectionFile& file);

} // namespace idmarks
