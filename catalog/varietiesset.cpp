/*
 * Binds a catalogue variety row, read from Varieties inner-joined with its Types row, to
 * CVarietiesSet's members. It answers the list, search, sort and picture questions that the
 * collection views ask of a row. Two static bindings, one for the variety columns and one for the
 * type columns, size the field count and drive both field exchange and the copy constructor. The
 * select list and FROM clause feed NotesQuery, which BuildNodeQuery narrows by the tree node being
 * shown. A table of numeric column codes maps each list column to its SQL name and string member.
 * Most text, sort and write lookups go through that table, and codes 55 and 97 are tested on their
 * own.
 */
#include "catalog/varietiesset.h"

#include "catalog/catalogpictures.h"
#include "catalog/varietyhtml.h"
#include "collection/columns/headermgr.h"
#include "collection/columns/listkinds.h"
#include "collection/model/catalognodes.h"
#include "collection/model/coincollobject.h"
#include "collection/model/collectionmodels.h"
#include "data/context/appcontext.h"
#include "data/context/dataservices.h"
#include "data/records/collectionitemsset.h"
#include "data/records/storedbinding.h"
#include "data/records/varietytexts.h"
#include "data/session/appsettings.h"
#include "data/session/folders.h"
#include "data/session/guarded.h"
#include "data/statements/typestatements.h"
#include "data/values/catalognumber.h"
#include "data/values/nullnumbers.h"
#include "platform/dao/dao.h"
#include "platform/jetsql/jetsql.h"

#include <QDir>
#include <array>

