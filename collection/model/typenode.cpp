// The type node of the catalogue hierarchy (catalognodes.h), under a
// denomination.
#include "collection/model/catalognodeparts.h"
#include "collection/model/catalognodes.h"
#include "collection/model/collection.h"
#include "collection/model/typerowcache.h"
#include "data/context/appcontext.h"
#include "data/records/collectionitemsset.h"
#include "data/session/guarded.h"
#include "data/statements/typestatements.h"
#include "platform/archive/archive.h"
#include "platform/dao/dao.h"
#include "platform/jetsql/jetsql.h"

#include <optional>

// Schema 3 is the first to store the type weight; Serialize still reads older schemas without it.
IMPLEMENT_SERIAL(CType, CCoinCollObject, VERSIONABLE_SCHEMA | 3)

using catalognodeparts::CompareKeyThenCaption;
using catalognodeparts::DecorateItem;

CType::CType() = default;

CType::CType(qint32 typeId, const QString& label, qint32 weight, CDenomination* pDenomination)
    : m_pDenomination(pDenomination), m_strLabel(label), m_nTypeId(typeId), m_nTypeWeight(weight)
{
    m_pCollection = pDenomination ? pDenomination->GetCollection() : nullptr;
    SetKindFromCollection();
    m_bExpanded = false;
    m_nID = typeId;
    m_strName = label;
    // The first type built under a denomination whose sort id is still 0 gives it the denomination
    // weight from its type row; later types leave it alone.
    if (pDenomination && pDenomination->GetSortTypeID() == 0) {
        qint32 denomWeight = 0;
        if (ReadTypeRow(&denomWeight))
            pDenomination->SetSortTypeID(denomWeight);
    }
}

// Built on an existing tree item. Label, name and weight come only from the type row, and the
// denomination's sort id is overwritten whenever that row is read.
CType::CType(qint32 typeId, const CTreeItemRef& item, CDenomination* pDenomination)
    : m_pDenomination(pDenomination), m_nTypeId(typeId)
{
    m_TreeItem = item;
    m_pCollection = pDenomination ? pDenomination->GetCollection() : nullptr;
    SetKindFromCollection();
    m_bExpanded = false;
    m_nID = typeId;
    qint32 denomWeight = 0;
    if (ReadTypeRow(&denomWeight) && pDenomination)
        pDenomination->SetSortTypeID(denomWeight);
}

CType::~CType() = default;

// Leaves m_nKind as it was when there is no collection, or when it is neither a collection nor a
// value table.
void CType::SetKindFromCollection()
{
    if (!m_pCollection)
        return;
    if (m_pCollection->IsCollection())
        m_nKind = kKindType;
    else if (m_pCollection->IsValueTable())
        m_nKind = kKindValueType;
}

// For example, "Half Dollar" with "1916-1947" gives "Half Dollar (1916-1947)"; empty years give
// the description alone.
QString CType::MakeLabel(const QString& description, const QString& yearsPrinted)
{
    if (yearsPrinted.isEmpty())
        return description;
    return description + QStringLiteral(" (") + yearsPrinted + QLatin1Char(')');
}

// Tries the collection's type row cache first. A cache hit with a null row means the type is
// absent, so it answers false without a query. Only a cache miss queries the database, where a DAO
// failure is reported and answered with false.
bool CType::ReadTypeRow(qint32* pDenomWeight)
{
    const CAppContext* pContext = GetContext();
    CDaoDatabase* pDatabase = pContext ? pContext->Database() : nullptr;
    if (!pDatabase)
        return false;
    const auto take = [&](const CTypeRowCache::Row& row) {
        m_strLabel = MakeLabel(row.description, row.yearsPrinted);
        m_strName = m_strLabel;
        m_nTypeWeight = row.typeWeight;
        if (pDenomWeight)
            *pDenomWeight = row.denomWeight;
    };
    const CTypeRowCache::Row* pRow = nullptr;
    const CCollection* pCollection = CollectionOf(this);
    if (CTypeRowCache::Find(pCollection ? pCollection->TypeRowsInScope() : nullptr, m_nTypeId, &pRow)) {
        if (!pRow)
            return false;
        take(*pRow);
        return true;
    }
    return ReportFailures(DaoReport::Own, false, [&]() -> bool {
        const std::optional<typestatements::TreeRow> row = typestatements::TreeRowOf(*pDatabase, m_nTypeId);
        if (!row)
            return false;
        take(*row);
        return true;
    });
}

void CType::SetParent(CDenomination* pDenomination)
{
    m_pDenomination = pDenomination;
    m_pCollection = pDenomination ? pDenomination->GetCollection() : nullptr;
    SetKindFromCollection();
}

// Joins the non-empty parts with " -> ", as in "<country> -> <denomination> -> <label>". Without a
// denomination only the label remains.
QString CType::GetName() const
{
    QString name;
    const QString country = GetCountry();
    if (!country.isEmpty())
        name = country + QStringLiteral(" -> ");
    const QString denomination = GetDenomination();
    if (!denomination.isEmpty())
        name += denomination + QStringLiteral(" -> ");
    return name + m_strLabel;
}

QString CType::GetCountry() const
{
    return m_pDenomination ? m_pDenomination->GetCountry() : QString();
}

QString CType::GetDenomination() const
{
    return m_pDenomination ? m_pDenomination->GetCaption() : QString();
}

qint32 CType::GetID() const
{
    return m_nTypeId;
}

bool CType::IncludesRecord(CCollectionItemsSet& record)
{
    return record.m_TypeID == m_nTypeId;
}

