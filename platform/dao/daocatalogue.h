// SQLite's catalogue of one schema of a file: its objects, and of each table
// its options, columns, indexes and whether it has foreign keys. It is read
// once, in a few statements over sqlite_master with the pragma functions
// however many tables the file holds, for every check that looks at a file's
// schema (SQLite finds a table by name in a hash of few buckets, so a
// statement per table costs time that grows with the square of the tables).
#pragma once

#include <QHash>
#include <QList>
#include <QString>

struct sqlite3;

namespace dao {

struct CatalogueObject
{
    QString type; // table, index, view, trigger
    QString name;
    QString sql; // empty for an index SQLite makes itself
    int rootpage = 0;
};

struct CatalogueColumn
{
    QString name;
    QString type; // as declared
    QString dflt; // the default's text; null for none
    bool notNull = false;
    bool key = false;
    bool generated = false;
    // From the table's definition: the collation (BINARY when none is
    // named) and whether it is an AUTOINCREMENT key; metaRead is false when
    // SQLite could not tell.
    bool metaRead = false;
    QString collation;
    bool autoIncrement = false;
};

struct CatalogueIndexKey
{
    int cid = 0; // negative: an expression or the row id
    QString column;
    bool desc = false;
    QString collation;
};

struct CatalogueIndex
{
    QString name;
    bool unique = false;
    bool partial = false;
    QList<CatalogueIndexKey> keys; // the key columns, in index order
};

struct CatalogueTable
{
    // Tables of one shape were made by statements alike after their names:
    // their options, columns and foreign keys are the same.
    int shape = -1;
    bool withoutRowid = false;
    bool strict = false;
    bool foreignKeys = false;
    QList<CatalogueColumn> columns;
    QList<CatalogueIndex> indexes; // in the order of pragma index_list
};

struct Catalogue
{
    QList<CatalogueObject> objects;        // in rowid order
    QHash<QString, CatalogueTable> tables; // by name; virtual tables left out
};

// Whether an object is a virtual table (its module may not be there: none of
// its parts is read).
bool IsVirtualTable(const CatalogueObject& object);

// The catalogue of schema ("main" or an alias) of db. Where a reading of all
// tables at once fails, the tables are read one by one, and what cannot be
// read of one is left empty.
Catalogue ReadCatalogue(sqlite3* db, const QString& schema = QStringLiteral("main"));

} // namespace dao
