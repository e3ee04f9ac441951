// The "Reporting" commands: which report project each one prints, and the
// check-box pictures the projects show.
#pragma once

#include <QString>
#include <QtGlobal>

QString GetCheckBitmapPath(bool bChecked);
// Project file of a "Reporting" command; empty for any other command.
// bFileCard tells a file-card project from a list report.
QString GetReportProject(qint32 commandId, bool& bFileCard);
