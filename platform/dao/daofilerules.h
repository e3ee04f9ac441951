// What a connection's opens and attaches ask of a file before SQLite sees
// it, shared by the files of the connection.
#pragma once

#include <QString>
#include <QtGlobal>

namespace dao {

// Throws 3024/3044/3049/3051 for a path that cannot be an SQLite file.
void CheckDatabaseFile(const QString& path);

// The name SQLite opens path by on a connection that understands URI names:
// a plain path that looks like one stays a path.
QString PlainName(const QString& path);

// An older file is read from an upgraded copy on disk; past this size the
// copy would take too long and too much room, and the file is not read.
inline constexpr qint64 kMaxOlderFileToRead = qint64(2) << 30;

// Refuses (3051) an older file past kMaxOlderFileToRead, naming it.
[[noreturn]] void RefuseOlderFileTooLarge(const QString& path);

} // namespace dao
