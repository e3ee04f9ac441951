/*
 * Implements the country and denomination folders of the catalogue tree. A CCountry owns its
 * CDenomination children, each denomination owns its CType children, and each list is deleted with
 * its owner. A node gets its tree item either as it is inserted (AddDenomination, AddTypeNode,
 * AttachType) or by walking its subtree (AddSubtreeToTree), and siblings are re-sorted through the
 * collection's held-back folder sorts. Note queries are bound conditions on country and
 * denomination, followed by the owning collection's. Serialize writes the subtree in order; on
 * load it re-links children to their parent, adopting only those no parent has claimed yet.
 */
#include "collection/model/catalognodes.h"

#include "collection/model/catalognodeparts.h"
#include "collection/model/collection.h"
#include "collection/model/foldernotes.h"
#include "collection/model/foldersortbatch.h"
#include "collection/model/typerowcache.h"
#include "data/context/appcontext.h"
#include "data/records/collectionitemsset.h"
#include "data/session/guarded.h"
#include "data/statements/services_db.h"
#include "data/statements/typestatements.h"
#include "platform/archive/archive.h"
#include "platform/dao/dao.h"
#include "platform/jetsql/jetsql.h"

#include <QSet>
#include <new>
#include <optional>

// Schema 3 is the current layout; Serialize reads lower schemas with defaults.
IMPLEMENT_SERIAL(CCountry, CCoinCollObject, VERSIONABLE_SCHEMA | 3)
IMPLEMENT_SERIAL(CDenomination, CCoinCollObject, VERSIONABLE_SCHEMA | 3)

namespace {

// The folder sorts held back while the node's collection reads its branch.
CFolderSortBatch* FolderSortsOf(CCoinCollObject* pNode)
{
    // Null when the node lies under no collection.
    const CCollection* pCollection = CollectionOf(pNode);
    return pCollection ? pCollection->FolderSortsInScope() : nullptr;
}

using services::VarLong;
using services::VarText;

// Shared by both node kinds, so a denomination's conditions begin with the same country test.
BoundCondition CountryCondition(const QString& country)
{
    return {QStringLiteral("[Types].[Country] = ?"), {country}};
}

} // namespace

using catalognodeparts::CompareKeyThenCaption;
using catalognodeparts::DecorateItem;

// ---------------------------------------------------------------- CCountry

CCountry::CCountry() = default;

CCountry::CCountry(const QString& name) : m_strCountry(name)
{
    // m_strName mirrors the country. A new country is a collection folder until SetParent decides
    // otherwise.
    m_strName = name;
    m_nKind = kKindCountry;
}

CCountry::CCountry(const QString& name, const CTreeItemRef& item) : CCountry(name)
{
    m_TreeItem = item;
}

CCountry::CCountry(const QString& name, CCoinCollObject* pParent) : CCountry(name)
{
    m_pParent = pParent;
}

CCountry::~CCountry()
{
    qDeleteAll(m_Denominations);
    qDeleteAll(m_SeriesFolders);
}

// The kind follows the parent. Under a collection the node is a country folder. Under a value
// table or a country-series object it is a value-country folder. Any other parent leaves the kind
// unchanged.
void CCountry::SetParent(CCoinCollObject* pParent)
{
    m_pParent = pParent;
    if (pParent) {
        if (pParent->IsCollection())
            m_nKind = kKindCountry;
        else if (pParent->IsValueTable() || pParent->IsKindOfClassName("CDataCountrySeries"))
            m_nKind = kKindValueCountry;
    }
}

QString CCountry::GetName() const
{
    return m_strCountry;
}

QString CCountry::GetCountry() const
{
    return m_strCountry;
}

bool CCountry::IncludesRecord(CCollectionItemsSet& record)
{
    return record.m_Country == m_strCountry;
}

bool CCountry::IsDescendantOf(const CCoinCollObject* pNode) const
{
    // Only the direct parent is tested.
    return pNode != nullptr && pNode == m_pParent;
}

CCoinCollObject* CCountry::GetCollection()
{
    return m_pParent;
}

BoundConditions CCountry::GetNotesConditions() const
{
    // The country condition comes first, then the collection's, so the values stay in the order of
    // their '?' placeholders.
    return GetFolderConditions() + CollectionConditions(m_pParent);
}

BoundConditions CCountry::GetFolderConditions() const
{
    return {CountryCondition(GetCountry())};
}

qint32 CCountry::GetSortKind() const
{
    // Derived from the parent on each call rather than from the stored kind; a country folder is
    // the default.
    return m_pParent && m_pParent->IsValueTable() ? kKindValueCountry : kKindCountry;
}

