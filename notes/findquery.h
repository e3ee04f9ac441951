// The statements of the two Find dialogs: the table of searchable fields, the
// folder a search is narrowed to and the one OR group of LIKE conditions the
// typed text makes. The text is one phrase: "*" and "?" stay wildcards, every
// other character (' % _ # [ ...) is matched as itself, and case is ignored
// for every letter (the layer's LIKE folds case).
#pragma once

#include "collection/model/notesquery.h"

#include <QList>
#include <QString>
#include <QStringList>

class CCoinCollObject;
class CDisplayRecord;

namespace findquery {

struct SearchField
{
    QString caption;
    // The unqualified column of the notes join; "***" for the notebook row.
    QString column;
    // Also offered by the catalogue search.
    bool catalog;
};

// The notebook row of the field list (searches the notes' notebook items).
inline constexpr const char* kNotebookColumn = "***";

// The columns the last Find over notes and over the catalogue searched (the
// checked fields; empty after a search of all fields), kept for the run.
QStringList& NoteSearchFields();
QStringList& CatalogSearchFields();

// The searchable fields: the stored columns of the notes join that have a
// Find caption, then the notebook row (the lists sort them).
const QList<SearchField>& SearchFields();

// The columns "Search all Text Fields" covers over notes and over the
// catalogue (the stored columns searched), qualified with their tables.
const QStringList& AllNoteColumns();
const QStringList& AllCatalogColumns();

// The LIKE pattern that finds text anywhere in a value: "*" + the text with
// every character but "*" and "?" made literal + "*".
QString ContainsPattern(const QString& text);
// column Like '<pattern>' (the pattern through jet::quoteText).
QString LikeCondition(const QString& column, const QString& text);
// The EXISTS condition over the note's notebook item descriptions.
QString NotebookCondition(const QString& text);

// The conditions that keep a notes search inside the folder: a collection,
// or a country, denomination or type of a collection; none for any other
// node (the search covers every note). Their values are bound.
BoundConditions NoteScope(const CCoinCollObject* pNode);
// The same for the catalogue: a country, denomination or type folder.
BoundConditions CatalogScope(const CCoinCollObject* pNode);

// The OR group of one search; empty when nothing is searched (no column and
// no notebook).
QString SearchGroup(const QStringList& columns, bool bNotebook, const QString& text);

// The notes search over a record set's statement: the scope, then the OR
// group, whose type and variety columns are tested once per type and variety
// (an IN over their keys). An empty group gives an empty query (nothing is
// searched).
NotesQuery NotesSearchQuery(CDisplayRecord& set, const CCoinCollObject* pNode, const QStringList& columns,
                            bool bNotebook, const QString& text);

// The WHERE text of a catalogue search (" WHERE ...") with the values of
// its scope; empty when nothing is searched.
BoundCondition CatalogWhere(const CCoinCollObject* pNode, const QStringList& columns, const QString& text);

} // namespace findquery
