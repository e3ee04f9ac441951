// The collections tree of the "Collections" page: the user's collections as
// root items with the countries, denominations and types of their notes below.
// Selecting an item makes its collection and node current and lets the
// document list the node's notes; notes dragged from the notes list drop onto
// a collection (move, or copy with Ctrl).
#pragma once

#include "collection/trees/foldertree.h"
#include "data/session/view.h"

#include <QtGlobal>
#include <functional>

class CAppContext;
class CCollection;
class CNotesChange;
class INoteListSource;
class QMenu;
class QMimeData;

// It is also a view of the document: kHintTypeRemoved (a type was deleted) drops the
// type's item, kHintTrashEmptied (the trash was emptied) clears the trash can's branch,
// kHintNotesChanged reads a collection's branch again, kHintTypeChanged relabels a
// type's folders.
class CCollFolderTree : public COVFolderTree, public CView
{
public:
    // Item images: collection, country, denomination, type, trash can and
    // want list, each as a normal and a selected image.
    static constexpr int kImageCount = 12;

    explicit CCollFolderTree(CAppContext& context, QWidget* parent = nullptr);
    ~CCollFolderTree() override;

    // ---- the folder-tree operations
    bool FillTree(int nIgnored, bool bWithTrash) override;
    void OnTreeCommand(unsigned id, CCmdUI* pCmdUI) override;
    void AddNotes() override;
    void OnSelectItem(Handle item) override;
    bool OnCommand(unsigned id) override;

    // Refill after the document's refresh command.
    void Refresh();
    // After "Empty Trash": the trash can's item loses its children.
    bool ClearTrashCanItems();
    bool IsContextReportable() const;
    bool IsContextCollection() const;
    // kHintTypeRemoved: the first item of that type goes (the type's rows are gone).
    void OnTypeRemoved(qint32 typeId);
    // kHintNotesChanged: the branches of the collection named (of every
    // collection for none) follow the types its notes have now. A selected
    // folder that went leaves the selection to the nearest folder above it,
    // which is listed.
    void ReadBranchesAgain(const CNotesChange* pChange);
    // kHintTypeChanged: the type's folders (every type's for 0) take the
    // label of its row.
    void RelabelTypes(qint32 typeId);

    // ---- CView
    void OnUpdate(CView* pSender, int lHint, const CHintObject& hint) override;
    // Registers with the application's document when there is one and this
    // tree is not registered yet.
    void AttachToDocument();

    // ---- dragging notes over the tree (viewport coordinates)
    Qt::DropAction OnDragOver(const QMimeData* pData, Qt::KeyboardModifiers keys, const QPoint& point);
    bool OnDrop(const QMimeData* pData, Qt::DropAction effect, const QPoint& point);
    // The list the dropped notes come from; by default the document's active
    // list view. A drop takes its notes only when that list started the drag.
    using NoteSourceProvider = std::function<INoteListSource*()>;
    void SetNoteSourceProvider(NoteSourceProvider provider) { m_sourceProvider = std::move(provider); }

    // ---- context menu
    // The right-click at a viewport point: sets or clears the context item,
    // builds the menu with its states and runs the chosen command. The
    // chooser picks the command (the menu's own exec when none is given).
    using MenuChooser = std::function<unsigned(QMenu& menu)>;
    void OnRightClick(const QPoint& viewportPos, const MenuChooser& choose = {});
    // The context menu (each action's data is its command id), with the
    // enable states for the current context.
    QMenu* CreateContextMenu(QWidget* parent, bool bHitItem) const;

    // The icons of the tree's items, drawn for this platform.
    static QList<QIcon> MakeFolderImages();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void OnItemExpanded(QTreeWidgetItem* item);
    void OnCurrentItemChanged(QTreeWidgetItem* current);
    bool ShowCollectionProperties(CCollection* pCollection);
    CCoinCollObject* DocumentCurrentObject() const;
    INoteListSource* DropSource() const;
    // The drop's source when the drag is the one it started and has not
    // ended; null for another process's drag, another list's or an old one.
    INoteListSource* DragOrigin(const QMimeData* pData) const;

    NoteSourceProvider m_sourceProvider;
};