namespace {

// The list columns the set shows, by code: the column of [Varieties] and
// the bound member.
struct CodeColumn
{
    // The list-column code that callers pass in. Each code appears once in the table, so
    // FindCode's first match is the only one.
    int code;
    // Bracketed column name in Varieties. WriteFieldText strips the first and last characters to
    // get the bare name, so the brackets must stay.
    const char* column;
    // Pointer to the QString member holding this column's text, applied with ->* in TextOfCode and
    // GetFieldText.
    QString CVarietiesSet::*member;
};

// Codes 55 and 97 are not in this table; each lookup below tests them before or instead of
// FindCode.
const std::array<CodeColumn, 22> kCodeColumns{{
    {3, "[Series]", &CVarietiesSet::m_Series},
    {4, "[GovtSignatures]", &CVarietiesSet::m_GovtSignatures},
    {6, "[QtyPrinted]", &CVarietiesSet::m_QtyPrinted},
    {19, "[Variety]", &CVarietiesSet::m_Variety},
    {20, "[PickNum]", &CVarietiesSet::m_PickNum},
    {21, "[SerialNumbers]", &CVarietiesSet::m_SerialNumbers},
    {23, "[FRNum]", &CVarietiesSet::m_FRNum},
    {24, "[KLNum]", &CVarietiesSet::m_KLNum},
    {25, "[CharterNum]", &CVarietiesSet::m_CharterNum},
    {26, "[Seal]", &CVarietiesSet::m_Seal},
    {27, "[Color]", &CVarietiesSet::m_Color},
    {32, "[Date]", &CVarietiesSet::m_Date},
    {33, "[BankSignatures]", &CVarietiesSet::m_BankSignatures},
    {34, "[Bank]", &CVarietiesSet::m_Bank},
    {35, "[City]", &CVarietiesSet::m_City},
    {36, "[Rarity]", &CVarietiesSet::m_Rarity},
    {37, "[Printer]", &CVarietiesSet::m_Printer},
    {38, "[State]", &CVarietiesSet::m_State},
    {40, "[Signatures]", &CVarietiesSet::m_Signatures},
    {41, "[VarietyDenomination]", &CVarietiesSet::m_VarietyDenomination},
    {54, "[CatNum]", &CVarietiesSet::m_CatNum},
    {81, "[UseGraphic]", &CVarietiesSet::m_UseGraphic},
}};

const CodeColumn* FindCode(int code)
{
    // A linear scan of the 22 entries. It returns nullptr for any code not listed, which callers
    // treat as no such column.
    for (const CodeColumn& entry : kCodeColumns) {
        if (entry.code == code)
            return &entry;
    }
    return nullptr;
}

using S = CVarietiesSet;

const storedbinding::Binding<S>& VarietyBinding()
{
    // The Varieties columns are the VarietyTexts columns joined with the six listed here. Their
    // count, added to the type binding's count, sizes the set.
    static const storedbinding::Binding<S> binding(
        "Varieties", storedbinding::Joined(VarietyTexts<S>(), {
                                                                  {"VarietyID", &S::m_VarietyID},
                                                                  {"PictureID", &S::m_PictureID},
                                                                  {"Design", &S::m_Design},
                                                                  {"ReverseDesign", &S::m_ReverseDesign},
                                                                  {"AddedByUser", &S::m_AddedByUser},
                                                                  {"TypeID", &S::m_TypeID},
                                                              }));
    return binding;
}

// The columns of the variety's type the select joins.
const storedbinding::Binding<S>& TypeBinding()
{
    static const storedbinding::Binding<S> binding("Types",
                                                   {
                                                       {"SearchDescriptions", &S::m_SearchDescriptions},
                                                       {"DenomWeight", &S::m_DenomWeight},
                                                       {"TypeWeight", &S::m_TypeWeight},
                                                       {"Country", &S::m_Country},
                                                       {"Denomination", &S::m_Denomination},
                                                       {"Description", &S::m_Description},
                                                   });
    return binding;
}

// Code of the owned-count column, whose text comes from the data services by VarietyID rather than
// from a member.
constexpr int kOwnedCode = 97;
// Code of the variety's type column. It reads from m_Type, is never written, and gives no field
// text.
constexpr int kVarietyTypeCode = 55;

// The columns of the joined select a list may name, by their bare names.
const QStringList& SelectColumnNames()
{
    // These names must match the bare names in GetSelectList, because SelectColumnOf accepts only
    // names found here.
    static const QStringList names{QStringLiteral("VarietyID"),
                                   QStringLiteral("Date"),
                                   QStringLiteral("PictureID"),
                                   QStringLiteral("Variety"),
                                   QStringLiteral("QtyPrinted"),
                                   QStringLiteral("Design"),
                                   QStringLiteral("ReverseDesign"),
                                   QStringLiteral("AddedByUser"),
                                   QStringLiteral("SerialNumbers"),
                                   QStringLiteral("City"),
                                   QStringLiteral("GovtSignatures"),
                                   QStringLiteral("BankSignatures"),
                                   QStringLiteral("Signatures"),
                                   QStringLiteral("DenomWeight"),
                                   QStringLiteral("TypeWeight"),
                                   QStringLiteral("KLNum"),
                                   QStringLiteral("Series"),
                                   QStringLiteral("UseGraphic"),
                                   QStringLiteral("FRNum"),
                                   QStringLiteral("CharterNum"),
                                   QStringLiteral("Rarity"),
                                   QStringLiteral("Bank"),
                                   QStringLiteral("Printer"),
                                   QStringLiteral("SearchDescriptions"),
                                   QStringLiteral("Country"),
                                   QStringLiteral("Denomination"),
                                   QStringLiteral("Description"),
                                   QStringLiteral("CatNum"),
                                   QStringLiteral("Seal"),
                                   QStringLiteral("Color"),
                                   QStringLiteral("VarietyDenomination"),
                                   QStringLiteral("PickNum"),
                                   QStringLiteral("Type"),
                                   QStringLiteral("State"),
                                   QStringLiteral("TypeID")};
    return names;
}

// The bare column name of an SQL expression ("[Country]", "Types.Country"),
// when it names a column of the select; empty otherwise.
QString SelectColumnOf(const QString& expression)
{
    QString name = expression.trimmed();
    // Example: "Types.[Country]" loses everything up to its last dot, giving "[Country]". It then
    // loses its brackets, giving "Country", which matches case-insensitively and is returned in
    // this list's spelling.
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot >= 0)
        name = name.mid(dot + 1);
    if (name.startsWith(u'[') && name.endsWith(u']'))
        name = name.mid(1, name.size() - 2);
    for (const QString& column : SelectColumnNames()) {
        if (column.compare(name, Qt::CaseInsensitive) == 0)
            return column;
    }
    return {};
}

} // namespace

// The field count is the sum of both bindings, matching the two Exchange calls in DoFieldExchange.
CVarietiesSet::CVarietiesSet(CAppContext& context, CDaoDatabase* pDatabase)
    : CTableSet(pDatabase, "Varieties", VarietyBinding().Count() + TypeBinding().Count()), m_context(context)
{
}

