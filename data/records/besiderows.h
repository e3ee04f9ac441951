// Reading the rows of a list's record set off the window's thread: sets of
// the list's own class (the same cell texts, search words and pages) opened
// on a connection of their own, a chunk of chosen ids at a time, each row
// handed over in the order the ids were given, while the window's thread
// turns its events, shows the progress and may cancel.
#pragma once

#include <QList>
#include <QStringList>
#include <QtGlobal>
#include <exception>
#include <functional>

class CCollectionFile;
class CDaoDatabase;
class CDisplayRecord;

namespace writeworker {
struct Outcome;
}

namespace besiderows {

// Ids per statement: far below any statement limit, and a step of progress.
inline constexpr int kIdsPerChunk = 1000;

// Thrown when a step answers false.
struct Stopped
{
};

// Called with a set standing on the row of ids[index] (its record id set
// to it). Beside the window it runs on the worker: it may read the set (and
// through it the set's own connection) and its own state only.
using Visit = std::function<void(CDisplayRecord& row, qsizetype index)>;

// What a reading takes for a list's rows at positions (in their order) in
// the list's set: their keys in memory where the set's rows are keyed by
// their ids (a notes set, a reference list's) or their ids are read from
// those keys (a value list's: GetIdsOfLeadKeysSQL), else their ids read row
// by row, the set put back on the row it stood on. Throws what the set
// throws.
QList<qint32> RowIds(CDisplayRecord& set, const QList<int>& positions);

// What a row's set fills as it moves: every member (what the search words
// and the pages read), or only what is read (a set that fills on demand:
// its ids, cell texts, search words and picture paths).
enum class Fill { Whole, OnDemand };

// The columns a reading's visits read, by the set's names (its key column
// is added): with Fill::OnDemand a set that fills on demand reads no other
// column of its rows, and a visit that asks for another fails with 3265.
// Empty, or a set that fills its members whole: every column.
using Columns = QStringList;

// Whether sets of kind's class can be made on another connection.
bool CanRead(CDisplayRecord& kind);

// A set of kind's class on db and the statement of a chunk, made where the
// list's set lives (the window's thread): the worker then reads neither.
struct Reading
{
    std::unique_ptr<CDisplayRecord> set;
    QString sql;
    // For a set whose rows are given by their lead keys: the statement of a
    // chunk's ids (kind's GetIdsOfLeadKeysSQL); empty when given by ids.
    QString idsOfKeys;
    // The key column (kind's GetKeyColumnSQL).
    QString key;
    // The columns the set was last opened to hold (empty: every column).
    // ReadSteps leaves it open on its last chunk: the next chunk, and the
    // next ReadSteps of the same columns, requery its statement with their
    // ids instead of preparing it again.
    Columns held;
};
// Throws std::logic_error when kind's rows cannot be read so.
Reading Prepare(CDaoDatabase& db, CDisplayRecord& kind);

// Reads the reading's set a chunk of ids at a time and visits the rows of
// ids in the order given; an id that names no row (deleted meanwhile) is
// skipped. With idsOfKeys the ids are the rows' lead keys (RowIds): each
// chunk's record ids are read from them first, on the set's connection. After each chunk step(ids done so
// far) answering false stops the reading: Stopped is thrown. Throws what the sets throw.
void ReadSteps(Reading& reading, const QList<qint32>& ids, const Visit& visit,
               const std::function<bool(qint64 done)>& step, Fill fill = Fill::Whole,
               const Columns& columns = {});
// Prepare and ReadSteps on the caller's thread.
void ReadSteps(CDaoDatabase& db, CDisplayRecord& kind, const QList<qint32>& ids, const Visit& visit,
               const std::function<bool(qint64 done)>& step, Fill fill = Fill::Whole,
               const Columns& columns = {});

struct Outcome
{
    // The user cancelled: the rows after the last visited one were not read.
    bool cancelled = false;
    // What the reading threw, but the user's cancel.
    std::exception_ptr failure;
};

// How a reading run by writeworker ended, for its caller: its Stopped and
// a statement the user's cancel interrupted are a cancel.
Outcome OutcomeOf(const writeworker::Outcome& run);

// ReadSteps on a connection of its own to the open file on a worker, turn
// (ids done) running on this thread meanwhile and answering false to
// cancel; on the file's own connection (with the same steps) where no
// second connection can be opened.
Outcome ReadBeside(CCollectionFile& file, CDisplayRecord& kind, const QList<qint32>& ids, const Visit& visit,
                   const std::function<bool(qint64 done)>& turn, Fill fill = Fill::Whole,
                   const Columns& columns = {});

} // namespace besiderows
