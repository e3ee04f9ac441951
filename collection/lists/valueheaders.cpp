// The headers of the value list: a type's own columns or the kind's set,
// then the grade columns (codes 42 to 50, 82 and 83).
#include "collection/columns/headermgr.h"
#include "collection/columns/typerows.h"
#include "collection/lists/listheader.h"
#include "data/records/notecolumns.h"
#include "platform/ui/prompt.h"
#include "res/grades.h"
#include "res/stringids.h"
#include "res/strings.h"

namespace {

// Width of the thumbnail column, which is inserted first whenever thumbnails are shown.
constexpr int kPictureWidth = 62;

// Codes 69, 70 and 76 never get a column in a type's own set: BuildTypeValueColumns skips them
// before looking up a master column.
bool IsNationalLocationCode(int code)
{
    return code == 69 || code == 70 || code == 76;
}

// Turns the list's redrawing off for the object's lifetime and back on when it goes out of scope,
// so every early return of the builders leaves redrawing on.
class RedrawOff
{
public:
    explicit RedrawOff(IListHeader* list) : m_list(list) { m_list->SetRedraw(false); }
    ~RedrawOff() { m_list->SetRedraw(true); }
    RedrawOff(const RedrawOff&) = delete;
    RedrawOff& operator=(const RedrawOff&) = delete;

private:
    IListHeader* m_list;
};

// Each caller sets its own grade layout. A type's value list uses width 65, centred, with
// MaskOrDefaultWhenShort. The grade header uses width 60, left-aligned, with
// MaskOrDefaultWhenEmpty.
struct GradeLayout
{
    int width;
    Qt::Alignment align;
    // How the type's stored mask is read before each grade is tested.
    QString (*readMask)(const QString& stored);
};

// Every column out, the picture column first when thumbnails are on; false
// when it could not be inserted.
bool StartValueColumns(IListHeader* list, bool bPicture, int& start)
{
    // Columns are deleted from the last one. A failed delete ends the loop, so a column that
    // refuses to go cannot spin it forever.
    while (list->GetColumnCount() > 0) {
        if (!list->DeleteColumn(list->GetColumnCount() - 1))
            break;
    }
    start = 0;
    if (!bPicture)
        return true;
    if (!list->InsertColumn(0, QStringLiteral("Image"), kPictureWidth, kPictureColumnCode, Qt::AlignLeft))
        return false;
    // start is the offset of the first data column; sort column indices are shifted by it.
    start = 1;
    return true;
}

// Reports the zero-based count of type columns inserted before the failure.
bool InsertFailed(int j)
{
    AfxMessageBox(QStringLiteral("Insert Column %1 failed").arg(j), MB_OK);
    return false;
}

} // namespace

namespace {

// The type's own columns (copied into the kind-6 set) and the grades of its
// mask; the type's sort column gets the arrow.
void BuildTypeValueColumns(CHeaderMgr& mgr, IListHeader* list, const TypeColumnRow& row, bool bPicture,
                           bool bRedraw, const GradeLayout& layout,
                           const std::function<void(int, int)>& arrow)
{
    // The type's set is emptied first so it holds only this type's columns, copied in the same
    // order they enter the list.
    mgr.FreeColumnSet(kKindValueType);
    RedrawOff redrawOff(list);
    int start = 0;
    if (!StartValueColumns(list, bPicture, start))
        return;
    int position = start;
    int j = 0;
    // position follows the list, while j counts only the type columns actually inserted, so a
    // skipped code does not advance the number reported on failure.
    for (int code : CHeaderMgr::TypeColumnCodes(row.columnsToShow)) {
        const CColumnInfo* master = IsNationalLocationCode(code) ? nullptr : mgr.FindMasterColumn(code);
        if (!master)
            continue;
        mgr.AppendColumnCopy(kKindValueType, *master);
        if (!list->InsertColumn(position, master->GetTitle(), master->GetWidth(), master->GetCode(),
                                Qt::AlignLeft)) {
            InsertFailed(j);
            return;
        }
        ++position;
        ++j;
    }
    // Grades follow the type columns. A grade whose column cannot be made ends the grades, yet the
    // redraw and the sort arrow below still run. A failed insert returns at once, with no arrow.
    for (int id : grades::ShownGrades(layout.readMask(row.gradesToShow))) {
        CColumnInfo* grade = mgr.CreateGradeColumn(id, quint16(layout.width));
        if (!grade)
            break;
        mgr.AppendColumnCopy(kKindValueType, *grade);
        if (!list->InsertColumn(position, LoadString(id), layout.width, grade->GetCode(), layout.align))
            return;
        ++position;
    }
    if (bRedraw)
        list->RedrawItems();
    // sortColumn counts data columns, so start shifts it past the picture column: sort column 2
    // with thumbnails on becomes header index 3. Descending combines the string, bitmap-on-right
    // and sort-down flags; ascending uses the plain arrow.
    if (row.sortColumn >= 0)
        arrow(row.sortColumn + start,
              row.sortDescending ? (hdf::kString | hdf::kBitmapOnRight | hdf::kSortDown) : hdf::kSortArrow);
}

} // namespace

