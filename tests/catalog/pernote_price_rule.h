#pragma once
// The pricing rule of Apply values written note by note: the oracle the
// program's one statement is checked against.

#include "data/records/collectionitemsset.h"
#include "platform/jetsql/jetsql.h"
#include "res/grades.h"

namespace catalogtest {

// Sets the current note's [Current Value] from the cell of its grade in the
// value table (opened as a table-type set). A grade that is not exactly one
// of the eleven names, a variety without a row, a null cell, and a zero cell
// without bAllowZero change nothing.
inline void ApplyPerNotePrice(CCollectionItemsSet& note, CDaoRecordset& valueTable, bool bAllowZero)
{
    bool isGrade = false;
    for (const char* grade : grades::kNames)
        isGrade = isGrade || note.m_Grade == QLatin1String(grade);
    if (!isGrade)
        return;
    valueTable.SetCurrentIndex(QStringLiteral("PrimaryKey"));
    COleVariant key(note.m_VarietyID);
    if (!valueTable.Seek(QStringLiteral("="), &key))
        return;
    const COleVariant price = valueTable.GetFieldValue(jet::quoteName(note.m_Grade));
    if (price.vt != VT_CY || (!bAllowZero && price.cyVal == 0))
        return;
    note.Edit();
    note.m_Current_Value = COleCurrency(price.cyVal);
    note.Update();
}

} // namespace catalogtest
