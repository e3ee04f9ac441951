/*
 * Implements the View By folder nodes of the collection tree. Each node answers which notes it
 * holds in two ways: as SQL conditions (GetNotesConditions, GetExportQuery) and as a test on one
 * loaded record (IncludesRecord), and the two must agree. An id of -1 marks a branch's "all"
 * folder and 0 marks a value, month or saved-query folder. Value and month folders take their
 * columns and captions from one static info table per class, held by reference in the base node,
 * so the table must outlive every node; function-local statics do.
 */
#include "collection/model/viewbynodes.h"

#include "collection/model/notesquery.h"
#include "data/context/appcontext.h"
#include "data/records/collectionitemsset.h"
#include "data/statements/catalogstatements.h"
#include "data/values/formatting.h"
#include "platform/dao/daoconst.h"

#include <QDate>
#include <QLocale>
#include <QStringList>

// The two abstract bases get only dynamic type information; each concrete class can also be
// created by name, which uses its default constructor.
IMPLEMENT_DYNAMIC(CValueFolderNode, CCoinCollObject)
IMPLEMENT_DYNCREATE(CSeries, CValueFolderNode)
IMPLEMENT_DYNCREATE(CViewSeal, CValueFolderNode)
IMPLEMENT_DYNCREATE(CViewBank, CValueFolderNode)
IMPLEMENT_DYNCREATE(CViewStatus, CValueFolderNode)
IMPLEMENT_DYNCREATE(CNationalCity, CValueFolderNode)
IMPLEMENT_DYNCREATE(CNationalBank, CValueFolderNode)
IMPLEMENT_DYNCREATE(CNationalState, CValueFolderNode)
IMPLEMENT_DYNCREATE(CWantList, CCoinCollObject)
IMPLEMENT_DYNCREATE(CSellList, CCoinCollObject)
IMPLEMENT_DYNAMIC(CMonthNode, CCoinCollObject)
IMPLEMENT_DYNCREATE(CViewPurchases, CMonthNode)
IMPLEMENT_DYNCREATE(CViewSales, CMonthNode)
IMPLEMENT_DYNCREATE(CQuery, CCoinCollObject)

namespace {

} // namespace

// ---------------------------------------------------------------- value folders

CValueFolderNode::CValueFolderNode(const ValueFolderInfo& info, qint32 id, const QString& name) : m_info(info)
{
    m_nID = id;
    m_strName = name;
    m_nKind = kKindViewBy;
    // Only a folder whose info sets valueAsKeyText copies its value into the key text; of the
    // folders defined below, that is CViewStatus alone.
    if (id != -1 && info.valueAsKeyText)
        m_strKeyText = name;
}

bool CValueFolderNode::IncludesRecord(CCollectionItemsSet& record)
{
    const QString value = RecordValue(record);
    // The "all" folder takes any non-empty value; a value folder matches ignoring case, so "Blue"
    // and "blue" fall in the same folder.
    if (m_nID == -1)
        return !value.isEmpty();
    return QString::compare(value, m_strName, Qt::CaseInsensitive) == 0;
}

BoundConditions CValueFolderNode::GetNotesConditions() const
{
    // The "all" folder's condition comes unchanged from the info table, with no bound values.
    if (m_nID == -1)
        return {{QString::fromLatin1(m_info.allCondition), {}}};
    // A value folder binds its name to one placeholder, e.g. "[Varieties].[Seal] = ?" with "Blue".
    return {{QString::fromLatin1(m_info.column) + QStringLiteral(" = ?"), {m_strName}}};
}

NotesQuery CValueFolderNode::GetExportQuery() const
{
    // The "all" export uses its own condition, which for the national-bank folders tests for
    // non-empty text rather than non-null; a value folder exports with its list condition.
    if (m_nID == -1)
        return NotesExportQuery({{QString::fromLatin1(m_info.allExportCondition), {}}});
    return NotesExportQuery(GetNotesConditions());
}

bool CValueFolderNode::IsEditable() const
{
    return false;
}

QString CValueFolderNode::GetCaption() const
{
    if (m_nID == -1)
        return QString::fromLatin1(m_info.allCaption);
    return QString::fromLatin1(m_info.captionPrefix) + m_strName;
}