// The copy is built on a null database and shares other's context. It takes every bound member of
// both bindings from other.
CVarietiesSet::CVarietiesSet(const CVarietiesSet& other)
    : CTableSet(nullptr, "Varieties", VarietyBinding().Count() + TypeBinding().Count()),
      m_context(other.m_context)
{
    VarietyBinding().CopyMembers(*this, other);
    TypeBinding().CopyMembers(*this, other);
}

void CVarietiesSet::DoFieldExchange(CDaoFieldExchange* pFX)
{
    pFX->SetFieldType(CDaoFieldExchange::outputColumn);
    VarietyBinding().Exchange(pFX, *this);
    TypeBinding().Exchange(pFX, *this);
}

// ------------------------------------------------------------- statements

QString CVarietiesSet::GetSelectList()
{
    // The joined select: Types supplies the two weights, country, denomination, description and
    // search flag, and Varieties every other column.
    return QStringLiteral(
               "Varieties.[VarietyID], Varieties.[Date], Varieties.[PictureID], Varieties.[Variety], "
               "Varieties.QtyPrinted, Varieties.Design, Varieties.ReverseDesign, Varieties.AddedByUser,") +
           QStringLiteral(
               "Varieties.SerialNumbers, Varieties.City, Varieties.[GovtSignatures], "
               "Varieties.BankSignatures, Varieties.Signatures, Types.DenomWeight, Types.TypeWeight, "
               "Varieties.KLNum, Varieties.Series,") +
           QStringLiteral("Varieties.UseGraphic, Varieties.FRNum, Varieties.CharterNum, Varieties.Rarity, "
                          "Varieties.Bank, Varieties.Printer, Types.SearchDescriptions, Types.Country, "
                          "Types.Denomination, Types.Description,") +
           QStringLiteral("Varieties.CatNum, Varieties.Seal, Varieties.Color, Varieties.VarietyDenomination, "
                          "Varieties.PickNum, Varieties.Type, Varieties.State, Varieties.TypeID");
}

QString CVarietiesSet::GetFromTables()
{
    // Inner join: a variety whose TypeID has no Types row is left out of every select.
    return QStringLiteral("(Varieties INNER JOIN [Types] ON [Varieties].[TypeID] = [Types].[TypeID])");
}

std::unique_ptr<CDisplayRecord> CVarietiesSet::NewOfKindOn(CDaoDatabase& db)
{
    return std::make_unique<CVarietiesSet>(m_context, &db);
}

QString CVarietiesSet::GetKeyColumnSQL()
{
    return QStringLiteral("[Varieties].[VarietyID]");
}

QString CVarietiesSet::GetSelectSQL(const QString&)
{
    // The argument is ignored; the select is always the full joined list with no condition.
    return NotesQuery(GetSelectList(), GetFromTables()).ToSql();
}

NotesQuery CVarietiesSet::BuildNodeQuery(CCoinCollObject* pNode, CDisplayRecord* pOther, bool bWithOrder,
                                         const QString& orderText)
{
    // With no node, the query selects every variety with no filter and no order.
    NotesQuery query(GetSelectList(), GetFromTables());
    if (!pNode)
        return query;
    CHeaderMgr* pColumns = CCollectionModels::Of(m_context).Columns();
    const bool otherIsVarieties = dynamic_cast<CVarietiesSet*>(pOther) != nullptr;
    // An explicit orderText is returned as given. With none, when ordering is asked for and the
    // column manager exists, the list kind's order-by columns are used; otherwise the empty text
    // means no order.
    auto order = [&](qint32 kind) {
        if (bWithOrder && orderText.isEmpty() && pColumns)
            return pColumns->GetOrderByColumns(kind, otherIsVarieties);
        return orderText;
    };
    CCoinCollObject* pTop = pNode->GetCollection();
    // The node's runtime type picks the filter, and the first matching branch wins.
    if (dynamic_cast<CCountry*>(pNode)) {
        query.AddCondition(QStringLiteral("[Country] = ?"), {pNode->GetCountry()});
        query.SetOrderBy(order(kKindCountry));
    } else if (pNode->IsValueTable()) {
        // The value table's own list of every variety sorts as list kind 7.
        query.SetOrderBy(order(7));
    } else if (dynamic_cast<CDenomination*>(pNode)) {
        // Denomination nodes filter on both type columns. When the other record is a collection
        // item and the node's top is a collection, rows are also limited to that collection's id.
        query.AddCondition(QStringLiteral("[Types].[Country] = ?"), {pNode->GetCountry()});
        query.AddCondition(QStringLiteral("[Types].[Denomination] = ?"), {pNode->GetDenomination()});
        const bool notes = dynamic_cast<CCollectionItemsSet*>(pOther) != nullptr;
        if (notes && pTop && pTop->IsCollection())
            query.AddCondition(QStringLiteral("[CollectionId] = ?"), {pTop->GetID()});
        // Here orderText is ignored: notes sort by the denomination kind, variety lists by kind
        // 16, and any other record gets no order.
        if (bWithOrder && pColumns) {
            if (notes)
                query.SetOrderBy(pColumns->GetOrderByColumns(kKindDenomination));
            else if (otherIsVarieties)
                query.SetOrderBy(pColumns->GetOrderByColumns(16, true)); // the catalogue's variety list
        }
    } else if (dynamic_cast<CType*>(pNode)) {
        query.AddCondition(QStringLiteral("[Varieties].[TypeID] = ?"), {pNode->GetID()});
        // A type under a value table sorts by the value-table type kind; any other type sorts by
        // the plain type kind.
        query.SetOrderBy(order(pTop && pTop->IsValueTable() ? kKindValueType : kKindType));
    }
    return query;
}

