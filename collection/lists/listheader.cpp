/*
 * Builds report-list headers from the column model through IListHeader and turns header clicks
 * into sort changes. A builder turns redrawing off, clears the list, puts the picture column first
 * when it is shown, inserts the kind's columns in order and then draws the arrow on the sort
 * column. A type folder's header is the type's own columns, read from its row in the file,
 * followed by the kind-3 columns unless the list is the variety list. A click on a type header
 * writes the new sort back through m_typeSortWriter, which is set only when the model has a
 * context. SaveColumnWidths copies the widths the user dragged back into the model, matched by
 * column code.
 */
#include "collection/lists/listheader.h"

#include "collection/columns/headermgr.h"
#include "collection/columns/typerows.h"
#include "data/context/appcontext.h"
#include "data/records/notecolumns.h"
#include "platform/dao/dao.h"
#include "platform/ui/prompt.h"
#include "res/strings.h"

#include <algorithm>
#include <memory>

namespace {

// Width of the notes list's picture column; every other builder here uses kPictureWidth.
constexpr int kNotesPictureWidth = 64;
constexpr int kPictureWidth = 62;
// Both arrow bits, so OnHeaderClick can tell whether a header item shows an arrow at all.
constexpr int kArrowBits = hdf::kSortUp | hdf::kSortDown;

// The arrow a builder puts on the sort column. It shows the column's real
// direction, so that a later click on the same column turns it the right way.
int BuilderArrow(const CColumnInfo* column)
{
    // A descending column gets the down arrow; an ascending or unsorted column, or no column at
    // all, gets kSortArrow, which carries kSortUp.
    if (column && column->GetSortDirection() == CColumnInfo::SortDescending)
        return hdf::kString | hdf::kBitmapOnRight | hdf::kSortDown;
    return hdf::kSortArrow;
}

// Keeps redrawing off for the builder's lifetime, on again at every exit.
class RedrawOff
{
public:
    // The destructor turns redrawing back on, so every early return in a builder leaves the list
    // redrawing.
    explicit RedrawOff(IListHeader* list) : m_list(list) { m_list->SetRedraw(false); }
    ~RedrawOff() { m_list->SetRedraw(true); }
    RedrawOff(const RedrawOff&) = delete;
    RedrawOff& operator=(const RedrawOff&) = delete;

private:
    IListHeader* m_list;
};

void DeleteAllColumns(IListHeader* list)
{
    // Columns are deleted from the last one, so the remaining indexes never shift. A failed delete
    // stops the loop, because the count would not drop and the loop would never end.
    while (list->GetColumnCount() > 0) {
        if (!list->DeleteColumn(list->GetColumnCount() - 1))
            break;
    }
}

// Title of a column; on failure the user is told and the title stays empty.
QString ColumnTitle(const CColumnInfo* column)
{
    QString title;
    if (!column->GetTitle(title)) {
        AfxMessageBox(QStringLiteral("LoadString(%1) failed").arg(column->GetTitleID()), MB_OK);
        // A failed lookup inserts an untitled column rather than whatever GetTitle left in title.
        title.clear();
    }
    return title;
}

void InsertFailed(int j)
{
    AfxMessageBox(QStringLiteral("Insert Column %1 failed").arg(j), MB_OK);
}

} // namespace

CListHeaders::CListHeaders(CHeaderMgr& mgr) : m_mgr(mgr)
{
    // Without a context no writer is set, and OnTypeHeaderClick then changes the header without
    // storing the sort.
    if (CAppContext* pContext = mgr.Context()) {
        m_typeSortWriter = [pContext](qint32 typeId, qint32 sortColumn, bool descending) {
            return WriteTypeSortToDatabase(*pContext, typeId, sortColumn, descending);
        };
    }
}

bool CListHeaders::ThumbnailsShown() const
{
    // A model with no context never shows thumbnails.
    return m_mgr.Context() && m_mgr.Context()->ShowThumbnails();
}