// Defines four things for one value folder class: its info table, a function-local static built
// from the remaining arguments in ValueFolderInfo field order; the default constructor for the
// "all" folder (id -1, named by defaultName); the value constructor (id 0); and RecordValue, which
// reads the given member of the record.
#define MD_DEFINE_VALUE_FOLDER(Class, member, ...)                                                           \
    const ValueFolderInfo& Class::Info()                                                                     \
    {                                                                                                        \
        static const ValueFolderInfo info{__VA_ARGS__};                                                      \
        return info;                                                                                         \
    }                                                                                                        \
    Class::Class() : CValueFolderNode(Info(), -1, QString::fromLatin1(Info().defaultName)) {}                \
    Class::Class(const QString& value) : CValueFolderNode(Info(), 0, value) {}                               \
    QString Class::RecordValue(const CCollectionItemsSet& record) const                                      \
    {                                                                                                        \
        return record.member;                                                                                \
    }

// After the record member the arguments follow ValueFolderInfo: column, default name, caption
// prefix, all caption, list condition, export condition, valueAsKeyText. Status tests for
// non-empty text in both of its conditions.
MD_DEFINE_VALUE_FOLDER(CSeries, m_Series, "[Varieties].[Series]", "Series",
                       "All Items with Series: ", "All Series", "[Varieties].[Series] Is Not Null",
                       "[Varieties].[Series] Is Not Null", false)
MD_DEFINE_VALUE_FOLDER(CViewSeal, m_Seal, "[Varieties].[Seal]", "Seal", "All Items with Seal: ", "All Seals",
                       "[Varieties].[Seal] Is Not Null", "[Varieties].[Seal] Is Not Null", false)
MD_DEFINE_VALUE_FOLDER(CViewBank, m_Bank, "[Varieties].[Bank]", "Bank", "All Items with Bank: ", "All Banks",
                       "[Varieties].[Bank] Is Not Null", "[Varieties].[Bank] Is Not Null", false)
MD_DEFINE_VALUE_FOLDER(CViewStatus, m_Status, "[My Collection].[Status]", "Status",
                       "All Items with Status: ", "All Status", "[My Collection].[Status] <> ''",
                       "[My Collection].[Status] <> ''", true)
MD_DEFINE_VALUE_FOLDER(CNationalCity, m_NationalCity, "[My Collection].[NationalCity]", "National City",
                       "All Items with National Bank City: ", "All National Bank Notes",
                       "[My Collection].[NationalCity] Is Not Null", "[My Collection].[NationalCity] <> ''",
                       false)
MD_DEFINE_VALUE_FOLDER(CNationalBank, m_NationalBank, "[My Collection].[NationalBank]", "National Banks",
                       "All Items with National Bank: ", "All National Bank Notes",
                       "[My Collection].[NationalBank] Is Not Null", "[My Collection].[NationalBank] <> ''",
                       false)
MD_DEFINE_VALUE_FOLDER(CNationalState, m_NationalState, "[My Collection].[NationalState]", "National States",
                       "All Items with National State: ", "All National Bank Notes",
                       "[My Collection].[NationalState] Is Not Null", "[My Collection].[NationalState] <> ''",
                       false)

#undef MD_DEFINE_VALUE_FOLDER

// ---------------------------------------------------------------- want and sell lists

CWantList::CWantList()
{
    m_strName = QStringLiteral("Want List");
    m_nID = 0;
    m_nKind = kKindViewBy;
}

bool CWantList::IncludesRecord(CCollectionItemsSet& record)
{
    // Membership follows the record's Want flag, the same test as the "[Want] = TRUE" condition
    // below.
    return record.m_Want;
}

BoundConditions CWantList::GetNotesConditions() const
{
    return {{QStringLiteral("[My Collection].[Want] = TRUE"), {}}};
}

bool CWantList::IsEditable() const
{
    return false;
}

QString CWantList::GetCaption() const
{
    return QStringLiteral("Want List");
}

CSellList::CSellList()
{
    m_strName = QStringLiteral("Sell List");
    m_nID = 0;
    m_nKind = kKindViewBy;
}

bool CSellList::IncludesRecord(CCollectionItemsSet& record)
{
    // Membership follows the record's Sell flag, matching the "[Sell] = TRUE" condition.
    return record.m_Sell;
}

BoundConditions CSellList::GetNotesConditions() const
{
    return {{QStringLiteral("[My Collection].[Sell] = TRUE"), {}}};
}

bool CSellList::IsEditable() const
{
    return false;
}

QString CSellList::GetCaption() const
{
    return QStringLiteral("Sell List");
}

// ---------------------------------------------------------------- months

CMonthNode::CMonthNode(const MonthInfo& info, const QString& name, qint32 id) : m_info(info)
{
    m_strName = name;
    m_nID = id;
    // The node's kind comes from the info table, so purchase and sale months carry their own
    // kinds.
    m_nKind = info.kind;
    // The "all" folder keeps the zero date; a month reads its name.
    if (id != -1)
        m_MonthStart = ParseMonth(name);
}

