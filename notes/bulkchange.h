// Changing chosen properties of all the selected notes of a list at once.
// The Properties dialog (CPropertiesDlg) collects the assignments; they run
// inside one transaction over exactly the selected notes: on the window's
// connection as one UPDATE whose ids come through a scratch table, beside the
// window as one prepared UPDATE run for each thousand of the ids.
#pragma once

#include "platform/values/olevariant.h"

#include <QList>
#include <QString>
#include <QtGlobal>
#include <functional>

class CDaoDatabase;
class CMDListView;
class NotesQuery;
class QWidget;
struct NoteSelection;

// One column of [My Collection] and the value every selected note gets:
// a number (VT_I4), a text (VT_BSTR), a date (VT_DATE) or true (VT_BOOL).
struct BulkAssignment
{
    QString column;
    COleVariant value;

    bool operator==(const BulkAssignment& other) const
    {
        return column == other.column && value == other.value;
    }
};
using BulkAssignments = QList<BulkAssignment>;

// Sets the assignments on the selected notes, all or none. Answers the
// number of notes changed (0 when there is nothing to assign or nothing
// selected), -1 after a reported database error.
qint32 ApplyBulkChange(CDaoDatabase& db, const BulkAssignments& assignments, const NoteSelection& selection);

// The same on the notes of those ids, a thousand to a statement, throwing what
// the database throws. After each statement step gets the thousandths done; its first false stops the
// change and rolls all of it back (BulkChangeStopped thrown).
struct BulkChangeStopped
{
};
qint32 ApplyBulkChangeToNotes(CDaoDatabase& db, const BulkAssignments& assignments, const QList<qint32>& ids,
                              const std::function<bool(int permille)>& step);

// Whether the assignments may change which notes the query lists or their
// order: an assigned column, or the list a reference column names, in one
// of its conditions or its ORDER BY; always for a saved statement or an
// empty query.
bool AssignmentsMayMoveRows(const NotesQuery& query, const BulkAssignments& assignments);

// The Properties command with several notes selected in a notes list: the
// dialog, the change, and the rows read again with the same notes selected
// (the whole list read again only where the change may move rows). Lists of
// anything but notes are left alone. True when notes changed.
bool ChangeSelectedProperties(CMDListView& list, QWidget* parent);