bool CListHeaders::ReadTypeRow(qint32 typeId, TypeColumnRow& row) const
{
    return m_mgr.Context() && ReadTypeColumnRowFromDatabase(*m_mgr.Context(), typeId, row);
}

bool CListHeaders::ShowsPictureColumn(qint32 kind, bool bPicture) const
{
    // Attachment lists never show the picture column, even when the caller asks for it.
    return bPicture && kind != kKindAttachments && ThumbnailsShown();
}

bool CListHeaders::InsertPictureColumn(IListHeader* list, const QString& title, int width)
{
    return list->InsertColumn(0, title, width, kPictureColumnCode, Qt::AlignLeft);
}

bool CListHeaders::StartColumns(IListHeader* list, bool bPicture, const QString& pictureTitle,
                                int pictureWidth, int& start)
{
    DeleteAllColumns(list);
    start = 0;
    if (!bPicture)
        return true;
    if (!InsertPictureColumn(list, pictureTitle, pictureWidth))
        return false;
    // The other columns go after the picture column, from position 1.
    start = 1;
    return true;
}

int CListHeaders::InsertColumns(IListHeader* list, const QList<CColumnInfo*>& columns, int start,
                                bool bCentreMoney)
{
    int inserted = 0;
    for (int j = 0; j < columns.size(); ++j) {
        const CColumnInfo* column = columns.at(j);
        if (!column)
            continue;
        const QString title = ColumnTitle(column);
        // Money columns are centred only when the caller asks; every other column is left-aligned.
        const Qt::Alignment align =
            bCentreMoney && IsMoneyColumnCode(column->GetCode()) ? Qt::AlignHCenter : Qt::AlignLeft;
        // The position is start plus the count already inserted, not start plus j, so empty slots
        // leave no gap. For example, [A, null, B] with start 1 puts A at 1 and B at 2, and a
        // failure reports the set index j.
        if (!list->InsertColumn(start + inserted, title, column->GetWidth(), column->GetCode(), align)) {
            InsertFailed(j);
            return -1;
        }
        ++inserted;
    }
    return inserted;
}

void CListHeaders::BuildHeader(qint32 kind, IListHeader* list, bool bRedraw, bool bPicture, int start,
                               int typeSortPosition)
{
    if (!list)
        return;
    RedrawOff redrawOff(list);
    const bool picture = ShowsPictureColumn(kind, bPicture);
    // A nonzero start appends after the columns already shown, as ShowTypeHeader does, so nothing
    // is cleared and no picture column is added.
    if (start == 0 && !StartColumns(list, picture, QStringLiteral("Image"), kPictureWidth, start))
        return;
    const CColumnArray* set = m_mgr.GetColumnArray(kind);
    // A View By folder's notes align their amounts as a collection folder's do.
    if (!set || InsertColumns(list, *set, start, kind == kKindViewBy) < 0)
        return;
    if (bRedraw)
        list->RedrawItems();
    if (kind != kKindType) {
        qint32 index = -1;
        // The kind's sort index counts only the model's columns, so the picture column shifts the
        // arrow one place right.
        if (const CColumnInfo* sortColumn = m_mgr.GetSortColumn(kind, index))
            SetHeaderSortArrow(list, sortColumn, index + (picture ? 1 : 0), BuilderArrow(sortColumn));
    } else if (typeSortPosition != -1) {
        // The caller passed no picture flag, because BuildTypeColumns inserted the picture column;
        // its presence is read from the list's first column code instead. For example, a picture
        // column and typeSortPosition 5 put the arrow at position 6.
        const bool listPicture = list->GetColumnCount() > 0 && list->GetColumnCode(0) == kPictureColumnCode;
        SetHeaderSortArrow(list, nullptr, typeSortPosition + (listPicture ? 1 : 0), hdf::kSortArrow);
    }
}

