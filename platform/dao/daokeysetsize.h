// How many rows a keyset statement gave when its rows were last read whole:
// a list read again, or sorted anew, has as many. A key vector grown a row
// at a time copies its keys on every growth and touches fresh memory each
// time, which costs more than reading them; one sized from the last read
// is written once.
#pragma once

#include <QString>
#include <QtGlobal>
#include <vector>

namespace dao {

// The rows the last whole read of the same rows gave (the statement up to
// its ORDER BY: another order of them has as many); 0 when none is known.
qsizetype KeysetRowsLastRead(const QString& keySql);
// Notes the rows a whole read of keySql gave.
void RememberKeysetRows(const QString& keySql, qsizetype rows);
// Room in keys for the rows keySql gave last time (and a little more), nKeys
// keys a row.
void ReserveForKeyset(std::vector<qint64>& keys, const QString& keySql, int nKeys);
// Room in keys for count keys, asked for in large pages where the system has
// them when it is large: each small page is faulted in alone when first
// written, which costs more than the keys it holds.
void ReserveKeys(std::vector<qint64>& keys, size_t count);
// Gives back the room a keyset far smaller than it did not use. Room never
// written to is never in memory: a keyset that filled half of it or more is
// left as it is rather than copied.
void FitKeyset(std::vector<qint64>& keys);

} // namespace dao
