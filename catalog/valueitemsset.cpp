// The value rows: binding, cell texts, comparison, the statement of a
// Database-page node, and price editing. The pages are in valueitemspage.cpp.
#include "catalog/valueitemsset.h"

#include "catalog/valuesmgr.h"
#include "catalog/valuestatements.h"
#include "catalog/varietysheet.h"
#include "collection/columns/headermgr.h"
#include "collection/model/catalognodes.h"
#include "collection/model/collectionmodels.h"
#include "collection/model/notesquery.h"
#include "collection/model/seriesnodes.h"
#include "data/context/appcontext.h"
#include "data/context/dataservices.h"
#include "data/file/collectionfile.h"
#include "data/records/storedbinding.h"
#include "data/records/varietytexts.h"
#include "data/session/appinterfaces.h"
#include "data/session/appsettings.h"
#include "data/session/document.h"
#include "data/session/guarded.h"
#include "data/session/runstate.h"
#include "data/session/view.h"
#include "data/statements/catalogstatements.h"
#include "data/values/catalognumber.h"
#include "data/values/money.h"
#include "platform/dao/daofieldexchange.h"
#include "platform/jetsql/jetsql.h"

#include <QListWidget>
#include <QLocale>
#include <QStringList>
#include <vector>

namespace {

// Catalogue-number codes compare as catalogue numbers.
bool IsCatalogNumberCode(quint16 code)
{
    // These four codes are those TextOfCode maps to the Pick, Friedberg, Krause-Lemke and
    // catalogue numbers, which CompareColumn hands to CompareCatalogNumbers instead of a text
    // comparison.
    return code == 20 || code == 23 || code == 24 || code == 54;
}

} // namespace

namespace {

using S = CValueItemsSet;
using storedbinding::Binding;

// The row's own columns: its ids and a price per grade, each grade's column
// named as the grade.
std::vector<storedbinding::Column<S>> ValueColumns()
{
    // Binds ValueID and ValueTableID, then one column per grade to the matching m_Prices slot, so
    // a price's index in m_Prices is its grade index.
    std::vector<storedbinding::Column<S>> columns{
        {"ValueID", &S::m_ValueID},
        {"ValueTableID", &S::m_ValueTableID},
    };
    for (size_t grade = 0; grade < grades::kNames.size(); ++grade)
        columns.push_back({grades::kNames[grade], storedbinding::At<&S::m_Prices>(grade)});
    return columns;
}

const Binding<S>& ValueBinding()
{
    // A function-local static: built once on first use and shared by every row object, so the
    // column list cannot differ between them.
    static const Binding<S> binding("ValueTemplate", ValueColumns());
    return binding;
}

// Named with their table: the value table has columns of the same names.
const Binding<S>& VarietyIdBinding()
{
    static const Binding<S> binding("Varieties",
                                    {
                                        {"TypeID", &S::m_TypeID},
                                        {"VarietyID", &S::m_VarietyID},
                                    },
                                    {.qualified = true});
    return binding;
}

const Binding<S>& VarietyBinding()
{
    // Shared variety text columns plus three more; Varieties' SerialNumbers lands in
    // m_SerialNumbers2, not in the m_SerialNumbers that column code 21 shows.
    static const Binding<S> binding(
        "Varieties", storedbinding::Joined(VarietyTexts<S>(), {
                                                                  {"AddedByUser", &S::m_AddedByUser},
                                                                  {"PictureID", &S::m_PictureID},
                                                                  {"SerialNumbers", &S::m_SerialNumbers2},
                                                              }));
    return binding;
}

// The columns of the variety's type the select joins.
const Binding<S>& TypeBinding()
{
    static const Binding<S> binding("Types", {
                                                 {"YearsPrinted", &S::m_YearsPrinted},
                                                 {"Description", &S::m_Description},
                                                 {"Country", &S::m_Country},
                                                 {"Denomination", &S::m_Denomination},
                                                 {"SearchDescriptions", &S::m_SearchDescriptions},
                                                 {"DenomWeight", &S::m_DenomWeight},
                                                 {"TypeWeight", &S::m_TypeWeight},
                                                 {"Keywords", &S::m_Keywords},
                                                 {"eBayID", &S::m_eBayID},
                                             });
    return binding;
}

} // namespace

