// The translation of a report project's sort names into the ORDER BY
// columns of the record sets' queries (the "Reporting" commands' table is
// data/session/reportcommands.h).
#pragma once

#include <QString>
#include <QtGlobal>

// Tab-separated report sort names to an ORDER BY column list.
QString ReportSortToSQL(const QString& sortNames);
QString NoteReportSortToSQL(const QString& sortNames);