void CListHeaders::ShowValueListHeader(qint32 kind, IListHeader* list, qint32 typeId, bool bRedraw)
{
    if (!list)
        return;
    const auto arrow = [&](int order, int format) { SetHeaderSortArrow(list, nullptr, order, format); };
    // A type's list takes its columns from the stored type row. Any other kind shows the manager's
    // set for that kind, followed by every grade.
    if (kind == kKindValueType) {
        TypeColumnRow row;
        if (!ReadTypeRow(typeId, row)) {
            AfxMessageBox(QStringLiteral("Show Header failed"), MB_OK);
            return;
        }
        BuildTypeValueColumns(m_mgr, list, row, ThumbnailsShown(), bRedraw,
                              {65, Qt::AlignHCenter, grades::MaskOrDefaultWhenShort}, arrow);
        return;
    }
    // The type's set is freed on this path too, so a type's columns do not outlive a switch to
    // another kind.
    m_mgr.FreeColumnSet(kKindValueType);
    const CColumnArray* set = m_mgr.GetColumnArray(kind);
    if (!set)
        return;
    RedrawOff redrawOff(list);
    int start = 0;
    if (!StartValueColumns(list, ThumbnailsShown(), start))
        return;
    int position = start;
    for (int j = 0; j < set->size(); ++j) {
        const CColumnInfo* column = set->at(j);
        if (!column)
            continue;
        QString title;
        // A title that cannot be read brings up a message, and the column goes in untitled.
        if (!column->GetTitle(title)) {
            AfxMessageBox(QString(), MB_OK);
            title.clear();
        }
        // Money columns are centred; all others are left-aligned.
        const Qt::Alignment align = IsMoneyColumnCode(column->GetCode()) ? Qt::AlignHCenter : Qt::AlignLeft;
        if (!list->InsertColumn(position, title, column->GetWidth(), column->GetCode(), align)) {
            AfxMessageBox(QString(), MB_OK);
            return;
        }
        ++position;
    }
    // Every grade id from first to last goes in at width 65, centred. Any failure ends the header
    // before the redraw and the sort arrow.
    for (int id = grades::kFirstId; id <= grades::kLastId; ++id) {
        CColumnInfo* grade = m_mgr.CreateGradeColumn(id, 65);
        if (!grade || !list->InsertColumn(position, LoadString(id), 65, grade->GetCode(), Qt::AlignHCenter))
            return;
        ++position;
    }
    if (bRedraw)
        list->RedrawItems();
    // The arrow is set only when the manager reports a sort column with an index of 0 or more,
    // shifted by start as above.
    qint32 index = -1;
    if (const CColumnInfo* sortColumn = m_mgr.GetSortColumn(kind, index); sortColumn && index >= 0)
        SetHeaderSortArrow(list, sortColumn, index + start, hdf::kSortArrow);
}

// Builds the same header as a type's value list, but with narrower, left-aligned grades and the
// mask read by the empty-default rule.
void CListHeaders::ShowTypeGradeHeader(IListHeader* list, qint32 typeId, bool bRedraw)
{
    if (!list)
        return;
    TypeColumnRow row;
    if (!ReadTypeRow(typeId, row)) {
        AfxMessageBox(QStringLiteral("Show Header failed"), MB_OK);
        return;
    }
    const auto arrow = [&](int order, int format) { SetHeaderSortArrow(list, nullptr, order, format); };
    BuildTypeValueColumns(m_mgr, list, row, ThumbnailsShown(), bRedraw,
                          {60, Qt::AlignLeft, grades::MaskOrDefaultWhenEmpty}, arrow);
}