CValueItemsSet::CValueItemsSet(CAppContext& context, CDaoDatabase* pDatabase, CatalogHooks hooks)
    : CDisplayRecord(context, pDatabase), m_context(context), m_hooks(std::move(hooks))
{
    // The field count is the sum of the four bindings that DoFieldExchange exchanges, so a column
    // added to any binding is counted without touching this line.
    m_nFields = ValueBinding().Count() + VarietyIdBinding().Count() + TypeBinding().Count() +
                VarietyBinding().Count();
    m_nDefaultType = dbOpenDynaset;
    // Prices start as valid zeros, which the price list and the Values block skip, so a fresh row
    // shows no values.
    for (COleCurrency& price : m_Prices) {
        price.m_cur = 0;
        price.SetStatus(COleCurrency::valid);
    }
}

CValueItemsSet::~CValueItemsSet() = default;

QString CValueItemsSet::GetDefaultDBName()
{
    return m_context.File().GetDatabasePath();
}

QString CValueItemsSet::GetDefaultSQL()
{
    // Without a value-tables service the name is empty before quoting.
    const IValueTables* pTables = m_context.Run().GetValueTables();
    return jet::quoteName(pTables ? pTables->GetCurrentTableName() : QString());
}

void CValueItemsSet::DoFieldExchange(CDaoFieldExchange* pFX)
{
    // Every binding is exchanged as output columns, in the same four groups the constructor counts
    // into m_nFields.
    pFX->SetFieldType(CDaoFieldExchange::outputColumn);
    ValueBinding().Exchange(pFX, *this);
    VarietyIdBinding().Exchange(pFX, *this);
    TypeBinding().Exchange(pFX, *this);
    VarietyBinding().Exchange(pFX, *this);
}

// ---------------------------------------------------------------- statements

QString CValueItemsSet::SelectList(const QString& tableName)
{
    // All of the value table's columns, nine named Types columns and all of Varieties'; the nine
    // Types columns are exactly those TypeBinding exchanges.
    return jet::quoteName(tableName) +
           QStringLiteral(".*, Types.Keywords, Types.DenomWeight, Types.TypeWeight, Types.SearchDescriptions,"
                          "Types.YearsPrinted, [Types].eBayID, Types.Description, Types.Country, "
                          "Types.Denomination, [Varieties].*");
}

QString CValueItemsSet::FromTables(const QString& tableName)
{
    const QString t = jet::quoteName(tableName);
    // Two inner joins, so a value row without a matching type or variety is not selected; for
    // table X it gives (([X] INNER JOIN Types ON [X].TypeID = Types.TypeID) INNER JOIN [Varieties]
    // ON [X].[VarietyID] = [Varieties].[VarietyID]).
    return QStringLiteral("((") + t + QStringLiteral(" INNER JOIN Types ON ") + t +
           QStringLiteral(".TypeID = Types.TypeID) INNER JOIN [Varieties] ON ") + t +
           QStringLiteral(".[VarietyID] = [Varieties].[VarietyID])");
}

NotesQuery CValueItemsSet::VarietyQuery(const QString& tableName, qint32 varietyId)
{
    // The variety id goes in as a bound parameter of the condition, not into the SQL text.
    return NotesQuery(SelectList(tableName), FromTables(tableName))
        .AddCondition(jet::quoteName(tableName) + QStringLiteral(".[VarietyID] = ?"), {varietyId});
}

NotesQuery CValueItemsSet::VarietyPricesQuery(const QString& tableName, qint32 varietyId)
{
    QStringList columns;
    // Keeps the joins and the variety condition but selects only the grade columns, qualified and
    // in grade order, e.g. [X].[POOR] first.
    for (const char* grade : grades::kNames)
        columns << jet::quoteName(tableName) + QLatin1Char('.') + jet::quoteName(QString::fromLatin1(grade));
    return VarietyQuery(tableName, varietyId).WithSelectList(columns.join(QStringLiteral(", ")));
}

