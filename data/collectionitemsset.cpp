/*
 * Reads notes from the collection joined with their type and variety, and serves them to the list
 * views and reports as display records. DoFieldExchange binds the fixed columns and then one text
 * column for each added note field. The constructor counts the same fields, so both must stay in
 * step. The contract methods answer from the bound values: search text, catalogue number, picture
 * paths, column text and comparisons.
 */
#include "data/collectionitemsset.h"

#include "data/appcontext.h"
#include "data/appinterfaces.h"
#include "data/catalognumber.h"
#include "data/collectapp.h"
#include "data/folders.h"
#include "data/guarded.h"
#include "data/notecolumns.h"
#include "data/notestatements.h"
#include "data/picturepathcache.h"
#include "data/reportsort.h"
#include "data/runstate.h"
#include "res/schema/storedfields.h"

#include <QDir>
#include <stdexcept>

CCollectionItemsSet::CCollectionItemsSet(CAppContext& context, CDaoDatabase* pDatabase)
    : CDisplayRecord(context, pDatabase), m_context(context)
{
    // The field count must equal the number of DFX calls below. With two added note texts, for
    // example, it is kFieldCount + 2. The loop uses the same predicate as the binding loop in
    // DoFieldExchange.
    m_nFields = kFieldCount;
    for (const storedfields::Field& field : storedfields::NoteFields())
        m_nFields += storedfields::IsAddedNoteText(field) ? 1 : 0;
    // A dynaset opens rows that can be edited and written back, unlike a snapshot.
    m_nDefaultType = dbOpenDynaset;
}

// A record set that was never opened, or was already closed, is left alone. A failed close is
// reported quietly because nothing can be told to the user from a destructor.
CCollectionItemsSet::~CCollectionItemsSet()
{
    if (!IsOpen())
        return;
    RunReported(DaoReport::Quiet, [this] { Close(); });
}

// This is the plain table list. OpenByID does not use it: it builds its own SELECT over the inner
// joins.
QString CCollectionItemsSet::GetDefaultSQL()
{
    return QStringLiteral("[My Collection],[Types],[Varieties]");
}

