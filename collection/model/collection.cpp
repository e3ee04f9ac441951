/*
 * A collection node, one row of the collections table, together with the country, denomination and
 * type branch hanging under it in the collections tree. The branch is either read at once
 * (AddToTree with bLoadTypes) or left unread with just an expander (AddToTreeUnfilled) until
 * EnsureBranchFilled reads it. m_bBranchFilled decides whether AddType, AddTypeById and
 * ReadBranchAgain build nodes or only refresh the expander. Each type is placed by its country and
 * denomination, taken from the row cache in scope when that covers the id, else from one
 * statement. Database work runs inside ReportFailures, which reports an error and turns it into
 * the given fallback result. A node leaving the branch first goes through ForgetNode, so the
 * folder document, manager and models drop it before it is deleted.
 */
#include "collection/model/collection.h"

#include "collection/model/catalognodes.h"
#include "collection/model/collectionmgr.h"
#include "collection/model/collectionmodels.h"
#include "collection/model/collectionsset.h"
#include "collection/model/collectionstatements.h"
#include "collection/model/folderdocument.h"
#include "collection/model/foldersortbatch.h"
#include "collection/model/typerowcache.h"
#include "data/context/appcontext.h"
#include "data/file/collectionfile.h"
#include "data/records/collectionitemsset.h"
#include "data/session/document.h"
#include "data/session/guarded.h"
#include "data/statements/services_db.h"
#include "data/statements/typestatements.h"
#include "platform/archive/archive.h"
#include "platform/archive/archiveexception.h"
#include "platform/dao/dao.h"
#include "platform/ui/prompt.h"

#include <QSet>
#include <exception>
#include <optional>

IMPLEMENT_SERIAL_FROM_ARCHIVE(CCollection, CCoinCollObject, VERSIONABLE_SCHEMA | 3)

namespace {

// Tree images of a collection's item (normal, selected).
constexpr int kImageCollection = 0;
constexpr int kImageTrashCan = 8;
constexpr int kImageWantList = 10;
constexpr int kImageCountry = 2;

using TypePlace = typestatements::Place;

// The country and denomination of a [Types] row; nothing when there is no
// such row. Database errors reach the caller.
std::optional<TypePlace> ReadTypePlace(const CCollection* pCollection, CDaoDatabase* pDatabase, qint32 typeId)
{
    // Without a database there is no place to read.
    if (!pDatabase)
        return std::nullopt;
    const CTypeRowCache::Row* pRow = nullptr;
    // A true answer means the cache covers this id. A covered id with a null row is a type without
    // a row, so no statement runs for it.
    if (CTypeRowCache::Find(pCollection->TypeRowsInScope(), typeId, &pRow)) {
        if (!pRow)
            return std::nullopt;
        return TypePlace{pRow->country, pRow->denomination};
    }
    // An id the cache does not cover costs one statement.
    return typestatements::PlaceOf(*pDatabase, typeId);
}

// Reads the type's country and denomination and hands them to add; false for
// the trash can (it never shows types), a type without its row, or after a
// reported database error.
template <class Add> bool AddAtTypePlace(const CCollection& collection, qint32 typeId, Add&& add)
{
    // The trash can is checked before any read, so it never costs a statement.
    if (collection.IsTrashCan())
        return false;
    return ReportFailures(collection.Context().File(), false, [&]() -> bool {
        const std::optional<TypePlace> place =
            ReadTypePlace(&collection, collection.Context().Database(), typeId);
        if (!place)
            return false;
        add(*place);
        return true;
    });
}

// Nothing of the collection level may keep a node that goes now.
void ForgetNode(CAppContext& context, CCoinCollObject* pNode)
{
    // Three holders are checked in turn: the folder document, the manager's current node and the
    // models' current node. Each is cleared only when it holds this node.
    CCollectionModels& models = CCollectionModels::Of(context);
    if (IFolderDocument* pFolders = models.FolderDocument())
        pFolders->ForgetObject(pNode);
    if (CCollectionMgr* pMgr = models.Manager(); pMgr && pMgr->GetCurrentNode() == pNode)
        pMgr->SetCurrentNode(nullptr);
    if (models.CurrentNode() == pNode)
        models.SetCurrentNode(nullptr);
}

} // namespace

CCollection* CollectionOf(CCoinCollObject* pNode)
{
    // GetCollection answers the branch's top node, which may be a value table or the series root;
    // dynamic_cast gives null for those.
    return pNode ? dynamic_cast<CCollection*>(pNode->GetCollection()) : nullptr;
}