QString CValueItemsSet::ListedTable() const
{
    CValuesMgr* pMgr = CValuesMgr::Of(m_context);
    // The value tree's selected folder wins; only without one does the collection tree's selection
    // decide, and TableForNode turns the node into a table name.
    CCoinCollObject* pNode = pMgr && pMgr->GetSelectedNode()
                                 ? pMgr->GetSelectedNode()
                                 : CCollectionModels::Of(m_context).SelectedNode();
    return TableForNode(m_context, pNode);
}

QString CValueItemsSet::GetSelectSQL(const QString& tableName)
{
    // The keys and ids read beside the window name the same table.
    const QString table = tableName.isEmpty() ? ListedTable() : tableName;
    return NotesQuery(SelectList(table), FromTables(table)).ToSql();
}

std::unique_ptr<CDisplayRecord> CValueItemsSet::NewOfKindOn(CDaoDatabase& db)
{
    return std::make_unique<CValueItemsSet>(m_context, &db);
}

QString CValueItemsSet::GetKeyColumnSQL()
{
    const QString table = ListedTable();
    // Empty when no table can be found, so callers get no key column rather than an unqualified
    // one.
    return table.isEmpty() ? QString() : jet::quoteName(table) + QStringLiteral(".[VarietyID]");
}

QString CValueItemsSet::GetIdsOfLeadKeysSQL(int count)
{
    const QString table = ListedTable();
    return table.isEmpty() ? QString() : valuestatements::VarietiesOfRowsSql(table, count);
}

QString CValueItemsSet::TableForNode(const CAppContext& context, CCoinCollObject* pNode)
{
    // Resolved by the node's top collection: a value table gives its own name, the country/series
    // root the CDataYear current table, and anything else, a null node included, the run's current
    // value table, or empty without one.
    CCoinCollObject* pTop = pNode ? pNode->GetCollection() : nullptr;
    if (pTop && pTop->IsValueTable())
        return pTop->GetTableName();
    if (pTop && pTop->IsKindOfClassName("CDataCountrySeries"))
        return CDataYear::CurrentTableName(pTop);
    const IValueTables* pTables = context.Run().GetValueTables();
    return pTables ? pTables->GetCurrentTableName() : QString();
}

qint32 CValueItemsSet::AddNodeConditions(NotesQuery& query, CCoinCollObject* pNode)
{
    // Checked in this order and the first match wins; year nodes add their own conditions but
    // report the country kind.
    if (auto* pYear = dynamic_cast<CDataYear*>(pNode)) {
        query.AddConditions(pYear->GetNotesConditions());
        return kKindValueCountry;
    }
    if (auto* pCountry = dynamic_cast<CCountry*>(pNode)) {
        query.AddCondition(QStringLiteral("[Types].[Country] = ?"), {pCountry->GetCountry()});
        return kKindValueCountry;
    }
    if (auto* pDenomination = dynamic_cast<CDenomination*>(pNode)) {
        // A denomination narrows by both its country and its denomination: two parameters and
        // kKindValueDenomination.
        query.AddCondition(QStringLiteral("[Types].[Country] = ?"), {pDenomination->GetCountry()});
        query.AddCondition(QStringLiteral("[Types].[Denomination] = ?"), {pDenomination->GetDenomination()});
        return kKindValueDenomination;
    }
    if (auto* pType = dynamic_cast<CType*>(pNode)) {
        query.AddCondition(QStringLiteral("[Varieties].[TypeID] = ?"), {pType->GetID()});
        return kKindValueType;
    }
    // Any other node adds no condition and lists the whole table.
    return kKindWholeTable;
}

NotesQuery CValueItemsSet::BuildNodeQuery(CCoinCollObject* pNode, qint32* pKind)
{
    const QString table = TableForNode(m_context, pNode);
    qint32 kind = kKindWholeTable;
    NotesQuery query;
    // With no table the query stays default-constructed and the kind stays kKindWholeTable; pKind
    // may be null when the kind is not wanted.
    if (!table.isEmpty()) {
        query = NotesQuery(SelectList(table), FromTables(table));
        kind = AddNodeConditions(query, pNode);
    }
    if (pKind)
        *pKind = kind;
    return query;
}