void CCollectionItemsSet::DoFieldExchange(CDaoFieldExchange* pFX)
{
    // Every binding is an output column. The order of the DFX calls is the order of the bound
    // fields, so a new column goes in the same place in the select list and in this list.
    pFX->SetFieldType(CDaoFieldExchange::outputColumn);
    DFX_Long(pFX, QStringLiteral("[ID]"), m_ID);
    DFX_Text(pFX, QStringLiteral("[Defects]"), m_Defects);
    DFX_Text(pFX, QStringLiteral("[Keywords]"), m_Keywords);
    DFX_Bool(pFX, QStringLiteral("[SearchDescriptions]"), m_SearchDescriptions);
    DFX_Long(pFX, QStringLiteral("[Quantity]"), m_Quantity);
    DFX_Text(pFX, QStringLiteral("[eBayID]"), m_eBayID);
    DFX_Text(pFX, QStringLiteral("[Comments]"), m_Comments);
    DFX_DateTime(pFX, QStringLiteral("[Date Purchased]"), m_Date_Purchased);
    DFX_Currency(pFX, QStringLiteral("[Current Value]"), m_Current_Value);
    DFX_Currency(pFX, QStringLiteral("[Amount Paid]"), m_Amount_Paid);
    DFX_Text(pFX, QStringLiteral("[Location]"), m_Location);
    DFX_Text(pFX, QStringLiteral("[Serial Number]"), m_Serial_Number);
    DFX_Text(pFX, QStringLiteral("[Grading Service]"), m_Grading_Service);
    DFX_Text(pFX, QStringLiteral("[Dealer]"), m_Dealer);
    DFX_DateTime(pFX, QStringLiteral("[Date Sold]"), m_Date_Sold);
    DFX_Text(pFX, QStringLiteral("[Sold To]"), m_Sold_To);
    DFX_Currency(pFX, QStringLiteral("[Sold For]"), m_Sold_For);
    DFX_Bool(pFX, QStringLiteral("[Want]"), m_Want);
    DFX_Long(pFX, QStringLiteral("[ImportOldID]"), m_ImportOldID);
    DFX_Currency(pFX, QStringLiteral("[Profit]"), m_Profit);
    DFX_Currency(pFX, QStringLiteral("[AskingPrice]"), m_AskingPrice);
    DFX_Text(pFX, QStringLiteral("[CharterNumber]"), m_CharterNumber);
    DFX_Text(pFX, QStringLiteral("[CatalogNumber]"), m_CatalogNumber);
    DFX_Text(pFX, QStringLiteral("[Grade]"), m_Grade);
    DFX_Text(pFX, QStringLiteral("[UDF1]"), m_UDF1);
    DFX_Text(pFX, QStringLiteral("[UDF2]"), m_UDF2);
    DFX_Text(pFX, QStringLiteral("[Status]"), m_Status);
    DFX_Text(pFX, QStringLiteral("[Signature1]"), m_Signature1);
    DFX_Text(pFX, QStringLiteral("[Signature2]"), m_Signature2);
    DFX_Text(pFX, QStringLiteral("[BarCode]"), m_BarCode);
    DFX_Text(pFX, QStringLiteral("[SerialNumber2]"), m_SerialNumber2);
    DFX_Bool(pFX, QStringLiteral("[Sell]"), m_Sell);
    DFX_Bool(pFX, QStringLiteral("[Show Sell Info]"), m_Show_Sell_Info);
    DFX_Bool(pFX, QStringLiteral("[Show Buy Info]"), m_Show_Buy_Info);
    DFX_Long(pFX, QStringLiteral("[VarietyID]"), m_VarietyID);
    DFX_Long(pFX, QStringLiteral("[TypeID]"), m_TypeID);
    DFX_Long(pFX, QStringLiteral("[GradingServiceId]"), m_GradingServiceId);
    DFX_Long(pFX, QStringLiteral("[SetId]"), m_SetId);
    DFX_Long(pFX, QStringLiteral("[SetId2]"), m_SetId2);
    DFX_Bool(pFX, QStringLiteral("[UserValue]"), m_UserValue);
    DFX_Long(pFX, QStringLiteral("[SetId3]"), m_SetId3);
    DFX_Long(pFX, QStringLiteral("[CustomerId]"), m_CustomerId);
    DFX_Long(pFX, QStringLiteral("[LocationId]"), m_LocationId);
    DFX_Long(pFX, QStringLiteral("[DealerId]"), m_DealerId);
    DFX_Long(pFX, QStringLiteral("[CollectionId]"), m_CollectionId);
    DFX_Text(pFX, QStringLiteral("[ShortDesc]"), m_ShortDesc);
    // Both picture blocks are bound as long binary with field caching disabled.
    DFX_LongBinary(pFX, QStringLiteral("[Bitmap]"), m_Bitmap, 32768, AFX_DAO_DISABLE_FIELD_CACHE);
    DFX_LongBinary(pFX, QStringLiteral("[Bitmap2]"), m_Bitmap2, 32768, AFX_DAO_DISABLE_FIELD_CACHE);
    DFX_Text(pFX, QStringLiteral("[NationalCity]"), m_NationalCity);
    DFX_Text(pFX, QStringLiteral("[NationalBank]"), m_NationalBank);
    DFX_Text(pFX, QStringLiteral("[NationalState]"), m_NationalState);
    DFX_Text(pFX, QStringLiteral("[BackDesign]"), m_BackDesign);
    DFX_Text(pFX, QStringLiteral("[Bank]"), m_Bank);
    DFX_Text(pFX, QStringLiteral("[BankSignatures]"), m_BankSignatures);
    DFX_Text(pFX, QStringLiteral("[Color]"), m_Color);
    DFX_Text(pFX, QStringLiteral("[Country]"), m_Country);
    DFX_Text(pFX, QStringLiteral("[Denomination]"), m_Denomination);
    DFX_Text(pFX, QStringLiteral("[Description]"), m_Description);
    DFX_Text(pFX, QStringLiteral("[Designer]"), m_Designer);
    DFX_Text(pFX, QStringLiteral("[FaceDesign]"), m_FaceDesign);
    DFX_Text(pFX, QStringLiteral("[GovtSignatures]"), m_GovtSignatures);
    DFX_Long(pFX, QStringLiteral("[Group]"), m_Group);
    DFX_Text(pFX, QStringLiteral("[Imprint]"), m_Imprint);
    DFX_Text(pFX, QStringLiteral("[Seal]"), m_Seal);
    DFX_Text(pFX, QStringLiteral("[SerialNumbers]"), m_SerialNumbers);
    DFX_Text(pFX, QStringLiteral("[Series Letters]"), m_Series_Letters);
    DFX_Text(pFX, QStringLiteral("[Series]"), m_Series);
    DFX_Text(pFX, QStringLiteral("[Signatures]"), m_Signatures);
    DFX_Long(pFX, QStringLiteral("[TypeWeight]"), m_TypeWeight);
    DFX_Text(pFX, QStringLiteral("[YearsPrinted]"), m_YearsPrinted);
    DFX_Text(pFX, QStringLiteral("[CatNum]"), m_CatNum);
    DFX_Text(pFX, QStringLiteral("[CharterNum]"), m_CharterNum);
    DFX_Text(pFX, QStringLiteral("[City]"), m_City);
    DFX_Text(pFX, QStringLiteral("[Date]"), m_Date);
    DFX_Text(pFX, QStringLiteral("[FRNum]"), m_FRNum);
    DFX_Text(pFX, QStringLiteral("[KLNum]"), m_KLNum);
    DFX_Text(pFX, QStringLiteral("[UseGraphic]"), m_UseGraphic);
    DFX_Text(pFX, QStringLiteral("[Printer]"), m_Printer);
    DFX_Text(pFX, QStringLiteral("[QtyPrinted]"), m_QtyPrinted);
    DFX_Text(pFX, QStringLiteral("[Rarity]"), m_Rarity);
    DFX_Text(pFX, QStringLiteral("[SerialNumbers]"), m_SerialNumbers2);
    DFX_Text(pFX, QStringLiteral("[Variety]"), m_Variety);
    DFX_Text(pFX, QStringLiteral("[VarietyDenomination]"), m_VarietyDenomination);
    DFX_Text(pFX, QStringLiteral("[PickNum]"), m_PickNum);
    DFX_Text(pFX, QStringLiteral("[State]"), m_State);
    DFX_Text(pFX, QStringLiteral("[Type]"), m_Type);

    // An empty block holds no data at all.
    if (m_Bitmap.isEmpty())
        m_Bitmap = QByteArray();
    if (m_Bitmap2.isEmpty())
        m_Bitmap2 = QByteArray();
    // The added texts are bound after every fixed column, each under its own column name. The map
    // entry is made by operator[] the first time the field is exchanged.
    for (const storedfields::Field& field : storedfields::NoteFields()) {
        if (storedfields::IsAddedNoteText(field))
            DFX_Text(pFX, u'[' + QLatin1String(field.name) + u']', m_AddedTexts[QLatin1String(field.name)]);
    }
}

