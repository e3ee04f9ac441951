// The rows the column chooser's master listing offers: every listed row of
// the notes' column table.
#pragma once

#include "data/records/notecolumns.h"

namespace testsupport {

inline int ListedNoteColumns()
{
    int listed = 0;
    for (const NoteColumnDef& row : NoteColumnDefs())
        listed += row.listed ? 1 : 0;
    return listed;
}

} // namespace testsupport
