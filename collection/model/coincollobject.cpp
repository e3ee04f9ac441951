/*
 * Default behaviour shared by every tree node, plus the helpers its subclasses build on. Most
 * virtuals answer "nothing": no country, no conditions, no child to remove, equal comparisons, and
 * every note included. The run context is not copied down a branch: GetContext walks ParentNode
 * upward, so a node takes the context of the nearest node above it that has one. An export query
 * is the notes column list over the notes join, then the trash-can exclusion, then the node's own
 * conditions. Class tests go by run-time class name, so classes from libraries built on this one
 * can be recognised here.
 */
#include "collection/model/coincollobject.h"

#include "collection/model/notesquery.h"
#include "data/context/appcontext.h"
#include "data/records/collectionitemsset.h"
#include "platform/archive/archive.h"

#include <cstring>

IMPLEMENT_SERIAL(CCoinCollObject, CObject, VERSIONABLE_SCHEMA | 3)

CCoinCollObject::CCoinCollObject() = default;

CCoinCollObject::~CCoinCollObject() = default;

void CCoinCollObject::Serialize(CArchive& ar)
{
    // The base keeps nothing in an archive; trees are rebuilt from the database.
    if (ar.IsLoading())
        TakeContext(ar);
}

CAppContext* CCoinCollObject::GetContext() const
{
    // The first node on the way up that has its own context wins. At the top of a branch
    // ParentNode is null and the walk ends with no context.
    for (const CCoinCollObject* p = this; p; p = p->ParentNode()) {
        if (p->m_pContext)
            return p->m_pContext;
    }
    return nullptr;
}

void CCoinCollObject::TakeContext(CArchive& ar)
{
    // A context set by the maker or the tree before loading is kept; the archive's context only
    // fills an empty slot.
    if (!m_pContext)
        m_pContext = ar.LoadContext<CAppContext>();
}

QString CCoinCollObject::GetName() const
{
    return m_strName;
}

QString CCoinCollObject::GetCountry() const
{
    return {};
}

QString CCoinCollObject::GetDenomination() const
{
    return {};
}

qint32 CCoinCollObject::GetID() const
{
    return m_nID;
}

bool CCoinCollObject::IncludesRecord(CCollectionItemsSet& record)
{
    // Accepting every note matches the empty condition list that GetNotesConditions gives by
    // default.
    return true;
}

bool CCoinCollObject::IsDescendantOf(const CCoinCollObject* pNode) const
{
    return false;
}

CCoinCollObject* CCoinCollObject::GetCollection()
{
    return nullptr;
}

QString CCoinCollObject::GetTableName() const
{
    return {};
}

NotesQuery CCoinCollObject::GetExportQuery() const
{
    return NotesExportQuery(GetNotesConditions());
}

BoundConditions CCoinCollObject::GetNotesConditions() const
{
    return {};
}

BoundConditions CCoinCollObject::GetFolderConditions() const
{
    return {};
}

qint32 CCoinCollObject::GetSortKind() const
{
    return m_nKind;
}

NotesQuery CCoinCollObject::GetNotesQuery(const QString& selectList, const QString& from) const
{
    return NotesQuery(selectList, from).AddConditions(GetNotesConditions());
}

bool CCoinCollObject::IsEditable() const
{
    return true;
}

QString CCoinCollObject::GetCaption() const
{
    return m_strName;
}

QString CCoinCollObject::GetLabel() const
{
    return m_strName;
}

void CCoinCollObject::SetName(const QString& name)
{
    m_strName = name;
}

bool CCoinCollObject::DeleteNode()
{
    return true;
}

bool CCoinCollObject::RemoveChild(const QString& name)
{
    return false;
}

qint32 CCoinCollObject::CompareTo(const CCoinCollObject* pOther) const
{
    return 0;
}

bool CCoinCollObject::IsCollection() const
{
    return IsKindOfClassName("CCollection");
}

bool CCoinCollObject::IsKindOfClassName(const char* className) const
{
    // The walk follows the base-class chain, so a subclass of className also matches: a class
    // derived from CCollection answers true to IsCollection.
    for (const CRuntimeClass* p = GetRuntimeClass(); p; p = p->m_pBaseClass) {
        if (std::strcmp(p->m_lpszClassName, className) == 0)
            return true;
    }
    return false;
}

void CCoinCollObject::SetTreeLabel(const QString& name, const QString& extra)
{
    QString text = name;
    // Example: name "Type A" with extra "1990" gives "Type A (1990)"; an empty extra leaves "Type
    // A".
    if (!extra.isEmpty())
        text += QStringLiteral(" (") + extra + QLatin1Char(')');
    m_TreeItem.SetText(text);
}

QString CCoinCollObject::NotesSelectColumns()
{
    return QStringLiteral(" [My Collection].*, ") +
           QStringLiteral("[TYPES].BackDesign, [TYPES].Country, [TYPES].Denomination, [TYPES].Description, "
                          "[TYPES].Designer, ") +
           QStringLiteral("[TYPES].FaceDesign, [TYPES].Group, [TYPES].Imprint, [TYPES].[Series Letters], "
                          "[Varieties].Series, ") +
           QStringLiteral("[TYPES].TypeWeight, [TYPES].YearsPrinted, ") +
           QStringLiteral("[Varieties].Bank, [Varieties].BankSignatures, [Varieties].Color, "
                          "[Varieties].GovtSignatures,") +
           QStringLiteral("[Varieties].Seal, [Varieties].SerialNumbers, ") +
           QStringLiteral(
               "[Varieties].Signatures, [Varieties].CatNum, [Varieties].CharterNum, [Varieties].City, ") +
           QStringLiteral("[Varieties].Date, [Varieties].FRNum, [Varieties].KLNum, [Varieties].Printer, ") +
           QStringLiteral("[Varieties].QtyPrinted, [Varieties].Rarity, [Varieties].Variety, ") +
           QStringLiteral("[Varieties].VarietyDenomination, [Varieties].PickNum, [Varieties].State, "
                          "[Varieties].Type");
}

qint32 CCoinCollObject::TrashCanId() const
{
    const CAppContext* pContext = GetContext();
    // Without a context the id is 0, so NotInTrashCan then binds 0 as the excluded collection id.
    return pContext ? pContext->TrashCanId() : 0;
}

BoundCondition CCoinCollObject::NotInTrashCan() const
{
    return {QStringLiteral("[My Collection].[CollectionId] <> ?"), {TrashCanId()}};
}

NotesQuery CCoinCollObject::NotesExportQuery(const BoundConditions& conditions) const
{
    // The trash-can condition always comes first; the caller's conditions are added after it.
    return NotesQuery(NotesSelectColumns(), CCollectionItemsSet::NotesJoin())
        .AddCondition(NotInTrashCan())
        .AddConditions(conditions);
}

BoundConditions CCoinCollObject::CollectionConditions(const CCoinCollObject* pCollection)
{
    // A null node, a value table or the "Country / Series" root adds no collection restriction to
    // a catalogue node's notes.
    if (!pCollection || !pCollection->IsCollection())
        return {};
    return {{QStringLiteral("[My Collection].[CollectionId] = ?"), {pCollection->GetID()}}};
}
