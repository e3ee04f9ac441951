/*
 * Builds the Country / Series branch of the value tree. The root reads the distinct countries of
 * [Types] and adds one CCountry per new name. Each country then reads its varieties' series and
 * adds one CDataYear folder per series with a nonzero leading number. Reads run inside
 * ReportFailures, so a DAO error yields false instead of escaping. A folder's rows come from
 * GetNotesConditions, which binds its country and series name against the current value table.
 */
#include "collection/model/seriesnodes.h"

#include "collection/model/notesquery.h"
#include "collection/model/seriesstatements.h"
#include "data/context/appcontext.h"
#include "data/session/appinterfaces.h"
#include "data/session/guarded.h"
#include "data/session/runstate.h"
#include "data/statements/typestatements.h"
#include "platform/dao/dao.h"
#include "platform/jetsql/jetsql.h"

#include <limits>
#include <new>

IMPLEMENT_DYNCREATE(CDataCountrySeries, CCoinCollObject)
IMPLEMENT_DYNCREATE(CDataYear, CCoinCollObject)

// ---------------------------------------------------------------- root

CDataCountrySeries::CDataCountrySeries(const QString& tableName) : m_strTableName(tableName)
{
    m_nID = 0;
    m_strName = QStringLiteral("Country / Series");
    m_nKind = kKindCountrySeries;
}

CDataCountrySeries::~CDataCountrySeries()
{
    qDeleteAll(m_Countries);
}

bool CDataCountrySeries::IncludesRecord(CCollectionItemsSet& record)
{
    return false;
}

QString CDataCountrySeries::GetTableName() const
{
    return m_strTableName;
}

NotesQuery CDataCountrySeries::GetExportQuery() const
{
    return {};
}

bool CDataCountrySeries::IsEditable() const
{
    return false;
}

QString CDataCountrySeries::GetCaption() const
{
    return QStringLiteral("Country / Series");
}

CCountry* CDataCountrySeries::FindCountry(const QString& name) const
{
    for (CCountry* p : m_Countries) {
        if (p->MatchesName(name))
            return p;
    }
    return nullptr;
}

void CDataCountrySeries::AddCountry(const QString& name)
{
    // FindCountry goes through CCountry::MatchesName, so a matching name adds neither a node nor a
    // tree item.
    if (FindCountry(name))
        return;
    auto* pCountry = new CCountry(name, static_cast<CCoinCollObject*>(this));
    pCountry->SetKind(kKindValueCountry);
    // Without a tree the country is still created and kept, just with no item. With a tree, the
    // item carries the node and shows the expand button before any series are read.
    if (m_TreeItem.HasTree()) {
        const CTreeItemRef item = m_TreeItem.InsertChildLast(name);
        item.SetImage(2, 3);
        item.SetData(pCountry);
        item.SetHasChildren(true);
        pCountry->SetTreeItem(item);
    }
    pCountry->SetParent(this);
    // Prepended, so GetCountries lists countries newest first; the tree order comes from
    // InsertChildLast instead.
    m_Countries.prepend(pCountry);
}

bool CDataCountrySeries::FillCountryItems(CDaoDatabase* pDatabase)
{
    if (!pDatabase)
        return false;
    return ReportFailures(DaoReport::Own, false, [&]() -> bool {
        for (const QString& name : typestatements::DistinctCountries(*pDatabase)) {
            if (!name.isEmpty())
                AddCountry(name);
        }
        return true;
    });
}

// ---------------------------------------------------------------- series folders of a country

