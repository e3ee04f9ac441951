// The check of a collection file before it is opened
// (schemacompare::CheckFile), when a journal or log beside it makes the
// check copy the file and read every page of the copy: seconds, a minute on
// a large file. That work runs on a worker thread while the window's thread
// turns its events, its progress in the program's progress window, whose
// Cancel stops it.
#pragma once

#include "data/file/schemacompare.h"

#include <QString>
#include <optional>

namespace schemacompare {

// The check of the file at path; nullopt when the user cancelled it (the
// file is then not to be opened: nothing was changed, the copy is gone).
// What the check throws is thrown here.
std::optional<FileCheck> CheckFileShowingProgress(const QString& path);

} // namespace schemacompare
