/*
 * Keeps the user's collections as heap objects in a list, beside a catalogue collection of every
 * type that is read only when first asked for. LoadCollections fills the list from the collection
 * rows; AddCollectionsToTree then finds the want list, type-999, trash can and default
 * collections, hands their ids to the context and puts the collections into a tree;
 * RestoreLastCollection picks the current one from the settings. A deleted collection moves to a
 * second list instead of being freed, and ForgetCollection clears every pointer into it, here and
 * in CCollectionModels. The catalogue accessors call EnsureCatalog, so DeferCatalog only has to
 * empty it.
 */
#include "collection/model/collectionmgr.h"

#include "collection/columns/headermgr.h"
#include "collection/model/catalognodes.h"
#include "collection/model/collectionmodels.h"
#include "collection/model/collectionsset.h"
#include "collection/model/collectionstatements.h"
#include "data/context/appcontext.h"
#include "data/session/document.h"
#include "data/session/guarded.h"
#include "data/session/runstate.h"
#include "data/statements/catalogstatements.h"
#include "data/statements/typestatements.h"
#include "data/work/notesweep.h"
#include "platform/archive/archive.h"
#include "platform/archive/archiveexception.h"
#include "platform/core/settings.h"
#include "platform/dao/dao.h"
#include "platform/ui/prompt.h"
#include "res/strings.h"

#include <QComboBox>
#include <QListWidget>
#include <QListWidgetItem>
#include <QVariant>
#include <exception>
#include <optional>

IMPLEMENT_SERIAL_FROM_ARCHIVE(CCollectionMgr, CCoinCollObject, VERSIONABLE_SCHEMA | 3)

namespace {

// RestoreLastCollection cuts the stored setting to this many characters, so a longer stored label
// can never match a collection.
constexpr qsizetype kLastCollectionMaxLength = 256;

// Answers a copy with every '*' and '\'' removed: "Bob's" gives "Bobs", and "*'" gives an empty
// string, which NewCollection refuses.
QString StripNameCharacters(QString name)
{
    name.remove(QLatin1Char('*'));
    name.remove(QLatin1Char('\''));
    return name;
}

} // namespace

CCollectionMgr::CCollectionMgr(CAppContext& context) : m_context(context), m_Catalog(context)
{
    SetContext(&context);
}

CObject* CCollectionMgr::CreateFromArchive(CArchive& ar)
{
    // The node model is always of a run.
    CAppContext* pContext = ar.LoadContext<CAppContext>();
    // Without a context in the archive nothing is made and the caller gets null.
    return pContext ? new CCollectionMgr(*pContext) : nullptr;
}

CCollectionMgr::~CCollectionMgr()
{
    // The dropped collections are freed here too, since nothing else deletes them.
    qDeleteAll(m_Collections);
    qDeleteAll(m_Dropped);
}

void CCollectionMgr::Serialize(CArchive& ar)
{
    // Trees are rebuilt from the database; the layout is kept for reading.
    try {
        // Storing writes a count and then each collection. Loading first empties the list, and
        // with it every pointer into it, then reads that many objects.
        CCoinCollObject::Serialize(ar);
        if (ar.IsStoring()) {
            ar.WriteCount(quint64(m_Collections.size()));
            for (CCollection* pCollection : std::as_const(m_Collections))
                ar.WriteObject(pCollection);
        } else {
            RemoveAllCollections();
            const quint64 count = ar.ReadCount();
            for (quint64 i = 0; i < count; ++i) {
                CObject* pObject = ar.ReadObject(RUNTIME_CLASS(CCollection));
                // An object that is not a CCollection is deleted rather than kept.
                if (auto* pCollection = dynamic_cast<CCollection*>(pObject))
                    m_Collections.append(pCollection);
                else
                    delete pObject;
            }
        }
    } catch (const CArchiveException& e) {
        // The error is reported and swallowed: the caller sees no failure, and a load cut short
        // keeps the collections read before the error.
        e.ReportError();
    }
}

// ---- loading

