// The base of the owner-data list views in the main window's upper pane.
// The list holds no rows: it knows a row count and reads each painted cell
// from a display record set positioned by the difference from the last
// painted row. A second set of the same statement stands on the selected row,
// so painting never moves the record the details view and commands use.
#pragma once

#include "collection/lists/keptselection.h"
#include "collection/lists/listcells.h"
#include "collection/lists/listcommands.h"
#include "collection/lists/listmodel.h"
#include "collection/lists/listprintplan.h"
#include "collection/lists/listrecordsets.h"
#include "collection/lists/listtotals.h"
#include "collection/lists/notesdrag.h"
#include "collection/lists/notetotals.h"
#include "collection/lists/printedtotals.h"
#include "collection/lists/rowcache.h"
#include "collection/lists/selectioncommands.h"
#include "collection/model/notesquery.h"
#include "data/session/view.h"
#include "display/printing.h"
#include "platform/dao/dao.h"
#include "platform/ui/inplaceedit.h"

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QTableView>
#include <QVariant>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class CAppContext;
namespace listprint {
class IRecordRows;
class IRowTexts;
} // namespace listprint
class CAttachmentsSet;
class CCmdUI;
class CDisplayRecord;
class CCoinCollObject;
class CColumnInfo;
class CDaoException;
class CDocument;
class CHeaderMgr;
class CListPaintDelegate;
class CRowSelectionModel;
class RowRanges;
class QAbstractItemDelegate;
class QPainter;
class QStyleOptionViewItem;
class QMenu;
namespace savedqueries {
class IQueriesBranch;
class IQueryEditor;
} // namespace savedqueries

class CMDListView;

// What a list needs of the layers above it, given by its maker (the shell's
// frame); what is missing is not offered.
struct ListHooks
{
    // The page engine the list prints on (none: nothing prints).
    IPrintEngine* printEngine = nullptr;
    ListCommandHooks commands;
    // The View By tree's Queries branch and the saved query's properties
    // dialog, for the queries list.
    savedqueries::IQueriesBranch* queriesBranch = nullptr;
    savedqueries::IQueryEditor* queryEditor = nullptr;
};

class CMDListView : public QTableView, public CView, public IListCellSource, public IPrintView
{
    Q_OBJECT
public:
    // List kinds the subclasses set.
    enum : int { kKindNotes = 0, kKindValues = 9, kKindQueries = 8 };
    static constexpr int kThumbnailWidth = CListCells::kThumbnailWidth;
    static constexpr int kThumbnailHeight = CListCells::kThumbnailHeight;
    static constexpr int kMaxThumbnails = CListCells::kMaxThumbnails;

    // A list of the context's run.
    explicit CMDListView(CAppContext& context, ListHooks hooks = {}, QWidget* parent = nullptr);
    ~CMDListView() override;

    CAppContext& Context() const { return m_context; }

    CMDListModel* GetListModel() const { return m_pModel; }
    // The page engine the list prints on; null: it does not print.
    IPrintEngine* GetPrintEngine() const { return m_pPrintEngine; }

    // ---- record sets (the list's rows own both: CListRecordSets) and the
    // query they were opened on (a sort reopens them on it with another
    // ORDER BY; none: no sorting)
    void SetRecordSets(CDisplayRecord* pDisplaySet, CDisplayRecord* pSelSet, NotesQuery query = {});
    const NotesQuery& GetQuery() const { return m_sets.Query(); }
    // The shown set with every member of its current row filled.
    CDisplayRecord* GetRecordSet() const { return m_cells.FilledSet(); }
    CDisplayRecord* GetSelRecordSet() const { return m_sets.Selection(); }
    void SetItemCount(int count);
    int GetItemCount() const;
    void ResetRecordPositions();
    // Whether every row of the shown sets is in the list, with the notes a
    // reload kept selected on them: a large list shows its first rows while
    // the rest of its keys are read, grows when they are in, and selects the
    // kept notes among them once a worker has found their rows.
    bool HasAllRows() const;
    // Waits for the rest of the keys and shows every row, the window's
    // thread held meanwhile.
    void EnsureAllRows();
    // The same with the window's events turning, and after a quiet while a
    // progress window of that title with Cancel (mdlistview_waitrows.cpp):
    // for what only the whole list can answer (a search in it, printing,
    // exporting, sums row by row); false when the user cancelled.
    bool WaitForAllRows(const QString& title);
    int GetListKind() const { return m_nListKind; }
    qint32 GetCrntRecord() const { return m_sets.DisplayRow(); }
    qint32 GetCrntSelRecord() const { return m_sets.SelectionRow(); }