// ------------------------------------------------------------- list texts

QString* CVarietiesSet::TextOfCode(int columnCode)
{
    // Code 55 maps to m_Type, outside the code table. Other codes resolve through the table,
    // giving nullptr when unknown.
    if (columnCode == kVarietyTypeCode)
        return &m_Type;
    const CodeColumn* entry = FindCode(columnCode);
    return entry ? &(this->*(entry->member)) : nullptr;
}

const QString* CVarietiesSet::TextOfCode(int columnCode) const
{
    // Reuses the non-const lookup; the pointer it returns is made const again.
    return const_cast<CVarietiesSet*>(this)->TextOfCode(columnCode);
}

QString CVarietiesSet::ColumnOfCode(int columnCode)
{
    if (columnCode == kVarietyTypeCode)
        return QStringLiteral("[Type]");
    const CodeColumn* entry = FindCode(columnCode);
    return entry ? QString::fromLatin1(entry->column) : QString();
}

QString CVarietiesSet::SortColumnOf(int columnCode, const QString& sqlExpression)
{
    // A code in the table wins over the expression. Otherwise the expression's column, if the
    // select has it, is put back in brackets; for example, code 0 with "Types.Country" gives
    // "[Country]".
    const QString own = ColumnOfCode(columnCode);
    if (!own.isEmpty())
        return own;
    const QString column = SelectColumnOf(sqlExpression);
    return column.isEmpty() ? QString() : QStringLiteral("[") + column + QStringLiteral("]");
}

QString CVarietiesSet::GetFieldText(quint16 columnCode)
{
    // Code 97 reads the owned count for this row's VarietyID, and code 55 has no field text.
    if (columnCode == kOwnedCode)
        return m_context.DataServices().GetOwnedCountText(m_VarietyID);
    if (columnCode == kVarietyTypeCode)
        return {};
    const CodeColumn* entry = FindCode(columnCode);
    return entry ? this->*(entry->member) : QString();
}

QString CVarietiesSet::GetListText(quint16 columnCode, const QString& sqlExpression)
{
    // Coded columns go through GetFieldText first; only after that are the type code and the
    // uncoded select columns tried.
    if (columnCode == kOwnedCode || FindCode(columnCode))
        return GetFieldText(columnCode);
    if (columnCode == kVarietyTypeCode)
        return m_Type;
    // The remaining columns are matched by bare name. Numbers, nullable weights and flags become
    // text, and a select column not handled here gives an empty string.
    const QString column = SelectColumnOf(sqlExpression);
    if (column.isEmpty())
        return {};
    if (column == QLatin1String("Country"))
        return m_Country;
    if (column == QLatin1String("Denomination"))
        return m_Denomination;
    if (column == QLatin1String("Description"))
        return m_Description;
    if (column == QLatin1String("Design"))
        return m_Design;
    if (column == QLatin1String("ReverseDesign"))
        return m_ReverseDesign;
    if (column == QLatin1String("VarietyID"))
        return QString::number(m_VarietyID);
    if (column == QLatin1String("TypeID"))
        return QString::number(m_TypeID);
    if (column == QLatin1String("DenomWeight"))
        return nullnumbers::Text(m_DenomWeight);
    if (column == QLatin1String("TypeWeight"))
        return nullnumbers::Text(m_TypeWeight);
    if (column == QLatin1String("AddedByUser"))
        return BoolText(m_AddedByUser);
    if (column == QLatin1String("SearchDescriptions"))
        return BoolText(m_SearchDescriptions);
    return {};
}