void CCollectionMgr::DeferCatalog()
{
    m_Catalog.RemoveAllCountries();
    m_Countries.clear();
    m_Denominations.clear();
    // With the flag cleared, the next GetCatalog, GetCountries or GetDenominations reads
    // everything again.
    m_bCatalogLoaded = false;
}

bool CCollectionMgr::EnsureCatalog()
{
    // LoadCatalog sets the flag before it reads, so after a failed load this also answers true and
    // reads nothing more.
    return m_bCatalogLoaded || LoadCatalog();
}

bool CCollectionMgr::LoadCatalog()
{
    // Emptying first lets a second load replace the rows instead of adding to them.
    DeferCatalog();
    // Marked first: a failure is reported once, not at every later ask.
    m_bCatalogLoaded = true;
    CDaoDatabase* pDatabase = m_context.Database();
    // No open file: the catalogue stays empty, yet it counts as loaded.
    if (!pDatabase)
        return true;
    // On a reported failure the answer is still true, as the header promises, and the rows added
    // before the error stay.
    return ReportFailures(m_context.File(), true, [&]() -> bool {
        typestatements::ForEachTreeRow(*pDatabase, [&](const typestatements::TreeRow& row) {
            // Each type row goes in under its country and denomination, labelled from its
            // description and the years it was printed.
            m_Catalog.AddCatalogType(row.typeId, row.country, row.denomination,
                                     CType::MakeLabel(row.description, row.yearsPrinted), row.typeWeight,
                                     row.denomWeight);
        });
        // The lists were emptied by DeferCatalog, so these appends replace their contents.
        m_Countries.append(typestatements::DistinctCountries(*pDatabase));
        m_Denominations.append(typestatements::DistinctDenominations(*pDatabase));
        return true;
    });
}

bool CCollectionMgr::LoadCollections()
{
    // Emptied before the database check, so with no file the list is left empty and false is
    // answered.
    RemoveAllCollections();
    CDaoDatabase* pDatabase = m_context.Database();
    if (!pDatabase)
        return false;
    return ReportFailures(m_context.File(), false, [&]() -> bool {
        CCollectionsSet rows(pDatabase);
        rows.Open();
        // The count is checked first so that MoveFirst is never called on an empty set.
        if (rows.GetRecordCount() > 0) {
            for (rows.MoveFirst(); !rows.IsEOF(); rows.MoveNext())
                AddCollection(new CCollection(m_context, rows));
        }
        rows.Close();
        return true;
    });
}

void CCollectionMgr::AddCollection(CCollection* pCollection)
{
    // Inserting at the front reverses the row order: rows A, B, C give C, B, A, and
    // GetFirstCollection answers the last row read.
    if (pCollection)
        m_Collections.insert(0, pCollection);
}

void CCollectionMgr::RemoveAllCollections()
{
    // Nothing may keep pointing into the objects that go now; the next fill
    // and restore choose the current collection again.
    for (CCollection* pCollection : std::as_const(m_Collections))
        ForgetCollection(pCollection);
    // Dropped collections may still be the current node or a special pointer, so they are
    // forgotten as well before anything is freed.
    for (CCollection* pCollection : std::as_const(m_Dropped))
        ForgetCollection(pCollection);
    qDeleteAll(m_Collections);
    qDeleteAll(m_Dropped);
    m_Collections.clear();
    m_Dropped.clear();
    // Cleared whatever they held, which covers pointers set to objects in neither list, such as
    // one given to SetCurrentCollection.
    m_pCurrentCollection = nullptr;
    m_pDefaultCollection = nullptr;
    m_pTrashCan = nullptr;
    m_pWantList = nullptr;
    m_pType999 = nullptr;
}