QString CValueItemsSet::GetReportOrderBy(const QString& sortText)
{
    // Known sort keys become column lists; any other text passes through unchanged, e.g.
    // "Values.Type" orders by country, denomination and type weights, series, then the numeric
    // value of FRNum through Val.
    if (sortText == QLatin1String("Values.Country"))
        return QStringLiteral("[Country]");
    if (sortText == QLatin1String("Values.Denomination"))
        return QStringLiteral("[DenomWeight]");
    if (sortText == QLatin1String("Values.FriedbergNumber"))
        return QStringLiteral("[FRNum]");
    if (sortText == QLatin1String("Values.Type"))
        return QStringLiteral("[Country],[DenomWeight],[TypeWeight],[Series],Val([FRNum])");
    if (sortText == QLatin1String("Values.Series"))
        return QStringLiteral("[Series]");
    return sortText;
}

QString CValueItemsSet::GetFieldName(int columnCode)
{
    // Grade codes name their bracketed price column and -1 names the key column; every other code
    // gets an empty name.
    const int grade = grades::IndexOfColumnCode(columnCode);
    if (grade >= 0)
        return jet::quoteName(grades::Name(grade));
    if (columnCode == -1) {
        // The value list's rows come from the table of the value tree's
        // folder, not from the collection tree's selection.
        const QString table = ListedTable();
        if (table.isEmpty())
            return QStringLiteral("[VarietyID]");
        return jet::quoteName(table) + QStringLiteral(".[VarietyID]");
    }
    return QString();
}

// ---------------------------------------------------------------- texts

const QString* CValueItemsSet::TextOfCode(quint16 code) const
{
    // Codes 3 and 51 share the series, 19 and 52 the variety; grade codes and unknown codes give
    // null, which callers turn into empty text or a fixed comparison result.
    switch (code) {
    case 2:
        return &m_Type;
    case 3:
    case 51:
        return &m_Series;
    case 4:
        return &m_GovtSignatures;
    case 6:
        return &m_QtyPrinted;
    case 19:
    case 52:
        return &m_Variety;
    case 20:
        return &m_PickNum;
    case 21:
        return &m_SerialNumbers;
    case 23:
        return &m_FRNum;
    case 24:
        return &m_KLNum;
    case 25:
        return &m_CharterNum;
    case 26:
        return &m_Seal;
    case 27:
        return &m_Color;
    case 32:
        return &m_Date;
    case 33:
        return &m_BankSignatures;
    case 34:
        return &m_Bank;
    case 35:
        return &m_City;
    case 36:
        return &m_Rarity;
    case 37:
        return &m_Printer;
    case 38:
        return &m_State;
    case 40:
        return &m_Signatures;
    case 41:
        return &m_VarietyDenomination;
    case 54:
        return &m_CatNum;
    default:
        return nullptr;
    }
}

QString CValueItemsSet::FormatPrice(const COleCurrency& value) const
{
    // Converted and shown through the context's money settings; a null price shows as dashes.
    return Money(value).ShownConverted(m_context.Settings().GetMoneySettings(), Money::NullAsDashes);
}

QString CValueItemsSet::GetColumnText(quint16 columnCode) const
{
    // Grade codes are tried first, so they never reach TextOfCode.
    const int grade = grades::IndexOfColumnCode(columnCode);
    if (grade >= 0)
        return FormatPrice(m_Prices[size_t(grade)]);
    const QString* pText = TextOfCode(columnCode);
    return pText ? *pText : QString();
}

QString CValueItemsSet::GetDisplayName()
{
    QString name;
    // Each nonempty part, in this fixed order, is followed by three spaces: Country "USA" and
    // Series "1934" alone give "USA   1934   ", trailing spaces included; all empty gives an empty
    // name.
    for (const QString* part : {&m_Country, &m_Series, &m_Bank, &m_BankSignatures, &m_GovtSignatures,
                                &m_Signatures, &m_Denomination, &m_VarietyDenomination}) {
        if (!part->isEmpty())
            name += *part + QStringLiteral("   ");
    }
    return name;
}

