// Statements of the work that sweeps the notes of a whole collection, or of
// the whole file, beside the window (data/work/notesweep): prepared once and
// run a chunk of ids or a slice of keys at a time, values bound.
#pragma once

#include <QString>

namespace sweepstatements {

// The ids of a collection's notes, ascending; its '?' takes the collection.
QString CollectionNoteIdsSql();
// The ids of a collection's notes of one country's types, ascending; its '?'
// take the collection, then the country.
QString CountryNoteIdsSql();
// The same of one denomination; its '?' take the collection, the country and
// the denomination.
QString DenominationNoteIdsSql();
// The same of one type; its '?' take the collection and the type.
QString TypeNoteIdsSql();

// Of each group of notes equal in every column the user sees, every note but
// the lowest id moves to a collection. The variety is one of those columns,
// so a group never spans two varieties: the statement takes the notes of the
// varieties of a slice. Its '?' take the collection moved to, then the
// slice's first and last variety twice.
QString MoveDuplicatesOfVarietiesSql();
// The same over the notes without a variety; its '?' takes the collection.
QString MoveDuplicatesWithoutVarietySql();

} // namespace sweepstatements