bool CCountry::FillSeriesItems(CDaoDatabase* pDatabase, const CTreeItemRef& countryItem)
{
    if (!pDatabase)
        return false;
    return ReportFailures(DaoReport::Own, false, [&]() -> bool {
        int added = 0;
        for (const QString& series : seriesstatements::SeriesOfCountry(*pDatabase, m_strCountry)) {
            const qint32 number = CDataYear::LeadingNumber(series);
            // A series whose leading number is 0 ("A", "0B", "") gets no folder. "1934A" gives
            // folder 1934 under the item text "1934A", and "1934A" and "1934B" each get their own
            // folder.
            if (number != 0 && !series.isEmpty()) {
                auto* pYear = new CDataYear(number, this);
                m_SeriesFolders.append(pYear);
                const CTreeItemRef item = countryItem.InsertChildLast(series);
                item.SetImage(8, 9);
                item.SetData(pYear);
                pYear->SetTreeItem(item);
                ++added;
            }
        }
        // A placeholder item with no node data stands in when nothing was added, so the expanded
        // country is not left empty.
        if (added == 0) {
            const CTreeItemRef item = countryItem.InsertChildLast(QStringLiteral("*** No Items ***"));
            item.SetImage(20, 20);
        }
        // Sorts by item text, so folders and placeholder end up alphabetical rather than in the
        // statement's row order.
        countryItem.SortChildren();
        return true;
    });
}

// ---------------------------------------------------------------- CDataYear

CDataYear::CDataYear()
{
    m_strName = QStringLiteral("Series");
    m_nID = 0;
    m_nKind = kKindValueCountry;
}

CDataYear::CDataYear(qint32 seriesNumber, CCountry* pCountry)
    : m_pCountry(pCountry), m_nSeriesNumber(seriesNumber)
{
    m_pCollection = pCountry ? pCountry->GetCollection() : nullptr;
    m_nID = seriesNumber;
    m_strName = QString::number(seriesNumber);
    m_nKind = kKindValueCountry;
}

// Skips spaces and tabs, takes one optional sign, then reads digits up to the first non-digit. The
// running value is clamped at INT32_MAX, so "99999999999" gives 2147483647 and "-99999999999"
// gives -2147483647. "-12x" gives -12, and " +7" gives 7.
qint32 CDataYear::LeadingNumber(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t')))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    qint64 value = 0;
    for (; i < text.size() && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9'); ++i) {
        value = value * 10 + (text[i].unicode() - '0');
        if (value > std::numeric_limits<qint32>::max())
            value = std::numeric_limits<qint32>::max();
    }
    return static_cast<qint32>(negative ? -value : value);
}

QString CDataYear::CurrentTableName(CCoinCollObject* pTop)
{
    // A non-empty name from the value tables of pTop's run wins. Otherwise pTop's own table name
    // is used, and without pTop an empty string.
    const CAppContext* pContext = pTop ? pTop->GetContext() : nullptr;
    if (const IValueTables* pTables = pContext ? pContext->Run().GetValueTables() : nullptr) {
        const QString name = pTables->GetCurrentTableName();
        if (!name.isEmpty())
            return name;
    }
    return pTop ? pTop->GetTableName() : QString();
}

const CCoinCollObject* CDataYear::ParentNode() const
{
    if (m_pCountry)
        return m_pCountry;
    return m_pCollection;
}

QString CDataYear::GetName() const
{
    if (!m_pCountry)
        return GetCaption();
    return m_pCountry->GetName() + QStringLiteral(" -> ") + GetCaption();
}

bool CDataYear::IncludesRecord(CCollectionItemsSet& record)
{
    return false;
}

CCoinCollObject* CDataYear::GetCollection()
{
    // Cached on first call, so a folder built while its country had no collection picks one up
    // later.
    if (!m_pCollection && m_pCountry)
        m_pCollection = m_pCountry->GetCollection();
    return m_pCollection;
}

NotesQuery CDataYear::GetExportQuery() const
{
    return {};
}

BoundConditions CDataYear::GetNotesConditions() const
{
    if (!m_pCountry)
        return {};
    // Looked up on each call, so the folder follows whichever value table is current.
    const QString table = CurrentTableName(m_pCountry->GetCollection());
    // The country is a column of [Types]; the rows' own variety carries the series.
    return {{jet::quoteName(table) +
                 QStringLiteral(".[TypeID] IN (SELECT [TypeID] FROM Types WHERE [Country] = ?)"),
             {m_pCountry->GetCountry()}},
            {QStringLiteral("[Varieties].[Series] = ?"), {m_strName}}};
}

bool CDataYear::IsEditable() const
{
    return false;
}

QString CDataYear::GetCaption() const
{
    return m_strName;
}
