// The statements an import runs on the open file: the shared runners (values
// bound to '?', never written into the text), the key map of old to new ids,
// and the statements on the range of notes an import added. Internal to
// data/import; the table and column names they take are the program's own
// or checked names of the other file (importsource.h).
#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QVariant>
#include <QtGlobal>
#include <functional>
#include <memory>
#include <utility>

class CDaoDatabase;
struct SlicePacing;

namespace slices {
class Query;
}

namespace import {

enum class KeyKind : qint32;

// Runs one action statement; with values through data/statements/boundsql.h, without
// through a temporary query definition (fail on error). Throws
// CDaoException* on failure.
void Exec(CDaoDatabase& db, const QString& sql, const QList<QVariant>& values = {});
// The first value of the first row as a number; 0 for none or null.
qint64 QueryNumber(CDaoDatabase& db, const QString& sql, const QList<QVariant>& values = {});

// The work table of the key maps [ImportKeyMap], made and dropped inside the
// import's transaction, and one row of it.
void CreateKeyMap(CDaoDatabase& db);
void AddKey(CDaoDatabase& db, KeyKind kind, qint32 oldId, qint32 newId, bool added = false);
void DropKeyMap(CDaoDatabase& db);
// AddKey for row after row: its statement prepared once.
class KeyMapRows
{
public:
    explicit KeyMapRows(CDaoDatabase& db);
    ~KeyMapRows();
    KeyMapRows(const KeyMapRows&) = delete;
    KeyMapRows& operator=(const KeyMapRows&) = delete;
    void Add(KeyKind kind, qint32 oldId, qint32 newId, bool added = false);

private:
    std::unique_ptr<slices::Query> m_add;
};

// The names of one reference list merged so far, in the work table
// [ImportNameMap] of the open file (made here and dropped by Drop, inside
// the import's transaction): a name, compared as given, with the local key
// it stands for. Found by a hash of the name through an index, so that its
// memory does not grow with the list.
class NameMap
{
public:
    explicit NameMap(CDaoDatabase& db);
    ~NameMap();
    NameMap(const NameMap&) = delete;
    NameMap& operator=(const NameMap&) = delete;

    // The key of name; 0 when it is not there.
    qint32 Find(const QString& name);
    // A name not there yet with its key.
    void Add(const QString& name, qint32 key);
    // The work table goes; the map is not used after.
    void Drop();

private:
    CDaoDatabase& m_db;
    std::unique_ptr<slices::Query> m_find;
    std::unique_ptr<slices::Query> m_add;
};

// The marks of an earlier import go from the notes and their child rows, a
// slice at a time as pacing sets, between() after each slice.
void ClearImportMarks(CDaoDatabase& db, const SlicePacing& pacing, const std::function<void()>& between);
// Maps the old id of every note added after the id to its new one.
void MapNotesAfter(CDaoDatabase& db, qint32 after);
// The (old, new) ids of the notes in (first, last], in id order.
QList<std::pair<qint32, qint32>> ImportedNoteIds(CDaoDatabase& db, qint32 first, qint32 last);
// Whether the file has a note of that id.
bool HasNote(CDaoDatabase& db, qint32 noteId);
// Whether the file has any note.
bool HasAnyNote(CDaoDatabase& db);
// The ids of every note of the file, read in one statement.
QSet<qint32> NoteIds(CDaoDatabase& db);
// The notes in (first, last] take the new keys of the column's references
// of the kind; with clearUnknown a reference the map lacks becomes 0.
void RekeyNotes(CDaoDatabase& db, KeyKind kind, const QString& column, qint32 first, qint32 last,
                bool clearUnknown);
// The wanted notes in (first, last] into the collection: whether there were any.
bool HasWantedNotes(CDaoDatabase& db, qint32 first, qint32 last);
void MoveWantedNotes(CDaoDatabase& db, qint32 collectionId, qint32 first, qint32 last);
// Notes of a collection the file does not have: in (first, last], a null
// collection included; or in the whole file. Whether there are any, and
// moving them to one.
bool HasOrphansIn(CDaoDatabase& db, qint32 first, qint32 last);
void MoveOrphansIn(CDaoDatabase& db, qint32 collectionId, qint32 first, qint32 last);
bool HasOrphans(CDaoDatabase& db);
void MoveOrphans(CDaoDatabase& db, qint32 collectionId);

} // namespace import
