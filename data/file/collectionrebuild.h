// A collection file from elsewhere (a restored backup, a file imported) is
// never used as it came: it is rebuilt on the program's own schema, its rows
// copied and checked one column at a time (platform/dao/daorebuild.h). Here
// are the program's rules for that copy and the words of its refusals.
#pragma once

#include "platform/dao/daorebuild.h"

#include <QString>

namespace collectionrebuild {

// The most a value of a collection file may hold: as much as the largest
// picture a backup takes. A file with a larger one is refused, before the
// value is read, so that a rebuild never holds more than a few of it.
inline constexpr qint64 kLargestValue = qint64(64) << 20;

// A price table's name: "MDVal~" and its number.
bool IsPriceTableName(const QString& name);
// A collection table of the older one-table-per-collection layout: a name
// that can go into a statement as it is, and the notes' columns.
bool IsOlderCollectionName(const QString& name);
bool IsOlderCollectionTable(const QString& name, const QStringList& columns);

// The program's rules: its schema, price tables and older collection tables
// in the shapes it makes them in, keys held to 32-bit ids, the older
// layout's column names. The marks of the ids handed out come along with the
// rows: a restored file hands out no id of a record deleted before.
dao::RebuildRules Rules(const QString& password);

// Rebuilds source into target (a new file) with Rules(password).
dao::RebuildReport Rebuild(const QString& source, const QString& target, const QString& password);

// "the column "C" of its table "T" holds ... in its row N", for a refusal.
QString FaultText(const dao::RebuildFault& fault);

} // namespace collectionrebuild