// Uses find rather than operator[], so a const lookup never adds an entry. A column that is
// unknown or not yet bound gives an empty string.
QString CCollectionItemsSet::AddedText(const char* column) const
{
    const auto found = m_AddedTexts.find(QLatin1String(column));
    return found == m_AddedTexts.end() ? QString() : found->second;
}

// The statement always selects from the inner joins of NotesJoin, whatever table name is passed.
QString CCollectionItemsSet::GetSelectSQL(const QString& tableName)
{
    return QStringLiteral("SELECT ") + GetSelectList() + QStringLiteral(" FROM ") + GetFromTables();
}

// Takes every [My Collection] column and only the named columns of [Types] and [Varieties].
QString CCollectionItemsSet::GetSelectList()
{
    return QStringLiteral(
        "[My Collection].*, [TYPES].BackDesign, [TYPES].Country, [TYPES].Denomination, "
        "[TYPES].Description, [TYPES].Designer, [TYPES].FaceDesign, [TYPES].Group, [TYPES].Imprint, "
        "[TYPES].[Series Letters], [Varieties].Series, [TYPES].Keywords, [TYPES].SearchDescriptions, "
        "[TYPES].TypeWeight, [TYPES].YearsPrinted, [Types].eBayID,[Varieties].UseGraphic, [Varieties].Bank, "
        "[Varieties].BankSignatures, [Varieties].Color, [Varieties].GovtSignatures,[Varieties].Seal, "
        "[Varieties].SerialNumbers, [Varieties].Signatures, [Varieties].CatNum, [Varieties].CharterNum, "
        "[Varieties].City, [Varieties].Date, [Varieties].FRNum, [Varieties].KLNum, [Varieties].Printer, "
        "[Varieties].QtyPrinted, [Varieties].Rarity, [Varieties].Variety, [Varieties].VarietyDenomination, "
        "[Varieties].PickNum, [Varieties].State, [Varieties].Type");
}