QString CCountry::GetCaption() const
{
    return m_strCountry;
}

bool CCountry::DeleteNode()
{
    // Parent and context are checked before any note is trashed, so a node with neither touches no
    // notes.
    CCoinCollObject* pParent = m_pParent;
    CAppContext* pContext = GetContext();
    if (!pParent || !pContext)
        return false;
    // Cancelled, the node stays with every note.
    if (foldernotes::TrashFolderNotes(*pContext, *this) != writeworker::Ending::Done)
        return false;
    return RemoveNode();
}

bool CCountry::RemoveNode()
{
    CCoinCollObject* pParent = m_pParent;
    if (!pParent)
        return false;
    m_TreeItem.Delete();
    // The name is copied so the parent is not handed a reference into this node while removing it.
    const QString name = m_strCountry;
    return pParent->RemoveChild(name);
}

qint32 CCountry::CompareTo(const CCoinCollObject* pOther) const
{
    if (!pOther)
        return 1;
    // Both keys are 0, so countries sort by caption alone, ignoring case: "austria" comes before
    // "Belgium".
    return CompareKeyThenCaption(0, m_strCountry, 0, pOther->GetCaption());
}

void CCountry::InsertDenomination(CDenomination* pDenomination)
{
    // New denominations go to the front, so the list runs in reverse order of addition; order in
    // the tree comes from the folder sort.
    m_Denominations.prepend(pDenomination);
}

// Model only, with no tree items. An unknown denomination is created with denomWeight as its sort
// key. Returns false when the type id is already there.
bool CCountry::AddCatalogType(qint32 typeId, const QString& denomination, const QString& title,
                              qint32 typeWeight, qint32 denomWeight)
{
    CDenomination* pDenomination = FindDenomination(denomination);
    if (!pDenomination) {
        pDenomination = new CDenomination(denomination, denomWeight);
        pDenomination->SetParent(this);
        InsertDenomination(pDenomination);
    }
    return pDenomination->AddType(typeId, title, typeWeight);
}

CTreeItemRef CCountry::AddDenomination(qint32 typeId, const QString& denomination, bool bInsertItems,
                                       bool bWithItems, bool bExpand)
{
    // Items only when both are asked: the collection passes "insert" always
    // and "with items" when it has a tree item.
    const bool bMakeItems = bInsertItems && bWithItems;
    // An existing denomination gets only the type item, and the country's children are not
    // re-sorted.
    if (CDenomination* pExisting = FindDenomination(denomination))
        return pExisting->AddTypeItem(typeId, bMakeItems, bMakeItems, bExpand);

    CTreeItemRef item;
    // The item is made only when items are wanted and the country's item belongs to a tree;
    // otherwise the denomination lives in the model alone.
    if (bMakeItems && m_TreeItem.HasTree())
        item = m_TreeItem.InsertChildLast(denomination);
    // A denomination made here has sort key 0.
    auto* pDenomination = new CDenomination(denomination, item);
    DecorateItem(item, pDenomination, 4, 5);
    pDenomination->SetParent(this);
    InsertDenomination(pDenomination);
    const CTreeItemRef typeItem = pDenomination->AddTypeItem(typeId, bMakeItems, bMakeItems, bExpand);
    // Expanding and sorting run only when items were made, after the type item, so the new folder
    // takes its place among its siblings.
    if (bMakeItems) {
        if (bExpand)
            m_TreeItem.Expand();
        CFolderSortBatch::SortFolderChildren(FolderSortsOf(this), m_TreeItem);
    }
    return typeItem;
}

CDenomination* CCountry::FindDenomination(const QString& text) const
{
    // Names match ignoring case, so "Euro" finds "euro"; the first match wins.
    for (CDenomination* p : m_Denominations) {
        if (p->MatchesName(text))
            return p;
    }
    return nullptr;
}

bool CCountry::RemoveDenomination(const QString& text)
{
    for (qsizetype i = 0; i < m_Denominations.size(); ++i) {
        if (m_Denominations[i]->MatchesName(text)) {
            // Only the first case-insensitive match is removed, and it is deleted here.
            CDenomination* p = m_Denominations.takeAt(i);
            delete p;
            return true;
        }
    }
    return false;
}

bool CCountry::MatchesName(const QString& text) const
{
    return QString::compare(m_strCountry, text, Qt::CaseInsensitive) == 0;
}