bool CCollectionMgr::AddCollectionsToTree(ITreeControl* pTree, int ignored, bool bWithTrash)
{
    // The tree may be null; NewCollection later inserts into and sorts whatever is remembered
    // here.
    m_pTree = pTree;
    // Reset so that a special collection missing from this list is not kept from an earlier pass.
    m_pDefaultCollection = nullptr;
    m_pTrashCan = nullptr;
    m_pWantList = nullptr;
    m_pType999 = nullptr;
    // The ids are of the collections read now: one the file lacks is none.
    m_context.SetWantListId(0);
    m_context.SetType999CollectionId(0);
    m_context.SetTrashCanId(0);
    // The branches are rebuilt from the database: a node below a collection
    // that was current goes with them.
    if (m_pCurrentNode && !m_pCurrentNode->IsCollection() && m_pCurrentNode->GetCollection() &&
        m_pCurrentNode->GetCollection()->IsCollection())
        m_pCurrentNode = nullptr;

    // A collection may match several kinds. When two collections match the same kind, the later
    // one in the list wins.
    for (CCollection* pCollection : std::as_const(m_Collections)) {
        if (pCollection->IsWantList()) {
            m_pWantList = pCollection;
            m_context.SetWantListId(pCollection->GetID());
        }
        if (pCollection->IsType999()) {
            m_pType999 = pCollection;
            m_context.SetType999CollectionId(pCollection->GetID());
        }
        if (pCollection->IsTrashCan()) {
            m_pTrashCan = pCollection;
            m_context.SetTrashCanId(pCollection->GetID());
        }
        // The trash can is still recorded above when it is left out of the tree.
        if (bWithTrash || !pCollection->IsTrashCan()) {
            // The branches are read when they are opened or searched; the
            // trash can never shows types.
            if (pCollection->IsTrashCan()) {
                pCollection->AddToTree(pTree, true, 0, false, false);
            } else if (pTree) {
                // With a tree, the branches are left unread until they are opened or searched.
                pCollection->AddToTreeUnfilled(pTree);
            } else {
                // Without a tree, the old countries are dropped and every node is built at once.
                pCollection->RemoveAllCountries();
                pCollection->AddToTree(pTree, true, 0, true, false);
            }
            // Only collections that were added are compared, so a trash can that was left out is
            // never the default.
            if (pCollection->GetCaption() == QLatin1String(kDefaultCollectionName))
                m_pDefaultCollection = pCollection;
        }
    }
    if (pTree)
        pTree->SortFolderChildren(0);
    // Given the front insertion, the fallback is the collection of the last row read.
    if (!m_pDefaultCollection)
        m_pDefaultCollection = GetFirstCollection();
    return true;
}

bool CCollectionMgr::RestoreLastCollection()
{
    // When the setting is absent, the last name held from before is still used.
    if (const std::optional<QString> stored =
            Settings::ReadString(QString(), QString::fromLatin1(kLastCollectionValue)))
        m_strLastCollection = stored->left(kLastCollectionMaxLength);

    for (CCollection* pCollection : std::as_const(m_Collections)) {
        // The first collection whose label matches becomes current.
        if (pCollection->GetLabel() == m_strLastCollection) {
            m_pCurrentCollection = pCollection;
            return true;
        }
    }
    // With no match, a current collection that is already set is kept; otherwise the first one
    // that is neither the trash can's id nor flagged as a trash can is used.
    if (!m_pCurrentCollection) {
        const qint32 trashId = m_pTrashCan ? m_pTrashCan->GetID() : m_context.TrashCanId();
        for (CCollection* pCollection : std::as_const(m_Collections)) {
            if (pCollection->GetID() != trashId && !pCollection->IsTrashCan()) {
                m_pCurrentCollection = pCollection;
                break;
            }
        }
    }
    // True even when no collection could be chosen.
    return true;
}

void CCollectionMgr::SaveLastCollection()
{
    // With no current collection nothing is written, and the stored value stays as it was.
    if (m_pCurrentCollection)
        Settings::WriteProfileString(QString(), QString::fromLatin1(kLastCollectionValue),
                                     m_pCurrentCollection->GetLabel());
}

// ---- collections

