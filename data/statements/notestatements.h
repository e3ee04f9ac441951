// Statements on rows of [My Collection] that sheets and list commands run:
// the newest note id, moving notes to another collection, setting values
// on chosen notes, finding a note by its bar code or id. Values are
// bound (data/statements/boundsql.h).
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtGlobal>
#include <optional>

class CDaoDatabase;

namespace notestatements {

// The highest note id in the file; 0 when there is no note. Throws
// CDaoException* on failure.
qint64 LastNoteId(CDaoDatabase& db);

// Gives the notes the collection id, in one transaction; the number of notes
// changed. Throws CDaoException* on failure, after the rollback.
int MoveToCollection(CDaoDatabase& db, qint32 collectionId, const QList<qint32>& noteIds);

// The statements the work on many selected notes prepares once and runs a
// chunk of ids at a time (data/work, collection/model/notebatchwork). Each
// takes idCount ids bound last.
// Gives the notes a collection: its '?' take the collection id, then the ids.
QString MoveNotesSql(int idCount);
// The collection and type of the notes, each pair once.
QString NotePlacesSql(int idCount);
// Deletes the notes for good: their notebook items, their note attachments,
// then the notes, as DeleteWithChildren does.
QStringList DeleteNotesWithChildrenSql(int idCount);
// Adds a copy of each note, as a copy of a note takes its values, in the
// order of their ids; the engine gives the new rows their keys one after
// the other. Its '?' take the target collection id, then the ids.
QString CopyNotesSql(int idCount);
// The ids of the notes among the ids, ascending, each once.
QString NoteIdsSql(int idCount);

// A column of [My Collection] and the value it is given (a null QVariant
// gives Null; a date goes as its OLE serial, a yes/no as -1 or 0).
struct Assignment
{
    QString column;
    QVariant value;
};

// Gives the values to every note whose id the id table (a table with an
// [ID] column) lists; the number of notes changed. Throws CDaoException* on
// failure.
int AssignToNotesListedIn(CDaoDatabase& db, const QList<Assignment>& assignments, const QString& idTable);
// The UPDATE giving the columns, in order, the values bound first, then to
// the notes of idCount ids bound after them.
QString AssignToNotesSql(const QStringList& columns, int idCount);

// An id table (a table with an [ID] column) of chosen notes. Each throws
// CDaoException* on failure and answers the rows changed. The ids go a
// thousand to a statement, bound.
// Adds the ids the statement idsSql selects, values bound to its '?'.
int AddIdsOf(CDaoDatabase& db, const QString& idTable, const QString& idsSql, const QList<QVariant>& values);
// Adds the ids of the notes among noteIds.
int AddNoteIds(CDaoDatabase& db, const QString& idTable, const QList<qint32>& noteIds);
// Takes the ids out, or every id.
int RemoveIds(CDaoDatabase& db, const QString& idTable, const QList<qint32>& ids);
int RemoveAllIds(CDaoDatabase& db, const QString& idTable);

// The distinct values of a column that the View By branches read a slice of
// keys at a time. Their '?' take the trash can's id (and, for varieties, the
// want list's), then the slice's first and last key.
// A column of the notes, sliced over [My Collection].[ID].
QString DistinctNoteValuesSql(const QString& column);
// The days (whole date serials) of a date column of the notes, sliced over
// [My Collection].[ID]; a day's time of day stays with its day (Fix).
QString DistinctNoteDaysSql(const QString& column);
// A column of the varieties owned outside the trash can and the want list,
// sliced over [Varieties].[VarietyID].
QString DistinctOwnedVarietyValuesSql(const QString& column);

// Where a note is kept.
struct NotePlace
{
    qint32 noteId = 0;
    qint32 collectionId = 0;
    qint32 typeId = 0;
};

// The first note (lowest id) with that bar code, or with that id; none when
// there is no such note with its type and variety. Throw CDaoException* on
// failure.
std::optional<NotePlace> FirstWithBarCode(CDaoDatabase& db, const QString& barCode);
std::optional<NotePlace> WithId(CDaoDatabase& db, qint32 noteId);

// The WHERE clause that puts a notes set (CCollectionItemsSet::GetSelectSQL)
// on the notes after one: its '?' takes the last id before them.
QString AfterIdWhere();
// The WHERE clause that puts a notes set on one note: its '?' takes the id.
QString ByIdWhere();

// The number of notes in the file, in a collection, and of a variety in a
// collection. Throw CDaoException* on failure.
qint32 Count(CDaoDatabase& db);
qint32 CountInCollection(CDaoDatabase& db, qint32 collectionId);
qint32 CountOfVarietyIn(CDaoDatabase& db, qint32 collectionId, qint32 varietyId);
// Whether a notes set would list the note of that id (its type and variety
// are there). Throws CDaoException* on failure.
bool Exists(CDaoDatabase& db, qint32 noteId);

// The statuses of the notes outside a collection, each once. Throws
// CDaoException* on failure.
QStringList StatusesOutside(CDaoDatabase& db, qint32 collectionId);

// Deletes the notes for good with their notebook items and note attachments
// (attachments of other kinds belong to catalogue records that may share a
// number), in one transaction; picture files stay (note ids are never
// reused). Throws CDaoException* on failure, after the rollback.
void DeleteWithChildren(CDaoDatabase& db, const QList<qint32>& noteIds);

// The sums over a list's notes. The amounts are Currency and summed exactly
// by the database; a sum past Currency's range is the error 3349.
enum class NoteTotal {
    Rows,
    Quantity,
    // [Amount Paid]
    Cost,
    // [Current Value] x [Quantity]
    Value,
    // [Sold For]
    Sales,
};

// One row of sums over the notes notesSql selects, in the order given.
QString TotalsSql(const QString& notesSql, const QList<NoteTotal>& totals);

// The Totals dialog's sums: the rows, the quantity, the cost, the value and
// the sales.
QList<NoteTotal> DialogTotals();
// The status bar's sums: the quantity, the cost and the value.
QList<NoteTotal> StatusTotals();

// The number of rows a SELECT gives, of the notes or of any other table.
QString RowCountSql(const QString& selectSql);

} // namespace notestatements
