/*
 * Turns a notes list's selection into note ids. FromList snapshots the list's query, row count,
 * selected rows and selection set. VisitRows steps that set across rows and puts it back, and
 * ReadIds and SelectedIds collect ids through it. FillTable rebuilds the scratch id table, either
 * from the list's own statement minus the unselected rows or by reading the selected rows one by
 * one.
 */
#include "collection/lists/noteselection.h"

#include "collection/lists/mdlistview.h"
#include "data/file/tabledefs.h"
#include "data/records/collectionitemsset.h"
#include "data/statements/boundsql.h"
#include "data/statements/notestatements.h"
#include "platform/dao/daodatabase.h"
#include "platform/jetsql/jetsql.h"

#include <QStringList>
#include <algorithm>

namespace {

QString TableName()
{
    return jet::quoteName(QLatin1String(noteselection::kTableName));
}

} // namespace

NoteSelection NoteSelection::FromList(CMDListView& list)
{
    NoteSelection selection;
    auto* pNotes = dynamic_cast<CCollectionItemsSet*>(list.GetSelRecordSet());
    if (!pNotes || !pNotes->IsOpen())
        return selection;
    selection.query = list.GetQuery();
    selection.itemCount = list.GetItemCount();
    selection.rows = list.GetSelectedRows();
    selection.pRows = pNotes;
    return selection;
}

QList<int> NoteSelection::UnselectedRows() const
{
    QList<int> unselected;
    unselected.reserve(std::max<qsizetype>(0, itemCount - rows.size()));
    qsizetype next = 0;
    // This is a merge walk: rows is ascending, so next only moves forward and the pass stays
    // linear. For example, itemCount 5 with rows {1,3} gives {0,2,4}.
    for (int row = 0; row < itemCount; ++row) {
        while (next < rows.size() && rows.at(next) < row)
            ++next;
        if (next < rows.size() && rows.at(next) == row)
            continue;
        unselected.append(row);
    }
    return unselected;
}

namespace noteselection {

void VisitRows(CDisplayRecord& rows, const QList<int>& positions, const std::function<void()>& visit)
{
    // The position is saved only while the set stands on a record; when the set is closed or at
    // BOF or EOF, saved is -1 and the set is left where the last visit put it.
    const qint32 saved = rows.IsOpen() && !rows.IsEOF() && !rows.IsBOF() ? rows.GetAbsolutePosition() : -1;
    const auto restore = [&] {
        if (saved >= 0)
            rows.SetAbsolutePosition(saved);
    };
    try {
        for (int position : positions) {
            rows.SetAbsolutePosition(position);
            visit();
        }
    } catch (...) {
        // A DAO failure while restoring is deleted, so the exception rethrown below is the
        // original one.
        try {
            restore();
        } catch (CDaoException* e) {
            e->Delete();
        }
        throw;
    }
    restore();
}

QList<qint32> ReadIds(CDisplayRecord& rows, const QList<int>& positions)
{
    QList<qint32> ids;
    ids.reserve(positions.size());
    VisitRows(rows, positions, [&] { ids.append(rows.GetID()); });
    return ids;
}

QList<qint32> SelectedIds(const NoteSelection& selection)
{
    if (selection.IsEmpty() || !selection.pRows)
        return {};
    if (!selection.pRows->HasLeadKeys())
        return ReadIds(*selection.pRows, selection.rows);
    const std::vector<qint64> keys = selection.pRows->LeadKeysAt(selection.rows);
    QList<qint32> ids;
    ids.reserve(qsizetype(keys.size()));
    for (const qint64 key : keys)
        ids.append(qint32(key));
    return ids;
}

void DropTable(CDaoDatabase& db)
{
    if (HasTable(&db, QLatin1String(kTableName)))
        db.Execute(QStringLiteral("DROP TABLE ") + TableName(), dbFailOnError);
}

qint32 FillTable(CDaoDatabase& db, const NoteSelection& selection)
{
    // The table is dropped and recreated on every call, so no ids from an earlier fill remain; the
    // primary key on [ID] holds each id once.
    DropTable(db);
    db.Execute(QStringLiteral("CREATE TABLE ") + TableName() +
                   QStringLiteral(" ([ID] LONG, CONSTRAINT [PrimaryKey] PRIMARY KEY ([ID]))"),
               dbFailOnError);
    if (selection.IsEmpty() || !selection.pRows)
        return 0;

    // Most rows chosen: the list's own statement gives them all at once, and
    // only the few left out are read one by one. It stands for the rows only
    // while it still lists as many as the list shows.
    if (selection.HasRowStatement() && selection.rows.size() * 2 > selection.itemCount) {
        // With more than half the rows chosen, say 80 of 100, one statement inserts every id, then
        // only the 20 unselected rows are read and removed.
        const NotesQuery ids = selection.query.WithSelectList(QStringLiteral("[My Collection].[ID]"));
        const QString table = QLatin1String(kTableName);
        const qint32 listed = notestatements::AddIdsOf(db, table, ids.ToUnorderedSql(), ids.GetValues());
        // A different count means the statement no longer matches the shown rows, so its ids are
        // removed and the selected rows are read instead.
        if (listed == selection.itemCount) {
            const QList<qint32> left = ReadIds(*selection.pRows, selection.UnselectedRows());
            return listed - notestatements::RemoveIds(db, table, left);
        }
        notestatements::RemoveAllIds(db, table);
    }
    const QList<qint32> chosen = ReadIds(*selection.pRows, selection.rows);
    return notestatements::AddNoteIds(db, QLatin1String(kTableName), chosen);
}

} // namespace noteselection
