/*
 * A display record over a note inner-joined with its type and variety. Three bindings together
 * give the field count and exchange each row's members, with the note's unlisted text columns kept
 * by name. The set builds its own select over that join, opens one note by id, and answers the
 * list contract (ids, cell texts by column code, display names, search texts, picture paths,
 * column comparisons) from the bound members. Several answers call FillFields first, so a set that
 * fills on demand reads only the members they name. Picture settings, picture paths and set names
 * come from the context unless a caller has given its own through UsePictureSources or
 * UseSetNames.
 */
#include "data/records/collectionitemsset.h"

#include "data/context/appcontext.h"
#include "data/context/referencelists.h"
#include "data/pictures/notepicturename.h"
#include "data/pictures/picturepathcache.h"
#include "data/records/notecolumns.h"
#include "data/records/storedbinding.h"
#include "data/records/varietytexts.h"
#include "data/session/appinterfaces.h"
#include "data/session/appsettings.h"
#include "data/session/folders.h"
#include "data/session/guarded.h"
#include "data/session/runstate.h"
#include "data/statements/notestatements.h"
#include "data/statements/reportsort.h"
#include "data/values/catalognumber.h"
#include "res/schema/storedfields.h"

#include <QDir>
#include <stdexcept>

namespace {

using S = CCollectionItemsSet;
using storedbinding::Binding;

// The note's own columns; the texts it gained later are kept by name.
const Binding<S>& NoteBinding()
{
    // With addedTextsToStore, the note's text columns that are not listed here are kept by name in
    // the map DoFieldExchange passes to this binding, and AddedText reads them back.
    static const Binding<S> binding("My Collection",
                                    {
                                        {"ID", &S::m_ID},
                                        {"Defects", &S::m_Defects},
                                        {"Quantity", &S::m_Quantity},
                                        {"Comments", &S::m_Comments},
                                        {"Date Purchased", &S::m_Date_Purchased},
                                        {"Current Value", &S::m_Current_Value},
                                        {"Amount Paid", &S::m_Amount_Paid},
                                        {"Location", &S::m_Location},
                                        {"Serial Number", &S::m_Serial_Number},
                                        {"Grading Service", &S::m_Grading_Service},
                                        {"Dealer", &S::m_Dealer},
                                        {"Date Sold", &S::m_Date_Sold},
                                        {"Sold To", &S::m_Sold_To},
                                        {"Sold For", &S::m_Sold_For},
                                        {"Want", &S::m_Want},
                                        {"ImportOldID", &S::m_ImportOldID},
                                        {"Profit", &S::m_Profit},
                                        {"AskingPrice", &S::m_AskingPrice},
                                        {"CharterNumber", &S::m_CharterNumber},
                                        {"CatalogNumber", &S::m_CatalogNumber},
                                        {"Grade", &S::m_Grade},
                                        {"UDF1", &S::m_UDF1},
                                        {"UDF2", &S::m_UDF2},
                                        {"Status", &S::m_Status},
                                        {"Signature1", &S::m_Signature1},
                                        {"Signature2", &S::m_Signature2},
                                        {"BarCode", &S::m_BarCode},
                                        {"SerialNumber2", &S::m_SerialNumber2},
                                        {"Sell", &S::m_Sell},
                                        {"Show Sell Info", &S::m_Show_Sell_Info},
                                        {"Show Buy Info", &S::m_Show_Buy_Info},
                                        {"VarietyID", &S::m_VarietyID},
                                        {"TypeID", &S::m_TypeID},
                                        {"GradingServiceId", &S::m_GradingServiceId},
                                        {"SetId", &S::m_SetId},
                                        {"SetId2", &S::m_SetId2},
                                        {"UserValue", &S::m_UserValue},
                                        {"SetId3", &S::m_SetId3},
                                        {"CustomerId", &S::m_CustomerId},
                                        {"LocationId", &S::m_LocationId},
                                        {"DealerId", &S::m_DealerId},
                                        {"CollectionId", &S::m_CollectionId},
                                        {"ShortDesc", &S::m_ShortDesc},
                                        {"Bitmap", &S::m_Bitmap},
                                        {"Bitmap2", &S::m_Bitmap2},
                                        {"NationalCity", &S::m_NationalCity},
                                        {"NationalBank", &S::m_NationalBank},
                                        {"NationalState", &S::m_NationalState},
                                    },
                                    {.addedTextsToStore = true});
    return binding;
}

// The columns of the note's type the notes show.
const Binding<S>& TypeBinding()
{
    // Only these type columns are bound; the type's other columns are not read into this set.
    static const Binding<S> binding("Types", {
                                                 {"Keywords", &S::m_Keywords},
                                                 {"SearchDescriptions", &S::m_SearchDescriptions},
                                                 {"eBayID", &S::m_eBayID},
                                                 {"BackDesign", &S::m_BackDesign},
                                                 {"Country", &S::m_Country},
                                                 {"Denomination", &S::m_Denomination},
                                                 {"Description", &S::m_Description},
                                                 {"Designer", &S::m_Designer},
                                                 {"FaceDesign", &S::m_FaceDesign},
                                                 {"Group", &S::m_Group},
                                                 {"Imprint", &S::m_Imprint},
                                                 {"Series Letters", &S::m_Series_Letters},
                                                 {"TypeWeight", &S::m_TypeWeight},
                                                 {"YearsPrinted", &S::m_YearsPrinted},
                                             });
    return binding;
}

const Binding<S>& VarietyBinding()
{
    // The shared variety texts plus the variety's SerialNumbers, which lands in m_SerialNumbers2.
    static const Binding<S> binding(
        "Varieties", storedbinding::Joined(VarietyTexts<S>(), {
                                                                  {"SerialNumbers", &S::m_SerialNumbers2},
                                                              }));
    return binding;
}

} // namespace

