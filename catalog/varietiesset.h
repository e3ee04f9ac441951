// CVarietiesSet: the catalogue's varieties, one row per [Varieties] row
// joined with its note type's [Types] row (country, denomination, type name,
// sort weights, search flag). The row source of every variety list and the
// record of the variety sheet; it answers the record questions of the list
// views and searches, and names a variety's catalogue pictures (its page is
// catalog/varietypage.h). The [Types] columns are read through the join, never written.
#pragma once

#include "collection/model/notesquery.h"
#include "data/records/tableset.h"

#include <QString>
#include <QtGlobal>
#include <functional>
#include <memory>

class CAppContext;
class CCoinCollObject;

class CVarietiesSet : public CTableSet
{
public:
    // A closed set on the database; context answers the columns, the owned
    // counts and the picture folder.
    CVarietiesSet(CAppContext& context, CDaoDatabase* pDatabase);
    // A detached copy of every bound value, never opened (list row data).
    CVarietiesSet(const CVarietiesSet& other);
    CVarietiesSet& operator=(const CVarietiesSet&) = delete;

    // ---- record-set framework
    void DoFieldExchange(CDaoFieldExchange* pFX) override;

    // ---- the record contract
    QString GetSelectSQL(const QString& tableName = QString()) override;
    QString GetSelectList() override;
    QString GetFromTables() override;
    QString GetSearchCategory() override;
    bool SearchTitlesOnly() override;
    QString GetSearchText(bool bEscapeQuotes) override;
    QString GetQuotedSearchText(bool bEscapeQuotes) override;
    QString GetCatalogNumber() override;
    bool HasFRNumber() override;
    QString GetSeriesText() override;
    // The catalogue picture of a side (bReverse: the back).
    QString GetNoImageName(bool& bFound, const QString& text, bool bReverse) override;
    QString GetReportOrderBy(const QString& sortText) override;
    qint32 GetID() override { return m_VarietyID; }
    QString GetFieldText(quint16 columnCode) override;
    QString GetDisplayName() override;
    QString GetFieldName(int columnCode) override;
    int CompareByColumn(CDisplayRecord* pOther, quint16 columnCode, int direction) override;
    qint32 GetVarietyID() override { return m_VarietyID; }
    // Varieties are read beside the window by their ids, on a connection of
    // their own.
    std::unique_ptr<CDisplayRecord> NewOfKindOn(CDaoDatabase& db) override;
    QString GetKeyColumnSQL() override;

    // ---- own operations
    // The query listing the varieties of a catalogue folder node, over this
    // set's select list, the folder's country, denomination or type bound:
    // see varietiesset.cpp. pOther names the set the query is for (its class
    // picks the column model's order).
    NotesQuery BuildNodeQuery(CCoinCollObject* pNode, CDisplayRecord* pOther, bool bWithOrder,
                              const QString& orderText);
    // The picture file of a side in the country folder, named by the
    // variety's catalogue number (the folder is created); the stem is
    // recorded as the variety's [UseGraphic].
    QString GetPictureNames(const QString& folder, const QString& suffix);
    // The stem GetPictureNames names the pictures by: "FR"+FRNum, else
    // "Pick"+PickNum, else "KL"+KLNum, else "V"+VarietyID when CatNum is
    // empty, else "Cat"+CatNum; "*" becomes "+", and the result is one safe
    // file name.
    QString GetPictureStem() const;
    // Writes [UseGraphic] of one variety (a bound value, never SQL text) and
    // the set's own; false after a reported database error.
    bool SetUseGraphic(const QString& name, qint32 varietyId);
    // Order of two rows on a column code: direction 1 ascending, any other
    // descending.
    int CompareRows(const CVarietiesSet& other, quint16 columnCode, int direction) const;
    // Writes an edited list cell: this set's bound value and the column of
    // the code in pTable (a table-type set of [Varieties] on the row), which
    // is closed afterwards. False (nothing changed) for a code the set does
    // not write.
    bool WriteFieldText(CDaoRecordset& table, quint16 columnCode, const QString& text);

    // The text of a list cell: the column code's text, or for a code the set
    // has no text for, the value of the bound column the SQL expression
    // names (the type's country, denomination, name ...).
    QString GetListText(quint16 columnCode, const QString& sqlExpression);
    // The [Varieties] column (bracketed) a column code shows; empty for a
    // code the set does not show.
    static QString ColumnOfCode(int columnCode);
    // The column of the joined select a list sorts a column on: the code's
    // own column, else the SQL expression when it names a column of the
    // select; empty when the set cannot sort on it.
    static QString SortColumnOf(int columnCode, const QString& sqlExpression);

    // ---- bound fields
    qint32 m_VarietyID = 0;
    qint32 m_PictureID = 0;
    QString m_Design;
    QString m_ReverseDesign;
    bool m_AddedByUser = false;
    bool m_SearchDescriptions = true;
    QString m_Date;
    QString m_Variety;
    QString m_QtyPrinted;
    QString m_SerialNumbers;
    QString m_City;
    QString m_GovtSignatures;
    QString m_BankSignatures;
    QString m_Signatures;
    QString m_Series;
    QString m_KLNum;
    QString m_FRNum;
    QString m_CharterNum;
    QString m_Rarity;
    QString m_Bank;
    QString m_Printer;
    QString m_CatNum;
    QString m_Seal;
    QString m_Color;
    QString m_VarietyDenomination;
    QString m_PickNum;
    QString m_Type;
    QString m_State;
    QString m_UseGraphic;
    qint32 m_TypeID = 0;
    qint32 m_DenomWeight = 0;
    qint32 m_TypeWeight = 0;
    QString m_Country;
    QString m_Denomination;
    QString m_Description;

    CAppContext& Context() const { return m_context; }

private:
    // A text of the row's type read on the row's own connection.
    QString ReadOfType(const std::function<QString(CDaoDatabase&)>& read);

    CAppContext& m_context;
    // The bound text member of a column code (null for other codes).
    QString* TextOfCode(int columnCode);
    const QString* TextOfCode(int columnCode) const;
};
