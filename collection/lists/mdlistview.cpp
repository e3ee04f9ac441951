/*
 * A table view of a list whose rows come from the record sets it holds, drawn through its own
 * model. The constructor wires the sets' events to view hints and to taking keys, the printed
 * totals to the list's own sums, and cell texts to the header's expressions, then swaps in a
 * row-based selection model. Framework updates handle the print commands and an emptied trash; key
 * and mouse presses first turn a finding of kept rows into a selection, and Ctrl+clicks carry the
 * notes still pending through the click.
 */
#include "collection/lists/mdlistview.h"

#include "collection/columns/headermgr.h"
#include "collection/lists/listpaint.h"
#include "collection/lists/mdlistview_keptrows.h"
#include "collection/lists/rowselectionmodel.h"
#include "collection/lists/sortheaderview.h"
#include "collection/model/coincollobject.h"
#include "collection/model/collection.h"
#include "collection/model/collectionmodels.h"
#include "data/context/appcontext.h"
#include "data/context/dataservices.h"
#include "data/file/collectionfile.h"
#include "data/records/displayrecord.h"
#include "data/session/document.h"
#include "data/session/guarded.h"
#include "platform/ui/listtab.h"
#include "res/commands.h"

#include <QDragMoveEvent>
#include <QHeaderView>
#include <QMainWindow>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStatusBar>
#include <algorithm>
#include <utility>

CMDListView::CMDListView(CAppContext& context, ListHooks hooks, QWidget* parent)
    : QTableView(parent), m_context(context),
      m_sets({[this](CDisplayRecord& set) {
                  // Other views are told to drop any record of a set before it is deleted.
                  SendHint(kHintClear, CHintObject(static_cast<CDaoRecordset*>(&set)));
              },
              [this] { ShowFirstRows(); }, [this] { TakeAllRows(false); }}),
      m_pPrintEngine(hooks.printEngine), m_commands(std::move(hooks.commands)),
      m_printedTotals(context, this,
                      {[this] { return NoteSelection::FromList(*this); },
                       [this](bool selectedOnly) -> std::optional<NoteTotals> {
                           // A sum of every row is empty when the wait for the remaining rows is
                           // cancelled.
                           if (selectedOnly)
                               return Totals().SumSelected();
                           return Totals().SumAll();
                       }}),
      m_cells(
          [&context](int code) {
              // A column the set has no field for: the header's expression.
              CHeaderMgr* mgr = CCollectionModels::Of(context).Columns();
              // With no header manager the expression is empty.
              return mgr ? mgr->FindSqlExpression(code) : QString();
          },
          m_sets,
          {[this] { return GetItemCount(); },
           [&context] { return context.DataServices().IsEmptyingTrash() || context.File().IsCompacting(); },
           [this](const QString& text) { ShowStatusText(text); }})
{
    // The sort column's header is drawn with the direction's icon first.
    auto* header = new CSortHeaderView(this);
    // The header's kind is the selected node's, or the list's own kind when no node is selected.
    header->SetKindSource([this]() -> qint32 {
        const CCoinCollObject* node = GetSelectedNode();
        return node ? node->GetKind() : m_nListKind;
    });
    setHorizontalHeader(header);
    m_pModel = new CMDListModel(this);
    m_pModel->SetSource(this);
    setModel(m_pModel);
    {
        // A selection scattered over a million rows would hold Qt's own model
        // for minutes on every reload and paint.
        QItemSelectionModel* plain = selectionModel();
        // Qt does not delete a replaced selection model, so the plain one is deleted once the
        // row-based one is set.
        m_pRowSelection = new CRowSelectionModel(m_pModel, this);
        setSelectionModel(m_pRowSelection);
        delete plain;
    }
    m_pModel->SetHeaderView(horizontalHeader());
    m_pPlainDelegate = itemDelegate();
    m_pPaintDelegate = new CListPaintDelegate(this);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(false);
    setWordWrap(false);
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    TabLeavesList(*this);
    setAcceptDrops(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Every row has the same height, taken from the cells' font metrics and fixed.
    verticalHeader()->setDefaultSectionSize(m_cells.RowHeight(fontMetrics()));
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setSectionsMovable(true);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSortIndicatorShown(false);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int logical) { OnColumnClick(logical); });
    connect(
        horizontalHeader(), &QHeaderView::sectionResized, this,
        [this](int logical, int oldSize, int newSize) { OnHeaderItemChanged(logical, oldSize, newSize); });
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (!m_bInSync)
            SyncSelRecordSet();
    });
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
        if (!m_bInSync)
            SyncSelRecordSet();
    });
}

CMDListView::~CMDListView()
{
    // Nothing may paint from sets that are gone.
    m_pModel->SetSource(nullptr);
    // The model's source is cleared first so that no paint reaches the sets while they are let go.
    SetRecordSets(nullptr, nullptr);
}

CDocument* CMDListView::Doc() const
{
    // The view's own document wins; the context's is used only when the view has none.
    if (CDocument* doc = GetDocument())
        return doc;
    return m_context.Document();
}

CCoinCollObject* CMDListView::GetSelectedNode() const
{
    return CCollectionModels::Of(m_context).ListedNode();
}

void CMDListView::SendHint(int lHint, const CHintObject& hint)
{
    if (CDocument* doc = Doc())
        doc->UpdateAllViews(this, lHint, hint);
}

void CMDListView::ShowStatusText(const QString& text)
{
    m_strLastStatus = text;
    // The text is kept even when the window has no status bar; repaint draws it at once, before
    // the events turn again.
    if (auto* frame = qobject_cast<QMainWindow*>(window())) {
        frame->statusBar()->showMessage(text);
        frame->statusBar()->repaint();
    }
}

