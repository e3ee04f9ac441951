// One user collection: a row of [Collections] and the branch of the
// collections tree below it (the countries, denominations and types of the
// notes it holds). The catalogue of all types is a collection too, one that
// is no row of [Collections].
#pragma once

#include "collection/model/coincollobject.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QtGlobal>
#include <memory>
#include <optional>
#include <utility>

class CAppContext;
class CCollectionsSet;
class CCollectionItemsSet;
class CCountry;
class CFolderSortBatch;
class CType;
class CTypeRowCache;
class CDaoRecordset;

// A modeless progress window as long walks over notes use it. Stepping pumps
// pending events, so the window may be gone (or cancelled) afterwards.
class IProgressDialog
{
public:
    virtual ~IProgressDialog() = default;
    // Whether the window still exists.
    virtual bool IsWindow() const = 0;
    virtual void SetRange(int lower, int upper) = 0;
    virtual void SetStatus(const QString& text) = 0;
    // Advances by one step; answers the previous position, -1 to stop.
    virtual int StepIt() = 0;
    // Shows the position; answers the previous one.
    virtual int SetPos(int pos) = 0;
    virtual bool IsCancelled() const = 0;
    virtual void DestroyWindow() = 0;
};

// The list whose selected notes are moved or copied: its selected rows in
// list order and its display record set, which the walk positions on each
// row (row n is absolute position n of the set).
class INoteListSource
{
public:
    virtual ~INoteListSource() = default;
    virtual int GetSelectedCount() const = 0;
    // The next selected row after the given one (-1: from the start); -1 when
    // there is none.
    virtual int GetNextSelectedItem(int after) const = 0;
    virtual CCollectionItemsSet* GetDisplaySet() = 0;
    // The [ID] of the selected notes, in list order. By default the display
    // set is put on each selected row (and back on its row); a list that
    // holds its keys in memory answers from them.
    virtual QList<qint32> GetSelectedIds();
    // A progress window of the given kind (5 copy, 6 move), created and
    // centred on the main window; null when the list has no window.
    virtual std::unique_ptr<IProgressDialog> CreateProgress(int kind) { return nullptr; }
};

// What a command did to notes, handed with kHintNotesChanged: the collection
// whose notes changed (0: any) and the types of the notes that came or went
// (none: only empty folders and the expanders are looked at again).
class CNotesChange : public CObject
{
public:
    CNotesChange(qint32 collection, QSet<qint32> types) : collectionId(collection), typeIds(std::move(types))
    {
    }

    qint32 collectionId = 0;
    QSet<qint32> typeIds;
    // Of typeIds, those the collection holds after the change, when the
    // change read them beside the window; empty: the branch asks itself.
    std::optional<QSet<qint32>> typesHeld;
};

class CCollection : public CCoinCollObject
{
    DECLARE_SERIAL_FROM_ARCHIVE(CCollection)
public:
    // Collection types compared as a whole.
    static constexpr quint16 kTrashCanType = 666;
    static constexpr quint16 kWantListType = 7777;
    static constexpr quint16 kType999 = 999;
    // Above this many selected notes a move or copy shows its progress.
    static constexpr int kProgressThreshold = 20;

    // The catalogue of the context's file.
    explicit CCollection(CAppContext& context);
    CCollection(CAppContext& context, const CCollectionsSet& row);
    CCollection(CAppContext& context, const QString& name, const QString& description, quint16 type,
                qint32 id);
    ~CCollection() override;
    CCollection(const CCollection&) = delete;
    CCollection& operator=(const CCollection&) = delete;

    void Serialize(CArchive& ar) override;

    CAppContext& Context() const { return m_context; }
    QString GetName() const override;
    bool IncludesRecord(CCollectionItemsSet& record) override;
    CCoinCollObject* GetCollection() override;
    BoundConditions GetNotesConditions() const override;
    qint32 GetSortKind() const override;
    QString GetCaption() const override;
    QString GetLabel() const override;
    bool DeleteNode() override;
    bool RemoveChild(const QString& name) override;
    qint32 CompareTo(const CCoinCollObject* pOther) const override;

    quint16 GetType() const { return m_nType; }
    bool IsTrashCan() const { return m_nType == kTrashCanType; }
    bool IsWantList() const { return m_nType == kWantListType; }
    bool IsType999() const { return m_nType == kType999; }
    bool HasID(qint32 id) const { return m_nID == id; }
    // Case ignored.
    bool MatchesName(const QString& name) const;
    QString GetDescription() const { return m_strKeyText; }
    const QList<CCountry*>& GetCountries() const { return m_Countries; }
    CCountry* FindCountry(const QString& name) const;
    void RemoveAllCountries();

