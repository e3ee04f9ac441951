// Opening a path that comes from a setting, a project, a query or another
// file: only a plain file is opened (links followed), never a folder, a
// pipe or a device, and opening never waits on a pipe. A file read whole
// has a size limit.
#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <optional>

class QFile;

namespace regularfile {

// Whether path names a plain file now; reason (when given) says why not,
// as a clause: "it is a folder", "it does not exist" ...
bool IsPlainFile(const QString& path, QString* reason = nullptr);

// Opens file (unopened) read-only on path when path names a plain file.
bool Open(QFile& file, const QString& path, QString* reason = nullptr);

// The whole of a plain file of at most maxBytes.
std::optional<QByteArray> ReadAll(const QString& path, qint64 maxBytes, QString* reason = nullptr);

// "1 MB", "512 KB", "300 bytes": a size limit as messages give it.
QString SizeText(qint64 bytes);

} // namespace regularfile
