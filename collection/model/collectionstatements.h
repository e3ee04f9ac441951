// Statements on a row of [Collections] and on the notes a collection holds,
// that the collection folders and the collection manager run. Values are
// bound (data/statements/boundsql.h).
#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QtGlobal>

class CDaoDatabase;

namespace collectionstatements {

// The statement of a record set on the collection's row: its '?' takes the
// collection id (CDaoRecordset::OpenWithValues).
QString RowSql();

// True when a collection other than the given one has the name (names
// compare as the file compares texts: case does not count). Throws
// CDaoException* on failure.
bool NameUsedByOther(CDaoDatabase& db, const QString& name, qint32 collectionId);

// True when one of the collection's notes has a type. Throws CDaoException*
// on failure.
bool HasNotesWithType(CDaoDatabase& db, qint32 collectionId);

// The types among typeIds that the collection holds notes of, a thousand
// ids bound to a statement: each type's notes are sought until one of the
// collection's turns up, however many the collection holds. A type without
// its [Types] row counts as not held (no branch shows one). Throws
// CDaoException* on failure.
QSet<qint32> TypesHeld(CDaoDatabase& db, qint32 collectionId, const QList<qint32>& typeIds);

// The types of the collection's notes, once each, in the file's order; a
// note without a type (0 or null) adds none. Throws CDaoException* on
// failure.
QList<qint32> TypeIdsOfNotes(CDaoDatabase& db, qint32 collectionId);

// Moves every note of one collection into another; the number of notes
// moved. Throws CDaoException* on failure.
int MoveAllNotes(CDaoDatabase& db, qint32 fromCollectionId, qint32 toCollectionId);

// Deletes the collection's row (its notes stay as they are). Throws
// CDaoException* on failure.
void DeleteRow(CDaoDatabase& db, qint32 collectionId);

} // namespace collectionstatements
