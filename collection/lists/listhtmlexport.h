// A list's side of Export to HTML file: the display set walked row by row
// and put back, the dialog, and the page or its folder opened afterwards.
#pragma once

#include "collection/lists/htmlexport.h"

#include <QString>

class CMDListView;

namespace htmlexport {

// Export to HTML file of the list: the dialog, the file (and archive), then
// the written page (or, zipped or failed, its folder) opened as a file URL;
// makePage makes the rows' pages.
void ExportList(CMDListView& list, const RecordPageMaker& makePage = MakeRecordPage);
// Off for a saved query's list; otherwise on when the list has rows.
bool CanExportList(const CMDListView& list);
// Writes the list's rows to path as the options say; false after a failure
// (reported) or a cancel. pWritten receives the file written (the archive
// when zipped), *pCancelled whether the user cancelled.
bool WriteList(CMDListView& list, const QString& path, const Options& options, QString* pWritten = nullptr,
               bool* pCancelled = nullptr);

} // namespace htmlexport
