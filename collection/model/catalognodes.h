// The catalogue hierarchy: country, denomination, type. The same classes
// hang under a collection, under the all-types catalogue, under a value table
// and (countries only) under the "Country / Series" root; each takes its list
// kind from the top node of its branch when it is attached.
#pragma once

#include "collection/model/coincollobject.h"

#include <QList>
#include <QString>

class CDaoDatabase;
class CDenomination;
class CType;

class CCountry : public CCoinCollObject
{
    DECLARE_SERIAL(CCountry)
public:
    CCountry();
    explicit CCountry(const QString& name);
    CCountry(const QString& name, const CTreeItemRef& item);
    // Stores the parent without building the filter text.
    CCountry(const QString& name, CCoinCollObject* pParent);
    ~CCountry() override;
    CCountry(const CCountry&) = delete;
    CCountry& operator=(const CCountry&) = delete;

    void Serialize(CArchive& ar) override;
    QString GetName() const override;
    QString GetCountry() const override;
    bool IncludesRecord(CCollectionItemsSet& record) override;
    bool IsDescendantOf(const CCoinCollObject* pNode) const override;
    CCoinCollObject* GetCollection() override;
    BoundConditions GetNotesConditions() const override;
    BoundConditions GetFolderConditions() const override;
    qint32 GetSortKind() const override;
    QString GetCaption() const override;
    bool DeleteNode() override;
    // DeleteNode once the notes went: the node leaves its parent, which
    // deletes it; nothing of it may be touched afterwards.
    bool RemoveNode();
    qint32 CompareTo(const CCoinCollObject* pOther) const override;

    // Attaches the node: kind from the parent, filter text from its clause.
    void SetParent(CCoinCollObject* pParent);
    CCoinCollObject* GetParent() const { return m_pParent; }
    QString GetCountryName() const { return m_strCountry; }
    const QList<CDenomination*>& GetDenominations() const { return m_Denominations; }

    // Catalogue load: finds or creates the denomination, then adds the type.
    bool AddCatalogType(qint32 typeId, const QString& denomination, const QString& title, qint32 typeWeight,
                        qint32 denomWeight);
    // Collection load: adds the type (reading its row) under the denomination
    // of that text, creating the denomination (and its item) when missing.
    // Answers the type's item.
    CTreeItemRef AddDenomination(qint32 typeId, const QString& denomination, bool bInsertItems,
                                 bool bWithItems, bool bExpand);
    CDenomination* FindDenomination(const QString& text) const;
    bool RemoveDenomination(const QString& text);
    bool MatchesName(const QString& text) const;
    void AddSubtreeToTree(ITreeControl* pTree, ITreeControl::Handle hParent, bool bSortChildren);
    // Value tables: hangs an existing type node under the denomination of
    // that text; answers the denomination's item.
    CTreeItemRef AddTypeNode(CType* pType, const QString& denomination, qint32 sortKey, bool bSelect,
                             bool bInsertItems, bool bExpand);
    // "Country / Series" branch: one series folder per leading series number
    // of this country's varieties in pDatabase, under countryItem. False
    // after a database error (the folders added so far stay) or without a
    // database.
    bool FillSeriesItems(CDaoDatabase* pDatabase, const CTreeItemRef& countryItem);

protected:
    const CCoinCollObject* ParentNode() const override { return m_pParent; }

private:
    void InsertDenomination(CDenomination* pDenomination);

    CCoinCollObject* m_pParent = nullptr;
    QString m_strCountry;
    QList<CDenomination*> m_Denominations;
    // Series folders built by FillSeriesItems; they sit in no child list.
    QList<CCoinCollObject*> m_SeriesFolders;
};

class CDenomination : public CCoinCollObject
{
    DECLARE_SERIAL(CDenomination)
public:
    CDenomination();
    CDenomination(const QString& text, qint32 sortKey);
    CDenomination(const QString& text, const CTreeItemRef& item);
    CDenomination(const QString& text, qint32 sortKey, const CTreeItemRef& item);
    ~CDenomination() override;
    CDenomination(const CDenomination&) = delete;
    CDenomination& operator=(const CDenomination&) = delete;

    void Serialize(CArchive& ar) override;
    QString GetName() const override;
    QString GetCountry() const override;
    QString GetDenomination() const override;
    bool IncludesRecord(CCollectionItemsSet& record) override;
    bool IsDescendantOf(const CCoinCollObject* pNode) const override;
    CCoinCollObject* GetCollection() override;
    BoundConditions GetNotesConditions() const override;
    BoundConditions GetFolderConditions() const override;
    qint32 GetSortKind() const override;
    QString GetCaption() const override;
    bool DeleteNode() override;
    // DeleteNode once the notes went: the node leaves its parent, which
    // deletes it; nothing of it may be touched afterwards.
    bool RemoveNode();
    qint32 CompareTo(const CCoinCollObject* pOther) const override;

