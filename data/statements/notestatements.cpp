/*
 * Builds the statements run on [My Collection] and its id tables. Some run at once through
 * boundsql, and others come back as text for callers to prepare and bind. Long id lists go
 * kIdsPerStatement at a time: RunChunked appends one placeholder group per chunk, and
 * DeleteWithChildren and MoveToCollection wrap their chunks in services::InTransaction so the
 * chunks stand or fall together. FirstNote serves the bar-code and id lookups and reads through
 * CCollectionItemsSet::NotesJoin, as Exists does, so both see only notes that the join yields. The
 * builders that take idCount leave every value to the caller, in the order their '?' marks appear.
 */
#include "data/statements/notestatements.h"

#include "data/records/collectionitemsset.h"
#include "data/statements/boundsql.h"
#include "data/statements/scopedtransaction.h"
#include "platform/dao/daoconnection.h"
#include "platform/jetsql/jetsql.h"
#include "res/schema/storedfields.h"

#include <QString>
#include <QStringList>

namespace notestatements {

namespace {

// Gives the first row by [ID] of the notes join that meets condition, whose single '?' takes
// value.
std::optional<NotePlace> FirstNote(CDaoDatabase& db, const QString& condition, const QVariant& value)
{
    std::optional<NotePlace> found;
    boundsql::ForEachRow(db,
                         QStringLiteral("SELECT [My Collection].[ID], [My Collection].[CollectionId], "
                                        "[My Collection].[TypeID] FROM ") +
                             CCollectionItemsSet::NotesJoin() + QStringLiteral(" WHERE ") + condition +
                             QStringLiteral(" ORDER BY [My Collection].[ID]"),
                         {value}, [&](const dao::Statement& st) {
                             // Only the first row is kept; later rows are still stepped through
                             // but ignored.
                             if (found)
                                 return;
                             const auto number = [&st](int col) {
                                 // A Null column becomes 0 instead of being read as a number.
                                 return st.IsNull(col) ? qint32(0) : st.Int(col);
                             };
                             found = NotePlace{number(0), number(1), number(2)};
                         });
    return found;
}

// Ids per statement: short enough for any statement limit, long enough that
// a hundred thousand take a hundred statements.
constexpr int kIdsPerStatement = 1000;

// Runs head followed by "(?, ?, ...)" once per chunk of ids, the leading
// values and the ids bound; answers the rows changed in all.
int RunChunked(CDaoDatabase& db, const QString& head, const QList<qint32>& ids,
               const QList<QVariant>& leading = {})
{
    // Each chunk's statement gets the leading values again before its ids: 2,500 ids run three
    // statements of 1,000, 1,000 and 500 ids. An empty list runs nothing and answers 0.
    int changed = 0;
    for (qsizetype from = 0; from < ids.size(); from += kIdsPerStatement) {
        const qsizetype count = std::min<qsizetype>(kIdsPerStatement, ids.size() - from);
        // The head ends in "In ", so the parenthesised placeholders complete the list.
        changed += boundsql::Execute(db, head + u'(' + boundsql::Placeholders(count) + u')',
                                     leading + boundsql::IdValues(ids.mid(from, count)));
    }
    return changed;
}

} // namespace

int AddIdsOf(CDaoDatabase& db, const QString& idTable, const QString& idsSql, const QList<QVariant>& values)
{
    // idsSql must select a single column to fill [ID]; the values are bound to its '?' marks in
    // order.
    return boundsql::Execute(
        db, QStringLiteral("INSERT INTO ") + jet::quoteName(idTable) + QStringLiteral(" ([ID]) ") + idsSql,
        values);
}

int AddNoteIds(CDaoDatabase& db, const QString& idTable, const QList<qint32>& noteIds)
{
    // Selecting the ids back from [My Collection] drops any id that has no note, so only existing
    // notes enter the id table.
    return RunChunked(db,
                      QStringLiteral("INSERT INTO ") + jet::quoteName(idTable) +
                          QStringLiteral(" ([ID]) SELECT [ID] FROM [My Collection] WHERE [ID] In "),
                      noteIds);
}

int RemoveIds(CDaoDatabase& db, const QString& idTable, const QList<qint32>& ids)
{
    return RunChunked(
        db, QStringLiteral("DELETE * FROM ") + jet::quoteName(idTable) + QStringLiteral(" WHERE [ID] In "),
        ids);
}

int RemoveAllIds(CDaoDatabase& db, const QString& idTable)
{
    // No WHERE clause, so every row of the id table goes.
    return boundsql::Execute(db, QStringLiteral("DELETE * FROM ") + jet::quoteName(idTable), {});
}

QString DistinctNoteValuesSql(const QString& column)
{
    // The column name is put inside brackets as given. The '?' marks take, in order, the
    // collection to leave out, then the lowest and highest [ID] of the slice, both inclusive.
    return QStringLiteral("SELECT DISTINCT [%1] FROM [My Collection] WHERE [CollectionId] <> ? "
                          "AND [ID] >= ? AND [ID] <= ?")
        .arg(column);
}

QString DistinctNoteDaysSql(const QString& column)
{
    // Both %1 are replaced by the one arg call. Fix cuts off the fraction, so 45123.75 and 45123.1
    // both give day 45123, and Null dates are kept out.
    return QStringLiteral("SELECT DISTINCT Fix([%1]) FROM [My Collection] WHERE [%1] IS NOT NULL "
                          "AND [CollectionId] <> ? AND [ID] >= ? AND [ID] <= ?")
        .arg(column);
}

QString DistinctOwnedVarietyValuesSql(const QString& column)
{
    // Four '?' marks: two collection ids that a variety's notes must both avoid for the variety to
    // count as owned, then the first and last [VarietyID] of the slice.
    return QStringLiteral(
               "SELECT DISTINCT [%1] FROM [Varieties] WHERE EXISTS "
               " (SELECT VarietyID FROM [My Collection] WHERE VarietyID = Varieties.VarietyID "
               "  AND [My Collection].[CollectionId] <> ? AND [My Collection].[CollectionId] <> ?) "
               "AND [Varieties].[VarietyID] >= ? AND [Varieties].[VarietyID] <= ?")
        .arg(column);
}

qint64 LastNoteId(CDaoDatabase& db)
{
    return boundsql::FirstInt(db, QStringLiteral("SELECT MAX([ID]) FROM [My Collection]"), {});
}

int MoveToCollection(CDaoDatabase& db, qint32 collectionId, const QList<qint32>& noteIds)
{
    // An empty list returns 0 without opening a transaction.
    if (noteIds.isEmpty())
        return 0;
    // A chunk at a time: one '?' per note would pass the engine's limit.
    int changed = 0;
    // Every chunk runs in the one transaction, so a failure in a later chunk also undoes the
    // earlier ones; changed is set inside the lambda and read after it returns.
    services::InTransaction(db, [&] {
        changed =
            RunChunked(db, QStringLiteral("UPDATE [My Collection] SET [CollectionId] = ? WHERE [ID] In "),
                       noteIds, {collectionId});
    });
    return changed;
}

QString MoveNotesSql(int idCount)
{
    // The same statement RunChunked builds for MoveToCollection, left for callers that prepare it
    // once per chunk size.
    return QStringLiteral("UPDATE [My Collection] SET [CollectionId] = ? WHERE [ID] In (") +
           boundsql::Placeholders(idCount) + u')';
}

QString NotePlacesSql(int idCount)
{
    return QStringLiteral("SELECT DISTINCT [CollectionId], [TypeID] FROM [My Collection] WHERE [ID] In (") +
           boundsql::Placeholders(idCount) + u')';
}

QStringList DeleteNotesWithChildrenSql(int idCount)
{
    const QString ids = boundsql::Placeholders(idCount);
    // Children go before the notes, and all three statements take the same ids. Only attachments
    // of type 0 are removed with the notes.
    return {QStringLiteral("DELETE * FROM [NotebookItems] WHERE [ParentItemID] IN (") + ids + u')',
            QStringLiteral("DELETE * FROM [Attachments] WHERE [AttachmentType] = 0 AND [ParentItemID] IN (") +
                ids + u')',
            QStringLiteral("DELETE * FROM [My Collection] WHERE [ID] IN (") + ids + u')'};
}

QString CopyNotesSql(int idCount)
{
    // The columns a copy takes, but the key (the engine gives the new rows
    // their own) and the collection (the target's, bound first).
    QStringList columns;
    // ID and CollectionId are matched case-insensitively, so any spelling of either stays out of
    // the list.
    for (const QString& name : storedfields::NoteColumnsWith(storedfields::kCopied)) {
        if (name.compare(QLatin1String("ID"), Qt::CaseInsensitive) != 0 &&
            name.compare(QLatin1String("CollectionId"), Qt::CaseInsensitive) != 0)
            columns << jet::quoteName(name);
    }
    const QString list = columns.join(QStringLiteral(", "));
    // The one column list serves both INSERT and SELECT, so positions line up. The leading '?'
    // takes the target collection, and ORDER BY [ID] inserts the copies in their sources' order.
    return QStringLiteral("INSERT INTO [My Collection] ([CollectionId], ") + list +
           QStringLiteral(") SELECT ?, ") + list + QStringLiteral(" FROM [My Collection] WHERE [ID] In (") +
           boundsql::Placeholders(idCount) + QStringLiteral(") ORDER BY [ID]");
}

QString NoteIdsSql(int idCount)
{
    // Ids with no note drop out; DISTINCT keeps a repeated id once.
    return QStringLiteral("SELECT DISTINCT [ID] FROM [My Collection] WHERE [ID] In (") +
           boundsql::Placeholders(idCount) + QStringLiteral(") ORDER BY [ID]");
}

int AssignToNotesListedIn(CDaoDatabase& db, const QList<Assignment>& assignments, const QString& idTable)
{
    // With no assignments the SET clause would be empty, so nothing runs and 0 is returned.
    if (assignments.isEmpty())
        return 0;
    QStringList sets;
    QList<QVariant> values;
    sets.reserve(assignments.size());
    values.reserve(assignments.size());
    // sets and values grow together, so the n-th '?' takes the n-th value. For example, {[Status]
    // = "Sold", [Quantity] = 2} gives "SET [Status] = ?, [Quantity] = ?" bound to {"Sold", 2}.
    for (const Assignment& a : assignments) {
        sets << jet::quoteName(a.column) + QStringLiteral(" = ?");
        values << a.value;
    }
    return boundsql::Execute(db,
                             QStringLiteral("UPDATE [My Collection] SET ") + sets.join(QStringLiteral(", ")) +
                                 QStringLiteral(" WHERE [ID] IN (SELECT [ID] FROM ") +
                                 jet::quoteName(idTable) + QLatin1Char(')'),
                             values);
}

QString AssignToNotesSql(const QStringList& columns, int idCount)
{
    QStringList sets;
    sets.reserve(columns.size());
    for (const QString& column : columns)
        sets << jet::quoteName(column) + QStringLiteral(" = ?");
    // The values for the columns are bound first, then the ids, in the order of their '?' marks.
    return QStringLiteral("UPDATE [My Collection] SET ") + sets.join(QStringLiteral(", ")) +
           QStringLiteral(" WHERE [ID] In (") + boundsql::Placeholders(idCount) + u')';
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
    // Starts with a space so it can be appended directly to a SELECT.
    return QStringLiteral(" WHERE [My Collection].[ID] > ?");
}

QString ByIdWhere()
{
    return QStringLiteral(" WHERE [My Collection].[ID] = ?");
}

qint32 Count(CDaoDatabase& db)
{
    // FirstInt's 64-bit result is narrowed to qint32.
    return qint32(boundsql::FirstInt(db, QStringLiteral("SELECT Count(*) FROM [My Collection]"), {}));
}

qint32 CountInCollection(CDaoDatabase& db, qint32 collectionId)
{
    return qint32(boundsql::FirstInt(
        db, QStringLiteral("SELECT Count(*) FROM [My Collection] WHERE [CollectionId] = ?"), {collectionId}));
}

bool Exists(CDaoDatabase& db, qint32 noteId)
{
    // Counts through the notes join rather than [My Collection] alone, so a note that the join
    // leaves out answers false.
    return boundsql::FirstInt(
               db, QStringLiteral("SELECT Count(*) FROM ") + CCollectionItemsSet::NotesJoin() + ByIdWhere(),
               {noteId}) > 0;
}

qint32 CountOfVarietyIn(CDaoDatabase& db, qint32 collectionId, qint32 varietyId)
{
    return qint32(boundsql::FirstInt(db,
                                     QStringLiteral("SELECT Count(*) FROM [My Collection] WHERE "
                                                    "[My Collection].[CollectionId] = ? AND [VarietyID] = ?"),
                                     {collectionId, varietyId}));
}

QStringList StatusesOutside(CDaoDatabase& db, qint32 collectionId)
{
    QStringList statuses;
    // DISTINCT gives each status once; a Null status becomes a null QString entry.
    boundsql::ForEachRow(
        db, QStringLiteral("SELECT DISTINCT [Status] FROM [My Collection] WHERE [CollectionId] <> ?"),
        {collectionId},
        [&](const dao::Statement& st) { statuses << (st.IsNull(0) ? QString() : st.Text(0)); });
    return statuses;
}

void DeleteWithChildren(CDaoDatabase& db, const QList<qint32>& noteIds)
{
    if (noteIds.isEmpty())
        return;
    // A chunk at a time: one '?' per note would pass the engine's limit.
    services::InTransaction(db, [&] {
        // mid returns whatever is left for the last chunk, so 2,300 ids give chunks of 1,000,
        // 1,000 and 300.
        for (qsizetype from = 0; from < noteIds.size(); from += kIdsPerStatement) {
            const QList<qint32> chunk = noteIds.mid(from, kIdsPerStatement);
            const QList<QVariant> values = boundsql::IdValues(chunk);
            // One values list serves all three statements because each takes only the chunk's ids.
            for (const QString& sql : DeleteNotesWithChildrenSql(int(chunk.size())))
                boundsql::Execute(db, sql, values);
        }
    });
}

QString TotalsSql(const QString& notesSql, const QList<NoteTotal>& totals)
{
    QStringList terms;
    // Terms follow the order of totals, so a caller reads each sum by its position; a repeated
    // total gives a repeated column.
    for (const NoteTotal total : totals) {
        switch (total) {
        case NoteTotal::Rows:
            terms << QStringLiteral("Count(*)");
            break;
        case NoteTotal::Quantity:
            terms << QStringLiteral("Sum([Quantity])");
            break;
        case NoteTotal::Cost:
            terms << QStringLiteral("Sum([Amount Paid])");
            break;
        case NoteTotal::Value:
            terms << QStringLiteral("Sum([Current Value] * [Quantity])");
            break;
        case NoteTotal::Sales:
            terms << QStringLiteral("Sum([Sold For])");
            break;
        }
    }
    // The two-argument arg fills both markers in one pass, so text in the first is never scanned
    // for %2. notesSql becomes a derived table.
    return QStringLiteral("SELECT %1 FROM (%2)").arg(terms.join(QStringLiteral(", ")), notesSql);
}

QList<NoteTotal> DialogTotals()
{
    // Five columns in this order: rows, quantity, cost, value and sales.
    return {NoteTotal::Rows, NoteTotal::Quantity, NoteTotal::Cost, NoteTotal::Value, NoteTotal::Sales};
}

QList<NoteTotal> StatusTotals()
{
    return {NoteTotal::Quantity, NoteTotal::Cost, NoteTotal::Value};
}

QString RowCountSql(const QString& selectSql)
{
    // Wraps the select as a derived table so Count(*) counts its rows.
    return QStringLiteral("SELECT Count(*) FROM (") + selectSql + u')';
}

} // namespace notestatements