// Inserts this country's item last under hParent and each denomination's item below it. The item
// expands from the saved flag once its children are in; they are sorted only when asked.
void CCountry::AddSubtreeToTree(ITreeControl* pTree, ITreeControl::Handle hParent, bool bSortChildren)
{
    if (!pTree)
        return;
    const CTreeItemRef item = CTreeItemRef(pTree, hParent).InsertChildLast(m_strCountry);
    DecorateItem(item, this, 2, 3);
    m_TreeItem = item;
    for (CDenomination* p : m_Denominations)
        p->AddSubtreeToTree(pTree, item.GetHandle(), bSortChildren);
    if (m_bExpanded)
        item.Expand();
    if (bSortChildren)
        item.SortFolderChildren();
}

// Unlike AddDenomination, a missing denomination takes sortKey here, and the item returned is the
// denomination's, not the type's.
CTreeItemRef CCountry::AddTypeNode(CType* pType, const QString& denomination, qint32 sortKey, bool bSelect,
                                   bool bInsertItems, bool bExpand)
{
    CDenomination* pDenomination = FindDenomination(denomination);
    if (!pDenomination) {
        CTreeItemRef item;
        if (bInsertItems && m_TreeItem.HasTree())
            item = m_TreeItem.InsertChildLast(denomination);
        pDenomination = new CDenomination(denomination, sortKey, item);
        DecorateItem(item, pDenomination, 4, 5);
        pDenomination->SetParent(this);
        InsertDenomination(pDenomination);
    }
    pDenomination->AddTypeNode(pType, bSelect, bInsertItems, bExpand);
    // The country expands and re-sorts only when items go in and the type is to be selected.
    if (bInsertItems && bSelect) {
        if (bExpand)
            m_TreeItem.Expand();
        CFolderSortBatch::SortFolderChildren(FolderSortsOf(this), m_TreeItem);
    }
    return pDenomination->GetTreeItem();
}

void CCountry::Serialize(CArchive& ar)
{
    // Stored in this order: key text, country, an empty slot, then kind and expanded as 16-bit
    // values, then the denominations. The load below reads the same order.
    if (ar.IsStoring()) {
        // The empty text keeps the slot of a filter the archive once held.
        ar << m_strKeyText << m_strCountry << QString() << static_cast<qint16>(m_nKind)
           << static_cast<qint16>(m_bExpanded ? 1 : 0);
        SerializeObArray(ar, m_Denominations);
        return;
    }
    TakeContext(ar);
    const unsigned schema = ar.GetObjectSchema();
    QString keyText, country, unusedFilter;
    qint16 kind = 0, expanded = 0;
    ar >> keyText >> country >> unusedFilter >> kind >> expanded;
    QList<CDenomination*> loaded;
    SerializeObArray(ar, loaded);

    // Members change only after the whole object is read, and the old denominations are deleted
    // before the loaded ones are adopted.
    m_strKeyText = keyText;
    m_strCountry = country;
    m_strName = country;
    // For schema 2 or lower, the stored kind is ignored and the node becomes a collection country.
    m_nKind = schema <= 2 ? qint32(kKindCountry) : qint32(kind);
    m_bExpanded = expanded != 0;
    qDeleteAll(m_Denominations);
    m_Denominations.clear();
    // An archive may repeat an object by reference; own each one once.
    for (CDenomination* p : loaded) {
        // A denomination that already points to a country is not appended again, so no object ends
        // up in two lists that would each delete it.
        if (p && p->m_pCountry == nullptr) {
            p->m_pCountry = this;
            // The collection link is copied from this country's parent as it stands at load time.
            p->m_pCollection = m_pParent;
            m_Denominations.append(p);
        }
    }
}

// ---------------------------------------------------------------- CDenomination

CDenomination::CDenomination() = default;

// sortKey orders denominations ahead of their captions. Folders start collapsed.
CDenomination::CDenomination(const QString& text, qint32 sortKey)
    : m_strDenomination(text), m_nSortTypeId(sortKey)
{
    m_strName = text;
    m_nKind = kKindDenomination;
    m_bExpanded = false;
}

CDenomination::CDenomination(const QString& text, const CTreeItemRef& item) : CDenomination(text, 0)
{
    m_TreeItem = item;
}

CDenomination::CDenomination(const QString& text, qint32 sortKey, const CTreeItemRef& item)
    : CDenomination(text, sortKey)
{
    m_TreeItem = item;
}

CDenomination::~CDenomination()
{
    qDeleteAll(m_Types);
}

void CDenomination::SetParent(CCountry* pCountry)
{
    m_pCountry = pCountry;
    // The collection is the country's parent, read now. The kind follows as in
    // CCountry::SetParent, but only a collection or a value table counts here.
    m_pCollection = pCountry ? pCountry->GetParent() : nullptr;
    if (m_pCollection) {
        if (m_pCollection->IsCollection())
            m_nKind = kKindDenomination;
        else if (m_pCollection->IsValueTable())
            m_nKind = kKindValueDenomination;
    }
}

