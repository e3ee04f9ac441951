// The other collection file of an import as the import's parts see it: its
// tables with their columns, read once through a read-only connection of its
// own, and the alias under which it is attached to the open file. Internal
// to data/import.
#pragma once

#include "data/import/collectionimport.h"
#include "data/import/importstatements.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class CDaoDatabase;
class CDaoWorkspace;
class CWorkFolder;

namespace dao {
class CopyWatch;
}

namespace import {

// Kinds of key in ImportKeyMap.
enum class KeyKind : qint32 {
    Note = 1,
    Collection,
    Dealer,
    GradingService,
    Customer,
    Set,
    Location,
    Type,
    Variety,
};

// The columns of a table, in table order.
QStringList ColumnsOf(CDaoDatabase& db, const QString& table);

// The program's own table names, and the patterns an outside table name must
// match before it goes into a statement.
bool IsProgramTable(const QString& name);
bool IsValueTableName(const QString& name);
bool IsAcceptableLegacyName(const QString& name);

class ImportSource
{
public:
    // Reads a private copy of path (of the file a link leads to, with the
    // -wal where SQLite keeps rows not yet written into it and the journal
    // that rolls back a write a killed run left unfinished), so nothing can
    // change the user's file and nothing is written beside it; the copy is opened read-only with
    // password (throws what the layer throws for a damaged file or a wrong
    // password), checked for schema objects the program never makes, and
    // rebuilt on the program's schema (ImportRefused naming the first value
    // that does not fit, a file or folder that cannot be read or written
    // with the cause). With progress, that work runs on a thread of its own
    // while this one calls progress->Reading() and Turn(); a Turn that
    // answers false stops it (ImportCancelled, the copies removed).
    ImportSource(const QString& path, const QString& password, IImportProgress* progress = nullptr);
    ~ImportSource();
    ImportSource(const ImportSource&) = delete;
    ImportSource& operator=(const ImportSource&) = delete;

    CDaoDatabase& Db() { return *m_db; }
    const QString& Path() const { return m_path; }
    // Table names (system tables left out), in the file's order.
    const QStringList& Tables() const { return m_tables; }
    bool Has(const QString& table) const { return m_columns.contains(table); }
    // Columns of a table of the file (empty for an unknown table).
    QStringList Columns(const QString& table) const { return m_columns.value(table); }
    // What the file held that the program's schema has no place for: tables
    // (the program's own unused ones left aside) and "Table.Column".
    const QStringList& TablesLeftOut() const { return m_tablesLeftOut; }
    const QStringList& ColumnsLeftOut() const { return m_columnsLeftOut; }

    // The copy attached to target under kAlias for set-based reads. Detach
    // runs on destruction as well.
    void Attach(CDaoDatabase& target);
    void Detach();
    // "[impsrc].[table]" for a table the file has (ImportRefused otherwise).
    QString Qualified(const QString& table) const;

    static constexpr const char* kAlias = "impsrc";

private:
    // watch (when given) follows the copy, its check and its rebuild, and
    // stops them.
    void Read(const QString& password, dao::CopyWatch* watch);

    QString m_path;
    std::unique_ptr<CWorkFolder> m_copyDir;
    QString m_copy;
    std::unique_ptr<CDaoWorkspace> m_workspace;
    std::unique_ptr<CDaoDatabase> m_db;
    QStringList m_tables;
    QHash<QString, QStringList> m_columns;
    QStringList m_tablesLeftOut;
    QStringList m_columnsLeftOut;
    CDaoDatabase* m_attachedTo = nullptr;
};

// Copies the file path names (where a link leads) with its companions to
// the new file to, which then stands alone as SQLite reads the file: a hot
// journal rolled back into it, the rows of a -wal moved in. Throws
// ImportRefused (or what the layer throws) when it cannot.
void CopyStandalone(const QString& path, const QString& to);
// Removes the file at path and the companions SQLite keeps beside it.
void RemoveWithCompanions(const QString& path);

// The check of the other file when it is opened (sourcechecks.cpp): a file
// holding a schema object the program never makes is refused whole
// (ImportRefused), naming the first one found. Keys the open file cannot
// hold are refused by the rebuild (data/file/collectionrebuild.h).
void RefuseForeignObjects(CDaoDatabase& db, const QString& path);

// Helpers the parts share (the statements are in importstatements.h).
// "[a], [b]" and "s.[a], s.[b]".
QString NameList(const QStringList& columns, const QString& prefix = QString());
// The columns both lists hold (case ignored, spelled as in local), less those in except.
QStringList CommonColumns(const QStringList& local, const QStringList& other,
                          const QStringList& except = QStringList());
bool ContainsColumn(const QStringList& columns, const QString& name);
// Ids are 32-bit: an import that would need one past the largest is refused
// (ImportRefused, the transaction then rolls back). NextId answers last + 1
// and moves last on; RefuseIdsPastLargest checks the ids the file's own
// counter gave the rows a statement just added to table; RefuseAddedId the
// id a record set's AddNew gave (written as a 32-bit value, a counter past
// the largest id comes back below zero or below other ids).
qint32 NextId(qint32& last, const QString& table);
void RefuseIdsPastLargest(CDaoDatabase& db, const QString& table, const QString& key);
void RefuseAddedId(CDaoDatabase& db, const QString& table, const QString& key, qint32 id);

// Attachments of the imported notes (withNotes) and of the imported types
// and varieties, each moved to its parent's new key (collectionimport.cpp).
void CopyAttachments(CDaoDatabase& db, ImportSource& source, ImportSummary& summary, bool withNotes);

// The catalogue part of an import (importcatalog.cpp). Catalogue keys are
// taken from 100000 (types) and 5000000 (varieties) up, or all of them with
// allCatalogueKeys; they overwrite the local rows of the same key.
void ImportTypesAndVarieties(CDaoDatabase& db, ImportSource& source, ImportSummary& summary,
                             bool allCatalogueKeys);
// Value tables the open file lacks; the price tables named in copiedAlready
// are there already and only get their list row when it is missing.
void ImportValueTables(CDaoDatabase& db, ImportSource& source, ImportSummary& summary,
                       const QStringList& copiedAlready = QStringList());
// Runs body in one transaction of db with source attached; rolled back
// (and the exception passed on) when body throws.
void InImportTransaction(CDaoDatabase& db, ImportSource& source, const std::function<void()>& body);
// turn is called after each query, for the caller's events (and a Cancel).
void ImportQueries(CDaoDatabase& db, ImportSource& source, ImportSummary& summary,
                   const std::function<void()>& turn);
// Price tables missing locally, created from ValueTemplate's columns and
// indexes and filled from the other file's table of the same name.
void CreatePriceTable(CDaoDatabase& db, ImportSource& source, const QString& sourceTable,
                      const QString& newTable, qint32 tableId, bool rekey);

} // namespace import