bool CCollectionMgr::OnNewCollection()
{
    QString name;
    QString description;
    quint16 type = 0;
    // Answers false both without an installed dialog and when the dialog is cancelled.
    if (!m_newCollectionDialog || !m_newCollectionDialog(name, description, type))
        return false;
    return NewCollection(name, description, type) != nullptr;
}

CCollection* CCollectionMgr::NewCollection(const QString& name, const QString& description, quint16 type)
{
    // Names are stored without "*" and "'"; nothing is left to name a
    // collection with once they are gone.
    if (StripNameCharacters(name).trimmed().isEmpty())
        return nullptr;
    QString storedName = name;
    qint32 id = 0;
    // An id of zero or less counts as failure even when the call succeeds.
    if (!m_context.Statements().AddCollection(storedName, id) || id <= 0)
        return nullptr;

    // A name that already names a collection answers that collection's row:
    // show the collection there is instead of a second node for one row.
    CCollection* pCollection = FindCollection(id);
    // A new node is made only for an id that is not listed; it goes first, as in LoadCollections,
    // and the remembered tree is sorted again.
    if (!pCollection) {
        pCollection = new CCollection(m_context, storedName, description, type, id);
        pCollection->UpdateRow(storedName, description, type);
        m_Collections.insert(0, pCollection);
        pCollection->InsertTreeItem(m_pTree);
        if (m_pTree)
            m_pTree->SortFolderChildren(0);
    }
    // The found or new collection becomes both the current collection and the current node before
    // its item is selected.
    m_pCurrentCollection = pCollection;
    m_pCurrentNode = pCollection;
    pCollection->GetTreeItem().Select();
    return pCollection;
}

bool CCollectionMgr::IsNameInUse(const QString& name) const
{
    CDaoDatabase* pDatabase = m_context.Database();
    // With no file, true keeps callers from creating a name that cannot be checked.
    if (!pDatabase)
        return true;
    return ReportFailures(m_context.File(), true, [&] {
        // The name is compared after the same stripping that NewCollection tests.
        return collectionstatements::NameUsedByOther(*pDatabase, StripNameCharacters(name), 0);
    });
}

bool CCollectionMgr::DeleteCollection(qint32 id)
{
    CCollection* pCollection = FindCollection(id);
    // Only a listed trash can is refused here; an id with no node still has its row deleted below.
    if (pCollection && pCollection->IsTrashCan())
        return false;

    CCollection* pTrash = m_pTrashCan;
    // When no trash can is remembered, the list is searched, and the last match wins.
    if (!pTrash) {
        for (CCollection* p : std::as_const(m_Collections)) {
            if (p->IsTrashCan())
                pTrash = p;
        }
    }
    const qint32 trashId = pTrash ? pTrash->GetID() : m_context.TrashCanId();
    // This also refuses deleting the collection whose id is the trash can's id in the context.
    if (trashId <= 0 || trashId == id) {
        // Without a trash can the notes would be left in no collection.
        AfxMessageBox(
            QStringLiteral("The collection cannot be deleted: there is no 'Deleted Items' collection to "
                           "receive its notes."),
            MB_OK | MB_ICONEXCLAMATION);
        return false;
    }

    CDaoDatabase* pDatabase = m_context.Database();
    if (!pDatabase)
        return false;
    // The notes go to the trash can with the row, or neither happens: beside
    // the window in one transaction, a Cancel leaving both as they were.
    const bool deleted = ReportFailures(m_context.File(), false, [&] {
        // The sweep moves the collection's notes to the trash can and then runs the row deletion
        // on the same database; only an ending of Done counts as deleted.
        notesweep::CollectionJob job;
        job.collection = id;
        job.target = trashId;
        job.then = [id](CDaoDatabase& db) { collectionstatements::DeleteRow(db, id); };
        return notesweep::SweepCollectionBeside(
                   m_context.File(), *pDatabase,
                   QStringLiteral("Moving the notes of the collection to 'Deleted Items'"),
                   job) == writeworker::Ending::Done;
    });
    if (!deleted)
        return false;
    // The notes are in the trash can, which shows no types: the lists that
    // show it, or notes of every collection, read their rows again; the
    // tree reads no branch.
    if (CDocument* pDoc = m_context.Document()) {
        // The hint names the trash can as the collection whose notes changed.
        CNotesChange change(trashId, {});
        pDoc->UpdateAllViews(nullptr, kHintNotesChanged, CHintObject(&change));
    }

    if (pCollection) {
        m_Collections.removeOne(pCollection);
        ForgetCollection(pCollection);
        // Its tree item may still carry it until the tree drops the item.
        m_Dropped.append(pCollection);
        // When the deleted collection was the default, the default goes to the collection named
        // "My Collection", and failing that to the first one.
        if (!m_pDefaultCollection)
            m_pDefaultCollection = FindCollectionByName(QString::fromLatin1(kDefaultCollectionName));
        if (!m_pDefaultCollection)
            m_pDefaultCollection = GetFirstCollection();
    }
    return true;
}