QString CDenomination::GetName() const
{
    const QString country = GetCountry();
    // For example, "France -> 10 Francs". With no country, or an empty country caption, the
    // denomination's own text is returned.
    return country.isEmpty() ? m_strDenomination : country + QStringLiteral(" -> ") + m_strDenomination;
}

QString CDenomination::GetCountry() const
{
    return m_pCountry ? m_pCountry->GetCaption() : QString();
}

QString CDenomination::GetDenomination() const
{
    return m_strDenomination;
}

bool CDenomination::IncludesRecord(CCollectionItemsSet& record)
{
    // Only the denomination text is compared, not the country.
    return record.m_Denomination == m_strDenomination;
}

bool CDenomination::IsDescendantOf(const CCoinCollObject* pNode) const
{
    if (!pNode || !m_pCountry)
        return false;
    // Both the country and the country's parent count as ancestors.
    return pNode == m_pCountry || pNode == m_pCountry->GetParent();
}

// The country when linked, otherwise the collection.
const CCoinCollObject* CDenomination::ParentNode() const
{
    if (m_pCountry)
        return m_pCountry;
    return m_pCollection;
}

// Prefers the stored collection and falls back to the country's parent.
CCoinCollObject* CDenomination::Owner() const
{
    if (m_pCollection)
        return m_pCollection;
    return m_pCountry ? m_pCountry->GetParent() : nullptr;
}

CCoinCollObject* CDenomination::GetCollection()
{
    // Fills in the missing link from the country's parent on first use and keeps it.
    if (!m_pCollection && m_pCountry)
        m_pCollection = m_pCountry->GetParent();
    return m_pCollection;
}

BoundConditions CDenomination::GetNotesConditions() const
{
    return GetFolderConditions() + CollectionConditions(Owner());
}

BoundConditions CDenomination::GetFolderConditions() const
{
    // Two conditions, country then denomination, each with one bound value.
    return {CountryCondition(GetCountry()),
            {QStringLiteral("[Types].[Denomination] = ?"), {GetDenomination()}}};
}

qint32 CDenomination::GetSortKind() const
{
    const CCoinCollObject* pCollection = Owner();
    return pCollection && pCollection->IsValueTable() ? kKindValueDenomination : kKindDenomination;
}

QString CDenomination::GetCaption() const
{
    return m_strDenomination;
}

bool CDenomination::DeleteNode()
{
    CCountry* pCountry = m_pCountry;
    CAppContext* pContext = GetContext();
    if (!pCountry || !pContext)
        return false;
    if (foldernotes::TrashFolderNotes(*pContext, *this) != writeworker::Ending::Done)
        return false;
    return RemoveNode();
}

bool CDenomination::RemoveNode()
{
    CCountry* pCountry = m_pCountry;
    if (!pCountry)
        return false;
    m_TreeItem.Delete();
    const QString text = m_strDenomination;
    return pCountry->RemoveDenomination(text);
}

qint32 CDenomination::CompareTo(const CCoinCollObject* pOther) const
{
    if (!pOther)
        return 1;
    const auto* pDenomination = dynamic_cast<const CDenomination*>(pOther);
    // A sibling that is not a denomination compares with key 0. For keys 3 and 1, the key-1 folder
    // comes first whatever the captions; equal keys fall back to the captions, ignoring case.
    return CompareKeyThenCaption(m_nSortTypeId, GetCaption(),
                                 pDenomination ? pDenomination->m_nSortTypeId : 0, pOther->GetCaption());
}

// Model only, with no tree item. A type id already present returns false and creates nothing.
bool CDenomination::AddType(qint32 typeId, const QString& label, qint32 weight)
{
    if (FindType(typeId))
        return false;
    auto* pType = new CType(typeId, label, weight, this);
    pType->SetParent(this);
    m_Types.prepend(pType);
    return true;
}

// The item is inserted, and reported to the tree control, only when asked for and when the
// denomination's item belongs to a tree. The type is adopted and put first in either case.
CTreeItemRef CDenomination::AttachType(CType* pType, bool bSelect, bool bInsertItem, bool bExpand)
{
    CTreeItemRef item;
    if (bInsertItem && m_TreeItem.HasTree()) {
        item = m_TreeItem.InsertChildLast(pType->GetCaption());
        DecorateItem(item, pType, 6, 7);
        pType->SetTreeItem(item);
        // The callback runs only for an item actually inserted.
        if (!item.IsNull())
            item.GetTreeCtrl()->OnTypeItemInserted(pType->GetID(), item.GetHandle());
    }
    pType->SetParent(this);
    m_Types.prepend(pType);
    if (bInsertItem && bSelect) {
        if (bExpand)
            m_TreeItem.Expand();
        CFolderSortBatch::SortFolderChildren(FolderSortsOf(this), m_TreeItem);
    }
    return item;
}

