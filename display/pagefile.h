// Record pages written to files for the browser.
#pragma once

#include <QString>

namespace pagefile {

// Writes the page as UTF-8 beside the old file and renames it over it: a
// reader never sees half a page, and a failed write leaves the old one.
// False when the file could not be written.
bool Save(const QString& path, const QString& page);

} // namespace pagefile
