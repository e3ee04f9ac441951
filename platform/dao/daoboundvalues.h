// Values bound to the '?' of a statement instead of written into its text:
// how a value of each type binds, and where a record set numbers the values
// of its statement so that its own placeholders (the row keys) stay apart.
#pragma once

#include <QList>
#include <QVariant>

namespace dao {

class Statement;

// The values of a record set's '?' are ?(kValueBase + 1) ... in every
// statement it prepares; its own placeholders stay below.
inline constexpr int kValueBase = 1000;
// The values of a Find's criteria are ?(kFindValueBase + 1) ..., past the
// set's own.
inline constexpr int kFindValueBase = 2000;

// Binds value to parameter index: a null QVariant as Null, integers as
// Integer, bools as Jet's -1 and 0, doubles as Real, a byte array as a
// Blob, anything else as Text.
void BindVariant(Statement& st, int index, const QVariant& value);

// Binds values[i] to ?(base + 1 + i) where the statement has that parameter
// (a statement made of part of a query may hold none of them).
void BindValues(Statement& st, const QList<QVariant>& values, int base);

// 3061 when a statement with expected '?' is given another number of values.
void CheckValueCount(int expected, qsizetype given);

} // namespace dao