    // ---- selection
    int DeselectAll();
    void SelectRecord(qint32 id, bool bClear, bool bPump);
    void SyncSelRecordSet();
    int FindItemByFrNum(const QString& text);
    // Selected rows in ascending order.
    QList<int> GetSelectedRows() const;
    // Kept with the selection: no row is counted.
    int GetSelectedCount() const;
    bool IsRowSelected(int row) const;
    // The first selected row after the given one (-1: from the start); -1
    // when there is none. Looked up in the selected ranges.
    int NextSelectedRow(int after) const;
    // Selects and focuses one row (keeps other selected rows).
    void SelectRow(int row);
    // Selects the first row alone, at once or, when the list's rows are
    // still being read, once they come (unless the user chose one first).
    void SelectFirstWhenKnown();

    // ---- refilling
    void Requery();
    void RequeryAdjustCount(int change);
    // The rows' values read again where shown, the keys, the order and the
    // selection kept: for a change beside the window that moves no row in
    // or out of the list or within its order. The panes show the current
    // record as it reads now.
    void RereadRowsInPlace();
    // A note saved from the sheet: the rows read again, the selection kept
    // by note (RequeryKeepingSelection); a failure is reported.
    void RefreshAfterEdit(CDisplayRecord* pEditedSet);

    // ---- the selection by record across a reload (mdlistview_selection.cpp;
    // what is kept: collection/lists/keptselection)
    using KeptSelection = ::KeptSelection;
    // What is selected now, with what an earlier reload has still to select.
    KeptSelection KeepSelection();
    // Selects the rows of the kept records alone, the current row on the
    // current record (else on the first selected row); a record no longer
    // listed is not selected. The panes show the current record as it reads
    // now, or let go when none of the records stayed. Records whose rows
    // are still being read are selected when they come, unless the user
    // chooses a row first. Nothing kept: the selection is left as it is.
    void RestoreSelection(const KeptSelection& kept);
    // Every reload of a list that keeps its selection: the rows read again
    // and the same records selected. Throws what the sets throw.
    void RequeryKeepingSelection();

    // ---- cell text (CListCells reads it)
    // Buffer size the cells are read with.
    static constexpr int kCellTextSize = CListCells::kCellTextSize;

