// The node carried by every item of every folder tree. A node names itself,
// says which record it stands for (-1: the "all" folder of its kind), gives
// the SQL fragments that select its notes, and answers whether an edited note
// still belongs to it. Trees, the document, the list views and the column
// model treat all nodes alike through these operations.
//
// The notes a node lists come as a NotesQuery (collection/model/notesquery.h)
// built from the node's conditions; every value a condition compares with
// (an id, a name, a date) is bound, never written into its text.
#pragma once

#include "collection/columns/listkinds.h"
#include "collection/model/boundcondition.h"
#include "collection/model/treeitem.h"
#include "platform/archive/object.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

class CAppContext;
class CArchive;
class CCollectionItemsSet;
class NotesQuery;

class CCoinCollObject : public CObject
{
    DECLARE_SERIAL(CCoinCollObject)
public:
    // The list kinds (collection/columns/listkinds.h) as members of the
    // node class: a node's kind picks the columns and sort of its list.
    using enum ListKind;

    CCoinCollObject();
    ~CCoinCollObject() override;

    void Serialize(CArchive& ar) override;

    virtual QString GetName() const;
    virtual QString GetCountry() const;
    virtual QString GetDenomination() const;
    virtual qint32 GetID() const;
    // Whether the note at the set's current row belongs to this node.
    virtual bool IncludesRecord(CCollectionItemsSet& record);
    // Whether pNode is the parent or a grand-parent of this node.
    virtual bool IsDescendantOf(const CCoinCollObject* pNode) const;
    // The top node of the branch (collection, value table, "Country / Series").
    virtual CCoinCollObject* GetCollection();
    virtual QString GetTableName() const;
    // The rows the View By list's export copies: its select list, FROM tables
    // and conditions; empty for a node that exports nothing. By default the
    // node's notes outside the trash can.
    virtual NotesQuery GetExportQuery() const;
    // The conditions (with their values) on the rows this node lists; none:
    // every note.
    virtual BoundConditions GetNotesConditions() const;
    // The conditions that narrow a collection's notes to this folder (its
    // country, denomination or type); none for any other node.
    virtual BoundConditions GetFolderConditions() const;
    // The list kind whose sort column orders the node's notes.
    virtual qint32 GetSortKind() const;
    // The node's notes over a record set's select list and FROM tables.
    virtual NotesQuery GetNotesQuery(const QString& selectList, const QString& from) const;
    virtual bool IsEditable() const;
    virtual QString GetCaption() const;
    virtual QString GetLabel() const;
    virtual void SetName(const QString& name);
    // Deletes what the node stands for; true when the tree should drop the item.
    virtual bool DeleteNode();
    virtual bool RemoveChild(const QString& name);
    // Negative: this node sorts first; 0 only for equal nodes.
    virtual qint32 CompareTo(const CCoinCollObject* pOther) const;

    qint32 GetKind() const { return m_nKind; }
    void SetKind(qint32 kind) { m_nKind = kind; }
    bool IsExpanded() const { return m_bExpanded; }
    void SetExpanded(bool expanded) { m_bExpanded = expanded; }
    CTreeItemRef& GetTreeItem() { return m_TreeItem; }
    const CTreeItemRef& GetTreeItem() const { return m_TreeItem; }
    void SetTreeItem(const CTreeItemRef& item) { m_TreeItem = item; }
    QString GetKeyText() const { return m_strKeyText; }
    void SetKeyText(const QString& text) { m_strKeyText = text; }
    bool IsCollection() const;
    // Run-time class tests by name, for classes that live in libraries
    // built on this one (the value-table node, the collection).
    bool IsKindOfClassName(const char* className) const;
    bool IsValueTable() const { return IsKindOfClassName("CValueTable"); }
    // Item text: the name, then " (" extra ")" when the extra text is not empty.
    void SetTreeLabel(const QString& name, const QString& extra);

    // The run the node belongs to: the one its maker, its tree or the
    // archive it was read from gave it, else that of the node it hangs
    // under. Null for a node that hangs nowhere: it reads no file, deletes
    // nothing and knows no trash can.
    CAppContext* GetContext() const;
    void SetContext(CAppContext* pContext) { m_pContext = pContext; }

    // The notes column list of the exports.
    static QString NotesSelectColumns();
    // The id of the "Deleted Items" collection of the node's run; 0 without one.
    qint32 TrashCanId() const;
    // The notes outside that collection.
    BoundCondition NotInTrashCan() const;

protected:
    // The notes of pCollection when it is a collection (the branch a
    // catalogue node hangs in); none otherwise.
    static BoundConditions CollectionConditions(const CCoinCollObject* pCollection);
    // The exported notes (NotesSelectColumns over the notes join) outside
    // the trash can that meet conditions.
    NotesQuery NotesExportQuery(const BoundConditions& conditions) const;
    // The node this one hangs under; null at the top of a branch.
    virtual const CCoinCollObject* ParentNode() const { return nullptr; }
    // Loading: the node takes the context the archive reads for, unless it
    // has one.
    void TakeContext(CArchive& ar);

protected:
    qint32 m_nKind = 0;
    bool m_bExpanded = false;
    QString m_strKeyText;
    QString m_strName;
    CTreeItemRef m_TreeItem;
    qint32 m_nID = -1;

private:
    CAppContext* m_pContext = nullptr;
};
