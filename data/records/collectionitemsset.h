// The notes record set: one row of [My Collection] joined with its note type
// in [Types] and its variety in [Varieties]. Every list of notes, the note
// sheet, the details view, the exports, the reports and the note commands
// read and write notes through it.
#pragma once

#include "data/records/displayrecord.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <functional>
#include <map>

class CAppContext;
class CAppSettings;
class CPicturePathCache;
namespace childrowstatements {
enum class ChildTable;
}

class CCollectionItemsSet : public CDisplayRecord
{
public:
    // The pictures the set writes are told to the context.
    CCollectionItemsSet(CAppContext& context, CDaoDatabase* pDatabase);
    ~CCollectionItemsSet() override;
    CAppContext& Context() const { return m_context; }

    // ---- record-set framework
    QString GetDefaultSQL() override;
    void DoFieldExchange(CDaoFieldExchange* pFX) override;

    // ---- the record-set contract
    QString GetSelectSQL(const QString& tableName = QString()) override;
    QString GetSelectList() override;
    QString GetFromTables() override;
    // The notes joined with their type and variety rows: the FROM tables of
    // every notes statement.
    static QString NotesJoin();
    // The fields the set binds, by the names it binds them by: a statement
    // whose rows lack one cannot be opened in it.
    static QStringList BoundFieldNames();
    QString GetSearchCategory() override;
    bool SearchTitlesOnly() override;
    // Marketplace words. Works on copies: the bound members stay as read.
    QString GetSearchText(bool bEscapeQuotes) override;
    QString GetQuotedSearchText(bool bEscapeQuotes) override;
    QString GetCatalogNumber() override;
    bool HasFRNumber() override;
    QString GetSeriesText() override;
    QString GetNoImageName(bool& bFound, const QString& text, bool bReverse) override;
    QString GetReportOrderBy(const QString& sortText) override;
    qint32 GetID() override;
    bool FillsOnDemand() const override { return true; }
    QString GetFieldText(quint16 columnCode) override;
    QString GetDisplayName() override;
    QString GetFieldName(int columnCode) override;
    std::unique_ptr<CDisplayRecord> NewOfKindOn(CDaoDatabase& db) override;
    // [My Collection].[ID]: the join has other ID columns.
    QString GetKeyColumnSQL() override;
    void EditRecord() override;
    int CompareByColumn(CDisplayRecord* pOther, quint16 columnCode, int direction) override;
    QString GetImagePath(int slot) override;
    // Where GetNoImageName and GetImagePath look from now on instead of the
    // context's settings and picture cache: a set read beside the window
    // gets a copy of the settings and a cache of its own (both outlive it).
    void UsePictureSources(CAppSettings& settings, CPicturePathCache& paths);
    // The name of a set the note is in ("" for none): through the context's
    // reference lists, or through names once UseSetNames gave it one (a set
    // read beside the window reads them on its own connection).
    QString SetName(qint32 setId) const;
    void UseSetNames(std::function<QString(qint32)> names);

    // A copy of the front ([Bitmap]) or back ([Bitmap2]) picture block kept
    // in the row; empty when the field holds nothing.
    virtual QByteArray GetBitmapCopy(bool bFront);

    // ---- own operations
    // Opens the set on the one note with that [ID]; false after a reported
    // database error. A note without its type or variety row opens empty.
    bool OpenByID(qint32 id);
    // Copies the note's own values (not the type and variety columns).
    void CopyValues(const CCollectionItemsSet& source);
    // Copies the source's picture files to this note's picture paths; stops
    // at the first file that cannot be copied.
    void CopyImagesFrom(CDisplayRecord& source);
    // Copy this note's notebook items / attachments to another note.
    bool CloneNotebookItems(qint32 newParentId);
    bool CloneAttachments(qint32 newParentId);

    COleCurrency* GetCurrentValue() { return &m_Current_Value; }
    COleCurrency* GetAmountPaid() { return &m_Amount_Paid; }
    COleCurrency* GetSoldFor() { return &m_Sold_For; }

