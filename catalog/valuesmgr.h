// The value tables: CValueTable, one node per row of [ValueTables] with its
// storage table ("MDVal~" + number, laid out like "ValueTemplate"), and
// CValuesMgr, which holds every table of its context's file, knows the default
// (current) table and the node last selected on the Database page, and
// creates, copies, updates, drops and applies tables.
//
// A storage table name read from [ValueTables] is used only when that table
// exists with the storage layout, and always through jet::quoteName.
#pragma once

#include "collection/model/coincollobject.h"
#include "collection/model/folderroutines.h"
#include "collection/model/notesquery.h"
#include "data/session/appinterfaces.h"
#include "platform/values/olecurrency.h"
#include "res/grades.h"

#include <QList>
#include <QString>
#include <QtGlobal>
#include <array>
#include <functional>
#include <memory>

class CAppContext;
class CCountry;
class CDaoDatabase;
class CDaoRecordset;
class CType;
class CValueTableSet;
class CValuesMgr;
class ITreeControl;
class QComboBox;
class QListWidget;
class QWidget;
class SliceProgress;

class CValueTable : public CCoinCollObject
{
    DECLARE_DYNCREATE(CValueTable)
public:
    CValueTable();
    // From the row the set stands on.
    explicit CValueTable(const CValueTableSet& row);
    CValueTable(const QString& name, const QString& description, qint32 number, const QString& tableName);
    ~CValueTable() override;
    CValueTable(const CValueTable&) = delete;
    CValueTable& operator=(const CValueTable&) = delete;

    void Serialize(CArchive& ar) override;
    QString GetName() const override { return m_strName; }
    CCoinCollObject* GetCollection() override { return this; }
    QString GetTableName() const override { return m_strTableName; }
    QString GetCaption() const override { return m_strName; }
    QString GetLabel() const override { return m_strName; }
    void SetName(const QString& name) override;
    bool DeleteNode() override;
    bool RemoveChild(const QString& name) override;
    qint32 CompareTo(const CCoinCollObject* pOther) const override;

    qint32 GetNumber() const { return m_nNumber; }
    QString GetDescription() const { return m_strKeyText; }
    void SetDescription(const QString& text) { m_strKeyText = text; }
    void SetManager(CValuesMgr* pMgr) { m_pMgr = pMgr; }

    // The countries, denominations and types that have rows in the table,
    // built under the table's tree item (when it has one); run again, it
    // adds the types that came since. False after a reported database error.
    bool BuildTypeNodes();
    bool HasTypeNode(qint32 typeId) const;
    bool HasChildren() const { return !m_Countries.isEmpty(); }
    const QList<CCountry*>& GetCountries() const { return m_Countries; }
    // Places a type node under its country (made when missing) and
    // denomination; with bInsertItems the new nodes get their items at once.
    void AddTypeNode(CType* pType, const QString& country, const QString& denomination, qint32 denomWeight,
                     bool bInsertItems = true);
    // Gives every node still without an item its item under the table's
    // item, in the order the nodes were added, a branch in one insertion.
    void AddBuiltNodesToTree();
    // Drops the built children (the tree removes their items itself).
    void ClearChildren();
    // The table's root item, last among the roots.
    void AddTableToTree(ITreeControl* pTree);

protected:
    // A table's nodes are of its manager's run.
    const CCoinCollObject* ParentNode() const override;

private:
    CValuesMgr* m_pMgr = nullptr;
    qint32 m_nNumber = 0;
    QString m_strTableName;
    // The statement the archive keeps with the table.
    QString m_strBaseSQL;
    QList<CCountry*> m_Countries;
};

class CValuesMgr : public CCoinCollObject, public IValueTables, public IFolderValueTables
{
    DECLARE_DYNAMIC(CValuesMgr)
public:
    explicit CValuesMgr(CAppContext& context);
    ~CValuesMgr() override;
    CValuesMgr(const CValuesMgr&) = delete;
    CValuesMgr& operator=(const CValuesMgr&) = delete;

    // ---- the manager of a context, owned by its maker (the shell)
    // Makes the manager, installs it on the context's session and
    // collection part and loads it.
    static std::unique_ptr<CValuesMgr> CreateFor(CAppContext& context);
    // Saves the default table, uninstalls and deletes the manager (null:
    // nothing to do).
    static void Destroy(std::unique_ptr<CValuesMgr>& pMgr);
    // The manager installed on the context's collection part; null while
    // none is.
    static CValuesMgr* Of(CAppContext& context);
    CAppContext& Context() const { return m_context; }

    // ---- IValueTables
    QString GetCurrentTableName() const override;
    // ---- IFolderValueTables
    QString GetTableNameForNode(const CCoinCollObject* pNode) const override;
    // ---- IValueTables
    QString GetTableCaption(const QString& tableName) const override;
    bool AppendVarietyValuesHtml(qint32 varietyId, QString& html) override;
    // A deleted type's rows go from every table listed in the file, also one
    // whose storage is not laid out as the manager shows it.
    bool DeleteTypeFromTables(qint32 typeId) override;
    // The same block in two steps, for a caller that reads off the window's
    // thread: the statement of the variety's prices in the current table (one
    // column per grade, in grade order; empty without a current table or a
    // variety), then the block of the prices it gave.
    NotesQuery VarietyPricesQuery(qint32 varietyId) const;
    QString VarietyValuesHtml(const std::array<COleCurrency, grades::kCount>& prices);

    // ---- loading
    // Reads [ValueTables] into nodes (replacing what is held), then the
    // default table. Tables whose storage is missing or not laid out as a
    // value table are left out. False after a reported database error.
    bool Load();
    // After a reload: the current and last-used tables and the selected
    // node are bound again by TableID, and cleared when gone.
    bool Reload();
    bool LoadDefaultTable();
    void SaveDefaultTable();
    bool LoadLastTable();

