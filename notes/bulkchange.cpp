#include "notes/bulkchange.h"

#include "collection/lists/mdlistview.h"
#include "collection/lists/noteselection.h"
#include "collection/model/notesquery.h"
#include "data/context/appcontext.h"
#include "data/session/guarded.h"
#include "data/session/referencetables.h"
#include "data/statements/notestatements.h"
#include "data/statements/scopedtransaction.h"
#include "data/work/keyslices.h"
#include "notes/bulkchangework.h"
#include "notes/propertiesdlg.h"
#include "platform/dao/daodatabase.h"
#include "platform/ui/waitcursor.h"

#include <QStringList>
#include <algorithm>

namespace {

// The value as the statement binds it; Null for a kind the dialog never gives.
QVariant BoundValue(const COleVariant& value)
{
    switch (value.vt) {
    case VT_BSTR:
        return value.bstrVal;
    case VT_DATE:
        return value.date;
    case VT_BOOL:
        return qint32(value.boolVal != VARIANT_FALSE ? -1 : 0);
    case VT_I4:
        return value.lVal;
    default:
        break;
    }
    return {};
}

QList<notestatements::Assignment> BoundAssignments(const BulkAssignments& assignments)
{
    QList<notestatements::Assignment> bound;
    bound.reserve(assignments.size());
    for (const BulkAssignment& a : assignments)
        bound.append({a.column, BoundValue(a.value)});
    return bound;
}

// Ids per UPDATE: one prepared statement serves every chunk, and a step
// between two lets a Cancel in.
constexpr int kIdsPerStep = 1000;

} // namespace

qint32 ApplyBulkChangeToNotes(CDaoDatabase& db, const BulkAssignments& assignments, const QList<qint32>& ids,
                              const std::function<bool(int permille)>& step)
{
    if (assignments.isEmpty() || ids.isEmpty())
        return 0;
    QStringList columns;
    QVariantList values;
    for (const notestatements::Assignment& a : BoundAssignments(assignments)) {
        columns << a.column;
        values << a.value;
    }
    qint32 changed = 0;
    services::InTransaction(db, [&] {
        // The ids go straight into the UPDATE: no table of them is written
        // into the file first.
        slices::Query update(db, notestatements::AssignToNotesSql(columns, kIdsPerStep));
        for (qsizetype at = 0; at < ids.size(); at += kIdsPerStep) {
            // A short last chunk repeats its last id, which changes no note twice.
            changed += update.Run(values + slices::ChunkValues(ids, at, kIdsPerStep));
            if (!step(int(1000 * std::min<qsizetype>(ids.size(), at + kIdsPerStep) / ids.size())))
                throw BulkChangeStopped();
        }
    });
    return changed;
}

qint32 ApplyBulkChange(CDaoDatabase& db, const BulkAssignments& assignments, const NoteSelection& selection)
{
    if (assignments.isEmpty() || selection.IsEmpty())
        return 0;
    CWaitCursor wait;
    return ReportFailures(DaoReport::Own, qint32(-1), [&] {
        qint32 changed = 0;
        services::InTransaction(db, [&] {
            noteselection::FillTable(db, selection);
            changed = notestatements::AssignToNotesListedIn(db, BoundAssignments(assignments),
                                                            QLatin1String(noteselection::kTableName));
            noteselection::DropTable(db);
        });
        return changed;
    });
}

bool ChangeSelectedProperties(CMDListView& list, QWidget* parent)
{
    const NoteSelection selection = NoteSelection::FromList(list);
    CDaoDatabase* pDatabase = list.Context().Database();
    if (selection.IsEmpty() || !pDatabase)
        return false;
    CPropertiesDlg dialog(list.Context(), int(selection.rows.size()), parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Off the window's thread, with the progress window, as the other long work runs.
    const qint32 changed =
        bulkchangework::ApplyWithProgress(list.Context(), *pDatabase, dialog.GetAssignments(), selection);
    if (changed <= 0)
        return false;
    // The rows show the new values, the same notes selected wherever the
    // list's order put them (those that left it leave the selection); the
    // details pane shows them and the totals follow from the hint the list
    // sends. A change that moves no row reads only the rows shown: the keys
    // of a large list are not read again for it.
    if (AssignmentsMayMoveRows(list.GetQuery(), dialog.GetAssignments()))
        RunReported(DaoReport::Own, [&] { list.RequeryKeepingSelection(); });
    else
        RunReported(DaoReport::Own, [&] { list.RereadRowsInPlace(); });
    return true;
}

bool AssignmentsMayMoveRows(const NotesQuery& query, const BulkAssignments& assignments)
{
    if (query.IsEmpty() || query.IsStatement())
        return true;
    // The names as the clauses write them, in any case; a name that only
    // looks like another (Dealer in DealerId) errs on the safe side.
    const QString clauses = query.GetConditions().join(u' ') + u' ' + query.GetOrderBy();
    const auto named = [&clauses](const QString& name) {
        return !name.isEmpty() && clauses.contains(name, Qt::CaseInsensitive);
    };
    for (const BulkAssignment& a : assignments) {
        if (named(a.column))
            return true;
        for (const ReferenceDescription& list : ReferenceDescriptions()) {
            if (!list.noteColumns.contains(a.column, Qt::CaseInsensitive) &&
                a.column.compare(QLatin1String(list.noteNameColumn ? list.noteNameColumn : ""),
                                 Qt::CaseInsensitive) != 0)
                continue;
            if (named(QLatin1String(list.table)) || named(QLatin1String(list.nameColumn)))
                return true;
        }
    }
    return false;
}