    void SetParent(CCountry* pCountry);
    CCountry* GetParentCountry() const { return m_pCountry; }
    qint32 GetSortTypeID() const { return m_nSortTypeId; }
    void SetSortTypeID(qint32 key) { m_nSortTypeId = key; }
    const QList<CType*>& GetTypes() const { return m_Types; }

    // False when a child with that id exists.
    bool AddType(qint32 typeId, const QString& label, qint32 weight);
    // Null ref when a child with that id exists; otherwise the type's item
    // (null ref when no item was inserted).
    CTreeItemRef AddTypeItem(qint32 typeId, bool bSelect, bool bInsertItem, bool bExpand);
    CTreeItemRef AddTypeNode(CType* pType, bool bSelect, bool bInsertItem, bool bExpand);
    CType* FindType(qint32 typeId) const;
    bool MatchesName(const QString& text) const;
    bool RemoveType(const QString& label);
    // Deletes exactly that child (labels need not be unique).
    bool RemoveTypeNode(CType* pType);
    qint32 GetFirstTypeID() const;
    void AddSubtreeToTree(ITreeControl* pTree, ITreeControl::Handle hParent, bool bSelect);

protected:
    const CCoinCollObject* ParentNode() const override;

private:
    friend class CCountry;
    // The branch's top node without caching it (GetCollection caches).
    CCoinCollObject* Owner() const;
    CTreeItemRef AttachType(CType* pType, bool bSelect, bool bInsertItem, bool bExpand);

    CCoinCollObject* m_pCollection = nullptr;
    CCountry* m_pCountry = nullptr;
    QString m_strDenomination;
    qint16 m_nReserved = 0;
    QList<CType*> m_Types;
    qint32 m_nSortTypeId = 0;
};

class CType : public CCoinCollObject
{
    DECLARE_SERIAL(CType)
public:
    CType();
    CType(qint32 typeId, const QString& label, qint32 weight, CDenomination* pDenomination);
    // Reads label and weight (and the denomination's sort key) from the row.
    CType(qint32 typeId, const CTreeItemRef& item, CDenomination* pDenomination);
    ~CType() override;

    void Serialize(CArchive& ar) override;
    QString GetName() const override;
    QString GetCountry() const override;
    QString GetDenomination() const override;
    qint32 GetID() const override;
    bool IncludesRecord(CCollectionItemsSet& record) override;
    bool IsDescendantOf(const CCoinCollObject* pNode) const override;
    CCoinCollObject* GetCollection() override;
    BoundConditions GetNotesConditions() const override;
    BoundConditions GetFolderConditions() const override;
    qint32 GetSortKind() const override;
    QString GetCaption() const override;
    bool DeleteNode() override;
    qint32 CompareTo(const CCoinCollObject* pOther) const override;

    void SetParent(CDenomination* pDenomination);
    CDenomination* GetParentDenomination() const { return m_pDenomination; }
    QString GetTypeLabel() const { return m_strLabel; }
    // The type's row was renamed: the node and its item take the new label.
    void SetTypeLabel(const QString& label);
    qint32 GetTypeWeight() const { return m_nTypeWeight; }
    bool HasID(qint32 typeId) const { return m_nTypeId == typeId; }
    bool MatchesLabel(const QString& text) const;
    void AddToTree(ITreeControl* pTree, ITreeControl::Handle hParent);

    // Description, then " (" years ")" when years is not empty.
    static QString MakeLabel(const QString& description, const QString& yearsPrinted);

protected:
    const CCoinCollObject* ParentNode() const override;

private:
    friend class CDenomination;
    // The branch's top node without caching it (GetCollection caches).
    CCoinCollObject* Owner() const;
    // Reads the type row: label and weight; the denomination weight into
    // *pDenomWeight. False (label left empty) when the row cannot be read.
    bool ReadTypeRow(qint32* pDenomWeight);
    void SetKindFromCollection();

    CCoinCollObject* m_pCollection = nullptr;
    CDenomination* m_pDenomination = nullptr;
    QString m_strLabel;
    QString m_strReserved[5];
    qint32 m_nTypeId = 0;
    qint32 m_nTypeWeight = 0;
};