    // ---- printing on the page engine (listprint.cpp): the list print dialog,
    // then the rows as a table, as catalogue records or as record blocks,
    // with the page header, footer and totals
    bool OnPreparePrinting(CPrintInfo* pInfo) override;
    void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) override;
    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;
    void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo) override;
    // Takes the dialog's settings, measures the rows, sets the page count and
    // the column widths.
    void PreparePrintJob(CDC* pDC, CPrintInfo* pInfo);
    void PrintListPage(IPrintPage* pPage, CPrintInfo* pInfo);
    void PrintTablePage(IPrintPage* pPage, CPrintInfo* pInfo);
    // The catalogue and record layouts' pages.
    void PrintRecordPage(IPrintPage* pPage, CPrintInfo* pInfo);
    // File Print and Print Preview of the list (through the installed page
    // engine); the preview answers false when it could not start.
    void PrintList();
    bool PrintPreview();
    // The column-model kinds the print dialog offers and keeps the printed
    // fields in: the notes' fields (10) and print set (11).
    virtual void GetPrintKinds(int& available, int& print) const;
    // The text a printed table cell shows for a column code on the row the
    // display set was put on, cut to size - 1 characters.
    virtual QString PrintCellText(int code, int size);
    // How the current job's rows go onto pages.
    const CListPrintPlan& PrintPlan() const { return m_printPlan; }
    // The job's pages and its rows in the order they print.
    int GetPrintPageCount() const { return m_printPlan.Pages(); }
    const QList<int>& GetPrintRows() const { return m_printPlan.Rows(); }

    // ---- virtual contract of the subclasses
    virtual int UpdateTotals() { return 1; }
    virtual bool SortByColumn(int column, bool bToggle, bool bReselect);
    // The ORDER BY list of the list's sort column, as SortByColumn reopens it.
    virtual QString SortOrderBy(const CCoinCollObject* node, const CHeaderMgr& columns);
    virtual bool RestoreSort();
    virtual QList<CColumnInfo*>* GetColumnArray();
    virtual void Export() {}
    virtual bool IsCellEditable(int row, int column) { return false; }
    virtual bool TrashNodeItems(CCoinCollObject* pNode) { return false; }
    virtual void ClearList();
    virtual QString GetCellEditText(int row, int column) { return {}; }
    virtual void SetCellEditText(int row, int column, const QString& text) {}
    bool DeleteAllItems();

    // ---- commands on the selected rows (their part: collection/lists/
    // listcommands, given this list in mdlistview_commands.cpp)
    CListCommands& Commands();
    // Delete as this list does it (a queries list deletes its own way).
    virtual bool DeleteSelected(bool bAsk);
    // Greys the commands of a context menu as the selection allows.
    void UpdateContextMenu(QMenu* pMenu);
    // Runs a command chosen in a list's context menu.
    void DoContextCommand(int id);
    // Enter (onEnter) and Delete (asking first) on the selected rows, without
    // modifiers; true when the key was one of them.
    bool HandleRecordKeys(QKeyEvent* event, const std::function<void()>& onEnter);

    // ---- more commands on the selected rows (mdlistview_commands.cpp)
    // Cloning, Quick Add, a picture or an attachment for the selected
    // records, the bulk change of the selected notes: the part that runs
    // them, given this list.
    CSelectionCommands& SelectionCommands();
    // Clone, Add an Image and Add an Attachment (cmd::ID_CLONE, ID_ADD_IMAGE, ID_ADD_ATTACHMENT) as the
    // document routes them: the active list enables (with pCmdUI) or runs
    // them on its selection. False for any other command.
    bool OnSelectionCommand(int id, CCmdUI* pCmdUI);
    // The sums of the list's notes and the status bar's count, cost and
    // value (made when first used, for this list).
    CListTotals& Totals();
    // The tool id of a cell: distinct and non-zero for rows and columns
    // below 1024.
    static int CellToolId(int row, int column) { return ((row << 10) | (column & 0x3FF)) + 1; }

    using CommandHooks = ListCommandHooks;
    // What the list commands were given of higher layers.
    const CommandHooks& GetCommandHooks() const { return m_commands; }

    // ---- cells under a point, in-place editing and tool tips (mdlistview_cells.cpp)
    // The row and column under a viewport point; false when the point is
    // on no row or right of the last column.
    bool CellAt(const QPoint& point, int& row, int& column) const;
    // Whether a second click on an editable cell of the focused row opens
    // its editor (the list's label-editing style).
    void SetLabelEditing(bool on) { m_bLabelEditing = on; }
    // Opens the editor over a cell, scrolled into view, with the text of
    // GetCellEditText. None for a row outside the list, a column at or past
    // the last one, or a column 4 pixels wide or narrower. When the editor
    // closes with a changed text, SetCellEditText gets it.
    CInPlaceEdit* EditCell(int row, int column);
    int GetEditRow() const { return m_nEditRow; }
    int GetEditColumn() const { return m_nEditColumn; }
    CInPlaceEdit* GetEditor() const { return m_pEditor; }
    // One move the editor asks for (WM_CELLEDIT_UP ... WM_CELLEDIT_FILL):
    // the lists that edit cells say where the editor goes next.
    virtual void OnCellEditMove(int message, int wParam) {}
    // The tool of the cell under a point: its id (CellToolId), the cell's
    // rectangle cut at the viewport's right edge, the row and the column.
    struct ToolInfo
    {
        int id = -1;
        QRect rect;
        int row = -1;
        int column = -1;
    };
    // The cell's tool id, or -1 when no cell is under the point.
    int OnToolHitTest(const QPoint& point, ToolInfo* pInfo) const;
    // The tip of a cell: its whole text when the column is too narrow to
    // show it, else nothing.
    virtual QString GetToolTipText(int row, int column);

    // ---- thumbnail mode: the picture column shows each record's first
    // picture at 56 x 30 in rows tall enough for it. Both empty the
    // thumbnail caches; a list filled after the setting changed follows it.
    void CreateThumbnailImageLists();
    void RemoveThumbnails();
    // The records' pictures changed: their thumbnails are made again when
    // their rows are drawn; the others stay.
    void ForgetThumbnailsOf(const QList<qint32>& ids);
    bool HasThumbnails() const { return m_cells.ThumbnailsShown(); }
    // The delegate drawing the cells while thumbnails are shown (installed
    // with them, removed when they go off).
    CListPaintDelegate* GetPaintDelegate() const { return m_pPaintDelegate; }
    // A list's own drawing of a cell while thumbnails are shown; false leaves
    // the cell to the common drawing. The option's active state says whether
    // the list has the focus.
    virtual bool PaintOwnCell(QPainter& painter, const QStyleOptionViewItem& option, const QModelIndex& index)
    {
        return false;
    }

    // ---- drag source (mdlistview_drag.cpp)
    // Notes drag out of a list that hands its selected notes to a drop; no
    // other list offers a drag.
    QMimeData* CreateDragData(const QList<int>& rows) override;
    QStringList DragMimeTypes() const override;
    // The end of a drag: after a move the list reads its rows again, keeping
    // its selection on the notes still listed; after a copy or nothing it
    // stays as it is. The drag's data is no longer this list's.
    void OnDragFinished(Qt::DropAction result);
    // Whether data is the drag this list started and has not finished: the
    // data of another process's drag, of another list's or of an ended one
    // is not.
    bool IsOwnDrag(const QMimeData* data) const;

    // ---- CView
    void OnInitialUpdate() override;
    void OnUpdate(CView* pSender, int lHint, const CHintObject& hint) override;

    // ---- IListCellSource
    QString GetCellText(int row, int code) override { return m_cells.RowText(row, code); }
    QImage GetCellImage(int row) override { return m_cells.RowThumbnail(row, m_nListKind); }
    // How many thumbnails were made from picture files (or the placeholder).
    int GetThumbnailsMade() const { return m_cells.ThumbnailsMade(); }
    void OnRowsForgotten() override { m_cells.ForgetRows(); }

    // The last text put into the status bar by a painting error.
    QString GetLastStatusText() const { return m_strLastStatus; }

    // A header click (column number in the header), as the user makes it.
    void OnColumnClick(int column);