void CCollectionMgr::ForgetCollection(CCollection* pCollection)
{
    // A node belongs to the branch when it is the collection itself or when its owning collection
    // is that collection.
    auto inBranch = [pCollection](CCoinCollObject* pNode) {
        return pNode && (pNode == pCollection || pNode->GetCollection() == pCollection);
    };
    if (inBranch(m_pCurrentNode))
        m_pCurrentNode = nullptr;
    // Of makes the part when the context has none yet.
    CCollectionModels& models = CCollectionModels::Of(m_context);
    if (inBranch(models.CurrentNode()))
        models.SetCurrentNode(nullptr);
    if (m_pCurrentCollection == pCollection)
        m_pCurrentCollection = nullptr;
    if (m_pDefaultCollection == pCollection)
        m_pDefaultCollection = nullptr;
    if (m_pTrashCan == pCollection)
        m_pTrashCan = nullptr;
    if (m_pWantList == pCollection)
        m_pWantList = nullptr;
    if (m_pType999 == pCollection)
        m_pType999 = nullptr;
}

CCollection* CCollectionMgr::FindCollection(qint32 id) const
{
    // The first collection that answers HasID for the id wins; null when none does.
    for (CCollection* pCollection : m_Collections) {
        if (pCollection->HasID(id))
            return pCollection;
    }
    return nullptr;
}

CCollection* CCollectionMgr::FindCollectionByName(const QString& name) const
{
    for (CCollection* pCollection : m_Collections) {
        if (pCollection->MatchesName(name))
            return pCollection;
    }
    return nullptr;
}

QList<CCollection*> CCollectionMgr::GetCollectionChoices(bool bIncludeSelected) const
{
    QList<CCollection*> choices;
    for (CCollection* pCollection : m_Collections) {
        if (pCollection->IsTrashCan())
            continue;
        // The collection the list shows, also while a folder inside it is selected.
        if (!bIncludeSelected && (pCollection == m_pCurrentNode || pCollection == GetCurrentCollection()))
            continue;
        // Choices keep the order of the collection list.
        choices.append(pCollection);
    }
    return choices;
}

void CCollectionMgr::FillCollectionListBox(QListWidget* pList, bool bIncludeSelected) const
{
    if (!pList)
        return;
    for (CCollection* pCollection : GetCollectionChoices(bIncludeSelected)) {
        auto* pItem = new QListWidgetItem(pCollection->GetLabel(), pList);
        // Readers get the collection back by casting the UserRole data to CCollection*. Items are
        // added after any the list already holds.
        pItem->setData(Qt::UserRole, QVariant::fromValue(static_cast<void*>(pCollection)));
    }
}

void CCollectionMgr::FillCollectionCheckList(QListWidget* pList) const
{
    if (!pList)
        return;
    for (CCollection* pCollection : m_Collections) {
        if (pCollection->IsTrashCan())
            continue;
        auto* pItem = new QListWidgetItem(pCollection->GetLabel(), pList);
        pItem->setFlags(pItem->flags() | Qt::ItemIsUserCheckable);
        // Unlike GetCollectionChoices, the current collection is listed here as well.
        pItem->setCheckState(Qt::Checked);
        pItem->setData(Qt::UserRole, QVariant::fromValue(static_cast<void*>(pCollection)));
    }
}

