// The statements on the catalogue (types, varieties, value tables) and on
// the notes that hang off it: moving a country's, a denomination's or a
// variety's notes to the trash can, deleting types with their notes,
// varieties, value rows and attachments, renaming a value table, a note added
// straight from a variety, the collections and the expanded types, owned
// quantities and grades, catalogue-number look-ups.
//
// Made over the context (the open collection file with its special
// collections, and the node model told of each deleted type).
// Database errors are reported inside each member; none escapes.
#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

class CAppContext;
class CCollectionFile;
class CDaoDatabase;

namespace catalogstatements {

// Strips "*" and "'" from name (in place); finds or adds the collection of
// that name in the file. False for an empty name or a reported failure.
bool AddCollection(CCollectionFile& file, QString& name, qint32& collectionId);

// What the collection holds of a variety outside the trash can and the want
// list, read on db: the sum of the quantities, and the grades of those
// notes (the empty ones left out) joined by ", ". Nothing is shown, so a
// connection of its own may read them beside the window. Throw
// CDaoException*.
qint32 QuantityOwnedOn(CCollectionFile& file, CDaoDatabase& db, qint32 varietyId);
QString GradesOwnedOn(CCollectionFile& file, CDaoDatabase& db, qint32 varietyId);

} // namespace catalogstatements

class CCatalogStatements
{
public:
    explicit CCatalogStatements(const CAppContext& context) : m_context(context) {}

    // ---- notes to the trash can
    bool MoveVarietyToTrashCan(qint32 varietyId, const QString& tableName);

    // ---- types and value tables
    bool RenameTable(const QString& oldName, const QString& newName);
    // One transaction: the type's notes (with their notebook items and
    // attachments), varieties, value rows and attachments go; the value rows
    // through the installed value tables (IValueTables), else through
    // catalogstatements::DeleteTypeFromValueTables. The question
    // names the number of notes. The node model hears of each deleted type
    // once the change is committed.
    bool DeleteType(qint32 typeId, bool bConfirm);
    bool DeleteDenomination(const QString& country, const QString& denomination, bool bConfirm);
    bool DeleteCountry(const QString& country, bool bConfirm);
    bool DeleteQueryDef(const QString& queryName);

    // ---- notes, collections and the expanded types
    // One note of quantity 1 of the variety in the collection for new notes,
    // whose id goes to pCollectionId. What shows the collection is told by
    // the caller.
    bool QuickAddNote(qint32 typeId, qint32 varietyId, qint32* pCollectionId = nullptr);
    // Strips "*" and "'" from name (in place); finds or adds the collection.
    bool AddCollection(QString& name, qint32& collectionId);
    bool SaveTypesToExpand(const QList<quint32>& typeIds, const QList<quint32>& collectionIds);

    // ---- what the collection holds of a variety
    // Sum of the quantities outside the trash can and the want list.
    qint32 GetQuantityOwned(qint32 varietyId);
    void GetGradesOwned(qint32 varietyId, QString& grades);

    // ---- varieties by catalogue number
    bool GetVarietyCatalogNumbers(qint32 varietyId, QString& frNum, QString& klNum, QString& pickNum,
                                  QString& catNum);
    bool FindVarietyByFRNum(const QString& frNum, qint32& varietyId, qint32& typeId, QString& klNum);
    bool FindVarietyByKLNum(const QString& klNum, qint32& varietyId, qint32& typeId, QString& frNum);

private:
    const CAppContext& m_context;
};

class CDaoDatabase;

namespace catalogstatements {

// The expanded types' rows in the table's order: each type id with its
// collection id. Throws CDaoException* on failure (the caller reports it).
void ReadTypesToExpand(CDaoDatabase& db, QList<quint32>& typeIds, QList<quint32>& collectionIds);

// A type's rows of one value table (a table not listed in [ValueTables], or
// whose storage is gone, is left alone), and of every table listed there.
// No transaction of their own; they throw what the database throws.
void DeleteTypeFromTable(CDaoDatabase& db, CCollectionFile& file, qint32 typeId, const QString& tableName);
void DeleteTypeFromValueTables(CDaoDatabase& db, CCollectionFile& file, qint32 typeId);

// The variety of each of count [Varieties] rows by row key, the keys bound
// to its '?': rows of (row key, VarietyID). A list's set of varieties keeps
// these keys of its rows in memory.
QString VarietyIdsOfRowsSql(int count);

} // namespace catalogstatements
