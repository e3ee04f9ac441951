// Repair of a damaged collection file.
#pragma once

#include <QString>
#include <functional>

namespace dao {

// Copies what can be read of the file at path (every table's readable rows,
// the AutoNumber counters, then the indexes) into a new file; when that
// copy is sound it takes the file's place and the damaged file is kept
// beside it as "<name>.damaged". A sound file is left as it is. 3024/3044
// for a missing file or folder, 3049 when nothing can be saved, 3051 when
// the files cannot be renamed.
void RepairFile(const QString& path);

// Test seam: called with the path of the finished copy before it is checked
// and put in place. Returns the hook it replaces; none is set by default.
std::function<void(const QString&)> SetRepairCopyWrittenHook(std::function<void(const QString&)> hook);

} // namespace dao