QString CCollectionItemsSet::GetFromTables()
{
    return NotesJoin();
}

// Both joins are inner joins, so a note whose type or variety row is missing is not returned.
QString CCollectionItemsSet::NotesJoin()
{
    return QStringLiteral("([My Collection] INNER JOIN Types ON [My Collection].TypeID = Types.TypeID) INNER "
                          "JOIN [Varieties] ON [My Collection].[VarietyID] = [Varieties].[VarietyID]");
}

// The id is bound as a value to the by-id condition rather than written into the text. When
// opening throws, the failure goes through the record set's own report and the result is false.
bool CCollectionItemsSet::OpenByID(qint32 id)
{
    return ReportFailures(DaoReport::Own, false, [&] {
        OpenWithValues(dbOpenDynaset, GetSelectSQL() + notestatements::ByIdWhere(), {id});
        return true;
    });
}

// ---- contract

QString CCollectionItemsSet::GetSearchCategory()
{
    // The search category is the [Types] eBayID the row carries.
    return m_eBayID;
}

bool CCollectionItemsSet::SearchTitlesOnly()
{
    return !m_SearchDescriptions;
}

// With keywords, the result is the keywords, then " %2B", then the Friedberg number: "blue seal"
// and "1620" give "blue seal %2B1620". Without keywords, it is built from the Friedberg number and
// the series, and a star in it becomes " star ". Friedberg "1234" with series "1934*" gives
// "Fr+1234+1934 star ", and no Friedberg number gives "+1934 star ". Only the keywords have their
// quotes escaped.
QString CCollectionItemsSet::GetSearchText(bool bEscapeQuotes)
{
    // A copy: the keywords stay as the row holds them, so a later Update
    // cannot write the escaped form back to [Types].
    QString keywords = m_Keywords;
    if (bEscapeQuotes)
        keywords.replace(u'"', QStringLiteral("%22"));
    if (keywords.isEmpty()) {
        QString text;
        if (!m_FRNum.isEmpty())
            text = QStringLiteral("Fr+") + m_FRNum;
        text += u'+';
        text += m_Series;
        text.replace(u'*', QStringLiteral(" star "));
        return text;
    }
    return keywords + QStringLiteral(" %2B") + m_FRNum;
}

// Returns the escaped keywords alone, with no Friedberg number or series added. It is empty when
// the type has no keywords.
QString CCollectionItemsSet::GetQuotedSearchText(bool bEscapeQuotes)
{
    QString keywords = m_Keywords;
    if (bEscapeQuotes)
        keywords.replace(u'"', QStringLiteral("%22"));
    return keywords;
}

QString CCollectionItemsSet::GetCatalogNumber()
{
    return CatalogNumberOf(m_FRNum, m_PickNum, m_CatNum);
}

bool CCollectionItemsSet::HasFRNumber()
{
    return !m_FRNum.isEmpty();
}

QString CCollectionItemsSet::GetSeriesText()
{
    return m_Series;
}

// Only the three fields the lookup needs are filled. With no [UseGraphic], the picture is looked
// up by type id. Otherwise it is looked up by that name first. When the name yields the
// placeholder picture, the lookup falls back to the type id. The picture path cache answers both
// lookups.
QString CCollectionItemsSet::GetNoImageName(bool& bFound, const QString& text, bool bReverse)
{
    FillFields({&m_UseGraphic, &m_TypeID, &m_Country});
    // Lists ask this for every painted note without a picture of its own.
    CCollectApp& app = m_context.Session();
    CPicturePathCache& paths = m_context.PictureChanges().PicturePaths();
    if (m_UseGraphic.isEmpty())
        return paths.CatalogImagePath(app, bFound, m_TypeID, bReverse, m_Country);
    const QString path = paths.CatalogImagePathByName(app, bFound, m_Country, m_UseGraphic, bReverse);
    if (path.contains(QLatin1String("ImageNotAvailable"), Qt::CaseSensitive))
        return paths.CatalogImagePath(app, bFound, m_TypeID, bReverse, m_Country);
    return path;
}

