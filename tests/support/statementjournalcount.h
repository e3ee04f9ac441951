// Counts the statement journals SQLite writes to a file while a counter
// lives: a statement that may change many rows inside a transaction keeps
// the pages it changes in a journal of its own, in memory until it passes
// 64 KiB and in a temporary file from then on. Only connections opened
// after the first counter of the process are counted (fileopencount.h).
#pragma once

#include "tests/support/fileopencount.h"

namespace testsupport {

class StatementJournalCount : public FileOpenCount
{
public:
    StatementJournalCount()
        : FileOpenCount([](const char*, int flags) { return (flags & SQLITE_OPEN_SUBJOURNAL) != 0; })
    {
    }
};

} // namespace testsupport
