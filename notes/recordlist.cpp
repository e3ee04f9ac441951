/*
 * Keeps the list's records in a vector of owned pointers and serves them to a CMDListModel, which
 * asks this view for cell texts through IListCellSource. Every change to the vector ends in
 * Refresh, which resets the model's row count. Refresh also spans each record-less row across all
 * columns, so its text reads in one wide cell. Columns and the saved sort come from the column
 * manager for the list's kind when there is one, otherwise from the subclass's DefaultColumns.
 * Sorting happens here, in memory, with the subclass's CompareRecords and a stable sort.
 */
#include "notes/recordlist.h"

#include "collection/columns/columninfo.h"
#include "collection/columns/headermgr.h"
#include "collection/lists/listheader.h"
#include "collection/model/collectionmodels.h"
#include "data/context/appcontext.h"
#include "data/records/displayrecord.h"
#include "platform/ui/listtab.h"

#include <QHeaderView>
#include <algorithm>

CRecordList::CRecordList(CAppContext& context, qint32 listKind, QWidget* parent)
    : QTableView(parent), m_context(context), m_nListKind(listKind)
{
    m_pModel = new CMDListModel(this);
    // The model reads cells back through this view's GetCellText.
    m_pModel->SetSource(this);
    setModel(m_pModel);
    m_pModel->SetHeaderView(horizontalHeader());
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(false);
    setWordWrap(false);
    setTextElideMode(Qt::ElideRight);
    TabLeavesList(*this);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Fixed row height of the font's height plus 6 pixels; a 16-pixel font gives 22-pixel rows.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSortIndicatorShown(false);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int logical) { SortByColumn(logical, true); });
}

CRecordList::~CRecordList()
{
    // The model is a child object deleted in QObject's destructor, after m_records is gone, so its
    // source is cleared first.
    m_pModel->SetSource(nullptr);
}

void CRecordList::BuildColumns()
{
    if (CHeaderMgr* pMgr = CCollectionModels::Of(m_context).Columns()) {
        CListHeaders(*pMgr).BuildHeader(m_nListKind, m_pModel, true, false, 0, -1);
        qint32 index = -1;
        if (CColumnInfo* pSort = pMgr->GetSortColumn(m_nListKind, index)) {
            m_nSortCode = pSort->GetCode();
            // Any stored direction other than 2 is taken as ascending, 1.
            m_nSortDirection = pMgr->GetSortDirection(m_nListKind) == 2 ? 2 : 1;
        }
    } else {
        // Without a manager the columns are removed from the last one down and refilled from
        // DefaultColumns, so building twice does not duplicate them.
        while (m_pModel->GetColumnCount() > 0)
            m_pModel->DeleteColumn(m_pModel->GetColumnCount() - 1);
        for (const DefaultColumn& column : DefaultColumns())
            m_pModel->InsertColumn(m_pModel->GetColumnCount(), QString::fromUtf8(column.title), column.width,
                                   column.code, Qt::AlignLeft);
    }
    Refresh();
}

CDisplayRecord* CRecordList::GetRecordAt(int row) const
{
    if (row < 0 || row >= GetItemCount())
        return nullptr;
    return m_records[size_t(row)].get();
}

void CRecordList::AppendRecord(std::unique_ptr<CDisplayRecord> pRecord)
{
    m_records.push_back(std::move(pRecord));
    Refresh();
}

void CRecordList::ReplaceRecord(int row, std::unique_ptr<CDisplayRecord> pRecord)
{
    if (row < 0 || row >= GetItemCount())
        return;
    m_records[size_t(row)] = std::move(pRecord);
    Refresh();
}

void CRecordList::RemoveRow(int row)
{
    if (row < 0 || row >= GetItemCount())
        return;
    // Erasing destroys that row's record; the rows below move up by one.
    m_records.erase(m_records.begin() + row);
    Refresh();
}

void CRecordList::ClearRecords()
{
    m_records.clear();
    Refresh();
}

QList<int> CRecordList::GetSelectedRows() const
{
    QList<int> rows;
    for (const QModelIndex& index : selectionModel()->selectedRows())
        rows.append(index.row());
    // selectedRows comes in selection order; sorting makes first() the topmost selected row.
    std::sort(rows.begin(), rows.end());
    return rows;
}

int CRecordList::GetSelectedRow() const
{
    const QList<int> rows = GetSelectedRows();
    return rows.isEmpty() ? -1 : rows.first();
}

void CRecordList::Refresh()
{
    // Spans from the previous layout are dropped first, since rows may have moved or gone.
    clearSpans();
    m_pModel->SetItemCount(GetItemCount());
    for (int row = 0; row < GetItemCount(); ++row) {
        // With a single column there is nothing to span.
        if (!m_records[size_t(row)] && m_pModel->GetColumnCount() > 1)
            setSpan(row, 0, 1, m_pModel->GetColumnCount());
    }
}

bool CRecordList::SortByColumn(int column, bool bToggle)
{
    if (column < 0 || column >= m_pModel->GetColumnCount())
        return false;
    const int code = m_pModel->GetColumnCode(column);
    CHeaderMgr* pMgr = CCollectionModels::Of(m_context).Columns();
    if (pMgr) {
        // With a manager, its header handling moves or flips the stored sort and the direction is
        // read back. Without one, a click on the current column while ascending gives descending
        // and any other click gives ascending: code 3 ascending clicked again gives 2, and once
        // more gives 1.
        if (bToggle)
            CListHeaders(*pMgr).OnHeaderClick(m_pModel, m_nListKind, column);
        m_nSortDirection = pMgr->GetSortDirection(m_nListKind) == 2 ? 2 : 1;
    } else if (bToggle) {
        m_nSortDirection = code == m_nSortCode && m_nSortDirection == 1 ? 2 : 1;
    }
    m_nSortCode = code;
    const bool ascending = m_nSortDirection == 1;
    std::stable_sort(m_records.begin(), m_records.end(),
                     [&](const std::unique_ptr<CDisplayRecord>& a, const std::unique_ptr<CDisplayRecord>& b) {
                         if (!a || !b)
                             return false;
                         const int order = CompareRecords(*a, *b, code);
                         // Descending uses the reversed test rather than reversing the sorted
                         // result, so equal records keep their order in both directions.
                         return ascending ? order < 0 : order > 0;
                     });
    Refresh();
    return true;
}

QString CRecordList::GetCellText(int row, int code)
{
    const CDisplayRecord* pRecord = GetRecordAt(row);
    if (!pRecord) {
        // A record-less row shows kNoItems only in the header's first column, the cell its span
        // makes visible; other codes read empty.
        const bool first = m_pModel->GetColumnCount() > 0 && m_pModel->GetColumnCode(0) == code;
        return first ? QString::fromLatin1(kNoItems) : QString();
    }
    return RecordText(*pRecord, code);
}