QString CCollectionItemsSet::GetReportOrderBy(const QString& sortText)
{
    return NoteReportSortToSQL(sortText);
}

qint32 CCollectionItemsSet::GetID()
{
    // Fills [ID] before it is read, so the id is current even when the other fields have not been
    // filled.
    FillFields({&m_ID});
    return m_ID;
}

// All fields are filled first because a column's text function may read any of them. A column code
// with no definition, or a definition without a text function, shows "NYI".
QString CCollectionItemsSet::GetFieldText(quint16 columnCode)
{
    FillFields();
    const NoteColumnDef* column = FindNoteColumn(columnCode);
    return column && column->text ? column->text(*this) : QStringLiteral("NYI");
}

// Joins the non-empty parts in this fixed order, each followed by three spaces, including the
// last. Series "1934" and denomination "$5" give "1934   $5   ". An all-empty note gives an empty
// name.
QString CCollectionItemsSet::GetDisplayName()
{
    const QString* parts[] = {&m_Series,       &m_Denomination,       &m_Grade,
                              &m_Bank,         &m_BankSignatures,     &m_GovtSignatures,
                              &m_Signatures,   &m_NationalCity,       &m_NationalState,
                              &m_NationalBank, &m_VarietyDenomination};
    QString name;
    for (const QString* part : parts) {
        if (part->isEmpty())
            continue;
        name += *part;
        name += QStringLiteral("   ");
    }
    return name;
}

// Only code -1 has a field name here, the id column. Every other code gives an empty string.
QString CCollectionItemsSet::GetFieldName(int columnCode)
{
    return columnCode == -1 ? QStringLiteral("ID") : QString();
}

void CCollectionItemsSet::EditRecord()
{
    // Without an installed note sheet, as in tests or tools, editing does nothing. Errors the
    // sheet throws go through the record set's own report.
    INoteSheet* pSheet = m_context.NoteSheet();
    if (!pSheet)
        return;
    RunReported(DaoReport::Own, [&] { pSheet->OpenForRecord(this); });
}

QString CCollectionItemsSet::GetImagePath(int slot)
{
    // Slots run from 1 to kImageSlots. Any other slot gives an empty path, and so does an empty
    // folder.
    if (slot < 1 || slot > kImageSlots)
        return {};
    FillFields({&m_ID});
    CCollectApp& app = m_context.Session();
    QString folder = app.GetImagesDirectory();
    // Before the folder setting is read (tools, tests), the setting's own
    // default: never a file at the file-system root.
    if (folder.isEmpty())
        folder = GetProductFolder(QStringLiteral("NoteImages"));
    if (folder.isEmpty())
        return {};
    // Note 42, slot 2 gives BankNote42(2).jpg inside the images folder.
    const QString name = QStringLiteral("BankNote%1(%2).jpg").arg(m_ID).arg(slot);
    return QDir(folder).filePath(name);
}

// Returns a deep copy of the bytes, so the result does not share the bound field buffer. An empty
// block gives an empty array.
QByteArray CCollectionItemsSet::GetBitmapCopy(bool bFront)
{
    const QByteArray& block = bFront ? m_Bitmap : m_Bitmap2;
    if (block.isEmpty())
        return {};
    return QByteArray(block.constData(), block.size());
}

int CCollectionItemsSet::CompareByColumn(CDisplayRecord* pOther, quint16 columnCode, int direction)
{
    // A record of another kind compares as equal.
    auto* other = dynamic_cast<CCollectionItemsSet*>(pOther);
    if (!other)
        return 0;

    // Direction 1 is ascending, and 0 takes the model's direction. Any other value, such as -1,
    // sorts descending.
    bool ascending = direction == 1;
    if (direction == 0) {
        // The column model's direction for the selected folder's kind;
        // ascending without a node model.
        ICollectionModel* pModel = m_context.Run().GetCollectionModel();
        ascending = !pModel || pModel->GetSortDirection() == 1;
    }
    const NoteColumnDef* column = FindNoteColumn(columnCode);
    // A column with no definition, or with no order function, always reports this record as the
    // greater one.
    if (!column || !column->order)
        return 1;
    return column->order(column->code, *this, *other, ascending);
}
