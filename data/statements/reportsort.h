// The "Reporting" command table and the translation of a report project's
// sort names into the ORDER BY columns of the record sets' queries.
#pragma once

#include <QString>
#include <QtGlobal>

// Tab-separated report sort names to an ORDER BY column list.
QString ReportSortToSQL(const QString& sortNames);
QString NoteReportSortToSQL(const QString& sortNames);
QString GetCheckBitmapPath(bool bChecked);
// Project file of a "Reporting" command; empty for any other command.
// bFileCard tells a file-card project from a list report.
QString GetReportProject(qint32 commandId, bool& bFileCard);
