// The texts of a list's cells made on any set of the list's class standing
// on a row (the list's own set, or one reading the rows beside the window),
// as the list paints them: without the list's view. The SQL columns behind
// the column codes are found beforehand, on the window's thread.
#pragma once

#include "collection/lists/listcells.h"

#include <QHash>
#include <QList>
#include <QString>

class CDisplayRecord;
class CHeaderMgr;

class CRowCellTexts
{
public:
    // The column of each code as the list finds it: the set's own name for
    // it, else the column model's expression (pColumns may be null).
    CRowCellTexts(CDisplayRecord& set, const CHeaderMgr* pColumns, const QList<int>& codes);
    // The columns named beforehand: code to the field or expression a cell
    // reads where the set has no name of its own for it.
    explicit CRowCellTexts(QHash<int, QString> expressions);
    CRowCellTexts(const CRowCellTexts&) = delete;
    CRowCellTexts& operator=(const CRowCellTexts&) = delete;

    // The text of code on the row set stands on, cut to size - 1
    // characters; money in the locale's notation as it was when these texts
    // were made. Throws what the set throws.
    QString Text(CDisplayRecord& set, int code, int size) { return m_cells.Text(set, code, size); }
    // The columns those texts read (CListCells::ColumnsRead).
    QStringList ColumnsRead(CDisplayRecord& set, const QList<int>& codes) const
    {
        return m_cells.ColumnsRead(set, codes);
    }

private:
    const QHash<int, QString> m_expressions;
    CListCells m_cells;
};