    // A set id counts as empty when 0 or, for the second and third set,
    // also the pseudo-null value of a null column.
    bool HasSet1() const { return m_SetId != 0; }
    bool HasSet2() const { return m_SetId2 != 0 && m_SetId2 != AFX_RFX_LONG_PSEUDO_NULL; }
    bool HasSet3() const { return m_SetId3 != 0 && m_SetId3 != AFX_RFX_LONG_PSEUDO_NULL; }

    // ---- the note in sentences (collectionitemsset_texts.cpp): the summary
    // paragraph of the list printing
    QString GetSummaryText();
    // The sentences of the purchase and sale boxes.
    QString GetBoughtText();
    QString GetSoldText();

    // ---- bound fields
    qint32 m_ID = 0;
    QString m_Defects;
    QString m_Keywords;
    bool m_SearchDescriptions = true;
    qint32 m_Quantity = 0;
    QString m_eBayID;
    QString m_Comments;
    COleDateTime m_Date_Purchased;
    COleCurrency m_Current_Value;
    COleCurrency m_Amount_Paid;
    QString m_Location;
    QString m_Serial_Number;
    QString m_Grading_Service;
    QString m_Dealer;
    COleDateTime m_Date_Sold;
    QString m_Sold_To;
    COleCurrency m_Sold_For;
    bool m_Want = false;
    qint32 m_ImportOldID = 0;
    COleCurrency m_Profit;
    COleCurrency m_AskingPrice;
    QString m_CharterNumber;
    QString m_CatalogNumber;
    QString m_Grade;
    QString m_UDF1;
    QString m_UDF2;
    QString m_Status;
    QString m_Signature1;
    QString m_Signature2;
    QString m_BarCode;
    QString m_SerialNumber2;
    bool m_Sell = false;
    bool m_Show_Sell_Info = false;
    bool m_Show_Buy_Info = false;
    qint32 m_VarietyID = 0;
    qint32 m_TypeID = 0;
    qint32 m_GradingServiceId = 0;
    qint32 m_SetId = 0;
    qint32 m_SetId2 = 0;
    bool m_UserValue = false;
    qint32 m_SetId3 = 0;
    qint32 m_CustomerId = 0;
    qint32 m_LocationId = 0;
    qint32 m_DealerId = 0;
    qint32 m_CollectionId = 0;
    QString m_ShortDesc;
    QByteArray m_Bitmap;
    QByteArray m_Bitmap2;
    QString m_NationalCity;
    QString m_NationalBank;
    QString m_NationalState;
    QString m_BackDesign;
    QString m_Bank;
    QString m_BankSignatures;
    QString m_Color;
    QString m_Country;
    QString m_Denomination;
    QString m_Description;
    QString m_Designer;
    QString m_FaceDesign;
    QString m_GovtSignatures;
    qint32 m_Group = 0;
    QString m_Imprint;
    QString m_Seal;
    QString m_SerialNumbers;
    QString m_Series_Letters;
    QString m_Series;
    QString m_Signatures;
    qint32 m_TypeWeight = 0;
    QString m_YearsPrinted;
    QString m_CatNum;
    QString m_CharterNum;
    QString m_City;
    QString m_Date;
    QString m_FRNum;
    QString m_KLNum;
    QString m_UseGraphic;
    // The notes' texts declared after the upgrade's layout, by column name
    // (storedfields::IsAddedNoteText): the notes' binding keeps them here.
    std::map<QString, QString> m_AddedTexts;
    QString AddedText(const char* column) const;
    // The note's number in one of its own columns ("DealerId"), as bound;
    // 0 for a column no number member holds.
    qint32 NoteNumber(const QString& column) const;
    QString m_Printer;
    QString m_QtyPrinted;
    QString m_Rarity;
    QString m_SerialNumbers2;
    QString m_Variety;
    QString m_VarietyDenomination;
    QString m_PickNum;
    QString m_State;
    QString m_Type;

    // Shown on the note pages as "Issue Date"; no column fills it.
    QString m_IssueDate;

private:
    CAppSettings& PictureSettings() const;
    CPicturePathCache& PicturePaths() const;

    CAppContext& m_context;
    CAppSettings* m_pPictureSettings = nullptr;
    CPicturePathCache* m_pPicturePaths = nullptr;
    std::function<QString(qint32)> m_setNames;

    bool CloneRows(childrowstatements::ChildTable table, qint32 newParentId);
};
