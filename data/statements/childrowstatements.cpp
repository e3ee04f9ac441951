/*
 * Builds and runs bound statements on the two child tables, [NotebookItems] and [Attachments],
 * whose rows point at a parent through [ParentItemID]. TableName picks the table, and ItemIn
 * builds the id filter that Reparent and Delete share. Each values list is built in the order its
 * '?' marks appear in the text, with leading values before the ids. The reading functions pass
 * rows to a callback as boundsql::ForEachRow steps through them, and ValueOf types each column by
 * its declared type. The two ...Sql functions only return text for a record set that binds its own
 * values.
 */
#include "data/statements/childrowstatements.h"

#include "data/statements/boundsql.h"
#include "platform/dao/daoconnection.h"
#include "platform/dao/daovalue.h"

#include <QString>

namespace childrowstatements {

namespace {

// Any value other than NotebookItems gives the attachments table.
QString TableName(ChildTable table)
{
    return table == ChildTable::NotebookItems ? QStringLiteral("[NotebookItems]")
                                              : QStringLiteral("[Attachments]");
}

// One placeholder per id, so the ids must be bound after any values whose '?' come earlier in the
// statement.
QString ItemIn(const QList<qint32>& itemIds)
{
    return QStringLiteral(" WHERE [ItemID] In (") + boundsql::Placeholders(itemIds.size()) +
           QStringLiteral(")");
}

} // namespace

int Reparent(CDaoDatabase& db, ChildTable table, qint32 parentId, const QList<qint32>& itemIds)
{
    // An empty list runs no statement and reports no rows changed.
    if (itemIds.isEmpty())
        return 0;
    // The parent id goes first because its '?' in SET comes before the In list; for parent 12 and
    // items {3, 8} the values are {12, 3, 8}.
    QList<QVariant> values{parentId};
    values += boundsql::IdValues(itemIds);
    return boundsql::Execute(db,
                             QStringLiteral("UPDATE ") + TableName(table) +
                                 QStringLiteral(" SET [ParentItemID] = ?") + ItemIn(itemIds),
                             values);
}

int Delete(CDaoDatabase& db, ChildTable table, const QList<qint32>& itemIds)
{
    if (itemIds.isEmpty())
        return 0;
    return boundsql::Execute(db, QStringLiteral("DELETE FROM ") + TableName(table) + ItemIn(itemIds),
                             boundsql::IdValues(itemIds));
}

QString NotebookItemsOfSql()
{
    // Gives no ORDER BY, so the row order is left to the record set that opens it.
    return QStringLiteral("SELECT * FROM NotebookItems WHERE [NotebookItems].ParentItemID = ?;");
}

QString AttachmentsOfSql()
{
    // Two '?' marks, bound in text order: the parent id, then the attachment type.
    return QStringLiteral("SELECT * FROM Attachments WHERE [Attachments].ParentItemID = ? AND "
                          "[Attachments].AttachmentType = ? ORDER BY Description;");
}

namespace {

// Column col of the row as a record set reads it: typed by its declared type.
COleVariant ValueOf(const dao::Statement& row, int col)
{
    return dao::ReadColumn(row, col, dao::ColumnTypeFromDecl(row.DeclaredType(col)).type);
}

} // namespace

// Reading many parents in one statement lets several pages be filled from one pass; an empty list
// returns before any statement runs.
void ForEachNotebookItemOf(CDaoDatabase& db, const QList<qint32>& parentIds,
                           const std::function<void(const NotebookItemRow&)>& row)
{
    if (parentIds.isEmpty())
        return;
    boundsql::ForEachRow(db,
                         QStringLiteral("SELECT [ParentItemID], [ItemDate], [Description], [Type], [Cost] "
                                        "FROM [NotebookItems] WHERE [ParentItemID] IN (") +
                             boundsql::Placeholders(parentIds.size()) +
                             QStringLiteral(") ORDER BY [ParentItemID], [ItemID]"),
                         boundsql::IdValues(parentIds), [&](const dao::Statement& st) {
                             // Column 0 is read with Int rather than ValueOf because a row only
                             // matches when its [ParentItemID] is one of the bound ids, so it is
                             // never Null.
                             row({st.Int(0), ValueOf(st, 1), ValueOf(st, 2), ValueOf(st, 3), ValueOf(st, 4)});
                         });
}

void ForEachAttachmentOf(CDaoDatabase& db, qint32 attachmentType, const QList<qint32>& parentIds,
                         const std::function<void(const AttachmentRow&)>& row)
{
    if (parentIds.isEmpty())
        return;
    // The type leads because its '?' comes before the In list: type 2 and parents {5, 9} bind {2,
    // 5, 9}.
    QList<QVariant> values{attachmentType};
    values += boundsql::IdValues(parentIds);
    boundsql::ForEachRow(db,
                         QStringLiteral("SELECT [ParentItemID], [Description], [Path], [Notes] FROM "
                                        "[Attachments] WHERE [AttachmentType] = ? AND [ParentItemID] IN (") +
                             boundsql::Placeholders(parentIds.size()) +
                             QStringLiteral(") ORDER BY [ParentItemID], [Description], [ItemID]"),
                         values, [&](const dao::Statement& st) {
                             row({st.Int(0), ValueOf(st, 1), ValueOf(st, 2), ValueOf(st, 3)});
                         });
}

int CopyRows(CDaoDatabase& db, ChildTable table, qint32 fromParentId, qint32 toParentId)
{
    // The same column list is used on both sides of INSERT ... SELECT, so each value lands in its
    // own column; [ItemID] is left out so the engine gives each copy a new key.
    const QString columns = table == ChildTable::NotebookItems
                                ? QStringLiteral("[ItemDate], [Description], [Type], [Cost]")
                                : QStringLiteral("[Path], [Description], [AttachmentType], [Notes]");
    // The target parent is bound first for the SELECT's leading '?', then the source parent for
    // the WHERE.
    return boundsql::Execute(
        db,
        QStringLiteral("INSERT INTO ") + TableName(table) + QStringLiteral(" ([ParentItemID], ") + columns +
            QStringLiteral(") SELECT ?, ") + columns + QStringLiteral(" FROM ") + TableName(table) +
            QStringLiteral(" WHERE [ParentItemID] = ? ORDER BY [ItemID]"),
        {toParentId, fromParentId});
}

void AddAttachment(CDaoDatabase& db, const QString& description, const QString& path, qint32 parentId,
                   qint32 attachmentType)
{
    // The value order matches the column list; the count of rows added is not returned.
    boundsql::Execute(db,
                      QStringLiteral("INSERT INTO [Attachments] ([Description], [Path], [ParentItemID], "
                                     "[AttachmentType]) VALUES (?, ?, ?, ?)"),
                      {description, path, parentId, attachmentType});
}

int DeleteAttachmentsOf(CDaoDatabase& db, qint32 attachmentType, qint32 parentId)
{
    // The type is bound before the parent, in the order of their '?' marks.
    return boundsql::Execute(
        db, QStringLiteral("DELETE FROM [Attachments] WHERE [AttachmentType] = ? AND [ParentItemID] = ?"),
        {attachmentType, parentId});
}

} // namespace childrowstatements