// Tries every format in the user's locale, then every format in the C locale, and takes the first
// valid date. For example, "March, 2024" matches "MMMM, yyyy" and gives 1 March 2024 at midnight;
// only the year and month are kept.
COleDateTime CMonthNode::ParseMonth(const QString& text)
{
    const QString trimmed = text.trimmed();
    const QStringList formats{QStringLiteral("MMMM, yyyy"), QStringLiteral("MMMM yyyy"),
                              QStringLiteral("MMM, yyyy"), QStringLiteral("MMM yyyy"),
                              QStringLiteral("M/yyyy")};
    for (const QLocale& locale : {QLocale(), QLocale::c()}) {
        for (const QString& format : formats) {
            const QDate date = locale.toDate(trimmed, format);
            if (date.isValid())
                return COleDateTime(date.year(), date.month(), 1, 0, 0, 0);
        }
    }
    // No format matched: the date is marked invalid, and GetMonthRange, IncludesRecord and
    // CompareTo all test for that.
    COleDateTime invalid;
    invalid.SetStatus(COleDateTime::invalid);
    return invalid;
}

bool CMonthNode::GetMonthRange(COleDateTime& firstDay, COleDateTime& lastDay) const
{
    if (m_MonthStart.GetStatus() != COleDateTime::valid)
        return false;
    const int month = m_MonthStart.GetMonth();
    const int year = m_MonthStart.GetYear();
    firstDay = COleDateTime(year, month, 1, 0, 0, 0);
    // The last day comes from the month's day count, so February 2024 spans 1 to 29 February, both
    // at midnight.
    lastDay = COleDateTime(year, month, static_cast<int>(GetDaysInMonth(m_MonthStart)), 0, 0, 0);
    return true;
}

BoundConditions CMonthNode::GetNotesConditions() const
{
    const QString date = QString::fromLatin1(m_info.dateColumn);
    // The "all" folder holds every note outside the trash can that has a partner id above zero or
    // any date in this column.
    if (m_nID == -1) {
        // Both tests bracketed so the trash-can condition binds to either.
        return {{QStringLiteral("(") + QString::fromLatin1(m_info.partnerColumn) +
                     QStringLiteral(" > 0 OR ") + date + QStringLiteral(" Is Not Null)"),
                 {}},
                NotInTrashCan()};
    }
    // For a month such as March 2024, the bounds bound below are the serials of 1 March and 31
    // March.
    COleDateTime firstDay, lastDay;
    if (!GetMonthRange(firstDay, lastDay)) {
        // A month that could not be read selects nothing.
        return {{date + QStringLiteral(" Is Null"), {}},
                {date + QStringLiteral(" Is Not Null"), {}},
                NotInTrashCan()};
    }
    // A date is stored as its serial day number.
    return {{date + QStringLiteral(" >= ?"), {double(firstDay.m_dt)}},
            {date + QStringLiteral(" <= ?"), {double(lastDay.m_dt)}},
            NotInTrashCan()};
}

bool CMonthNode::IncludesRecord(CCollectionItemsSet& record)
{
    // Trash-can notes never belong to a month folder, matching NotInTrashCan in every month
    // condition.
    if (record.m_CollectionId == TrashCanId())
        return false;
    const COleDateTime& date = RecordDate(record);
    const bool hasDate = date.GetStatus() == COleDateTime::valid;
    if (m_nID == -1) {
        // A null partner column reads as the binding's pseudo-null value.
        const qint32 partner = RecordPartner(record);
        return (partner > 0 && partner != AFX_RFX_LONG_PSEUDO_NULL) || hasDate;
    }
    // A month folder takes nothing when either the note's date or its own month is unreadable.
    if (!hasDate || m_MonthStart.GetStatus() != COleDateTime::valid)
        return false;
    // The same bounds as the list's condition: whole days, first to last.
    const int year = m_MonthStart.GetYear();
    const int month = m_MonthStart.GetMonth();
    const COleDateTime first(year, month, 1, 0, 0, 0);
    const COleDateTime last(year, month, static_cast<int>(GetDaysInMonth(m_MonthStart)), 0, 0, 0);
    return date >= first && date <= last;
}

bool CMonthNode::IsEditable() const
{
    return false;
}

QString CMonthNode::GetCaption() const
{
    if (m_nID == -1)
        return QString::fromLatin1(m_info.allCaption);
    return QString::fromLatin1(m_info.captionPrefix) + m_strName;
}

