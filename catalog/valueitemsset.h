// CValueItemsSet: the rows of one value table, each a variety with its
// eleven grade prices, joined with its [Varieties] row and a few columns of
// its [Types] row. The value list paints and selects through two of these;
// the details view shows a row's page (catalog/valueitemspage.h); the values
// manager reads a variety's prices through it. A NULL price is an empty cell (shown "----").
#pragma once

#include "catalog/cataloghooks.h"
#include "collection/model/notesquery.h"
#include "data/records/displayrecord.h"
#include "res/grades.h"

#include <QString>
#include <QtGlobal>
#include <array>

class CAppContext;
class CCoinCollObject;
class QListWidget;

class CValueItemsSet : public CDisplayRecord
{
public:
    // Properties on a row opens the variety sheet with hooks; pictures are
    // told to the context.
    CValueItemsSet(CAppContext& context, CDaoDatabase* pDatabase, CatalogHooks hooks = {});
    ~CValueItemsSet() override;

    // ---- record-set framework
    QString GetDefaultDBName() override;
    QString GetDefaultSQL() override;
    void DoFieldExchange(CDaoFieldExchange* pFX) override;

    // ---- the record contract
    QString GetSelectSQL(const QString& tableName = QString()) override;
    QString GetSearchCategory() override { return m_eBayID; }
    bool SearchTitlesOnly() override { return !m_SearchDescriptions; }
    QString GetSearchText(bool bEscapeQuotes) override;
    QString GetQuotedSearchText(bool bEscapeQuotes) override;
    QString GetCatalogNumber() override;
    bool HasFRNumber() override { return !m_FRNum.isEmpty(); }
    QString GetSeriesText() override { return m_Series; }
    QString GetNoImageName(bool& bFound, const QString& text, bool bReverse) override;
    QString GetReportOrderBy(const QString& sortText) override;
    qint32 GetID() override { return m_VarietyID; }
    QString GetFieldText(quint16 columnCode) override { return GetColumnText(columnCode); }
    QString GetDisplayName() override;
    QString GetFieldName(int columnCode) override;
    qint32 GetVarietyID() override { return m_VarietyID; }
    void EditRecord() override;
    int CompareByColumn(CDisplayRecord* pOther, quint16 columnCode, int direction) override;
    // Read beside the window: a set of this class on db, without the hooks
    // (it never opens a sheet); the rows chosen by variety, read from the
    // listed table's rows (the keys the list holds).
    std::unique_ptr<CDisplayRecord> NewOfKindOn(CDaoDatabase& db) override;
    QString GetKeyColumnSQL() override;
    QString GetIdsOfLeadKeysSQL(int count) override;

    // ---- own operations
    // The list kind of a whole table.
    static constexpr qint32 kKindWholeTable = 7;
    // The statement's clauses for a table.
    static QString SelectList(const QString& tableName);
    static QString FromTables(const QString& tableName);
    // The rows of a table for one variety, the id bound.
    static NotesQuery VarietyQuery(const QString& tableName, qint32 varietyId);
    // The same rows with only their prices: one column per grade, in grade
    // order.
    static NotesQuery VarietyPricesQuery(const QString& tableName, qint32 varietyId);
    // The rows of a folder node of the Database page (or of the current
    // table for none) as clauses, without an order; kind receives the list
    // kind of the node. Empty when there is no value table to read. The
    // folder's country, denomination or type id are values of the query.
    NotesQuery BuildNodeQuery(CCoinCollObject* pNode, qint32* pKind = nullptr);
    // Narrows query to a folder's rows: a series folder's, or its country's,
    // denomination's or type's, the values bound; answers the folder's list
    // kind (the whole table's for any other node).
    static qint32 AddNodeConditions(NotesQuery& query, CCoinCollObject* pNode);
    // The storage table a node's rows come from: the node's value table, else
    // the current one (for the "Country / Series" branch, the root's kept
    // name when there is none); empty when there is none.
    static QString TableForNode(const CAppContext& context, CCoinCollObject* pNode);
    QString GetColumnText(quint16 columnCode) const;
    // Direction from the column model's sort state of the selected node's kind.
    int CompareColumn(const CValueItemsSet& other, quint16 columnCode) const;
    int CompareColumn(const CValueItemsSet& other, quint16 columnCode, bool bAscending) const;
    void FillValuesList(QListWidget& list) const;
    // Writes the price of a grade code for this row's variety into the
    // storage table of the selected node's value table. False (nothing
    // written) for text that does not parse, a code that is no grade, or a
    // variety without a row. An empty text stores NULL.
    bool SetGradeCell(quint16 columnCode, const QString& text);
    bool SetGradeCell(const QString& tableName, quint16 columnCode, const QString& text);
    qint32 GetQuantityOwned();
    // Whether the want list holds the row's variety.
    bool IsWanted();
    QString GetVarietyPicturePath(const QString& country, const QString& extension) const;
    bool SetUseGraphic(const QString& name, qint32 varietyId);
    bool PasteImageFromClipboard() override;

    const COleCurrency& GetPrice(int grade) const { return m_Prices[size_t(grade)]; }

    // ---- bound fields
    qint32 m_ValueID = 0;
    qint32 m_TypeID = 0;
    qint32 m_ValueTableID = 0;
    qint32 m_VarietyID = 0;
    std::array<COleCurrency, grades::kCount> m_Prices;
    QString m_YearsPrinted;
    QString m_Description;
    QString m_Country;
    QString m_Denomination;
    bool m_AddedByUser = false;
    bool m_SearchDescriptions = false;
    QString m_Series;
    qint32 m_PictureID = 0;
    qint32 m_DenomWeight = 0;
    qint32 m_TypeWeight = 0;
    QString m_UseGraphic;
    QString m_Bank;
    QString m_BankSignatures;
    QString m_Color;
    QString m_GovtSignatures;
    QString m_Seal;
    QString m_SerialNumbers;
    QString m_Signatures;
    QString m_CatNum;
    QString m_CharterNum;
    QString m_City;
    QString m_Date;
    QString m_FRNum;
    QString m_KLNum;
    QString m_Keywords;
    QString m_Printer;
    QString m_QtyPrinted;
    QString m_Rarity;
    QString m_SerialNumbers2;
    QString m_Variety;
    QString m_VarietyDenomination;
    QString m_PickNum;
    QString m_State;
    QString m_Type;
    QString m_eBayID;

    CAppContext& Context() const { return m_context; }

    // A price as the list shows it.
    QString FormatPrice(const COleCurrency& value) const;

private:
    const QString* TextOfCode(quint16 columnCode) const;
    // The table the value list lists: the value tree's folder's, else the
    // collection tree's selection's (TableForNode).
    QString ListedTable() const;

    CAppContext& m_context;
    CatalogHooks m_hooks;
};