CObject* CCollection::CreateFromArchive(CArchive& ar)
{
    // A collection is always of a run: none is read for an archive that
    // reads for none.
    CAppContext* pContext = ar.LoadContext<CAppContext>();
    // With no context in the archive, no object is created and the reader gets null.
    return pContext ? new CCollection(*pContext) : nullptr;
}

CCollection::CCollection(CAppContext& context) : m_context(context)
{
    SetContext(&context);
    m_nKind = kKindCollection;
}

CCollection::CCollection(CAppContext& context, const CCollectionsSet& row) : m_context(context)
{
    SetContext(&context);
    m_nKind = kKindCollection;
    m_strName = row.m_Name;
    m_strKeyText = row.m_Comments;
    m_nType = quint16(row.m_Type);
    m_nID = row.m_CollectionID;
}

CCollection::CCollection(CAppContext& context, const QString& name, const QString& description, quint16 type,
                         qint32 id)
    : m_context(context)
{
    SetContext(&context);
    m_nKind = kKindCollection;
    m_strName = name;
    m_strKeyText = description;
    m_nType = type;
    m_nID = id;
}

CCollection::~CCollection()
{
    // The collection deletes its countries when it goes.
    RemoveAllCountries();
}

void CCollection::Serialize(CArchive& ar)
{
    // Nothing in the program writes collection archives (trees are rebuilt
    // from the database), but the layout is kept so one can be read.
    try {
        if (ar.IsStoring()) {
            // The empty text keeps the slot of a statement the layout once held.
            ar << m_strKeyText << m_strName << QString();
            ar << quint16(m_nType) << quint16(m_nKind) << quint16(m_bExpanded ? 1 : 0);
            ar.WriteCount(quint32(m_Countries.size()));
            for (CCountry* pCountry : std::as_const(m_Countries))
                ar.WriteObject(pCountry);
        } else {
            const unsigned schema = ar.GetObjectSchema();
            quint16 type = 0;
            quint16 kind = 0;
            quint16 expanded = 0;
            QString unusedStatement;
            ar >> m_strKeyText >> m_strName >> unusedStatement;
            ar >> type >> kind >> expanded;
            m_nType = type;
            // Archives of schema 2 or lower are read as plain collections, whatever kind they
            // stored.
            m_nKind = schema <= 2 ? kKindCollection : qint32(kind);
            m_bExpanded = expanded != 0;
            // The old countries are cleared first, so a second load does not append to them.
            RemoveAllCountries();
            const quint32 count = ar.ReadCount();
            for (quint32 i = 0; i < count; ++i) {
                CObject* pObject = ar.ReadObject(RUNTIME_CLASS(CCountry));
                auto* pCountry = dynamic_cast<CCountry*>(pObject);
                // An object that is not a country is deleted and skipped. It still counts toward
                // the count that was read.
                if (!pCountry) {
                    delete pObject;
                    continue;
                }
                // SetParent gives the country its kind and filter text from this collection.
                pCountry->SetParent(this);
                m_Countries.append(pCountry);
            }
        }
    } catch (const CArchiveException& e) {
        // An archive error is reported, and the countries read before it stay in the list.
        e.ReportError();
    }
}

QString CCollection::GetName() const
{
    return m_strName;
}

bool CCollection::IncludesRecord(CCollectionItemsSet& record)
{
    // A note belongs when the collection id of the set's current row equals this collection's id.
    return record.m_CollectionId == GetID();
}

CCoinCollObject* CCollection::GetCollection()
{
    return this;
}

BoundConditions CCollection::GetNotesConditions() const
{
    return CollectionConditions(this);
}

qint32 CCollection::GetSortKind() const
{
    return kKindCollection;
}

QString CCollection::GetCaption() const
{
    return m_strName;
}

QString CCollection::GetLabel() const
{
    return m_strName;
}

bool CCollection::MatchesName(const QString& name) const
{
    return m_strName.compare(name, Qt::CaseInsensitive) == 0;
}

qint32 CCollection::CompareTo(const CCoinCollObject* pOther) const
{
    // A null other sorts first. Otherwise captions are compared without case, so "coins" against
    // "Banknotes" is positive.
    if (!pOther)
        return 1;
    return qint32(m_strName.compare(pOther->GetCaption(), Qt::CaseInsensitive));
}

CCountry* CCollection::FindCountry(const QString& name) const
{
    for (CCountry* pCountry : m_Countries) {
        // Names match without case: "FRANCE" finds "France".
        if (pCountry->GetCountryName().compare(name, Qt::CaseInsensitive) == 0)
            return pCountry;
    }
    return nullptr;
}

