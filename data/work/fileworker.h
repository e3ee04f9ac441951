// Long work on whole files - the copy a compaction or a backup makes, the
// check of its pages, the archive - on a worker thread while the window's
// thread turns its events: the windows paint, the timers run and the wait
// window keeps moving, but the user's input is refused until the work ended,
// so that no other command starts meanwhile (the wait cursor or wait window
// the caller shows tells why), and so are the window system's requests to
// close the main window or quit, so that the run does not end under the work.
// Refused input is dropped, not kept for later: a click made during a
// backup must not run a command once it is over.
//
// The work opens connections of its own (a connection serves one thread at
// a time) and shows nothing: what it throws is thrown again on the caller's
// thread, where it is reported.
#pragma once

#include <functional>

namespace fileworker {

enum class Wait {
    // The window's thread turns its events meanwhile, the input refused.
    TurningEvents,
    // No window to keep alive (the backup at exit): the work runs in place.
    InPlace,
};

// Runs work and returns once it ended; what work threw is thrown again here.
void Run(const std::function<void()>& work, Wait wait = Wait::TurningEvents);

} // namespace fileworker
