// The files SQLite keeps beside a database file: the journal of a write in
// progress (or of one a killed run left) and, in WAL mode, the log of rows
// not yet in the file and its index. SQLite follows links to the file and
// names these beside the file a link leads to; they belong to that file
// and are read, copied and moved with it.
#pragma once

#include <QString>
#include <array>

namespace companions {

inline constexpr const char* kJournal = "-journal";
inline constexpr const char* kLog = "-wal";
inline constexpr const char* kLogIndex = "-shm";
inline constexpr std::array<const char*, 3> kAll = {kJournal, kLog, kLogIndex};

// The file SQLite reads for path: every link followed, or path made
// absolute when it leads to nothing.
QString FileOf(const QString& path);

// The companion (one of kAll) of the file path names, beside the file a
// link leads to.
QString Of(const QString& path, const char* suffix);

// Whether any companion of the file path names lies beside it.
bool AnyOf(const QString& path);

// What a companion is, for a message: "the journal of a write it was in
// the middle of", "the log of rows written to it", ...
QString Described(const char* suffix);

} // namespace companions