// ------------------------------------------------------------- framework

void CMDListView::OnInitialUpdate()
{
    setSelectionBehavior(QAbstractItemView::SelectRows);
    if (m_context.ShowThumbnails() && !HasThumbnails())
        CreateThumbnailImageLists();
}

void CMDListView::OnUpdate(CView* pSender, int lHint, const CHintObject& hint)
{
    // Selection commands are answered first and end the update.
    if (OnSelectionCommand(lHint, hint.GetCmdUI()))
        return;
    if (lHint == cmd::ID_FILE_PRINT || lHint == cmd::ID_FILE_PRINT_PREVIEW) {
        // The active list prints; only when it has rows.
        if (!Doc() || Doc()->GetActiveListView() != this)
            return;
        // With a command UI the print items are only enabled; without one the list prints or
        // previews at once.
        if (CCmdUI* ui = hint.GetCmdUI())
            ui->Enable(GetItemCount() > 0);
        else if (GetItemCount() > 0 && lHint == cmd::ID_FILE_PRINT)
            PrintList();
        else if (GetItemCount() > 0)
            PrintPreview();
        return;
    }
    // Only the trash-emptied notice itself, not a UI update, refreshes the list, and only while
    // the trash can is listed.
    if (lHint != kHintTrashEmptied || hint.GetCmdUI())
        return;
    auto* collection = dynamic_cast<CCollection*>(GetSelectedNode());
    if (!collection || !collection->IsTrashCan())
        return;
    SendHint(kHintClear, CHintObject());
    // Views drop their records before the requery, whose failures are reported.
    RunReported(DaoReport::Own, [&] { Requery(); });
}

void CMDListView::OnHeaderItemChanged(int logicalIndex, int oldSize, int newSize)
{
    // Widths are saved only while the header draws, so sizes set while it is held back are not
    // stored.
    if (!horizontalHeader()->updatesEnabled())
        return;
    CHeaderMgr* mgr = CCollectionModels::Of(m_context).Columns();
    CCoinCollObject* node = GetSelectedNode();
    if (mgr && node)
        CListHeaders(*mgr).SaveColumnWidths(node->GetKind(), m_pModel);
}

void CMDListView::keyPressEvent(QKeyEvent* event)
{
    SelectFoundKeptRowsInPlace();
    QTableView::keyPressEvent(event);
}

void CMDListView::SelectFoundKeptRowsInPlace()
{
    // What the user does next acts on the kept notes selected, as found,
    // and on the rows under the pointer as the user saw them.
    if (!m_kept.IsFinding())
        return;
    // The scroll position is put back after the rows are selected, so the rows under the pointer
    // stay where the user saw them.
    const int scrolled = verticalScrollBar()->value();
    SelectFoundKeptRows();
    verticalScrollBar()->setValue(scrolled);
}

namespace {

// A Ctrl+click changes the selection by one row.
bool TogglesOneRow(const QMouseEvent* event)
{
    // Ctrl with Shift extends a range and is not a toggle.
    return event->button() == Qt::LeftButton &&
           (event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier)) == Qt::ControlModifier;
}

} // namespace

void CMDListView::mousePressEvent(QMouseEvent* event)
{
    SelectFoundKeptRowsInPlace();
    // The notes a reload kept whose rows are still to come stay kept through
    // a Ctrl+click, which changes only the clicked row.
    KeptSelection pending = TogglesOneRow(event) ? m_kept.Pending() : KeptSelection();
    OnLButtonDown(event);
    KeepPendingThroughToggle(std::move(pending));
}

void CMDListView::mouseReleaseEvent(QMouseEvent* event)
{
    // The same as on press, around the base release and the selection set's sync.
    KeptSelection pending = TogglesOneRow(event) ? m_kept.Pending() : KeptSelection();
    QTableView::mouseReleaseEvent(event);
    SyncSelRecordSet();
    KeepPendingThroughToggle(std::move(pending));
}

void CMDListView::KeepPendingThroughToggle(KeptSelection pending)
{
    // Nothing is carried when none were pending, the click left new ones, every row is in, or the
    // display set has no keys.
    if (pending.IsEmpty() || !m_kept.Pending().IsEmpty() || HasAllRows() || !m_sets.Display() ||
        !m_sets.Display()->HasLeadKeys())
        return;
    // The clicked row's note is kept as the click left it, and is current.
    const QModelIndex current = currentIndex();
    if (current.isValid()) {
        // The current row's note is marked kept when the row is now selected, unkept otherwise.
        const std::vector<qint64> key = m_sets.Display()->LeadKeysAt({current.row()});
        if (!key.empty())
            pending.Toggle(key.front(), IsRowSelected(current.row()));
    }
    m_kept.SetPending(std::move(pending));
}

void CMDListView::focusInEvent(QFocusEvent* event)
{
    QTableView::focusInEvent(event);
    // The selection's colour follows the focus.
    if (HasThumbnails())
        viewport()->update();
}

void CMDListView::focusOutEvent(QFocusEvent* event)
{
    QTableView::focusOutEvent(event);
    if (HasThumbnails())
        viewport()->update();
}

void CMDListView::dragEnterEvent(QDragEnterEvent* event)
{
    // The list is a drag source only.
    event->ignore();
}

void CMDListView::dragMoveEvent(QDragMoveEvent* event)
{
    // Moves are ignored too, so nothing is dropped on the list.
    event->ignore();
}
