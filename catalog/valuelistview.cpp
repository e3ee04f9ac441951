#include "catalog/valuelistview.h"

#include "catalog/valueitemsset.h"
#include "catalog/valuesmgr.h"
#include "collection/columns/headermgr.h"
#include "collection/lists/listheader.h"
#include "collection/model/catalognodes.h"
#include "collection/model/collectionmodels.h"
#include "data/session/document.h"
#include "data/session/guarded.h"
#include "data/values/money.h"
#include "platform/ui/inplaceedit.h"
#include "platform/ui/prompt.h"
#include "res/commands.h"
#include "res/grades.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>
#include <QPainter>

CValueListView::CValueListView(CAppContext& context, ListHooks hooks, QWidget* parent)
    : CMDListView(context, std::move(hooks), parent)
{
    setObjectName(QStringLiteral("ValueList"));
    m_nListKind = kKindValues;
    m_pDelegate = new CValueListDelegate([this](int row) { return m_rowMarks.Find(row); },
                                         [this] { return HasThumbnails(); }, this);
}

CValueListView::~CValueListView() = default;

CValueItemsSet* CValueListView::DisplaySet() const
{
    return dynamic_cast<CValueItemsSet*>(m_sets.Display());
}

int CValueListView::ColumnCode(int column) const
{
    return GetListModel() ? GetListModel()->GetColumnCode(column) : -1;
}

int CValueListView::UpdateTotals()
{
    // Rows of a value table have no cost or value: the panes show the
    // list's own count (none before a folder is listed) and no amounts.
    Totals().ShowCount(m_sets.Display() ? GetItemCount() : 0);
    return 1;
}

QString CValueListView::GetCellText(int row, int code)
{
    QString text = CMDListView::GetCellText(row, code);
    // The base has positioned the display set on the row.
    if (grades::IndexOfColumnCode(code) >= 0) {
        if (CValueItemsSet* pSet = DisplaySet(); pSet && pSet->IsOpen() && !pSet->IsEOF())
            text = pSet->GetColumnText(quint16(code));
    } else if (code == CValueListDelegate::kMarkedColumnCode && HasThumbnails()) {
        // Once per row read, not per paint: the marks stay with the row's texts.
        if (CValueItemsSet* pSet = DisplaySet(); pSet && pSet->IsOpen() && !pSet->IsEOF()) {
            CValueRowMarks marks;
            marks.owned = pSet->GetQuantityOwned();
            marks.wanted = marks.owned <= 0 && pSet->IsWanted();
            m_rowMarks.Remember(row, marks);
        }
    }
    return text;
}

bool CValueListView::PaintOwnCell(QPainter& painter, const QStyleOptionViewItem& option,
                                  const QModelIndex& index)
{
    return m_pDelegate->PaintCell(painter, option, index);
}

void CValueListView::OnRowsForgotten()
{
    CMDListView::OnRowsForgotten();
    m_rowMarks.Clear();
}

QString CValueListView::GetCellEditText(int row, int column)
{
    return GetCellText(row, ColumnCode(column));
}

void CValueListView::SetCellEditText(int row, int column, const QString& text)
{
    if (column <= 2 || row < 0 || row >= GetItemCount())
        return;
    const int code = ColumnCode(column);
    if (grades::IndexOfColumnCode(code) < 0)
        return;
    // Positions the display set on the row.
    GetCellText(row, code);
    CValueItemsSet* pSet = DisplaySet();
    if (!pSet || !pSet->IsOpen() || pSet->IsEOF())
        return;
    if (pSet->SetGradeCell(quint16(code), text)) {
        // The set keeps its current row: stepping off and back reads the
        // row again from the table.
        RunReported(DaoReport::Own, [&] {
            if (GetItemCount() > 1) {
                const int step = row > 0 ? -1 : 1;
                pSet->Move(step);
                pSet->Move(-step);
            } else {
                pSet->Requery();
                m_sets.ForgetDisplayRow();
            }
        });
        // The list keeps the texts it painted: the row is read again.
        if (GetListModel())
            GetListModel()->InvalidateRows();
        viewport()->update(visualRect(model()->index(row, column)));
        // The selected row's details show the new price. The selection set
        // also keeps the row it stands on, and moving onto that same row
        // reads nothing: it steps off first (or reads its rows again).
        if (IsRowSelected(row)) {
            RunReported(DaoReport::Own, [&] {
                CDisplayRecord* pSel = m_sets.Selection();
                if (!pSel || !pSel->IsOpen() || pSel->IsEOF() || pSel->IsBOF())
                    return;
                if (GetItemCount() > 1)
                    pSel->Move(pSel->GetAbsolutePosition() > 0 ? -1 : 1);
                else
                    pSel->Requery();
            });
            m_sets.ForgetSelectionRow();
            SyncSelRecordSet();
        }
    }
}

void CValueListView::ReadRowsAgain()
{
    if (!m_sets.Display())
        return;
    // The same varieties stay selected; the details show their prices read again.
    RunReported(DaoReport::Own, [&] { RequeryKeepingSelection(); });
    viewport()->update();
}

