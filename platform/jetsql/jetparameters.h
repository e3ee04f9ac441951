// The numbered parameters of an SQLite statement's text written plainly
// where that keeps their numbers.
#pragma once

#include <QByteArray>

namespace jet {

// sqliteText with each ?NNN that is exactly one past the largest parameter
// number before it written as a plain '?', which SQLite numbers the same.
// SQLite looks up the name of every ?NNN in a list when it makes a
// statement's code, so a thousand of them cost a million steps; a plain '?'
// has no name to look up. String literals, quoted names and comments are
// left alone; a text holding a named parameter (:a, @a, $a) is returned as
// it is, as is one with a number SQLite would refuse.
QByteArray PlainParameters(const QByteArray& sqliteText);

} // namespace jet