    // ---- the tables
    const QList<CValueTable*>& GetTables() const { return m_Tables; }
    void AddTable(CValueTable* pTable);
    CValueTable* FindTable(qint32 number) const;
    CValueTable* FindTableByLabel(const QString& label) const;
    // Removes and deletes the table (its storage is not touched).
    void RemoveTable(CValueTable* pTable);
    CValueTable* GetCurrentTable() const { return m_pCurrentTable; }
    void SetCurrentTable(CValueTable* pTable) { m_pCurrentTable = pTable; }
    void SetCurrentObject(CCoinCollObject* pNode) { m_pSelectedNode = pNode; }
    CCoinCollObject* GetSelectedNode() const { return m_pSelectedNode; }
    // The node left the tree: forget it when it is the selected one.
    void ForgetNode(const CCoinCollObject* pNode);

    // ---- commands
    // Create Value Table: the sheet, then the new table (one transaction).
    bool CreateValueTable(QWidget* pParent);
    // The work behind it, for a number already taken: the [ValueTables]
    // row, the storage table copied from source ("ValueTemplate" or another
    // table's storage) and, for the template, one row per variety, in one
    // transaction. A storage name in use takes the next number. The new
    // table leads the list. Null after a reported failure (nothing stays).
    CValueTable* CreateTableFrom(qint32 number, const QString& name, const QString& description,
                                 const QString& source);
    bool UpdateTable(const QString& tableName);
    // Drops the storage table and the [ValueTables] row in one transaction.
    bool DropValueTable(qint32 number, const QString& tableName);
    bool EditTableProperties(CValueTable* pTable, QWidget* pParent);
    // Writes a new name and description of a table (storage unchanged).
    bool RenameTable(CValueTable* pTable, const QString& name, const QString& description);

    // ---- tree and combo boxes
    void AddTablesToTree(ITreeControl* pTree);
    void FillComboBox(QComboBox& combo, bool bSelect) const;
    static CValueTable* GetComboTable(const QComboBox& combo);
    void SelectFromCombo(const QComboBox& combo);

    // ---- look-ups
    static bool IsGradeName(const QString& text);
    // Stands a value table opened as a table on the variety's row (its
    // primary key): false when it has none. A database error throws to the
    // caller's guard.
    static bool SeekVariety(qint32 varietyId, CDaoRecordset& table);
    // One price of a variety from a table; false for no table, an empty
    // grade, no row or an empty (NULL) cell.
    bool LookupGradeValue(qint32 varietyId, const QString& grade, CValueTable* pTable, COleCurrency& value);
    bool LookupGradeValue(qint32 varietyId, const QString& grade, const QComboBox& combo,
                          COleCurrency& value);
    bool FillVarietyValues(qint32 varietyId, QListWidget& list, const QComboBox& combo);

    // ---- apply values
    enum class ApplyResult { Done, Cancelled, Failed };
    // Step callback: the labels of the collections and the hundredths of
    // the note ids done (0 before the first slice, 100 after the last);
    // false cancels (everything is rolled back).
    using ApplyProgress = std::function<bool(const QString& label, int step)>;
    // Sets [Current Value] of the notes of the collections from the table,
    // in one transaction of set-based statements. A note changes only when
    // its grade is exactly a grade name, its variety has a row whose cell
    // for the grade is not NULL, the price is not 0 unless bSetZero, and
    // [UserValue] is off unless bOverwrite.
    ApplyResult ApplyValues(CValueTable* pTable, const QList<CCoinCollObject*>& collections, bool bSetZero,
                            bool bOverwrite, const ApplyProgress& progress = {});
    // The same behind the progress dialog, run on a connection of its own
    // off the window's thread; kHintValuesApplied after a commit.
    bool ApplyValuesToCollections(CValueTable* pTable, const QList<CCoinCollObject*>& collections,
                                  bool bSetZero, bool bOverwrite);
    // Called before each slice on the thread that prices it, with the
    // connection that prices it and the slice's first and last note id
    // (tests stop there, and look at the connection).
    using ApplySliceHook = std::function<void(CDaoDatabase& db, qint64 first, qint64 last)>;
    static void SetApplySliceHookForTests(ApplySliceHook hook);

    // Called once Load replaced the nodes, before the old ones are freed
    // (the value tree fills itself again).
    void SetTablesReplacedHandler(std::function<void()> handler) { m_onTablesReplaced = std::move(handler); }

    // Whether the table exists with the storage layout (key and grade columns).
    static bool HasStorageLayout(CDaoDatabase& db, const QString& tableName);
    // "MDVal~" + number.
    static QString StorageName(qint32 number);

private:
    void DeleteTables();
    // One row per variety in a new storage table, its grades empty; inside
    // CreateTableFrom's transaction (a failure throws to its guard).
    static void FillFromVarieties(CDaoDatabase& db, const QString& tableName);
    // The apply on writer on a worker thread, progress following it.
    ApplyResult ApplyOnWorker(CDaoDatabase& writer, CValueTable* pTable,
                              const QList<CCoinCollObject*>& collections, bool bSetZero, bool bOverwrite,
                              SliceProgress& progress);

    CAppContext& m_context;
    QList<CValueTable*> m_Tables;
    CValueTable* m_pCurrentTable = nullptr;
    CValueTable* m_pLastTable = nullptr;
    QString m_strLastTable;
    CCoinCollObject* m_pSelectedNode = nullptr;
    // Deleted tables, freed with the manager (a tree may still hold them).
    QList<CValueTable*> m_Retired;
    std::function<void()> m_onTablesReplaced;
};
