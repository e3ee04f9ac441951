// The starter collection that comes with the program: a first start in local
// mode, with no collection file in the data folder, begins on a copy of it.
#pragma once

#include <QString>

namespace startercollection {

// Copies the starter file to target (a path that does not exist yet), making
// its folder. The copy is written beside the target and takes the target's
// name only when whole; an existing target is never replaced. False with the
// reason in *error when the starter is missing or the copy failed.
bool Place(const QString& starter, const QString& target, QString* error);

// Places the starter at target, or tells the user why the program cannot
// start on it. False when no file is at target afterwards.
bool PlaceOrTell(const QString& starter, const QString& target);

} // namespace startercollection