QString CValueItemsSet::GetCatalogNumber()
{
    return CatalogNumberOf(m_FRNum, m_PickNum, m_CatNum);
}

QString CValueItemsSet::GetSearchText(bool bEscapeQuotes)
{
    // Escaping rewrites the stored m_Keywords itself, so later calls see %22 too.
    if (bEscapeQuotes)
        m_Keywords.replace(QStringLiteral("\""), QStringLiteral("%22"));
    // %2B is an encoded plus, joining the keywords and the Friedberg number.
    if (!m_Keywords.isEmpty())
        return m_Keywords + QStringLiteral(" %2B") + m_FRNum;
    // Without keywords: FRNum "2056" and Series "1934A*" give "Fr+2056 1934A star "; an empty
    // FRNum leaves a leading space.
    QString words;
    if (!m_FRNum.isEmpty())
        words = QStringLiteral("Fr+") + m_FRNum;
    words += QLatin1Char(' ') + m_Series;
    words.replace(QStringLiteral("*"), QStringLiteral(" star "));
    return words;
}

QString CValueItemsSet::GetQuotedSearchText(bool bEscapeQuotes)
{
    if (bEscapeQuotes)
        m_Keywords.replace(QStringLiteral("\""), QStringLiteral("%22"));
    // Only the keywords, without the Friedberg number or any fallback.
    return m_Keywords;
}

// ---------------------------------------------------------------- comparison

int CValueItemsSet::CompareByColumn(CDisplayRecord* pOther, quint16 columnCode, int)
{
    auto* pValues = dynamic_cast<CValueItemsSet*>(pOther);
    // A record of another kind compares as greater.
    if (!pValues)
        return 1;
    return CompareColumn(*pValues, columnCode);
}

int CValueItemsSet::CompareColumn(const CValueItemsSet& other, quint16 columnCode) const
{
    bool bAscending = true;
    // The direction comes from the header manager for the collection tree's selected node kind, or
    // kKindValueCountry with nothing selected; without a manager the order is ascending.
    CCoinCollObject* pNode = CCollectionModels::Of(m_context).SelectedNode();
    if (CHeaderMgr* pColumns = CCollectionModels::Of(m_context).Columns())
        bAscending = pColumns->GetSortDirection(pNode ? pNode->GetKind() : kKindValueCountry) == 1;
    return CompareColumn(other, columnCode, bAscending);
}

int CValueItemsSet::CompareColumn(const CValueItemsSet& other, quint16 columnCode, bool bAscending) const
{
    const int grade = grades::IndexOfColumnCode(columnCode);
    if (grade >= 0) {
        const COleCurrency& mine = m_Prices[size_t(grade)];
        const COleCurrency& theirs = other.m_Prices[size_t(grade)];
        // An empty price sorts below every amount.
        const bool mineNull = mine.GetStatus() != COleCurrency::valid;
        const bool theirsNull = theirs.GetStatus() != COleCurrency::valid;
        // Null means any status other than valid; two nulls compare equal, and descending flips
        // every result, nulls included.
        int order = 0;
        if (mineNull != theirsNull)
            order = mineNull ? -1 : 1;
        else if (!mineNull && mine.m_cur != theirs.m_cur)
            order = mine.m_cur < theirs.m_cur ? -1 : 1;
        return bAscending ? order : -order;
    }
    // Codes 51 and 52 report 1 for any pair, so they impose no order.
    if (columnCode == 51 || columnCode == 52)
        return 1;
    const QString* pMine = TextOfCode(columnCode);
    const QString* pTheirs = other.TextOfCode(columnCode);
    // Codes without a text field also report 1.
    if (!pMine || !pTheirs)
        return 1;
    if (IsCatalogNumberCode(columnCode))
        return CompareCatalogNumbers(*pMine, *pTheirs, bAscending);
    const int order = pMine->compare(*pTheirs, Qt::CaseInsensitive);
    // Normalized to -1, 0 or 1 before the direction is applied.
    const int sign = order < 0 ? -1 : (order > 0 ? 1 : 0);
    return bAscending ? sign : -sign;
}

