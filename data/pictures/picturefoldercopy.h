// The picture folders of a session's settings, copied for work that runs
// beside the window: pages and report rows read on a worker find their
// pictures through the copy and read none of the window's settings.
#pragma once

#include <memory>

class CAppSettings;

namespace picturefolders {

// Settings holding only settings' notes and catalogue picture folders, as
// they stand now. Runs where settings live (the window's thread): the
// catalogue folder is filled on its first use.
std::unique_ptr<CAppSettings> CopyOf(CAppSettings& settings);

} // namespace picturefolders
