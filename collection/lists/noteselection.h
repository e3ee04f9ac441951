// The notes selected in a notes list, as the commands that act on all of them
// at once (the bulk change, the totals) need them: the ids, read from the
// rows, or the list's own statement when nearly every row is chosen.
#pragma once

#include "collection/model/notesquery.h"

#include <QList>
#include <QtGlobal>
#include <functional>

class CDaoDatabase;
class CDisplayRecord;
class CMDListView;

struct NoteSelection
{
    // The list's statement (empty: the rows are only known one by one).
    NotesQuery query;
    // Rows in the list.
    int itemCount = 0;
    // The selected rows, ascending.
    QList<int> rows;
    // A set whose absolute positions are the list's rows (the list's
    // selection set); moved while ids are read and put back afterwards.
    CDisplayRecord* pRows = nullptr;

    // The selection of a notes list; empty (no rows, no set) for a list of
    // anything else.
    static NoteSelection FromList(CMDListView& list);

    bool IsEmpty() const { return rows.isEmpty(); }
    bool IsEverything() const { return !rows.isEmpty() && rows.size() == itemCount; }
    // The rows not selected, ascending.
    QList<int> UnselectedRows() const;
    // Whether the list's statement can stand for its rows: a statement built
    // from clauses (a saved query's text is kept whole and may list anything).
    bool HasRowStatement() const { return !query.IsEmpty() && !query.IsStatement(); }
};

namespace noteselection {

// The scratch table that carries selected note ids into one statement. It
// lives only inside the caller's transaction.
inline constexpr const char* kTableName = "MSysSelectedNotes";

// The [ID] of the notes at those rows, in row order; the set is put back on
// the row it stood on.
QList<qint32> ReadIds(CDisplayRecord& rows, const QList<int>& positions);
// The [ID] of the selected notes, in row order: from the keys the set holds
// in memory where it has them (no row read), else read from the rows.
QList<qint32> SelectedIds(const NoteSelection& selection);
// Puts the set on each of the rows in turn and calls visit there; the set
// goes back to the row it stood on, also when a move or visit throws (the
// exception goes on).
void VisitRows(CDisplayRecord& rows, const QList<int>& positions, const std::function<void()>& visit);

// Creates the scratch table and writes the selection's note ids into it;
// answers how many it holds. Every row the list shows counts once, whatever
// their number. Throws what the database throws.
qint32 FillTable(CDaoDatabase& db, const NoteSelection& selection);
// Drops the scratch table when it exists.
void DropTable(CDaoDatabase& db);

} // namespace noteselection
