#include "data/collectionitemsset.h"

#include "data/appinterfaces.h"
#include "data/catalognumber.h"
#include "data/collectapp.h"
#include "data/guarded.h"
#include "data/nullnumbers.h"
#include "data/picturepathcache.h"

#include <QDir>
#include <stdexcept>

namespace {

// Compares the leading decimal digits of two catalogue numbers as whole
// numbers of any length (no text, or no leading digit, reads as 0).
int CompareLeadingNumbers(const QString& first, const QString& second)
{
    auto digits = [](const QString& text) {
        qsizetype end = 0;
        while (end < text.size() && text.at(end) >= u'0' && text.at(end) <= u'9')
            ++end;
        QString number = text.left(end);
        while (number.size() > 1 && number.startsWith(u'0'))
            number.remove(0, 1);
        if (number.isEmpty())
            number = QStringLiteral("0");
        return number;
    };
    const QString a = digits(first);
    const QString b = digits(second);
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    const int order = a.compare(b);
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

int Sign(qint64 value)
{
    return value < 0 ? -1 : (value > 0 ? 1 : 0);
}

} // namespace

CCollectionItemsSet::CCollectionItemsSet(CDaoDatabase* pDatabase) : CDisplayRecord(pDatabase)
{
    m_nFields = kFieldCount;
    m_nDefaultType = dbOpenDynaset;
}

CCollectionItemsSet::~CCollectionItemsSet()
{
    if (!IsOpen())
        return;
    RunReported(DaoReport::Quiet, [this] { Close(); });
}

QString CCollectionItemsSet::GetDefaultDBName()
{
    return theApp().GetDatabasePath();
}

QString CCollectionItemsSet::GetDefaultSQL()
{
    return QStringLiteral("[My Collection],[Types],[Varieties]");
}

void CCollectionItemsSet::DoFieldExchange(CDaoFieldExchange* pFX)
{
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
}

QString CCollectionItemsSet::GetSelectSQL(const QString& tableName)
{
    return QStringLiteral("SELECT ") + GetSelectList() + QStringLiteral(" FROM ") + GetFromTables();
}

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

QString CCollectionItemsSet::NotesJoin()
{
    return QStringLiteral("([My Collection] INNER JOIN Types ON [My Collection].TypeID = Types.TypeID) INNER "
                          "JOIN [Varieties] ON [My Collection].[VarietyID] = [Varieties].[VarietyID]");
}

bool CCollectionItemsSet::OpenByID(qint32 id)
{
    return ReportFailures(DaoReport::Own, false, [&] {
        Open(dbOpenDynaset, GetSelectSQL() + QString::asprintf(" WHERE [My Collection].[ID] = %d", id), 0);
        return true;
    });
}

// ---- contract

QString CCollectionItemsSet::GetSearchCategory()
{
    return m_eBayID;
}

bool CCollectionItemsSet::SearchTitlesOnly()
{
    return !m_SearchDescriptions;
}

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

QString CCollectionItemsSet::GetNoImageName(bool& bFound, const QString& text, bool bReverse)
{
    FillFields({&m_UseGraphic, &m_TypeID, &m_Country});
    // Lists ask this for every painted note without a picture of its own.
    CCollectApp& app = theApp();
    if (m_UseGraphic.isEmpty())
        return picturepathcache::CatalogImagePath(app, bFound, m_TypeID, bReverse, m_Country);
    const QString path =
        picturepathcache::CatalogImagePathByName(app, bFound, m_Country, m_UseGraphic, bReverse);
    if (path.contains(QLatin1String("ImageNotAvailable"), Qt::CaseSensitive))
        return picturepathcache::CatalogImagePath(app, bFound, m_TypeID, bReverse, m_Country);
    return path;
}

QString CCollectionItemsSet::GetReportOrderBy(const QString& sortText)
{
    return CCollectApp::NoteReportSortToSQL(sortText);
}

qint32 CCollectionItemsSet::GetID()
{
    FillFields({&m_ID});
    return m_ID;
}

QString CCollectionItemsSet::MoneyText(const COleCurrency& value)
{
    QString text;
    theApp().FormatCurrency(value, text, true, CCollectApp::NullAsDashes);
    return text;
}

QString CCollectionItemsSet::DateText(const COleDateTime& value)
{
    if (value.GetStatus() == COleDateTime::null)
        return {};
    return value.Format(QStringLiteral("%m/%d/%y"));
}

QString CCollectionItemsSet::GetFieldText(quint16 columnCode)
{
    FillFields();
    switch (columnCode) {
    case 0:
        return m_Country;
    case 1:
        return m_Denomination;
    case 2:
        return m_Description;
    case 3:
        return m_Series;
    case 4:
        return m_GovtSignatures;
    case 5:
        return m_Grade;
    case 6:
        return m_QtyPrinted;
    case 7:
        return MoneyText(m_Current_Value);
    case 8:
        return DateText(m_Date_Purchased);
    case 9:
        return MoneyText(m_Amount_Paid);
    case 10:
        return m_Profit.GetStatus() == COleCurrency::valid ? MoneyText(m_Profit) : QString();
    case 11:
        return m_Want ? QStringLiteral("Yes") : QString();
    case 12:
        return DateText(m_Date_Sold);
    case 13:
        return m_Sold_To;
    case 14:
        return MoneyText(m_Sold_For);
    case 15:
        return m_Dealer;
    case 16:
        return m_Grading_Service;
    case 17:
        return m_Location;
    case 18:
        return nullnumbers::Text(m_Quantity);
    case 19:
        return m_Variety;
    case 20:
        return m_PickNum;
    case 21:
        return m_Serial_Number;
    case 22:
        return m_Comments;
    case 23:
        return m_FRNum;
    case 24:
        return m_KLNum;
    case 25:
        return m_CharterNumber;
    case 26:
        return m_Seal;
    case 27:
        return m_Color;
    case 28:
        return m_Imprint;
    case 29:
        return m_FaceDesign;
    case 30:
        return m_BackDesign;
    case 31:
        return m_Defects;
    case 32:
        return m_YearsPrinted;
    case 33:
        return m_BankSignatures;
    case 34:
        return m_Bank;
    case 35:
        return m_City;
    case 36:
        return m_Rarity;
    case 37:
        return m_Printer;
    case 38:
        return m_State;
    case 39:
        return {};
    case 40:
        return m_Signatures;
    case 41:
        return m_VarietyDenomination;
    case 54:
        return m_CatNum;
    case 55:
        return m_Type;
    case 67:
        return m_Country;
    case 69:
        return m_NationalCity;
    case 70:
        return m_NationalBank;
    case 71:
        return theApp().GetSetName(m_SetId);
    case 72:
        return theApp().GetSetName(m_SetId2);
    case 73:
        return theApp().GetSetName(m_SetId3);
    case 74:
        return m_UDF1;
    case 75:
        return m_UDF2;
    case 76:
        return m_NationalState;
    case 77:
        return m_Signature1;
    case 78:
        return m_Signature2;
    case 79:
        return m_Serial_Number;
    case 80:
        return m_SerialNumber2;
    case 81:
        return m_UseGraphic;
    case 84:
        return m_CatalogNumber;
    case 91:
        return m_BarCode;
    case 96:
        return QString::number(m_ID);
    case 98:
        return m_Status;
    default:
        return QStringLiteral("NYI");
    }
}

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

QString CCollectionItemsSet::GetFieldName(int columnCode)
{
    return columnCode == -1 ? QStringLiteral("ID") : QString();
}

void CCollectionItemsSet::EditRecord()
{
    INoteSheet* pSheet = theApp().GetNoteSheet();
    if (!pSheet)
        return;
    RunReported(DaoReport::Own, [&] { pSheet->OpenForRecord(this); });
}

QString CCollectionItemsSet::GetImagePath(int slot)
{
    if (slot < 1 || slot > kImageSlots)
        return {};
    FillFields({&m_ID});
    CCollectApp& app = theApp();
    QString folder = app.GetImagesDirectory();
    // Before the folder setting is read (tools, tests), the setting's own
    // default: never a file at the file-system root.
    if (folder.isEmpty())
        folder = app.GetProductFolder(QStringLiteral("NoteImages"));
    if (folder.isEmpty())
        return {};
    const QString name = QStringLiteral("BankNote%1(%2).jpg").arg(m_ID).arg(slot);
    return QDir(folder).filePath(name);
}

QByteArray CCollectionItemsSet::GetBitmapCopy(bool bFront)
{
    const QByteArray& block = bFront ? m_Bitmap : m_Bitmap2;
    if (block.isEmpty())
        return {};
    return QByteArray(block.constData(), block.size());
}

int CCollectionItemsSet::CompareByColumn(CDisplayRecord* pOther, quint16 columnCode, int direction)
{
    auto* other = dynamic_cast<CCollectionItemsSet*>(pOther);
    if (!other)
        return 0;

    bool ascending = direction == 1;
    if (direction == 0) {
        // The column model's direction for the selected folder's kind;
        // ascending without a node model.
        ICollectionModel* pModel = theApp().GetCollectionModel();
        ascending = !pModel || pModel->GetSortDirection() == 1;
    }
    const int s = ascending ? 1 : -1;

    switch (columnCode) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
    case 13:
    case 15:
    case 16:
    case 17:
    case 19:
    case 21:
    case 22:
    case 25:
    case 26:
    case 27:
    case 30:
    case 31:
    case 32:
    case 33:
    case 34:
    case 35:
    case 38:
    case 40:
    case 67:
    case 74:
    case 75:
    case 77:
    case 78:
    case 80:
    case 81:
    case 98:
        return Sign(GetFieldText(columnCode).compare(other->GetFieldText(columnCode), Qt::CaseInsensitive)) *
               s;

    case 7:
    case 9:
    case 10:
    case 14: {
        auto amount = [columnCode](const CCollectionItemsSet& set) -> const COleCurrency& {
            switch (columnCode) {
            case 7:
                return set.m_Current_Value;
            case 9:
                return set.m_Amount_Paid;
            case 10:
                return set.m_Profit;
            default:
                return set.m_Sold_For;
            }
        };
        const COleCurrency& mine = amount(*this);
        const COleCurrency& theirs = amount(*other);
        if (mine.GetStatus() != COleCurrency::valid || theirs.GetStatus() != COleCurrency::valid)
            return 0;
        return Sign(mine.m_cur < theirs.m_cur ? -1 : (mine.m_cur > theirs.m_cur ? 1 : 0)) * s;
    }

    case 8:
    case 12: {
        const COleDateTime& mine = columnCode == 8 ? m_Date_Purchased : m_Date_Sold;
        const COleDateTime& theirs = columnCode == 8 ? other->m_Date_Purchased : other->m_Date_Sold;
        if (mine.GetStatus() != COleDateTime::valid)
            return -s;
        if (theirs.GetStatus() != COleDateTime::valid)
            return s;
        if (mine < theirs)
            return -s;
        if (mine > theirs)
            return s;
        return 0;
    }

    case 11:
        return Sign(int(m_Want) - int(other->m_Want)) * s;
    case 18:
        // In 64 bits: a null quantity reads as a huge pseudo-null value.
        return Sign(qint64(m_Quantity) - qint64(other->m_Quantity)) * s;

    case 23:
        return CompareLeadingNumbers(m_FRNum, other->m_FRNum) * s;
    case 24:
        return CompareLeadingNumbers(m_KLNum, other->m_KLNum) * s;

    case 54:
        return theApp().CompareCatalogNumbers(m_CatNum, other->m_CatNum, ascending);
    case 84:
        return theApp().CompareCatalogNumbers(m_CatalogNumber, other->m_CatalogNumber, ascending);

    case 71:
    case 72:
    case 73:
        return Sign(GetFieldText(columnCode).compare(other->GetFieldText(columnCode), Qt::CaseInsensitive)) *
               s;

    default:
        return 1;
    }
}
