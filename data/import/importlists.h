// The reference lists an import merges by name: collections, dealers,
// grading services, customers, sets and locations. Internal to data/import.
#pragma once

#include "data/import/collectionimport.h"
#include "data/import/importsource.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class CDaoDatabase;

namespace import {

// A reference list merged by name.
struct ReferenceList
{
    KeyKind kind;
    const char* table;
    const char* key;
    const char* localName;
    // Name columns of the other file, tried in this order (the rest of a
    // reference list comes from its description in
    // data/session/referencetables.h).
    QStringList sourceNames;
    QStringList noteColumns;
    // Asterisks are taken out of the name (apostrophes stay: names are
    // bound, never cut into a statement).
    bool clean;
};

// The lists in the order an import merges them.
const QList<ReferenceList>& ReferenceLists();

// Merges the other file's rows of list into the open file's, inside the
// import's transaction, a slice of rows at a time (turn() after each): a
// name the open file lacks (compared without case) adds a row with the
// other row's columns, and every key of the other file is mapped in
// ImportKeyMap to the local row of its name (0 for a row without one). Its
// memory does not grow with the lists: the names met so far are kept in a
// work table of the open file.
void MergeReferenceList(CDaoDatabase& db, ImportSource& source, const ReferenceList& list,
                        ImportSummary& summary, const std::function<void()>& turn);

// Finds a collection by name, compared without case (or adds it), inside
// the running transaction. The name only travels as a value.
qint32 FindOrAddCollection(CDaoDatabase& db, const QString& name, qint32 type);

} // namespace import