void CCollectionMgr::FillCountryCombo(QComboBox* pCombo)
{
    if (pCombo)
        pCombo->addItems(GetCountries());
}

void CCollectionMgr::FillDenominationCombo(QComboBox* pCombo)
{
    if (pCombo)
        pCombo->addItems(GetDenominations());
}

// ---- types

void CCollectionMgr::AddTypeToCurrentCollection(qint32 typeId)
{
    // Does nothing when there is no current collection.
    if (m_pCurrentCollection)
        m_pCurrentCollection->AddTypeById(typeId);
}

bool CCollectionMgr::DeleteTypeFromCollections(qint32 typeId)
{
    // The catalogue is not in this list, so it keeps the type; the answer is always true.
    for (CCollection* pCollection : std::as_const(m_Collections))
        pCollection->DeleteType(typeId);
    return true;
}

// ---- the catalogue

void CCollectionMgr::AddCatalogToTree(ITreeControl* pTree)
{
    if (!pTree)
        return;
    // GetCatalog reads the catalogue if needed; each country becomes a root item of this tree.
    for (CCountry* pCountry : GetCatalog().GetCountries())
        pCountry->AddSubtreeToTree(pTree, 0, true);
}

CCoinCollObject* CCollectionMgr::AddTypeToCatalogTree(qint32 typeId, const QString& country,
                                                      const QString& denomination, bool bWithItems,
                                                      ITreeControl* pTree)
{
    CCollection& catalog = GetCatalog();
    // The catalogue's item is pointed at the tree's root, so the items AddType makes go into this
    // tree.
    catalog.SetTreeItem(CTreeItemRef(pTree, 0));
    const CTreeItemRef item = catalog.AddType(typeId, country, denomination, bWithItems);
    if (item.IsNull())
        return nullptr;
    item.Select();
    return item.GetData();
}

// ---- the application's node model

CCollectionMgr* CCollectionMgr::CreateFor(CAppContext& context)
{
    // The shared pointer is handed to the collection part, which keeps the manager alive; callers
    // get a raw pointer.
    auto pMgr = std::make_shared<CCollectionMgr>(context);
    CRunState& run = context.Run();
    // Cleared first, so that while the part releases the earlier manager the run does not point at
    // it.
    run.SetCollectionModel(nullptr);
    CCollectionModels::Of(context).SetManager(pMgr);
    // Its result is ignored: the manager is installed even when loading fails, with an empty list.
    pMgr->LoadCollections();
    run.SetCollectionModel(pMgr.get());
    return pMgr.get();
}

qint32 CCollectionMgr::GetCurrentCollectionId() const
{
    // 0 means no collection is current.
    return m_pCurrentCollection ? m_pCurrentCollection->GetID() : 0;
}

void CCollectionMgr::AddTypeToCollection(qint32 collectionId, qint32 typeId)
{
    // An id that matches no listed collection is ignored.
    if (CCollection* pCollection = FindCollection(collectionId))
        pCollection->AddTypeById(typeId);
}

void CCollectionMgr::OnTypeDeleted(qint32 typeId)
{
    DeleteTypeFromCollections(typeId);
}

int CCollectionMgr::GetSortDirection()
{
    CHeaderMgr* pColumns = CCollectionModels::Of(m_context).Columns();
    // Without a column model, the sort is ascending.
    if (!pColumns)
        return CColumnInfo::SortAscending;
    const CCoinCollObject* pNode = CCollectionModels::Of(m_context).SelectedNode();
    // The folder selected on the page shown comes first, then this manager's current node, and
    // with neither the collection kind is used.
    if (!pNode)
        pNode = m_pCurrentNode;
    return pColumns->GetSortDirection(pNode ? pNode->GetKind() : kKindCollection);
}
