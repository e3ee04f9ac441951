#pragma once
// The column model: which columns every kind of list shows, in which order,
// which column sorts it, and the ORDER BY clause that follows from that.
// Saved between runs in Headers.TND.

#include "collection/columns/columninfo.h"
#include "collection/columns/listkinds.h"
#include "data/session/appinterfaces.h"
#include "platform/archive/object.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class CAppContext;
class QListWidget;
class QTableWidget;

// The left-to-right columns of one list kind. A null entry is an empty slot.
using CColumnArray = QList<CColumnInfo*>;

// What the column model needs of a note type's row.
struct TypeColumnRow
{
    QByteArray columnsToShow; // one column code per byte; empty: the default columns
    qint32 sortColumn = -1;   // position in the type's columns, -1 none
    bool sortDescending = false;
    QString gradesToShow; // grade mask, "0"/"1" per grade
};

class CHeaderMgr : public CObject
{
    DECLARE_SERIAL(CHeaderMgr)

public:
    static constexpr unsigned kSchema = 2017;
    // Reads a type's row; false when the row cannot be read.
    using TypeRowReader = std::function<bool(qint32 typeId, TypeColumnRow& row)>;
    // Shows a message to the user (a message box with an OK button).
    using MessageSink = std::function<void(const QString& text)>;

    // Selectors of FillAvailableColumnsList.
    static constexpr int kMasterSelector = 10;
    static constexpr int kContactSelector = 26;

    // A model of no run: no type rows are read, no thumbnails shown (the
    // archive's maker, tools and tests).
    CHeaderMgr();
    // The column model of a context: type rows come from its file, the
    // list headers read its view settings.
    explicit CHeaderMgr(CAppContext& context);
    ~CHeaderMgr() override;
    CHeaderMgr(const CHeaderMgr&) = delete;
    CHeaderMgr& operator=(const CHeaderMgr&) = delete;

    // The run the model belongs to; null for a model of no run.
    CAppContext* Context() const { return m_pContext; }
    void SetTypeRowReader(TypeRowReader reader) { m_typeRowReader = std::move(reader); }
    void SetMessageSink(MessageSink sink) { m_messageSink = std::move(sink); }

    // ---- look-ups
    CColumnArray* GetColumnArray(qint32 kind);
    const CColumnArray* GetColumnArray(qint32 kind) const;
    CColumnInfo* GetColumnAt(qint32 kind, qint32 index) const;
    CColumnInfo* FindColumn(qint32 code) const;
    CColumnInfo* FindMasterColumn(qint32 code) const;
    CColumnInfo* FindContactColumn(qint32 code) const;
    QString GetColumnTitle(qint32 code) const;
    QString GetSqlExpression(qint32 code) const;
    QString FindSqlExpression(qint32 code) const;
    QString GetSqlExpressionAt(qint32 kind, qint32 index) const;
    QString GetTypeColumnSqlExpression(qint32 typeId, qint32 index) const;
    // The codes of the variety list's columns (kind 2), one per byte, in the
    // form of a type's column list.
    void CopyCatalogCodesToRecord(QByteArray& columnCodes) const;

    // ---- sort state
    CColumnInfo* GetSortColumn(qint32 kind, qint32& index) const;
    qint32 GetSortColumnIndex(qint32 kind) const;
    // 0 for a kind without columns; else the sort column's state, an unmarked
    // column being marked ascending first.
    quint16 GetSortDirection(qint32 kind);
    void ClearSortStates(qint32 kind);
    // The ORDER BY list of a kind's sort column ("Country DESC"), empty when
    // it sorts on nothing; varietiesSet tells that the list reads a varieties
    // record set, which has no national-bank location fields.
    QString GetOrderByColumns(qint32 kind, bool varietiesSet = false) const;
    // The same for a type folder's list, from the type's own row (read from
    // the file, or as the caller read it once for the whole selection).
    QString GetTypeOrderByColumns(qint32 typeId) const;
    QString GetTypeOrderByColumns(const TypeColumnRow& row) const;
    // The same as whole clauses (" ORDER BY Country DESC"), for statements
    // written in one piece.
    QString GetOrderBy(qint32 kind, bool varietiesSet = false) const;
    QString GetTypeOrderBy(qint32 typeId) const;
    static QString OrderByClause(const QString& columns);

