// The statements of the work on many selected notes that adds rows: clones
// of notes with their notebook items and note attachments, an attachment
// for many records, a note of a catalogue variety. Each takes a chunk of ids bound to its '?' (the count
// given); values are bound, never written into the text.
#pragma once

#include <QString>

namespace notebatchstatements {

// Inserts a clone of each note whose id is bound (idCount of them), in the
// order of the notes' ids, with every column a copy takes, its collection
// among them: the clone stays beside its note.
QString CloneNotesSql(int idCount);

// The notes among the ids bound (idCount, after the attachment kind bound
// first for the attachments) that have notebook items, or attachments of
// that kind.
QString ParentsWithNotebookItemsSql(int idCount);
QString ParentsWithAttachmentsSql(int idCount);

// Copies one note's rows to another in item order: '?' take the new parent
// id, then the note's id (then, for attachments, the kind copied). A
// notebook item keeps its date, description, type and cost; an attachment
// its path, description, kind and notes (the file is not copied).
QString CopyNotebookItemsSql();
QString CopyAttachmentsSql();

// One attachment row: '?' take the parent id, description, path, notes and
// kind.
QString AddAttachmentSql();
// An attachment row for each note whose id is bound (idCount, after the
// description, path, notes and kind).
QString AttachToNotesSql(int idCount);

// One note of quantity 1 of a variety: '?' take the collection, the
// variety's type, then the variety id.
QString QuickAddNoteSql();
// The varieties whose ids are bound (idCount) that the catalogue holds, each
// with its type: [VarietyID], [TypeID].
QString TypesOfVarietiesSql(int idCount);

} // namespace notebatchstatements