CCollectionItemsSet::CCollectionItemsSet(CAppContext& context, CDaoDatabase* pDatabase)
    : CDisplayRecord(context, pDatabase), m_context(context)
{
    // The field count is the sum of the three bindings, the same three DoFieldExchange walks, so a
    // column added to any binding is counted here as well.
    m_nFields = NoteBinding().Count() + TypeBinding().Count() + VarietyBinding().Count();
    // Opens as a dynaset unless a caller names another type; a reading across many ids opens
    // snapshots instead.
    m_nDefaultType = dbOpenDynaset;
}

CCollectionItemsSet::~CCollectionItemsSet()
{
    if (!IsOpen())
        return;
    // Close is wrapped in RunReported at the quiet level, as a destructor is no place for an
    // exception to leave.
    RunReported(DaoReport::Quiet, [this] { Close(); });
}

QString CCollectionItemsSet::GetDefaultSQL()
{
    // Names the three tables only; the reads of this set go through GetSelectSQL and its join.
    return QStringLiteral("[My Collection],[Types],[Varieties]");
}

void CCollectionItemsSet::DoFieldExchange(CDaoFieldExchange* pFX)
{
    pFX->SetFieldType(CDaoFieldExchange::outputColumn);
    // Only the note's binding receives m_AddedTexts; the type and variety bindings keep no added
    // texts.
    NoteBinding().Exchange(pFX, *this, &m_AddedTexts);
    TypeBinding().Exchange(pFX, *this);
    VarietyBinding().Exchange(pFX, *this);

    // An empty block holds no data at all.
    if (m_Bitmap.isEmpty())
        m_Bitmap = QByteArray();
    if (m_Bitmap2.isEmpty())
        m_Bitmap2 = QByteArray();
}

QStringList CCollectionItemsSet::BoundFieldNames()
{
    // Names in the same note, type, variety order as the exchange.
    return NoteBinding().BoundNames() + TypeBinding().BoundNames() + VarietyBinding().BoundNames();
}

QString CCollectionItemsSet::AddedText(const char* column) const
{
    const auto found = m_AddedTexts.find(QLatin1String(column));
    // A column the row did not carry as an added text gives an empty string.
    return found == m_AddedTexts.end() ? QString() : found->second;
}

qint32 CCollectionItemsSet::NoteNumber(const QString& column) const
{
    // The qint32 member bound to that column name, for example "Quantity" gives m_Quantity; a name
    // that finds no such member gives 0.
    const qint32* value = NoteBinding().MemberOf<qint32>(*this, column);
    return value ? *value : 0;
}

