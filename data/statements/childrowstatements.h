// Statements on the rows that hang off a note, a variety or a type: its
// notebook items and attachments. A sheet records the ids of the rows it
// adds while it is open, and gives them their parent (or deletes them) when
// it closes; pages and lists read a parent's rows, dropped files become
// attachments. Values are bound (data/statements/boundsql.h).
#pragma once

#include "platform/values/olevariant.h"

#include <QList>
#include <QString>
#include <QtGlobal>
#include <functional>

class CDaoDatabase;

namespace childrowstatements {

enum class ChildTable { NotebookItems, Attachments };

// Gives the rows (by [ItemID]) the parent id; the number of rows changed.
// Throws CDaoException* on failure.
int Reparent(CDaoDatabase& db, ChildTable table, qint32 parentId, const QList<qint32>& itemIds);

// Deletes the rows (by [ItemID]); the number of rows deleted. Throws
// CDaoException* on failure.
int Delete(CDaoDatabase& db, ChildTable table, const QList<qint32>& itemIds);

// The statement of a record set on a parent's notebook items: its '?' takes
// the parent id (CDaoRecordset::OpenWithValues).
QString NotebookItemsOfSql();

// The statement of a record set on a parent's attachments of one kind, in
// description order: its '?' take the parent id, then the kind.
QString AttachmentsOfSql();

// A notebook item as a record set on NotebookItemsOfSql reads its fields.
struct NotebookItemRow
{
    qint32 parentId = 0;
    COleVariant date;
    COleVariant description;
    COleVariant type;
    COleVariant cost;
};

// Hands each notebook item of the parents to row, a parent's items in the
// order NotebookItemsOfSql gives them (their item order). One statement for
// many pages; at most 1,000 parents a call. Throws CDaoException* on
// failure.
void ForEachNotebookItemOf(CDaoDatabase& db, const QList<qint32>& parentIds,
                           const std::function<void(const NotebookItemRow&)>& row);

// An attachment as a record set on AttachmentsOfSql reads its fields.
struct AttachmentRow
{
    qint32 parentId = 0;
    COleVariant description;
    COleVariant path;
    COleVariant notes;
};

// Hands each attachment of the kind of the parents to row, a parent's in
// the order AttachmentsOfSql gives them (description order, ties in item
// order). At most 1,000 parents a call. Throws CDaoException* on failure.
void ForEachAttachmentOf(CDaoDatabase& db, qint32 attachmentType, const QList<qint32>& parentIds,
                         const std::function<void(const AttachmentRow&)>& row);

// Copies a parent's rows to another parent, in item order: a notebook
// item's date, description, type and cost, an attachment's path,
// description, kind and notes. The number of rows added. Throws
// CDaoException* on failure.
int CopyRows(CDaoDatabase& db, ChildTable table, qint32 fromParentId, qint32 toParentId);

// Adds an attachment of the kind to the parent. Throws CDaoException* on
// failure.
void AddAttachment(CDaoDatabase& db, const QString& description, const QString& path, qint32 parentId,
                   qint32 attachmentType);

// Deletes the parent's attachments of the kind; the number deleted. Throws
// CDaoException* on failure.
int DeleteAttachmentsOf(CDaoDatabase& db, qint32 attachmentType, qint32 parentId);

} // namespace childrowstatements
