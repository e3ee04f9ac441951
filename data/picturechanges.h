// Picture files written or deleted while the program runs. Lists keep
// thumbnails made from such files; the shell listens and has the lists make
// them again, so a picture replaced under the same name is never shown from
// its old thumbnail.
#pragma once

#include <functional>

namespace picturechanges {

// Installed by the shell (an empty function stops listening).
void SetListener(std::function<void()> listener);
// Called wherever the program writes or deletes a picture file: drops the
// remembered catalogue picture paths, then tells the listener.
void Tell();

} // namespace picturechanges