// ---------------------------------------------------------------- price editing

bool CValueItemsSet::SetGradeCell(quint16 columnCode, const QString& text)
{
    // The folder selected in the value-table tree names the table.
    CValuesMgr* pMgr = CValuesMgr::Of(m_context);
    CCoinCollObject* pNode = pMgr && pMgr->GetSelectedNode()
                                 ? pMgr->GetSelectedNode()
                                 : CCollectionModels::Of(m_context).SelectedNode();
    if (!pNode)
        return false;
    // A top without a table name leaves table empty, and the overload below then returns false;
    // the country/series root uses the current year table instead.
    CCoinCollObject* pTop = pNode->GetCollection();
    QString table = pTop ? pTop->GetTableName() : QString();
    if (pTop && pTop->IsKindOfClassName("CDataCountrySeries"))
        table = CDataYear::CurrentTableName(pTop);
    return SetGradeCell(table, columnCode, text);
}

bool CValueItemsSet::SetGradeCell(const QString& tableName, quint16 columnCode, const QString& text)
{
    const int grade = grades::IndexOfColumnCode(columnCode);
    CDaoDatabase* pDb = m_context.Database();
    // Checked in order: a grade column, a table name and an open database, then a parsable price
    // and the storage layout; any failure writes nothing.
    if (grade < 0 || tableName.isEmpty() || !pDb)
        return false;
    COleCurrency price;
    if (!Money::Parse(text, price))
        return false;
    if (!CValuesMgr::HasStorageLayout(*pDb, tableName))
        return false;
    // Opens the table as a table-type recordset and seeks the row by variety; a missing row closes
    // the table and reports no write.
    const bool written = ReportFailures(DaoReport::Own, false, [&] {
        CDaoRecordset table(pDb);
        table.Open(dbOpenTable, tableName);
        if (!CValuesMgr::SeekVariety(m_VarietyID, table)) {
            table.Close();
            return false;
        }
        table.Edit();
        // A parsed price that is not valid is written as a null field.
        if (price.GetStatus() == COleCurrency::valid)
            table.SetFieldValue(grades::Name(grade), COleVariant(price));
        else
            table.SetFieldValueNull(grades::Name(grade));
        table.Update();
        table.Close();
        return true;
    });
    // The cached price changes only after a successful write, so the shown row matches the stored
    // table.
    if (written)
        m_Prices[size_t(grade)] = price;
    return written;
}

qint32 CValueItemsSet::GetQuantityOwned()
{
    // Counted by the context's statements for this variety.
    return m_context.Statements().GetQuantityOwned(m_VarietyID);
}

bool CValueItemsSet::IsWanted()
{
    return m_context.DataServices().IsVarietyInWantList(m_VarietyID);
}

void CValueItemsSet::FillValuesList(QListWidget& list) const
{
    // Same filter as the Values block: one "NAME<tab>amount" line per valid nonzero price.
    list.clear();
    for (int i = 0; i < grades::kCount; ++i) {
        const COleCurrency& price = m_Prices[size_t(i)];
        if (price.GetStatus() != COleCurrency::valid || price.m_cur == 0)
            continue;
        list.addItem(grades::Name(i) + QLatin1Char('\t') + FormatPrice(price));
    }
}

void CValueItemsSet::EditRecord()
{
    // Nothing happens when the variety cannot be opened or the sheet is cancelled; on accept, new
    // attachments are linked to the variety before the list of them is cleared, then every view
    // redraws its details.
    CVarietySheet sheet(m_context, m_hooks, false, GetDisplayName() + QStringLiteral(" Properties"), nullptr,
                        0);
    if (!sheet.OpenForEdit(m_VarietyID))
        return;
    if (sheet.exec() != QDialog::Accepted)
        return;
    sheet.LinkNewAttachments(m_VarietyID);
    sheet.ClearNewAttachments();
    if (CDocument* pDoc = m_context.Document())
        pDoc->UpdateAllViews(nullptr, kHintRedrawDetails);
}