void CValueListView::OnInitialUpdate()
{
    CMDListView::OnInitialUpdate();
    // A second click on a price of the focused row edits it.
    SetLabelEditing(true);
    if (!m_pMenu) {
        m_pMenu = std::make_unique<QMenu>(this);
        const std::pair<int, const char*> items[] = {
            {kAddNote, "Add Note..."},
            {kQuickAdd, "Quick Add to Current Collection"},
            {0, nullptr},
            {kViewInBrowser, "&View in Browser..."},
            {0, nullptr},
            {kMarketplace, "Search the Collectibles Marketplace..."},
            {kCurrentAuctions, "Show Cu&rrent eBay (tm) Auctions..."},
            {kCompletedAuctions, "S&how Completed eBay (tm) Auctions..."},
            {kBothAuctions, "Show Current/Completed eBay (tm) Auctions...\tCtrl+Y"},
            {0, nullptr},
            {kProperties, "&Properties..."},
        };
        for (const auto& [id, text] : items) {
            if (!text) {
                m_pMenu->addSeparator();
                continue;
            }
            QAction* pAction = m_pMenu->addAction(QString::fromLatin1(text));
            pAction->setData(id);
        }
    }
}

void CValueListView::OnUpdate(CView* pSender, int lHint, const CHintObject& hint)
{
    CCmdUI* pCmdUI = hint.GetCmdUI();
    switch (lHint) {
    case kHintShowRecord: {
        if (pCmdUI)
            break;
        CValuesMgr* pMgr = CValuesMgr::Of(Context());
        CCoinCollObject* pNode = pMgr ? pMgr->GetSelectedNode() : nullptr;
        // Only a type has a header of its own; a series folder's or a
        // table's id is no type id.
        auto* pType = dynamic_cast<CType*>(pNode);
        if (pType && pType->GetID() != m_nHeaderTypeId) {
            if (CHeaderMgr* pColumns = CCollectionModels::Of(Context()).Columns()) {
                RunReported(DaoReport::Own, [&] {
                    CListHeaders(*pColumns).ShowTypeGradeHeader(GetListModel(), pType->GetID(), true);
                });
                m_nHeaderTypeId = pType->GetID();
            }
        } else if (!pType) {
            m_nHeaderTypeId = -1;
        }
        viewport()->update();
        break;
    }
    case kHintClear:
        viewport()->update();
        break;
    case kHintValuesApplied:
        if (!pCmdUI)
            ReadRowsAgain();
        break;
    case cmd::ID_FILE_PRINT:
    case cmd::ID_FILE_PRINT_PREVIEW:
        if (pCmdUI)
            pCmdUI->Enable(GetItemCount() > 0);
        else if (lHint == cmd::ID_FILE_PRINT)
            PrintList();
        else
            PrintPreview();
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------- cell editing

bool CValueListView::AcceptsCellText(int row, int column, const QString& text, bool quiet)
{
    if (grades::IndexOfColumnCode(ColumnCode(column)) < 0)
        return true;
    COleCurrency price;
    if (Money::Parse(text, price))
        return true;
    if (!quiet)
        AfxMessageBox(QStringLiteral("The price \"%1\" is not an amount of money.").arg(text),
                      MB_OK | MB_ICONEXCLAMATION);
    return false;
}

void CValueListView::OnCellEditMove(int message, int wParam)
{
    const int row = GetEditRow();
    const int column = GetEditColumn();
    const int last = GetListModel() ? GetListModel()->GetColumnCount() - 1 : 0;
    switch (message) {
    case WM_CELLEDIT_UP:
        EditCell(row - 1, column);
        break;
    case WM_CELLEDIT_DOWN:
        EditCell(row + 1, column);
        break;
    // The moves stay on the prices: the picture, catalogue number and
    // description cells before them take no entry.
    case WM_CELLEDIT_NEXT:
        if (column == last)
            EditCell(row + 1, kFirstPriceColumn);
        else
            EditCell(row, column + 1);
        break;
    case WM_CELLEDIT_PREV:
        EditCell(row, column - 1);
        break;
    case WM_CELLEDIT_HOME:
        EditCell(row, kFirstPriceColumn);
        break;
    case WM_CELLEDIT_END:
        EditCell(row, 3);
        break;
    case WM_CELLEDIT_ENTER:
        // The same grade of the next variety, as a column of prices is typed.
        EditCell(row + 1, column);
        break;
    case WM_CELLEDIT_FILL:
        OnCellEditFill(wParam);
        break;
    default:
        break;
    }
}

void CValueListView::OnCellEditFill(int c0)
{
    const QList<int> selected = GetSelectedRows();
    const int count = GetListModel() ? GetListModel()->GetColumnCount() : 0;
    if (selected.isEmpty()) {
        clearSelection();
        SelectRow(0);
        SyncSelRecordSet();
        EditCell(0, c0);
        return;
    }
    const int sel = selected.first();
    // The first row has no row above: nothing is copied.
    if (sel > 0) {
        for (int c = c0; c < count; ++c)
            SetCellEditText(sel, c, GetCellEditText(sel - 1, c));
    }
    clearSelection();
    SelectRow(sel + 1);
    // The details follow the selection to the next row.
    SyncSelRecordSet();
    // A column past the last opens no editor: the row only comes into view.
    EditCell(sel + 1, count);
}

int CValueListView::OnFindItem(const QString& text)
{
    const int found = FindItemByFrNum(text);
    if (found >= 0)
        return found;
    const QList<int> selected = GetSelectedRows();
    return selected.isEmpty() ? -1 : selected.first();
}

void CValueListView::contextMenuEvent(QContextMenuEvent* event)
{
    SyncSelRecordSet();
    if (!m_pMenu)
        return;
    UpdateContextMenu(m_pMenu.get());
    if (QAction* chosen = m_pMenu->exec(event->globalPos())) {
        const int id = chosen->data().toInt();
        if (id != 0)
            DoContextCommand(id);
    }
    event->accept();
}