QString CVarietiesSet::GetFieldName(int columnCode)
{
    // Codes -1 and -2 both name the key column. Other codes use the column table and give an empty
    // name when unknown.
    if (columnCode == -1 || columnCode == -2)
        return QStringLiteral("[VarietyID]");
    return ColumnOfCode(columnCode);
}

QString CVarietiesSet::GetDisplayName()
{
    QString name;
    // Each non-empty part replaces the previous one, so the name is the last non-empty part in
    // this order, and empty when all parts are empty. Example: country, series and seal set gives
    // the seal.
    for (const QString* part :
         {&m_Country, &m_Denomination, &m_Series, &m_Description, &m_Variety, &m_Seal}) {
        if (!part->isEmpty())
            name = *part;
    }
    return name;
}

// ---------------------------------------------------------- search texts

QString CVarietiesSet::ReadOfType(const std::function<QString(CDaoDatabase&)>& read)
{
    CDaoDatabase* pDatabase = OwnOrContextDatabase();
    // A set on a connection of its own is read beside the window: its
    // reader tells a failure once.
    if (pDatabase != m_context.Database())
        return read(*pDatabase);
    return ReportFailures(DaoReport::Own, QString(), [&] { return read(*pDatabase); });
}

QString CVarietiesSet::GetSearchCategory()
{
    return ReadOfType([&](CDaoDatabase& db) { return typestatements::SearchCategory(db, m_TypeID); });
}

bool CVarietiesSet::SearchTitlesOnly()
{
    // Descriptions are searched only when the type's SearchDescriptions flag is set.
    return !m_SearchDescriptions;
}

QString CVarietiesSet::GetSearchText(bool)
{
    // The result is the FR number if present, a space, then the series, with every '*' spelled as
    // " star ". Example: FR "1*" and series "1934" give "1 star  1934"; with no FR number the text
    // starts with the space.
    QString text;
    if (!m_FRNum.isEmpty())
        text = m_FRNum;
    text += u' ';
    text += m_Series;
    text.replace(QStringLiteral("*"), QStringLiteral(" star "));
    return text;
}

QString CVarietiesSet::GetQuotedSearchText(bool bEscapeQuotes)
{
    QString keywords = ReadOfType([&](CDaoDatabase& db) { return typestatements::Keywords(db, m_TypeID); });
    // Double quotes become %22 only when asked; nothing else in the keywords is changed.
    if (bEscapeQuotes)
        keywords.replace(QStringLiteral("\""), QStringLiteral("%22"));
    return keywords;
}

QString CVarietiesSet::GetCatalogNumber()
{
    return CatalogNumberOf(m_FRNum, m_PickNum, m_CatNum);
}

bool CVarietiesSet::HasFRNumber()
{
    return !m_FRNum.isEmpty();
}

QString CVarietiesSet::GetSeriesText()
{
    return m_Series;
}

QString CVarietiesSet::GetReportOrderBy(const QString& sortText)
{
    // Maps report sort names to this set's columns. Database.Type expands to a five-column order,
    // and any other text passes through unchanged.
    if (sortText == QLatin1String("Database.Country"))
        return QStringLiteral("[Country]");
    if (sortText == QLatin1String("Database.Type"))
        return QStringLiteral("[Country],[DenomWeight],[TypeWeight],[Series],[FRNum]");
    if (sortText == QLatin1String("Database.Series"))
        return QStringLiteral("[Series]");
    if (sortText == QLatin1String("Database.DenomWeight"))
        return QStringLiteral("[DenomWeight]");
    if (sortText == QLatin1String("Database.FriedbergNumber"))
        return QStringLiteral("[FRNum]");
    return sortText;
}

// ------------------------------------------------------------- sorting

