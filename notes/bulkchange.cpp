#include "notes/bulkchange.h"

#include "collection/lists/mdlistview.h"
#include "collection/lists/noteselection.h"
#include "data/session/appcontext.h"
#include "data/session/document.h"
#include "data/session/guarded.h"
#include "data/statements/notestatements.h"
#include "data/statements/scopedtransaction.h"
#include "notes/propertiesdlg.h"
#include "platform/dao/daodatabase.h"
#include "platform/ui/waitcursor.h"

#include <QItemSelection>
#include <QItemSelectionModel>
#include <QStringList>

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

// Selects the rows again after the list was read anew (a requery clears the
// selection), in ranges so that a hundred thousand rows select at once; the
// current row stays the one it was when it is among them.
void SelectRows(CMDListView& list, const QList<int>& rows, int current)
{
    QItemSelection selection;
    const int columns = list.model()->columnCount();
    for (qsizetype i = 0; i < rows.size();) {
        qsizetype j = i;
        while (j + 1 < rows.size() && rows.at(j + 1) == rows.at(j) + 1)
            ++j;
        selection.select(list.model()->index(rows.at(i), 0),
                         list.model()->index(rows.at(j), std::max(0, columns - 1)));
        i = j + 1;
    }
    list.selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    if (!rows.isEmpty())
        list.selectionModel()->setCurrentIndex(
            list.model()->index(rows.contains(current) ? current : rows.first(), 0),
            QItemSelectionModel::NoUpdate);
}

} // namespace

namespace {

QList<notestatements::Assignment> BoundAssignments(const BulkAssignments& assignments)
{
    QList<notestatements::Assignment> bound;
    bound.reserve(assignments.size());
    for (const BulkAssignment& a : assignments)
        bound.append({a.column, BoundValue(a.value)});
    return bound;
}

} // namespace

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
    const qint32 changed = ApplyBulkChange(*pDatabase, dialog.GetAssignments(), selection);
    if (changed <= 0)
        return false;
    // The rows show the new values; the selection shows them in the details
    // pane and the totals follow from the hint the list sends.
    ReadListAgain(list, ListRowsAfter::MayChange);
    return true;
}

void ReadListAgain(CMDListView& list, ListRowsAfter rowsAfter)
{
    const QList<int> rows = list.GetSelectedRows();
    const QModelIndex current = list.selectionModel()->currentIndex();
    const int countBefore = list.GetItemCount();
    if (!RunReported(DaoReport::Own, [&] { list.Requery(); }))
        return;
    // Rows that may have changed are the same ones only when as many came
    // back; rows that stay are selected again as far as they are read.
    QList<int> kept;
    const int count = list.GetItemCount();
    if (rowsAfter == ListRowsAfter::Same || count == countBefore) {
        for (int row : rows) {
            if (row < count)
                kept.append(row);
        }
    }
    if (!kept.isEmpty())
        SelectRows(list, kept, current.isValid() ? current.row() : -1);
    list.SyncSelRecordSet();
    // The rows the panes showed are gone from the selection: they let go of them.
    if (!rows.isEmpty() && list.GetSelectedCount() == 0) {
        if (CDocument* pDoc = list.Context().Document())
            pDoc->UpdateAllViews(&list, kHintClear);
    }
}