void CCollection::RemoveAllCountries()
{
    qDeleteAll(m_Countries);
    m_Countries.clear();
}

bool CCollection::RemoveChild(const QString& name)
{
    for (qsizetype i = 0; i < m_Countries.size(); ++i) {
        if (m_Countries[i]->GetCountryName().compare(name, Qt::CaseInsensitive) == 0) {
            // Only the first country with that name is deleted.
            delete m_Countries.takeAt(i);
            return true;
        }
    }
    return false;
}

void CCollection::InsertCountry(CCountry* pCountry)
{
    pCountry->SetParent(this);
    // New countries go to the front of the list, just as InsertCountryItem places their items
    // first under the parent.
    m_Countries.insert(0, pCountry);
}

bool CCollection::DeleteNode()
{
    // The trash can is refused with a message before the manager is asked.
    if (IsTrashCan()) {
        AfxMessageBox(QStringLiteral("The Trash Can cannot be deleted"), MB_OK);
        return false;
    }
    CCollectionMgr* pMgr = CCollectionModels::Of(m_context).Manager();
    if (!pMgr)
        return false;
    // The manager does the deletion by id; without a manager nothing is deleted and false is
    // answered.
    return pMgr->DeleteCollection(GetID());
}

// ---- the collections tree

bool CCollection::AddToTree(ITreeControl* pTree, bool bInsertItem, int ignored, bool bLoadTypes, bool bExpand)
{
    if (bInsertItem && pTree) {
        // The want-list image is chosen before the trash-can image. The item goes last under the
        // root (handle 0) and carries this node as data.
        int image = kImageCollection;
        if (IsWantList())
            image = kImageWantList;
        else if (IsTrashCan())
            image = kImageTrashCan;
        const CTreeItemRef root(pTree, 0);
        m_TreeItem = root.InsertChildLast(m_strName);
        m_TreeItem.SetData(this);
        m_TreeItem.SetImage(image, image + 1);
    }
    bool ok = true;
    if (bLoadTypes) {
        // The flag is set before reading, so a read that fails is not tried again by
        // EnsureBranchFilled.
        m_bBranchFilled = true;
        ok = LoadTypes(m_TreeItem, bExpand);
    }
    // The item is expanded only when it was inserted here, has children and the node's saved state
    // is expanded.
    if (bExpand && bInsertItem && m_TreeItem.HasChildren() && IsExpanded())
        m_TreeItem.Expand();
    return ok;
}

void CCollection::InsertTreeItem(ITreeControl* pTree)
{
    AddToTree(pTree, true, 0, false, false);
}

bool CCollection::AddToTreeUnfilled(ITreeControl* pTree)
{
    // The old nodes are dropped first. AddToTree without bLoadTypes does not change the flag, so
    // it is cleared here.
    RemoveAllCountries();
    AddToTree(pTree, true, 0, false, false);
    m_bBranchFilled = false;
    // With no item in a tree there is no expander to set.
    if (!m_TreeItem.HasTree())
        return true;
    CDaoDatabase* pDatabase = m_context.Database();
    if (!pDatabase)
        return false;
    // One index seek: the expander shows on a collection that has a branch
    // to read, as it did when the branch was read at once.
    return ReportFailures(m_context.File(), false, [&]() -> bool {
        m_TreeItem.SetHasChildren(collectionstatements::HasNotesWithType(*pDatabase, GetID()));
        return true;
    });
}

bool CCollection::EnsureBranchFilled()
{
    if (m_bBranchFilled)
        return true;
    // The flag is set before reading, so a failed read is not retried on the next open. The forced
    // expander is cleared before the types come in.
    m_bBranchFilled = true;
    m_TreeItem.SetHasChildren(false);
    return LoadTypes(m_TreeItem, false);
}

bool CCollection::LoadTypes(const CTreeItemRef& parentItem, bool bExpand)
{
    CDaoDatabase* pDatabase = m_context.Database();
    if (!pDatabase)
        return false;
    return ReportFailures(m_context.File(), false, [&]() -> bool {
        const QList<qint32> typeIds = collectionstatements::TypeIdsOfNotes(*pDatabase, GetID());
        // Nodes get tree items only when the parent item sits in a tree; otherwise only the model
        // is built.
        const bool bWithItems = parentItem.HasTree();
        // The row cache is built over the type ids of this collection's notes and covers the loop
        // that follows.
        CTypeRowCache rowCache(m_pTypeRows, pDatabase, typeIds, GetID());
        // Ends before the row cache: the sorts read the types' captions.
        CFolderSortBatch sorts(m_pFolderSorts);
        for (qint32 typeId : std::as_const(typeIds))
            AddTypeToItem(parentItem, typeId, bWithItems, bExpand);
        return true;
    });
}

