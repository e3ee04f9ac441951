// The rows of the saved-queries list read off the window's thread: its rows
// are positions in the file's order of the queries, read a chunk at a time
// on a connection of their own, each handed over on a holder standing on
// it, while the window's thread turns its events, shows the progress and
// may cancel.
#pragma once

#include "data/records/besiderows.h"

#include <QList>
#include <functional>

class CCollectionFile;
class CDaoDatabase;
class CQueryDisplaySet;

namespace queryrowsbeside {

// Positions per statement, and a step of progress.
inline constexpr int kPerChunk = 1000;

// Called with holder standing on the query at positions[index].
using Visit = std::function<void(CQueryDisplaySet& row, qsizetype index)>;

// Reads the queries at positions on db, in their order, a chunk at a time,
// and visits each on holder; after each chunk step(positions done) answering
// false stops the reading: besiderows::Stopped is thrown. A position that
// holds no query (the list changed since it was filled) throws "No current
// record." (3021) before any row of its chunk is visited.
void ReadSteps(CDaoDatabase& db, CQueryDisplaySet& holder, const QList<int>& positions, const Visit& visit,
               const std::function<bool(qint64 done)>& step);

// ReadSteps on a connection of its own to the open file on a worker, turn
// (positions done) running on this thread meanwhile and answering false to
// cancel; on the file's own connection, turning between the chunks, where
// no second connection can be opened. holder: made with
// CQueryDisplaySet::NewHolderBeside.
besiderows::Outcome ReadBeside(CCollectionFile& file, CQueryDisplaySet& holder, const QList<int>& positions,
                               const Visit& visit, const std::function<bool(qint64 done)>& turn);

} // namespace queryrowsbeside
