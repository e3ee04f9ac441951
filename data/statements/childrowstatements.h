// Statements on the rows that hang off a note, a variety or a type: its
// notebook items and attachments. A sheet records the ids of the rows it
// adds while it is open, and gives them their parent (or deletes them) when
// it closes; pages and lists read a parent's rows, dropped files become
// attachments. Values are bound (data/statements/boundsql.h).
#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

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