    // ---- the collections tree
    // Inserts the collection's root item (when asked and a tree is given),
    // then loads its types below it; a null tree builds the nodes alone.
    bool AddToTree(ITreeControl* pTree, bool bInsertItem, int ignored, bool bLoadTypes, bool bExpand);
    // Inserts the item into the given collections tree without loading types.
    void InsertTreeItem(ITreeControl* pTree);
    // Inserts the root item and leaves the branch unread until
    // EnsureBranchFilled: the item shows its expander when the collection
    // holds notes with a type. A null tree leaves the nodes unread alone.
    bool AddToTreeUnfilled(ITreeControl* pTree);
    // Reads the branch (countries, denominations, types) the first time it
    // is needed; true when it is read, now or before. A database error is
    // reported once: the branch counts as read until the tree is filled again.
    bool EnsureBranchFilled();
    bool IsBranchFilled() const { return m_bBranchFilled; }
    // One type per distinct [TypeID] of the collection's notes, under parentItem.
    bool LoadTypes(const CTreeItemRef& parentItem, bool bExpand);
    // Adds the type under the collection (items when asked); answers the
    // country's item. Nothing for the trash can or an unread branch (reading
    // it finds the type's notes).
    CTreeItemRef AddType(qint32 typeId, const QString& country, const QString& denomination, bool bWithItems);
    // Reads the type's country and denomination, then AddType with items;
    // nothing (and true) while the branch is unread.
    bool AddTypeById(qint32 typeId);
    bool AddTypeToItem(const CTreeItemRef& parentItem, qint32 typeId, bool bWithItems, bool bExpand);
    // Catalogue load: one [Types] row.
    void AddCatalogType(qint32 typeId, const QString& country, const QString& denomination,
                        const QString& title, qint32 typeWeight, qint32 denomWeight);

    // ---- rows and notes
    // Writes name, description and type to the row, then the node and its
    // item. False (node unchanged) after a reported database error.
    bool UpdateRow(const QString& name, const QString& description, quint16 type);
    // Whether another collection of the file already has the name; a failed
    // look-up is reported and answers true, so nothing is renamed on it.
    bool IsNameUsedByOther(const QString& name) const;
    // After notes of the types came or went: a read branch gains the types
    // its notes have now and loses those no note holds any more, then the
    // denominations and countries left empty; an unread one shows its
    // expander when it has a branch to read. The types are asked a thousand
    // to a statement (pHeld: those of typeIds it holds, read already), the
    // rows of those that came read at once. False after a reported error.
    bool ReadBranchAgain(const QSet<qint32>& typeIds, const QSet<qint32>* pHeld = nullptr);
    // The type's node in this collection's branch, if read; null otherwise.
    CType* FindTypeNode(qint32 typeId) const;
    // Drops the type's node (and item) from this collection's branch; an
    // unread branch stays unread. The type's rows are the application's to
    // delete; no table is touched here.
    bool DeleteType(qint32 typeId);
    // Moves (copy false) or copies the notes selected in the source list into
    // this collection, beside the window with the progress of more than
    // kProgressThreshold notes; a cancel leaves every note as it was. True
    // when notes changed; false when the change failed (reported), was
    // cancelled or changed no note (then nothing changed); a move of notes
    // the database refuses one by one tells each and moves the others.
    bool MoveCopyItems(INoteListSource* pSource, bool bCopy);

    // ---- while LoadTypes reads the branch: the type rows read at once and
    // the folder sorts held back to its end; null at any other time.
    const CTypeRowCache* TypeRowsInScope() const { return m_pTypeRows; }
    CFolderSortBatch* FolderSortsInScope() const { return m_pFolderSorts; }

private:
    friend class CCollectionMgr;
    void InsertCountry(CCountry* pCountry);
    CTreeItemRef InsertCountryItem(const QString& country, const CTreeItemRef& parentItem);
    // Drops the denominations without a type and the countries without a
    // denomination, with their items.
    void DropEmptyFolders();

    CAppContext& m_context;
    QList<CCountry*> m_Countries;
    quint16 m_nType = 0;
    // False from AddToTreeUnfilled until EnsureBranchFilled reads the branch.
    bool m_bBranchFilled = true;
    CTypeRowCache* m_pTypeRows = nullptr;
    CFolderSortBatch* m_pFolderSorts = nullptr;
};

// The collection of the collections tree that pNode hangs in (pNode itself
// for a collection); null for a node of another tree or none.
CCollection* CollectionOf(CCoinCollObject* pNode);