CTreeItemRef CCollection::InsertCountryItem(const QString& country, const CTreeItemRef& parentItem)
{
    // New country items go first under the parent, each with the country images.
    CTreeItemRef item = parentItem.InsertChildFirst(country);
    item.SetImage(kImageCountry, kImageCountry + 1);
    return item;
}

CTreeItemRef CCollection::AddType(qint32 typeId, const QString& country, const QString& denomination,
                                  bool bWithItems)
{
    // The trash can never shows types; an unread branch reads its own.
    if (IsTrashCan() || !m_bBranchFilled)
        return {};
    // For an existing country the type joins its denomination, and the country's item is answered.
    if (CCountry* pCountry = FindCountry(country)) {
        pCountry->AddDenomination(typeId, denomination, true, bWithItems, false);
        return pCountry->GetTreeItem();
    }
    // A new country gets an item only when bWithItems; the item carries the node as data. The
    // collection item is then expanded so the new country shows.
    const CTreeItemRef item = bWithItems ? InsertCountryItem(country, m_TreeItem) : CTreeItemRef();
    auto* pCountry = new CCountry(country, item);
    item.SetData(pCountry);
    InsertCountry(pCountry);
    pCountry->AddDenomination(typeId, denomination, true, bWithItems, false);
    if (bWithItems)
        m_TreeItem.Expand();
    return pCountry->GetTreeItem();
}

bool CCollection::AddTypeById(qint32 typeId)
{
    // An unread branch will include this type when it is read, so nothing is built and true is
    // answered.
    if (!m_bBranchFilled)
        return true;
    return AddAtTypePlace(*this, typeId, [&](const TypePlace& place) {
        // Items are built only when the collection's item is in a tree.
        AddType(typeId, place.country, place.denomination, m_TreeItem.HasTree());
    });
}

bool CCollection::AddTypeToItem(const CTreeItemRef& parentItem, qint32 typeId, bool bWithItems, bool bExpand)
{
    return AddAtTypePlace(*this, typeId, [&](const TypePlace& place) {
        if (CCountry* pCountry = FindCountry(place.country)) {
            pCountry->AddDenomination(typeId, place.denomination, true, bWithItems, bExpand);
            return;
        }
        const CTreeItemRef item = bWithItems ? InsertCountryItem(place.country, parentItem) : CTreeItemRef();
        auto* pCountry = new CCountry(place.country, item);
        item.SetData(pCountry);
        InsertCountry(pCountry);
        pCountry->AddDenomination(typeId, place.denomination, true, bWithItems, bExpand);
        // Only a newly created country expands its parent and itself, and only when bExpand.
        if (bWithItems && bExpand) {
            parentItem.Expand();
            item.Expand();
        }
    });
}

void CCollection::AddCatalogType(qint32 typeId, const QString& country, const QString& denomination,
                                 const QString& title, qint32 typeWeight, qint32 denomWeight)
{
    // The catalogue path builds nodes without items; a missing country is created bare.
    CCountry* pCountry = FindCountry(country);
    if (!pCountry) {
        pCountry = new CCountry(country);
        InsertCountry(pCountry);
    }
    pCountry->AddCatalogType(typeId, denomination, title, typeWeight, denomWeight);
}

// ---- rows and notes

bool CCollection::UpdateRow(const QString& name, const QString& description, quint16 type)
{
    CDaoDatabase* pDatabase = m_context.Database();
    if (!pDatabase)
        return false;
    const bool updated = ReportFailures(m_context.File(), false, [&] {
        CCollectionsSet row(pDatabase);
        // The row is opened by collection id. A missing row answers false and leaves the node
        // unchanged.
        row.OpenWithValues(dbOpenDynaset, collectionstatements::RowSql(), {GetID()});
        if (row.IsEOF()) {
            row.Close();
            return false;
        }
        row.Edit();
        row.m_Name = name;
        row.m_Comments = description;
        row.m_Type = type;
        row.Update();
        row.Close();
        return true;
    });
    if (!updated)
        return false;
    // The node and its item take the new values only after the row update succeeded.
    m_strName = name;
    m_strKeyText = description;
    m_nType = type;
    m_TreeItem.SetText(name);
    return true;
}