void CListHeaders::BuildNotesHeader(IListHeader* list, qint32 kind, bool bRedraw, bool bPicture)
{
    if (!list)
        return;
    RedrawOff redrawOff(list);
    const bool picture = ShowsPictureColumn(kind, bPicture);
    int start = 0;
    // Titled like every other list's picture column: an untitled column
    // reads as an empty one.
    if (!StartColumns(list, picture, QStringLiteral("Image"), kNotesPictureWidth, start))
        return;
    const CColumnArray* set = m_mgr.GetColumnArray(kind);
    if (!set || InsertColumns(list, *set, start, true) < 0)
        return;
    if (bRedraw)
        list->RedrawItems();
    qint32 index = -1;
    if (const CColumnInfo* sortColumn = m_mgr.GetSortColumn(kind, index)) {
        const int position = index + (picture ? 1 : 0);
        // Only the notes header also selects the sort column.
        list->SetSelectedColumn(position);
        SetHeaderSortArrow(list, sortColumn, position, BuilderArrow(sortColumn));
    }
}

bool CListHeaders::BuildTypeColumns(qint32 typeId, IListHeader* list, int& ownColumns, bool bShowArrow)
{
    // Zeroed first, so a failed read reports no columns of the type's own.
    ownColumns = 0;
    TypeColumnRow row;
    if (!ReadTypeRow(typeId, row)) {
        AfxMessageBox(QStringLiteral("Show Header failed"), MB_OK);
        return false;
    }
    return BuildTypeColumns(row, list, ownColumns, bShowArrow);
}

bool CListHeaders::BuildTypeColumns(const TypeColumnRow& row, IListHeader* list, int& ownColumns,
                                    bool bShowArrow)
{
    ownColumns = 0;
    RedrawOff redrawOff(list);
    const bool picture = ThumbnailsShown();
    int start = 0;
    if (!StartColumns(list, picture, QStringLiteral("Image"), kPictureWidth, start))
        return false;
    // The type's own columns come from the row's columnsToShow, returned by value.
    const CColumnArray columns = m_mgr.GetTypeColumns(row.columnsToShow);
    const int inserted = InsertColumns(list, columns, start, false);
    if (inserted < 0)
        return false;
    ownColumns = inserted;
    list->RedrawItems();
    // The arrow goes here only when the sort column is one of the type's own. With four own
    // columns, a sortColumn of 5 draws nothing here; ShowTypeHeader hands it on as
    // typeSortPosition instead.
    if (bShowArrow && row.sortColumn >= 0 && row.sortColumn < columns.size()) {
        const int format =
            row.sortDescending ? (hdf::kString | hdf::kBitmapOnRight | hdf::kSortDown) : hdf::kSortArrow;
        SetHeaderSortArrow(list, columns.at(row.sortColumn), row.sortColumn + (picture ? 1 : 0), format);
    }
    return true;
}

void CListHeaders::ShowTypeHeader(qint32 typeId, IListHeader* list, int& columnCount, int& typeSortPosition,
                                  bool bRedraw)
{
    columnCount = 0;
    typeSortPosition = -1;
    if (typeId == 0 || !list)
        return;
    TypeColumnRow row;
    if (!ReadTypeRow(typeId, row)) {
        AfxMessageBox(QStringLiteral("Show Header failed"), MB_OK);
        return;
    }
    ShowTypeHeader(row, list, columnCount, typeSortPosition, bRedraw);
}

void CListHeaders::ShowTypeHeader(const TypeColumnRow& row, IListHeader* list, int& columnCount,
                                  int& typeSortPosition, bool bRedraw)
{
    columnCount = 0;
    typeSortPosition = -1;
    if (!list)
        return;
    int own = 0;
    if (!BuildTypeColumns(row, list, own, true))
        return;
    columnCount = own;
    if (row.sortColumn >= own)
        typeSortPosition = row.sortColumn;
    // The kind-3 columns are appended from the current column count, so BuildHeader keeps the
    // type's columns.
    if (!list->IsVarietyList())
        BuildHeader(kKindType, list, bRedraw, false, list->GetColumnCount(), typeSortPosition);
}

