// Deleting a country, denomination or type folder of a collection moves the
// folder's notes of that collection into the trash can, beside the window
// (data/work/notesweep): one transaction on a connection of its own, a chunk
// of ids per statement, the progress window once it takes a while, Cancel
// leaving every note where it was.
#pragma once

#include "data/work/writeworker.h"

class CAppContext;
class CCoinCollObject;

namespace foldernotes {

// Moves the folder node's notes (a country, denomination or type of a
// collection) into the trash can. Done also for any other node (nothing to
// move); Cancelled when the user stopped it, nothing moved. A failure is
// thrown (CDaoException* or std::exception) for the command's one guard,
// nothing moved.
writeworker::Ending TrashFolderNotes(CAppContext& context, const CCoinCollObject& node);

} // namespace foldernotes
