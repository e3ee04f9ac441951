/*
 * Builds the "View By" folders of the reference lists, each from a static ReferenceListInfo of its
 * own list; the node's id decides its role, -1 for the list's "all" folder and any other id for
 * one entry. Record tests, note conditions and export queries all compare the note columns the
 * description lists with that id, so an entry named in any of several columns matches. Deletion
 * first counts the notes that still refer to the entry and refuses, with a message, while any do.
 */
#include "collection/model/referencenodes.h"

#include "collection/model/notesquery.h"
#include "data/context/appcontext.h"
#include "data/records/collectionitemsset.h"
#include "data/records/contactsets.h"
#include "data/records/namedlistsets.h"
#include "data/session/guarded.h"
#include "data/statements/referencestatements.h"
#include "platform/dao/dao.h"
#include "platform/ui/prompt.h"

#include <new>
#include <optional>

// The base has only a protected constructor, so it is dynamic but not creatable; each of the five
// lists has a default constructor and is creatable by class.
IMPLEMENT_DYNAMIC(CReferenceNode, CCoinCollObject)
IMPLEMENT_DYNCREATE(CDealer, CReferenceNode)
IMPLEMENT_DYNCREATE(CCustomer, CReferenceNode)
IMPLEMENT_DYNCREATE(CSet, CReferenceNode)
IMPLEMENT_DYNCREATE(CGradingService, CReferenceNode)
IMPLEMENT_DYNCREATE(CLocation, CReferenceNode)

namespace {

// A null column reads as the binding's pseudo-null value: no reference.
qint32 ReferenceValue(const CCollectionItemsSet& record, const QString& column)
{
    const qint32 v = record.NoteNumber(column);
    // Mapping the pseudo-null to 0 keeps a null column out of the "all" folder's > 0 test and away
    // from any real entry id.
    return v == AFX_RFX_LONG_PSEUDO_NULL ? 0 : v;
}

// "[My Collection].[c] = ?" for each column, joined by " OR " (bracketed
// when several), the id bound to each.
BoundCondition ColumnsEqual(const QStringList& columns, qint32 id)
{
    BoundConditions parts;
    for (const QString& c : columns)
        parts.append({QStringLiteral("[My Collection].[") + c + QStringLiteral("] = ?"), {id}});
    // With columns {A, B} and id 7 this gives "[My Collection].[A] = ? OR [My Collection].[B] =
    // ?", bracketed, with the values {7, 7}.
    return JoinConditions(parts, QStringLiteral(" OR "));
}

} // namespace

CReferenceNode::CReferenceNode(const ReferenceListInfo& info, qint32 id, const QString& name, qint32 kind)
    : m_info(info)
{
    // These are members of the base CCoinCollObject, so they are set in the body once the base is
    // built.
    m_nID = id;
    m_strName = name;
    m_nKind = kind;
}

qint32 CReferenceNode::KindForId(const ReferenceListInfo& info, qint32 id)
{
    // For example id -1 of the dealers gives kKindAllDealers; any other id gives kKindViewBy.
    return id == -1 ? info.allKind : qint32(kKindViewBy);
}

bool CReferenceNode::IncludesRecord(CCollectionItemsSet& record)
{
    // The "all" folder holds a note that names any entry, tested on the first note column only.
    if (m_nID == -1)
        return ReferenceValue(record, m_info.list.noteColumns.first()) > 0;
    // An entry holds a note that names it in any of its note columns.
    for (const QString& c : m_info.list.noteColumns) {
        if (ReferenceValue(record, c) == m_nID)
            return true;
    }
    return false;
}

QString CReferenceNode::GetTableName() const
{
    // A set entry exports into a table named after its caption.
    if (m_nID != -1 && m_info.list.noteColumns.size() > 1)
        return GetCaption();
    return QString::fromLatin1(m_info.list.table);
}

NotesQuery CReferenceNode::GetExportQuery() const
{
    // The "all" folder exports the entries themselves.
    if (m_nID == -1)
        return NotesQuery(QString::fromLatin1(m_info.allColumns), QString::fromLatin1(m_info.list.table));
    // The same OR condition as the folder's, but with no trash-can condition added.
    return NotesExportQuery({ColumnsEqual(m_info.list.noteColumns, m_nID)});
}

BoundCondition CReferenceNode::GetReferenceCondition() const
{
    return ColumnsEqual(m_info.list.noteColumns, m_nID);
}

BoundConditions CReferenceNode::GetNotesConditions() const
{
    // Like IncludesRecord, the "all" folder tests only the first note column, and it adds no
    // trash-can condition; an entry's notes also leave out the trash can.
    if (m_nID == -1)
        return {
            {QStringLiteral("[My Collection].[") + m_info.list.noteColumns.first() + QStringLiteral("] > 0"),
             {}}};
    return {GetReferenceCondition(), NotInTrashCan()};
}