void CListHeaders::SetHeaderItemFormat(IListHeader* list, const CColumnInfo* column, int index, int format)
{
    // An index outside the header is ignored.
    if (!list || index < 0 || index >= list->GetColumnCount())
        return;
    list->SetHeaderItemFormatBits(index, format);
    // The title is written only when the format is plain kString, and only when a column is given.
    if (format == hdf::kString && column)
        list->SetColumnTitle(index, column->GetTitle());
}

void CListHeaders::SetHeaderSortArrow(IListHeader* list, const CColumnInfo* column, int order, int format)
{
    if (!list)
        return;
    // The display position is mapped to a header item index, since the two differ after the user
    // moves header items.
    SetHeaderItemFormat(list, column, list->OrderToIndex(order), format);
}

void CListHeaders::ClearSortArrows(IListHeader* list)
{
    if (!list)
        return;
    // Every item's format is reset to plain kString; the titles are left as they are.
    for (int i = 0; i < list->GetColumnCount(); ++i)
        list->SetHeaderItemFormatBits(i, hdf::kString);
}

CColumnInfo* CListHeaders::OnHeaderClick(IListHeader* list, qint32 kind, int p)
{
    if (!list)
        return nullptr;
    const int pictureOffset =
        list->GetColumnCount() > 0 && list->GetColumnCode(0) == kPictureColumnCode ? 1 : 0;
    // A click on the picture column never sorts.
    if (pictureOffset && p == 0)
        return nullptr;
    qint32 index = -1;
    CColumnInfo* current = m_mgr.GetSortColumn(kind, index);
    if (!current)
        return nullptr;
    // A column the header shows no arrow on (a saved query's list comes in
    // the query's own order) is a new sort column, even the kind's own.
    const bool same = p == index + pictureOffset && (list->GetHeaderItemFormat(p) & kArrowBits) != 0;
    if (!same) {
        // The old sort column loses its direction and every arrow is cleared before the new column
        // is marked.
        current->SetSortDirection(CColumnInfo::SortNone);
        ClearSortArrows(list);
    }
    CColumnInfo* clicked = m_mgr.GetColumnAt(kind, p - pictureOffset);
    if (!clicked)
        return nullptr;
    if (!same) {
        m_mgr.ClearSortStates(kind);
        // A new sort column starts in its own default direction.
        clicked->SetSortDirection(clicked->GetDefaultSortDirection());
    } else {
        // The same column again: an unmarked column counts as ascending.
        if (clicked->GetSortDirection() == CColumnInfo::SortNone)
            clicked->SetSortDirection(CColumnInfo::SortAscending);
        // An unmarked column is first set to ascending, so toggling it leaves it descending.
        clicked->ToggleSortDirection();
    }
    // The arrow shows the direction the list is now sorted in.
    SetHeaderItemFormat(list, clicked, p,
                        clicked->GetSortDirection() == CColumnInfo::SortDescending ? hdf::kClickedDown
                                                                                   : hdf::kClickedUp);
    return clicked;
}