CTreeItemRef CDenomination::AddTypeItem(qint32 typeId, bool bSelect, bool bInsertItem, bool bExpand)
{
    // An id already present returns a null item and creates no type.
    if (FindType(typeId))
        return {};
    auto* pType = new CType(typeId, CTreeItemRef(), this);
    return AttachType(pType, bSelect, bInsertItem, bExpand);
}

CTreeItemRef CDenomination::AddTypeNode(CType* pType, bool bSelect, bool bInsertItem, bool bExpand)
{
    // A refused node stays the caller's.
    if (!pType || FindType(pType->GetID()) || m_Types.contains(pType))
        return {};
    return AttachType(pType, bSelect, bInsertItem, bExpand);
}

CType* CDenomination::FindType(qint32 typeId) const
{
    for (CType* p : m_Types) {
        if (p->HasID(typeId))
            return p;
    }
    return nullptr;
}

bool CDenomination::MatchesName(const QString& text) const
{
    return QString::compare(m_strDenomination, text, Qt::CaseInsensitive) == 0;
}

// Matches by label, not by id; the first match is removed and deleted.
bool CDenomination::RemoveType(const QString& label)
{
    for (qsizetype i = 0; i < m_Types.size(); ++i) {
        if (m_Types[i]->MatchesLabel(label)) {
            delete m_Types.takeAt(i);
            return true;
        }
    }
    return false;
}

// Matches the object itself; a type found here is deleted as it is removed.
bool CDenomination::RemoveTypeNode(CType* pType)
{
    const qsizetype i = m_Types.indexOf(pType);
    if (i < 0)
        return false;
    delete m_Types.takeAt(i);
    return true;
}

// The front of the list, which with prepending is the type added last; 0 when there is none.
qint32 CDenomination::GetFirstTypeID() const
{
    return m_Types.isEmpty() ? 0 : m_Types.first()->GetID();
}

void CDenomination::AddSubtreeToTree(ITreeControl* pTree, ITreeControl::Handle hParent, bool bSelect)
{
    if (!pTree)
        return;
    const CTreeItemRef item = CTreeItemRef(pTree, hParent).InsertChildLast(m_strDenomination);
    DecorateItem(item, this, 4, 5);
    m_TreeItem = item;
    for (CType* p : m_Types)
        p->AddToTree(pTree, item.GetHandle());
    if (m_bExpanded)
        item.Expand();
    // Here bSelect only decides whether the children are sorted once inserted.
    if (bSelect)
        item.SortFolderChildren();
}

void CDenomination::Serialize(CArchive& ar)
{
    // Unlike a country, storing adds the reserved value and the sort key. On load the sort key is
    // read only for schema 3 and up.
    if (ar.IsStoring()) {
        // The empty text keeps the slot of a filter the archive once held.
        ar << m_strKeyText << m_strDenomination << m_nReserved << QString() << static_cast<qint16>(m_nKind)
           << static_cast<qint16>(m_bExpanded ? 1 : 0) << m_nSortTypeId;
        SerializeObArray(ar, m_Types);
        return;
    }
    TakeContext(ar);
    const unsigned schema = ar.GetObjectSchema();
    QString keyText, text, unusedFilter;
    qint16 reserved = 0, kind = 0, expanded = 0;
    qint32 sortKey = 0;
    ar >> keyText >> text >> reserved >> unusedFilter >> kind >> expanded;
    // Below schema 3 there is no sort key, which stays 0, and the stored kind is replaced by a
    // collection denomination.
    if (schema >= 3)
        ar >> sortKey;
    else
        kind = kKindDenomination;
    QList<CType*> loaded;
    SerializeObArray(ar, loaded);

    m_strKeyText = keyText;
    m_strDenomination = text;
    m_strName = text;
    m_nReserved = reserved;
    m_nKind = kind;
    m_bExpanded = expanded != 0;
    m_nSortTypeId = sortKey;
    qDeleteAll(m_Types);
    m_Types.clear();
    for (CType* p : loaded) {
        // As with countries, a type that already points to a denomination is skipped, so it is
        // owned once.
        if (p && p->m_pDenomination == nullptr) {
            p->m_pDenomination = this;
            m_Types.append(p);
        }
    }
}
