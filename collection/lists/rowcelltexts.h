// The texts of a list's cells made on any set of the list's class standing
// on a row (the list's own set, or one reading the rows beside the window),
// as the list paints them: without the list's view. The SQL columns behind
// the column codes are found beforehand, on the window's thread.
#pragma once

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

    // The text of code on the row set stands on, cut to size - 1
    // characters. Throws what the set throws.
    QString Text(CDisplayRecord& set, int code, int size);

private:
    struct Column
    {
        QString name;
        // Found on the set last read; -1: read by name.
        int index = -1;
        bool currency = false;
    };
    QHash<int, Column> m_columns;
    // The set the indexes were found on: the rows of every set of the
    // list's class come in the same columns, but an index is looked up again
    // on another set.
    CDisplayRecord* m_pIndexedOn = nullptr;
};
