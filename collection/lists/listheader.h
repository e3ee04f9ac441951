// List headers filled from the column model: which columns a list shows,
// their titles, widths and codes, the sort arrows, the answer to a header
// click and the storing of column widths the user dragged.
//
// The list is reached through IListHeader so that the builders serve every
// list of the program (owner-data views, plain list widgets, dialogs).
#pragma once

#include "collection/columns/columnsets.h"
#include "collection/columns/listkinds.h"

#include <QList>
#include <QString>
#include <QtGlobal>
#include <functional>

class CColumnInfo;
class CHeaderMgr;
struct TypeColumnRow;

// Header item formats, as the column model marks sort columns.
namespace hdf {
constexpr int kString = 0x4000;
constexpr int kBitmapOnRight = 0x1000;
constexpr int kSortUp = 0x0400;
constexpr int kSortDown = 0x0200;
// What a builder puts on the sort column, whatever the direction.
constexpr int kSortArrow = kString | kBitmapOnRight | kSortUp;
constexpr int kClickedUp = kString | kSortUp;
constexpr int kClickedDown = kString | kSortDown;
} // namespace hdf

// The header side of a report-style list.
class IListHeader
{
public:
    virtual ~IListHeader() = default;
    // Redrawing off while columns change, so the list repaints once.
    virtual void SetRedraw(bool on) = 0;
    virtual int GetColumnCount() const = 0;
    virtual bool DeleteColumn(int index) = 0;
    // Inserts a column at position (past the end: appended); false on failure.
    virtual bool InsertColumn(int position, const QString& title, int width, int code,
                              Qt::Alignment align) = 0;
    // -1 when there is no such column.
    virtual int GetColumnWidth(int index) const = 0;
    virtual int GetColumnCode(int index) const = 0;
    virtual QString GetColumnTitle(int index) const = 0;
    virtual void SetColumnTitle(int index, const QString& title) = 0;
    virtual int GetHeaderItemFormat(int index) const = 0;
    virtual void SetHeaderItemFormatBits(int index, int format) = 0;
    // Header item index of a display position (they differ once the user
    // moves header items).
    virtual int OrderToIndex(int order) const { return order; }
    virtual void SetSelectedColumn(int index) {}
    virtual void RedrawItems() {}
    // The variety list shows no kind-3 columns after a type's own.
    virtual bool IsVarietyList() const { return false; }
};

// Writes a type's sort column and direction back to its row.
using TypeSortWriter = std::function<bool(qint32 typeId, qint32 sortColumn, bool descending)>;

// The header builders and click handling of the column model. They work on
// the given model and the run it belongs to (its context): the thumbnails
// setting, the type rows of its file. A model of no run shows no pictures
// and reads no type rows.
class CListHeaders
{
public:
    explicit CListHeaders(CHeaderMgr& mgr);

    // Whether a list of this kind shows the picture column (callers' flag and
    // the thumbnails setting).
    bool ShowsPictureColumn(qint32 kind, bool bPicture) const;

    // The header of one kind; start 0 replaces every column.
    void BuildHeader(qint32 kind, IListHeader* list, bool bRedraw, bool bPicture, int start,
                     int typeSortPosition);
    // The notes list's header for the selected folder's kind.
    void BuildNotesHeader(IListHeader* list, qint32 kind, bool bRedraw, bool bPicture);
    // A type folder's notes list: the type's own columns, then the kind-3 ones.
    // The type's row is read from the file, or given as the caller read it.
    void ShowTypeHeader(qint32 typeId, IListHeader* list, int& columnCount, int& typeSortPosition,
                        bool bRedraw);
    void ShowTypeHeader(const TypeColumnRow& row, IListHeader* list, int& columnCount, int& typeSortPosition,
                        bool bRedraw);
    // The picture column and a type's own columns; false when building stopped.
    bool BuildTypeColumns(qint32 typeId, IListHeader* list, int& ownColumns, bool bShowArrow);
    bool BuildTypeColumns(const TypeColumnRow& row, IListHeader* list, int& ownColumns, bool bShowArrow);

    // The value list (valueheaders.cpp): kind 6 (one type: its own columns
    // and the grades of its mask, the kind-6 set rebuilt from them; a mask
    // shorter than the default reads as the default), 8 (a country or series
    // folder) or 9 (a denomination, both with all eleven grades).
    // ShowTypeGradeHeader is the type's list as its view rebuilds it; there
    // only an empty mask reads as the default.
    void ShowValueListHeader(qint32 kind, IListHeader* list, qint32 typeId, bool bRedraw);
    void ShowTypeGradeHeader(IListHeader* list, qint32 typeId, bool bRedraw);
    void SetHeaderItemFormat(IListHeader* list, const CColumnInfo* column, int index, int format);
    void SetHeaderSortArrow(IListHeader* list, const CColumnInfo* column, int order, int format);

    // No column marked as the sort column: the rows are in an order of
    // their own.
    static void ClearSortArrows(IListHeader* list);
    // A click on header position p: the new sort column, or null.
    CColumnInfo* OnHeaderClick(IListHeader* list, qint32 kind, int p);
    CColumnInfo* OnTypeHeaderClick(IListHeader* list, qint32 typeId, int p);

    // Stores the list's current widths in the kind's columns.
    void SaveColumnWidths(qint32 kind, IListHeader* list);
    static bool IsWidthSavedKind(qint32 kind);

private:
    bool ThumbnailsShown() const;
    bool ReadTypeRow(qint32 typeId, TypeColumnRow& row) const;
    bool InsertPictureColumn(IListHeader* list, const QString& title, int width);
    // Removes every column and puts the picture column first when it is
    // shown; start is where the other columns go. False when the picture
    // column could not be inserted.
    bool StartColumns(IListHeader* list, bool bPicture, const QString& pictureTitle, int pictureWidth,
                      int& start);
    // Inserts the columns (empty slots passed over) one after another from
    // position start, money columns centred when asked; the number inserted,
    // or -1 after "Insert Column %1 failed" (the column's index in the set).
    int InsertColumns(IListHeader* list, const QList<CColumnInfo*>& columns, int start, bool bCentreMoney);

    CHeaderMgr& m_mgr;
    TypeSortWriter m_typeSortWriter;
};