bool CCollection::IsNameUsedByOther(const QString& name) const
{
    CDaoDatabase* pDatabase = m_context.Database();
    // Without a database the name counts as taken, so it is never accepted blindly; after a failed
    // query the fallback is true too.
    if (!pDatabase)
        return true;
    return ReportFailures(true,
                          [&] { return collectionstatements::NameUsedByOther(*pDatabase, name, GetID()); });
}

bool CCollection::DeleteType(qint32 typeId)
{
    // The first type with that id in any country goes. Its item is deleted before its node is
    // removed.
    for (CCountry* pCountry : std::as_const(m_Countries)) {
        for (CDenomination* pDenomination : pCountry->GetDenominations()) {
            CType* pType = pDenomination->FindType(typeId);
            if (!pType)
                continue;
            // Two types of one denomination may carry the same label: this
            // node goes, by identity.
            ForgetNode(m_context, pType);
            pType->GetTreeItem().Delete();
            return pDenomination->RemoveTypeNode(pType);
        }
    }
    return false;
}

bool CCollection::ReadBranchAgain(const QSet<qint32>& typeIds, const QSet<qint32>* pHeld)
{
    // The trash can shows no types.
    if (IsTrashCan())
        return true;
    CDaoDatabase* pDatabase = m_context.Database();
    if (!pDatabase)
        return false;
    return ReportFailures(m_context.File(), false, [&]() -> bool {
        // An unread branch is read when opened: only its expander follows.
        if (!m_bBranchFilled) {
            m_TreeItem.SetHasChildren(collectionstatements::HasNotesWithType(*pDatabase, GetID()));
            return true;
        }
        QList<qint32> asked;
        asked.reserve(typeIds.size());
        for (qint32 typeId : typeIds) {
            // Id 0 is never asked about.
            if (typeId != 0)
                asked.append(typeId);
        }
        // A move of a large selection names thousands of types: a statement
        // each would hold the window for a second.
        const QSet<qint32> held = pHeld ? *pHeld
                                  : asked.isEmpty()
                                      ? QSet<qint32>()
                                      : collectionstatements::TypesHeld(*pDatabase, GetID(), asked);
        QList<qint32> came;
        for (qint32 typeId : std::as_const(asked)) {
            CType* pType = FindTypeNode(typeId);
            // Example: asked {5, 7}, held {5}, and a node exists only for 7. Then 5 is added and 7
            // is removed. A held type that already has a node, or an unheld type without one, is
            // left as it is.
            if (held.contains(typeId)) {
                if (!pType)
                    came.append(typeId);
            } else if (pType) {
                ForgetNode(m_context, pType);
                pType->GetTreeItem().Delete();
                pType->DeleteNode();
            }
        }
        if (!came.isEmpty()) {
            QList<CTypeRowCache::Row> rows;
            // One statement reads the tree rows of all new types. The row cache built from them
            // lets each AddTypeById find its place without a statement of its own.
            typestatements::ForEachTreeRowOfTypes(*pDatabase, came,
                                                  [&](const CTypeRowCache::Row& row) { rows.append(row); });
            CTypeRowCache rowCache(m_pTypeRows, came, rows);
            // Ends before the row cache: the sorts read the types' captions.
            CFolderSortBatch sorts(m_pFolderSorts);
            for (qint32 typeId : std::as_const(came))
                AddTypeById(typeId);
        }
        // Folders emptied by the removals above go now.
        DropEmptyFolders();
        return true;
    });
}

CType* CCollection::FindTypeNode(qint32 typeId) const
{
    for (const CCountry* pCountry : m_Countries) {
        for (const CDenomination* pDenomination : pCountry->GetDenominations()) {
            if (CType* pType = pDenomination->FindType(typeId))
                return pType;
        }
    }
    return nullptr;
}

void CCollection::DropEmptyFolders()
{
    // Each node goes with its item, children before their parents.
    const QList<CCountry*> countries = m_Countries;
    for (CCountry* pCountry : countries) {
        const QList<CDenomination*> denominations = pCountry->GetDenominations();
        for (CDenomination* pDenomination : denominations) {
            if (!pDenomination->GetTypes().isEmpty())
                continue;
            ForgetNode(m_context, pDenomination);
            pDenomination->GetTreeItem().Delete();
            pCountry->RemoveDenomination(pDenomination->GetDenomination());
        }
        if (!pCountry->GetDenominations().isEmpty())
            continue;
        ForgetNode(m_context, pCountry);
        pCountry->GetTreeItem().Delete();
        // The name is read before RemoveChild deletes the country, which is the first one with
        // that name (case ignored).
        RemoveChild(pCountry->GetCountryName());
    }
}
