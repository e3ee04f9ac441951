#include "notes/notesheetpages.h"

// TODO: the four pages after "General" are being written; until they land
// the sheet shows its General page alone.
std::vector<NoteSheetPage> CreateNoteSheetPages(ICoinSheetHost& host)
{
    Q_UNUSED(host);
    return {};
}
