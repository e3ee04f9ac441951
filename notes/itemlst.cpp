/*
 * A single-selection table view of Find results. A CMDListModel reads each cell back through
 * GetCellText from a CDisplayRecord. SetResult installs a record set, and AppendResultKeys grows
 * it as keys come. SetNoResult shows one spanned placeholder row instead; while it shows, the
 * count is zero and the selection calls return nothing. The context menu runs browser, marketplace
 * and auction searches on the selected rows.
 */
#include "notes/itemlst.h"

#include "data/context/appcontext.h"
#include "data/records/displayrecord.h"
#include "data/session/guarded.h"
#include "platform/ui/listtab.h"
#include "res/commands.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>
#include <algorithm>

CItemLst::CItemLst(CAppContext& context, QWidget* parent) : QTableView(parent), m_context(context)
{
    m_pModel = new CMDListModel(this);
    // The model reads its cells from this list; the destructor unhooks it, so the model never
    // calls a destroyed list.
    m_pModel->SetSource(this);
    setModel(m_pModel);
    m_pModel->SetHeaderView(horizontalHeader());
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    TabLeavesList(*this);
    setShowGrid(false);
    setWordWrap(false);
    verticalHeader()->hide();
    // Each row is the font's line height plus 6 pixels.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setHighlightSections(false);
}

CItemLst::~CItemLst()
{
    m_pModel->SetSource(nullptr);
}

void CItemLst::SetResult(std::unique_ptr<CDisplayRecord> pSet, int count)
{
    // The span of an earlier placeholder row is dropped.
    clearSpans();
    m_bPlaceholder = false;
    m_pSet = std::move(pSet);
    // With no set there are no rows, whatever count says.
    m_nCount = m_pSet ? count : 0;
    m_pModel->SetItemCount(m_nCount);
}

void CItemLst::AppendResultKeys(const std::vector<qint64>& keys)
{
    // Nothing happens with no set, with the placeholder showing, or for an empty batch.
    if (!m_pSet || m_bPlaceholder || keys.empty())
        return;
    m_pSet->AppendKeys(keys);
    // The count is read from the record set after the append, so m_nCount always matches the
    // records, and AppendRows gets the new total.
    const int count = m_pSet->GetRecordCount();
    m_nCount = count;
    m_pModel->AppendRows(count);
}

void CItemLst::SetNoResult()
{
    Clear();
    m_bPlaceholder = true;
    m_pModel->SetItemCount(1);
    // With only one column there is nothing to span.
    if (m_pModel->GetColumnCount() > 1)
        setSpan(0, 0, 1, m_pModel->GetColumnCount());
}

void CItemLst::Clear()
{
    clearSpans();
    m_bPlaceholder = false;
    m_nCount = 0;
    m_pModel->SetItemCount(0);
    m_pSet.reset();
}

int CItemLst::GetResultCount() const
{
    return m_bPlaceholder ? 0 : m_nCount;
}

CDisplayRecord* CItemLst::RecordAt(int row)
{
    if (!m_pSet || m_bPlaceholder || row < 0 || row >= m_nCount)
        return nullptr;
    // This moves the set's one cursor, so the pointer returned is good only until the next
    // RecordAt.
    m_pSet->SetAbsolutePosition(row);
    return m_pSet.get();
}

int CItemLst::GetFirstSelectedRow() const
{
    const QModelIndexList rows = selectionModel()->selectedRows();
    int first = -1;
    // Gives the lowest selected row, or -1 when nothing is selected.
    for (const QModelIndex& index : rows) {
        if (first < 0 || index.row() < first)
            first = index.row();
    }
    return first;
}

QString CItemLst::GetCellText(int row, int code)
{
    if (m_bPlaceholder)
        return m_pModel->GetColumnCount() > 0 && code == m_pModel->GetColumnCode(0)
                   ? QString::fromLatin1(kNoItemsText)
                   : QString();
    // A row that cannot be read paints empty; the search reported the error.
    return ReportFailures(DaoReport::Quiet, QString(), [&] {
        CDisplayRecord* pSet = RecordAt(row);
        return pSet ? pSet->GetFieldText(quint16(code)) : QString();
    });
}

CDisplayRecord* CItemLst::GetSelectionRecordSet()
{
    return m_bPlaceholder ? nullptr : m_pSet.get();
}

QList<int> CItemLst::GetSelectedRowsInOrder()
{
    QList<int> rows;
    if (m_bPlaceholder)
        return rows;
    for (const QModelIndex& index : selectionModel()->selectedRows())
        rows << index.row();
    // Sorted, because selectedRows follows the order of selection, not of rows.
    std::sort(rows.begin(), rows.end());
    return rows;
}

CCollectionFile* CItemLst::SelectionFile()
{
    return &m_context.File();
}

void CItemLst::SetSelectionRedraw(bool bRedraw)
{
    setUpdatesEnabled(bRedraw);
}

std::unique_ptr<QMenu> CItemLst::CreateContextMenu()
{
    auto menu = std::make_unique<QMenu>(this);
    const struct
    {
        int id;
        const char* text;
    } kItems[] = {
        {cmd::ID_VIEW_IN_BROWSER, "&View in Browser..."},
        {cmd::ID_MARKETPLACE, "Search the Collectibles &Marketplace..."},
        {cmd::ID_EBAY_CURRENT, "Show Cu&rrent eBay (tm) Auctions..."},
        {cmd::ID_EBAY_COMPLETED, "S&how Completed eBay (tm) Auctions..."},
        {cmd::ID_EBAY_BOTH, "Show Current/Completed eBay (tm) Auctions...\tCtrl+Y"},
    };
    for (const auto& item : kItems) {
        QAction* action = menu->addAction(QString::fromUtf8(item.text));
        action->setData(item.id);
        // Only View in Browser is disabled with no results; the other commands stay enabled, but
        // RunContextCommand ignores them then.
        if (item.id == cmd::ID_VIEW_IN_BROWSER)
            action->setEnabled(GetResultCount() > 0);
    }
    return menu;
}

void CItemLst::RunContextCommand(int id)
{
    if (GetResultCount() == 0)
        return;
    switch (id) {
    case cmd::ID_VIEW_IN_BROWSER:
        ViewSelectionInBrowser(*this);
        break;
    case cmd::ID_MARKETPLACE:
        SearchMarketplaceForSelection(*this);
        break;
    case cmd::ID_EBAY_CURRENT:
        SearchEbayForSelection(*this, false);
        break;
    case cmd::ID_EBAY_COMPLETED:
        SearchEbayForSelection(*this, true);
        break;
    case cmd::ID_EBAY_BOTH: {
        AuctionSearch search;
        // When no search can be built from the selection, nothing is opened.
        if (!BuildSelectionAuctionSearch(*this, search))
            break;
        m_bothSearches.Open(search);
        break;
    }
    default:
        break;
    }
}

void CItemLst::contextMenuEvent(QContextMenuEvent* event)
{
    std::unique_ptr<QMenu> menu = CreateContextMenu();
    if (const QAction* chosen = menu->exec(event->globalPos()))
        RunContextCommand(chosen->data().toInt());
    // The viewport is repainted once the menu closes, whatever was chosen.
    viewport()->update();
    event->accept();
}
