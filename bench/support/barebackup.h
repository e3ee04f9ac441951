// What the backup benchmarks share: note pictures to archive and the bare
// backup the program's is measured against.
#pragma once

#include <QString>

namespace bench {

// Writes count note pictures into folder: a few distinct scans, each under a
// note's picture name.
void MakePictures(const QString& folder, int count);

// VACUUM INTO a copy in work and a libzip archive of every file of pictures
// and the copy, stored and compressed as the program's archive is (pictures
// stored, the database deflated at level 6); the copy goes afterwards.
void BareBackup(const QString& database, const QString& pictures, const QString& work,
                const QString& archive);

// Exits the benchmark with the text on stderr.
[[noreturn]] void Die(const char* program, const QString& text);

} // namespace bench
