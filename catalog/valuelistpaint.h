// The value list's drawing of the catalogue-number column while thumbnails
// are shown: the number wraps in the cell and, below it, "Own: n" (on light
// yellow in an unselected row) or "Want" tells what the collection holds.
#pragma once

#include "catalog/catalogcellpaint.h"

#include <QColor>
#include <QHash>
#include <QObject>
#include <QRect>
#include <QString>
#include <QStyleOptionViewItem>
#include <QtGlobal>

class QPainter;
#include <functional>
#include <optional>

// What the collection holds of a row's variety, read with the row.
struct CValueRowMarks
{
    qint32 owned = 0;
    bool wanted = false;
};

// The marks of the rows read since the list last forgot its rows.
class CValueRowMarksCache
{
public:
    // Rows kept; past this the cache starts empty again.
    static constexpr int kMaxRows = 4096;

    void Clear() { m_marks.clear(); }
    void Remember(int row, const CValueRowMarks& marks);
    std::optional<CValueRowMarks> Find(int row) const;

private:
    QHash<int, CValueRowMarks> m_marks;
};

// How one catalogue-number cell is drawn: the catalogue lists' look of the
// cell (white selected, blue otherwise) and the mark below the number.
struct CValueCellLayout : CListCellLook
{
    QRect markRect;        // the lower half of the cell
    QString mark;          // "Own: n", "Want" or nothing
    bool fillMark = false; // light yellow under the mark
};

// The value list's answer to the list's own-cell drawing: the catalogue
// number cells; every other cell is left to the list's common drawing.
class CValueListDelegate : public QObject
{
public:
    // The column code drawn here: the catalogue number.
    static constexpr int kMarkedColumnCode = catalogcellpaint::kCatalogNumberCode;
    static const QColor kOwnedFill;
    static const QColor kUnselectedText;

    // marks: the row's marks (none when unread); active: whether thumbnails
    // are shown, else every cell is drawn the usual way.
    CValueListDelegate(std::function<std::optional<CValueRowMarks>(int row)> marks,
                       std::function<bool()> active, QObject* parent);

    static CValueCellLayout LayoutCell(const QRect& cell, const QString& text, const CValueRowMarks& marks,
                                       bool selected, const QColor& selectedBackground, const QColor& base);
    // The layout the cell of an index is drawn with; none for a cell drawn
    // the usual way.
    std::optional<CValueCellLayout> CellLayout(const QStyleOptionViewItem& option,
                                               const QModelIndex& index) const;

    // Draws the cell of an index when it is one of the catalogue number's;
    // false leaves it to the caller.
    bool PaintCell(QPainter& painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;

private:
    std::function<std::optional<CValueRowMarks>(int row)> m_marks;
    std::function<bool()> m_active;
};
