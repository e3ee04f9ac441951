// The .xlsx exporter: each chosen collection on a sheet of its own, one row
// per note with its type's and variety's columns; numbers, money and dates
// keep their kinds, and the sheet names are ones Excel accepts.
#pragma once

#include "collection/model/collectionexport.h"

#include <QString>

class CDaoDatabase;
class NotesQuery;

// The columns a sheet holds: the note's own, then its type's and variety's.
QString WorkbookColumnList();

// Writes the workbook (the path's suffix becomes .xlsx), the rows read and
// the workbook packed beside the window (collection/model/exportroad.h);
// true when every chosen collection was written. Failures are reported; a
// Cancel leaves the target as it was.
bool ExportToWorkbook(const ExportSource& source, const CollectionExport& choice);

// The rows of a query (its values bound) on a sheet named after
// sheetLabel, in a new workbook at path (its suffix becomes .xlsx). Failures
// are reported.
bool ExportQueryToWorkbook(const ExportSource& source, const QString& path, const QString& sheetLabel,
                           const NotesQuery& rows);
