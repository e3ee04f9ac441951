// The texts that read a notes report a slice of rows at a time: the note's
// key, the order with the key breaking its ties (so that the whole report,
// its key list and each slice put the rows in one order), and the condition
// of a slice. The slice's keys are bound to its '?'.
#pragma once

#include <QString>
#include <QtGlobal>

namespace reportkeys {

// The column that names a note of a notes statement.
QString NoteKeyColumn();

// order, then the note's key; empty for an empty order (the rows then come
// as the statement gives them, unsorted).
QString NoteReportOrder(const QString& order);

// The notes of a slice of count keys: "[My Collection].[ID] IN (?, ...)".
QString NoteKeySliceCondition(qsizetype count);

} // namespace reportkeys
