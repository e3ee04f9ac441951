// The root of the node model: the catalogue of all types, the user's
// collections (one per [Collections] row), the special collections, the
// current collection and node of the collections tree, and the distinct
// countries and denominations of [Types] for combo boxes.
#pragma once

#include "collection/model/coincollobject.h"
#include "collection/model/collection.h"
#include "data/session/appinterfaces.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class CAppContext;
class QComboBox;
class QListWidget;

// It is also the data side's view of the node model (ICollectionModel).
class CCollectionMgr : public CCoinCollObject, public ICollectionModel
{
    DECLARE_SERIAL_FROM_ARCHIVE(CCollectionMgr)
public:
    // Registry value naming the collection selected at start-up.
    static constexpr const char* kLastCollectionValue = "LastCollection";
    static constexpr const char* kDefaultCollectionName = "My Collection";

    // The node model of the run the context gives: its file, its special
    // collections, its column model.
    explicit CCollectionMgr(CAppContext& context);
    ~CCollectionMgr() override;
    CCollectionMgr(const CCollectionMgr&) = delete;
    CCollectionMgr& operator=(const CCollectionMgr&) = delete;

    // Makes the context's node model: a new manager with the collections
    // loaded, kept by the context's collection part and installed as the
    // session's ICollectionModel (the manager made before goes).
    static CCollectionMgr* CreateFor(CAppContext& context);

    CAppContext& Context() const { return m_context; }

    void Serialize(CArchive& ar) override;

    // ---- ICollectionModel
    qint32 GetCurrentCollectionId() const override;
    void OnTypeDeleted(qint32 typeId) override;
    int GetSortDirection() override;
    void AddTypeToCollection(qint32 collectionId, qint32 typeId) override;

    // ---- loading
    // Rebuilds the catalogue and the country and denomination lists; true
    // even after a reported database error.
    bool LoadCatalog();
    // Lets the catalogue go; it is read again when it is first asked for
    // (a start shows the first rows without it).
    void DeferCatalog();
    // Reads the catalogue when it is not read yet; true when it is there.
    bool EnsureCatalog();
    bool IsCatalogLoaded() const { return m_bCatalogLoaded; }
    // One collection per [Collections] row, each inserted at the front, so the
    // array ends up in the reverse of the row order.
    bool LoadCollections();
    void AddCollection(CCollection* pCollection);
    void RemoveAllCollections();
    // Finds the special and default collections, hands their ids to the
    // application and inserts the collections into the tree, each branch
    // left to be read when it is needed (a null tree builds every node at
    // once, without items). The tree is remembered as the collections tree.
    bool AddCollectionsToTree(ITreeControl* pTree, int ignored, bool bWithTrash);
    // The current collection from the "LastCollection" setting, else the
    // first collection that is not the trash can.
    bool RestoreLastCollection();
    void SaveLastCollection();

    // ---- collections
    // Asks for a new collection's name, description and type; false when
    // cancelled.
    using NewCollectionDialog = std::function<bool(QString& name, QString& description, quint16& type)>;
    // The collections tree installs the collection-name dialog here.
    void SetNewCollectionDialog(NewCollectionDialog dialog) { m_newCollectionDialog = std::move(dialog); }
    // Asks through the installed dialog (str::kNewCollection as its title) and creates
    // the collection; false when cancelled, on failure or without a dialog.
    bool OnNewCollection();
    // Adds the row (or finds the row of that name: "*" and "'" are taken out
    // of the name first), makes the node, inserts it first and into the
    // collections tree, selected. Answers the node, null on failure.
    CCollection* NewCollection(const QString& name, const QString& description, quint16 type);
    // Whether a collection has the name already (in any letter case, once
    // "*" and "'" are taken out); true when the file cannot tell.
    bool IsNameInUse(const QString& name) const;
    // Deletes the row and, in the same transaction, moves its notes to the
    // trash can, beside the window with its progress (Cancel: false, nothing
    // changed); then drops the node from the array and tells the views the
    // notes came into the trash can. The trash can itself is refused.
    bool DeleteCollection(qint32 id);
    CCollection* FindCollection(qint32 id) const;
    CCollection* FindCollectionByName(const QString& name) const;
    CCollection* GetFirstCollection() const
    {
        return m_Collections.isEmpty() ? nullptr : m_Collections.first();
    }
    const QList<CCollection*>& GetCollections() const { return m_Collections; }

    CCollection* GetCurrentCollection() const { return m_pCurrentCollection; }
    void SetCurrentCollection(CCollection* pCollection) { m_pCurrentCollection = pCollection; }
    CCoinCollObject* GetCurrentNode() const { return m_pCurrentNode; }
    void SetCurrentNode(CCoinCollObject* pNode) { m_pCurrentNode = pNode; }
    CCollection* GetTrashCan() const { return m_pTrashCan; }
    CCollection* GetWantList() const { return m_pWantList; }
    CCollection* GetDefaultCollection() const { return m_pDefaultCollection; }
    ITreeControl* GetCollectionTree() const { return m_pTree; }

    // The collections a list of targets offers: every collection but the
    // trash can and, unless bIncludeSelected, the collection that is the
    // current node.
    QList<CCollection*> GetCollectionChoices(bool bIncludeSelected) const;
    // Item text: the label; item data: the CCollection pointer.
    void FillCollectionListBox(QListWidget* pList, bool bIncludeSelected) const;
    // Every collection but the trash can, checked.
    void FillCollectionCheckList(QListWidget* pList) const;
    void FillCountryCombo(QComboBox* pCombo);
    void FillDenominationCombo(QComboBox* pCombo);

    // ---- types
    void AddTypeToCurrentCollection(qint32 typeId);
    bool DeleteTypeFromCollections(qint32 typeId);

    // ---- the catalogue
    CCollection& GetCatalog()
    {
        EnsureCatalog();
        return m_Catalog;
    }
    const QStringList& GetCountries()
    {
        EnsureCatalog();
        return m_Countries;
    }
    const QStringList& GetDenominations()
    {
        EnsureCatalog();
        return m_Denominations;
    }
    // Every country of the catalogue, with its denominations and types, as
    // root items of another tree.
    void AddCatalogToTree(ITreeControl* pTree);
    // Adds a new type row to the catalogue shown in that tree (its root
    // stands for the catalogue), selects the item made and answers its node.
    CCoinCollObject* AddTypeToCatalogTree(qint32 typeId, const QString& country, const QString& denomination,
                                          bool bWithItems, ITreeControl* pTree);

private:
    // Forgets every pointer into a collection that is going away.
    void ForgetCollection(CCollection* pCollection);

    CAppContext& m_context;
    CCollection m_Catalog;
    QList<CCollection*> m_Collections;
    // Collections dropped while their tree item may still carry them; freed
    // with the manager or when the collections are rebuilt.
    QList<CCollection*> m_Dropped;
    CCollection* m_pCurrentCollection = nullptr;
    CCollection* m_pDefaultCollection = nullptr;
    CCollection* m_pTrashCan = nullptr;
    CCollection* m_pWantList = nullptr;
    CCollection* m_pType999 = nullptr;
    QString m_strLastCollection;
    CCoinCollObject* m_pCurrentNode = nullptr;
    QStringList m_Countries;
    QStringList m_Denominations;
    bool m_bCatalogLoaded = false;
    ITreeControl* m_pTree = nullptr;
    NewCollectionDialog m_newCollectionDialog;
};
