// Readers the user does not wait on at once (the rest of a list's keys, the
// totals of a folder) run below the window's thread: where the processors
// are all busy, the window's own statements and paints go first; where one
// is free, the reader runs as fast as before.
#pragma once

namespace dao {

// Lowers the priority of the calling thread for the rest of its life.
void RunBelowTheWindow();

// How far below: the niceness such a thread adds to the one it had, up to
// the lowest there is.
constexpr int kBackgroundNiceness = 10;
constexpr int kLowestNiceness = 19;

} // namespace dao
