// How a collection file stores what SQLite has no type for, and the
// upgrade of files written before the current storage. The storage version
// is the file's PRAGMA user_version:
//   0  amounts in CURRENCY columns as numbers of units (whole ones as
//      integers, others as doubles); text columns under SQLite's NOCASE;
//   1  amounts as exact counts of ten-thousandths (64-bit integers); text
//      columns under the JETTEXT collation, which folds the case of every
//      letter;
//   2  indexes over JETTEXT built in its order with accented letters beside
//      their bare letters (those of 1 follow the code points);
//   3  indexes over JETTEXT built with hyphens and apostrophes passed over
//      among the letters (those of 2 count them as characters).
#pragma once

#include <QString>

namespace dao {

class Connection;

inline constexpr int kStorageVersion = 3;

// The storage version of a file of the connection ("main" or an alias).
int StorageVersion(Connection& c, const QString& schema = QStringLiteral("main"));

// Brings a file of the connection to the current storage, in one
// transaction: amounts become counts, text columns and their indexes take
// JETTEXT, indexes over JETTEXT are rebuilt, the version is written. A file already there costs one read of
// its header.
void UpgradeStorage(Connection& c, const QString& schema = QStringLiteral("main"));

// Marks a new, empty file as written in the current storage.
void MarkStorageCurrent(Connection& c, const QString& schema = QStringLiteral("main"));

// A table or index definition with NOCASE collations named JETTEXT instead
// (names and texts in quotes are left alone).
QString WithTextCollation(const QString& definition);

} // namespace dao
