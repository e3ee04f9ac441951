// A name that came from a file, as a message shows it: in quotes, with every
// character that could hide or reorder text (controls, direction marks and
// overrides, other invisible format characters) written as \uXXXX, so the
// user reads the name the file really holds.
#pragma once

#include <QString>

namespace shownname {

QString Quoted(const QString& name);

} // namespace shownname
