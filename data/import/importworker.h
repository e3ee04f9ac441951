// The import command's run: the import's transaction goes on a read-write
// connection of its own on a worker thread, so that its statements (a
// million notes copied, marked and moved) never hold the window; the
// progress window shows the steps, and its Cancel stops the import between
// two steps or inside a long statement, the transaction rolled back.
#pragma once

#include "data/import/collectionimport.h"

#include <functional>

class CProgressDlg;

namespace import {

// Imports otherPath into the open file of app as ImportCollectionFile does,
// with dlg (created, its range the steps) following the steps; throws
// ImportCancelled after a Cancel, with nothing changed. Where no second
// connection can be opened the import runs on the window's connection.
ImportSummary ImportWithProgress(CCollectionFile& file, const QString& otherPath,
                                 const ImportOptions& options, CProgressDlg& dlg);

// Called on the worker at every step with its status (tests stop there).
void SetImportStepHookForTests(std::function<void(const QString&)> hook);

} // namespace import
