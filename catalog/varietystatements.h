// Statements on varieties and their attachments that the catalogue's pages
// and sheets run: removing varieties with everything that hangs off them,
// and the attachments a variety sheet records while it is open.
#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

class CAppContext;

namespace varietystatements {

// The notes of the varieties (in any collection).
qint32 CountNotes(CAppContext& context, const QList<qint32>& varietyIds);

// In one transaction: the varieties' notes with their notebook items and
// attachments, their rows in every value table listed in [ValueTables],
// their own attachments, then the varieties. Nothing changes when any step
// fails (reported); false then.
bool DeleteVarieties(CAppContext& context, const QList<qint32>& varietyIds);

// The WHERE clauses that put a varieties set (CVarietiesSet::GetSelectSQL)
// on one variety or on the varieties of one type; their '?' takes the id.
QString ByVarietyWhere();
QString ByTypeWhere();

// Gives the attachments the parent id; false after a reported error.
bool LinkAttachments(CAppContext& context, qint32 parentId, const QList<qint32>& itemIds);
// Deletes the attachment rows; false after a reported error.
bool DeleteAttachments(CAppContext& context, const QList<qint32>& itemIds);

} // namespace varietystatements