CColumnInfo* CListHeaders::OnTypeHeaderClick(IListHeader* list, qint32 typeId, int p)
{
    if (!list)
        return nullptr;
    TypeColumnRow row;
    if (!ReadTypeRow(typeId, row)) {
        AfxMessageBox(QStringLiteral("Show Header failed"), MB_OK);
        return nullptr;
    }
    const int pictureOffset =
        list->GetColumnCount() > 0 && list->GetColumnCode(0) == kPictureColumnCode ? 1 : 0;
    if (pictureOffset && p == 0)
        return nullptr;
    const int c = p - pictureOffset;
    const CColumnArray own = m_mgr.GetTypeColumns(row.columnsToShow);
    const int n = int(own.size());
    // Positions past the type's own columns are kind-3 columns. For example, with four own columns
    // and a picture column, p 6 gives c 5, which is kind-3 set index 1.
    if (c >= n) {
        // One of the kind-3 columns appended after the type's own. Its own
        // kind-3 click logic works on a header whose positions start at n.
        const CColumnArray* set3 = m_mgr.GetColumnArray(kKindType);
        if (!set3 || c - n >= set3->size())
            return nullptr;
        qint32 index = -1;
        CColumnInfo* current = m_mgr.GetSortColumn(kKindType, index);
        CColumnInfo* clicked = set3->at(c - n);
        if (!clicked)
            return nullptr;
        for (int i = 0; i < list->GetColumnCount(); ++i)
            list->SetHeaderItemFormatBits(i, hdf::kString);
        // It is the same column only when the type row already sorts on c and the kind-3 sort
        // column is the one clicked.
        const bool same = row.sortColumn == c && current == clicked;
        if (same) {
            clicked->ToggleSortDirection();
        } else {
            m_mgr.ClearSortStates(kKindType);
            clicked->SetSortDirection(clicked->GetDefaultSortDirection());
        }
        const bool descending = clicked->GetSortDirection() == CColumnInfo::SortDescending;
        // The writer's result is ignored here. For the type's own columns, a failed write ends the
        // click before the header changes.
        if (m_typeSortWriter)
            m_typeSortWriter(typeId, c, descending);
        SetHeaderItemFormat(list, clicked, p, descending ? hdf::kClickedDown : hdf::kClickedUp);
        return clicked;
    }
    CColumnInfo* clicked = own.at(c);
    // The same column again reverses the type's direction; any other column
    // (also the first click on a type without a sort column) sorts ascending.
    const bool same = row.sortColumn == c;
    // Clicking the sort column again reverses the stored direction; any other column starts
    // ascending.
    const bool descending = same ? !row.sortDescending : false;
    // The sort is written before the arrows are cleared, so a failed write leaves the header as it
    // was.
    if (m_typeSortWriter && !m_typeSortWriter(typeId, c, descending))
        return nullptr;
    for (int i = 0; i < list->GetColumnCount(); ++i)
        list->SetHeaderItemFormatBits(i, hdf::kString);
    SetHeaderItemFormat(list, clicked, p, descending ? hdf::kClickedDown : hdf::kClickedUp);
    return clicked;
}

bool CListHeaders::IsWidthSavedKind(qint32 kind)
{
    // Only these kinds keep dragged widths; for any other kind, SaveColumnWidths does nothing.
    switch (kind) {
    case kKindCollection:
    case kKindCountrySeries:
    case kKindType:
    case kKindCountry:
    case kKindDenomination:
    case kKindValueType:
    case kKindValueCountry:
    case kKindValueDenomination:
    case kKindViewBy:
    case kKindAllDealers:
    case kKindAllSets:
    case kKindAllCustomers:
    case kKindAllLocations:
    case kKindAllGradingServices:
    case kKindQuery:
    case kKindSingleNames:
        return true;
    default:
        return false;
    }
}

void CListHeaders::SaveColumnWidths(qint32 kind, IListHeader* list)
{
    if (!list || !IsWidthSavedKind(kind))
        return;
    CColumnArray* set = m_mgr.GetColumnArray(kind);
    if (!set)
        return;
    // Widths are matched by column code: the list may show a picture column
    // first, or (a type folder) the type's own columns before the kind's.
    for (CColumnInfo* column : *set) {
        if (!column)
            continue;
        // Only the first list column with a matching code is used.
        for (int i = 0; i < list->GetColumnCount(); ++i) {
            if (list->GetColumnCode(i) != column->GetCode())
                continue;
            const int width = list->GetColumnWidth(i);
            // A width of -1, meaning no such column, is skipped. Larger widths are capped at
            // 0xFFFF to fit the quint16.
            if (width >= 0)
                column->SetWidth(quint16(std::min(width, 0xFFFF)));
            break;
        }
    }
}
