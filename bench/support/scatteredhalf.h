// The list and the selection the large-selection benchmarks work on.
#pragma once

#include "collection/model/notesquery.h"

#include <QString>

class CAppContext;
class CDaoDatabase;
class CMDListView;

namespace bench {

// The notes that meet the condition (empty: every note), by their ids, in
// the list as the document opens one: the display set (opened with
// displayOptions) and the selection set on its keyset, the notes header,
// the list shown at 1200 x 800. Gives the query the sets were opened with.
NotesQuery ShowNotes(CMDListView& list, CAppContext& context, CDaoDatabase& db, const QString& condition = {},
                     int displayOptions = 0);

// Every other row of the list selected, whole rows, from the first.
void SelectScatteredHalf(CMDListView& list);

} // namespace bench
