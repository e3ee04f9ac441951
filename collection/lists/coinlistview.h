// The notes list of the "Collections" page: the notes of the folder selected
// in the collections tree, their totals, header sorting, drag of notes onto
// a collection, and the export of whole collections to a collection-format
// file or an .xlsx workbook.
#pragma once

#include "collection/lists/mdlistview.h"
#include "collection/model/collection.h"
#include "collection/model/collectionexport.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class CAppContext;
class CCollectionItemsSet;

class CCoinListView : public CMDListView, public INoteListSource
{
    Q_OBJECT
public:
    // What the export dialog gives back (collection/model/collectionexport.h).
    using ExportChoice = CollectionExport;
    // Shows the export dialog; false when cancelled. Tests replace it.
    using ExportDialog = std::function<bool(ExportChoice& choice)>;

    // A list of the context's run.
    explicit CCoinListView(CAppContext& context, ListHooks hooks = {}, QWidget* parent = nullptr);
    ~CCoinListView() override;

    // ---- list contract
    int UpdateTotals() override;
    void Export() override;
    bool TrashNodeItems(CCoinCollObject* pNode) override;
    void ClearList() override;
    QString GetCellEditText(int row, int column) override { return {}; }

    // ---- export of collections (true when every chosen collection was written)
    bool ExportCollections(const ExportChoice& choice);
    void SetTableNameDialog(TableNameDialog dialog) { m_tableNameDialog = std::move(dialog); }

    // ---- Move/Copy Notes: the dialog picks the collection, which moves
    // (the list reads its rows again) or copies the selected notes.
    bool MoveCopySelected();
    // The dialog; false when cancelled. Tests replace it.
    using MoveCopyDialog = std::function<bool(CCollection*& pTarget, bool& bCopy)>;
    void SetMoveCopyDialog(MoveCopyDialog dialog) { m_moveCopyDialog = std::move(dialog); }

    // ---- type-ahead search by catalogue number; answers the row or -1
    int FindAndSelect(const QString& text);

    // ---- CView
    void OnInitialUpdate() override;
    void OnUpdate(CView* pSender, int lHint, const CHintObject& hint) override;

    // ---- INoteListSource (moving or copying the selected notes)
    int GetSelectedCount() const override;
    int GetNextSelectedItem(int after) const override;
    QList<qint32> GetSelectedIds() override;
    CCollectionItemsSet* GetDisplaySet() override;

    std::unique_ptr<IProgressDialog> CreateProgress(int kind) override;

    // ---- context menu as it would be shown now (caller owns it)
    QMenu* CreateContextMenu();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyboardSearch(const QString& search) override;
    void OnHeaderItemChanged(int logicalIndex, int oldSize, int newSize) override;

private:
    // Whether the document's active list is this one (Delete and Properties
    // reach only that one); true without a document.
    bool IsActiveListView() const;
    // TrashNodeItems of a collection: every note of it into the trash can,
    // beside the window with its progress; false on a Cancel or a failure
    // (reported), every note then where it was.
    bool TrashCollectionNotes(const CCollection& collection);

    ExportDialog m_exportDialog;
    MoveCopyDialog m_moveCopyDialog;
    TableNameDialog m_tableNameDialog;
};