// Checks only the ancestors: the denomination, its country and the country's parent. A node is
// never its own descendant here.
bool CType::IsDescendantOf(const CCoinCollObject* pNode) const
{
    if (!pNode || !m_pDenomination)
        return false;
    if (pNode == m_pDenomination)
        return true;
    const CCountry* pCountry = m_pDenomination->GetParentCountry();
    return pCountry && (pNode == pCountry || pNode == pCountry->GetParent());
}

const CCoinCollObject* CType::ParentNode() const
{
    if (m_pDenomination)
        return m_pDenomination;
    return m_pCollection;
}

// Unlike GetCollection this caches nothing, so const methods can use it.
CCoinCollObject* CType::Owner() const
{
    if (m_pCollection)
        return m_pCollection;
    return m_pDenomination ? m_pDenomination->GetCollection() : nullptr;
}

CCoinCollObject* CType::GetCollection()
{
    if (!m_pCollection && m_pDenomination)
        m_pCollection = m_pDenomination->GetCollection();
    return m_pCollection;
}

BoundConditions CType::GetNotesConditions() const
{
    CCoinCollObject* pCollection = Owner();
    // In a value table the price rows match by TypeID in that table alone. Otherwise the [My
    // Collection] TypeID condition is joined with the collection's own conditions.
    if (pCollection && pCollection->IsValueTable())
        return {{jet::quoteName(pCollection->GetTableName()) + QStringLiteral(".[TypeID] = ?"), {m_nTypeId}}};
    return GetFolderConditions() + CollectionConditions(pCollection);
}

BoundConditions CType::GetFolderConditions() const
{
    return {{QStringLiteral("[My Collection].[TypeID] = ?"), {m_nTypeId}}};
}

// Decided by the owner rather than m_nKind, which SetKindFromCollection may have left unchanged.
qint32 CType::GetSortKind() const
{
    const CCoinCollObject* pCollection = Owner();
    return pCollection && pCollection->IsValueTable() ? kKindValueType : kKindType;
}

QString CType::GetCaption() const
{
    return m_strLabel;
}

void CType::SetTypeLabel(const QString& label)
{
    m_strLabel = label;
    // The tree item follows the new label; m_strName is not changed here.
    m_TreeItem.SetText(label);
}

bool CType::DeleteNode()
{
    // By identity: two types under one denomination may carry the same label.
    return m_pDenomination != nullptr && m_pDenomination->RemoveTypeNode(this);
}

qint32 CType::CompareTo(const CCoinCollObject* pOther) const
{
    // Every node compares greater than null. Against a node that is not a type, weight 0 stands in
    // for its key.
    if (!pOther)
        return 1;
    const auto* pType = dynamic_cast<const CType*>(pOther);
    return CompareKeyThenCaption(m_nTypeWeight, m_strLabel, pType ? pType->m_nTypeWeight : 0,
                                 pOther->GetCaption());
}

bool CType::MatchesLabel(const QString& text) const
{
    return QString::compare(m_strLabel, text, Qt::CaseInsensitive) == 0;
}

void CType::AddToTree(ITreeControl* pTree, ITreeControl::Handle hParent)
{
    if (!pTree)
        return;
    // Appends the item as the parent's last child (hParent 0 makes a root item) and decorates it
    // with images 6 and 7. It then reports the type id so a type picker can remember the item.
    const CTreeItemRef item = CTreeItemRef(pTree, hParent).InsertChildLast(m_strLabel);
    DecorateItem(item, this, 6, 7);
    m_TreeItem = item;
    pTree->OnTypeItemInserted(m_nTypeId, item.GetHandle());
}

void CType::Serialize(CArchive& ar)
{
    // Stored order: empty text, key text, label, the five reserved texts, empty text, type id,
    // kind and expanded flag as 16-bit values, then the weight. Loading reads the same order.
    if (ar.IsStoring()) {
        // The empty texts keep the slots of two statements the archive once
        // held.
        ar << QString() << m_strKeyText << m_strLabel;
        for (const QString& s : m_strReserved)
            ar << s;
        ar << QString() << m_nTypeId << static_cast<qint16>(m_nKind)
           << static_cast<qint16>(m_bExpanded ? 1 : 0) << m_nTypeWeight;
        return;
    }
    TakeContext(ar);
    const unsigned schema = ar.GetObjectSchema();
    QString unusedStatement, keyText, label, unusedFilter;
    QString reserved[5];
    qint32 typeId = 0, weight = 0;
    qint16 kind = 0, expanded = 0;
    ar >> unusedStatement >> keyText >> label;
    for (QString& s : reserved)
        ar >> s;
    ar >> unusedFilter >> typeId >> kind >> expanded;
    // Archives below schema 3 hold no weight, and they also get kind kKindType whatever kind they
    // stored.
    const bool hasWeight = schema >= 3;
    if (hasWeight)
        ar >> weight;

    m_strKeyText = keyText;
    m_strLabel = label;
    m_strName = label;
    for (int i = 0; i < 5; ++i)
        m_strReserved[i] = reserved[i];
    m_nTypeId = typeId;
    m_nID = typeId;
    m_nKind = hasWeight ? qint32(kind) : qint32(kKindType);
    m_bExpanded = expanded != 0;
    m_nTypeWeight = weight;
    // For example, in a schema 2 archive with label "X", ReadTypeRow fills the weight (it stays 0
    // when the row is missing) but also replaces the label, so "X" is put back.
    if (!hasWeight) {
        // Older archives kept no weight: the row has it. The label stays the
        // archived one.
        const QString keepLabel = m_strLabel;
        ReadTypeRow(nullptr);
        m_strLabel = keepLabel;
        m_strName = keepLabel;
    }
}
