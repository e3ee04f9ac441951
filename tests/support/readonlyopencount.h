// Counts how often SQLite opens a database file read-only on the thread
// that made the counter, as the schema checks do (the program's connections
// there open it for writing; its key readers read on threads of their own).
// Only connections opened after the first counter of the process are
// counted, and one may outlive the counter (fileopencount.h).
#pragma once

#include "tests/support/fileopencount.h"

#include <QFileInfo>
#include <QString>
#include <QThread>

namespace testsupport {

class ReadOnlyOpenCount : public FileOpenCount
{
public:
    // path must exist.
    explicit ReadOnlyOpenCount(const QString& path)
        : FileOpenCount([file = QFileInfo(path).canonicalFilePath(),
                         thread = QThread::currentThread()](const char* name, int flags) {
              return name && QThread::currentThread() == thread && (flags & SQLITE_OPEN_MAIN_DB) &&
                     (flags & SQLITE_OPEN_READONLY) &&
                     QFileInfo(QString::fromUtf8(name)).canonicalFilePath() == file;
          })
    {
    }
};

} // namespace testsupport