QString CCollectionItemsSet::GetSelectSQL(const QString& tableName)
{
    // The select list over the three-table join with no WHERE; OpenByID appends its own condition.
    return QStringLiteral("SELECT ") + GetSelectList() + QStringLiteral(" FROM ") + GetFromTables();
}

QString CCollectionItemsSet::GetSelectList()
{
    // Every note column, then the type and variety columns by name.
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
    // Inner joins: a note whose TypeID or VarietyID matches no row is not read by this set at all.
    return QStringLiteral("([My Collection] INNER JOIN Types ON [My Collection].TypeID = Types.TypeID) INNER "
                          "JOIN [Varieties] ON [My Collection].[VarietyID] = [Varieties].[VarietyID]");
}

bool CCollectionItemsSet::OpenByID(qint32 id)
{
    return ReportFailures(DaoReport::Own, false, [&] {
        // A dynaset with the id bound to the ByIdWhere parameter; true once the open returns, and
        // any failure goes to ReportFailures.
        OpenWithValues(dbOpenDynaset, GetSelectSQL() + notestatements::ByIdWhere(), {id});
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
    // A type whose SearchDescriptions is false searches titles only.
    return !m_SearchDescriptions;
}

QString CCollectionItemsSet::GetSearchText(bool bEscapeQuotes)
{
    // A copy: the keywords stay as the row holds them, so a later Update
    // cannot write the escaped form back to [Types].
    QString keywords = m_Keywords;
    if (bEscapeQuotes)
        keywords.replace(u'"', QStringLiteral("%22"));
    // No keywords: with FR number "1000" and series "1934*" the text is "Fr+1000+1934 star "; with
    // no FR number it is "+1934 star ".
    if (keywords.isEmpty()) {
        QString text;
        if (!m_FRNum.isEmpty())
            text = QStringLiteral("Fr+") + m_FRNum;
        text += u'+';
        text += m_Series;
        text.replace(u'*', QStringLiteral(" star "));
        return text;
    }
    // With keywords "Silver Cert" and FR number "1650" this gives "Silver Cert %2B1650", the plus
    // sent encoded; an empty FR number leaves "Silver Cert %2B".
    return keywords + QStringLiteral(" %2B") + m_FRNum;
}

QString CCollectionItemsSet::GetQuotedSearchText(bool bEscapeQuotes)
{
    // The same copy and escaping as GetSearchText, but the keywords alone: empty when the type has
    // none.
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
    // Only the three members this lookup reads are filled, so a set that fills on demand reads
    // nothing else.
    FillFields({&m_UseGraphic, &m_TypeID, &m_Country});
    // Lists ask this for every painted note without a picture of its own.
    CAppSettings& settings = PictureSettings();
    CPicturePathCache& paths = PicturePaths();
    // No graphic name: the type's image, looked up by TypeID and country.
    if (m_UseGraphic.isEmpty())
        return paths.CatalogImagePath(settings, bFound, m_TypeID, bReverse, m_Country);
    const QString path = paths.CatalogImagePathByName(settings, bFound, m_Country, m_UseGraphic, bReverse);
    // A named graphic that yields the not-available image falls back to the type's image, so a
    // missing named file does not hide the type's picture.
    if (path.contains(QLatin1String("ImageNotAvailable"), Qt::CaseSensitive))
        return paths.CatalogImagePath(settings, bFound, m_TypeID, bReverse, m_Country);
    return path;
}

QString CCollectionItemsSet::GetReportOrderBy(const QString& sortText)
{
    return NoteReportSortToSQL(sortText);
}

qint32 CCollectionItemsSet::GetID()
{
    // Only the id is filled, which is all that locating a row by its id needs.
    FillFields({&m_ID});
    return m_ID;
}

QString CCollectionItemsSet::GetFieldText(quint16 columnCode)
{
    // Everything is filled, as a column's text function may read any member; an unknown code or a
    // column without one gives "NYI".
    FillFields();
    const NoteColumnDef* column = FindNoteColumn(columnCode);
    return column && column->text ? column->text(*this) : QStringLiteral("NYI");
}

QString CCollectionItemsSet::GetDisplayName()
{
    // Parts are joined in this order, each followed by three spaces and empty ones skipped: series
    // "1934" and denomination "$5" alone give "1934   $5   ".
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
    // Only the key column, code -1, has a name; every other code gives an empty string.
    return columnCode == -1 ? QStringLiteral("ID") : QString();
}

std::unique_ptr<CDisplayRecord> CCollectionItemsSet::NewOfKindOn(CDaoDatabase& db)
{
    // A set of this class on another connection, sharing this set's context, so its rows give the
    // same texts and pages.
    return std::make_unique<CCollectionItemsSet>(m_context, &db);
}

QString CCollectionItemsSet::GetKeyColumnSQL()
{
    // Qualified by table, since the join carries other tables' columns too.
    return QStringLiteral("[My Collection].[ID]");
}

void CCollectionItemsSet::EditRecord()
{
    // Without a note sheet nothing opens.
    INoteSheet* pSheet = m_context.NoteSheet();
    if (!pSheet)
        return;
    // The sheet is given this set itself, standing on its current row.
    RunReported(DaoReport::Own, [&] { pSheet->OpenForRecord(this); });
}

QString CCollectionItemsSet::GetImagePath(int slot)
{
    // Slots run from 1 to kImageSlots; 0 or anything past the last gives an empty path.
    if (slot < 1 || slot > kImageSlots)
        return {};
    FillFields({&m_ID});
    CAppSettings& settings = PictureSettings();
    const QString folder = PicturesFolderOrDefault(settings.GetImagesDirectory());
    // No pictures folder at all gives an empty path rather than one under an empty folder.
    if (folder.isEmpty())
        return {};
    return notepicture::PathIn(folder, m_ID, slot);
}

void CCollectionItemsSet::UsePictureSources(CAppSettings& settings, CPicturePathCache& paths)
{
    // Neither is owned: both must outlive this set's use of them, and until this is called the
    // context's own are used.
    m_pPictureSettings = &settings;
    m_pPicturePaths = &paths;
}

QString CCollectionItemsSet::SetName(qint32 setId) const
{
    // A given name function replaces the context's reference-list lookup for every set id.
    return m_setNames ? m_setNames(setId) : m_context.ReferenceLists().Name(ReferenceTable::Sets, setId);
}

void CCollectionItemsSet::UseSetNames(std::function<QString(qint32)> names)
{
    m_setNames = std::move(names);
}

CAppSettings& CCollectionItemsSet::PictureSettings() const
{
    return m_pPictureSettings ? *m_pPictureSettings : m_context.Settings();
}

CPicturePathCache& CCollectionItemsSet::PicturePaths() const
{
    return m_pPicturePaths ? *m_pPicturePaths : m_context.PictureChanges().PicturePaths();
}

QByteArray CCollectionItemsSet::GetBitmapCopy(bool bFront)
{
    // The front picture is m_Bitmap, the back m_Bitmap2.
    const QByteArray& block = bFront ? m_Bitmap : m_Bitmap2;
    if (block.isEmpty())
        return {};
    // Built from the bytes, so the returned array shares no data with the member.
    return QByteArray(block.constData(), block.size());
}

int CCollectionItemsSet::CompareByColumn(CDisplayRecord* pOther, quint16 columnCode, int direction)
{
    auto* other = dynamic_cast<CCollectionItemsSet*>(pOther);
    // A set of another class compares as equal.
    if (!other)
        return 0;

    // Direction 1 is ascending, 0 takes the model's direction, and any other value sorts
    // descending.
    bool ascending = direction == 1;
    if (direction == 0) {
        // The column model's direction for the selected folder's kind;
        // ascending without a node model.
        ICollectionModel* pModel = m_context.Run().GetCollectionModel();
        ascending = !pModel || pModel->GetSortDirection() == 1;
    }
    const NoteColumnDef* column = FindNoteColumn(columnCode);
    // An unknown column, or one without an order function, answers 1.
    if (!column || !column->order)
        return 1;
    return column->order(column->code, *this, *other, ascending);
}