    // ---- type-specific columns and grades
    // A type's column codes, the default list standing in for an empty one.
    static QList<int> TypeColumnCodes(const QByteArray& columnsToShow);
    // The columns a type's list shows, in order (unknown codes and the
    // national-bank location codes left out).
    CColumnArray GetTypeColumns(const QByteArray& columnsToShow) const;
    // A new column for a grade string id (str::kGradePoor .. str::kGradeGemCu), owned by the model.
    CColumnInfo* CreateGradeColumn(int gradeStringId, quint16 width);
    // Appends a model-owned copy of a column to a kind's set (kind 6 is
    // rebuilt this way by the value lists).
    CColumnInfo* AppendColumnCopy(qint32 kind, const CColumnInfo& column);
    // Empties a set and frees the columns no other set or table uses.
    void FreeColumnSet(qint32 kind);

    // ---- defaults and lifetime
    void ResetToDefaults();
    bool IsLoaded() const { return m_loaded; }
    // Stores or loads the saved kinds' sets, in file order.
    void Serialize(CArchive& ar) override;
    bool Save();
    bool Load();
    static QString HeadersFolder();
    static QString HeadersFilePath();

    // ---- column chooser, print and export field sets
    CColumnArray GetAvailableColumns(int selector) const;
    void FillAvailableColumnsList(int selector, QListWidget* list) const;
    void FillSelectedColumnsList(qint32 kind, QListWidget* list) const;
    bool FillWidthHeadingList(qint32 kind, QTableWidget* table) const;
    bool FillExportFieldList(qint32 kind, QListWidget* list) const;
    bool SetPendingColumns(qint32 kind, const CColumnArray& rows);
    bool SetPendingColumnsFromListBox(qint32 kind, QListWidget* list);
    const CColumnArray* GetPendingColumns(qint32 kind) const;
    bool ApplyPendingColumns();
    void SetPrintColumns(qint32 kind, const CColumnArray& rows);
    void SetPrintColumnsFromList(qint32 kind, QTableWidget* table);

private:
    CColumnInfo* Adopt(std::unique_ptr<CColumnInfo> column);
    CColumnInfo* NewCopy(const CColumnInfo& column);
    bool IsTableColumn(const CColumnInfo* column) const;
    bool IsUsedOutside(const CColumnInfo* column, const CColumnArray* except) const;
    void ShowMessage(const QString& text) const;
    bool ReadTypeRow(qint32 typeId, TypeColumnRow& row) const;
    // The master column at position index of a type's own columns
    // (kTypeSortColumn: its sort column), the type's row read into row;
    // null when there is none or it is a national-bank location column.
    static constexpr qint32 kTypeSortColumn = -2;
    const CColumnInfo* TypeMasterColumn(qint32 typeId, qint32 index, TypeColumnRow& row) const;
    const CColumnInfo* TypeMasterColumnOf(const TypeColumnRow& row, qint32 index) const;

    bool m_loaded = false;
    std::map<quint16, CColumnInfo*> m_master;
    std::map<quint16, CColumnInfo*> m_contact;
    std::map<qint32, CColumnArray> m_sets;
    std::map<qint32, CColumnArray> m_pending;
    // Every column object the model created or read; sets only point into
    // it, so a column shared by several sets is freed once.
    std::vector<std::unique_ptr<CColumnInfo>> m_owned;

    CAppContext* m_pContext = nullptr;
    TypeRowReader m_typeRowReader;
    MessageSink m_messageSink;
};

// Makes the column model the first time the collection models are asked
// for it; the shell installs one.
class IColumnModelFactory
{
public:
    virtual ~IColumnModelFactory() = default;

    // The column model of that context.
    virtual std::shared_ptr<CHeaderMgr> CreateColumnModel(CAppContext& context) = 0;
};

// The factory the shell installs: a column model as constructed; the shell
// then loads it from Headers.TND.
class CHeaderMgrFactory : public IColumnModelFactory
{
public:
    std::shared_ptr<CHeaderMgr> CreateColumnModel(CAppContext& context) override;
};