qint32 CMonthNode::CompareTo(const CCoinCollObject* pOther) const
{
    // A node that is not a month compares equal.
    const auto* pMonth = dynamic_cast<const CMonthNode*>(pOther);
    if (!pMonth)
        return 0;
    // Months that could not be read sort after every readable one.
    const bool valid = m_MonthStart.GetStatus() == COleDateTime::valid;
    const bool otherValid = pMonth->m_MonthStart.GetStatus() == COleDateTime::valid;
    if (valid != otherValid)
        return valid ? -1 : 1;
    // Two unreadable months compare equal.
    if (!valid)
        return 0;
    // Year times twelve plus month gives one rising key per month, e.g. March 2024 is 2024*12+3 =
    // 24291. The larger key returns -1, so newer months sort first.
    const int key = m_MonthStart.GetYear() * 12 + m_MonthStart.GetMonth();
    const int otherKey = pMonth->m_MonthStart.GetYear() * 12 + pMonth->m_MonthStart.GetMonth();
    if (key == otherKey)
        return 0;
    return key > otherKey ? -1 : 1;
}

const CMonthNode::MonthInfo& CViewPurchases::Info()
{
    // Purchases read the purchase date and the dealer id; kKindPurchases becomes the kind of every
    // purchase node.
    static const MonthInfo info{"[My Collection].[Date Purchased]", "[My Collection].[DealerId]",
                                "All Purchases: ", "All Purchases", kKindPurchases};
    return info;
}

// The "all" purchases folder has id -1, so no month is parsed and its date stays zero; a month
// folder passes id 0 and its name is parsed.
CViewPurchases::CViewPurchases() : CMonthNode(Info(), QStringLiteral("Purchases"), -1) {}

CViewPurchases::CViewPurchases(const QString& month) : CMonthNode(Info(), month, 0) {}

const COleDateTime& CViewPurchases::RecordDate(const CCollectionItemsSet& record) const
{
    return record.m_Date_Purchased;
}

qint32 CViewPurchases::RecordPartner(const CCollectionItemsSet& record) const
{
    return record.m_DealerId;
}

const CMonthNode::MonthInfo& CViewSales::Info()
{
    // Sales read the sale date and the customer id; kKindSales becomes the kind of every sale
    // node.
    static const MonthInfo info{"[My Collection].[Date Sold]", "[My Collection].[CustomerId]",
                                "All Sales: ", "All Sales", kKindSales};
    return info;
}

// As with purchases: the "all" folder keeps id -1 and the zero date, and a month folder with id 0
// parses its name.
CViewSales::CViewSales() : CMonthNode(Info(), QStringLiteral("Sales"), -1) {}

CViewSales::CViewSales(const QString& month) : CMonthNode(Info(), month, 0) {}

const COleDateTime& CViewSales::RecordDate(const CCollectionItemsSet& record) const
{
    return record.m_Date_Sold;
}

qint32 CViewSales::RecordPartner(const CCollectionItemsSet& record) const
{
    return record.m_CustomerId;
}

// ---------------------------------------------------------------- saved queries

CQuery::CQuery()
{
    // The default node is the "All Queries" branch with id -1; a saved query has id 0 and carries
    // its statement.
    m_strName = QStringLiteral("Query");
    m_nID = -1;
    m_nKind = kKindQuery;
}

CQuery::CQuery(const QString& name, const QString& statement) : m_strStatement(statement)
{
    m_strName = name;
    m_nID = 0;
    m_nKind = kKindQuery;
}

bool CQuery::IncludesRecord(CCollectionItemsSet& record)
{
    return false;
}

NotesQuery CQuery::GetExportQuery() const
{
    return {};
}

NotesQuery CQuery::GetNotesQuery(const QString& selectList, const QString& from) const
{
    // The select list and source passed in are ignored; the stored statement is used whole.
    return NotesQuery::FromStatement(m_strStatement);
}

qint32 CQuery::GetSortKind() const
{
    return kKindViewBy;
}

bool CQuery::IsEditable() const
{
    // Only a saved query can be edited, never the "All Queries" branch.
    return m_nID == 0;
}

QString CQuery::GetCaption() const
{
    if (m_nID == -1)
        return QStringLiteral("All Queries");
    return QStringLiteral("Query ") + m_strName;
}

bool CQuery::DeleteNode()
{
    // The branch itself is never deleted. A saved query is deleted by its name, and without an app
    // context nothing is deleted and false is returned.
    if (m_nID == -1)
        return false;
    CAppContext* pContext = GetContext();
    return pContext && pContext->Statements().DeleteQueryDef(m_strName);
}
