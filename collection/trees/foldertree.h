// The common base of the program's folder trees: every item carries the node
// it shows, a right-click makes a node the context node that commands act on,
// children sort with the trash can last, nodes are deleted after the user
// confirms, the collections tree remembers its expanded types between runs,
// and items keep tri-state check marks in their state index.
#pragma once

#include "collection/trees/qtreecontrol.h"

#include <QList>
#include <QString>
#include <QtGlobal>
#include <functional>

class CAppContext;
class CCmdUI;
class CCoinCollObject;

class COVFolderTree : public CTreeCtrlEx
{
public:
    // Check-mark modes of SetCheck.
    enum CheckMode : int { kCheck = 0, kUncheck = 1, kToggle = 2, kRecompute = 3 };
    // Check-mark state indexes.
    enum CheckState : int {
        kNoMark = 0,
        kUnchecked = 1,
        kChecked = 2,
        kUncheckedWithChecked = 3,
        kCheckedWithChecked = 4
    };

    // A tree of the context's run.
    explicit COVFolderTree(CAppContext& context, QWidget* parent = nullptr);
    ~COVFolderTree() override;

    CAppContext& Context() const { return m_context; }

    // ---- the operations every caller drives a tree through
    // Rebuilds the tree from scratch.
    virtual bool FillTree(int nIgnored, bool bWithTrash) { return true; }
    // With pCmdUI only its enable state is set; without one the command runs.
    virtual void OnTreeCommand(unsigned id, CCmdUI* pCmdUI) {}
    // Opens the note sheet in add mode for the context node.
    virtual void AddNotes();
    // Makes the item's node current and lets the document list it.
    virtual void OnSelectItem(Handle item) {}
    // A context-menu command; true when taken.
    virtual bool OnContextCommand(unsigned id) { return true; }
    // The window's command hook: ID_ADD_NOTES_TO_FOLDER adds notes; other ids
    // are not taken.
    virtual bool OnCommand(unsigned id);

    // ---- context node
    // The context node and its item; else the selected item's node and that
    // item; null (item 0) when neither exists.
    CCoinCollObject* GetContextObject(Handle* pOutItem = nullptr) const;
    void SetContextItem(Handle item);
    Handle GetContextItem() const { return m_hContextItem; }
    CCoinCollObject* GetContextNode() const { return m_pContextNode; }
    void ResetContextItem();
    void ClearDropHighlight() { SelectDropTarget(0); }
    bool IsContextType() const;
    bool IsContextValueTable() const;

    // ---- commands on the context node
    // Asks "Are you sure you want to delete '%1'?"; the trash can is never
    // deleted. True when the node was deleted.
    bool DeleteContextItem();
    // Deletes the node's record and its item; emptied parents of types and
    // denominations go as well. notesGone: the item's notes went already, a
    // country or denomination (the item's or an emptied parent) is only
    // removed.
    void RemoveNodeItem(Handle item, bool notesGone = false);
    // "Output Report Using", "Print Labels Using" and "Output File Cards
    // Using" for the node; the context item is forgotten afterwards.
    void OutputReport(CCoinCollObject* pNode);
    void PrintLabels(CCoinCollObject* pNode);
    void OutputFileCards(CCoinCollObject* pNode);

    // ---- selected node
    CCoinCollObject* GetSelectedType() const;
    void GetSelectedTypeOrCountry(qint32* pTypeId, QString* pCountry) const;

    // ---- branches read on demand
    // A collection's root item gets its countries, denominations and types
    // when it is first opened or searched; every walk that looks for an item
    // below one fills the branch it needs through these first. Filling adds
    // items and moves no existing one, so the finders stay const.
    void EnsureBranchFilled(Handle item) const;
    void EnsureAllBranchesFilled() const;

    // ---- finding items
    // Reads that collection's branch first.
    Handle FindTypeItem(qint32 collectionId, qint32 typeId) const;
    // Walks every item with sorting held off. bLoadTables reads the branches
    // built on demand first; without it only the branches read so far are
    // searched (a hint about a type leaves unread branches unread).
    Handle FindTypeItemById(qint32 typeId, bool bLoadTables);
    // These read every branch first.
    Handle FindItemByIdFrom(qint32 id, Handle start) const;
    // Exact, case-sensitive text.
    Handle FindItemByText(const QString& text, Handle start) const;
    // Node label, case ignored; items without a node never match. Reads the
    // item's branch first.
    Handle FindChildByName(Handle item, const QString& text) const;

    // ---- navigation
    Handle GetNextItemPreorder(Handle item) const;
    int GetItemDepth(Handle item) const;
    void DeleteChildren(Handle item);
    void CollapseChildren(Handle item);

    // ---- sorting (trash can last)
    // The folder sort of the item's children (0: the root items) by
    // CompareFolderItems; nothing while m_bFilled is false. SortChildren stays
    // the control's sort by text.
    void SortFolderChildren(Handle item) override;
    static int CompareFolderItems(const CCoinCollObject* pNode1, const CCoinCollObject* pNode2,
                                  qintptr sortParam);

    // ---- expanded types
    void GetExpandedTypes(QList<quint32>& typeIds, QList<quint32>& collectionIds) const;
    void SaveExpandedTypes();
    void RestoreExpandedTypes(const QList<quint32>& typeIds, const QList<quint32>& collectionIds);
    // Stores in every node whether its item is expanded, and expands the
    // items of marked nodes (a refill keeps what the user had open).
    void MarkExpandedItems();
    void ExpandMarkedItems();

    // ---- check marks
    bool SetCheck(Handle item, int mode);
    bool HasCheckImages() const { return HasStateImages(); }

    // ---- selection values
    void SetSelectData(int data) { m_nSelectData = data; }
    int GetSelectData() const { return m_nSelectData; }
    void SetSelectItemRef(CTreeItemRef* pRef) { m_pSelectItemRef = pRef; }
    CTreeItemRef* GetSelectItemRef() const { return m_pSelectItemRef; }
    bool IsFilled() const { return m_bFilled; }

    // Whether the note sheet is installed (INoteSheet): without it, adding
    // notes is not offered.
    bool HasNoteSheet() const;

protected:
    void OnTypeItemInserted(qint32 typeId, Handle item) override;
    void OnDeleteItem(Handle item) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Opens the note sheet for the node; false when there is none to open.
    bool OpenNoteSheet(CCoinCollObject* pNode);

    CAppContext& m_context;
    CCoinCollObject* m_pContextNode = nullptr;
    Handle m_hContextItem = 0;
    bool m_bFilled = true;
    int m_nSelectData = -1;
    CTreeItemRef* m_pSelectItemRef = nullptr;

private:
    CTreeItemRef m_SelectItem;
};
