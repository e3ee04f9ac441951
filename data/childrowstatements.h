// Statements on the rows that hang off a note, a variety or a type: its
// notebook items and attachments. A sheet records the ids of the rows it
// adds while it is open, and gives them their parent (or deletes them) when
// it closes. Values are bound (data/boundsql.h).
#pragma once

#include <QList>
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

} // namespace childrowstatements