int CVarietiesSet::CompareRows(const CVarietiesSet& other, quint16 columnCode, int direction) const
{
    // Only direction 1 is ascending; any other value reverses the order.
    const bool ascending = direction == 1;
    switch (columnCode) {
    // The pick, FR, KL and catalogue number codes are all in the code table, so both pointers
    // exist, and they compare through CompareCatalogNumbers rather than as plain text.
    case 20:
    case 23:
    case 24:
    case 54: {
        const QString* mine = TextOfCode(columnCode);
        const QString* theirs = other.TextOfCode(columnCode);
        return CompareCatalogNumbers(*mine, *theirs, ascending);
    }
    default:
        break;
    }
    const QString* mine = TextOfCode(columnCode);
    const QString* theirs = other.TextOfCode(columnCode);
    // An unknown code on either side returns 1, whatever the direction.
    if (!mine || !theirs)
        return 1;
    const int order = QString::compare(*mine, *theirs, Qt::CaseInsensitive);
    // The compare result is reduced to -1, 0 or 1 before the direction flips its sign.
    const int sign = order < 0 ? -1 : (order > 0 ? 1 : 0);
    return ascending ? sign : -sign;
}

int CVarietiesSet::CompareByColumn(CDisplayRecord* pOther, quint16 columnCode, int direction)
{
    const auto* other = dynamic_cast<CVarietiesSet*>(pOther);
    // A record of another kind compares equal, and direction 0 is taken as ascending.
    return other ? CompareRows(*other, columnCode, direction == 0 ? 1 : direction) : 0;
}

// ------------------------------------------------------- cells and pictures

bool CVarietiesSet::WriteFieldText(CDaoRecordset& table, quint16 columnCode, const QString& text)
{
    // The owned count, the type code and unknown codes are refused; only columns in the code table
    // are written.
    QString* member = columnCode == kOwnedCode ? nullptr : TextOfCode(columnCode);
    if (!member || columnCode == kVarietyTypeCode)
        return false;
    *member = text;
    QString column = ColumnOfCode(columnCode);
    // Strips the brackets from ColumnOfCode's name, so "[Series]" becomes "Series" for
    // SetFieldValue.
    column = column.mid(1, column.size() - 2);
    // Edits the current record of the caller's table, then updates and closes it, so the table
    // must be on this variety's row.
    table.Edit();
    table.SetFieldValue(column, COleVariant(text));
    table.Update();
    table.Close();
    return true;
}

QString CVarietiesSet::GetPictureStem() const
{
    // The stem comes from the first non-empty of the FR, pick and KL numbers. With none of these
    // it uses the catalogue number, and with that empty too, V plus the VarietyID. Example: no FR
    // and pick "12*" give "Pick12*", which becomes "Pick12+" before SafePathComponent.
    QString stem;
    if (!m_FRNum.isEmpty())
        stem = QStringLiteral("FR") + m_FRNum;
    else if (!m_PickNum.isEmpty())
        stem = QStringLiteral("Pick") + m_PickNum;
    else if (!m_KLNum.isEmpty())
        stem = QStringLiteral("KL") + m_KLNum;
    else if (m_CatNum.isEmpty())
        stem = QStringLiteral("V") + QString::number(m_VarietyID);
    else
        stem = QStringLiteral("Cat") + m_CatNum;
    stem.replace(u'*', u'+');
    return SafePathComponent(stem);
}

QString CVarietiesSet::GetPictureNames(const QString& folder, const QString& suffix)
{
    // Each folder name gets its own subfolder under the catalogue images folder, created if
    // missing.
    const QString countryFolder =
        QDir(m_context.Settings().GetCatalogImagesFolder()).filePath(SafePathComponent(folder));
    QDir().mkpath(countryFolder);
    const QString stem = GetPictureStem();
    // Stores the stem, without the suffix, as the variety's picture name in the database before
    // the path is returned.
    SetUseGraphic(stem, m_VarietyID);
    return QDir(countryFolder).filePath(stem + suffix);
}

bool CVarietiesSet::SetUseGraphic(const QString& name, qint32 varietyId)
{
    const bool written = varietyhtml::StoreUseGraphic(m_context.Database(), varietyId, name);
    // The member changes only when the store succeeds.
    if (written)
        m_UseGraphic = name;
    return written;
}

QString CVarietiesSet::GetNoImageName(bool& bFound, const QString&, bool bReverse)
{
    // As a note of the variety: its own picture, else its type's.
    return catalogpictures::VarietyShownPicture(m_context, bFound, m_Country, m_UseGraphic, m_TypeID,
                                                bReverse ? 1 : 0);
}