bool CReferenceNode::IsEditable() const
{
    return m_nID != -1;
}

QString CReferenceNode::GetCaption() const
{
    if (m_nID == -1)
        return QString::fromLatin1(m_info.list.allCaption);
    return QString::fromLatin1(m_info.list.captionPrefix) + m_strName;
}

bool CReferenceNode::DeleteNode()
{
    const CAppContext* pContext = GetContext();
    CDaoDatabase* pDatabase = pContext ? pContext->Database() : nullptr;
    // The "all" folder cannot be deleted, nor can anything be deleted without a database.
    if (!pDatabase || m_nID == -1)
        return false;
    return ReportFailures(DaoReport::Own, false, [&]() -> bool {
        const ReferenceDescription& list = m_info.list;
        // When the description counts trashed references no collection is passed; otherwise the
        // trash can's id goes along with the count.
        const qint32 count = referencestatements::ReferringNoteCount(
            *pDatabase, list, m_nID,
            list.countTrashedReferences ? std::nullopt : std::optional<qint32>(TrashCanId()));
        if (count > 0) {
            AfxMessageBox(QStringLiteral("%1 cannot be deleted as it is referenced by %2 Banknote record(s)")
                              .arg(m_strName)
                              .arg(count),
                          MB_OK);
            return false;
        }
        // Only reached when no note refers to the entry; the entry is deleted as a one-id list.
        referencestatements::Delete(*pDatabase, list, {m_nID});
        return true;
    });
}

// ---------------------------------------------------------------- the five lists

const ReferenceListInfo& CDealer::Info()
{
    // Built once, on the first call, and kept for the program's run, since every node holds a
    // reference to it; the column text is what the "all" folder exports.
    static const ReferenceListInfo info{Describe(ReferenceTable::Dealers), kKindAllDealers,
                                        "DealerId, DealerName, WebSite, SalesEmail, TechSupportEmail, Phone, "
                                        "ContactName, ContactTitle, Address, "
                                        "City, Region, PostalCode, Country, Fax, Notes"};
    return info;
}

const ReferenceListInfo& CCustomer::Info()
{
    static const ReferenceListInfo info{Describe(ReferenceTable::Customers), kKindAllCustomers,
                                        "CustomerID, CompanyName, CustomerName, WebSite, Email, Email2, "
                                        "Phone, ContactTitle, Address, City, Region, "
                                        "PostalCode, Country, Fax, Notes"};
    return info;
}

const ReferenceListInfo& CSet::Info()
{
    static const ReferenceListInfo info{Describe(ReferenceTable::Sets), kKindAllSets,
                                        "NameId, Name, Description"};
    return info;
}

const ReferenceListInfo& CGradingService::Info()
{
    static const ReferenceListInfo info{
        Describe(ReferenceTable::GradingServices), kKindAllGradingServices,
        "GradingServiceID, GradingServiceName, ContactName, WebSite, SalesEmail, TechSupportEmail, Phone, "
        "ContactTitle, Address, City, Region, PostalCode, Country, Fax, Notes"};
    return info;
}

const ReferenceListInfo& CLocation::Info()
{
    static const ReferenceListInfo info{Describe(ReferenceTable::Locations), kKindAllLocations,
                                        "LocationId, LocationName, Description"};
    return info;
}

// The default constructor builds the "all" folder (id -1), named after the branch yet of kind
// kKindViewBy rather than the list's all kind; the row constructor always gives kKindViewBy.
// Class##sSet names the row set, so CDealer takes a CDealersSet.
#define MD_REFERENCE_NODE_CTORS(Class)                                                                       \
    Class::Class() : CReferenceNode(Info(), -1, QString::fromLatin1(Info().list.branchName), kKindViewBy) {} \
    Class::Class(qint32 id) : CReferenceNode(Info(), id, QString(), KindForId(Info(), id)) {}                \
    Class::Class(qint32 id, const QString& name)                                                             \
        : CReferenceNode(Info(), id, name, KindForId(Info(), id)) {}                                         \
    Class::Class(Class##sSet& row) : CReferenceNode(Info(), row.GetID(), row.GetDisplayName(), kKindViewBy) {}

MD_REFERENCE_NODE_CTORS(CDealer)
MD_REFERENCE_NODE_CTORS(CCustomer)
MD_REFERENCE_NODE_CTORS(CSet)
MD_REFERENCE_NODE_CTORS(CGradingService)
MD_REFERENCE_NODE_CTORS(CLocation)
