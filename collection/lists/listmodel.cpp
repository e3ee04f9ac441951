/*
 * Serves an owner-data list's cells on demand: the model keeps only a row count and its columns,
 * and each cell asked for goes through RowTexts, which reads the whole row from the source once
 * and keeps it in a row cache until a reset, a column change or InvalidateRows drops it. Column
 * widths and sort flags live in m_columns and are pushed to the attached QHeaderView by
 * ApplyWidths and ApplySortIndicator. The header's resizes flow back into m_columns. On a reset or
 * InvalidateRows the source hears OnRowsForgotten, so its per-row state goes too.
 */
#include "collection/lists/listmodel.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QMimeData>
#include <QPixmap>
#include <algorithm>

// The cache holds at most kRowCacheSize rows (cost 1 each); QCache drops the least recently used
// row past that.
CMDListModel::CMDListModel(QObject* parent) : QAbstractTableModel(parent), m_rowCache(kRowCacheSize) {}

CMDListModel::~CMDListModel() = default;

void CMDListModel::SetHeaderView(QHeaderView* pHeader)
{
    m_pHeader = pHeader;
    if (pHeader) {
        // The user's drags become the columns' widths, so a later reset
        // restores what the user set.
        connect(pHeader, &QHeaderView::sectionResized, this, [this](int logical, int, int newSize) {
            // Sections the model no longer has are ignored, and so are resizes while redraw is
            // off, so the stored widths come back on SetRedraw(true).
            if (logical >= 0 && logical < m_columns.size() && m_bRedraw)
                m_columns[logical].width = newSize;
        });
    }
    // ApplyWidths' own resizes come back through the slot above, so an id column widened by
    // ShownWidth keeps the wider width as its stored one.
    ApplyWidths();
    ApplySortIndicator();
}

void CMDListModel::SetItemCount(int count)
{
    // A negative count is taken as zero.
    count = std::max(count, 0);
    // A full reset: the views drop selection and scroll position, which AppendRows avoids.
    beginResetModel();
    m_nItemCount = count;
    m_rowCache.clear();
    m_nSourceReads = 0;
    if (m_pSource)
        m_pSource->OnRowsForgotten();
    endResetModel();
    ApplyWidths();
    ApplySortIndicator();
}

void CMDListModel::AppendRows(int count)
{
    // Growth only: a count at or below the current one is ignored, so shrinking needs
    // SetItemCount. Example: 10 rows, AppendRows(15) inserts rows 10 to 14 and the cached texts of
    // rows 0 to 9 stay.
    if (count <= m_nItemCount)
        return;
    beginInsertRows(QModelIndex(), m_nItemCount, count - 1);
    m_nItemCount = count;
    endInsertRows();
}

void CMDListModel::InvalidateRows()
{
    m_rowCache.clear();
    if (m_pSource)
        m_pSource->OnRowsForgotten();
    // With no rows or no columns the corner indexes would be invalid, so nothing is emitted.
    if (m_nItemCount > 0 && !m_columns.isEmpty())
        emit dataChanged(index(0, 0), index(m_nItemCount - 1, int(m_columns.size()) - 1));
}

int CMDListModel::rowCount(const QModelIndex& parent) const
{
    // A flat table: only the invalid root has rows.
    return parent.isValid() ? 0 : m_nItemCount;
}

int CMDListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QStringList* CMDListModel::RowTexts(int row) const
{
    if (QStringList* cached = m_rowCache.object(row))
        return cached;
    if (!m_pSource)
        return nullptr;
    // One row read fills every column, so the set moves once per row.
    auto* texts = new QStringList;
    texts->reserve(m_columns.size());
    for (const Column& column : m_columns)
        texts->append(column.code == kPictureColumnCode ? QString()
                                                        : m_pSource->GetCellText(row, column.code));
    // Counted only here, on a real read, never on a cache hit.
    ++m_nSourceReads;
    m_rowCache.insert(row, texts);
    // The cache owns the list after insert; the pointer stays good only until a later insert
    // evicts this row.
    return m_rowCache.object(row);
}

QVariant CMDListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_nItemCount || index.column() >= m_columns.size())
        return {};
    const Column& column = m_columns.at(index.column());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole: {
        if (column.code == kPictureColumnCode)
            return {};
        const QStringList* texts = RowTexts(index.row());
        // Null when there is no source.
        if (!texts || index.column() >= texts->size())
            return {};
        return texts->at(index.column());
    }
    case Qt::DecorationRole:
        // The image is asked of the source on every paint; only texts are cached.
        if (column.code == kPictureColumnCode && m_pSource) {
            const QImage image = m_pSource->GetCellImage(index.row());
            if (!image.isNull())
                return QPixmap::fromImage(image);
        }
        return {};
    case Qt::TextAlignmentRole:
        // The column's horizontal alignment, always centred vertically.
        return QVariant::fromValue(Qt::Alignment(column.align | Qt::AlignVCenter));
    case kCodeRole:
        return column.code;
    default:
        return {};
    }
}

QVariant CMDListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers and sections out of range get the base class's answer.
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    const Column& column = m_columns.at(section);
    switch (role) {
    case Qt::DisplayRole:
        return column.title;
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::Alignment(column.align | Qt::AlignVCenter));
    case kCodeRole:
        return column.code;
    case kFormatRole:
        return column.format;
    default:
        return {};
    }
}

Qt::ItemFlags CMDListModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemNeverHasChildren;
}

