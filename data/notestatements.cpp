/*
 * Builds SQL against the [My Collection] table and runs it through the boundsql helpers, binding
 * every value as a parameter. FirstNote is the shared lookup behind FirstWithBarCode and WithId:
 * it joins the notes with CCollectionItemsSet::NotesJoin, orders them by ID and keeps one row as a
 * NotePlace of ID, CollectionId and TypeID. MoveToCollection and AssignToNotesListedIn are bulk
 * updates that answer what boundsql::Execute answers. AfterIdWhere and TotalsSql run nothing and
 * only hand back SQL text for callers to combine.
 */
#include "data/notestatements.h"

#include "data/boundsql.h"
#include "data/collectionitemsset.h"
#include "platform/dao/daoconnection.h"
#include "platform/dao/jetsql.h"

#include <QString>
#include <QStringList>

namespace notestatements {

namespace {

// The condition must hold exactly one ? for value. Rows come in ID order, so the note kept is the
// matching one with the lowest ID.
std::optional<NotePlace> FirstNote(CDaoDatabase& db, const QString& condition, const QVariant& value)
{
    std::optional<NotePlace> found;
    boundsql::ForEachRow(db,
                         QStringLiteral("SELECT [My Collection].[ID], [My Collection].[CollectionId], "
                                        "[My Collection].[TypeID] FROM ") +
                             CCollectionItemsSet::NotesJoin() + QStringLiteral(" WHERE ") + condition +
                             QStringLiteral(" ORDER BY [My Collection].[ID]"),
                         {value}, [&](const dao::Statement& st) {
                             // ForEachRow still calls this for every later row, and those rows are
                             // ignored once one is kept.
                             if (found)
                                 return;
                             const auto number = [&st](int col) {
                                 // A NULL column reads as 0 rather than failing, so a note with no
                                 // TypeID gives TypeID 0.
                                 return st.IsNull(col) ? qint32(0) : st.Int(col);
                             };
                             found = NotePlace{number(0), number(1), number(2)};
                         });
    return found;
}

} // namespace

qint64 LastNoteId(CDaoDatabase& db)
{
    return boundsql::FirstInt(db, QStringLiteral("SELECT MAX([ID]) FROM [My Collection]"), {});
}

int MoveToCollection(CDaoDatabase& db, qint32 collectionId, const QList<qint32>& noteIds)
{
    // An empty list would produce "In ()", so nothing is run and 0 is answered.
    if (noteIds.isEmpty())
        return 0;
    // Values must follow placeholder order, with the collection for the SET first and then one per
    // note. For example, ids {4, 9} give "In (?, ?)" with the values {collectionId, 4, 9}.
    QList<QVariant> values{collectionId};
    values += boundsql::IdValues(noteIds);
    return boundsql::Execute(db,
                             QStringLiteral("UPDATE [My Collection] SET [CollectionId] = ? WHERE [ID] In (") +
                                 boundsql::Placeholders(noteIds.size()) + QStringLiteral(")"),
                             values);
}

int AssignToNotesListedIn(CDaoDatabase& db, const QList<Assignment>& assignments, const QString& idTable)
{
    // With no assignments the SET clause would be empty, so nothing is run.
    if (assignments.isEmpty())
        return 0;
    QStringList sets;
    QList<QVariant> values;
    sets.reserve(assignments.size());
    values.reserve(assignments.size());
    for (const Assignment& a : assignments) {
        // Column names go into the text through jet::quoteName, while values stay bound. sets and
        // values grow together, so the n-th ? takes the n-th value, as in "[A] = ?, [B] = ?".
        sets << jet::quoteName(a.column) + QStringLiteral(" = ?");
        values << a.value;
    }
    // Only notes whose ID appears in idTable's [ID] column change.
    return boundsql::Execute(db,
                             QStringLiteral("UPDATE [My Collection] SET ") + sets.join(QStringLiteral(", ")) +
                                 QStringLiteral(" WHERE [ID] IN (SELECT [ID] FROM ") +
                                 jet::quoteName(idTable) + QLatin1Char(')'),
                             values);
}

std::optional<NotePlace> FirstWithBarCode(CDaoDatabase& db, const QString& barCode)
{
    return FirstNote(db, QStringLiteral("[My Collection].[BarCode] = ?"), barCode);
}

std::optional<NotePlace> WithId(CDaoDatabase& db, qint32 noteId)
{
    return FirstNote(db, QStringLiteral("[My Collection].[ID] = ?"), noteId);
}

QString AfterIdWhere()
{
    // The ? takes an ID, and only notes above it pass: binding 120 keeps 121 onward.
    return QStringLiteral(" WHERE [My Collection].[ID] > ?");
}

QString TotalsSql(const QString& notesSql)
{
    // Money columns are scaled by 10000 and rounded before summing so the totals stay whole
    // numbers. Current value is weighted by Quantity, but the paid and sold amounts are not.
    // notesSql becomes a subquery, so it must be a full SELECT exposing these columns.
    return QStringLiteral("SELECT Count(*), Sum([Quantity]), Sum(Round([Amount Paid] * 10000)), "
                          "Sum(Round([Current Value] * 10000) * [Quantity]), Sum(Round([Sold For] * 10000)) "
                          "FROM (%1)")
        .arg(notesSql);
}

} // namespace notestatements
