// Names the backup code makes and recognises.
#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

namespace backupnames {

// The collection file's name, and the one entry a backup archive must hold
// at its root (case ignored when reading).
inline constexpr const char* kDatabaseFile = "QUILLDB.MDB";

// "Backup_" + date + "_" + time + ".zip": the short date with a four-digit
// year and the time with seconds, as the locale writes them, every "/"
// and ":" turned into "_" (e.g. Backup_12_31_2024_10_15_32 AM.zip).
QString BackupFileName(const QDateTime& when, const QLocale& locale = QLocale());

// Whether a file of the pictures folder is one the program made, and so
// one a restore replaces or removes: "BankNote", "Customer", "Dealer" or
// "Set" + id + "(n).jpg", or "Query_" + name + "(n).jpg".
bool IsProgramPicture(const QString& fileName);

} // namespace backupnames