QStringList CMDListModel::mimeTypes() const
{
    return m_pSource ? m_pSource->DragMimeTypes() : QStringList();
}

QMimeData* CMDListModel::mimeData(const QModelIndexList& indexes) const
{
    if (!m_pSource)
        return nullptr;
    // indexes holds one entry per selected cell, so rows are made unique and sorted. Example:
    // cells (3,0), (3,1), (1,0) give rows 1 and 3.
    QList<int> rows;
    for (const QModelIndex& i : indexes) {
        if (i.isValid() && !rows.contains(i.row()))
            rows.append(i.row());
    }
    std::sort(rows.begin(), rows.end());
    return m_pSource->CreateDragData(rows);
}

Qt::DropActions CMDListModel::supportedDragActions() const
{
    return Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
}

// ---- header

void CMDListModel::SetRedraw(bool on)
{
    m_bRedraw = on;
    if (m_pHeader)
        m_pHeader->setUpdatesEnabled(on);
    // Turning redraw back on reapplies what was held back while it was off.
    if (on) {
        ApplyWidths();
        ApplySortIndicator();
    }
}

bool CMDListModel::DeleteColumn(int index)
{
    if (index < 0 || index >= m_columns.size())
        return false;
    beginRemoveColumns(QModelIndex(), index, index);
    m_columns.removeAt(index);
    // Cached lists are indexed by column position, so they no longer match.
    m_rowCache.clear();
    endRemoveColumns();
    return true;
}

bool CMDListModel::InsertColumn(int position, const QString& title, int width, int code, Qt::Alignment align)
{
    if (position < 0)
        return false;
    // A position past the end appends. Example: 5 columns, position 9 inserts at 5.
    position = std::min(position, int(m_columns.size()));
    beginInsertColumns(QModelIndex(), position, position);
    Column column;
    column.title = title;
    column.width = width;
    column.code = code;
    column.align = align;
    m_columns.insert(position, column);
    m_rowCache.clear();
    endInsertColumns();
    // Only the new section is sized; while redraw is off the width waits for ApplyWidths.
    if (m_pHeader && m_bRedraw)
        m_pHeader->resizeSection(position, ShownWidth(column));
    return true;
}

int CMDListModel::GetColumnWidth(int index) const
{
    if (index < 0 || index >= m_columns.size())
        return -1;
    // The header's live size wins; the stored width serves when there is no header or it lacks the
    // section yet.
    if (m_pHeader && index < m_pHeader->count())
        return m_pHeader->sectionSize(index);
    return m_columns.at(index).width;
}

int CMDListModel::GetColumnCode(int index) const
{
    return index < 0 || index >= m_columns.size() ? -1 : m_columns.at(index).code;
}

QString CMDListModel::GetColumnTitle(int index) const
{
    return index < 0 || index >= m_columns.size() ? QString() : m_columns.at(index).title;
}

void CMDListModel::SetColumnTitle(int index, const QString& title)
{
    if (index < 0 || index >= m_columns.size())
        return;
    m_columns[index].title = title;
    emit headerDataChanged(Qt::Horizontal, index, index);
}

int CMDListModel::GetHeaderItemFormat(int index) const
{
    return index < 0 || index >= m_columns.size() ? 0 : m_columns.at(index).format;
}

void CMDListModel::SetHeaderItemFormatBits(int index, int format)
{
    if (index < 0 || index >= m_columns.size())
        return;
    m_columns[index].format = format;
    emit headerDataChanged(Qt::Horizontal, index, index);
    // The new format may set or clear a sort bit.
    ApplySortIndicator();
}

int CMDListModel::OrderToIndex(int order) const
{
    // A visual order becomes a logical index through the header; without one, order and index are
    // taken as equal.
    if (m_pHeader && order >= 0 && order < m_pHeader->count())
        return m_pHeader->logicalIndex(order);
    return order;
}

int CMDListModel::ShownWidth(const Column& column) const
{
    // An id column always shows five digits, whatever the stored width and
    // the font: the stored widths were measured with a smaller one.
    if (column.code != kIdColumnCode || !m_pHeader)
        return column.width;
    constexpr int kCellMargins = 14;
    const QFontMetrics metrics(m_pHeader->font());
    // Example: digits 8 pixels wide give 5*8+14 = 54, so a stored width of 40 shows as 54 and one
    // of 70 stays 70.
    return std::max(column.width, metrics.horizontalAdvance(QStringLiteral("99999")) + kCellMargins);
}

void CMDListModel::ApplyWidths()
{
    if (!m_pHeader || !m_bRedraw)
        return;
    // Bounded by both counts, since the header may not have caught up with the columns.
    for (int i = 0; i < m_columns.size() && i < m_pHeader->count(); ++i)
        m_pHeader->resizeSection(i, ShownWidth(m_columns.at(i)));
}

void CMDListModel::ApplySortIndicator()
{
    if (!m_pHeader)
        return;
    // The first column with a sort bit gets the arrow, down checked before up; with none the arrow
    // is hidden.
    for (int i = 0; i < m_columns.size(); ++i) {
        const int format = m_columns.at(i).format;
        if (format & hdf::kSortDown) {
            m_pHeader->setSortIndicatorShown(true);
            m_pHeader->setSortIndicator(i, Qt::DescendingOrder);
            return;
        }
        if (format & hdf::kSortUp) {
            m_pHeader->setSortIndicatorShown(true);
            m_pHeader->setSortIndicator(i, Qt::AscendingOrder);
            return;
        }
    }
    m_pHeader->setSortIndicatorShown(false);
}