protected:
    // The document, when there is one.
    CDocument* Doc() const;
    // The node selected in the navigation pane.
    CCoinCollObject* GetSelectedNode() const;
    void SendHint(int lHint, const CHintObject& hint);
    void ShowStatusText(const QString& text);
    // Reopens both sets on a statement with the values of its '?' (the
    // display set's own); answers the count. fromTop: the list will show
    // its rows from the first one (a sort), whatever it showed before.
    int ReopenSets(const QString& sql, const QList<QVariant>& values, bool fromTop = false);
    // Puts the selection set on a row (the rows still name the one it stood
    // on); throws what the set throws.
    virtual void MoveSelSetToRow(int row);
    // Puts the display set on a row for printing; throws what the set throws.
    virtual void MoveDisplaySetToRow(int row);
    // Readers of the printed rows (rows) of a list read by position, not by
    // key (the saved queries), on a connection of their own; null: the view
    // paints them itself.
    virtual std::unique_ptr<listprint::IRowTexts>
    OpenRowTextsByPosition(const QList<int>& rows, const QList<int>& codes, int cellSize);
    virtual std::unique_ptr<listprint::IRecordRows> OpenRecordRowsByPosition(const QList<int>& rows);
    // The id of the record a row shows; throws when the row cannot be read.
    virtual qint32 RecordIdAtRow(int row);

    bool event(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    // Qt's selection model is given the selection of the rows about to be painted.
    void paintEvent(QPaintEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    // A click: the control's own handling, then the row under it is
    // selected, or a cell of the focused row opens its editor.
    void OnLButtonDown(QMouseEvent* event);
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    // A new font sizes the rows again.
    void changeEvent(QEvent* event) override;

    // Column-width changes from the header (user drags).
    virtual void OnHeaderItemChanged(int logicalIndex, int oldSize, int newSize);
    // Whether the user changed widths since the list got the focus.
    bool m_bColumnWidthsChanged = false;

    CAppContext& m_context;
    int m_nListKind = kKindNotes;
    // The rows: the sets, their query, the rows they stand on and their keys.
    CListRecordSets m_sets;

private:
    // The display set's first keys came before the rest: the list shows them.
    void ShowFirstRows();
    // The rows the list shows or stands on now: a reopened set reads at
    // least as many at once.
    int RowsInUse() const;
    // The selection set stands on the found row: it becomes the selected
    // row, scrolled into view.
    void SelectFoundRow(bool bClear);
    // The records a reload keeps selected whose rows are still being read
    // or found on a worker (in a long list).
    CKeptSelection m_kept;
    // Takes the rest of the keys: waiting for them (and for the rows of the
    // kept notes) when wait, else as the reader hands them over, the kept
    // notes' rows then found on a worker in a long list.
    void TakeAllRows(bool wait);
    // Selects what the worker found (waiting for it when it has not done),
    // and scrolls back to where the list stood.
    void SelectFoundKeptRows();
    // The same before a key or click of the user's, the list left scrolled
    // where the user sees it.
    void SelectFoundKeptRowsInPlace();
    // After a Ctrl+click, the notes kept before it (pending) whose rows are
    // still to come stay kept, with the clicked row's note as it left it.
    void KeepPendingThroughToggle(KeptSelection pending);
    // Selects rows (of the notes kept), the current row on current (else
    // on the first of them); what is still to come stays pending.
    void SelectKeptRows(const RowRanges& rows, int current, const KeptSelection& kept);
    // The first row is to be selected when the rows come.
    bool m_bSelectFirstWhenKnown = false;
    // Where the list stood scrolled before a reload whose rows in use were
    // still to come (-1: none): it goes back there when they are in.
    int m_nScrollWhenKnown = -1;
    void SelectFirstRow();

    // ---- sums (CListTotals, given this list in mdlistview_commands.cpp)
    class TotalsOfList;
    std::shared_ptr<TotalsOfList> m_pTotals;

    // ---- printing
    // False when the user cancelled the sums it shows (the block is drawn
    // without them).
    bool PrintTotalsBlock(IPrintPage* pPage, double top, int tableRows);
    // The header on page 1 and the footer of every page.
    void PrintPageFrame(IPrintPage* pPage, CPrintInfo* pInfo);
    // Puts the display set on the index-th printed row.
    void PositionForPrint(int index);
    // The list's columns a printed table can hold.
    QList<const CColumnInfo*> PrintableColumns();

    IListPrintDialog* m_pPrintDlg = nullptr;
    IPrintEngine* m_pPrintEngine = nullptr;
    CommandHooks m_commands;
    CListPrintPlan m_printPlan;
    qint32 m_lPrintSavedPosition = -1;
    // The sums the printed totals show, taken once a job.
    CPrintedTotals m_printedTotals;

    CMDListModel* m_pModel = nullptr;
    QString m_strLastStatus;
    bool m_bInSync = false;
    // The selection over whole rows; Qt's model holds the rows around those shown.
    CRowSelectionModel* m_pRowSelection = nullptr;
    CListPaintDelegate* m_pPaintDelegate = nullptr;
    // The view's own delegate, back in place when thumbnails go off.
    QAbstractItemDelegate* m_pPlainDelegate = nullptr;
    // The cells' texts and thumbnails, read from the display set (a failure
    // goes to the status bar), and the rows' height.
    CListCells m_cells;

    // ---- in-place editing
    void OnEndLabelEdit(int row, int column, const QString& text);
    bool m_bLabelEditing = false;
    int m_nEditColumn = -1;
    int m_nEditRow = -1;
    QPointer<CInPlaceEdit> m_pEditor;

    // ---- the commands on the selection (made when first used; the type is
    // mdlistview_commands.cpp's own, hence the shared owner)
    class CommandsOfList;
    std::shared_ptr<CommandsOfList> m_pCommands;

    // ---- dragging
    // What the drag under way carries.
    CNotesDragMark m_drag;
};
