/*
 * Builds the SQL text of the batch note statements. Chunked ones end with idCount placeholders
 * from boundsql::Placeholders, after any fixed '?', so callers bind the leading values first and
 * then the ids.
 */
#include "collection/model/notebatchstatements.h"

#include "data/statements/boundsql.h"
#include "platform/jetsql/jetsql.h"
#include "res/schema/storedfields.h"

#include <QStringList>

namespace notebatchstatements {

namespace {

// Used for both the INSERT list and the SELECT list, so the two sides always name the same columns
// in the same order.
const QString kNotebookColumns = QStringLiteral("[ItemDate], [Description], [Type], [Cost]");
const QString kAttachmentColumns = QStringLiteral("[Path], [Description], [AttachmentType], [Notes]");

} // namespace

QString CloneNotesSql(int idCount)
{
    // The key is the engine's: the clones take new ones in the notes' order.
    QStringList columns;
    // Every copied note column except ID, compared case-insensitively, so the engine assigns each
    // clone's key; one list serves both sides of the statement.
    for (const QString& name : storedfields::NoteColumnsWith(storedfields::kCopied)) {
        if (name.compare(QLatin1String("ID"), Qt::CaseInsensitive) != 0)
            columns << jet::quoteName(name);
    }
    const QString list = columns.join(QStringLiteral(", "));
    // No target collection is bound: the collection column is copied from the source row, so the
    // only '?' are the idCount ids.
    return QStringLiteral("INSERT INTO [My Collection] (") + list + QStringLiteral(") SELECT ") + list +
           QStringLiteral(" FROM [My Collection] WHERE [ID] In (") + boundsql::Placeholders(idCount) +
           QStringLiteral(") ORDER BY [ID]");
}

QString ParentsWithNotebookItemsSql(int idCount)
{
    // DISTINCT yields each parent once however many items it has; the caller only tests
    // membership.
    return QStringLiteral("SELECT DISTINCT [ParentItemID] FROM [NotebookItems] WHERE [ParentItemID] In (") +
           boundsql::Placeholders(idCount) + QStringLiteral(")");
}

QString ParentsWithAttachmentsSql(int idCount)
{
    return QStringLiteral("SELECT DISTINCT [ParentItemID] FROM [Attachments] WHERE [AttachmentType] = ? "
                          "AND [ParentItemID] In (") +
           boundsql::Placeholders(idCount) + QStringLiteral(")");
}

QString CopyNotebookItemsSql()
{
    // The first '?' is a constant in the SELECT list, so every copied row takes the new parent id;
    // the WHERE '?' picks the source.
    return QStringLiteral("INSERT INTO [NotebookItems] ([ParentItemID], ") + kNotebookColumns +
           QStringLiteral(") SELECT ?, ") + kNotebookColumns +
           QStringLiteral(" FROM [NotebookItems] WHERE [ParentItemID] = ? ORDER BY [ItemID]");
}

QString CopyAttachmentsSql()
{
    return QStringLiteral("INSERT INTO [Attachments] ([ParentItemID], ") + kAttachmentColumns +
           QStringLiteral(") SELECT ?, ") + kAttachmentColumns +
           QStringLiteral(" FROM [Attachments] WHERE [ParentItemID] = ? AND [AttachmentType] = ? ORDER BY "
                          "[ItemID]");
}

QString AddAttachmentSql()
{
    return QStringLiteral("INSERT INTO [Attachments] ([ParentItemID], [Description], [Path], [Notes], "
                          "[AttachmentType]) VALUES (?, ?, ?, ?, ?)");
}

QString AttachToNotesSql(int idCount)
{
    // Each matching note gives one row with its own [ID] as parent, so an id missing from [My
    // Collection] gets no attachment.
    return QStringLiteral("INSERT INTO [Attachments] ([Description], [Path], [Notes], [AttachmentType], "
                          "[ParentItemID]) SELECT ?, ?, ?, ?, [ID] FROM [My Collection] WHERE [ID] In (") +
           boundsql::Placeholders(idCount) + QStringLiteral(") ORDER BY [ID]");
}

QString QuickAddNoteSql()
{
    // One row of values: a statement that may write a single row keeps no
    // statement journal, which an INSERT from a SELECT writes to a file once
    // the pages of the note and its indexes pass 64 KiB.
    return QStringLiteral("INSERT INTO [My Collection] ([Quantity], [CollectionID], [TypeID], [VarietyID]) "
                          "VALUES (1, ?, ?, ?)");
}

QString TypesOfVarietiesSql(int idCount)
{
    // An id absent from [Varieties] returns no row, which is how the caller skips it.
    return QStringLiteral("SELECT [VarietyID], [TypeID] FROM [Varieties] WHERE [VarietyID] In (") +
           boundsql::Placeholders(idCount) + QStringLiteral(")");
}

} // namespace notebatchstatements
