// Damaging a collection file where a test wants it: on a data page of one
// table, found through the file's own page map rather than guessed.
#pragma once

#include <QString>

namespace testsupport {

// The number (from 1) of the middle leaf page, in key order, of the table's
// b-tree in the file at path; 0 when the table has no leaf page apart from
// its root or the file cannot be read.
qint64 MiddleLeafPage(const QString& path, const QString& table);

// Overwrites page number page of the file with fill bytes. False when the
// file cannot be written.
bool OverwritePage(const QString& path, qint64 page, char fill);

// Both: the middle leaf page of table is overwritten. False when there is
// no such page or it cannot be written.
bool DamageMiddleLeafPage(const QString& path, const QString& table, char fill = '\xA5');

} // namespace testsupport
